// The five grid editors in one table: the VAT-rate table and the contract's
// user groups, users' leaving reasons, payers' leaving reasons and concept
// groups. The row
// check and its box, the typing limits, the company and contract of a new
// row, a refused duplicate, the unsaved-row question on closing, the menu's
// refusal for users outside "ADMIN", the refusal to open without a
// contract, the first row of an empty table typed where the focus is, a
// concept group in use kept, "Nuevo" while a row is typed, "Deshacer"
// without checks, and saves and deletes refused by another desk or a
// read-only database.

#include "masterdata/FrmCONCEPTOS_GRUPOS.h"
#include "masterdata/FrmTIPOS_IVA.h"
#include "payers/FrmPAGADORES_MOTIVOBAJA.h"
#include "users/FrmUSUARIOS_GRUPOS.h"
#include "users/FrmUSUARIOS_MOTIVOBAJA.h"

#include "app/Globales.h"
#include "app/Sesion.h"
#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg2.h"
#include "shell/frmMain.h"
#include "tests/support/ClerkKeys.h"
#include "tests/support/KeysAtOnce.h"
#include "tests/support/WindowHarness.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

namespace mb = platform::mb;
namespace G = app::Globales;
using forms::GridEditor;
using platform::Variant;
using platform::controls::DataGrid;
using testsupport::WindowHarness;

namespace {

// Tests the five grid editors through one table of Editor entries, and most tests loop over all
// five. Each test opens an editor by name through WindowHarness, queues every expected message box
// with its answer before the action that raises it, and then types or clicks through whatever
// widget has the focus. The database is then checked through the fixture: rows() counts a table,
// rowsHolding counts one code and name, and storedRows lists each stored row. pendingAnswers()
// being 0 after an action shows that every queued box was shown. The helpers map each editor to
// its column names; the rate table is the only one with a numeric code and no contract column.
const QString kTitle = QStringLiteral("Gestión de Facturación");
// The head of every refusal box; emptyLine or a single reason is appended to it.
const QString kCannotSave = QStringLiteral("No es posible guardar el registro: \r");
const QString kSaved = QStringLiteral("Registro guardado.");

QString emptyLine(const QString& caption)
{
    // Starts with \r, so several lines can follow kCannotSave. Two empty columns give kCannotSave
    // + emptyLine("Código") + emptyLine("Nombre").
    return QStringLiteral("\rEl dato de la columna \"%1\" no puede quedar vacío.").arg(caption);
}

// The refusal of a code another row holds.
QString usedCode(const QString& code, const QString& caption)
{
    // The whole box text, head included, as the window shows it for a duplicate.
    return QStringLiteral("No es posible guardar el registro: \r\rYa existe otra fila con \"%1\" en la columna \"%2\".")
        .arg(code, caption);
}

// One editor as the table sees it.
struct Editor {
    // The form name, used for opening the window and for isFormLoaded.
    QString window;
    // The table that rows(), rowsHolding and storedRows read and that the tests clean up.
    QString table;
    QString menuItem;        // the main menu's entry; empty when none
    // The first caption is the code column's and the second the name column's. Boxes name them in
    // that order.
    QStringList captions;    // the checked columns
    // The number of entries is the number of shown columns the limit test tabs through. The rate
    // table has two; the user groups and both leaving-reason editors have three.
    QList<int> limits;       // most characters typed, per shown column
    // Typed back into a new row to make a duplicate.
    QString existingCode;    // a code (or rate) the fixture holds
    // Marks the rate table: a numeric code, decimal-comma display, and no company or contract
    // columns.
    bool vat = false;
};

const std::vector<Editor>& editors()
{
    // Built once, on first use. Tests rely on the order: front() is the rate table and back() is
    // the concept groups.
    static const std::vector<Editor> all = {
        {"FrmTIPOS_IVA", "TIPOS_IVA", "mnuTiposIVa", {"Tipo", "Literal"}, {5, 5}, "7", true},
        {"FrmUSUARIOS_GRUPOS", "USUARIOS_GRUPOS", "", {"Código", "Nombre"}, {4, 20, 50}, "INF"},
        {"FrmUSUARIOS_MOTIVOBAJA", "USUARIOS_MOTIVOSBAJA", "mnuMotBajaUsuarios", {"Código", "Nombre"}, {4, 20, 50},
         "TRAS"},
        {"FrmPAGADORES_MOTIVOBAJA", "PAGADORES_MOTIVOSBAJA", "mnuMotBajaPagadores", {"Código", "Nombre"},
         {4, 20, 50}, "TRAS"},
        {"FrmCONCEPTOS_GRUPOS", "CONCEPTOS_GRUPOS", "", {"Código", "Nombre"}, {13, 50}, "G1"},
    };
    return all;
}

QString codeField(const Editor& editor)
{
    // Callers ask for it only when the editor is not the rate table. The two leaving-reason
    // editors share COD_MOTBAJA.
    if (editor.window == QLatin1String("FrmUSUARIOS_GRUPOS"))
        return QStringLiteral("COD_USUGRUPO");
    if (editor.window == QLatin1String("FrmCONCEPTOS_GRUPOS"))
        return QStringLiteral("COD_CONCEPTOGR");
    return QStringLiteral("COD_MOTBAJA");
}

// Types text key by key into whatever has the focus (the grid, then its
// cell editor).
void typeKeys(const QString& text)
{
    // The focus is read again for each key, because the first key opens the cell editor and the
    // focus moves into it.
    for (const QChar c : text) {
        QWidget* target = QApplication::focusWidget();
        // Inside a void helper, a failed ASSERT ends only this helper, not the test.
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, c.toLatin1());
    }
    // Events are processed once, after the last key.
    QApplication::processEvents();
}

void press(Qt::Key key)
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, key);
    QApplication::processEvents();
}

// The clerk's two rows, each typed as code Tab name.
struct TwoRows {
    QString code1, name1, code2, name2;
};

TwoRows twoRows(const Editor& editor)
{
    // Rates are typed as plain numbers, so their codes are digits; the other editors get letter
    // codes.
    if (editor.vat)
        return {"33", "33%", "44", "44%"};
    return {"LIM", "LIMPIEZA", "LAV", "LAVANDERIA"};
}

// The column of the second shown column, the name.
QString nameField(const Editor& editor)
{
    if (editor.vat)
        return QStringLiteral("Lit_Iva");
    // Each editor's second shown column.
    return editor.window == QLatin1String("FrmUSUARIOS_GRUPOS")    ? QStringLiteral("NOMBRE_USUGRUPO")
           : editor.window == QLatin1String("FrmCONCEPTOS_GRUPOS") ? QStringLiteral("NOMBRE_CONCEPTOGR")
                                                                   : QStringLiteral("LIT_MOTBAJA");
}

// The rows of the editor's table holding that code and that name.
int rowsHolding(WindowHarness& harness, const Editor& editor, const QString& code, const QString& name)
{
    // The rate is compared unquoted as a number, and the table has no contract.
    // rowsHolding(...,"33","33%") counts "Tipo_Iva = 33 AND Lit_Iva = '33%'".
    if (editor.vat)
        return harness.db().count(editor.table, QStringLiteral("Tipo_Iva = ") + code + QStringLiteral(" AND Lit_Iva = '")
                                                    + name + QLatin1Char('\''));
    // The other tables are limited to contract C0001, the contract the fixture gives the editors.
    return harness.db().count(editor.table, codeField(editor) + QStringLiteral(" = '") + code + QStringLiteral("' AND ")
                                                + nameField(editor) + QStringLiteral(" = '") + name
                                                + QStringLiteral("' AND COD_CTO = 'C0001'"));
}

// The clerk's click on the first row's name.
void chooseFirstName(DataGrid& grid)
{
    // visualRect gives viewport coordinates, so the click goes to the viewport at the centre of
    // row 0, column 1.
    const QRect cell = grid.visualRect(grid.model()->index(0, 1));
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell.center());
    QApplication::processEvents();
}

bool focusIn(const QWidget* widget)
{
    QWidget* focused = QApplication::focusWidget();
    // True when the widget itself, or a child such as the open cell editor, has the focus. False
    // when nothing has the focus.
    return focused && (focused == widget || widget->isAncestorOf(focused));
}

// The editor's rows in the database, one "code|name" each, sorted.
QStringList storedRows(WindowHarness& harness, const Editor& editor)
{
    // %g prints a stored rate without trailing zeros: 33.0 gives "33" and 21.5 gives "21.5", the
    // forms the tests compare with.
    const QString code = editor.vat ? QStringLiteral("printf('%g', Tipo_Iva)") : codeField(editor);
    // group_concat folds every row into one scalar. IFNULL turns an empty table's NULL into '', so
    // the result is always a string.
    const QString rows = platform::CStr(harness.db().scalar(
        QStringLiteral("SELECT IFNULL(group_concat(r, ';'), '') FROM (SELECT ") + code + QStringLiteral(" || '|' || ")
        + nameField(editor) + QStringLiteral(" AS r FROM ") + editor.table
        + (editor.vat ? QString() : QStringLiteral(" WHERE COD_CTO = 'C0001'")) + QLatin1Char(')')));
    // Splitting "" would give one empty entry, so an empty result becomes an empty list.
    QStringList list = rows.isEmpty() ? QStringList() : rows.split(QLatin1Char(';'));
    list.sort();
    return list;
}

// The clerk's routes to "Deshacer" in an editor (its menu is out of reach:
// the editors are modal).
enum class UndoRoute { Click, Escape, TabSpace };

// Gives each route a name for SCOPED_TRACE.
const char* nameOf(UndoRoute route)
{
    switch (route) {
    case UndoRoute::Click: return "\"Deshacer\" clicked";
    case UndoRoute::Escape: return "Escape";
    case UndoRoute::TabSpace: return "Tab to \"Deshacer\" and a blank";
    }
    // Reached only for a value outside the three routes.
    return "";
}

class GridEditorsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each table gets one row for contract C0001; the concept groups get G1 through plain SQL.
        auto& db = harness.db();
        db.addContract({});
        db.addGroup({});
        db.addUserLeavingReason({});
        db.addPayerLeavingReason({});
        db.execute(QStringLiteral("INSERT INTO CONCEPTOS_GRUPOS VALUES ('E01', 'C0001', 'G1', 'GRUPO UNO')"));
        harness.registerWindow<masterdata::FrmTIPOS_IVA>();
        harness.registerWindow<users::FrmUSUARIOS_GRUPOS>();
        harness.registerWindow<users::FrmUSUARIOS_MOTIVOBAJA>();
        harness.registerWindow<payers::FrmPAGADORES_MOTIVOBAJA>();
        // The session starts in group ADMIN, so the editors that check the user's group at load
        // will open. TearDown ends the session.
        app::Sesion::Inicia(QStringLiteral("ADMIN"), QStringLiteral("ADMIN"));
        harness.registerWindow<masterdata::FrmCONCEPTOS_GRUPOS>();
    }
    void TearDown() override { app::Sesion::Termina(); }

    // Opens by form name and returns the editor, or nullptr when the window refuses to load.
    GridEditor* open(const Editor& editor) { return harness.open<GridEditor>(editor.window); }

    // Counts the whole table, across every contract.
    int rows(const Editor& editor) { return harness.db().count(editor.table); }

    // Starts a new row in the first column, through the navigator.
    void startNewRow(GridEditor& window)
    {
        // Goes through the navigator's "Nuevo" button as the clerk would, then checks that the
        // cursor landed in the first column.
        harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
        QApplication::processEvents();
        ASSERT_EQ(window.grdDataGrid()->Col(), 0);
    }

    // Types a row from the caret, as code Tab name.
    static void typeRow(const QString& code, const QString& name)
    {
        // The Tab between code and name moves the grid to the next cell, and typeKeys then follows
        // the focus there.
        typeKeys(code);
        press(Qt::Key_Tab);
        typeKeys(name);
    }

    // "Guardar", answered by its box.
    void clickSaved()
    {
        // The box is queued before the click. A leftover answer means the save box never came, and
        // its description is printed.
        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
            << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
    }

    static void unload(GridEditor* window)
    {
        // Events are processed after the unload so the window is fully gone before the next editor
        // opens.
        platform::unloadForm(window);
        QApplication::processEvents();
    }

    WindowHarness harness;
};

// Checks the editor's own check on a row added straight on the recordset. The box lists both empty
// columns, code first, and the cursor goes back to column 0.
TEST_F(GridEditorsTest, AnEmptyNewRowListsEveryEmptyCheckedColumnAndFocusesTheFirst)
{
    for (const Editor& editor : editors()) {
        SCOPED_TRACE(editor.window.toStdString());
        GridEditor* window = open(editor);
        ASSERT_NE(window, nullptr);
        DataGrid* grid = window->grdDataGrid();
        // Starting in column 1 shows that the failed check moves the cursor to the first empty
        // column.
        grid->setCol(1);
        window->NavegadorReg1()->Recordset()->AddNew();
        QApplication::processEvents();
        harness.expect(kCannotSave + emptyLine(editor.captions.at(0)) + emptyLine(editor.captions.at(1)),
                       mb::Exclamation, kTitle, mb::OK);
        EXPECT_FALSE(window->ValidadoRegistro());
        EXPECT_EQ(grid->Col(), 0);
        EXPECT_TRUE(grid->hasFocus() || grid->isAncestorOf(QApplication::focusWidget()));
        // Drops the added row so that unloading asks nothing.
        window->NavegadorReg1()->Recordset()->CancelUpdate();
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u) << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        platform::unloadForm(window);
        QApplication::processEvents();
    }
}

// Types one key past each column's limit, then checks that Backspace and a further key still work.
// For a code limited to 4: "11111" shows "1111", Backspace leaves "111", and "2" gives "1112".
TEST_F(GridEditorsTest, TypingStopsAtTheColumnsLimitWhileBackspaceAndTabStillWork)
{
    for (const Editor& editor : editors()) {
        SCOPED_TRACE(editor.window.toStdString());
        GridEditor* window = open(editor);
        ASSERT_NE(window, nullptr);
        DataGrid* grid = window->grdDataGrid();
        startNewRow(*window);
        for (int column = 0; column < editor.limits.size(); ++column) {
            SCOPED_TRACE(column);
            ASSERT_EQ(grid->Col(), column);
            const int limit = editor.limits.at(column);
            // A rate is 0 to 100: 00002 is one.
            const QChar digit = editor.vat && column == 0 ? QLatin1Char('0') : QLatin1Char('1');
            typeKeys(QString(limit + 1, digit));
            ASSERT_NE(grid->cellEditor(), nullptr);
            EXPECT_EQ(grid->cellEditor()->text(), QString(limit, digit));
            press(Qt::Key_Backspace);
            EXPECT_EQ(grid->cellEditor()->text(), QString(limit - 1, digit));
            typeKeys(QStringLiteral("2"));
            EXPECT_EQ(grid->cellEditor()->text(), QString(limit - 1, digit) + QLatin1Char('2'));
            // No Tab after the last column, so the row stays where the close question is asked.
            if (column + 1 < editor.limits.size())
                press(Qt::Key_Tab);
        }
        // Closing with the typed row pending asks to save it. No unloads the window without
        // writing.
        harness.expect(QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?"),
                       mb::YesNoCancel + mb::Question + mb::DefaultButton1, QStringLiteral("Guardar cambios..."),
                       mb::No);
        platform::unloadForm(window);
        QApplication::processEvents();
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u) << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
    }
}

// For the rate, "21.5" typed shows as "21,5" with a decimal comma and is stored as the number
// 21.5. The name "21,5%" is stored as typed.
TEST_F(GridEditorsTest, ANewRowIsSavedWithTheHeadersCompanyAndContract)
{
    for (const Editor& editor : editors()) {
        SCOPED_TRACE(editor.window.toStdString());
        GridEditor* window = open(editor);
        ASSERT_NE(window, nullptr);
        const int before = rows(editor);
        startNewRow(*window);
        typeKeys(editor.vat ? QStringLiteral("21.5") : QStringLiteral("NUE"));
        press(Qt::Key_Tab);
        typeKeys(editor.vat ? QStringLiteral("21,5%") : QStringLiteral("NUEVO"));
        if (editor.vat) {
            EXPECT_EQ(window->grdDataGrid()->Columns(0).Text(), QStringLiteral("21,5"));
        }
        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u) << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(rows(editor), before + 1);
        if (editor.vat) {
            EXPECT_EQ(harness.db().scalar(QStringLiteral("SELECT Lit_Iva FROM TIPOS_IVA WHERE Tipo_Iva = 21.5")),
                      Variant(QStringLiteral("21,5%")));
        } else {
            // The row must carry company E01 and contract C0001, taken from the window's context,
            // even though the clerk typed neither.
            const QString where = QStringLiteral("COD_EMPRESA = 'E01' AND COD_CTO = 'C0001' AND ")
                                  + codeField(editor) + QStringLiteral(" = 'NUE'");
            EXPECT_EQ(harness.db().count(editor.table, where), 1);
        }
        platform::unloadForm(window);
        QApplication::processEvents();
    }
}

// New after New, each row typed and saved where the focus is: the cursor
// ends on the last column, and the next New still opens a fresh row.
TEST_F(GridEditorsTest, EveryNewStartsAFreshRowAndEverySavedRowIsKept)
{
    for (const Editor& editor : editors()) {
        SCOPED_TRACE(editor.window.toStdString());
        GridEditor* window = open(editor);
        ASSERT_NE(window, nullptr);
        const int before = rows(editor);
        const QStringList codes = editor.vat ? QStringList{"33", "44", "55"} : QStringList{"AAA", "BBB", "CCC"};
        for (const QString& code : codes) {
            SCOPED_TRACE(code.toStdString());
            harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
            // Each "Nuevo" leaves the grid in dbgAddNewCurrent, so the keys that follow go into a
            // fresh row and not into the row just saved.
            EXPECT_EQ(window->grdDataGrid()->AddNewMode(), platform::controls::dbgAddNewCurrent);
            typeKeys(code);
            press(Qt::Key_Tab);
            typeKeys(editor.vat ? code + QLatin1Char('%') : code + QStringLiteral(" NOMBRE"));
            harness.expect(kSaved, mb::Information, kTitle, mb::OK);
            harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
            EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
                << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        }
        // Three saves must leave three more rows. Each code is then checked on its own row.
        EXPECT_EQ(rows(editor), before + codes.size());
        for (const QString& code : codes) {
            const QString where = editor.vat ? QStringLiteral("Tipo_Iva = ") + code + QStringLiteral(" AND Lit_Iva = '")
                                                   + code + QStringLiteral("%'")
                                             : codeField(editor) + QStringLiteral(" = '") + code
                                                   + QStringLiteral("' AND COD_CTO = 'C0001'");
            EXPECT_EQ(harness.db().count(editor.table, where), 1) << code.toStdString();
        }
        platform::unloadForm(window);
        QApplication::processEvents();
    }
}

TEST_F(GridEditorsTest, TheRateTakesOnlyNumbers)
{
    GridEditor* window = open(editors().front());
    ASSERT_NE(window, nullptr);
    startNewRow(*window);
    // Letters and the stray "x" are dropped, the minus is kept and the point shows as a comma:
    // "a-2b1.x5" becomes "-21,5".
    typeKeys(QStringLiteral("a-2b1.x5"));
    ASSERT_NE(window->grdDataGrid()->cellEditor(), nullptr);
    EXPECT_EQ(window->grdDataGrid()->cellEditor()->text(), QStringLiteral("-21,5"));
    press(Qt::Key_Tab);
    // The name column takes any text, the point included.
    typeKeys(QStringLiteral("ab.c"));
    EXPECT_EQ(window->grdDataGrid()->cellEditor()->text(), QStringLiteral("ab.c"));
    // Escape twice, to back out of the cell and then out of the row.
    press(Qt::Key_Escape);
    press(Qt::Key_Escape);
}

// A rate is 0 to 100: prices that include it are divided by 100 + rate.
TEST_F(GridEditorsTest, TheRateIsRefusedOutsideZeroToAHundred)
{
    const Editor& editor = editors().front();
    GridEditor* window = open(editor);
    ASSERT_NE(window, nullptr);
    const int before = rows(editor);
    startNewRow(*window);
    // The typed "-100" is only there to make the row pending. Each rate below is then written
    // straight into the recordset.
    typeKeys(QStringLiteral("-100"));
    press(Qt::Key_Tab);
    typeKeys(QStringLiteral("MAL"));
    // -100, 101 and -0,5 are each refused with the range line. "-0,5" also shows that the
    // decimal-comma form is read as a negative number.
    for (const char* rate : {"-100", "101", "-0,5"}) {
        SCOPED_TRACE(rate);
        window->grdDataGrid()->setCol(0);
        window->NavegadorReg1()->Recordset()->setValue(QStringLiteral("Tipo_Iva"), platform::Variant(QString::fromLatin1(rate)));
        harness.expect(kCannotSave + QStringLiteral("\rEl dato de la columna \"Tipo\" debe estar entre 0 y 100."),
                       mb::Exclamation, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        EXPECT_EQ(rows(editor), before);
        // After a refusal, the cursor stays on the rate column for correction.
        EXPECT_EQ(window->grdDataGrid()->Col(), 0);
    }
    // 100 is accepted, so the upper bound is inclusive.
    window->NavegadorReg1()->Recordset()->setValue(QStringLiteral("Tipo_Iva"), platform::Variant(QStringLiteral("100")));
    harness.expect(QStringLiteral("Registro guardado."), mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(rows(editor), before + 1);
    platform::unloadForm(window);
    QApplication::processEvents();
}

TEST_F(GridEditorsTest, ADuplicateKeyIsRefusedAndTheRowKeptForCorrection)
{
    // The code is refused by its caption before anything is written. The caret is left at the end
    // of the code, with nothing selected, so the clerk can edit it.
    for (const Editor& editor : editors()) {
        SCOPED_TRACE(editor.window.toStdString());
        GridEditor* window = open(editor);
        ASSERT_NE(window, nullptr);
        const int before = rows(editor);
        DataGrid* grid = window->grdDataGrid();
        startNewRow(*window);
        typeKeys(editor.existingCode);
        press(Qt::Key_Tab);
        typeKeys(QStringLiteral("OTRO"));
        // One plain box naming the code, then the caret at the end of it;
        // Tab on to the name asks nothing, each try to leave the row asks
        // once.
        for (int attempt = 0; attempt < 2; ++attempt) {
            SCOPED_TRACE(attempt);
            harness.expect(usedCode(editor.existingCode, editor.captions.at(0)), mb::Exclamation, kTitle, mb::OK);
            if (attempt == 0) {
                harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
            } else {
                // limits.size() - 1 is the last shown column: 2 for the three-column editors and 1
                // for the rate and concept groups. Tab from there tries to leave the row.
                grid->setCol(static_cast<int>(editor.limits.size()) - 1);
                press(Qt::Key_Tab);
            }
            EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
                << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(rows(editor), before);
            EXPECT_TRUE(window->NavegadorReg1()->RegModif());
            EXPECT_EQ(grid->Col(), 0);
            ASSERT_NE(grid->cellEditor(), nullptr);
            EXPECT_EQ(grid->cellEditor()->text(), editor.existingCode);
            EXPECT_EQ(grid->cellEditor()->cursorPosition(), editor.existingCode.size());
            EXPECT_FALSE(grid->cellEditor()->hasSelectedText());
            // After the refusal, Tab to the name asks nothing.
            press(Qt::Key_Tab);
            EXPECT_EQ(grid->Col(), 1);
        }
        // Corrected, the row is saved.
        press(Qt::Key_Backtab);
        // One Backspace per character of the existing code empties the cell before the new code is
        // typed.
        for (int i = 0; i < editor.existingCode.size(); ++i)
            press(Qt::Key_Backspace);
        typeKeys(twoRows(editor).code1);
        clickSaved();
        // The corrected row keeps the name "OTRO" typed before the refusal.
        EXPECT_EQ(rowsHolding(harness, editor, twoRows(editor).code1, QStringLiteral("OTRO")), 1);
        EXPECT_EQ(rows(editor), before + 1);
        unload(window);
    }
}

TEST_F(GridEditorsTest, ClosingWithAnUnsavedRowAndCancelKeepsTheWindowAndTheRow)
{
    for (const Editor& editor : editors()) {
        SCOPED_TRACE(editor.window.toStdString());
        GridEditor* window = open(editor);
        ASSERT_NE(window, nullptr);
        startNewRow(*window);
        // "9" serves both as a code and as a rate within 0 to 100.
        typeKeys(QStringLiteral("9"));
        press(Qt::Key_Tab);
        typeKeys(QStringLiteral("NUEVE"));
        // Cancel keeps the window loaded and the typed row pending, and the grid still shows both
        // cells.
        harness.expect(QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?"),
                       mb::YesNoCancel + mb::Question + mb::DefaultButton1, QStringLiteral("Guardar cambios..."),
                       mb::Cancel);
        harness.click(QStringLiteral("cmdClose"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u) << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(platform::isFormLoaded(editor.window));
        EXPECT_TRUE(window->NavegadorReg1()->RegModif());
        EXPECT_EQ(window->grdDataGrid()->Columns(0).Text(), QStringLiteral("9"));
        EXPECT_EQ(window->grdDataGrid()->Columns(1).Text(), QStringLiteral("NUEVE"));
        // The second close is answered No: the window unloads and nothing is written.
        harness.expect(QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?"),
                       mb::YesNoCancel + mb::Question + mb::DefaultButton1, QStringLiteral("Guardar cambios..."),
                       mb::No);
        harness.click(QStringLiteral("cmdClose"));
        QApplication::processEvents();
        EXPECT_FALSE(platform::isFormLoaded(editor.window));
    }
}

TEST_F(GridEditorsTest, EscapeOrDeshacerDropsTheRowBeingAddedAndLeavesTheCaretInTheGrid)
{
    // Each editor runs twice, once with Escape and once with "Deshacer" clicked. A fresh window
    // opens for each run.
    for (const bool clicked : {false, true}) {
        for (const Editor& editor : editors()) {
            SCOPED_TRACE(editor.window.toStdString() + (clicked ? " \"Deshacer\" clicked" : " Escape"));
            GridEditor* window = open(editor);
            ASSERT_NE(window, nullptr);
            const int before = rows(editor);
            startNewRow(*window);
            typeKeys(QStringLiteral("9"));
            press(Qt::Key_Tab);
            typeKeys(QStringLiteral("NUEVE"));
            if (clicked)
                harness.click(QStringLiteral("NavegadorReg1/CmdUndo"));
            else
                press(Qt::Key_Escape);
            EXPECT_FALSE(window->NavegadorReg1()->RegModif());
            // The focus goes to the grid itself, not to a button or to a cell editor.
            EXPECT_EQ(QApplication::focusWidget(), window->grdDataGrid());
            EXPECT_EQ(window->NavegadorReg1()->Recordset()->RecordCount(), before);
            // The next key goes into the grid, never to a button.
            typeKeys(QStringLiteral("7"));
            // The "7" must have started an edit in the grid. Had the focus been on a button, no
            // edit would be active.
            EXPECT_TRUE(window->grdDataGrid()->EditActive());
            press(Qt::Key_Escape);
            // A second Escape is needed only if the first left the row modified.
            if (window->NavegadorReg1()->RegModif())
                press(Qt::Key_Escape);
            harness.click(QStringLiteral("cmdClose"));
            QApplication::processEvents();
            EXPECT_FALSE(platform::isFormLoaded(editor.window));
            EXPECT_EQ(rows(editor), before);
        }
    }
}

TEST_F(GridEditorsTest, ARefusedRowShowsItsBoxOnceAndWaitsOnTheFieldForTheCorrection)
{
    for (const Editor& editor : editors()) {
        SCOPED_TRACE(editor.window.toStdString());
        GridEditor* window = open(editor);
        ASSERT_NE(window, nullptr);
        DataGrid* grid = window->grdDataGrid();
        startNewRow(*window);
        // The code is left empty: Tab straight to the name.
        press(Qt::Key_Tab);
        typeKeys(editor.vat ? QStringLiteral("9%") : QStringLiteral("NUEVO"));
        // The click on Save leaves the grid: the row is refused there, and
        // the click is not made.
        harness.expect(kCannotSave + emptyLine(editor.captions.at(0)), mb::Exclamation, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        // The refusal moves the cursor to column 0 and keeps the focus in the grid, so the "9"
        // typed next goes into the code.
        EXPECT_EQ(grid->Col(), 0);
        EXPECT_TRUE(grid->hasFocus() || grid->isAncestorOf(QApplication::focusWidget()));
        EXPECT_TRUE(window->NavegadorReg1()->RegModif());
        typeKeys(QStringLiteral("9"));
        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
            << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        // Once saved, the row is no longer marked as modified.
        EXPECT_FALSE(window->NavegadorReg1()->RegModif());
        platform::unloadForm(window);
        QApplication::processEvents();
    }
}

// A mouse click on another row leaves the row only once the window's check
// passes: refused, the row stays unwritten with its box; corrected, the
// click writes it and moves.
TEST_F(GridEditorsTest, AClickOnAnotherRowWritesTheRowOnlyOnceItsCheckPasses)
{
    for (const Editor& editor : editors()) {
        SCOPED_TRACE(editor.window.toStdString());
        GridEditor* window = open(editor);
        ASSERT_NE(window, nullptr);
        DataGrid* grid = window->grdDataGrid();
        const int before = rows(editor);
        // Clicks row 0 in the current column, so the click stays in the column being edited.
        const auto clickFirstRow = [grid] {
            const QModelIndex first = grid->model()->index(0, grid->currentIndex().column());
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, Qt::NoModifier, grid->visualRect(first).center());
            QApplication::processEvents();
        };
        startNewRow(*window);
        press(Qt::Key_Tab);
        typeKeys(editor.vat ? QStringLiteral("9%") : QStringLiteral("NUEVO"));
        harness.expect(kCannotSave + emptyLine(editor.captions.at(0)), mb::Exclamation, kTitle, mb::OK);
        clickFirstRow();
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        EXPECT_EQ(rows(editor), before);
        EXPECT_TRUE(window->NavegadorReg1()->RegModif());
        // The refused click does not move the grid: the current row is still the new one.
        EXPECT_NE(grid->currentIndex().row(), 0);

        typeKeys(QStringLiteral("9"));
        clickFirstRow();
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
            << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(rows(editor), before + 1);
        // Once the check passes, the same click writes the row and moves to row 0.
        EXPECT_EQ(grid->currentIndex().row(), 0);
        EXPECT_FALSE(window->NavegadorReg1()->RegModif());
        platform::unloadForm(window);
        QApplication::processEvents();
    }
}

// A greyed button clicked while the new row is typed (all but "Nuevo",
// undo and save), or the position label: the keys typed next still go into
// the cell. ("Nuevo" is offered then: it saves the row and starts the next.)
TEST_F(GridEditorsTest, AClickOnAGreyedNavigatorButtonLeavesTheTypingInTheCell)
{
    // lblCaption is the only control expected to be enabled while the row is typed; the buttons
    // are greyed.
    const QStringList greyed = {"cmdFirst", "cmdPrev", "cmdNext", "cmdLast", "CmdDel", "lblCaption"};
    for (const Editor& editor : editors()) {
        SCOPED_TRACE(editor.window.toStdString());
        GridEditor* window = open(editor);
        ASSERT_NE(window, nullptr);
        DataGrid* grid = window->grdDataGrid();
        const int before = rows(editor);
        startNewRow(*window);
        typeKeys(editor.vat ? QStringLiteral("33") : QStringLiteral("OTR"));
        press(Qt::Key_Tab);
        const QString name = editor.vat ? QStringLiteral("33%") : QStringLiteral("OTROS");
        typeKeys(name.left(2));
        QWidget* typing = QApplication::focusWidget();
        ASSERT_NE(typing, nullptr);
        ASSERT_TRUE(grid->isAncestorOf(typing));
        // The add-new state is remembered so that each click can be shown to leave it unchanged.
        const auto addNewMode = grid->AddNewMode();

        for (const QString& control : greyed) {
            SCOPED_TRACE(control.toStdString());
            auto* clicked = window->NavegadorReg1()->findChild<QWidget*>(control);
            ASSERT_NE(clicked, nullptr);
            EXPECT_EQ(clicked->isEnabled(), control == QLatin1String("lblCaption"));
            QTest::mouseClick(clicked, Qt::LeftButton, Qt::NoModifier, clicked->rect().center());
            QApplication::processEvents();
            EXPECT_EQ(QApplication::focusWidget(), typing);
            EXPECT_EQ(grid->AddNewMode(), addNewMode);
            // A key typed now lands in the cell, and so does its Backspace.
            typeKeys(QStringLiteral("9"));
            // Columns(1).Text() follows the open cell editor, so the added "9" and its Backspace
            // are read back there.
            EXPECT_EQ(grid->Columns(1).Text(), name.left(2) + QLatin1Char('9'));
            press(Qt::Key_Backspace);
            EXPECT_EQ(grid->Columns(1).Text(), name.left(2));
        }
        // The rest of the name completes the row after all the clicks, and it is then saved as
        // typed.
        typeKeys(name.mid(2));
        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
            << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(rows(editor), before + 1);
        const QString where = editor.vat ? QStringLiteral("Tipo_Iva = 33 AND Lit_Iva = '33%'")
                                         : codeField(editor) + QStringLiteral(" = 'OTR' AND COD_CTO = 'C0001'");
        EXPECT_EQ(harness.db().count(editor.table, where), 1);
        platform::unloadForm(window);
        QApplication::processEvents();
    }
}

TEST_F(GridEditorsTest, TheFirstRowOfAnEmptyTableIsTypedWhereTheFocusIs)
{
    for (const Editor& editor : editors()) {
        // The rate table is skipped here.
        if (editor.vat)
            continue;
        SCOPED_TRACE(editor.window.toStdString());
        // Empties the table for every contract, so the window opens on no rows.
        harness.db().execute(QStringLiteral("DELETE FROM ") + editor.table);
        GridEditor* window = open(editor);
        ASSERT_NE(window, nullptr);
        ASSERT_EQ(window->NavegadorReg1()->Recordset()->RecordCount(), 0);
        // With no rows there is no cell to stand on, so "Nuevo" must still put the focus where the
        // typing goes.
        harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
        QApplication::processEvents();
        typeKeys(QStringLiteral("NUE"));
        press(Qt::Key_Tab);
        typeKeys(QStringLiteral("NUEVO"));
        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u) << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(harness.db().count(editor.table, codeField(editor) + QStringLiteral(" = 'NUE' AND COD_CTO = 'C0001'")),
                  1);
        platform::unloadForm(window);
        QApplication::processEvents();
    }
}

TEST_F(GridEditorsTest, AConceptGroupInUseKeepsItsCodeAndIsNotDeleted)
{
    // G2 has no concept and can be deleted; the concept added next ties G1 to CONCEPTOS.
    harness.db().execute(QStringLiteral("INSERT INTO CONCEPTOS_GRUPOS VALUES ('E01', 'C0001', 'G2', 'GRUPO DOS')"));
    harness.db().addConcept({.group = QStringLiteral("G1")});
    const QString inUse = QStringLiteral(
        "No se puede eliminar o cambiar el registro porque la tabla 'CONCEPTOS' incluye registros relacionados.");
    GridEditor* window = open(editors().back());
    ASSERT_NE(window, nullptr);
    DataGrid* grid = window->grdDataGrid();
    const auto rs = window->NavegadorReg1()->Recordset();
    // Walks the recordset from the first row until it finds the code, leaving the window on that
    // row.
    auto goTo = [&](const QString& code) {
        for (rs->MoveFirst(); !rs->isEOF(); rs->MoveNext())
            if (platform::CStr(rs->value(QStringLiteral("COD_CONCEPTOGR"))) == code)
                return;
        FAIL() << code.toStdString();
    };

    goTo(QStringLiteral("G1"));
    // Deleting G1 asks no question: only this critical box, and the row stays.
    harness.expect(inUse, mb::Critical, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdDel"));
    EXPECT_EQ(harness.db().count(QStringLiteral("CONCEPTOS_GRUPOS"), QStringLiteral("COD_CONCEPTOGR = 'G1'")), 1);

    // The clerk clicks the group's code to change it instead.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                      grid->visualRect(grid->model()->index(grid->Row(), 0)).center());
    QApplication::processEvents();
    ASSERT_EQ(grid->Col(), 0);
    typeKeys(QStringLiteral("G9"));
    // Ends the cell edit so the changed code is put into the row before "Guardar".
    grid->setEditActive(false);
    // Changing the code of a group in use is refused with the same box as deleting it.
    harness.expect(inUse, mb::Critical, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(harness.db().count(QStringLiteral("CONCEPTOS_GRUPOS"), QStringLiteral("COD_CONCEPTOGR = 'G1'")), 1);
    EXPECT_TRUE(grid->hasFocus() || grid->isAncestorOf(QApplication::focusWidget())) << "the row stays for correction";
    // Drops the refused change before moving to G2.
    press(Qt::Key_Escape);

    goTo(QStringLiteral("G2"));
    // The question's default is No (DefaultButton2). Answered Yes, the done box follows.
    harness.expect(QStringLiteral("¿Desea eliminar el registro actual?"), mb::YesNo + mb::Exclamation + mb::DefaultButton2,
                   kTitle, mb::Yes);
    harness.expect(QStringLiteral("¡El registro ha sido eliminado!"), mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdDel"));
    EXPECT_EQ(harness.db().count(QStringLiteral("CONCEPTOS_GRUPOS"), QStringLiteral("COD_CONCEPTOGR = 'G2'")), 0);
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u) << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
}

// "Eliminar" pressed again straight after a deletion, with or without a
// click on the row the grid then marks: it asks once and deletes that row,
// and no other.
TEST_F(GridEditorsTest, EliminarAgainDeletesTheRowTheGridShowsNext)
{
    for (const bool clickFirst : {false, true}) {
        for (const Editor& editor : editors()) {
            SCOPED_TRACE(editor.window.toStdString() + (clickFirst ? ", the row clicked first" : ""));
            // The prompt log is emptied for each pass.
            harness.prompts().clear();
            // Two rows more, of their own on each pass.
            const QString p = clickFirst ? QStringLiteral("2") : QStringLiteral("1");
            if (editor.vat)
                harness.db().execute(QStringLiteral("INSERT INTO TIPOS_IVA VALUES (3%1, '3%1%'), (4%1, '4%1%')").arg(p));
            else
                harness.db().execute(QStringLiteral("INSERT INTO %1 (COD_EMPRESA, COD_CTO, %2, %3) VALUES "
                                                    "('E01', 'C0001', 'ZA%4', 'ZETA A'), ('E01', 'C0001', 'ZB%4', 'ZETA B')")
                                         .arg(editor.table, codeField(editor), nameField(editor), p));
            GridEditor* window = open(editor);
            ASSERT_NE(window, nullptr);
            DataGrid* grid = window->grdDataGrid();
            // Reads a row as "code|name" from the grid's model, the same form that storedRows
            // gives.
            const auto shown = [&](int row) {
                return grid->model()->index(row, 0).data().toString() + QLatin1Char('|')
                       + grid->model()->index(row, 1).data().toString();
            };
            QStringList expected = storedRows(harness, editor);
            // At least the fixture's row and the two just added.
            ASSERT_GE(expected.size(), 3);
            for (int deletion = 0; deletion < 2; ++deletion) {
                // The row the grid marks before each deletion is the one expected to go, including
                // after the first deletion has moved the grid.
                const QString marked = shown(grid->Row());
                if (clickFirst) {
                    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                                      grid->visualRect(grid->model()->index(grid->Row(), 0)).center());
                    QApplication::processEvents();
                }
                harness.expect(QStringLiteral("¿Desea eliminar el registro actual?"),
                               mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::Yes);
                harness.expect(QStringLiteral("¡El registro ha sido eliminado!"), mb::Information, kTitle, mb::OK);
                harness.click(QStringLiteral("NavegadorReg1/CmdDel"));
                EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
                    << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
                expected.removeOne(marked);
                // Joined with ';' so that a failure shows both whole lists.
                EXPECT_EQ(storedRows(harness, editor).join(QLatin1Char(';')).toStdString(),
                          expected.join(QLatin1Char(';')).toStdString())
                    << marked.toStdString();
            }
            unload(window);
        }
    }
}

TEST_F(GridEditorsTest, ADeletedRateKeepsItsInvoiceLinesInTheDetailExport)
{
    // One invoice with one line is added, so the export view starts with one row.
    harness.db().addInvoice({});
    harness.db().addInvoiceLine({});
    const QString exported = QStringLiteral("SELECT COUNT(*) FROM CONS_FACTURAS_PAGADORES_DETALLES_EXPORT");
    ASSERT_EQ(harness.db().scalar(exported), Variant(1));
    GridEditor* window = open(editors().front());
    ASSERT_NE(window, nullptr);
    const auto rs = window->NavegadorReg1()->Recordset();
    rs->MoveFirst();
    // Moves to the row whose rate is 7, comparing as a number.
    while (!rs->isEOF() && platform::CDbl(rs->value(QStringLiteral("Tipo_Iva"))) != 7)
        rs->MoveNext();
    ASSERT_FALSE(rs->isEOF());
    harness.expect(QStringLiteral("¿Desea eliminar el registro actual?"), mb::YesNo + mb::Exclamation + mb::DefaultButton2,
                   kTitle, mb::Yes);
    harness.expect(QStringLiteral("¡El registro ha sido eliminado!"), mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdDel"));
    EXPECT_EQ(harness.db().count(QStringLiteral("TIPOS_IVA"), QStringLiteral("Tipo_Iva = 7")), 0);
    // The export keeps the line after its rate is deleted, and its TIPO_IVE comes back null.
    EXPECT_EQ(harness.db().scalar(exported), Variant(1));
    EXPECT_TRUE(harness.db().scalar(QStringLiteral("SELECT TIPO_IVE FROM CONS_FACTURAS_PAGADORES_DETALLES_EXPORT")).isNull());
}

TEST_F(GridEditorsTest, TheContractsEditorsRefuseToOpenWithoutACompanyAndContract)
{
    struct Case {
        const char* how;
        // No context is given to the window, so the company and contract come from the globals set
        // below.
        QString company; // the working state's; no context given
        QString contract;
    };
    const std::vector<Case> cases = {{"sin nada", "", ""}, {"sin contrato", "E01", ""}};
    for (const Editor& editor : editors()) {
        // The rate table has no contract and is skipped.
        if (editor.vat)
            continue;
        for (const Case& c : cases) {
            SCOPED_TRACE(editor.window.toStdString() + " " + c.how);
            G::EMPRESA = c.company;
            G::CONTRATO = c.contract;
            harness.expect(QStringLiteral("No es posible abrir el formulario en este momento."), mb::Exclamation,
                           kTitle, mb::OK);
            // The box comes first and the open returns nullptr, with nothing left loaded.
            EXPECT_EQ(harness.open(editor.window), nullptr);
            EXPECT_EQ(harness.prompts().pendingAnswers(), 0u) << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
            EXPECT_FALSE(platform::isFormLoaded(editor.window));
        }
    }
}

TEST_F(GridEditorsTest, TheContextGivenByTheContractWindowComesFirstAndIsClearedOnClosing)
{
    harness.db().addContract({.code = QStringLiteral("C0002")});
    harness.db().addGroup({.contract = QStringLiteral("C0002"), .code = QStringLiteral("SEN")});
    // The context is set as properties before load, and it takes precedence over the globals.
    auto* window = harness.open<users::FrmUSUARIOS_GRUPOS>(
        QStringLiteral("FrmUSUARIOS_GRUPOS"), [](users::FrmUSUARIOS_GRUPOS& w) {
            w.setProperty("CodEmpresa", QStringLiteral("E01"));
            w.setProperty("CodContrato", QStringLiteral("C0002"));
        });
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->txtCOD_CTO()->Text(), QStringLiteral("C0002"));
    EXPECT_EQ(window->txtCOD_EMPRESA()->Text(), QStringLiteral("E01"));
    // The contract box is locked and left out of the Tab order.
    EXPECT_TRUE(window->txtCOD_CTO()->Locked());
    EXPECT_EQ(window->txtCOD_CTO()->focusPolicy() & Qt::TabFocus, 0);
    const auto rs = window->NavegadorReg1()->Recordset();
    // Only the C0002 group SEN is shown, not the C0001 group from SetUp.
    ASSERT_EQ(rs->RecordCount(), 1);
    EXPECT_EQ(platform::CStr(rs->value(QStringLiteral("COD_USUGRUPO"))), QStringLiteral("SEN"));
    platform::unloadForm(window);
}

TEST_F(GridEditorsTest, OnlyAdministratorsReachTheEditorsOfTheConfigurationMenu)
{
    harness.db().addApplicationUser(QStringLiteral("PEPE"), QStringLiteral("clave"), QStringLiteral("USUARIO"));
    // Starts a session in group USUARIO in place of SetUp's ADMIN.
    app::Sesion::Inicia(QStringLiteral("PEPE"), QStringLiteral("USUARIO"));
    harness.registerWindow<shell::frmMain>();
    auto* main = harness.open<shell::frmMain>(QStringLiteral("frmMain"));
    ASSERT_NE(main, nullptr);
    for (const Editor& editor : editors()) {
        // The two editors with no menu entry are skipped.
        if (editor.menuItem.isEmpty())
            continue;
        SCOPED_TRACE(editor.window.toStdString());
        harness.expect(QStringLiteral("No tiene permiso para acceder a estos datos.\rConsulte con el Administrador "
                                      "de la aplicación."),
                       mb::Critical, kTitle, mb::OK);
        // Each menu entry shows the permission box and loads nothing.
        main->menuItem(editor.menuItem)->trigger();
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u) << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(platform::isFormLoaded(editor.window));
    }
}

TEST_F(GridEditorsTest, TheAdministratorsEditorsCheckTheGroupWhenTheyLoadWhoeverOpensThem)
{
    harness.db().addApplicationUser(QStringLiteral("PEPE"), QStringLiteral("clave"), QStringLiteral("USUARIO"));
    app::Sesion::Inicia(QStringLiteral("PEPE"), QStringLiteral("USUARIO"));
    // Opened straight by name, these three check the group when they load, whatever route opened
    // them.
    for (const char* window : {"FrmTIPOS_IVA", "FrmPAGADORES_MOTIVOBAJA", "FrmUSUARIOS_MOTIVOBAJA"}) {
        SCOPED_TRACE(window);
        harness.expect(QStringLiteral("No tiene permiso para acceder a estos datos.\rConsulte con el Administrador "
                                      "de la aplicación."),
                       mb::Critical, kTitle, mb::OK);
        EXPECT_EQ(harness.open(QString::fromLatin1(window)), nullptr);
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u) << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(platform::isFormLoaded(QString::fromLatin1(window)));
    }
    // The contract window gives the users' editors its contract: anyone may.
    for (const char* name : {"FrmUSUARIOS_MOTIVOBAJA", "FrmUSUARIOS_GRUPOS"}) {
        SCOPED_TRACE(name);
        // The box count is taken before the open, to show that opening with a context shows no box
        // at all.
        const auto boxes = harness.prompts().messageBoxes().size();
        auto* window = harness.open<GridEditor>(QString::fromLatin1(name), [](GridEditor& w) {
            w.setProperty("CodEmpresa", QStringLiteral("E01"));
            w.setProperty("CodContrato", QStringLiteral("C0001"));
        });
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(harness.prompts().messageBoxes().size(), boxes);
        platform::unloadForm(window);
    }
}

TEST(GridEditorPicture, SavesAPictureOfTheGroupsEditorOnTheDemoData)
{
    // A harness on the demo data, with its own company and contract, separate from the fixture.
    WindowHarness demo({.database = {.demoData = true}, .company = QStringLiteral("SAB"),
                        .contract = QStringLiteral("C0101")});
    demo.registerWindow<users::FrmUSUARIOS_GRUPOS>();
    auto* window = demo.open<users::FrmUSUARIOS_GRUPOS>(QStringLiteral("FrmUSUARIOS_GRUPOS"));
    ASSERT_NE(window, nullptr);
    // Only checks that a non-empty picture comes back for that file name.
    EXPECT_FALSE(demo.picture(QStringLiteral("FrmUSUARIOS_GRUPOS.png")).isEmpty());
}



// "Nuevo" clicked while a row is typed: that row is written as typed, the
// next one starts in the first column, and what is typed next goes there.
TEST_F(GridEditorsTest, NuevoWhileARowIsTypedSavesItAndTheNextRowIsTypedIntoANewRow)
{
    for (const Editor& editor : editors()) {
        SCOPED_TRACE(editor.window.toStdString());
        GridEditor* window = open(editor);
        ASSERT_NE(window, nullptr);
        DataGrid* grid = window->grdDataGrid();
        const TwoRows r = twoRows(editor);
        const int before = rows(editor);
        startNewRow(*window);
        typeRow(r.code1, r.name1);
        auto* nuevo = window->NavegadorReg1()->findChild<QWidget*>(QStringLiteral("CmdNew"));
        ASSERT_NE(nuevo, nullptr);
        // "Nuevo" stays enabled while the row is typed.
        EXPECT_TRUE(nuevo->isEnabled()) << "Nuevo is offered while the row is typed";
        harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
        // The click writes the typed row before starting the next one.
        EXPECT_EQ(rows(editor), before + 1);
        EXPECT_EQ(rowsHolding(harness, editor, r.code1, r.name1), 1);
        // The next row starts in add-new mode, in the first column, with the focus in the grid.
        EXPECT_EQ(grid->AddNewMode(), platform::controls::dbgAddNewCurrent);
        EXPECT_EQ(grid->Col(), 0);
        EXPECT_TRUE(focusIn(grid));

        typeRow(r.code2, r.name2);
        // The second row's keys are read back from the new row, not from the saved one.
        EXPECT_EQ(grid->Columns(0).Text(), r.code2);
        EXPECT_EQ(grid->Columns(1).Text(), r.name2);
        clickSaved();
        EXPECT_EQ(rows(editor), before + 2);
        EXPECT_EQ(rowsHolding(harness, editor, r.code1, r.name1), 1);
        EXPECT_EQ(rowsHolding(harness, editor, r.code2, r.name2), 1);
        unload(window);
    }
}

// "Nuevo" on a row the window or the database refuses: the refusal's one
// box, the caret back in the row, and no second row; corrected, the next
// "Nuevo" writes it.
TEST_F(GridEditorsTest, NuevoOnARefusedRowShowsItsOneBoxAndStartsNoSecondRow)
{
    for (const Editor& editor : editors()) {
        SCOPED_TRACE(editor.window.toStdString());
        GridEditor* window = open(editor);
        ASSERT_NE(window, nullptr);
        DataGrid* grid = window->grdDataGrid();
        const TwoRows r = twoRows(editor);
        const int before = rows(editor);
        // The grid's row count before any new row. The counts below show how many rows are being
        // added.
        const int shown = grid->ApproxCount();

        // The name left empty: the window's check.
        startNewRow(*window);
        // A code with no name: Tab moves on, but the name stays empty.
        typeKeys(r.code1);
        press(Qt::Key_Tab);
        harness.expect(kCannotSave + emptyLine(editor.captions.at(1)), mb::Exclamation, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        EXPECT_EQ(rows(editor), before);
        // The refused "Nuevo" adds no second row, and the cursor stays on the empty name.
        EXPECT_EQ(grid->ApproxCount(), shown + 1) << "one row being added, not two";
        EXPECT_EQ(grid->Col(), 1);
        EXPECT_TRUE(focusIn(grid));
        typeKeys(r.name1);
        EXPECT_EQ(grid->Columns(0).Text(), r.code1);
        EXPECT_EQ(grid->Columns(1).Text(), r.name1);
        // With the name typed, the same "Nuevo" writes the row and starts the next one in column
        // 0.
        harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        EXPECT_EQ(rowsHolding(harness, editor, r.code1, r.name1), 1);
        EXPECT_EQ(grid->Col(), 0);

        // A code the table holds: refused by name before the database is asked.
        typeRow(editor.existingCode, QStringLiteral("OTRO"));
        harness.expect(usedCode(editor.existingCode, editor.captions.at(0)), mb::Exclamation, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
            << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(rows(editor), before + 1);
        // The saved row plus the pending duplicate: two more than at the start.
        EXPECT_EQ(grid->ApproxCount(), shown + 2);
        EXPECT_TRUE(focusIn(grid));
        EXPECT_EQ(grid->Columns(0).Text(), editor.existingCode);
        EXPECT_TRUE(window->NavegadorReg1()->RegModif());
        // Escape drops the refused duplicate before the window is unloaded.
        press(Qt::Key_Escape);
        unload(window);
    }
}

// "Deshacer" drops a new row, or takes a changed row back, whatever it
// holds: no check, no box.
TEST_F(GridEditorsTest, DeshacerThrowsTheRowAwayWithoutCheckingIt)
{
    struct Case {
        const char* what;
        std::function<void(GridEditor&, const Editor&)> type;
    };
    // Each case leaves the row marked modified, even where the text was typed and then rubbed out
    // again. The ASSERT before the undo checks that.
    const std::vector<Case> cases = {
        {"a new row with its name empty",
         [this](GridEditor& w, const Editor& editor) {
             startNewRow(w);
             typeKeys(twoRows(editor).code1);
             press(Qt::Key_Tab);
         }},
        {"a new row with its code half typed",
         [this](GridEditor& w, const Editor&) {
             startNewRow(w);
             typeKeys(QStringLiteral("-"));
         }},
        {"a new row with its name typed and rubbed out",
         [this](GridEditor& w, const Editor& editor) {
             startNewRow(w);
             typeKeys(twoRows(editor).code1);
             press(Qt::Key_Tab);
             typeKeys(QStringLiteral("L"));
             press(Qt::Key_Backspace);
         }},
        {"a saved row with its name rubbed out",
         [](GridEditor& w, const Editor&) {
             // A click on the first saved row's name, then a key and its Backspace.
             chooseFirstName(*w.grdDataGrid());
             typeKeys(QStringLiteral("X"));
             press(Qt::Key_Backspace);
         }},
    };
    for (const Editor& editor : editors()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(editor.window.toStdString() + ": " + c.what);
            GridEditor* window = open(editor);
            ASSERT_NE(window, nullptr);
            const auto rs = window->NavegadorReg1()->Recordset();
            const int before = rows(editor);
            c.type(*window, editor);
            // Without a pending change the undo would have nothing to drop, so the case would
            // prove nothing.
            ASSERT_TRUE(window->NavegadorReg1()->RegModif());
            harness.click(QStringLiteral("NavegadorReg1/CmdUndo"));
            EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
            EXPECT_FALSE(window->NavegadorReg1()->RegModif());
            // After the undo the recordset is no longer in add or edit mode.
            EXPECT_EQ(rs->EditMode(), platform::db::adEditNone);
            EXPECT_EQ(rs->RecordCount(), before);
            // The grid's own count falls back too, so no blank added row is left on screen.
            EXPECT_EQ(window->grdDataGrid()->ApproxCount(), before);
            // A saved row's cell stands chosen on its stored value, not in
            // edit; a new row's is gone.
            EXPECT_FALSE(window->grdDataGrid()->EditActive());
            EXPECT_FALSE(window->grdDataGrid()->CurrentCellModified());
            EXPECT_EQ(rows(editor), before);
            // Closing asks nothing: nothing is pending.
            harness.click(QStringLiteral("cmdClose"));
            QApplication::processEvents();
            EXPECT_FALSE(platform::isFormLoaded(editor.window));
        }
    }
}

// The clerk presses "Deshacer", thinks again and slides off before letting
// go: the undo does not run, and the focus goes back to the cell being
// typed, its edit there. Then the focus is put on the button by keys, so
// that it stands there without its click.
void pressDeshacerAndSlideOff(GridEditor& window)
{
    // Precondition: a change is pending, so "Deshacer" is enabled.
    auto* undo = window.NavegadorReg1()->findChild<QWidget*>(QStringLiteral("CmdUndo"));
    ASSERT_NE(undo, nullptr);
    ASSERT_TRUE(undo->isEnabled());
    DataGrid* grid = window.grdDataGrid();
    // The cell's text is recorded if an edit is open, to show it survives the press.
    const bool editing = grid->cellEditor() != nullptr;
    const QString typed = editing ? grid->cellEditor()->text() : QString();
    // The button is pressed and the pointer slides off before release, so no click is made.
    testsupport::pressAndSlideOff(*undo);
    QWidget* focused = QApplication::focusWidget();
    ASSERT_TRUE(focused && (focused == grid || grid->isAncestorOf(focused)));
    if (editing) {
        // The cell editor itself takes the focus back, still holding its text.
        ASSERT_TRUE(grid->cellEditor() && grid->cellEditor()->hasFocus());
        EXPECT_EQ(grid->cellEditor()->text(), typed);
    }
    // Puts the focus on the button by keys, leaving it there with no click.
    testsupport::focusWithoutClick(*undo);
    ASSERT_TRUE(undo->hasFocus());
    // The change is still pending, so the undo did not run.
    ASSERT_TRUE(window.NavegadorReg1()->RegModif()) << "the undo did not run";
}

// The focus on "Deshacer" without its click changes nothing: the cell as
// typed is committed and checked when the focus goes on (a click on
// "Guardar", or Tab to it and Space), and "Registro guardado." is said only
// when the table holds what the grid shows; closing then asks nothing. Back
// in the grid the typing goes on where it was.
TEST_F(GridEditorsTest, TheFocusOnDeshacerWithoutItsClickLeavesTheCellToBeSavedAsTyped)
{
    struct Case {
        const char* what;
        bool newRow;
        bool byKeys; // Tab on to "Guardar" and Space; else a click on it
    };
    const Case cases[] = {
        {"a saved row's name, a click on Guardar", false, false},
        {"a saved row's name, Tab and Space", false, true},
        {"a new row, a click on Guardar", true, false},
        {"a new row, Tab and Space", true, true},
    };
    for (const Editor& editor : editors()) {
        for (const Case& c : cases) {
            SCOPED_TRACE(editor.window.toStdString() + ": " + c.what);
            GridEditor* window = open(editor);
            ASSERT_NE(window, nullptr);
            DataGrid* grid = window->grdDataGrid();
            const TwoRows r = twoRows(editor);
            const int before = rows(editor);
            // A saved row gets "NUEVO" as its name; new rows get name1 or name2, so the two
            // new-row cases store different rows.
            const QString name = !c.newRow ? QStringLiteral("NUEVO") : c.byKeys ? r.name2 : r.name1;
            // The box count is taken here: the typing and the focus moves below must add no box.
            const auto boxes = harness.prompts().messageBoxes().size();
            QString code;
            if (c.newRow) {
                startNewRow(*window);
                code = c.byKeys ? r.code2 : r.code1;
                // Only the first two letters are typed before "Deshacer": "LI" of "LIMPIEZA" for
                // the other tables, "33" of "33%" for the rate table.
                typeRow(code, name.left(2));
            } else {
                chooseFirstName(*grid);
                // The saved row's code, used to find the row after the save.
                code = grid->Columns(0).Text();
                typeKeys(name.left(2));
            }
            pressDeshacerAndSlideOff(*window);
            ASSERT_NE(grid->cellEditor(), nullptr);
            EXPECT_EQ(grid->cellEditor()->text(), name.left(2));
            // Back in the cell: the typing goes on.
            QTest::mouseClick(grid->cellEditor(), Qt::LeftButton, Qt::NoModifier,
                              grid->cellEditor()->rect().center());
            QApplication::processEvents();
            ASSERT_TRUE(focusIn(grid));
            // Moves the caret to the end without selecting, so the rest of the name is added
            // rather than replacing anything.
            grid->cellEditor()->end(false);
            typeKeys(name.mid(2));
            EXPECT_EQ(grid->Columns(1).Text(), name);
            EXPECT_EQ(harness.prompts().messageBoxes().size(), boxes);
            // Leaves the focus on "Deshacer" again before the save.
            pressDeshacerAndSlideOff(*window);

            harness.expect(kSaved, mb::Information, kTitle, mb::OK);
            if (c.byKeys) {
                // Tab from "Deshacer" is expected to land on "Guardar"; the ASSERT checks it
                // before Space presses it.
                press(Qt::Key_Tab);
                auto* save = window->NavegadorReg1()->findChild<QWidget*>(QStringLiteral("CmdSave"));
                ASSERT_TRUE(save->hasFocus());
                press(Qt::Key_Space);
            } else {
                harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
            }
            EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
                << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
            // A new row adds one row; a changed row adds none.
            EXPECT_EQ(rows(editor), before + (c.newRow ? 1 : 0));
            // The table holds the code with the full name, as the grid shows it.
            EXPECT_EQ(rowsHolding(harness, editor, code, name), 1);
            EXPECT_EQ(grid->Columns(1).Text(), name);
            EXPECT_FALSE(window->NavegadorReg1()->RegModif());
            // Closing asks nothing: what was said saved is.
            harness.click(QStringLiteral("cmdClose"));
            QApplication::processEvents();
            EXPECT_FALSE(platform::isFormLoaded(editor.window));
            EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        }
    }
}

// A saved row's name left for "Deshacer" without its click, then the
// window closed by its frame: the close asks whether to save what the grid
// shows, and Yes stores it.
TEST_F(GridEditorsTest, ClosingWithTheFocusLeftOnDeshacerAsksToSaveTheCellAsTyped)
{
    for (const Editor& editor : editors()) {
        SCOPED_TRACE(editor.window.toStdString());
        GridEditor* window = open(editor);
        ASSERT_NE(window, nullptr);
        DataGrid* grid = window->grdDataGrid();
        chooseFirstName(*grid);
        // The first row's code, used afterwards to find the stored name.
        const QString code = grid->Columns(0).Text();
        typeKeys(QStringLiteral("NUEVO"));
        pressDeshacerAndSlideOff(*window);
        harness.expect(QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?"),
                       mb::YesNoCancel + mb::Question + mb::DefaultButton1, QStringLiteral("Guardar cambios..."),
                       mb::Yes);
        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        // Closes through the window's frame, not through cmdClose.
        window->close();
        QApplication::processEvents();
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
            << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        EXPECT_FALSE(platform::isFormLoaded(editor.window));
        // Yes stored the name as typed: "NUEVO" on the same code.
        EXPECT_EQ(rowsHolding(harness, editor, code, QStringLiteral("NUEVO")), 1);
    }
}

// A new row whose name was never typed, left for "Deshacer" without its
// click: "Guardar" meets the window's own check, not the engine's, and
// nothing is written; the undo itself still drops the row with no box.
TEST_F(GridEditorsTest, ANewRowLeftOnDeshacerWithoutItsClickIsCheckedBeforeItIsSaved)
{
    for (const Editor& editor : editors()) {
        SCOPED_TRACE(editor.window.toStdString());
        GridEditor* window = open(editor);
        ASSERT_NE(window, nullptr);
        DataGrid* grid = window->grdDataGrid();
        const int before = rows(editor);
        startNewRow(*window);
        typeKeys(twoRows(editor).code1);
        press(Qt::Key_Tab);
        // A key and its Backspace leave the name empty while the row is marked modified.
        typeKeys(QStringLiteral("X"));
        press(Qt::Key_Backspace);
        pressDeshacerAndSlideOff(*window);
        // The window's own empty-name box is the only box, and nothing is written.
        harness.expect(kCannotSave + emptyLine(editor.captions.at(1)), mb::Exclamation, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
            << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(rows(editor), before);
        EXPECT_TRUE(focusIn(grid));
        // The cursor waits on the name, the column to correct.
        EXPECT_EQ(grid->Col(), 1);
        EXPECT_TRUE(window->NavegadorReg1()->RegModif());

        pressDeshacerAndSlideOff(*window);
        // The undo drops the new row without a box, and the grid count falls back.
        harness.click(QStringLiteral("NavegadorReg1/CmdUndo"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        EXPECT_FALSE(window->NavegadorReg1()->RegModif());
        EXPECT_EQ(grid->ApproxCount(), before);
        harness.click(QStringLiteral("cmdClose"));
        QApplication::processEvents();
        EXPECT_FALSE(platform::isFormLoaded(editor.window));
        EXPECT_EQ(rows(editor), before);
    }
}

// The box head for a write refused because another connection holds the database. kNotSaved or
// kNotDeleted is appended to it.
const QString kLocked = QStringLiteral(
    "Otro puesto está guardando cambios en la base de datos en este momento y no se ha podido escribir en ella."
    "\r\rEspere un momento y repita la operación.\r\r");
// The box head for a database opened read-only, with the same endings.
const QString kReadOnly = QStringLiteral(
    "La base de datos es de sólo lectura: no se puede guardar ningún cambio.\r\rCompruebe que el archivo de la base "
    "de datos y su carpeta admiten cambios (permisos, unidad protegida contra escritura) y repita la operación.\r\r");
const QString kNotSaved = QStringLiteral("No se ha guardado el registro.");
const QString kNotDeleted = QStringLiteral("No se ha eliminado el registro.");

// Another desk holding the database: a second connection in the middle of
// writing, until it ends.
class OtherDesk {
public:
    // Opens a second connection, begins a transaction and runs an UPDATE that writes each contract
    // row unchanged. That holds the database for writing until the destructor rolls back.
    explicit OtherDesk(const QString& connectionString) : cn_(connectionString)
    {
        cn_.Open();
        cn_.BeginTrans();
        cn_.executeAction(QStringLiteral("UPDATE CONTRATOS SET OBJ_CTO = OBJ_CTO"));
    }
    // The rollback frees the database when the object leaves its scope. The tests use a block to
    // end the other desk's write.
    ~OtherDesk() { cn_.RollbackTrans(); }

private:
    platform::db::Connection cn_;
};

// Save and delete while another desk holds the database: the plain box
// saying so and what was not done, under the program's title, and the row
// as the clerk left it, to save or delete again once the other desk is done.
TEST_F(GridEditorsTest, WhileAnotherDeskWritesSaveAndDeleteSaySoPlainlyAndKeepTheRow)
{
    for (const Editor& editor : editors()) {
        SCOPED_TRACE(editor.window.toStdString());
        GridEditor* window = open(editor);
        ASSERT_NE(window, nullptr);
        DataGrid* grid = window->grdDataGrid();
        // A short busy timeout makes the refused write fail soon rather than wait for the other
        // desk.
        window->DatPrimaryRs().connection()->database().setBusyTimeout(20);
        const TwoRows r = twoRows(editor);
        const int before = rows(editor);
        startNewRow(*window);
        typeRow(r.code1, r.name1);
        {
            OtherDesk otherDesk(harness.db().connectionString());
            harness.expect(kLocked + kNotSaved, mb::OKOnly + mb::Exclamation, kTitle, mb::OK);
            harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
            EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
            EXPECT_EQ(rows(editor), before);
            EXPECT_TRUE(window->NavegadorReg1()->RegModif());
            // The refused row keeps both typed cells and stays modified.
            EXPECT_EQ(grid->Columns(0).Text(), r.code1);
            EXPECT_EQ(grid->Columns(1).Text(), r.name1);
        }
        // Once the other desk is done, the same row saves with no retyping.
        clickSaved();
        EXPECT_EQ(rowsHolding(harness, editor, r.code1, r.name1), 1);

        const auto rs = window->NavegadorReg1()->Recordset();
        // Moves to the first row, the one "Eliminar" then targets.
        rs->MoveFirst();
        const QString first = grid->Columns(0).Text();
        {
            OtherDesk otherDesk(harness.db().connectionString());
            harness.expect(QStringLiteral("¿Desea eliminar el registro actual?"),
                           mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::Yes);
            // The question is answered Yes, and then the lock box says the deletion was not done.
            harness.expect(kLocked + kNotDeleted, mb::OKOnly + mb::Exclamation, kTitle, mb::OK);
            harness.click(QStringLiteral("NavegadorReg1/CmdDel"));
            EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
                << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
            EXPECT_EQ(rows(editor), before + 1);
            // Neither the table nor the window's recordset loses the row.
            EXPECT_EQ(rs->RecordCount(), before + 1);
        }
        unload(window);
    }
}

TEST_F(GridEditorsTest, OnAReadOnlyDatabaseSaveAndDeleteSaySoPlainlyAndKeepTheRow)
{
    QString readOnly = harness.db().connectionString();
    // Only the copy passed to the windows is made read-only. The fixture's own connection string,
    // used for the counts, stays as it was.
    readOnly.replace(QStringLiteral("Mode=ReadWrite"), QStringLiteral("Mode=Read"));
    // Set before any editor opens, so every window in the loop opens on the read-only string.
    G::CadenaConexion = readOnly;
    for (const Editor& editor : editors()) {
        SCOPED_TRACE(editor.window.toStdString());
        GridEditor* window = open(editor);
        ASSERT_NE(window, nullptr);
        DataGrid* grid = window->grdDataGrid();
        const TwoRows r = twoRows(editor);
        const int before = rows(editor);
        startNewRow(*window);
        typeRow(r.code1, r.name1);
        harness.expect(kReadOnly + kNotSaved, mb::OKOnly + mb::Exclamation, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        EXPECT_EQ(rows(editor), before);
        EXPECT_TRUE(window->NavegadorReg1()->RegModif());
        EXPECT_EQ(grid->Columns(1).Text(), r.name1);
        // Escape drops the refused row before the deletion is tried.
        press(Qt::Key_Escape);

        window->NavegadorReg1()->Recordset()->MoveFirst();
        harness.expect(QStringLiteral("¿Desea eliminar el registro actual?"),
                       mb::YesNo + mb::Exclamation + mb::DefaultButton2, kTitle, mb::Yes);
        harness.expect(kReadOnly + kNotDeleted, mb::OKOnly + mb::Exclamation, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdDel"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        // The refused deletion leaves both the table and the recordset as they were.
        EXPECT_EQ(rows(editor), before);
        EXPECT_EQ(window->NavegadorReg1()->Recordset()->RecordCount(), before);
        unload(window);
    }
}

// After a refusal the caret is at the end of what was typed: the next key
// adds to it and replaces nothing. Another desk holding the database when
// "Nuevo" saves the row typed; then, once it is done, "Nuevo" saves it.
TEST_F(GridEditorsTest, AfterARefusalTheNextKeyAddsToWhatWasTyped)
{
    for (const Editor& editor : editors()) {
        SCOPED_TRACE(editor.window.toStdString());
        GridEditor* window = open(editor);
        ASSERT_NE(window, nullptr);
        DataGrid* grid = window->grdDataGrid();
        window->DatPrimaryRs().connection()->database().setBusyTimeout(20);
        const TwoRows r = twoRows(editor);
        startNewRow(*window);
        // The name is typed without its last letter: "LIMPIEZ" for the other tables, "33" for the
        // rate table.
        typeRow(r.code1, r.name1.left(r.name1.size() - 1));
        {
            OtherDesk otherDesk(harness.db().connectionString());
            harness.expect(kLocked + kNotSaved, mb::OKOnly + mb::Exclamation, kTitle, mb::OK);
            // "Nuevo" is refused while the other desk writes, with the plain lock box.
            harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
            EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
                << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        }
        EXPECT_TRUE(focusIn(grid));
        EXPECT_EQ(grid->Col(), 1);
        ASSERT_NE(grid->cellEditor(), nullptr);
        // The caret stands after the last typed letter, with nothing selected: 7 for "LIMPIEZ".
        EXPECT_EQ(grid->cellEditor()->cursorPosition(), r.name1.size() - 1);
        EXPECT_FALSE(grid->cellEditor()->hasSelectedText());
        // The last letter is added to the name, not typed over it.
        typeKeys(r.name1.right(1));
        EXPECT_EQ(grid->Columns(0).Text(), r.code1);
        EXPECT_EQ(grid->Columns(1).Text(), r.name1);
        // After the other desk has finished, "Nuevo" writes the whole row.
        harness.click(QStringLiteral("NavegadorReg1/CmdNew"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        EXPECT_EQ(rowsHolding(harness, editor, r.code1, r.name1), 1);
        unload(window);
    }
}

// The concept groups' code holds 13 characters and the name 50: typed,
// the keys past them are dropped and the row is stored as the grid shows
// it; a longer paste is refused by name and length, under the program's
// title, counting the pasted text alone (and saying what the cell keeps),
// the cell as it was.
TEST_F(GridEditorsTest, ACellTakesNoMoreThanItsFieldHoldsAndALongerPasteIsRefused)
{
    const Editor& editor = editors().back();
    GridEditor* window = open(editor);
    ASSERT_NE(window, nullptr);
    DataGrid* grid = window->grdDataGrid();
    const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
    startNewRow(*window);
    // F2 opens the cell editor, so the paste goes into it.
    press(Qt::Key_F2);
    ASSERT_NE(grid->cellEditor(), nullptr);
    QApplication::clipboard()->setText(letters);
    // The paste is checked before anything goes in: 36 characters against a limit of 13. The cell
    // stays empty.
    harness.expect(QStringLiteral("El texto pegado tiene 36 caracteres y la columna \"Código\" admite como máximo 13: "
                                  "no se ha pegado."),
                   mb::Exclamation, kTitle, mb::OK);
    QTest::keyClick(grid->cellEditor(), Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
        << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(grid->Columns(0).Text(), QString());

    // Thirteen pasted after one typed: thirteen, and the one the cell keeps.
    typeKeys(QStringLiteral("X"));
    QApplication::clipboard()->setText(letters.left(13));
    // 1 typed plus 13 pasted is 14, over 13. The box counts the paste alone and says what the cell
    // already holds, and the cell keeps only "X".
    harness.expect(QStringLiteral("El texto pegado tiene 13 caracteres y la columna \"Código\" admite como máximo 13 "
                                  "(la celda ya tiene 1): no se ha pegado."),
                   mb::Exclamation, kTitle, mb::OK);
    QTest::keyClick(grid->cellEditor(), Qt::Key_V, Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
        << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(grid->Columns(0).Text(), QStringLiteral("X"));
    // The X is rubbed out so the typed test starts from an empty cell.
    QTest::keyClick(grid->cellEditor(), Qt::Key_Backspace);

    typeKeys(letters);
    // Typing 36 characters keeps the first 13.
    EXPECT_EQ(grid->Columns(0).Text(), letters.left(13));
    press(Qt::Key_Tab);
    typeKeys(letters + letters);
    // The 72 characters typed into the name keep the first 50.
    EXPECT_EQ(grid->Columns(1).Text(), (letters + letters).left(50));
    clickSaved();
    // The stored row matches what the grid showed, at both limits.
    EXPECT_EQ(rowsHolding(harness, editor, letters.left(13), (letters + letters).left(50)), 1);
    unload(window);
}

// "Deshacer" by the route, as the clerk asks it.
void undoBy(UndoRoute route, WindowHarness& harness, GridEditor& window)
{
    switch (route) {
    // A failed click ASSERT ends only this helper.
    case UndoRoute::Click: ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdUndo"))); break;
    // The escape character goes through typeAtOnce, in the same way the typed-at-once rows go in.
    case UndoRoute::Escape: testsupport::typeAtOnce(QStringLiteral("\x1b")); break;
    case UndoRoute::TabSpace: {
        auto* undo = window.NavegadorReg1()->findChild<QWidget*>(QStringLiteral("CmdUndo"));
        ASSERT_NE(undo, nullptr);
        // The focus is put on the button as the clerk would, and then a blank presses it.
        ASSERT_TRUE(testsupport::focusAsClerk(*undo));
        testsupport::typeAtOnce(QStringLiteral(" "));
        break;
    }
    }
    // Events are processed once the route has run, so every check that follows sees its result.
    QApplication::processEvents();
}

// After "Deshacer" by every route, in every editor: a new row undone leaves
// no saved cell chosen, and the row typed at once straight after goes into
// a new row; a saved row's name undone shows its stored name again, chosen
// as Tab leaves a cell and not in edit, and what is typed replaces it.
// Saving then stores exactly that, every other row as it was.
TEST_F(GridEditorsTest, KeysTypedAtOnceAfterDeshacerNeverChangeASavedRow)
{
    // Three routes, a new or a saved row, and five editors: thirty passes. The rows saved in one
    // pass stay for the next, so "before" is read again each time.
    for (const UndoRoute route : {UndoRoute::Click, UndoRoute::Escape, UndoRoute::TabSpace}) {
        for (const bool newRow : {true, false}) {
            for (const Editor& editor : editors()) {
                SCOPED_TRACE(editor.window.toStdString() + (newRow ? ", a new row, " : ", a saved row, ")
                             + nameOf(route));
                // The log is emptied so that the box checks below see only this pass.
                harness.prompts().clear();
                GridEditor* window = open(editor);
                ASSERT_NE(window, nullptr);
                DataGrid* grid = window->grdDataGrid();
                const QStringList before = storedRows(harness, editor);
                QStringList after = before;
                QString savedName;
                if (newRow) {
                    startNewRow(*window);
                    // The code, a Tab and the name, typed all at once.
                    testsupport::typeAtOnce(editor.vat ? QStringLiteral("9\t9%") : QStringLiteral("NUE\tNUEVO"));
                } else {
                    chooseFirstName(*grid);
                    ASSERT_EQ(grid->Col(), 1);
                    savedName = grid->Columns(1).Text();
                    // Typing on the chosen name replaces it with "ZZ".
                    testsupport::typeAtOnce(QStringLiteral("ZZ"));
                }
                ASSERT_TRUE(window->NavegadorReg1()->RegModif());

                undoBy(route, harness, *window);
                // The undo shows no box at all. The streamed text names the first box if one came.
                EXPECT_TRUE(harness.prompts().messageBoxes().empty())
                    << harness.prompts().messageBoxes().front().text.toStdString();
                EXPECT_TRUE(focusIn(grid));
                EXPECT_FALSE(window->NavegadorReg1()->RegModif());
                EXPECT_EQ(storedRows(harness, editor), before);
                if (newRow) {
                    EXPECT_FALSE(grid->EditActive());
                    // After a new row is undone, no cell is chosen, so the keys typed next start a
                    // new row.
                    EXPECT_FALSE(grid->selectionModel()->hasSelection());
                    // A code of its own for each route: the table keeps the rows.
                    const QString n = QString::number(static_cast<int>(route) + 1);
                    const QString code = editor.vat ? QStringLiteral("3") + n : QStringLiteral("LM") + n;
                    const QString name = editor.vat ? code + QLatin1Char('%') : QStringLiteral("LIMPIEZA ") + n;
                    testsupport::typeAtOnce(code + QLatin1Char('\t') + name);
                    after << code + QLatin1Char('|') + name;
                } else {
                    EXPECT_FALSE(grid->EditActive());
                    EXPECT_EQ(grid->Col(), 1);
                    // The stored name is shown again and is chosen, not in edit, so the "X" typed
                    // next replaces it.
                    EXPECT_EQ(grid->Columns(1).Text(), savedName);
                    EXPECT_TRUE(grid->selectionModel()->isSelected(grid->currentIndex()));
                    testsupport::typeAtOnce(QStringLiteral("X"));
                    // Finds the row by its old name and expects it stored as the same code with
                    // name "X".
                    const auto row = std::find_if(after.begin(), after.end(), [&](const QString& r) {
                        return r.section(QLatin1Char('|'), 1) == savedName;
                    });
                    ASSERT_NE(row, after.end());
                    *row = row->section(QLatin1Char('|'), 0, 0) + QStringLiteral("|X");
                }
                EXPECT_TRUE(harness.prompts().messageBoxes().empty())
                    << harness.prompts().messageBoxes().front().text.toStdString();
                clickSaved();
                after.sort();
                EXPECT_EQ(storedRows(harness, editor), after);
                unload(window);
            }
        }
    }
}

// After "Guardar" clicked, in every editor: the caret is back in the grid
// with no saved cell chosen, and a row typed at once straight after goes
// into a new row; the row just saved (new or changed) keeps what was saved.
TEST_F(GridEditorsTest, KeysTypedAtOnceAfterASaveByClickBeginANewRowAndNeverChangeTheSavedOne)
{
    for (const bool newRow : {true, false}) {
        for (const Editor& editor : editors()) {
            SCOPED_TRACE(editor.window.toStdString() + (newRow ? ", a new row saved" : ", a saved row changed"));
            harness.prompts().clear();
            GridEditor* window = open(editor);
            ASSERT_NE(window, nullptr);
            DataGrid* grid = window->grdDataGrid();
            QStringList after = storedRows(harness, editor);
            if (newRow) {
                startNewRow(*window);
                testsupport::typeAtOnce(editor.vat ? QStringLiteral("9\t9%") : QStringLiteral("NUE\tNUEVO"));
                after << (editor.vat ? QStringLiteral("9|9%") : QStringLiteral("NUE|NUEVO"));
            } else {
                // The first row's name is opened for editing with the caret at its end, so "ZZ" is
                // added to the stored name.
                window->NavegadorReg1()->Recordset()->MoveFirst();
                grid->SetFocus();
                grid->setCol(1);
                QApplication::processEvents();
                const QString savedName = grid->Columns(1).Text();
                grid->setEditActive(true);
                grid->cellEditor()->end(false);
                testsupport::typeAtOnce(QStringLiteral("ZZ"));
                const auto row = std::find_if(after.begin(), after.end(), [&](const QString& r) {
                    return r.section(QLatin1Char('|'), 1) == savedName;
                });
                ASSERT_NE(row, after.end());
                *row += QStringLiteral("ZZ");
            }
            clickSaved();
            // Emptied after the save, so the box check below covers only the keys typed next.
            harness.prompts().clear();
            EXPECT_TRUE(focusIn(grid));
            EXPECT_FALSE(grid->EditActive());
            // No edit is active and no cell is chosen after the save, so the keys begin a new row.
            EXPECT_FALSE(grid->selectionModel()->hasSelection());

            // A code of its own for each case: the table keeps the rows.
            const QString n = newRow ? QStringLiteral("8") : QStringLiteral("9");
            const QString code = editor.vat ? QStringLiteral("3") + n : QStringLiteral("LM") + n;
            const QString name = editor.vat ? code + QLatin1Char('%') : QStringLiteral("LIMPIEZA ") + n;
            testsupport::typeAtOnce(code + QLatin1Char('\t') + name);
            EXPECT_TRUE(harness.prompts().messageBoxes().empty())
                << harness.prompts().messageBoxes().front().text.toStdString();
            after << code + QLatin1Char('|') + name;
            clickSaved();
            after.sort();
            EXPECT_EQ(storedRows(harness, editor), after);
            unload(window);
        }
    }
}

// The first keys typed into an empty editor, all at once (straight after it
// opens, or after "Deshacer" emptied it again): no box, the row begun with
// them, every key in its cell in the order typed, and stored as typed.
TEST_F(GridEditorsTest, TheFirstKeysTypedAtOnceIntoAnEmptyEditorAreStoredAsTyped)
{
    for (const bool undoneFirst : {false, true}) {
        for (const Editor& editor : editors()) {
            SCOPED_TRACE(editor.window.toStdString() + (undoneFirst ? ", after \"Deshacer\"" : ", as it opens"));
            harness.prompts().clear();
            // Empties the whole table, so the editor opens with no rows.
            harness.db().execute(QStringLiteral("DELETE FROM ") + editor.table);
            GridEditor* window = open(editor);
            ASSERT_NE(window, nullptr);
            ASSERT_EQ(window->NavegadorReg1()->Recordset()->RecordCount(), 0);
            // The focus is put on the grid as the clerk would. No "Nuevo" is clicked before the
            // typing.
            ASSERT_TRUE(testsupport::focusAsClerk(*window->grdDataGrid()));
            if (undoneFirst) {
                startNewRow(*window);
                // A half-typed row, undone by Escape, leaves the editor empty again.
                testsupport::typeAtOnce(QStringLiteral("12\t"));
                undoBy(UndoRoute::Escape, harness, *window);
                ASSERT_EQ(window->NavegadorReg1()->Recordset()->RecordCount(), 0);
            }
            const QString code = editor.vat ? QStringLiteral("21") : QStringLiteral("LIM");
            const QString name = editor.vat ? QStringLiteral("21%") : QStringLiteral("LIMPIEZA");
            // The first key begins the row, and every key goes to its cell in the order typed.
            testsupport::typeAtOnce(code + QLatin1Char('\t') + name);
            EXPECT_TRUE(harness.prompts().messageBoxes().empty())
                << harness.prompts().messageBoxes().front().text.toStdString();
            EXPECT_EQ(window->grdDataGrid()->Columns(0).Text(), code);
            EXPECT_EQ(window->grdDataGrid()->Columns(1).Text(), name);
            clickSaved();
            // Exactly one row is stored, as typed.
            EXPECT_EQ(storedRows(harness, editor), QStringList{code + QLatin1Char('|') + name});
            unload(window);
        }
    }
}

// Keys typed at once straight after a click on "Guardar" or "Eliminar" (the
// deletion done, declined, or refused for a group in use): they begin the
// next row (nothing is lost on the strip, no blank lands on a button) and
// no saved row changes.
TEST_F(GridEditorsTest, KeysTypedAtOnceAfterASaveOrADeleteBeginTheNextRow)
{
    enum class After { Saved, Deleted, DeleteDeclined, DeleteRefused };
    struct Case {
        After after;
        const char* name;
    };
    // The deletion last: it may leave an editor empty.
    const std::vector<Case> cases = {{After::Saved, "\"Guardar\""},
                                     {After::DeleteDeclined, "\"Eliminar\" and No"},
                                     {After::DeleteRefused, "\"Eliminar\" on a group in use"},
                                     {After::Deleted, "\"Eliminar\" and Sí"}};
    for (const Case& c : cases) {
        for (const Editor& editor : editors()) {
            // The refused deletion applies only to the concept groups, and G1 is given a concept
            // there.
            if (c.after == After::DeleteRefused) {
                if (editor.window != QLatin1String("FrmCONCEPTOS_GRUPOS"))
                    continue;
                // INSERT OR IGNORE keeps G1 when it is already there, so the insert does not fail.
                harness.db().execute(
                    QStringLiteral("INSERT OR IGNORE INTO CONCEPTOS_GRUPOS VALUES ('E01', 'C0001', 'G1', 'GRUPO UNO')"));
                harness.db().addConcept({.group = QStringLiteral("G1")});
            }
            SCOPED_TRACE(editor.window.toStdString() + ", after " + c.name);
            harness.prompts().clear();
            GridEditor* window = open(editor);
            ASSERT_NE(window, nullptr);
            DataGrid* grid = window->grdDataGrid();
            const TwoRows typed = twoRows(editor);
            QStringList expected = storedRows(harness, editor);
            // The row the grid marks is the one that "Eliminar" targets. It is read as "code|name"
            // before any action.
            const QString marked = grid->model()->index(grid->Row(), 0).data().toString() + QLatin1Char('|')
                                   + grid->model()->index(grid->Row(), 1).data().toString();
            const QString question = QStringLiteral("¿Desea eliminar el registro actual?");
            const int questionFlags = mb::YesNo + mb::Exclamation + mb::DefaultButton2;
            switch (c.after) {
            case After::Saved:
                startNewRow(*window);
                testsupport::typeAtOnce(typed.code1 + QLatin1Char('\t') + typed.name1);
                clickSaved();
                expected << typed.code1 + QLatin1Char('|') + typed.name1;
                break;
            case After::Deleted:
                harness.expect(question, questionFlags, kTitle, mb::Yes);
                harness.expect(QStringLiteral("¡El registro ha sido eliminado!"), mb::Information, kTitle, mb::OK);
                harness.click(QStringLiteral("NavegadorReg1/CmdDel"));
                expected.removeOne(marked);
                break;
            case After::DeleteDeclined:
                // Declined: nothing is deleted and the expected rows stay as they were.
                harness.expect(question, questionFlags, kTitle, mb::No);
                harness.click(QStringLiteral("NavegadorReg1/CmdDel"));
                break;
            case After::DeleteRefused:
                // The refused case must stand on G1, the group in use.
                ASSERT_EQ(marked, QStringLiteral("G1|GRUPO UNO"));
                harness.expect(QStringLiteral("No se puede eliminar o cambiar el registro porque la tabla 'CONCEPTOS' "
                                              "incluye registros relacionados."),
                               mb::Critical, kTitle, mb::OK);
                harness.click(QStringLiteral("NavegadorReg1/CmdDel"));
                break;
            }
            EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
            // The keys must begin a new row after each case, without landing on a button.
            testsupport::typeAtOnce(typed.code2 + QLatin1Char('\t') + typed.name2);
            EXPECT_TRUE(focusIn(grid));
            EXPECT_EQ(grid->Columns(0).Text(), typed.code2);
            EXPECT_EQ(grid->Columns(1).Text(), typed.name2);
            clickSaved();
            expected << typed.code2 + QLatin1Char('|') + typed.name2;
            expected.sort();
            EXPECT_EQ(storedRows(harness, editor).join(QLatin1Char(';')).toStdString(),
                      expected.join(QLatin1Char(';')).toStdString());
            unload(window);
            // Removes the rows the case added (LIM and LAV, or rates 33 and 44) so the next case
            // can add them again.
            harness.db().execute(QStringLiteral("DELETE FROM ") + editor.table + QStringLiteral(" WHERE ")
                                 + (editor.vat ? QStringLiteral("Tipo_Iva IN (33, 44)")
                                               : codeField(editor) + QStringLiteral(" IN ('LIM', 'LAV')")));
            // The concept tying G1 is removed, so the later "Sí" case can delete G1 if it stands
            // on it.
            if (c.after == After::DeleteRefused)
                harness.db().execute(QStringLiteral("DELETE FROM CONCEPTOS WHERE COD_CONCEPTOGR = 'G1'"));
        }
    }
}

} // namespace
