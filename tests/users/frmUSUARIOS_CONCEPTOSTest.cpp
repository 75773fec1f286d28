// The user-concept window offscreen on a fixture database with scripted
// message boxes: its lines and total, the own-price default, a new line's
// defaults and checks, the duplicate, the deletes and the refusals while a
// line has unsaved changes.

#include "users/frmUSUARIOS_CONCEPTOS.h"

#include "app/Globales.h"
#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "tests/support/FocusedField.h"
#include "tests/support/MoneyModel.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

namespace mb = platform::mb;
using platform::Variant;
using testsupport::WindowHarness;
using users::frmUSUARIOS_CONCEPTOS;

namespace {

// The caption that every scripted message box in these tests is expected to carry, except the
// navigator's own save question, which has its own title.
const QString kTitle = QStringLiteral("Gestión de Facturación");
// The message the window shows after a line is written; it is scripted before each RecordSave and
// each navigator answer of Yes.
const QString kSaved = QStringLiteral("Registro guardado.");
// The message the window shows after an undo; it is scripted before each RecordUndo and each
// navigator answer of No.
const QString kUndone = QStringLiteral("¡Cambios deshechos por el usuario!");
// The refusal that each action and each move away from a line with unsaved changes must show; the
// window stays on the line and writes nothing.
const QString kSaveFirst =
    QStringLiteral("Antes de realizar la operación \"Guarde\" o \"Deshaga\" los cambios realizados en el registro.");

// gtest builds a new fixture for each test, so each test starts from a new WindowHarness and its
// database. SetUp seeds three concepts at 5,5, 2 and 1,5, and user 10001, who joined on
// 2012-03-05.
class frmUSUARIOS_CONCEPTOSTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& db = harness.db();
        db.addConcept({.code = QStringLiteral("COM"), .name = QStringLiteral("COMIDA"), .price = 5.5, .order = 1});
        db.addConcept({.code = QStringLiteral("DES"), .name = QStringLiteral("DESAYUNO"), .price = 2, .order = 2});
        db.addConcept({.code = QStringLiteral("MER"), .name = QStringLiteral("MERIENDA"), .price = 1.5, .order = 3});
        // 2012-03-05 is the start date a new line defaults to; the tests expect it as 05/03/2012
        // in DTP_FINI and as FECHAINI_CONCEPTOUSU on the saved row.
        db.addUser({.code = 10001, .joined = QStringLiteral("2012-03-05")});
        // The window class is registered here, before any test calls open with the class name as
        // the form name.
        harness.registerWindow<frmUSUARIOS_CONCEPTOS>();
    }

    // The callback sets company, contract and user before the harness shows the window. The
    // harness returns null when the window refuses to open, as it does without a contract, so
    // every caller asserts non-null before use.
    frmUSUARIOS_CONCEPTOS* open(int user = 10001)
    {
        frmUSUARIOS_CONCEPTOS* w = harness.open<frmUSUARIOS_CONCEPTOS>(
            QStringLiteral("frmUSUARIOS_CONCEPTOS"), [user](frmUSUARIOS_CONCEPTOS& window) {
                window.CodEmpresa = testsupport::kCompany;
                window.CodContrato = testsupport::kContract;
                window.CodUsuario = user;
            });
        // A refused window is not activated; the null is passed back to the caller.
        if (w)
            activate(*w);
        return w;
    }

    // Both the widget and QApplication are told which window is active, so focus (which
    // focusedField reports) and key clicks sent to the focus widget land in this window.
    static void activate(QWidget& window)
    {
        window.activateWindow();
        QApplication::setActiveWindow(&window);
    }

    // Counts rows in the database table, not in the window's recordset, so it shows only what was
    // really written. An empty filter counts the lines of every user, the 10002 rows included.
    int lines(const QString& where = {})
    {
        return harness.db().count(QStringLiteral("USUARIOS_CONCEPTOS"), where);
    }

    WindowHarness harness;
};

// COM at the list price: 2 × 5,50 = 11,00 €. DES at its own price: 3 × 4,00 = 12,00 €. The total
// is 23,00 €.
TEST_F(frmUSUARIOS_CONCEPTOSTest, ShowsTheUsersLinesAtTheirPriceAndTheirTotal)
{
    auto& db = harness.db();
    db.addUserConcept({.conceptCode = QStringLiteral("COM"), .units = 2, .start = QStringLiteral("2012-01-01")});
    db.addUserConcept({.conceptCode = QStringLiteral("DES"), .units = 3, .start = QStringLiteral("2012-01-01"),
                       .ownPrice = 4.0});
    // A line of another user, which the window must leave out: the recordset holds 2 rows, not 3.
    db.addUser({.code = 10002});
    db.addUserConcept({.user = 10002, .conceptCode = QStringLiteral("MER"), .units = 9});
    frmUSUARIOS_CONCEPTOS* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowTitle(), " Conceptos del Usuario");
    EXPECT_EQ(w->txtUsuario()->Text(), "PÉREZ GIL, LUCÍA");
    auto rs = w->DatPrimaryRs().Recordset();
    ASSERT_EQ(rs->RecordCount(), 2);
    // own price 4 × 3 = 12, concept price 5,5 × 2 = 11
    EXPECT_EQ(w->txtIMPTOT()->Text(), "23,00 €");
    // The concept combo shows four columns of each concept.
    EXPECT_EQ(w->CmbF_COD_CONCEPTO()->ColumnCount(), 4);
    EXPECT_EQ(w->txtDESCRIPCION()->Text(), "COMIDA");
    EXPECT_EQ(w->txtPRECUNID()->Text(), "5,50 €");
    EXPECT_EQ(w->txtIMPORTE()->Text(), "11,00 €");
    // On a line without its own price, the list-price box shows and the own-price box is hidden.
    // On the DES line below, with its own price 4, the boxes swap.
    EXPECT_TRUE(w->txtPRECUNID()->isVisibleTo(w));
    EXPECT_FALSE(w->txtPRECUNID_USUARIO()->isVisibleTo(w));
    // Moving the recordset alone refreshes the bound boxes; the checks below read DES without any
    // action on the window.
    rs->MoveNext();
    EXPECT_EQ(w->txtDESCRIPCION()->Text(), "DESAYUNO");
    EXPECT_EQ(w->txtIMPORTE()->Text(), "12,00 €");
    EXPECT_FALSE(w->txtPRECUNID()->isVisibleTo(w));
    EXPECT_TRUE(w->txtPRECUNID_USUARIO()->isVisibleTo(w));
    harness.picture(QStringLiteral("frmUSUARIOS_CONCEPTOS.png"));
}

// A line's amount box reads units × price exactly, as its grid row and the
// window's total: 1,5 × 0,35 is 0,525, 0,53 (not the 0,52 of two doubles).
TEST_F(frmUSUARIOS_CONCEPTOSTest, TheAmountBoxMultipliesExactlyAsTheRowAndTheTotal)
{
    // 1,5 units × 0,35 own price = 0,525, which the window rounds half up to 0,53. A product of
    // two doubles falls just under 0,525 and rounds to 0,52.
    harness.db().addUserConcept({.conceptCode = QStringLiteral("MER"), .units = 1.5,
                                 .start = QStringLiteral("2012-01-01"), .ownPrice = 0.35});
    frmUSUARIOS_CONCEPTOS* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtIMPORTE()->Text(), "0,53 €");
    EXPECT_EQ(w->txtIMPTOT()->Text(), "0,53 €");
    // Reads every column of grid row 0 as text and requires one of them to read 0,53 €; on failure
    // the joined row is printed, so the cause shows.
    platform::controls::DataGrid& grid = *w->grdDataGridCONCEPTOS();
    QStringList row;
    for (int i = 0; i < grid.Columns().Count(); ++i)
        row << grid.model()->data(grid.model()->index(0, i)).toString();
    EXPECT_TRUE(row.contains(QStringLiteral("0,53 €"))) << row.join(QStringLiteral(" | ")).toStdString();

    // Typed by the user: 3,5 × 0,15 and 1,5 × 0,35 are 0,525 too.
    harness.type(QStringLiteral("txtNUNID_CONCEPTO"), QStringLiteral("3,5"));
    // 3,5 × 0,15 = 0,525 as well, and must also read 0,53 €.
    harness.type(QStringLiteral("txtPRECUNID_USUARIO"), QStringLiteral("0,15"));
    EXPECT_EQ(w->txtIMPORTE()->Text(), "0,53 €");
    // The stored values are typed back; the amount must still read 0,53 €.
    harness.type(QStringLiteral("txtNUNID_CONCEPTO"), QStringLiteral("1,5"));
    harness.type(QStringLiteral("txtPRECUNID_USUARIO"), QStringLiteral("0,35"));
    EXPECT_EQ(w->txtIMPORTE()->Text(), "0,53 €");
    // The typing left the line changed, so it is undone. The undo's message is scripted first,
    // since the undo shows it.
    harness.expect(kUndone, mb::Information, kTitle, mb::OK);
    w->NavegadorReg1()->RecordUndo();
}

// Units and prices of more decimals than their boxes show: the amount box
// multiplies the line's values, not the shown texts, and reads what the
// money model, the grid row and the total read (1.234,5678 × 3,3333 is
// 4.115,18 €, not the 4.111,12 € of "1.234,57 €" × "3,33").
TEST_F(frmUSUARIOS_CONCEPTOSTest, TheAmountBoxMultipliesTheLinesValuesNotTheShownTexts)
{
    auto& db = harness.db();
    // A list price with four decimals, so the price box (two decimals) shows less than the line
    // holds.
    db.addConcept({.code = QStringLiteral("PRE"), .name = QStringLiteral("PRECISO"), .price = 1234.5678, .order = 4});
    // 0,333 × 2,25 = 0,74925, which gives 0,75 €. The units box shows only 0,33.
    db.addUserConcept({.conceptCode = QStringLiteral("MER"), .units = 0.333, .start = QStringLiteral("2012-01-01"),
                       .ownPrice = 2.25});
    // 3,3333 × 1234,5678 = 4115,18484774, which gives 4.115,18 €. The shown texts would give 3,33
    // × 1234,57 = 4111,1181, that is 4.111,12 €.
    db.addUserConcept({.conceptCode = QStringLiteral("PRE"), .units = 3.3333, .start = QStringLiteral("2012-01-01")});
    // The money model computes the expected texts on its own. The two asserts pin them before the
    // window is opened, so a change in the model cannot pass silently.
    const QString mer = moneymodel::euros(moneymodel::lineCents(QStringLiteral("2,25"), QStringLiteral("0,333")));
    const QString pre = moneymodel::euros(moneymodel::lineCents(QStringLiteral("1234,5678"), QStringLiteral("3,3333")));
    ASSERT_EQ(mer, "0,75");
    ASSERT_EQ(pre, "4.115,18");
    frmUSUARIOS_CONCEPTOS* w = open();
    ASSERT_NE(w, nullptr);
    platform::controls::DataGrid& grid = *w->grdDataGridCONCEPTOS();
    // Finds the grid column bound to TOTAL_CONCEPTO and reads its cell at the recordset's current
    // bookmark, so it follows MoveNext. With no such column it returns a text that fails every
    // comparison.
    const auto gridAmount = [&] {
        for (int i = 0; i < grid.Columns().Count(); ++i)
            if (grid.Columns(i).DataField() == QLatin1String("TOTAL_CONCEPTO"))
                return grid.Columns(i).CellText(w->DatPrimaryRs().Recordset()->Bookmark());
        return QStringLiteral("<no column>");
    };
    // The units box rounds 0,333 to 0,33, while the amount below is computed from 0,333.
    EXPECT_EQ(w->txtNUNID_CONCEPTO()->Text(), "0,33");
    EXPECT_EQ(w->txtIMPORTE()->Text(), mer + QStringLiteral(" €"));
    EXPECT_EQ(gridAmount(), w->txtIMPORTE()->Text());
    w->DatPrimaryRs().Recordset()->MoveNext();
    EXPECT_EQ(w->txtPRECUNID()->Text(), "1.234,57 €");
    EXPECT_EQ(w->txtIMPORTE()->Text(), pre + QStringLiteral(" €"));
    EXPECT_EQ(gridAmount(), w->txtIMPORTE()->Text());
    // The total adds the unrounded amounts, 0,74925 + 4115,18484774 = 4115,93409774, and rounds
    // once with conceptCents, giving 4.115,93 €.
    const auto both = moneymodel::conceptAmount(QStringLiteral("2,25"), QStringLiteral("0,333")) +
                      moneymodel::conceptAmount(QStringLiteral("1234,5678"), QStringLiteral("3,3333"));
    EXPECT_EQ(w->txtIMPTOT()->Text(), moneymodel::euros(moneymodel::conceptCents(both)) + QStringLiteral(" €"));
}

// User 10001 has no lines here, so the total is zero and the line's controls are disabled.
TEST_F(frmUSUARIOS_CONCEPTOSTest, AUserWithoutLinesShowsZeroAndNothingToEdit)
{
    frmUSUARIOS_CONCEPTOS* w = open();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->txtIMPTOT()->Text(), "0,00 €");
    EXPECT_FALSE(w->CmbF_COD_CONCEPTO()->isEnabled());
    EXPECT_FALSE(w->DTP_FINI()->isEnabled());
    // No message box is scripted before this call: with no lines, delete-all must return without
    // asking.
    w->cmd2EliminarTodos_Click(); // asks nothing
}

TEST_F(frmUSUARIOS_CONCEPTOSTest, WithoutAContractItRefusesToOpen)
{
    // CodContrato is left unset in the callback below, so the window shows this message and does
    // not open.
    harness.expect(QStringLiteral("No es posible abrir el formulario en este momento."), mb::Exclamation, kTitle,
                   mb::OK);
    auto* w = harness.open<frmUSUARIOS_CONCEPTOS>(QStringLiteral("frmUSUARIOS_CONCEPTOS"),
                                                  [](frmUSUARIOS_CONCEPTOS& window) {
                                                      window.CodEmpresa = testsupport::kCompany;
                                                      window.CodUsuario = 10001;
                                                  });
    EXPECT_EQ(w, nullptr);
    // Besides the null return, no form of this name may stay loaded after the refusal.
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmUSUARIOS_CONCEPTOS")));
}

TEST_F(frmUSUARIOS_CONCEPTOSTest, TheContractOptionDecidesANewLinesPrice)
{
    // Each case gives the PRECIO_POR_DEFECTO option value and whether a new line must take the
    // user's own price. The three spellings of usuario show that the match ignores case; CONCEPTO
    // and a missing option both give the list price.
    struct Case {
        const char* value; // nullptr: no option
        bool ownPrice;
    };
    for (const Case& c : {Case{"usuario", true}, Case{"USUARIO", true}, Case{"UsUaRiO", true},
                          Case{"CONCEPTO", false}, Case{nullptr, false}}) {
        SCOPED_TRACE(c.value ? c.value : "(none)");
        // The options are emptied on every pass, so no option from an earlier case carries over.
        harness.db().execute(QStringLiteral("DELETE FROM CONTRATOS_OPCIONES"));
        if (c.value)
            harness.db().addOption({.code = QStringLiteral("PRECIO_POR_DEFECTO"), .value = QString::fromUtf8(c.value),
                                    .dataType = QStringLiteral("Texto")});
        frmUSUARIOS_CONCEPTOS* w = open();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->precioUsuarioPorDefecto(), c.ownPrice);
        // RecordNew fills the new line's defaults. The check box follows the option, and the start
        // date is user 10001's joining date from SetUp.
        w->NavegadorReg1()->RecordNew();
        // A new line: the user's joining date, 1 unit, own price 0.
        EXPECT_EQ(w->chkESPREUSU_CONCEPTOUSU()->value(), c.ownPrice ? 1 : 0);
        EXPECT_EQ(w->DTP_FINI()->Text(), "05/03/2012");
        EXPECT_TRUE(w->DTP_FFIN()->isEmptyValue());
        EXPECT_EQ(platform::CDbl(Variant(w->txtNUNID_CONCEPTO()->Text())), 1.0);
        // The own price defaults to 0 whether or not the box is shown.
        EXPECT_EQ(platform::CDbl(Variant(w->txtPRECUNID_USUARIO()->Text())), 0.0);
        EXPECT_TRUE(w->CmbF_COD_CONCEPTO()->isEnabled());
        EXPECT_EQ(w->txtPRECUNID_USUARIO()->isVisibleTo(w), c.ownPrice);
        harness.expect(kUndone, mb::Information, kTitle, mb::OK);
        // The window is undone, closed and the event queue run, so the close completes before the
        // next pass opens a window of the same name.
        w->NavegadorReg1()->RecordUndo();
        w->close();
        QApplication::processEvents();
    }
}

TEST_F(frmUSUARIOS_CONCEPTOSTest, ANewLineIsCheckedBeforeItIsSaved)
{
    const QString dateOrder =
        QStringLiteral("La Fecha de Finalización debe ser posterior o igual a la Fecha de Inicio.");
    struct Case {
        const char* name;
        std::function<void(frmUSUARIOS_CONCEPTOS&)> edit;
        QString message;
        QString focus;
    };
    // Each case leaves exactly one field wrong on a new line. It gives the message the check must
    // show and the field that must take focus afterwards. In "no concept", the defaults are left
    // as they are.
    const std::vector<Case> cases = {
        {"no concept", [](frmUSUARIOS_CONCEPTOS&) {}, QStringLiteral("El dato  no puede quedar vacío."),
         QStringLiteral("CmbF_COD_CONCEPTO")},
        {"no start date",
         [](frmUSUARIOS_CONCEPTOS& w) {
             w.CmbF_COD_CONCEPTO()->setValue(Variant(QStringLiteral("DES")));
             w.DTP_FINI()->setValue(Variant());
         },
         QStringLiteral("El dato  \"Fecha de Inicio\" no puede quedar vacío."), QStringLiteral("DTP_FINI")},
        {"end before start",
         [](frmUSUARIOS_CONCEPTOS& w) {
             w.CmbF_COD_CONCEPTO()->setValue(Variant(QStringLiteral("DES")));
             // 04/03/2012 is one day before the default start 05/03/2012.
             w.DTP_FFIN()->setValue(Variant(platform::DateValue(QDate(2012, 3, 4))));
         },
         dateOrder, QStringLiteral("DTP_FFIN")},
        {"no units",
         [](frmUSUARIOS_CONCEPTOS& w) {
             w.CmbF_COD_CONCEPTO()->setValue(Variant(QStringLiteral("DES")));
             w.txtNUNID_CONCEPTO()->setText(QString());
         },
         QStringLiteral("El dato  no puede quedar vacío."), QStringLiteral("txtNUNID_CONCEPTO")},
        {"units not a number",
         [](frmUSUARIOS_CONCEPTOS& w) {
             w.CmbF_COD_CONCEPTO()->setValue(Variant(QStringLiteral("DES")));
             // Two decimal commas make the text not a number, unlike an empty box, which has its
             // own message.
             w.txtNUNID_CONCEPTO()->setText(QStringLiteral("1,2,3"));
         },
         QStringLiteral("Escriba el dato correctamente."), QStringLiteral("txtNUNID_CONCEPTO")},
        {"own price empty",
         [](frmUSUARIOS_CONCEPTOS& w) {
             w.CmbF_COD_CONCEPTO()->setValue(Variant(QStringLiteral("DES")));
             w.chkESPREUSU_CONCEPTOUSU()->setValue(1);
             w.txtPRECUNID_USUARIO()->setText(QString());
         },
         QStringLiteral("El dato  no puede quedar vacío."), QStringLiteral("txtPRECUNID_USUARIO")},
        {"units whose amount at the list price passes 999.999.999,99 €",
         [](frmUSUARIOS_CONCEPTOS& w) {
             w.CmbF_COD_CONCEPTO()->setValue(Variant(QStringLiteral("DES")));
             w.txtNUNID_CONCEPTO()->setText(QStringLiteral("500000000,01"));
         },
         QStringLiteral("Escriba el dato \"Nº Un.\" correctamente: con él, el importe de la línea pasaría de "
                        "999.999.999,99 €."),
         QStringLiteral("txtNUNID_CONCEPTO")},
        {"a 20-digit own price",
         [](frmUSUARIOS_CONCEPTOS& w) {
             w.CmbF_COD_CONCEPTO()->setValue(Variant(QStringLiteral("DES")));
             w.chkESPREUSU_CONCEPTOUSU()->setValue(1);
             // A 1 followed by 19 zeros, 10^19, far beyond the limit even at the default 1 unit.
             w.txtPRECUNID_USUARIO()->setText(QStringLiteral("1") + QString(19, u'0'));
         },
         QStringLiteral("Escriba el dato \"Precio\" correctamente: con él, el importe de la línea pasaría de "
                        "999.999.999,99 €."),
         QStringLiteral("txtPRECUNID_USUARIO")},
    };
    frmUSUARIOS_CONCEPTOS* w = open();
    ASSERT_NE(w, nullptr);
    // One window runs every case. Each pass starts with RecordNew and ends with an undo, so no
    // case writes a row, as the zero count after the loop checks.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w->NavegadorReg1()->RecordNew();
        c.edit(*w);
        harness.expect(c.message, mb::Exclamation, kTitle, mb::OK);
        // ValidadoRegistro shows the scripted message itself and returns false; it is called
        // directly, without a save.
        EXPECT_FALSE(w->ValidadoRegistro());
        // focusedField returns the object name of the control that has focus after the refusal.
        EXPECT_EQ(testsupport::focusedField(), c.focus);
        harness.expect(kUndone, mb::Information, kTitle, mb::OK);
        w->NavegadorReg1()->RecordUndo();
    }
    EXPECT_EQ(lines(), 0);

    // An empty end date passes; the line is saved with its defaults.
    w->NavegadorReg1()->RecordNew();
    // Only the concept is chosen: an empty end date passes the check. The row is written with
    // start 2012-03-05, 1 unit and a null end date.
    w->CmbF_COD_CONCEPTO()->setValue(Variant(QStringLiteral("DES")));
    EXPECT_TRUE(w->ValidadoRegistro());
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    w->NavegadorReg1()->RecordSave();
    ASSERT_EQ(lines(QStringLiteral("COD_CONCEPTO='DES' AND FECHAINI_CONCEPTOUSU='2012-03-05' AND "
                                   "NUNID_CONCEPTOUSU=1 AND FECHAFIN_CONCEPTOUSU IS NULL")),
              1);
    // 1 unit × DES list price 2 = 2,00 €.
    EXPECT_EQ(w->txtIMPTOT()->Text(), "2,00 €");
}

TEST_F(frmUSUARIOS_CONCEPTOSTest, ADuplicateLineIsReportedOnTheConcept)
{
    // An existing DES line starting on 2012-03-05, the very date a new line defaults to, so the
    // new DES line below clashes with it.
    harness.db().addUserConcept({.conceptCode = QStringLiteral("DES"), .start = QStringLiteral("2012-03-05")});
    frmUSUARIOS_CONCEPTOS* w = open();
    ASSERT_NE(w, nullptr);
    w->NavegadorReg1()->RecordNew();
    w->CmbF_COD_CONCEPTO()->setValue(Variant(QStringLiteral("DES")));
    harness.expect(QStringLiteral("El \"Concepto\" ya existe. No es posible añadir un concepto duplicado."),
                   mb::Exclamation, kTitle, mb::OK);
    // The save is refused. Focus goes to the concept combo and the recordset stays in add mode, so
    // the user can change the concept or undo.
    w->NavegadorReg1()->RecordSave();
    EXPECT_EQ(testsupport::focusedField(), "CmbF_COD_CONCEPTO");
    EXPECT_EQ(w->DatPrimaryRs().Recordset()->EditMode(), platform::db::adEditAdd);
    EXPECT_EQ(lines(), 1);
    harness.expect(kUndone, mb::Information, kTitle, mb::OK);
    w->NavegadorReg1()->RecordUndo();
}

TEST_F(frmUSUARIOS_CONCEPTOSTest, DeletesOneLineWithOrWithoutStartDateOrAllOfThem)
{
    auto& db = harness.db();
    // Two COM lines told apart only by their start date, so a delete must key on the date as well
    // as the concept.
    db.addUserConcept({.conceptCode = QStringLiteral("COM"), .start = QStringLiteral("2012-01-01")});
    db.addUserConcept({.conceptCode = QStringLiteral("COM"), .start = QStringLiteral("2012-06-01")});
    // With no start date, this line shows that delete works on a line whose date is null.
    db.addUserConcept({.conceptCode = QStringLiteral("DES")}); // from a profile: no start date
    db.addUserConcept({.conceptCode = QStringLiteral("MER"), .start = QStringLiteral("2012-01-01")});
    db.addUser({.code = 10002});
    // Another user's line, which the delete-all below must leave; it is the one row that remains
    // at the end.
    db.addUserConcept({.user = 10002, .conceptCode = QStringLiteral("COM"), .start = QStringLiteral("2012-01-01")});
    frmUSUARIOS_CONCEPTOS* w = open();
    ASSERT_NE(w, nullptr);
    auto rs = w->DatPrimaryRs().Recordset();
    ASSERT_EQ(rs->RecordCount(), 4);
    const QString question = QStringLiteral("¿Desea eliminar el registro actual?");
    // DefaultButton2 makes No the default answer of the delete question.
    const int yesNo = mb::YesNo | mb::Exclamation | mb::DefaultButton2;

    // No leaves everything.
    harness.expect(question, yesNo, kTitle, mb::No);
    w->EliminaRegistro();
    EXPECT_EQ(lines(), 5);

    // The first COM line only (by its start date).
    harness.expect(question, yesNo, kTitle, mb::Yes);
    harness.expect(QStringLiteral("¡El registro ha sido eliminado!"), mb::Information, kTitle, mb::OK);
    w->EliminaRegistro();
    EXPECT_EQ(lines(QStringLiteral("COD_USU=10001 AND COD_CONCEPTO='COM'")), 1);
    ASSERT_EQ(w->DatPrimaryRs().Recordset()->RecordCount(), 3);

    // The line without start date.
    rs = w->DatPrimaryRs().Recordset();
    // Walks the reloaded recordset to the DES line. It relies on DES being present, which the
    // seeding above ensures.
    for (rs->MoveFirst(); platform::CStr(rs->value(QStringLiteral("COD_CONCEPTO"))) != QStringLiteral("DES");)
        rs->MoveNext();
    harness.expect(question, yesNo, kTitle, mb::Yes);
    harness.expect(QStringLiteral("¡El registro ha sido eliminado!"), mb::Information, kTitle, mb::OK);
    w->EliminaRegistro();
    EXPECT_EQ(lines(QStringLiteral("COD_CONCEPTO='DES'")), 0);
    // What is left is the COM line at 5,50 € and the MER line at 1,50 €, which makes 7,00 €.
    EXPECT_EQ(w->txtIMPTOT()->Text(), "7,00 €");

    // All of them: another user's line stays.
    const QString all = QStringLiteral("¿Desea eliminar todos los \"Conceptos\" del Usuario?\r\r¡Si continúa con "
                                       "esta acción los cambios no podrán deshacerse!");
    // Answered No, delete-all leaves both remaining lines of user 10001.
    harness.expect(all, mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::No);
    w->cmd2EliminarTodos_Click();
    EXPECT_EQ(lines(QStringLiteral("COD_USU=10001")), 2);
    // Answered Yes, every line of user 10001 goes. Only user 10002's line is left in the table.
    harness.expect(all, mb::YesNo | mb::Question | mb::DefaultButton2, kTitle, mb::Yes);
    harness.expect(QStringLiteral("Los Conceptos han sido eliminados."), mb::Information, kTitle, mb::OK);
    w->cmd2EliminarTodos_Click();
    EXPECT_EQ(lines(QStringLiteral("COD_USU=10001")), 0);
    EXPECT_EQ(lines(), 1);
    EXPECT_EQ(w->txtIMPTOT()->Text(), "0,00 €");
}

TEST_F(frmUSUARIOS_CONCEPTOSTest, EveryActionIsRefusedWhileTheLineIsChanged)
{
    auto& db = harness.db();
    db.addUserConcept({.conceptCode = QStringLiteral("COM"), .start = QStringLiteral("2012-01-01")});
    db.addUserConcept({.conceptCode = QStringLiteral("DES"), .start = QStringLiteral("2012-01-01")});
    frmUSUARIOS_CONCEPTOS* w = open();
    ASSERT_NE(w, nullptr);
    // Typing one digit into the units box is enough to mark the line as changed.
    harness.type(QStringLiteral("txtNUNID_CONCEPTO"), QStringLiteral("7"));
    ASSERT_TRUE(w->rowChanged());
    // Each action must show the save-first refusal, which is scripted before it runs. A move
    // through the recordset also throws, so the caller's move does not go ahead.
    const std::vector<std::pair<const char*, std::function<void()>>> actions = {
        {"move", [&] { EXPECT_ANY_THROW(w->DatPrimaryRs().Recordset()->MoveNext()); }},
        {"delete", [&] { w->EliminaRegistro(); }},
        {"delete all", [&] { w->cmd2EliminarTodos_Click(); }},
        {"profile", [&] { w->ConceptosDePerfil(); }},
    };
    for (const auto& [name, act] : actions) {
        SCOPED_TRACE(name);
        harness.expect(kSaveFirst, mb::Exclamation, kTitle, mb::OK);
        act();
    }
    // After all four refusals the window is still on the COM line, and neither line was deleted
    // nor the change written.
    EXPECT_EQ(platform::CStr(w->DatPrimaryRs().Recordset()->value(QStringLiteral("COD_CONCEPTO"))), "COM");
    EXPECT_EQ(lines(), 2);
    harness.expect(kUndone, mb::Information, kTitle, mb::OK);
    w->NavegadorReg1()->RecordUndo();
}

// The navigator's buttons on a changed line: its question answered Yes
// saves the line, No undoes it, and either way the button then does its work
// on the rows the window reloaded.
TEST_F(frmUSUARIOS_CONCEPTOSTest, TheNavigatorsButtonsOnAChangedLineSaveOrUndoAndGoOn)
{
    auto& db = harness.db();
    // Three lines of 2 units each, so in recordset order DES is the middle one, with a line on
    // either side.
    for (const char* code : {"COM", "DES", "MER"})
        db.addUserConcept({.conceptCode = QString::fromLatin1(code), .units = 2, .start = QStringLiteral("2012-01-01")});
    frmUSUARIOS_CONCEPTOS* w = open();
    ASSERT_NE(w, nullptr);
    platform::controls::DataGrid& grid = *w->grdDataGridCONCEPTOS();
    // The recordset is fetched anew at each use, since a save or undo reloads the rows and
    // replaces it.
    const auto rs = [w] { return w->DatPrimaryRs().Recordset(); };
    const QString question = QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?");

    struct Case {
        const char* button;
        int answer;
        QString lands; // the concept the window stands on after; empty: a new line
    };
    // From the middle line, first and previous land on COM, and next and last on MER. New leaves a
    // new line in add mode. Each button is tried with Yes and with No.
    const std::vector<Case> cases = {
        {"cmdFirst", mb::Yes, QStringLiteral("COM")}, {"cmdFirst", mb::No, QStringLiteral("COM")},
        {"cmdPrev", mb::Yes, QStringLiteral("COM")},  {"cmdPrev", mb::No, QStringLiteral("COM")},
        {"cmdNext", mb::Yes, QStringLiteral("MER")},  {"cmdNext", mb::No, QStringLiteral("MER")},
        {"cmdLast", mb::Yes, QStringLiteral("MER")},  {"cmdLast", mb::No, QStringLiteral("MER")},
        {"CmdNew", mb::Yes, QString()},               {"CmdNew", mb::No, QString()},
    };
    // Each pass types the next number, 11, 12 and so on, so the count after the click finds only
    // this pass's saved value and not an earlier one.
    int units = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.button) + (c.answer == mb::Yes ? ", Yes" : ", No"));
        // The middle line, clicked in the grid; its units changed.
        const QModelIndex middle = grid.model()->index(1, grid.currentIndex().column());
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.visualRect(middle).center());
        ASSERT_EQ(platform::CStr(rs()->value(QStringLiteral("COD_CONCEPTO"))), "DES");
        const QString typed = QString::number(++units);
        harness.type(QStringLiteral("txtNUNID_CONCEPTO"), typed);
        ASSERT_TRUE(w->rowChanged());

        // The navigator's own question has its own title and three buttons. The scripted answer
        // picks save or undo, and the message scripted next must match that choice.
        harness.expect(question, mb::YesNoCancel | mb::Question, QStringLiteral("Guardar cambios..."), c.answer);
        harness.expect(c.answer == mb::Yes ? kSaved : kUndone, mb::Information, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/") + QString::fromLatin1(c.button));

        // Yes writes exactly one DES line with the typed units; No writes none.
        EXPECT_EQ(lines(QStringLiteral("COD_CONCEPTO='DES' AND NUNID_CONCEPTOUSU=") + typed), c.answer == mb::Yes ? 1 : 0);
        // A new line is left in add mode and is undone before the next pass, so later passes start
        // from the three saved lines.
        if (c.lands.isEmpty()) {
            EXPECT_EQ(rs()->EditMode(), platform::db::adEditAdd);
            harness.expect(kUndone, mb::Information, kTitle, mb::OK);
            w->NavegadorReg1()->RecordUndo();
        } else {
            EXPECT_EQ(platform::CStr(rs()->value(QStringLiteral("COD_CONCEPTO"))), c.lands);
            EXPECT_FALSE(w->rowChanged());
        }
    }
    // No pass added or removed a line; each Yes only rewrote the DES units.
    EXPECT_EQ(lines(), 3);
}

} // namespace

// Leaving a changed line by the grid, as the user does: a click on another
// row or an arrow key in the grid. The move is refused with the window's
// message, the line keeps its change and nothing is written; the
// navigator's own question saves only what the window's check passes.
TEST_F(frmUSUARIOS_CONCEPTOSTest, LeavingAChangedLineByTheGridIsRefusedAndWritesNothing)
{
    auto& db = harness.db();
    db.addUserConcept({.conceptCode = QStringLiteral("COM"), .units = 2, .start = QStringLiteral("2012-01-01")});
    db.addUserConcept({.conceptCode = QStringLiteral("DES"), .units = 3, .start = QStringLiteral("2012-01-01")});
    frmUSUARIOS_CONCEPTOS* w = open();
    ASSERT_NE(w, nullptr);
    platform::controls::DataGrid& grid = *w->grdDataGridCONCEPTOS();
    // The recordset is made anew by the undo's reload.
    const auto currentConcept = [w] {
        return platform::CStr(w->DatPrimaryRs().Recordset()->value(QStringLiteral("COD_CONCEPTO")));
    };

    struct Change {
        const char* name;
        QString control;
        QString typed;
        QString written; // what the database would hold had it been written
    };
    // Each change names the control to type into, the text, and a filter that finds the row only
    // if the change was written. The end date 01/01/2011 also falls before the start of
    // 2012-01-01.
    const std::vector<Change> changes = {
        {"end date before start", QStringLiteral("DTP_FFIN"), QStringLiteral("01/01/2011"),
         QStringLiteral("FECHAFIN_CONCEPTOUSU IS NOT NULL")},
        {"units", QStringLiteral("txtNUNID_CONCEPTO"), QStringLiteral("7"), QStringLiteral("NUNID_CONCEPTOUSU=7")},
        {"notes", QStringLiteral("txtOBSV_FACTPAGDET"), QStringLiteral("NOTA"),
         QStringLiteral("OBSV1_CONCEPTOUSU='NOTA'")},
    };
    // Two ways a user leaves a row through the grid: a click on row 2, or the down arrow once the
    // grid has focus. Both must be refused in the same way.
    const std::vector<std::pair<const char*, std::function<void()>>> routes = {
        {"click on row 2",
         [&] {
             const QModelIndex target = grid.model()->index(1, grid.currentIndex().column());
             QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.visualRect(target).center());
         }},
        {"down arrow in the grid",
         [&] {
             // The key is sent to whatever widget holds focus after setFocus, so it goes to the
             // grid as the user's key would.
             grid.setFocus(Qt::MouseFocusReason);
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
         }},
    };
    // Every change is tried on every route, six passes in all. Each pass is undone, so the next
    // one starts from the unchanged COM line.
    for (const Change& change : changes) {
        for (const auto& [route, leave] : routes) {
            SCOPED_TRACE(std::string(change.name) + ", " + route);
            harness.type(change.control, change.typed);
            ASSERT_TRUE(w->rowChanged());
            harness.expect(kSaveFirst, mb::Exclamation, kTitle, mb::OK);
            leave();
            // The refusal keeps both the recordset and the grid's current row on COM. The change
            // stays pending and no row matching its filter is written.
            EXPECT_EQ(currentConcept(), "COM");
            EXPECT_EQ(grid.currentIndex().row(), 0);
            EXPECT_TRUE(w->rowChanged());
            EXPECT_EQ(lines(change.written), 0);
            harness.expect(kUndone, mb::Information, kTitle, mb::OK);
            w->NavegadorReg1()->RecordUndo();
        }
    }

    // The navigator's next arrow asks its own question; Yes saves only
    // through the window's check, which refuses the dates.
    harness.type(QStringLiteral("DTP_FFIN"), QStringLiteral("01/01/2011"));
    // Yes sends the line through the window's check. The check refuses the end date before the
    // start, so the navigator does not move and the date is not written.
    harness.expect(QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?"),
                   mb::YesNoCancel | mb::Question, QStringLiteral("Guardar cambios..."), mb::Yes);
    harness.expect(QStringLiteral("La Fecha de Finalización debe ser posterior o igual a la Fecha de Inicio."),
                   mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/cmdNext"));
    EXPECT_EQ(currentConcept(), "COM");
    EXPECT_EQ(lines(QStringLiteral("FECHAFIN_CONCEPTOUSU IS NOT NULL")), 0);
    harness.expect(kUndone, mb::Information, kTitle, mb::OK);
    w->NavegadorReg1()->RecordUndo();

    // Unchanged, the click moves.
    const QModelIndex second = grid.model()->index(1, grid.currentIndex().column());
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, grid.visualRect(second).center());
    EXPECT_EQ(currentConcept(), "DES");
}
