// The detail-line window of a payer invoice: a new line's defaults and
// order, the concept choice, the amount, the checks before saving, closing
// with changes, opening without a contract, placement and a picture.

#include "invoices/frmFACTURASPAGADORDETALLES.h"

#include "billing/RecibosEnviados.h"
#include "invoices/ReciboEnRemesaSinTerminar.h"

#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tests/support/RemesaSinTerminarPrueba.h"
#include "tests/support/MoneyModel.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTest>
#include <gtest/gtest.h>

namespace mb = platform::mb;
using invoices::frmFACTURASPAGADORDETALLES;
using platform::Variant;
using testsupport::WindowHarness;

namespace {

// The caption every box of this window is expected with.
const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kSaved = QStringLiteral("Registro guardado.");
// The refusal shown when the window is closed with unsaved changes; it is a notice, not a
// question.
const QString kSaveFirst =
    QStringLiteral("Antes de realizar la operación \"Guarde\" o \"Deshaga\" los cambios realizados en el registro.");
// The form name used both to open the window and to ask whether it is still loaded.
const QString kWindow = QStringLiteral("frmFACTURASPAGADORDETALLES");

// True when the focus is on the field or on a child of it, such as the line edit inside a combo;
// false when nothing has the focus.
bool hasFocus(QWidget* field)
{
    QWidget* focused = QApplication::focusWidget();
    return focused && (focused == field || field->isAncestorOf(focused));
}

// Each test starts with two concepts, COM at 5.5 and PRE at 12.3456 in order 2, and one invoice
// with the default key, which openLines points the window at.
class LineWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.registerWindow<frmFACTURASPAGADORDETALLES>();
        harness.db().addConcept({.code = QStringLiteral("COM"), .name = QStringLiteral("COMIDA"), .price = 5.5});
        // Four decimals on the price, so the list's two-decimal rounding shows: 12.3456 appears as
        // "12,35 €".
        harness.db().addConcept({.code = QStringLiteral("PRE"), .name = QStringLiteral("PRECIO RARO"),
                                 .price = 12.3456, .order = 2});
        harness.db().addInvoice({});
    }

    // What the opener sets before the window loads. The defaults open the invoice's existing lines
    // with no concept or description filter, at position 0,0.
    struct Opening {
        bool nuevo = false;
        QString concepto{};
        QString descripcion{};
        int izquierda = 0;
        int superior = 0;
    };

    // The key set here (FACT, 12, 00001, U, 0000, user 10001) is the invoice added in SetUp. The
    // result is null when the window refuses to open.
    frmFACTURASPAGADORDETALLES* openLines(const Opening& o)
    {
        return harness.open<frmFACTURASPAGADORDETALLES>(kWindow, [&](frmFACTURASPAGADORDETALLES& w) {
            w.CodEmpresa = testsupport::kCompany;
            w.CodContrato = testsupport::kContract;
            w.TipoFactura = QStringLiteral("FACT");
            w.AnyoFactura = QStringLiteral("12");
            w.NumFactura = QStringLiteral("00001");
            w.LetraFactura = QStringLiteral("U");
            w.NumFacturaUsuario = QStringLiteral("0000");
            w.CodUsuario = 10001;
            w.CodConcepto = o.concepto;
            w.DescripcionLinea = o.descripcion;
            w.NuevoRegistro = o.nuevo;
            w.PosIzquierda = o.izquierda;
            w.PosSuperior = o.superior;
        });
    }

    void save()
    {
        // The saved notice is scripted before the click, so the box the save raises finds its
        // answer.
        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    }

    // The units of the window's only line (20) corrected to 3: No to the
    // question keeps 20, Sí stores 3; a deletion answered No keeps the line.
    void correccionPreguntada(const QString& pregunta)
    {
        // Reads the units of the only line, which the helper's checks depend on.
        const QString unidades = QStringLiteral("SELECT NUNID_FACTPAGDET FROM FACTURAS_PAGADORES_DETALLES");
        harness.type(QStringLiteral("txtNUNID_FACTPAGDET"), QStringLiteral("3"));
        // The first answer is No: the save is abandoned and the stored units stay at 20.
        harness.expect(pregunta, mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::No);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        EXPECT_EQ(platform::CDbl(harness.db().scalar(unidades)), 20.0);
        // With Yes the save goes on and ends in the saved notice that save() scripts.
        harness.expect(pregunta, mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::Yes);
        save();
        EXPECT_EQ(platform::CDbl(harness.db().scalar(unidades)), 3.0);
        // Deleting asks the same question, and No leaves the one line in place.
        harness.expect(pregunta, mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::No);
        harness.click(QStringLiteral("NavegadorReg1/CmdDel"));
        EXPECT_EQ(harness.db().count(QStringLiteral("FACTURAS_PAGADORES_DETALLES")), 1);
    }

    // The user deletes the concept's code.
    void clearConcept(frmFACTURASPAGADORDETALLES& window)
    {
        // The combo gets the focus first, so the delete key reaches its editor the way a clerk's
        // key would.
        harness.focus(QStringLiteral("CmbF_COD_CONCEPTO"));
        QLineEdit* editor = window.CmbF_COD_CONCEPTO()->comboBox()->lineEdit();
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Delete);
        // Events are processed so the combo's change handlers have run before the caller checks
        // the fields.
        QApplication::processEvents();
    }

    // The first value the query returns, as a string.
    QString stored(const QString& sql) { return platform::CStr(harness.db().scalar(sql)); }

    WindowHarness harness;
};

} // namespace

// The lines of an invoice whose receipt a remittance left half done marked
// (its record still open, its file never sent): saving or deleting one asks
// first, saying the bank charged nothing and what the correction does to
// that remittance, No the default. Freed by hand meanwhile, the receipt
// is pending and nothing is asked.
TEST_F(LineWindowTest, ChangingTheLinesOfAnInvoiceOfAHalfDoneRemittanceSaysItWasNeverCharged)
{
    const QString pregunta = QStringLiteral(
        "¡Atención! El recibo de esta factura lo ha marcado como emitido una remesa sin terminar: su fichero de remesa, "
        "\"C0001_REC20120405.PR1\", aún no tiene su nombre definitivo y no se ha enviado al banco: el banco no ha "
        "cargado su importe.\r"
        "Si cambia los importes, el IVA, el tipo o los detalles de la factura, esa remesa ya no se completará con el "
        "importe anterior: su fichero no se enviará al banco, este recibo y los demás que marcó volverán a estar "
        "pendientes de enviar al banco, y la próxima remesa cobrará lo que deban entonces.\r\r"
        "¿Desea continuar de todas maneras?");
    // The helper builds the same text for a correction of the details, given the file name of the
    // half-done remittance.
    EXPECT_EQ(invoices::Recibos::preguntaReciboSinTerminar(QStringLiteral("C0001_REC20120405.PR1"),
                                                          invoices::Recibos::CorreccionFactura::Detalles),
              pregunta);
    const QString unidades = QStringLiteral("SELECT NUNID_FACTPAGDET FROM FACTURAS_PAGADORES_DETALLES");
    // A half-done remittance is noted and the receipt marked EM, then one line is added for the
    // window to open on.
    testsupport::anotaRemesaSinTerminar(harness.db());
    harness.db().execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'EM'"));
    harness.db().addInvoiceLine({});
    frmFACTURASPAGADORDETALLES* window = openLines({});
    ASSERT_NE(window, nullptr);
    correccionPreguntada(pregunta);

    // Freed by hand: nothing to ask. After "Eliminar" declined the keys
    // begin a new line, so the clerk clicks the units first.
    harness.db().execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'PE'"));
    QTest::mouseClick(harness.control(QStringLiteral("txtNUNID_FACTPAGDET")), Qt::LeftButton);
    harness.type(QStringLiteral("txtNUNID_FACTPAGDET"), QStringLiteral("4"));
    save();
    EXPECT_EQ(platform::CDbl(harness.db().scalar(unidades)), 4.0);

    // Freed and sent again by a later remittance: that one charged it.
    harness.db().execute(QStringLiteral(
        "INSERT INTO RECIBOS_EN_CURSO (ID_REMCUR, COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, NUMFACT_FACTPAG, "
        "LETRA_FACTPAG, NUMFACTUSU_FACTPAG, ANTES_RECCUR, CENTIMOS_RECCUR, NIF_RECCUR, CCC_RECCUR, AGRUPADO_RECCUR, "
        "OTRA_RECCUR) SELECT (SELECT MAX(ID_REMCUR) FROM REMESAS_EN_CURSO), COD_EMPRESA, COD_CTO, TFACT_FACTPAG, "
        "ANYO_FACTPAG, NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG, 'PE', 0, '', '', 0, 99 "
        "FROM FACTURAS_PAGADORES"));
    harness.db().execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'EM'"));
    harness.type(QStringLiteral("txtNUNID_FACTPAGDET"), QStringLiteral("5"));
    harness.expect(billing::RecibosEnviados::pregunta(1, billing::RecibosEnviados::Operacion::CambiarFactura),
                   mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::No);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    // No to that question keeps the 4 stored earlier.
    EXPECT_EQ(platform::CDbl(harness.db().scalar(unidades)), 4.0);
    delete window;
}

// The lines of an invoice whose receipt has gone to the bank, returned or
// collected: saving or deleting one asks first, No the default.
TEST_F(LineWindowTest, ChangingTheLinesOfAnInvoiceTheBankChargedAsksFirst)
{
    const QString pregunta =
        billing::RecibosEnviados::pregunta(1, billing::RecibosEnviados::Operacion::CambiarFactura);
    // A returned receipt (D2) and a collected one (CO) must each ask the same question before a
    // change.
    for (const char* recibo : {"D2", "CO"}) {
        SCOPED_TRACE(recibo);
        // Each pass replaces the lines with one fresh line, so correccionPreguntada finds the 20
        // units it starts from.
        harness.db().execute(QStringLiteral("DELETE FROM FACTURAS_PAGADORES_DETALLES"));
        harness.db().execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = '%1'")
                                 .arg(QString::fromLatin1(recibo)));
        harness.db().addInvoiceLine({});
        frmFACTURASPAGADORDETALLES* window = openLines({});
        ASSERT_NE(window, nullptr);
        correccionPreguntada(pregunta);
        delete window;
    }
}

TEST_F(LineWindowTest, ANewLineOnAnInvoiceWithoutLinesTakesTheConceptsNameAndPriceAndTheFirstOrder)
{
    frmFACTURASPAGADORDETALLES* window = openLines({.nuevo = true});
    ASSERT_NE(window, nullptr);
    // The title begins with a blank.
    EXPECT_EQ(window->windowTitle(), " Detalles de Factura");
    EXPECT_TRUE(window->CmbF_COD_CONCEPTO()->isEnabled());
    EXPECT_TRUE(window->txtNUNID_FACTPAGDET()->isEnabled());
    // A new line starts at one unit, shown with two decimals and a comma.
    EXPECT_EQ(window->txtNUNID_FACTPAGDET()->Text(), "1,00");
    EXPECT_EQ(window->chkNORECIBO_FACTPAGDET()->value(), 0);
    EXPECT_EQ(harness.control<platform::controls::BoundTextBox>("txtNUMFACT_FACTPAG")->Text(), "00001");
    EXPECT_EQ(harness.control<platform::controls::BoundTextBox>("txtCOD_USU")->Text(), "10001");
    // Both concepts from SetUp are in the list.
    EXPECT_EQ(window->CmbF_COD_CONCEPTO()->ListCount(), 2);

    // The list price, as the list shows it: two decimals.
    harness.type(QStringLiteral("CmbF_COD_CONCEPTO"), QStringLiteral("PRE"));
    EXPECT_EQ(window->txtDESCRIPCION_FACTPAGDET()->Text(), "PRECIO RARO");
    EXPECT_EQ(window->txtPRECUNID_FACTPAGDET()->Text(), "12,35 €");
    EXPECT_EQ(window->txtIMPORTE()->Text(), "12,35 €");
    // Typed with a dot, shown with a comma: "2,5".
    harness.type(QStringLiteral("txtNUNID_FACTPAGDET"), QStringLiteral("2.5"));
    EXPECT_EQ(window->txtNUNID_FACTPAGDET()->Text(), "2,5");
    harness.type(QStringLiteral("txtPRECUNID_FACTPAGDET"), QStringLiteral("10"));
    // 2.5 units at 10 give 25,00 €.
    EXPECT_EQ(window->txtIMPORTE()->Text(), "25,00 €");
    save();
    // The single saved line got order 1 and is stored with the values typed, not the list price.
    EXPECT_EQ(stored(QStringLiteral("SELECT COD_CONCEPTO || '/' || DESCRIPCION_FACTPAGDET || '/' || NUNID_FACTPAGDET "
                                    "|| '/' || PRECUNID_FACTPAGDET || '/' || ORDEN_FACTPAGDET || '/' || COD_USU || '/' "
                                    "|| TFACT_FACTPAG || '/' || NORECIBO_FACTPAGDET FROM FACTURAS_PAGADORES_DETALLES")),
              "PRE/PRECIO RARO/2.5/10.0/1/10001/FACT/0");

    // Clearing the concept clears the line's text and price and sets 1 unit.
    clearConcept(*window);
    EXPECT_EQ(window->txtDESCRIPCION_FACTPAGDET()->Text(), "");
    EXPECT_EQ(window->txtPRECUNID_FACTPAGDET()->Text(), "0,00 €");
    EXPECT_EQ(window->txtNUNID_FACTPAGDET()->Text(), "1,00");
    EXPECT_EQ(window->txtIMPORTE()->Text(), "0,00 €");
    harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
    // Undoing restores the saved record's text, which the cleared concept had blanked.
    window->deshacerCambios();
    EXPECT_EQ(window->txtDESCRIPCION_FACTPAGDET()->Text(), "PRECIO RARO");
}

TEST_F(LineWindowTest, ANewLineTakesTheNextOrderAndAnEditedOneKeepsItsOwn)
{
    // Two lines in orders 7 and 3. The ABON invoice with the same number has a line in order 20.
    harness.db().addInvoiceLine({.order = 7});
    harness.db().addInvoiceLine({.order = 3, .conceptCode = QStringLiteral("PRE"),
                                 .description = QStringLiteral("OTRA")});
    // An invoice of another document text with the same number is not counted.
    harness.db().addInvoice({.document = QStringLiteral("ABON")});
    harness.db().addInvoiceLine({.document = QStringLiteral("ABON"), .order = 20});

    frmFACTURASPAGADORDETALLES* window = openLines({});
    ASSERT_NE(window, nullptr);
    // Only the two FACT lines are loaded; the ABON line is left out.
    EXPECT_EQ(window->DatPrimaryRs().Recordset()->RecordCount(), 2);
    // The window opens on OTRA in order 3, so the lines are shown by their order and not by the
    // order they were added.
    EXPECT_EQ(window->txtDESCRIPCION_FACTPAGDET()->Text(), "OTRA");
    EXPECT_EQ(window->txtIMPORTE()->Text(), "110,00 €");
    // The line's "PRE  " is the list's "PRE".
    EXPECT_EQ(stored(QStringLiteral("SELECT COD_CONCEPTO FROM FACTURAS_PAGADORES_DETALLES WHERE ORDEN_FACTPAGDET = 3")),
              "PRE  ");
    // The padded stored code still selects the second list entry, so trailing blanks do not stop
    // the match.
    EXPECT_EQ(window->CmbF_COD_CONCEPTO()->ListIndex(), 1);
    EXPECT_EQ(platform::CStr(window->CmbF_COD_CONCEPTO()->Value()), "PRE");
    harness.type(QStringLiteral("txtOBSV_FACTPAGDET"), QStringLiteral("NOTA"));
    save();

    // A new line takes order 8, one past the highest FACT order (7), not past the ABON line's 20.
    harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
    EXPECT_EQ(window->txtNUNID_FACTPAGDET()->Text(), "1,00");
    harness.type(QStringLiteral("CmbF_COD_CONCEPTO"), QStringLiteral("COM"));
    EXPECT_EQ(window->txtPRECUNID_FACTPAGDET()->Text(), "5,50 €");
    save();
    // "3:NOTA 7: 8:": the edited line kept order 3 and its note, and the new line got 8.
    EXPECT_EQ(stored(QStringLiteral("SELECT group_concat(ORDEN_FACTPAGDET || ':' || ifnull(OBSV_FACTPAGDET, ''), ' ') "
                                    "FROM (SELECT * FROM FACTURAS_PAGADORES_DETALLES WHERE TFACT_FACTPAG = 'FACT' "
                                    "ORDER BY ORDEN_FACTPAGDET)")),
              "3:NOTA 7: 8:");
}

// Units of more decimals than their box shows: the amount box multiplies
// the line's values, as the money model does, not "3,33" and "0,33".
TEST_F(LineWindowTest, TheAmountBoxMultipliesTheLinesValuesNotTheShownTexts)
{
    // Values with more decimals than the boxes show: 3.3333 units at 1234.5678, and 0.333 at 2.25.
    harness.db().addInvoiceLine({.order = 1, .unitPrice = 1234.5678, .units = 3.3333});
    harness.db().addInvoiceLine({.order = 2, .conceptCode = QStringLiteral("PRE"), .unitPrice = 2.25, .units = 0.333});
    const QString expected[] = {
        moneymodel::euros(moneymodel::lineCents(QStringLiteral("1234,5678"), QStringLiteral("3,3333"))) + " €",
        moneymodel::euros(moneymodel::lineCents(QStringLiteral("2,25"), QStringLiteral("0,333"))) + " €"};
    // The money model's results are pinned, so a change in that model shows up here and not as a
    // wrong window.
    ASSERT_EQ(expected[0], "4.115,18 €");
    ASSERT_EQ(expected[1], "0,75 €");
    frmFACTURASPAGADORDETALLES* window = openLines({});
    ASSERT_NE(window, nullptr);
    auto lines = window->DatPrimaryRs().Recordset();
    ASSERT_EQ(lines->RecordCount(), 2);
    // The box shows 3,33 while the amount is worked out from 3.3333.
    EXPECT_EQ(window->txtNUNID_FACTPAGDET()->Text(), "3,33");
    EXPECT_EQ(window->txtIMPORTE()->Text(), expected[0]);
    lines->MoveNext();
    EXPECT_EQ(window->txtNUNID_FACTPAGDET()->Text(), "0,33");
    EXPECT_EQ(window->txtIMPORTE()->Text(), expected[1]);
    // Typed, the text is the value.
    harness.type(QStringLiteral("txtNUNID_FACTPAGDET"), QStringLiteral("0,3333"));
    EXPECT_EQ(window->txtIMPORTE()->Text(),
              moneymodel::euros(moneymodel::lineCents(QStringLiteral("2,25"), QStringLiteral("0,3333"))) + " €");
    harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
    window->deshacerCambios();
    // Undo goes back to the stored 0.333 and its amount.
    EXPECT_EQ(window->txtIMPORTE()->Text(), expected[1]);
}

TEST_F(LineWindowTest, OneLineIsShownWhenItsConceptAndTextAreGivenAndMovingChangesNothing)
{
    harness.db().addInvoiceLine({.order = 1, .description = QStringLiteral("COMIDA D'ANA"), .unitPrice = 7});
    harness.db().addInvoiceLine({.order = 2, .description = QStringLiteral("COMIDA"), .unitPrice = 8});
    // A concept and a description given by the opener narrow the window to the line that matches
    // both, an apostrophe included.
    frmFACTURASPAGADORDETALLES* window =
        openLines({.concepto = QStringLiteral("COM"), .descripcion = QStringLiteral("COMIDA D'ANA")});
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->DatPrimaryRs().Recordset()->RecordCount(), 1);
    // A stored line's price is shown with four decimals, unlike the list price a concept brings.
    EXPECT_EQ(window->txtPRECUNID_FACTPAGDET()->Text(), "7,0000 €");
    // The window is unloaded and events processed, so the second open creates a fresh window.
    platform::unloadForm(window);
    QApplication::processEvents();

    window = openLines({});
    ASSERT_NE(window, nullptr);
    // Opened with no filter, the second line is reached with Next.
    harness.click(QStringLiteral("NavegadorReg1/cmdNext"));
    EXPECT_EQ(window->txtDESCRIPCION_FACTPAGDET()->Text(), "COMIDA");
    EXPECT_EQ(window->txtPRECUNID_FACTPAGDET()->Text(), "8,0000 €");
    // 8 at the line's 20 units gives 160,00 €.
    EXPECT_EQ(window->txtIMPORTE()->Text(), "160,00 €");
    // Moving between lines leaves the record unchanged.
    EXPECT_FALSE(window->rowChanged());
}

TEST_F(LineWindowTest, UnitsAndPriceMustBeNumbers)
{
    frmFACTURASPAGADORDETALLES* window = openLines({.nuevo = true});
    ASSERT_NE(window, nullptr);
    // A concept is chosen first, so only the units and the price can fail the checks.
    harness.type(QStringLiteral("CmbF_COD_CONCEPTO"), QStringLiteral("COM"));
    struct Case {
        const char* name;
        QString units, price; // pasted, past the key filter
        const char* field;
        QString message;
        const char* amount;
    };
    const QString retype = QStringLiteral("Escriba el dato correctamente.");
    const QString empty = QStringLiteral("El dato  no puede quedar vacío.");
    const Case cases[] = {
        {"letters in units", "abc", "10", "txtNUNID_FACTPAGDET", retype, "0,00 €"},
        {"a lone minus in units", "-", "10", "txtNUNID_FACTPAGDET", retype, "0,00 €"},
        {"no units", "", "10", "txtNUNID_FACTPAGDET", empty, "0,00 €"},
        {"letters in the price", "2", "diez", "txtPRECUNID_FACTPAGDET", retype, "0,00 €"},
        {"no price", "2", "", "txtPRECUNID_FACTPAGDET", empty, "0,00 €"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // setText skips the key filter, as a paste would, so the checks before saving see the raw
        // text.
        window->txtNUNID_FACTPAGDET()->setText(c.units);
        window->txtPRECUNID_FACTPAGDET()->setText(c.price);
        // Any bad units or price leaves the amount box at 0,00 €.
        EXPECT_EQ(window->txtIMPORTE()->Text(), c.amount);
        harness.expect(c.message, mb::Exclamation, kTitle, mb::OK);
        // Each failure shows its notice, fails the check and puts the focus on the field at fault.
        EXPECT_FALSE(window->ValidadoRegistro());
        EXPECT_TRUE(hasFocus(harness.control(QString::fromLatin1(c.field))));
    }
    // No concept chosen.
    clearConcept(*window);
    harness.expect(QStringLiteral("El dato  no puede quedar vacío."), mb::Exclamation, kTitle, mb::OK);
    EXPECT_FALSE(window->ValidadoRegistro());
    EXPECT_TRUE(hasFocus(window->CmbF_COD_CONCEPTO()));
    // None of the failed checks stored a line.
    EXPECT_EQ(harness.db().count(QStringLiteral("FACTURAS_PAGADORES_DETALLES")), 0);
}

TEST_F(LineWindowTest, AnOrderThatCannotBeAssignedIsToldAndTheLineIsSavedWithout)
{
    // The highest order cannot be followed: the engine's next order fails.
    harness.db().addInvoiceLine({.order = 2147483647});
    frmFACTURASPAGADORDETALLES* window = openLines({.nuevo = true});
    ASSERT_NE(window, nullptr);
    harness.type(QStringLiteral("CmbF_COD_CONCEPTO"), QStringLiteral("COM"));
    // The overflow is reported as error 6 first, then the notice that no order could be assigned.
    harness.expect(QStringLiteral("Error 6\r (Desbordamiento) en procedimiento SiguienteNumeroDeOrdenDetalleFactura "
                                  "del Módulo Facturacion."),
                   mb::Critical, kTitle, mb::OK);
    harness.expect(QStringLiteral("Error al asignar el siguiente número de orden del Detalle"), mb::Information,
                   kTitle, mb::OK);
    // The record still passes its checks and is saved with a null order.
    EXPECT_TRUE(window->ValidadoRegistro());
    EXPECT_TRUE(window->DatPrimaryRs().Recordset()->value(QStringLiteral("ORDEN_FACTPAGDET")).isNull());
}

TEST_F(LineWindowTest, ClosingWithChangesIsRefusedWithoutAQuestion)
{
    harness.db().addInvoiceLine({});
    frmFACTURASPAGADORDETALLES* window = openLines({});
    ASSERT_NE(window, nullptr);
    harness.type(QStringLiteral("txtDESCRIPCION_FACTPAGDET"), QStringLiteral("OTRA COSA"));
    // A single notice and no Yes/No: the window stays loaded with the edit.
    harness.expect(kSaveFirst, mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("cmdClose"));
    ASSERT_TRUE(platform::isFormLoaded(kWindow));

    harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
    // Once the change is undone the close goes through, and the stored description is still
    // COMIDA.
    window->deshacerCambios();
    harness.click(QStringLiteral("cmdClose"));
    EXPECT_FALSE(platform::isFormLoaded(kWindow));
    EXPECT_EQ(stored(QStringLiteral("SELECT DESCRIPCION_FACTPAGDET FROM FACTURAS_PAGADORES_DETALLES")), "COMIDA");
}

TEST_F(LineWindowTest, AnInvoiceWithoutLinesOpenedToGoThroughLinesShowsLockedFields)
{
    // Opened to go through existing lines on an invoice with none, the fields stay locked until
    // New is clicked.
    frmFACTURASPAGADORDETALLES* window = openLines({});
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->CmbF_COD_CONCEPTO()->isEnabled());
    EXPECT_FALSE(window->txtDESCRIPCION_FACTPAGDET()->isEnabled());
    harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
    EXPECT_TRUE(window->CmbF_COD_CONCEPTO()->isEnabled());
    EXPECT_TRUE(window->txtPRECUNID_FACTPAGDET()->isEnabled());
}

TEST_F(LineWindowTest, WithoutACompanyAndContractTheWindowDoesNotOpen)
{
    WindowHarness::Options options;
    // The harness is built with no contract, so the opener supplies whatever key it sets.
    options.contract.clear();
    WindowHarness h(options);
    h.registerWindow<frmFACTURASPAGADORDETALLES>();
    h.expect(QStringLiteral("No es posible abrir el formulario en este momento."), mb::Exclamation, kTitle, mb::OK);
    // The invoice number alone is not enough: the window shows its notice and does not load.
    EXPECT_EQ(h.open(kWindow, [](QWidget& w) { w.setProperty("NumFactura", QStringLiteral("00001")); }), nullptr);
    EXPECT_FALSE(platform::isFormLoaded(kWindow));
    // A company without a contract from the opener.
    h.expect(QStringLiteral("No es posible abrir el formulario en este momento."), mb::Exclamation, kTitle, mb::OK);
    // A company without a contract is refused the same way.
    EXPECT_EQ(h.open(kWindow, [](QWidget& w) { w.setProperty("CodEmpresa", testsupport::kCompany); }), nullptr);
    EXPECT_FALSE(platform::isFormLoaded(kWindow));
}

TEST_F(LineWindowTest, TheLowerEdgeStandsAtTheGivenHeightAndAPictureIsTaken)
{
    harness.db().addInvoiceLine({.order = 1});
    // Positions are in twips. superior sets the bottom edge of the frame, not the top.
    frmFACTURASPAGADORDETALLES* window = openLines({.izquierda = 1500, .superior = 9000});
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    const QPoint corner = platform::frameCornerOf(*window);
    const QSize outer = platform::outerSizeOf(*window);
    // The frame's lower edge lands on 9000 twips converted to pixels.
    EXPECT_EQ(corner.y() + outer.height(), platform::twipsToPixelsY(9000));
    // At the given left, kept inside the screen's right edge.
    EXPECT_EQ(corner.x(), platform::leftKeepingInside(*window, platform::twipsToPixelsX(1500)));
    // The picture must be written and not empty.
    EXPECT_FALSE(harness.picture(QStringLiteral("frmFACTURASPAGADORDETALLES.png")).isEmpty());
}

TEST_F(LineWindowTest, MaximisedTheKeyBoxesStayHiddenAndTheFieldsUnderTheirLabels)
{
    harness.db().addInvoiceLine({.order = 1});
    frmFACTURASPAGADORDETALLES* window = openLines({});
    ASSERT_NE(window, nullptr);
    QApplication::processEvents();
    const int normalHeight = window->height();
    QWidget* frame = qobject_cast<QMdiSubWindow*>(window->parentWidget());
    (frame ? frame : static_cast<QWidget*>(window))->showMaximized();
    QApplication::processEvents();
    // More than 100 pixels taller, so the layout has really grown.
    ASSERT_GT(window->height(), normalHeight + 100);

    // The key boxes stay hidden even with room to show them.
    for (const char* key : {"txtCOD_EMPRESA", "txtCOD_CTO", "txtTFACT_FACTPAG", "txtNUMFACT_FACTPAG", "txtCOD_USU"})
        EXPECT_FALSE(harness.control<platform::controls::BoundTextBox>(key)->isVisible()) << key;
    // The key is still bound behind them.
    EXPECT_EQ(harness.control<platform::controls::BoundTextBox>("txtNUMFACT_FACTPAG")->Text(), "00001");

    // Each label stays just above its field.
    QLabel* label = nullptr;
    for (QLabel* candidate : window->findChildren<QLabel*>())
        if (candidate->text() == QStringLiteral("Descripción"))
            label = candidate;
    ASSERT_NE(label, nullptr);
    QWidget* field = window->txtDESCRIPCION_FACTPAGDET();
    // The gap between the label's bottom edge and the field's top edge, both mapped into the
    // window.
    const int gap = field->mapTo(window, QPoint(0, 0)).y() - label->mapTo(window, QPoint(0, label->height())).y();
    EXPECT_GE(gap, 0);
    // Between 0 and 10 pixels: the label is neither over the field nor left behind.
    EXPECT_LE(gap, 10);
}

// A line's amount or its invoice's total past 999.999.999,99 € is refused
// naming the field typed, and nothing is saved; the amount box stays empty
// for an amount no line may reach.
TEST_F(LineWindowTest, AnAmountPastTheLargestIsRefusedNamingThePriceOrTheUnits)
{
    // A stored line of 600.000.000,00 € (VAT added at the invoice's rate).
    harness.db().addInvoiceLine({.unitPrice = 600000000, .units = 1});
    const QString kPrice = QStringLiteral("txtPRECUNID_FACTPAGDET");
    const QString kUnits = QStringLiteral("txtNUNID_FACTPAGDET");
    const QString line = QStringLiteral(" correctamente: con él, el importe de la línea pasaría de 999.999.999,99 €.");
    const QString total = QStringLiteral(" correctamente: con él, el total de la factura pasaría de 999.999.999,99 €.");
    struct Case {
        const char* what;
        QString units, price; // typed
        QString field;        // refused, with the focus
        QString message;
        QString amount;       // the amount box
    } cases[] = {
        {"a 20-digit price", "1", "1" + QString(19, u'0'), kPrice, "Escriba el dato \"Precio\"" + line, ""},
        {"200-digit units and price", "1" + QString(199, u'0'), "1" + QString(199, u'0'), kPrice,
         "Escriba el dato \"Precio\"" + line, ""},
        {"units past the largest amount", "2000000000", "1", kUnits, "Escriba el dato \"Nº Un.\"" + line, ""},
        {"a line within it, the invoice's total past it", "1", "500000000", kPrice,
         "Escriba el dato \"Precio\"" + total, "500.000.000,00 €"},
    };
    frmFACTURASPAGADORDETALLES* window = openLines({.nuevo = true});
    ASSERT_NE(window, nullptr);
    harness.type(QStringLiteral("CmbF_COD_CONCEPTO"), QStringLiteral("COM"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each field is emptied first, so the typed text is its whole value.
        window->txtNUNID_FACTPAGDET()->setText(QString());
        harness.type(kUnits, c.units);
        window->txtPRECUNID_FACTPAGDET()->setText(QString());
        harness.type(kPrice, c.price);
        EXPECT_EQ(window->txtIMPORTE()->Text(), c.amount);
        harness.expect(c.message, mb::Exclamation, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        // The one scripted notice was shown for each refusal.
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        EXPECT_TRUE(hasFocus(harness.control(c.field)));
        // Still only the stored line: nothing refused was saved.
        EXPECT_EQ(harness.db().count(QStringLiteral("FACTURAS_PAGADORES_DETALLES")), 1);
    }
    // Within both, it is saved.
    window->txtPRECUNID_FACTPAGDET()->setText(QString());
    // A price within both limits is accepted, and the save adds the second line.
    harness.type(kPrice, QStringLiteral("100000000"));
    save();
    EXPECT_EQ(harness.db().count(QStringLiteral("FACTURAS_PAGADORES_DETALLES")), 2);
}
