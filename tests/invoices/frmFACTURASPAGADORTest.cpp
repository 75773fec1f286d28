// The payer-invoice window offscreen on a fixture database with scripted
// message boxes: the invoices it shows and in which order, the dates kept by
// the invoice state, the save checks, the document text and the composed
// number, the payment form's fields and the closing rules.

#include "invoices/frmFACTURASPAGADOR.h"

#include "app/Globales.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QLabel>
#include <gtest/gtest.h>

namespace mb = platform::mb;
namespace ctl = platform::controls;
using invoices::frmFACTURASPAGADOR;
using platform::Variant;
using testsupport::WindowHarness;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kName = QStringLiteral("frmFACTURASPAGADOR");
const QDate kHoy(2026, 12, 13);

QString dato(const Variant& value)
{
    return value.isNull() || value.isEmpty() ? QString() : platform::CStr(value);
}

// Stands in for the invoice-line window.
class DetallesSustituto : public QWidget {
    Q_OBJECT
};

class frmFACTURASPAGADORTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.db().addRun({});
        harness.db().addInvoice({.number = QStringLiteral("00002")});
        harness.db().addInvoice({.number = QStringLiteral("00001")});
        harness.db().addInvoice({.number = QStringLiteral("00003"), .paymentForm = QStringLiteral("TR")});
        harness.registerWindow<frmFACTURASPAGADOR>();
    }

    frmFACTURASPAGADOR* open(const std::function<void(frmFACTURASPAGADOR&)>& prepare = {})
    {
        return harness.open<frmFACTURASPAGADOR>(kName, [&](frmFACTURASPAGADOR& w) {
            if (prepare) {
                prepare(w);
                return;
            }
            w.CodEmpresa = testsupport::kCompany;
            w.CodContrato = testsupport::kContract;
            w.AnyoFactura = QStringLiteral("12");
            w.NumFacturacion = QStringLiteral("0001");
        });
    }

    std::shared_ptr<platform::db::Recordset> rs(frmFACTURASPAGADOR& w) { return w.DatPrimaryRs().Recordset(); }

    QString stored(const QString& column, const QString& number = QStringLiteral("00001"))
    {
        auto found = harness.db().connection().Execute(
            QStringLiteral("SELECT ") + column + QStringLiteral(" FROM FACTURAS_PAGADORES WHERE NUMFACT_FACTPAG='")
            + number + QStringLiteral("'"));
        return found->isEOF() ? QStringLiteral("<none>") : dato(found->value(0));
    }

    void setStored(const QString& assignment, const QString& number = QStringLiteral("00001"))
    {
        harness.db().execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ") + assignment
                             + QStringLiteral(" WHERE NUMFACT_FACTPAG='") + number + QStringLiteral("'"));
    }

    bool shown(const char* name) { return harness.window()->findChild<QWidget*>(QString::fromLatin1(name))->isVisible(); }

    platform::ScopedClock clock{platform::DateValue(kHoy, QTime(10, 0))};
    WindowHarness harness;
};

TEST_F(frmFACTURASPAGADORTest, OpensEveryInvoiceOfTheRunInKeyOrderWithItsPayerUserAndPeriod)
{
    frmFACTURASPAGADOR* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" Facturas de Pagador"));
    ASSERT_EQ(rs(*w)->RecordCount(), 3);
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtNUM_FACTPAG")->Text(), QStringLiteral("00001"));
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtPAGADOR")->Text(), QStringLiteral("PÉREZ GIL, ANA"));
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtUSUARIO")->Text(), QStringLiteral("PÉREZ GIL, LUCÍA"));
    EXPECT_EQ(harness.window()->findChild<QLabel*>(QStringLiteral("lblPeriodo"))->text(), QStringLiteral("ENERO/2012"));
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtNUMEROFACTURA")->Text(), QStringLiteral("C0001FACT1200001"));
    EXPECT_FALSE(w->NavegadorReg1()->RegModif());
    // Neither adding, deleting, searching nor printing here.
    for (const char* button : {"CmdNew", "CmdDel", "CmdBusq", "CmdPrint"})
        EXPECT_TRUE(w->NavegadorReg1()->findChild<QWidget*>(QString::fromLatin1(button))->isHidden()) << button;

    harness.click(QStringLiteral("NavegadorReg1/cmdNext"));
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtNUM_FACTPAG")->Text(), QStringLiteral("00002"));
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtNUMEROFACTURA")->Text(), QStringLiteral("C0001FACT1200002"));
    // Direct debit shows the receipt fields; a transfer hides them.
    EXPECT_TRUE(shown("DCmESTRECIBO_FACTPAG"));
    harness.click(QStringLiteral("NavegadorReg1/cmdNext"));
    for (const char* name : {"DCmESTRECIBO_FACTPAG", "lblEstadoRecibo", "chkPROXREM_FACTPAG", "lblProxRemesa",
                             "txtCUENTA_PAG", "lblCUENTA_PAG"})
        EXPECT_FALSE(shown(name)) << name;
    EXPECT_FALSE(w->NavegadorReg1()->RegModif());
}

TEST_F(frmFACTURASPAGADORTest, WithoutCompanyAndContractItDoesNotOpen)
{
    app::Globales::EMPRESA.clear();
    app::Globales::CONTRATO.clear();
    harness.expect(QStringLiteral("No es posible abrir el formulario en este momento."), mb::Exclamation, kTitle, mb::OK);
    EXPECT_EQ(open([](frmFACTURASPAGADOR&) {}), nullptr);
    EXPECT_FALSE(platform::isFormLoaded(kName));
}

} // namespace

#include "frmFACTURASPAGADORTest.moc"
