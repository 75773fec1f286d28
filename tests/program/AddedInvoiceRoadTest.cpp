// "Facturas: Añadir Factura" on runs of the demo data's contract C0101 (one
// invoice number per user), generated through the generation window and
// its numbering dialog: the run window's action list, the real user picker
// and the real payer-invoice window. The added invoice is numbered as the
// generation numbers (five digits); a number another run of the year holds
// is not given again; past 99999 a box names the limit and nothing is
// written.

#include "program/WindowCatalog.h"

#include "billing/NumeracionDialogo.h"
#include "billing/frmGENERACIONFACTURAS.h"
#include "runs/frmFACTURACION.h"
#include "users/frmUSUARIOS_CONSULTA.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Recordset.h"
#include "tests/support/ModalScript.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace mb = platform::mb;
using platform::Variant;
using testsupport::WindowHarness;

namespace {

// Drives "Facturas: Añadir Factura" on the demo contract C0101 through the real windows and checks
// which payer-invoice number it gives. The fixture's generate() makes a month's run from the
// generation window, optionally typing a first number into the numbering dialog.
// addInvoiceToOctober() then opens run 0001, picks the action and confirms the user picker. Each
// scripted dialog and each expected box must be queued before the click that shows it. invoices()
// and numbersHeldTwice() read FACTURAS_PAGADORES directly, so the outcome is judged from the
// stored rows rather than from the windows.
const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kChooseUser = QStringLiteral("Seleccione el Usuario titular de la factura...");
// The demo contract's users billed in a month of 2026.
constexpr int kInvoicesAMonth = 20;

class AddedInvoiceRoadTest : public ::testing::Test {
protected:
    // Registers the program's windows so that harness.open and platform::isFormLoaded can find
    // forms by name.
    void SetUp() override { program::registerWindows(); }

    // A month's run from the generation window; the numbering dialog's first
    // invoice number typed over when given.
    void generate(int month, const QString& firstNumber = {})
    {
        auto* generation = harness.open<billing::frmGENERACIONFACTURAS>(billing::frmGENERACIONFACTURAS::formName());
        ASSERT_NE(generation, nullptr);
        // The year defaults to 2026 because the fixture's clock is fixed in December 2026.
        ASSERT_EQ(generation->CmbAño()->Text(), "2026");
        generation->DCmMes()->setBoundText(QString::number(month));
        // The numbering dialog is modal, so its script has to be set up before CmdGenerar is
        // clicked; with no firstNumber it accepts the number the dialog proposes.
        whenShown<billing::NumeracionDialogo>([firstNumber](billing::NumeracionDialogo& numbering) {
            if (!firstNumber.isEmpty()) {
                numbering.MkNumFactCli()->setText(firstNumber);
            }
            numbering.cmdOK()->click();
        });
        // Answering No to both questions keeps the summary and the run editor from opening.
        harness.expect(QStringLiteral("Facturas de Pagadores generadas correctamente\r\r¿Desea ver el resumen?"),
                       mb::YesNo + mb::Question + mb::DefaultButton2, kTitle, mb::No);
        harness.expect(QStringLiteral("¿Desea editar la facturación generada?"), mb::YesNo + mb::Question, kTitle,
                       mb::No);
        generation->CmdGenerar()->click();
        QApplication::processEvents();
        // Zero pending answers means every expected box was shown; any leftovers are listed in the
        // failure message.
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
            << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        // Unloading the window lets the next generate() open a fresh generation window.
        if (platform::isFormLoaded(billing::frmGENERACIONFACTURAS::formName()))
            platform::unloadForm(generation);
    }

    // "Facturas: Añadir Factura" on run 0001, for the first user the picker
    // lists; its boxes scripted by the caller.
    void addInvoiceToOctober()
    {
        // These properties select company SAB, contract C0101, year 26 and run 0001, which is
        // October's run in both tests.
        auto* run = harness.open<runs::frmFACTURACION>("frmFACTURACION", [](runs::frmFACTURACION& w) {
            w.setProperty("CodEmpresa", QStringLiteral("SAB"));
            w.setProperty("CodContrato", QStringLiteral("C0101"));
            w.setProperty("AnyoFacturacion", QStringLiteral("26"));
            w.setProperty("NumFacturacion", QStringLiteral("0001"));
        });
        ASSERT_NE(run, nullptr);
        run->SSTab1()->setTab(1);
        // Index 4 is the "Añadir Factura" action; the assert catches a reordered list.
        run->CmAccion()->setListIndex(4);
        ASSERT_EQ(run->CmAccion()->Text(), "Facturas: Añadir Factura");
        // The picker's OK accepts the first user listed.
        whenShown<users::frmUSUARIOS_CONSULTA>([](users::frmUSUARIOS_CONSULTA& picker) {
            QTest::mouseClick(picker.cmdOK(), Qt::LeftButton);
        });
        harness.click(QStringLiteral("CmdHacer"));
        QApplication::processEvents();
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
            << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
    }

    // The default "1=1" counts every invoice of the contract's year.
    int invoices(const QString& where = QStringLiteral("1=1"))
    {
        return harness.db().count(QStringLiteral("FACTURAS_PAGADORES"),
                                  QStringLiteral("COD_CTO = 'C0101' AND ANYO_FACTPAG = '26' AND ") + where);
    }
    // Invoice numbers of the year held by more than one invoice.
    int numbersHeldTwice()
    {
        // Casting to INTEGER groups equal numbers even if their text padding differs; the query
        // counts the numbers held by two or more invoices.
        return platform::CLng(harness.db().scalar(QStringLiteral(
            "SELECT COUNT(*) FROM (SELECT CAST(NUMFACT_FACTPAG AS INTEGER) AS N FROM FACTURAS_PAGADORES WHERE "
            "COD_CTO = 'C0101' AND ANYO_FACTPAG = '26' GROUP BY N HAVING COUNT(*) > 1)")));
    }
    // Pads to five digits, so number(21) gives "00021".
    static QString number(int n) { return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')); }

    // Fixes "now" at 3 December 2026 for every window the test opens.
    platform::ScopedClock clock{platform::DateValue(QDate(2026, 12, 3), QTime(10, 0))};
    WindowHarness harness{{.database = {.demoData = true},
                           .company = QStringLiteral("SAB"),
                           .client = QString(),
                           .contract = QStringLiteral("C0101")}};
};

TEST_F(AddedInvoiceRoadTest, TheNextNumberOfARunHeldByTheNextRunIsNotGivenAgain)
{
    // With the proposed numbering, October takes 00001–00020 and November 00021–00040.
    generate(10);
    generate(11);
    ASSERT_EQ(invoices(QStringLiteral("NUM_FACT = '0001'")), kInvoicesAMonth);
    ASSERT_EQ(invoices(), 2 * kInvoicesAMonth);
    ASSERT_EQ(numbersHeldTwice(), 0);

    harness.expect(kChooseUser, mb::Information, kTitle, mb::OK);
    // October's next number, 00021, is already November's, so the box offers the table's next
    // number, 00041, and the test answers Yes.
    const QString taken = number(kInvoicesAMonth + 1);
    const QString offered = number(2 * kInvoicesAMonth + 1);
    harness.expect(QStringLiteral("No es posible asignar el siguiente número de factura dentro de la facturación: ") +
                       taken + QStringLiteral("\r\r¿Desea asignar el siguiente número de factura en la tabla: ") +
                       offered + QStringLiteral("?"),
                   mb::YesNo + mb::Question, kTitle, mb::Yes);
    harness.expect(QStringLiteral("Factura creada.\r\rAñada a continuación los \"Detalles de la factura\"."),
                   mb::Information, kTitle, mb::OK);
    addInvoiceToOctober();

    // October gains exactly one invoice, it carries 00041, and no number is held twice.
    EXPECT_EQ(invoices(QStringLiteral("NUM_FACT = '0001'")), kInvoicesAMonth + 1);
    EXPECT_EQ(invoices(QStringLiteral("NUM_FACT = '0001' AND NUMFACT_FACTPAG = '") + offered + QStringLiteral("'")), 1);
    EXPECT_EQ(numbersHeldTwice(), 0);
    EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmFACTURASPAGADOR")));
}

TEST_F(AddedInvoiceRoadTest, ARunEndingAt99999GetsNoInvoiceAndTheBoxNamesTheLimit)
{
    // The first number 99980 (99999 − 20 + 1) makes October's 20 invoices end exactly at 99999.
    generate(10, number(99999 - kInvoicesAMonth + 1));
    ASSERT_EQ(invoices(QStringLiteral("NUMFACT_FACTPAG = '99999'")), 1);
    const int before = invoices();

    harness.expect(kChooseUser, mb::Information, kTitle, mb::OK);
    // The next number would be 100000, which does not fit in five digits, so a warning box and
    // then a critical box appear.
    harness.expect(QStringLiteral("No hay números suficientes para esta factura: el siguiente número, 100000, no cabe "
                                  "en las cinco cifras del número de factura (hasta el 99999)."),
                   mb::OKOnly + mb::Exclamation, kTitle, mb::OK);
    harness.expect(QStringLiteral("No es posible realizar la operación.\r\rNo se ha podido asignar un número a la factura."),
                   mb::Critical, kTitle, mb::OK);
    addInvoiceToOctober();

    // Nothing is written and the invoice window never opens.
    EXPECT_EQ(invoices(), before);
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmFACTURASPAGADOR")));
}

} // namespace
