// The payer-invoice window offscreen on a fixture database with scripted
// message boxes: the invoices it shows and in which order, the dates kept by
// the invoice state, the save checks, the document text and the composed
// number, the payment form's fields and the closing rules.

#include "invoices/frmFACTURASPAGADOR.h"
#include "billing/RecibosEnviados.h"
#include "invoices/ReciboEnRemesaSinTerminar.h"

#include "app/Globales.h"
#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/DateValue.h"
#include "platform/FormFactory.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tests/support/RemesaSinTerminarPrueba.h"
#include "tests/support/StatementLog.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QTest>
#include <QLabel>
#include <functional>
#include <gtest/gtest.h>

namespace mb = platform::mb;
namespace ctl = platform::controls;
using invoices::frmFACTURASPAGADOR;
using platform::Variant;
using testsupport::WindowHarness;

namespace {

// Drives the payer-invoice window through a WindowHarness on a seeded database, with the clock
// pinned so the dates the window fills in are predictable. Each test seeds or rewrites rows, opens
// the window through open() or openOne(), which set the opener's values before it loads, then
// types into controls by object name and clicks navigator buttons by path. The window's message
// boxes are answered from replies queued beforehand with harness.expect, so each expect comes
// before the click that raises its box. Results are checked in three places: control text and
// visibility, the window's recordset and RegModif flag, and what stored() reads straight from
// FACTURAS_PAGADORES.
const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kName = QStringLiteral("frmFACTURASPAGADOR");
// The day the ScopedClock member reports, at 10:00. The presentation and collection dates the
// window fills in when a state is chosen equal this day, shown as day/month/year.
const QDate kHoy(2026, 12, 13);

// Treats a null Variant and an empty one alike, so checks can compare with QString() whichever one
// the database or recordset returns. Any other value goes through CStr, which gives the window's
// own text form, such as a comma decimal.
QString dato(const Variant& value)
{
    return value.isNull() || value.isEmpty() ? QString() : platform::CStr(value);
}

// Starts at the window's focus widget and climbs its parents to the nearest BoundWidget. This
// names the field even when focus sits on an inner child, such as a text box's line edit. The
// result is empty when focus is outside the window or on no bound control.
QString focusedField(QWidget& window)
{
    for (QWidget* w = window.focusWidget(); w && w != &window; w = w->parentWidget()) {
        if (qobject_cast<ctl::BoundWidget*>(w))
            return w->objectName();
    }
    return {};
}

// Stands in for the invoice-line window.
class DetallesSustituto : public QWidget {
    Q_OBJECT
};

// The members are built in the order they are declared, clock before harness. So the pinned clock
// is already in force while the harness starts, and it still holds while the harness is torn down.
class frmFACTURASPAGADORTest : public ::testing::Test {
protected:
    // The invoices go in as 00002, 00001, 00003, so a first record of 00001 shows the window sorts
    // by key and not by insertion order. Only 00003 is a transfer ("TR"). The other two keep the
    // fixture's payment form, which the tests show as direct debit because their receipt fields
    // are visible.
    void SetUp() override
    {
        harness.db().addRun({});
        harness.db().addInvoice({.number = QStringLiteral("00002")});
        harness.db().addInvoice({.number = QStringLiteral("00001")});
        harness.db().addInvoice({.number = QStringLiteral("00003"), .paymentForm = QStringLiteral("TR")});
        harness.registerWindow<frmFACTURASPAGADOR>();
    }

    // When a prepare function is given it replaces the default opener values entirely. An empty
    // lambda therefore opens the window with no opener values at all. The defaults name company,
    // contract, year and run but no invoice, so the whole run loads. The result is nullptr when
    // the window refuses to open.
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

    // The recordset behind the window's primary data control. Tests read field values from it
    // before anything is saved.
    std::shared_ptr<platform::db::Recordset> rs(frmFACTURASPAGADOR& w) { return w.DatPrimaryRs().Recordset(); }

    QString stored(const QString& column, const QString& number = QStringLiteral("00001"))
    {
        auto found = harness.db().connection().Execute(
            QStringLiteral("SELECT ") + column + QStringLiteral(" FROM FACTURAS_PAGADORES WHERE NUMFACT_FACTPAG='")
            + number + QStringLiteral("'"));
        return found->isEOF() ? QStringLiteral("<none>") : dato(found->value(0));
    }

    // The assignment is pasted into the UPDATE as written, so callers supply SQL literals with
    // their own quotes. Before opening it sets what the window loads. After opening it stands for
    // a write by someone else, which the activation tests rely on.
    void setStored(const QString& assignment, const QString& number = QStringLiteral("00001"))
    {
        harness.db().execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ") + assignment
                             + QStringLiteral(" WHERE NUMFACT_FACTPAG='") + number + QStringLiteral("'"));
    }

    // One invoice of the run, as the run window opens it from its list.
    frmFACTURASPAGADOR* openOne(const QString& number)
    {
        // Names a single invoice with letter "U" and per-user number "0000". Those pieces show up
        // at the end of the composed numbers under numbering kinds 2 and 4, for example
        // "...U0000".
        return open([&](frmFACTURASPAGADOR& w) {
            w.CodEmpresa = testsupport::kCompany;
            w.CodContrato = testsupport::kContract;
            w.AnyoFactura = QStringLiteral("12");
            w.NumFacturacion = QStringLiteral("0001");
            w.NumFactura = number;
            w.LetraFactura = QStringLiteral("U");
            w.NumFacturaUsuario = QStringLiteral("0000");
        });
    }

    // The picker's text is empty when it holds no date, which is how the state steps check a
    // cleared date.
    QString dateShown(const char* name) { return harness.control<ctl::DatePicker>(QString::fromLatin1(name))->Text(); }

    // Queues the "saved" box before clicking. Use it only where the save is expected to go
    // through: a refused save would leave this answer unused.
    void save()
    {
        harness.expect(QStringLiteral("Registro guardado."), mb::Information, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    }

    // isVisible is false if any ancestor is hidden as well. findChild's result is used directly,
    // so the name must exist in the window.
    bool shown(const char* name) { return harness.window()->findChild<QWidget*>(QString::fromLatin1(name))->isVisible(); }

    platform::ScopedClock clock{platform::DateValue(kHoy, QTime(10, 0))};
    WindowHarness harness;
};

TEST_F(frmFACTURASPAGADORTest, OpensEveryInvoiceOfTheRunInKeyOrderWithItsPayerUserAndPeriod)
{
    // With the default opener values: company, contract, year 12 and run 0001.
    frmFACTURASPAGADOR* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), QStringLiteral(" Facturas de Pagador"));
    // All three invoices of the run load, and the first one shown is 00001, the smallest key, even
    // though it was inserted second.
    ASSERT_EQ(rs(*w)->RecordCount(), 3);
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtNUM_FACTPAG")->Text(), QStringLiteral("00001"));
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtPAGADOR")->Text(), QStringLiteral("PÉREZ GIL, ANA"));
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtUSUARIO")->Text(), QStringLiteral("PÉREZ GIL, LUCÍA"));
    EXPECT_EQ(harness.window()->findChild<QLabel*>(QStringLiteral("lblPeriodo"))->text(), QStringLiteral("ENERO/2012"));
    // Under numbering kind 1 the number is built as the leading "C0001", then "FACT", then the
    // year "12", then the invoice number "00001".
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtNUMEROFACTURA")->Text(), QStringLiteral("C0001FACT1200001"));
    // Loading and showing a record must not count as a change. Otherwise closing or moving would
    // ask about unsaved data.
    EXPECT_FALSE(w->NavegadorReg1()->RegModif());
    // Neither adding, deleting, searching nor printing here.
    for (const char* button : {"CmdNew", "CmdDel", "CmdBusq", "CmdPrint"})
        EXPECT_TRUE(w->NavegadorReg1()->findChild<QWidget*>(QString::fromLatin1(button))->isHidden()) << button;

    // The next record in key order is 00002, and its composed number changes only in the last five
    // digits.
    harness.click(QStringLiteral("NavegadorReg1/cmdNext"));
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtNUM_FACTPAG")->Text(), QStringLiteral("00002"));
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtNUMEROFACTURA")->Text(), QStringLiteral("C0001FACT1200002"));
    // Direct debit shows the receipt fields; a transfer hides them.
    EXPECT_TRUE(shown("DCmESTRECIBO_FACTPAG"));
    // The third invoice, 00003, is the transfer, so the receipt state, next-remittance mark and
    // payer account are hidden together with their labels.
    harness.click(QStringLiteral("NavegadorReg1/cmdNext"));
    for (const char* name : {"DCmESTRECIBO_FACTPAG", "lblEstadoRecibo", "chkPROXREM_FACTPAG", "lblProxRemesa",
                             "txtCUENTA_PAG", "lblCUENTA_PAG"})
        EXPECT_FALSE(shown(name)) << name;
    // Hiding fields while moving between records leaves the record unchanged.
    EXPECT_FALSE(w->NavegadorReg1()->RegModif());
}

TEST_F(frmFACTURASPAGADORTest, WithoutCompanyAndContractItDoesNotOpen)
{
    // The empty prepare below sets no company or contract. The later test with no opener values
    // shows the window then takes them from these globals, so clearing them leaves it nothing to
    // open on.
    app::Globales::EMPRESA.clear();
    app::Globales::CONTRATO.clear();
    harness.expect(QStringLiteral("No es posible abrir el formulario en este momento."), mb::Exclamation, kTitle, mb::OK);
    // The refusal returns nullptr after its exclamation box, and the window is not left registered
    // as loaded.
    EXPECT_EQ(open([](frmFACTURASPAGADOR&) {}), nullptr);
    EXPECT_FALSE(platform::isFormLoaded(kName));
}


TEST_F(frmFACTURASPAGADORTest, ChoosingAStateShowsFillsAndClearsTheDates)
{
    // Every contract gets a 30-day payment term, so the due date the window fills is 30 days after
    // the presentation date. The expected strings below show this: the due date falls a month
    // later.
    harness.db().execute(QStringLiteral("UPDATE CONTRATOS SET VENCPAG_CTO = 30"));
    frmFACTURASPAGADOR* w = openOne(QStringLiteral("00001"));
    ASSERT_NE(w, nullptr);
    // Pairs of date picker and label in the order presentation, due, collection. Index i/2 picks
    // the pair's flag in Step::visible.
    const char* dates[] = {"dtpFECPRE_FACTPAG", "lblFechaPres", "dtpFECVENC_FACTPAG", "lblFechaVenc",
                           "dtpFECCOBR_FACTPAG", "lblFechaCobro"};
    struct Step {
        const char* state;
        std::array<bool, 3> visible;
        const char* presented;
        const char* due;
        const char* collected;
    };
    // The steps run one after another on the same record, so each one starts from the previous
    // step's dates. VENCIDA after COBRADA must therefore clear the collection date that COBRADA
    // filled.
    const Step steps[] = {
        {"PRESENTADA", {true, true, false}, "13/12/2026", "12/01/2027", ""},
        {"COBRADA", {true, true, true}, "13/12/2026", "12/01/2027", "13/12/2026"},
        {"VENCIDA", {true, true, false}, "13/12/2026", "12/01/2027", ""},
        {"EMITIDA", {false, false, false}, "", "", ""},
        {"PENDIENTE", {false, false, false}, "", "", ""},
    };
    // The state is typed as its list text and the combo turns it into a state code. RegModif stays
    // true through every step, including EMITIDA and PENDIENTE, which clear all three dates.
    for (const Step& step : steps) {
        SCOPED_TRACE(step.state);
        harness.type(QStringLiteral("DCmESTADO_FACTPAG"), QString::fromLatin1(step.state));
        // Indices 0 and 1 use visible[0], 2 and 3 use visible[1], and 4 and 5 use visible[2]: a
        // picker and its label always show or hide together.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(shown(dates[i]), step.visible[i / 2]) << dates[i];
        EXPECT_EQ(dateShown("dtpFECPRE_FACTPAG"), QString::fromLatin1(step.presented));
        EXPECT_EQ(dateShown("dtpFECVENC_FACTPAG"), QString::fromLatin1(step.due));
        EXPECT_EQ(dateShown("dtpFECCOBR_FACTPAG"), QString::fromLatin1(step.collected));
        EXPECT_TRUE(w->NavegadorReg1()->RegModif());
    }
}

TEST_F(frmFACTURASPAGADORTest, MovingOntoAnIssuedInvoiceWithDatesClearsThemAndLeavesItChanged)
{
    // Invoice 00002 keeps the fixture's issued state but gets presentation and due dates that an
    // issued invoice does not show.
    setStored(QStringLiteral("FECPRE_FACTPAG = '2026-11-02', FECVENC_FACTPAG = '2026-11-20'"), QStringLiteral("00002"));
    frmFACTURASPAGADOR* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->NavegadorReg1()->RegModif());
    // Moving onto 00002 clears both dates in the recordset itself, not only on screen, and marks
    // the record changed even though nothing was typed.
    harness.click(QStringLiteral("NavegadorReg1/cmdNext"));
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtNUM_FACTPAG")->Text(), QStringLiteral("00002"));
    EXPECT_EQ(dato(rs(*w)->value(QStringLiteral("FECPRE_FACTPAG"))), QString());
    EXPECT_EQ(dato(rs(*w)->value(QStringLiteral("FECVENC_FACTPAG"))), QString());
    EXPECT_FALSE(shown("dtpFECPRE_FACTPAG"));
    EXPECT_TRUE(w->NavegadorReg1()->RegModif());
    // Saving then writes the cleared dates as nulls, which stored() reports as empty.
    save();
    EXPECT_EQ(stored(QStringLiteral("FECPRE_FACTPAG"), QStringLiteral("00002")), QString());
    EXPECT_EQ(stored(QStringLiteral("FECVENC_FACTPAG"), QStringLiteral("00002")), QString());
}

TEST_F(frmFACTURASPAGADORTest, SaveChecksTheDatesOfTheStateWithTheirMessagesAndFocus)
{
    struct Case {
        const char* name;
        const char* state;
        const char* presented;
        const char* due;
        const char* collected;
        // Exactly one of message and focus is set per case, together with the field that takes the
        // focus.
        const char* message; // none: saved
        const char* focus;
    };
    // The rules shown: collection may not come before presentation, but may come before the due
    // date; due may equal presentation but not precede it; presentation may not precede the
    // fixture's issue date. The state code decides which dates are checked.
    const Case cases[] = {
        {"collected before presented", "CO", "2026-11-02", "2026-11-20", "2026-11-01",
         "La Fecha de Cobro debe ser posterior o igual a la Fecha de Presentación.", "dtpFECCOBR_FACTPAG"},
        {"collected before due", "CO", "2026-11-02", "2026-11-20", "2026-11-10", nullptr, nullptr},
        {"due equal to presented", "PR", "2026-11-02", "2026-11-02", nullptr, nullptr, nullptr},
        {"due before presented", "VE", "2026-11-02", "2026-11-01", nullptr,
         "La Fecha de Vencimiento debe ser posterior o igual a la Fecha de Presentación.", "dtpFECVENC_FACTPAG"},
        {"presented before issued", "RE", "2012-01-15", "2012-03-01", nullptr,
         "La Fecha de Presentación debe ser posterior o igual a la Fecha de Emisión.", "dtpFECPRE_FACTPAG"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An absent collection date is written as SQL NULL and not as an empty string, so the
        // column really holds no date.
        setStored(QStringLiteral("ESTADO_FACTPAG = '%1', FECPRE_FACTPAG = '%2', FECVENC_FACTPAG = '%3', "
                                 "FECCOBR_FACTPAG = %4")
                      .arg(QString::fromLatin1(c.state), QString::fromLatin1(c.presented), QString::fromLatin1(c.due),
                           c.collected ? QStringLiteral("'%1'").arg(QString::fromLatin1(c.collected))
                                       : QStringLiteral("NULL")));
        frmFACTURASPAGADOR* w = openOne(QStringLiteral("00001"));
        ASSERT_NE(w, nullptr);
        // Changing the payer code gives the record something to save. Whether that code reaches
        // the table shows whether the date checks let the save through.
        harness.type(QStringLiteral("txtCODCONT_PAG"), QStringLiteral("4300001"));
        // On refusal the focus lands on the offending date picker, the record stays changed, and
        // the stored payer is still the fixture's.
        if (c.message) {
            harness.expect(QString::fromUtf8(c.message), mb::Exclamation, kTitle, mb::OK);
            harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
            EXPECT_EQ(focusedField(*w), QString::fromLatin1(c.focus));
            EXPECT_TRUE(w->NavegadorReg1()->RegModif());
            EXPECT_EQ(stored(QStringLiteral("CODCONT_PAG")), testsupport::kPayer);
        } else {
            save();
            EXPECT_EQ(stored(QStringLiteral("CODCONT_PAG")), QStringLiteral("4300001"));
        }
        delete w; // without the closing question
        // The cases that save store 4300001, so this puts back the payer code that the following
        // refusal cases compare against as testsupport::kPayer.
        setStored(QStringLiteral("CODCONT_PAG = '12345678Z'"));
    }
}

TEST_F(frmFACTURASPAGADORTest, SavingAPresentedInvoiceWithoutPresentationDateAsksForItFirst)
{
    frmFACTURASPAGADOR* w = openOne(QStringLiteral("00001"));
    ASSERT_NE(w, nullptr);
    // Choosing PRESENTADA fills the presentation date from the clock, and the next line blanks it
    // again.
    harness.type(QStringLiteral("DCmESTADO_FACTPAG"), QStringLiteral("PRESENTADA"));
    harness.type(QStringLiteral("dtpFECPRE_FACTPAG"), QString());
    // The display name is quoted inside the message. Compare the nameless form later, where the
    // two spaces run straight into "no puede".
    harness.expect(QStringLiteral("El dato  \"Fecha de Presentación\" no puede quedar vacío."), mb::Exclamation, kTitle,
                   mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(focusedField(*w), QStringLiteral("dtpFECPRE_FACTPAG"));
    // The refused save leaves the stored state at the fixture's issued code, "EM".
    EXPECT_EQ(stored(QStringLiteral("ESTADO_FACTPAG")), QStringLiteral("EM"));
}

TEST_F(frmFACTURASPAGADORTest, DirectDebitWithoutTheUsersAccountIsRefused)
{
    // Every user loses the account that direct debit charges.
    harness.db().execute(QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = NULL"));
    frmFACTURASPAGADOR* w = openOne(QStringLiteral("00001"));
    ASSERT_NE(w, nullptr);
    // Any change will do: the save checks the account because the invoice stays on direct debit.
    harness.type(QStringLiteral("txtCODCONT_PAG"), QStringLiteral("4300001"));
    harness.expect(QStringLiteral("El Pagador NO tiene asignada ninguna \"Cuenta Bancaria\".\r"
                                  "Actualice los datos del Pagador antes de cambiar la forma de pago en la factura."),
                   mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    // The refusal leaves the stored payer code untouched.
    EXPECT_EQ(stored(QStringLiteral("CODCONT_PAG")), testsupport::kPayer);
    // Another payment form skips the account.
    harness.type(QStringLiteral("DCmFORPAGO_FACTPAG"), QStringLiteral("TRANSFERENCIA"));
    EXPECT_FALSE(shown("txtCUENTA_PAG"));
    save();
    EXPECT_EQ(stored(QStringLiteral("FORPAGO_FACTPAG")), QStringLiteral("TR"));
    // The receipt fields keep their values while hidden.
    EXPECT_EQ(stored(QStringLiteral("ESTRECIBO_FACTPAG")), QStringLiteral("PE"));
}

// These two fields are required but have no display name, so the message keeps the space where the
// name would go. Each field gets a fresh window, which is deleted without going through close.
TEST_F(frmFACTURASPAGADORTest, RequiredFieldsWithoutADisplayNameAreNotNamed)
{
    for (const char* field : {"txtCODCONT_PAG", "txtACUENTAIMP_FACTPAG"}) {
        SCOPED_TRACE(field);
        frmFACTURASPAGADOR* w = openOne(QStringLiteral("00001"));
        ASSERT_NE(w, nullptr);
        harness.type(QString::fromLatin1(field), QString());
        harness.expect(QStringLiteral("El dato  no puede quedar vacío."), mb::Exclamation, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        EXPECT_EQ(focusedField(*w), QString::fromLatin1(field));
        EXPECT_TRUE(w->NavegadorReg1()->RegModif());
        delete w; // without the closing question
    }
}

TEST_F(frmFACTURASPAGADORTest, AnAmountOnAccountThatIsNoNumberIsRefused)
{
    frmFACTURASPAGADOR* w = openOne(QStringLiteral("00001"));
    ASSERT_NE(w, nullptr);
    // With no invoice lines in the fixture, the amount to collect shows a bare "0", not a currency
    // amount.
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtImpACobrar")->Text(), QStringLiteral("0"));
    // The multi-step error comes from the bound field rejecting the text when focus leaves it. The
    // save check then raises its own box, so both boxes are queued in the order they appear,
    // before the click.
    harness.type(QStringLiteral("txtACUENTAIMP_FACTPAG"), QStringLiteral("1,2,3"));
    // The field refuses the text on leaving it, then the save check names it.
    harness.expect(QStringLiteral("Error de datos nº-2147217887: La operación de varios pasos generó errores. "
                                  "Compruebe los valores de estado."),
                   mb::Critical, kTitle, mb::OK);
    harness.expect(QStringLiteral("Escriba el dato correctamente."), mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(focusedField(*w), QStringLiteral("txtACUENTAIMP_FACTPAG"));
    // A decimal point is accepted on typing and shown with a comma. stored() reads it back through
    // CStr in the same comma form.
    harness.type(QStringLiteral("txtACUENTAIMP_FACTPAG"), QStringLiteral("21.5"));
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtACUENTAIMP_FACTPAG")->Text(), QStringLiteral("21,5"));
    save();
    EXPECT_EQ(stored(QStringLiteral("ACUENTAIMP_FACTPAG")), QStringLiteral("21,5"));
}

// A stored value no amount can be charged with, or an amount on account
// typed past the largest: "Imp. a Cobrar" shows nothing and the window
// names the invoice, the field and the value, as its other outputs do,
// without a box; a right value shows the amount again.
TEST_F(frmFACTURASPAGADORTest, AnAmountNothingCanChargeLeavesTheAmountToCollectEmptyNamingTheValue)
{
    harness.db().addInvoiceLine({.unitPrice = 10, .units = 1}); // 10,70 € with its VAT
    // Builds the notice for invoice 00001, per-user number 0000, user 10001. Only the part that
    // names the field and its value differs from case to case.
    const auto naming = [](const QString& field) {
        return QStringLiteral("No se puede calcular el importe a cobrar: la factura Nº 00001 (Nº usuario 0000, "
                              "usuario 10001) tiene en el campo ") +
               field + QStringLiteral(".\nCorrija ese dato. Hasta entonces no se muestra el importe a cobrar.");
    };
    const QString onAccount = QStringLiteral("\"Importe a cuenta\" (ACUENTAIMP_FACTPAG) un valor ");
    const QString price = QStringLiteral("\"Precio unidad\" (PRECUNID_FACTPAGDET) de su línea 1 un valor ");
    // Each case writes both columns, resetting the other one to a valid value, so exactly one bad
    // value is in play at a time. The quoted 'inf' is stored as text and shown as written, while
    // 1e999 is stored as a number that overflows to infinity and comes back as "Inf".
    const struct {
        const char* stored; // the invoice's amount on account, and the line's price
        const char* linePrice;
        QString notice;
    } storedCases[] = {
        {"'inf'", "10", naming(onAccount + QStringLiteral("que no es un número: \"inf\""))},
        {"1e999", "10", naming(onAccount + QStringLiteral("que no es un número: \"Inf\""))},
        {"1000000000.5", "10", naming(onAccount + QStringLiteral("que pasa de 999.999.999,99 €: \"1000000000,5\""))},
        {"0", "'cinco'", naming(price + QStringLiteral("que no es un número: \"cinco\""))},
        {"0", "999999999", naming(price + QStringLiteral("con el que el total de la factura pasa de 999.999.999,99 €: "
                                                          "\"999999999\""))},
    };
    // Opened once and reused for every stored case; ActualizaForm brings in each new value.
    frmFACTURASPAGADOR* w = openOne(QStringLiteral("00001"));
    ASSERT_NE(w, nullptr);
    auto* toCollect = harness.control<ctl::BoundTextBox>("txtImpACobrar");
    // One unit at price 10 with its VAT, and nothing on account.
    EXPECT_EQ(toCollect->Text(), QStringLiteral("10,70 €"));
    EXPECT_FALSE(w->lblAvisoCobro()->isVisible());
    for (const auto& c : storedCases) {
        SCOPED_TRACE(c.notice.toStdString());
        setStored(QStringLiteral("ACUENTAIMP_FACTPAG = ") + QString::fromLatin1(c.stored));
        harness.db().execute(QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = ") +
                             QString::fromLatin1(c.linePrice));
        // Re-reads the record, so values written behind the window's back reach the calculation
        // without reopening it.
        w->ActualizaForm();
        // The amount is left blank and not shown as zero, so a wrong figure is never displayed.
        EXPECT_EQ(toCollect->Text(), QString());
        EXPECT_TRUE(w->lblAvisoCobro()->isVisible());
        EXPECT_EQ(w->lblAvisoCobro()->text(), c.notice);
    }
    // Taken after the last stored case, so the picture shows the notice about the line price that
    // pushes the total past the limit.
    harness.picture(QStringLiteral("frmFACTURASPAGADOR-sin-importe-a-cobrar.png"));

    // With valid values back, the amount returns and the notice hides, so the notice is not left
    // over from an earlier failure.
    setStored(QStringLiteral("ACUENTAIMP_FACTPAG = 0"));
    harness.db().execute(QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = 10"));
    w->ActualizaForm();
    EXPECT_EQ(toCollect->Text(), QStringLiteral("10,70 €"));
    EXPECT_FALSE(w->lblAvisoCobro()->isVisible());
    const struct {
        QString typed;
        QString shown;
        QString notice;
    } typedCases[] = {
        {QStringLiteral("1000000000,5"), QString(),
         naming(onAccount + QStringLiteral("que pasa de 999.999.999,99 €: \"1000000000,5\""))},
        {QStringLiteral("-999999999"), QString(),
         naming(onAccount + QStringLiteral("con el que el importe a cobrar pasa de 999.999.999,99 €: \"-999999999\""))},
        {QStringLiteral("2"), QStringLiteral("8,70 €"), QString()},
        {QString(), QStringLiteral("10,70 €"), QString()},
    };
    for (const auto& c : typedCases) {
        SCOPED_TRACE(c.typed.toStdString());
        harness.type(QStringLiteral("txtACUENTAIMP_FACTPAG"), c.typed);
        EXPECT_EQ(toCollect->Text(), c.shown);
        EXPECT_EQ(w->lblAvisoCobro()->isVisible(), !c.notice.isEmpty());
        if (!c.notice.isEmpty()) {
            EXPECT_EQ(w->lblAvisoCobro()->text(), c.notice);
        }
    }
    // The whole test raised no message box: every problem went to the notice label.
    EXPECT_TRUE(harness.prompts().messageBoxes().empty());
    // Undo discards the typed amount on account and announces it with an information box, so the
    // window is left without pending changes.
    harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
    w->NavegadorReg1()->RecordUndo();
}

// An amount on account is money: more than two decimals, or an amount past
// the largest, are refused by name and nothing is saved; then an amount at
// the limit is saved.
TEST_F(frmFACTURASPAGADORTest, AnAmountOnAccountOfMoreThanTwoDecimalsOrPastTheLargestIsRefusedByName)
{
    // The refused text is quoted back exactly as typed, and \r splits the box into two lines.
    const auto decimals = [](const QString& typed) {
        return QStringLiteral("El \"Imp. a Cuenta\" (") + typed +
               QStringLiteral(") tiene más de dos decimales.\rUn importe se cobra en euros y céntimos: "
                              "escríbalo con dos decimales como mucho.");
    };
    // The limit message does not quote the typed value, so the argument is ignored.
    const auto largest = [](const QString&) {
        return QStringLiteral("Escriba el dato \"Imp. a Cuenta\" correctamente: con él, el importe a cuenta "
                              "pasaría de 999.999.999,99 €.");
    };
    struct Case {
        const char* what;
        QStringList refused;
        std::function<QString(const QString&)> box;
        QString kept; // stored before, and after each refusal
        QString accepted;
        QString saved;
    };
    // The cases share one window and run in order. The first ends by saving "0,010", which is
    // stored as "0,01", and that becomes what the second case expects to stay stored after each
    // refusal. "0,010" passes because its third decimal is a trailing zero.
    const Case cases[] = {
        {"two decimals at most", {QStringLiteral("0,005"), QStringLiteral("-12,345")}, decimals, QStringLiteral("0"),
         QStringLiteral("0,010"), QStringLiteral("0,01")},
        {"the largest amount", {QStringLiteral("1") + QString(19, u'0'), QStringLiteral("-1000000000")}, largest,
         QStringLiteral("0,01"), QStringLiteral("999999999.99"), QStringLiteral("999999999,99")},
    };
    frmFACTURASPAGADOR* w = openOne(QStringLiteral("00001"));
    ASSERT_NE(w, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& typed : c.refused) {
            SCOPED_TRACE(typed.toStdString());
            // Refusals happen at save time: the typed text reaches the field, and the check then
            // blocks the save and moves the focus back to the field.
            harness.type(QStringLiteral("txtACUENTAIMP_FACTPAG"), typed);
            harness.expect(c.box(typed), mb::Exclamation, kTitle, mb::OK);
            harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
            EXPECT_EQ(focusedField(*w), QStringLiteral("txtACUENTAIMP_FACTPAG"));
            EXPECT_EQ(stored(QStringLiteral("ACUENTAIMP_FACTPAG")), c.kept);
        }
        harness.type(QStringLiteral("txtACUENTAIMP_FACTPAG"), c.accepted);
        save();
        EXPECT_EQ(stored(QStringLiteral("ACUENTAIMP_FACTPAG")), c.saved);
    }
}

// An invoice whose receipt a remittance left half done marked (its record
// still open): a change of what it charges asks saying the bank charged
// nothing and what the change does to that remittance, No the default.
TEST_F(frmFACTURASPAGADORTest, ChangingWhatAHalfDoneRemittanceMarkedSaysItWasNeverCharged)
{
    // The receipt is marked as sent ("EM") and a half-done remittance is recorded for it by the
    // support helper.
    setStored(QStringLiteral("ESTRECIBO_FACTPAG = 'EM'"));
    testsupport::anotaRemesaSinTerminar(harness.db());
    frmFACTURASPAGADOR* w = openOne(QStringLiteral("00001"));
    ASSERT_NE(w, nullptr);
    // Builds the expected question from the remittance file name the helper records and the kind
    // of correction. Only this question is queued, not the sent-receipt one, so it is the box this
    // case shows.
    const QString pregunta = invoices::Recibos::preguntaReciboSinTerminar(
        QStringLiteral("C0001_REC20120405.PR1"), invoices::Recibos::CorreccionFactura::Detalles);
    harness.type(QStringLiteral("txtACUENTAIMP_FACTPAG"), QStringLiteral("10"));
    // No is the default button. Answering No keeps the stored amount at 0.
    harness.expect(pregunta, mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::No);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(stored(QStringLiteral("ACUENTAIMP_FACTPAG")), QStringLiteral("0"));
    // The same question is asked again on the second save, and Yes lets the change through.
    harness.expect(pregunta, mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::Yes);
    save();
    EXPECT_EQ(stored(QStringLiteral("ACUENTAIMP_FACTPAG")), QStringLiteral("10"));
}

// An invoice whose receipt has gone to the bank: a change of what was
// charged is saved only on Yes (No the default); other fields save as ever.
TEST_F(frmFACTURASPAGADORTest, ChangingWhatTheBankChargedAsksFirst)
{
    // The receipt is marked as sent, with no half-done remittance, so the plain sent-receipt
    // question applies.
    setStored(QStringLiteral("ESTRECIBO_FACTPAG = 'EM'"));
    frmFACTURASPAGADOR* w = openOne(QStringLiteral("00001"));
    ASSERT_NE(w, nullptr);
    // 1 is the number of sent receipts the question reports. The CambiarFactura wording covers a
    // change to what the invoice charges.
    const QString pregunta =
        billing::RecibosEnviados::pregunta(1, billing::RecibosEnviados::Operacion::CambiarFactura);
    harness.type(QStringLiteral("txtACUENTAIMP_FACTPAG"), QStringLiteral("10"));
    harness.expect(pregunta, mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::No);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(stored(QStringLiteral("ACUENTAIMP_FACTPAG")), QStringLiteral("0"));
    // After No the record stays changed, so the clerk can still undo or save again.
    EXPECT_TRUE(w->NavegadorReg1()->RegModif());
    harness.expect(pregunta, mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::Yes);
    save();
    EXPECT_EQ(stored(QStringLiteral("ACUENTAIMP_FACTPAG")), QStringLiteral("10"));

    // A payer change on the same invoice saves with only the confirmation queued: it does not
    // touch what was charged.
    harness.type(QStringLiteral("txtCODCONT_PAG"), QStringLiteral("4300077"));
    save();
    EXPECT_EQ(stored(QStringLiteral("CODCONT_PAG")), QStringLiteral("4300077"));
}

// A receipt the bank holds a charge for (collected ones too) back to pending
// or marked again, or the payment form or issue date of an invoice sent to
// the bank: asked first, No the default; Yes saves it.
TEST_F(frmFACTURASPAGADORTest, ChangingHowTheBankChargesASentReceiptAsksFirst)
{
    struct Case {
        const char* what;
        const char* receipt; // as stored
        const char* column;
        std::function<void()> change;
        const char* saved;
    };
    // Sets the bound code directly, not the displayed text, so each case states the stored code it
    // aims for.
    const auto receiptTo = [&](const char* code) {
        harness.control<ctl::DataCombo>("DCmESTRECIBO_FACTPAG")->setBoundText(QString::fromLatin1(code));
    };
    const Case cases[] = {
        {"emitted receipt back to pending", "EM", "ESTRECIBO_FACTPAG", [&] { receiptTo("PE"); }, "PE"},
        {"collected receipt back to pending", "CO", "ESTRECIBO_FACTPAG", [&] { receiptTo("PE"); }, "PE"},
        {"collected receipt marked for the next remittance", "CO", "PROXREM_FACTPAG",
         [&] { harness.control<ctl::BoundCheckBox>("chkPROXREM_FACTPAG")->setValue(1); }, "Verdadero"},
        {"payment form", "EM", "FORPAGO_FACTPAG",
         [&] { harness.control<ctl::DataCombo>("DCmFORPAGO_FACTPAG")->setBoundText(QStringLiteral("TR")); }, "TR"},
        {"issue date of a collected receipt", "CO", "FECEMI_FACTPAG",
         [&] {
             harness.control<ctl::DatePicker>("dtpFECEMI_FACTPAG")
                 ->setValue(Variant(platform::DateValue(QDate(2012, 3, 9))));
         },
         "09/03/2012"},
    };
    // The CambiarCobro wording is checked once in full here; every case below expects exactly this
    // text.
    const QString pregunta =
        billing::RecibosEnviados::pregunta(1, billing::RecibosEnviados::Operacion::CambiarCobro);
    EXPECT_EQ(pregunta, QStringLiteral("¡Atención! Recibos de esta factura que ya se han enviado al banco: 1.\r"
                                       "El banco ya ha cargado su importe al pagador.\r"
                                       "Si cambia el estado del recibo, su marca \"Próx. Rem.\", la forma de pago o "
                                       "la fecha de emisión, el recibo podrá volver a cargarse o dejar de coincidir "
                                       "con lo cargado.\r\r¿Desea continuar de todas maneras?"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from the same invoice, changing only the stored receipt state, so any
        // question comes from that case's change alone.
        setStored(QStringLiteral("ESTRECIBO_FACTPAG = '%1', ESTADO_FACTPAG = 'EM', FORPAGO_FACTPAG = 'AC', "
                                 "PROXREM_FACTPAG = 0, FECEMI_FACTPAG = '2012-03-01'")
                      .arg(QString::fromLatin1(c.receipt)));
        const QString column = QString::fromLatin1(c.column);
        const QString before = stored(column);
        // A fresh window per case loads the rewritten row.
        frmFACTURASPAGADOR* w = openOne(QStringLiteral("00001"));
        ASSERT_NE(w, nullptr);
        c.change();
        // A change the window did not register would make the later checks meaningless, so the
        // case stops here.
        ASSERT_TRUE(w->NavegadorReg1()->RegModif());
        harness.expect(pregunta, mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::No);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        EXPECT_EQ(stored(column), before);
        EXPECT_TRUE(w->NavegadorReg1()->RegModif());
        harness.expect(pregunta, mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::Yes);
        save();
        // PROXREM is read back as "Verdadero", CStr's text for true, and the issue date in
        // day/month/year form.
        EXPECT_EQ(stored(column), QString::fromLatin1(c.saved));
        // Two answers and one confirmation were queued, and none is left, so the question came up
        // on each of the two saves.
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        delete w;
    }
}

// A receipt the bank holds a charge for, set by hand to a state that says it
// was never sent (ANULADO, NO RECIBO): the same question, No the default.
// No saves nothing and the stored state stays; "Deshacer" shows it again; a
// second save answered Yes stores the new state. A returned receipt (the
// bank holds no charge) is cancelled without the question.
TEST_F(frmFACTURASPAGADORTest, CancellingAReceiptTheBankHoldsAsksFirst)
{
    struct Case {
        const char* receipt; // as stored
        const char* chosen;  // as the clerk types it into the list
        const char* saved;
        bool asked;
    };
    // The stored receipt state, the list text typed, the code that text maps to, and whether the
    // question is expected. D1 is the returned case: the bank holds no charge, so it saves without
    // asking.
    const Case cases[] = {
        {"EM", "ANULADO", "AN", true},   {"PR", "ANULADO", "AN", true}, {"CO", "NO RECIBO", "NR", true},
        {"R1", "ANULADO", "AN", true},   {"D1", "ANULADO", "AN", false},
    };
    const QString pregunta =
        billing::RecibosEnviados::pregunta(1, billing::RecibosEnviados::Operacion::CambiarCobro);
    const int buttons = mb::YesNo + mb::Exclamation + mb::DefaultButton2;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.receipt) + " -> " + c.chosen);
        setStored(QStringLiteral("ESTRECIBO_FACTPAG = '%1', FORPAGO_FACTPAG = 'AC', PROXREM_FACTPAG = 0")
                      .arg(QString::fromLatin1(c.receipt)));
        frmFACTURASPAGADOR* w = openOne(QStringLiteral("00001"));
        ASSERT_NE(w, nullptr);
        auto* receipt = harness.control<ctl::DataCombo>(QStringLiteral("DCmESTRECIBO_FACTPAG"));
        // Typing the list text must resolve to the expected code, or the case checks the wrong
        // change.
        harness.type(QStringLiteral("DCmESTRECIBO_FACTPAG"), QString::fromUtf8(c.chosen));
        ASSERT_EQ(receipt->BoundText(), QString::fromLatin1(c.saved));
        if (c.asked) {
            harness.expect(pregunta, buttons, kTitle, mb::No);
            harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
            EXPECT_EQ(stored(QStringLiteral("ESTRECIBO_FACTPAG")), QString::fromLatin1(c.receipt));
            EXPECT_TRUE(w->NavegadorReg1()->RegModif());

            harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
            // Undo brings the combo back to the stored code, and the stored row was never touched.
            harness.click(QStringLiteral("NavegadorReg1/CmdUndo"));
            EXPECT_EQ(receipt->BoundText(), QString::fromLatin1(c.receipt));
            EXPECT_EQ(stored(QStringLiteral("ESTRECIBO_FACTPAG")), QString::fromLatin1(c.receipt));

            // The change is typed again after the undo, and this time the question is answered
            // Yes.
            harness.type(QStringLiteral("DCmESTRECIBO_FACTPAG"), QString::fromUtf8(c.chosen));
            harness.expect(pregunta, buttons, kTitle, mb::Yes);
        }
        // For D1 this is the only save, with just the confirmation queued.
        save();
        EXPECT_EQ(stored(QStringLiteral("ESTRECIBO_FACTPAG")), QString::fromLatin1(c.saved));
        EXPECT_FALSE(w->NavegadorReg1()->RegModif());
        // Every queued reply was used: the question appeared exactly as often as it was answered.
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        delete w;
    }
}

// The steps that follow a remittance as a matter of course — the invoice
// state, a return recorded, a returned receipt marked to be presented again
// — save at once, without the sent-receipt question.
TEST_F(frmFACTURASPAGADORTest, RoutineStepsAfterARemittanceSaveWithoutTheQuestion)
{
    struct Case {
        const char* what;
        const char* receipt; // as stored
        const char* column;
        std::function<void()> change;
        const char* saved;
    };
    // Invoice state, receipt returned or collected, and a returned receipt marked again. Each one
    // saves with only the confirmation queued, so a question here would find no reply.
    const Case cases[] = {
        {"invoice state", "EM", "ESTADO_FACTPAG",
         [&] { harness.control<ctl::DataCombo>("DCmESTADO_FACTPAG")->setBoundText(QStringLiteral("PE")); }, "PE"},
        {"EMITIDO -> DEVUELTO 1ª", "EM", "ESTRECIBO_FACTPAG",
         [&] { harness.control<ctl::DataCombo>("DCmESTRECIBO_FACTPAG")->setBoundText(QStringLiteral("D1")); }, "D1"},
        {"EMITIDO -> COBRADO", "EM", "ESTRECIBO_FACTPAG",
         [&] { harness.control<ctl::DataCombo>("DCmESTRECIBO_FACTPAG")->setBoundText(QStringLiteral("CO")); }, "CO"},
        {"a returned receipt marked again", "D1", "PROXREM_FACTPAG",
         [&] { harness.control<ctl::BoundCheckBox>("chkPROXREM_FACTPAG")->setValue(1); }, "Verdadero"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        setStored(QStringLiteral("ESTRECIBO_FACTPAG = '%1', ESTADO_FACTPAG = 'EM', FORPAGO_FACTPAG = 'AC', "
                                 "PROXREM_FACTPAG = 0")
                      .arg(QString::fromLatin1(c.receipt)));
        frmFACTURASPAGADOR* w = openOne(QStringLiteral("00001"));
        ASSERT_NE(w, nullptr);
        c.change();
        ASSERT_TRUE(w->NavegadorReg1()->RegModif());
        save();
        EXPECT_EQ(stored(QString::fromLatin1(c.column)), QString::fromLatin1(c.saved));
        // The save goes through at once and leaves nothing pending.
        EXPECT_FALSE(w->NavegadorReg1()->RegModif());
        delete w;
    }
}

// Another instance remits the invoice while this window shows it as
// pending: the save reads the receipt again and asks.
TEST_F(frmFACTURASPAGADORTest, ARemittanceWrittenElsewhereAfterOpeningStillBringsTheQuestion)
{
    frmFACTURASPAGADOR* w = openOne(QStringLiteral("00001"));
    ASSERT_NE(w, nullptr);
    // At opening the window loads the receipt as pending, with nothing sent.
    ASSERT_EQ(stored(QStringLiteral("ESTRECIBO_FACTPAG")), QStringLiteral("PE"));
    // A separate connection stands for another instance: it writes the sent state after the window
    // has loaded its copy.
    platform::db::Connection otherInstance;
    otherInstance.Open(harness.db().connectionString());
    otherInstance.Execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'EM', PROXREM_FACTPAG = 0 "
                                         "WHERE NUMFACT_FACTPAG = '00001'"));
    otherInstance.Close();

    // The window's own copy still says pending, so the question can only come from reading the
    // receipt again at save time.
    harness.type(QStringLiteral("txtACUENTAIMP_FACTPAG"), QStringLiteral("10"));
    harness.expect(billing::RecibosEnviados::pregunta(1, billing::RecibosEnviados::Operacion::CambiarFactura),
                   mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::No);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    // No keeps the stored amount, and the record stays changed.
    EXPECT_EQ(stored(QStringLiteral("ACUENTAIMP_FACTPAG")), QStringLiteral("0"));
    EXPECT_TRUE(w->NavegadorReg1()->RegModif());
    delete w;
}

TEST_F(frmFACTURASPAGADORTest, PickingAnotherDocumentTextChangesTheKeyAndTheLinesFollowOnSave)
{
    // Numbering kind 2 for both the run and its users. This changes both the shape of the composed
    // number and which document texts the list offers.
    harness.db().execute(QStringLiteral("UPDATE FACTURACION SET TIPONUMFACT_FACT = 2, TIPONUMFACTUSUS_FACT = 2"));
    harness.db().addInvoice({.document = QStringLiteral("FAC"), .number = QStringLiteral("00007"),
                             .userNumber = QStringLiteral("0003")});
    harness.db().addInvoiceLine({.document = QStringLiteral("FAC"), .number = QStringLiteral("00007"),
                                 .userNumber = QStringLiteral("0003")});
    // No letter or per-user number from the opener. The "U0003" in the number comes from the
    // stored invoice.
    frmFACTURASPAGADOR* w = open([](frmFACTURASPAGADOR& f) {
        f.CodEmpresa = testsupport::kCompany;
        f.CodContrato = testsupport::kContract;
        f.AnyoFactura = QStringLiteral("12");
        f.NumFacturacion = QStringLiteral("0001");
        f.NumFactura = QStringLiteral("00007");
    });
    ASSERT_NE(w, nullptr);
    auto* list = harness.control<ctl::FormsComboBox>("cmbTFACT_FACTPAG");
    // With a run named, the list holds only the two texts FAC and ABO, with FAC first.
    ASSERT_EQ(list->ListCount(), 2);
    EXPECT_EQ(platform::CStr(list->List(0, 0)), QStringLiteral("FAC"));
    EXPECT_EQ(platform::CStr(list->List(1, 0)), QStringLiteral("ABO"));
    EXPECT_EQ(list->Text(), QStringLiteral("FAC"));
    EXPECT_EQ(w->tipoNumeracionFacturacion(), 2);
    EXPECT_EQ(w->tipoDocumentoFacturacion(), 1);
    // Kind 2 order: the leading "C0001", the invoice number "00007", the year "12", the text
    // "FAC", the letter "U", and the per-user number "0003".
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtNUMEROFACTURA")->Text(), QStringLiteral("C00010000712FACU0003"));

    // Reselecting the stored text is not a change, so only a different text marks the record
    // changed.
    list->setListIndex(0); // the stored text: nothing changes
    EXPECT_FALSE(w->NavegadorReg1()->RegModif());
    // Index 1 writes ABO to the recordset's key column, the caption label and the composed number,
    // all before saving.
    list->setListIndex(1);
    EXPECT_TRUE(w->NavegadorReg1()->RegModif());
    EXPECT_EQ(dato(rs(*w)->value(QStringLiteral("TFACT_FACTPAG"))), QStringLiteral("ABO"));
    EXPECT_EQ(harness.window()->findChild<QLabel*>(QStringLiteral("Label2"))->text(), QStringLiteral("ABO"));
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtNUMEROFACTURA")->Text(), QStringLiteral("C00010000712ABOU0003"));
    // The save moves the invoice's line to the new text as well. The grouped query's first row is
    // that one line, now under ABO.
    save();
    auto lines = harness.db().connection().Execute(
        QStringLiteral("SELECT TFACT_FACTPAG, COUNT(*) FROM FACTURAS_PAGADORES_DETALLES WHERE NUMFACT_FACTPAG='00007' "
                       "GROUP BY TFACT_FACTPAG"));
    ASSERT_FALSE(lines->isEOF());
    EXPECT_EQ(dato(lines->value(0)), QStringLiteral("ABO"));
    EXPECT_EQ(platform::CLng(lines->value(1)), 1);
    EXPECT_EQ(stored(QStringLiteral("TFACT_FACTPAG"), QStringLiteral("00007")), QStringLiteral("ABO"));
}

TEST_F(frmFACTURASPAGADORTest, ThePerUserKindShowsOrHidesTheLetterAndPerUserNumber)
{
    struct Case {
        int numbering;
        int perUser;
        bool piecesShown;
        const char* number;
    };
    // Kinds 1 and 4 hide the letter and per-user number, and kind 2 with per-user kind 3 shows
    // them. The numbers show the layouts: kind 4 adds a "/" before the year and the "U0000" tail,
    // and kind 2 puts the year after the invoice number.
    const Case cases[] = {
        {1, 1, false, "C0001FACT1200001"},
        {4, 4, false, "C000100001/12U0000"},
        {2, 3, true, "C00010000112FACTU0000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        // Both kinds are rewritten per case, and a fresh window is opened so it reads them on
        // load.
        harness.db().execute(QStringLiteral("UPDATE FACTURACION SET TIPONUMFACT_FACT = %1, TIPONUMFACTUSUS_FACT = %2")
                                 .arg(c.numbering)
                                 .arg(c.perUser));
        frmFACTURASPAGADOR* w = openOne(QStringLiteral("00001"));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(shown("txtLETRA_FACTPAG"), c.piecesShown);
        EXPECT_EQ(shown("txtNUMFACTUSU_FACTPAG"), c.piecesShown);
        // The stored width, wider only when a shown piece needs it to show its text whole.
        EXPECT_GE(w->findChild<QWidget*>(QStringLiteral("lblNumFact"))->width(),
                  platform::twipsToPixelsX(c.piecesShown ? 2768 : 1800));
        for (const char* pieza : {"txtCOD_CTO_1", "txtNUM_FACTPAG", "txtANYO_FACTPAG"}) {
            auto* box = harness.control<ctl::BoundTextBox>(pieza);
            // Each piece box must be wide enough for its own text in its own font, so no digit is
            // cut off.
            EXPECT_GE(box->lineEdit()->width(), box->fontMetrics().horizontalAdvance(box->Text())) << pieza;
        }
        EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtNUMEROFACTURA")->Text(), QString::fromLatin1(c.number));
        delete w;
    }
}

TEST_F(frmFACTURASPAGADORTest, EscapeUndoesAndActivationRequeriesOnlyWithoutPendingChanges)
{
    frmFACTURASPAGADOR* w = openOne(QStringLiteral("00001"));
    ASSERT_NE(w, nullptr);
    // Leaves a change pending before another writer updates the observations.
    harness.type(QStringLiteral("txtCODCONT_PAG"), QStringLiteral("4300001"));
    setStored(QStringLiteral("OBSV1_FACTPAG = 'LLAMAR ANTES'"));
    // With a change pending, activation does not re-read, so the typed code survives and the new
    // observations stay unseen.
    w->Form_Activate();
    // The typed code is kept: no re-query over pending changes.
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtCODCONT_PAG")->Text(), QStringLiteral("4300001"));
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("OBSV1")->Text(), QString());

    harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
    // Escape is sent to whichever widget has focus, and it undoes like the Undo button,
    // information box included.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(w->NavegadorReg1()->RegModif());
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtCODCONT_PAG")->Text(), testsupport::kPayer);
    // With nothing pending, activation re-reads: the other writer's observations appear and the
    // window stays on 00001.
    w->Form_Activate();
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("OBSV1")->Text(), QStringLiteral("LLAMAR ANTES"));
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtNUM_FACTPAG")->Text(), QStringLiteral("00001"));
    EXPECT_FALSE(w->NavegadorReg1()->RegModif());
}

// Loading reads the invoices, and so does an activation once a row of the
// database changed; an activation with nothing changed reads nothing again.
TEST_F(frmFACTURASPAGADORTest, TheInvoicesAreReadOnceUntilTheDatabaseChanges)
{
    // Counts statements run on new connections that name CCCPAG_USU, a column the invoice query
    // reads, so the count says how many times the invoices were read.
    testsupport::NewConnectionsStatementLog log;
    const auto reads = [&] { return log.naming(QStringLiteral("CCCPAG_USU")); };
    frmFACTURASPAGADOR* w = open();
    ASSERT_NE(w, nullptr);
    // Lets anything the window posted while loading finish before the first count.
    QApplication::processEvents();
    EXPECT_EQ(rs(*w)->RecordCount(), 3);
    EXPECT_EQ(reads(), 1);
    // An activation and a refresh with nothing changed in the database add no read.
    w->Form_Activate();
    w->ActualizaForm();
    EXPECT_EQ(reads(), 1);

    // Written elsewhere: the next activation shows it.
    setStored(QStringLiteral("OBSV1_FACTPAG = 'LLAMAR ANTES'"));
    w->Form_Activate();
    EXPECT_EQ(reads(), 2);
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("OBSV1")->Text(), QStringLiteral("LLAMAR ANTES"));

    // Saved through the window itself: read again too, on the same row.
    harness.click(QStringLiteral("NavegadorReg1/cmdNext"));
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtNUM_FACTPAG")->Text(), QStringLiteral("00002"));
    harness.type(QStringLiteral("txtCODCONT_PAG"), QStringLiteral("4300001"));
    save();
    const auto beforeActivation = reads();
    w->Form_Activate();
    EXPECT_EQ(reads(), beforeActivation + 1);
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtNUM_FACTPAG")->Text(), QStringLiteral("00002"));
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtCODCONT_PAG")->Text(), QStringLiteral("4300001"));
    EXPECT_EQ(stored(QStringLiteral("CODCONT_PAG"), QStringLiteral("00002")), QStringLiteral("4300001"));
}

TEST_F(frmFACTURASPAGADORTest, WhileTheLineWindowIsOpenItTakesTheFocusAndTheWindowWillNotClose)
{
    platform::registerFormMakerAs<DetallesSustituto>(QStringLiteral("frmFACTURASPAGADORDETALLES"));
    frmFACTURASPAGADOR* w = openOne(QStringLiteral("00001"));
    ASSERT_NE(w, nullptr);
    // The line window is looked up by name and shown modeless beside the invoice window.
    QWidget* detalles = platform::formByName(QStringLiteral("frmFACTURASPAGADORDETALLES"));
    platform::showModeless(*detalles);
    // Activation hands over to the line window instead of re-reading.
    setStored(QStringLiteral("OBSV1_FACTPAG = 'LLAMAR ANTES'"));
    // The other writer's change stays unseen because activation hands over to the line window.
    w->Form_Activate();
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("OBSV1")->Text(), QString());
    harness.expect(QStringLiteral("Cierre la ventana \"DETALLES DE FACTURA PAGADOR\" antes de salir de \"FACTURAS PAGADOR\"."),
                   mb::Exclamation, kTitle, mb::OK);
    // Close is refused while the line window is open, and the window stays loaded.
    harness.click(QStringLiteral("cmdClose"));
    EXPECT_TRUE(platform::isFormLoaded(kName));
    delete detalles;
    QApplication::processEvents();
    platform::unregisterFormMaker(QStringLiteral("frmFACTURASPAGADORDETALLES"));
    harness.click(QStringLiteral("cmdClose"));
    // Lets the close finish its work before checking that the window is no longer loaded.
    QApplication::processEvents();
    EXPECT_FALSE(platform::isFormLoaded(kName));
}

TEST_F(frmFACTURASPAGADORTest, PictureOfADirectDebitInvoicePresented)
{
    // Turns on prices with VAT included, which the window marks with its picture.
    harness.db().execute(QStringLiteral("UPDATE FACTURACION SET PRECIOIVAINC_FACT = 1"));
    // A presented direct-debit invoice with 21 on account and a description for it, so the picture
    // has every section filled in.
    setStored(QStringLiteral("ESTADO_FACTPAG = 'PR', FECPRE_FACTPAG = '2026-11-02', FECVENC_FACTPAG = '2026-12-02', "
                             "ACUENTAIMP_FACTPAG = 21, ACUENTADESC_FACTPAG = 'ENTREGA A CUENTA'"));
    frmFACTURASPAGADOR* w = openOne(QStringLiteral("00001"));
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(shown("PicturePrecioIvaInc"));
    EXPECT_TRUE(shown("txtCUENTA_PAG"));
    // Once loaded, the amount is shown with two decimals and the euro sign.
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtACUENTAIMP_FACTPAG")->Text(), QStringLiteral("21,00 €"));
    EXPECT_EQ(dateShown("dtpFECPRE_FACTPAG"), QStringLiteral("02/11/2026"));
    // Formatting the loaded values must not count as a change.
    EXPECT_FALSE(w->NavegadorReg1()->RegModif());
    EXPECT_FALSE(harness.picture(QStringLiteral("frmFACTURASPAGADOR-AC-PR.png")).isEmpty());
}

TEST_F(frmFACTURASPAGADORTest, AsTheUserWindowOpensItTheUserAndYearFilterAndItIsPlaced)
{
    // A second user and an invoice of theirs, on top of the fixture's three.
    harness.db().addUser({.code = 10002, .name = QStringLiteral("PABLO")});
    harness.db().addInvoice({.number = QStringLiteral("00004"), .user = 10002});
    // The values are set by property name, the way an opening window passes them. No run number is
    // given, so the user and year are what filter.
    frmFACTURASPAGADOR* w = open([](frmFACTURASPAGADOR& f) {
        f.setProperty("CodEmpresa", testsupport::kCompany);
        f.setProperty("CodContrato", testsupport::kContract);
        f.setProperty("AnyoFactura", QStringLiteral("12"));
        f.setProperty("NumFactura", QStringLiteral("00004"));
        f.setProperty("LetraFactura", QStringLiteral("U"));
        f.setProperty("NumFacturaUsuario", QStringLiteral("0000"));
        f.setProperty("CodUsuario", 10002);
        f.setProperty("PosIzquierda", 1800);
        f.setProperty("PosSuperior", 0);
    });
    ASSERT_NE(w, nullptr);
    // Only the named user's invoice loads, and the record source carries the user filter in plain
    // text.
    EXPECT_EQ(rs(*w)->RecordCount(), 1);
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtUSUARIO")->Text(), QStringLiteral("PÉREZ GIL, PABLO"));
    EXPECT_TRUE(w->DatPrimaryRs().RecordSource().contains(QStringLiteral("FACTURAS_PAGADORES.COD_USU = 10002")));
    // At the asked left, kept inside the screen's right edge.
    EXPECT_EQ(platform::frameCornerOf(*w),
              QPoint(platform::leftKeepingInside(*w, platform::twipsToPixelsX(1800)), 0));
    // The opener's values are cleared on closing.
    harness.click(QStringLiteral("cmdClose"));
    EXPECT_EQ(w->CodUsuario, 0);
    EXPECT_TRUE(w->CodContrato.isEmpty());
}

TEST_F(frmFACTURASPAGADORTest, WithoutOpenerValuesTheCurrentContractsInvoicesShow)
{
    frmFACTURASPAGADOR* w = open([](frmFACTURASPAGADOR&) {});
    ASSERT_NE(w, nullptr);
    // With nothing passed, the company comes from the current globals, and the fixture contract's
    // three invoices load.
    EXPECT_EQ(w->CodEmpresa, testsupport::kCompany);
    EXPECT_EQ(rs(*w)->RecordCount(), 3);
    // No run named: all five document texts.
    EXPECT_EQ(harness.control<ctl::FormsComboBox>("cmbTFACT_FACTPAG")->ListCount(), 5);
}

TEST_F(frmFACTURASPAGADORTest, NoMatchingInvoiceShowsAnEmptyNumberWithoutErrors)
{
    // No invoice has this number, so the recordset is empty.
    frmFACTURASPAGADOR* w = openOne(QStringLiteral("99999"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(rs(*w)->RecordCount(), 0);
    // The composed number is blank instead of pieces built from missing fields.
    EXPECT_EQ(harness.control<ctl::BoundTextBox>("txtNUMEROFACTURA")->Text(), QString());
    // Activating an empty window raises no box and leaves nothing pending.
    w->Form_Activate();
    EXPECT_FALSE(w->NavegadorReg1()->RegModif());
}

} // namespace

#include "frmFACTURASPAGADORTest.moc"
