// The billing-run window opening the real payer-invoice window: the whole
// run from the button, one invoice from the list, the new invoice of the
// add action, an open window brought forward unchanged, and a user's road
// through one invoice's state and amount on account.

#include "runs/frmFACTURACION.h"

#include "app/Globales.h"
#include "invoices/frmFACTURASPAGADOR.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <gtest/gtest.h>

namespace mb = platform::mb;
namespace ctl = platform::controls;
using invoices::frmFACTURASPAGADOR;
using platform::Variant;
using runs::frmFACTURACION;
using testsupport::WindowHarness;

namespace {

// Title expected on every message box the run and invoice windows show in these tests.
const QString kTitle = QStringLiteral("Gestión de Facturación");

// Picks user 10007 and closes.
class SelectorUsuario10007 : public QDialog {
    Q_OBJECT
protected:
    // The pick is deferred with a zero timer, so the dialog finishes showing before accept closes
    // it. Whoever waits on the dialog then finds user 10007 in the globals.
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        QTimer::singleShot(0, this, [this] {
            app::Globales::CodUsuarioSeleccionado = 10007;
            accept();
        });
    }
};

// Each test starts from one run and three invoices added out of key order, so key order can be
// told from insertion order. Both windows are registered with the harness.
class AbreFacturasPagadorTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.db().addRun({});
        for (const char* number : {"00003", "00001", "00002"})
            harness.db().addInvoice({.number = QString::fromLatin1(number)});
        harness.registerWindow<frmFACTURACION>();
        harness.registerWindow<frmFACTURASPAGADOR>();
    }

    frmFACTURACION* openRun()
    {
        // Gives the window the run key of the test database's run through the harness callback.
        run = harness.open<frmFACTURACION>("frmFACTURACION", [&](frmFACTURACION& f) {
            f.setProperty("CodEmpresa", testsupport::kCompany);
            f.setProperty("CodContrato", testsupport::kContract);
            f.setProperty("AnyoFacturacion", QStringLiteral("12"));
            f.setProperty("NumFacturacion", QStringLiteral("0001"));
        });
        // A null window is returned as is, so the caller's ASSERT reports it.
        if (run)
            run->SSTab1()->setTab(1);
        return run;
    }

    // The payer-invoice window the run window opened, driven from now on.
    frmFACTURASPAGADOR* invoicesWindow()
    {
        // The run window creates the invoice window itself, so it is found among the open forms
        // and handed to the harness. The harness's control lookups and clicks then act on it.
        auto* window = platform::findForm<frmFACTURASPAGADOR>();
        if (window)
            harness.adopt(window);
        return window;
    }

    // The invoice numbers of the window, in its order.
    QStringList numbers(frmFACTURASPAGADOR& w)
    {
        QStringList found;
        // Walks a clone, so the window's own current record, and with it what the window shows, is
        // not moved.
        auto copy = w.DatPrimaryRs().Recordset()->Clone();
        for (copy->MoveFirst(); !copy->isEOF(); copy->MoveNext())
            found << platform::CStr(copy->value(QStringLiteral("NUMFACT_FACTPAG")));
        return found;
    }

    // The bound text box shows the number of the window's current record.
    QString shownNumber() { return harness.control<ctl::BoundTextBox>("txtNUM_FACTPAG")->Text(); }

    // A fixed clock makes the presentation and due dates written on save known in advance.
    platform::ScopedClock clock{platform::DateValue(QDate(2026, 12, 13), QTime(9, 0))};
    WindowHarness harness;
    frmFACTURACION* run = nullptr;
};

TEST_F(AbreFacturasPagadorTest, TheButtonOpensTheWholeRunInKeyOrderAndTheListOneInvoice)
{
    ASSERT_NE(openRun(), nullptr);
    harness.click("CmdEditarFacturas");
    frmFACTURASPAGADOR* w = invoicesWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    // The invoices were added as 00003, 00001, 00002, yet they come back in key order and the
    // first one is shown.
    EXPECT_EQ(numbers(*w), QStringList({"00001", "00002", "00003"}));
    EXPECT_EQ(shownNumber(), QStringLiteral("00001"));
    harness.click(QStringLiteral("NavegadorReg1/cmdLast"));
    EXPECT_EQ(shownNumber(), QStringLiteral("00003"));
    harness.click(QStringLiteral("cmdClose"));
    QApplication::processEvents();
    ASSERT_FALSE(platform::isFormLoaded(QStringLiteral("frmFACTURASPAGADOR")));

    // One invoice of the list.
    run->datFacturasPagadorRS().Recordset()->setSort(QStringLiteral("NUMFACT_FACTPAG"));
    run->datFacturasPagadorRS().Recordset()->MoveLast();
    emit run->grdDataGridFACTURAS()->DblClick();
    w = invoicesWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(numbers(*w), QStringList({"00003"}));
    EXPECT_EQ(w->OrdenFacturas, QStringLiteral("NUMFACT_FACTPAG"));
}

TEST_F(AbreFacturasPagadorTest, AnOpenWindowComesForwardAndKeepsItsQuery)
{
    ASSERT_NE(openRun(), nullptr);
    harness.click("CmdEditarFacturas");
    frmFACTURASPAGADOR* w = invoicesWindow();
    ASSERT_NE(w, nullptr);
    harness.click(QStringLiteral("NavegadorReg1/cmdNext"));
    // Notes the query and the shown record, 00002 after cmdNext, to check that a second request
    // changes neither.
    const QString source = w->DatPrimaryRs().RecordSource();

    // Asking for 00003 while the window is open must bring the same window forward. It keeps the
    // same query, all three records and the record 00002.
    run->datFacturasPagadorRS().Recordset()->MoveLast();
    emit run->grdDataGridFACTURAS()->DblClick();
    EXPECT_EQ(platform::findForm<frmFACTURASPAGADOR>(), w);
    EXPECT_EQ(w->DatPrimaryRs().RecordSource(), source);
    EXPECT_EQ(numbers(*w).size(), 3);
    EXPECT_EQ(shownNumber(), QStringLiteral("00002"));
}

TEST_F(AbreFacturasPagadorTest, TheAddedInvoiceOpensInTheWindow)
{
    harness.db().addUser({.code = 10007});
    // Replaces the user picker with the dialog above, so the add action gets user 10007 without a
    // click. The maker is removed right after the call, so it does not stay registered for later
    // tests.
    platform::registerFormMakerAs<SelectorUsuario10007>(QStringLiteral("frmUSUARIOS_CONSULTA"));
    ASSERT_NE(openRun(), nullptr);
    // The two notices are scripted in the order they must appear: first the prompt to pick a user,
    // then the confirmation that the invoice was made.
    harness.expect(QStringLiteral("Seleccione el Usuario titular de la factura..."), mb::Information, kTitle, mb::OK);
    harness.expect(QStringLiteral("Factura creada.\r\rAñada a continuación los \"Detalles de la factura\"."),
                   mb::Information, kTitle, mb::OK);
    EXPECT_TRUE(run->AñadeFacturaPagador());
    platform::unregisterFormMaker(QStringLiteral("frmUSUARIOS_CONSULTA"));
    frmFACTURASPAGADOR* w = invoicesWindow();
    ASSERT_NE(w, nullptr);
    // The window opens on just the new invoice, and its user field holds the picked code.
    ASSERT_EQ(w->DatPrimaryRs().Recordset()->RecordCount(), 1);
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtCOD_USU")->Text(), QStringLiteral("10007"));
}

TEST_F(AbreFacturasPagadorTest, AUserPresentsAnInvoiceWithAnAmountOnAccountAndFindsItStored)
{
    // A payment term of 30 on the contract puts the due date 30 days after the presentation date,
    // which is the fixed clock's day.
    harness.db().execute(QStringLiteral("UPDATE CONTRATOS SET VENCPAG_CTO = 30"));
    ASSERT_NE(openRun(), nullptr);
    run->datFacturasPagadorRS().Recordset()->setSort(QStringLiteral("NUMFACT_FACTPAG"));
    run->datFacturasPagadorRS().Recordset()->MoveFirst();
    emit run->grdDataGridFACTURAS()->DblClick();
    ASSERT_NE(invoicesWindow(), nullptr);
    // Typed into the controls as a clerk would, so each field's own handling runs. The state is
    // entered in full and the amount with a decimal comma.
    harness.type(QStringLiteral("DCmESTADO_FACTPAG"), QStringLiteral("PRESENTADA"));
    harness.type(QStringLiteral("txtACUENTAIMP_FACTPAG"), QStringLiteral("15,5"));
    harness.expect(QStringLiteral("Registro guardado."), mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    harness.click(QStringLiteral("cmdClose"));
    QApplication::processEvents();
    ASSERT_FALSE(platform::isFormLoaded(QStringLiteral("frmFACTURASPAGADOR")));

    emit run->grdDataGridFACTURAS()->DblClick();
    frmFACTURASPAGADOR* w = invoicesWindow();
    ASSERT_NE(w, nullptr);
    // Reopened from the same grid row, the window must show the stored values with no change
    // pending. The amount comes back as 15,50 € from the typed 15,5.
    EXPECT_FALSE(w->NavegadorReg1()->RegModif());
    EXPECT_EQ(harness.control<ctl::DatePicker>("dtpFECPRE_FACTPAG")->Text(), QStringLiteral("13/12/2026"));
    EXPECT_EQ(harness.control<ctl::DatePicker>("dtpFECVENC_FACTPAG")->Text(), QStringLiteral("12/01/2027"));
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtACUENTAIMP_FACTPAG")->Text(), QStringLiteral("15,50 €"));
    // The database holds the state as its two-letter code, the fixed day and the day 30 later, and
    // the amount with a decimal point. This shows that the save wrote what the screen shows.
    EXPECT_EQ(platform::CStr(harness.db().scalar(
                  QStringLiteral("SELECT ESTADO_FACTPAG || ' ' || date(FECPRE_FACTPAG) || ' ' || date(FECVENC_FACTPAG) "
                                 "|| ' ' || ACUENTAIMP_FACTPAG FROM FACTURAS_PAGADORES WHERE NUMFACT_FACTPAG = '00001'"))),
              QStringLiteral("PR 2026-12-13 2027-01-12 15.5"));
}

} // namespace

#include "AbreFacturasPagadorTest.moc"
