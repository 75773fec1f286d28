// The contract window on a fixture database with scripted message boxes:
// opening and defaults, the save checks in their order, the display rules,
// the three grids with their key filters, row checks and navigators, the
// fault mends (an active contract keeps no state date, keys of rows in
// use), a scripted session and pictures of every page.

#include "masterdata/frmCONTRATOS.h"

#include "masterdata/frmCLIENTES.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundComboBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/ControlColors.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataList.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Connection.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "regista/RegistaReg2.h"
#include "shell/AvisosContexto.h"
#include "tests/support/ClerkKeys.h"
#include "tests/support/KeysAtOnce.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QItemSelectionModel>
#include <QTabBar>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace mb = platform::mb;
using masterdata::frmCONTRATOS;
using platform::Variant;
using platform::controls::DataGrid;
using testsupport::WindowHarness;

namespace {

// The title most scripted boxes carry. The save question carries "Guardar cambios...", and the
// engine's refusals carry "Error al Guardar" or "Error al Eliminar".
const QString kTitle = QStringLiteral("Gestión de Facturación");
// The refusal a grid gives while the contract itself has changes that are neither saved nor
// undone. The grid-editing tests and the empty-grid "Nuevo" test each script it once per attempt.
const QString kPrincipal = QStringLiteral(
    "Antes de realizar la operación \"Guarde\" o \"Deshaga\" los cambios realizados en el registro principal.");
// The information box after each successful save, of the contract or of a grid row. Tests that
// save script it before the click, and pendingAnswers of zero afterwards shows it was shown.
const QString kSaved = QStringLiteral("Registro guardado.");
// One message covers every forbidden character in the contract code. The check table expects this
// same text for "../..", a colon, an apostrophe, a double quote and a back-slash.
const QString kCodeRefused = QStringLiteral(
    "El dato \"Código del Contrato, Nº de Obra, etc.\" no puede contener los caracteres  /  \\  :  '  \"  ni  ..  ni caracteres "
    "de control: forma parte del nombre de los ficheros que genera el programa.");

// Returns the application's focus widget only when it lies inside window. A focus left in another
// window, or no focus at all, gives null. Failure messages print the result's object name, or
// "nothing".
QWidget* focused(QWidget* window)
{
    // focusWidget may be null, so the && test comes before isAncestorOf is asked.
    QWidget* widget = QApplication::focusWidget();
    return widget && window->isAncestorOf(widget) ? widget : nullptr;
}

// True when the focus is in widget or inside it.
bool hasFocusIn(QWidget* window, QWidget* widget)
{
    // A date picker or a grid with an open cell editor keeps the focus in a child widget. So the
    // control counts as focused when it holds the focus itself or any descendant does.
    QWidget* now = focused(window);
    return now && (now == widget || widget->isAncestorOf(now));
}

// While the grid has an open cell editor, keys go to that editor; otherwise they go to the grid,
// whose first key may open one. Example: in typeIntoGrid("ABCDE"), "A" reaches the grid and the
// later letters reach the editor it opened.
QWidget* keyTarget(DataGrid& grid)
{
    // The cast gives both arms of the conditional the same pointer type.
    return grid.cellEditor() ? static_cast<QWidget*>(grid.cellEditor()) : &grid;
}

// keyTarget is asked again for the release, because the press may have opened or closed the cell
// editor in between. Both events are delivered synchronously, so the grid's state can be checked
// as soon as this returns.
void sendKey(DataGrid& grid, int key, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(keyTarget(grid), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QApplication::sendEvent(keyTarget(grid), &release);
}

// Types into the grid's current cell as the user does.
void typeIntoGrid(DataGrid& grid, const QString& text)
{
    // Letters and digits get their Qt key code, which for A–Z and 0–9 equals the upper-case
    // character code. Every other character is sent as Key_unknown and still carries its text.
    // Example: "2.5" sends Key_2, then Key_unknown with text ".", then Key_5, so the grid's key
    // filter sees the point as text.
    for (const QChar c : text) {
        // Upper-casing only chooses the key code. The event text keeps the case typed, so a
        // lower-case letter still arrives lower-case.
        const char16_t u = c.toUpper().unicode();
        const int key = (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ? int(u) : int(Qt::Key_unknown);
        sendKey(grid, key, QString(c));
    }
}

// Only Return is given text, "\r". Tab, Down, Up, Home and the other named keys go out with empty
// text, so the grid reacts to them by key code alone.
void pressKey(DataGrid& grid, int key)
{
    sendKey(grid, key, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
}

// Each test gets its own harness and fixture database, with the contract window registered. Rows a
// test needs are added before open. Rows added after open need ActualizaForm or cmdRefresh before
// the window shows them, as the grid tests do.
class ContractWindowTest : public ::testing::Test {
protected:
    void SetUp() override { harness.registerWindow<frmCONTRATOS>(); }

    // A contract that passes every check: ends 31/12/2013, state "A".
    void addContract(const QString& code = testsupport::kContract)
    {
        // The UPDATE binds the code as ?1, so when a test adds several contracts only the one just
        // added gets the end date, payment term and way of payment the checks want.
        harness.db().addContract({.code = code});
        harness.db().execute(QStringLiteral("UPDATE CONTRATOS SET FECFIN_CTO = '2013-12-31', VENCPAG_CTO = 30, "
                                            "FORPAG_CTO = 'TR' WHERE COD_CTO = ?1"),
                             {Variant(code)});
    }

    // The callback sets the company and client on the window being opened. The no-client test
    // opens without it and sees every contract. It returns null when the window does not open, and
    // callers ASSERT on that.
    frmCONTRATOS* open(const QString& company = testsupport::kCompany, const QString& client = testsupport::kClient)
    {
        return harness.open<frmCONTRATOS>(QStringLiteral("frmCONTRATOS"), [&](frmCONTRATOS& window) {
            window.CodEmpresa = company;
            window.NifCliente = client;
        });
    }

    // Finds a control of the open window by object name through the harness. Elsewhere a path such
    // as "NavegadorReg1/CmdSave" names a button inside a navigator.
    template <class W>
    W* control(const QString& name)
    {
        return harness.control<W>(name);
    }

    // Reads one value straight from the fixture database. The checks therefore see what was
    // written, not what the window's recordsets hold.
    Variant stored(const QString& sql, const std::vector<Variant>& params = {})
    {
        return harness.db().scalar(sql, params);
    }

    WindowHarness harness;
};

TEST_F(ContractWindowTest, AClientWithoutContractsOpensOnANewContractWithTheDefaults)
{
    harness.db().addClient({});
    // The clock is fixed at 20/05/2013 10:00, and the new contract takes its start date from it.
    // The picker shows only the date, "20/05/2013".
    platform::ScopedClock clock(platform::DateValue(QDate(2013, 5, 20), QTime(10, 0)));
    frmCONTRATOS* window = open();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), " Contratos");
    // rowChanged is already true right after opening. The window began a new contract because the
    // client has none, and nothing of it is saved yet.
    EXPECT_TRUE(window->rowChanged());
    EXPECT_EQ(window->txtCOD_EMPRESA()->Text(), "E01");
    EXPECT_EQ(control<platform::controls::BoundTextBox>(QStringLiteral("txtNIF_CLIENTE"))->Text(), "P2800000H");
    EXPECT_EQ(window->MkCOD_CTO()->Text(), "");
    EXPECT_EQ(control<platform::controls::DatePicker>(QStringLiteral("DTP_FECINI_CTO"))->Text(), "20/05/2013");
    EXPECT_EQ(window->DCmESTADO_CTO()->BoundText(), "A");
    EXPECT_EQ(control<platform::controls::BoundComboBox>(QStringLiteral("CmbNPROMAX_CTO"))->Text(), "0");
    EXPECT_EQ(window->DCmTIVA_CTO()->BoundText(), "7");
    EXPECT_EQ(control<platform::controls::DataCombo>(QStringLiteral("DCmPERFACT_CTO"))->BoundText(), "1");
    EXPECT_EQ(control<platform::controls::DataCombo>(QStringLiteral("DCmFORPAG_CTO"))->BoundText(), "TR");
    EXPECT_EQ(control<platform::controls::DataCombo>(QStringLiteral("DCmTIPODOCUMENTOCLI_CTO"))->BoundText(), "1");
    EXPECT_EQ(control<platform::controls::DataCombo>(QStringLiteral("DCmTIPODOCUMENTOUSU_CTO"))->BoundText(), "1");
    EXPECT_EQ(control<platform::controls::BoundComboBox>(QStringLiteral("CmbINFDETFACT_CTO"))->Text(),
              "DRFacturasPagador");
    EXPECT_EQ(control<platform::controls::BoundCheckBox>(QStringLiteral("chkEXENTOIVA_CTO"))->value(), 0);
    EXPECT_EQ(control<platform::controls::BoundCheckBox>(QStringLiteral("chkPRECIOIVAINC_CTO"))->value(), 0);
    // The caret starts in the contract code, which the defaults cannot fill.
    EXPECT_TRUE(hasFocusIn(window, window->MkCOD_CTO()));
    EXPECT_EQ(window->SSTab1()->Tabs(), 5);
    // The caption is compared exactly as the window sets it, with its accelerator ampersand.
    EXPECT_EQ(window->SSTab1()->TabCaption(2), "&Pefiles");
}

// One case of the save checks: what is changed, the box, where the focus
// goes and the page in front afterwards.
struct SaveCheck {
    // Starts with the check's number in the order ValidadoRegistro runs them; several cases can
    // share a number. A name containing "pending" also marks a case that must refuse the save
    // without a message of its own.
    const char* name;
    // Applied to a freshly opened window on page 0. It may also script boxes through the harness,
    // as the pending cases do with the save question.
    std::function<void(frmCONTRATOS&, WindowHarness&)> change;
    QString message; // empty: the contract may be saved
    QString focus;   // the control that has the focus afterwards
    // The page index expected in front after ValidadoRegistro. Every case starts on page 0, so 1
    // or 3 here shows that the check brought its field's page forward.
    int page;
};

// A plain findChild by object name under the window. It needs no fixture, so the check table's
// lambdas can use it.
template <class W>
W* named(frmCONTRATOS& window, const char* name)
{
    return window.findChild<W*>(QString::fromLatin1(name));
}

// The check table names controls of four kinds, so each kind is tried in turn. A name that matches
// none fails the test instead of quietly skipping the change.
void setText(frmCONTRATOS& w, const char* name, const QString& text)
{
    if (auto* box = named<platform::controls::BoundTextBox>(w, name))
        box->setText(text);
    else if (auto* masked = named<platform::controls::MaskedEdit>(w, name))
        masked->setText(text);
    else if (auto* combo = named<platform::controls::BoundComboBox>(w, name))
        combo->setText(text);
    else if (auto* data = named<platform::controls::DataCombo>(w, name))
        data->setText(text);
    else
        ADD_FAILURE() << name;
}

// An empty string clears the picker to a null Variant, which is how "end date empty" is set up.
// Otherwise the date is read as yyyy-MM-dd, so "2011-12-31" becomes 31/12/2011.
void setDate(frmCONTRATOS& w, const char* name, const QString& isoDate)
{
    auto* picker = named<platform::controls::DatePicker>(w, name);
    picker->setValue(isoDate.isEmpty() ? Variant() : Variant(platform::DateValue(QDate::fromString(isoDate, Qt::ISODate))));
}

// A pending new row in a grid's recordset.
void pendingRow(regista::RegistaReg2& nav, const QString& field, const Variant& value)
{
    // AddNew plus one field set leave an unsaved row in the grid's recordset without any typing.
    // ValidadoRegistro then finds a grid with pending changes and asks the save question.
    nav.Recordset()->AddNew();
    nav.Recordset()->Fields(field).setValue(value);
}

// The message for checks whose text names no field; the state, rate, period, term, numbering and
// layout cases all share it.
const QString kEmpty = QStringLiteral("El dato  no puede quedar vacío.");
// Asked when a grid holds an unsaved row. The pending cases answer Cancel, so the contract is not
// saved.
const QString kSaveQuestion = QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?");

// Each case opens a new harness and database of its own, so one case's change, open box or page
// cannot leak into the next.
TEST_F(ContractWindowTest, TheSaveChecksRunInTheirOrderWithTheirMessagesFocusAndPage)
{
    const std::vector<SaveCheck> checks = {
        {"1 company of 2 characters", [](frmCONTRATOS& w, WindowHarness&) { setText(w, "txtCOD_EMPRESA", "E0"); },
         QStringLiteral("Escriba el dato correctamente."), QStringLiteral("txtCOD_EMPRESA"), 0},
        {"2 client empty", [](frmCONTRATOS& w, WindowHarness&) { setText(w, "txtNIF_CLIENTE", ""); }, kEmpty,
         QStringLiteral("txtNIF_CLIENTE"), 0},
        {"3 code empty", [](frmCONTRATOS& w, WindowHarness&) { setText(w, "MkCOD_CTO", ""); },
         QStringLiteral("El dato  \"Código del Contrato, Nº de Obra, etc.\" no puede quedar vacío."),
         QStringLiteral("MkCOD_CTO"), 0},
        {"3 code ../.., part of the file names",
         [](frmCONTRATOS& w, WindowHarness&) { setText(w, "MkCOD_CTO", "../.."); }, kCodeRefused,
         QStringLiteral("MkCOD_CTO"), 0},
        {"3 code with a colon", [](frmCONTRATOS& w, WindowHarness&) { setText(w, "MkCOD_CTO", "C:01"); }, kCodeRefused,
         QStringLiteral("MkCOD_CTO"), 0},
        {"3 code with an apostrophe", [](frmCONTRATOS& w, WindowHarness&) { setText(w, "MkCOD_CTO", "C'9"); },
         kCodeRefused, QStringLiteral("MkCOD_CTO"), 0},
        {"3 code with a double quote", [](frmCONTRATOS& w, WindowHarness&) { setText(w, "MkCOD_CTO", "C\"9"); },
         kCodeRefused, QStringLiteral("MkCOD_CTO"), 0},
        {"3 code with a back-slash", [](frmCONTRATOS& w, WindowHarness&) { setText(w, "MkCOD_CTO", "C\\01"); },
         kCodeRefused, QStringLiteral("MkCOD_CTO"), 0},
        {"4 prefix empty", [](frmCONTRATOS& w, WindowHarness&) { setText(w, "txtPREFIJOCODUSU_CTO", ""); },
         QStringLiteral("El dato  \"Prefijo COD_USU\" no puede quedar vacío."), QStringLiteral("txtPREFIJOCODUSU_CTO"),
         0},
        {"5 prefix 1.2.3, the focus stays",
         [](frmCONTRATOS& w, WindowHarness&) {
             setText(w, "txtPREFIJOCODUSU_CTO", "1.2.3");
             named<QWidget>(w, "txtOBJ_CTO")->setFocus();
         },
         QStringLiteral("Escriba el dato \"Prefijo COD_USU\" correctamente."), QStringLiteral("txtOBJ_CTO"), 0},
        {"6 object empty", [](frmCONTRATOS& w, WindowHarness&) { setText(w, "txtOBJ_CTO", ""); },
         QStringLiteral("El dato  \"Objeto del Contrato (breve descripción del objeto)\" no puede quedar vacío."),
         QStringLiteral("txtOBJ_CTO"), 0},
        {"7 state not in the list", [](frmCONTRATOS& w, WindowHarness&) { setText(w, "DCmESTADO_CTO", "X"); }, kEmpty,
         QStringLiteral("DCmESTADO_CTO"), 0},
        {"8 end date empty", [](frmCONTRATOS& w, WindowHarness&) { setDate(w, "DTP_FECFIN_CTO", {}); },
         QStringLiteral("El dato  \"Fecha de Finalización\" no puede quedar vacío."), QStringLiteral("DTP_FECFIN_CTO"), 0},
        {"8 end date one day before the start",
         [](frmCONTRATOS& w, WindowHarness&) { setDate(w, "DTP_FECFIN_CTO", "2011-12-31"); },
         QStringLiteral("La Fecha de Finalización debe ser posterior o igual a la Fecha de Inicio."),
         QStringLiteral("DTP_FECFIN_CTO"), 0},
        {"8 ended without a state date",
         [](frmCONTRATOS& w, WindowHarness&) { w.DCmESTADO_CTO()->setBoundText("B"); },
         QStringLiteral("El dato  \"Fecha de Baja\" no puede quedar vacío."), QStringLiteral("DTPFECEST_CTO"), 0},
        {"8 extended before the start",
         [](frmCONTRATOS& w, WindowHarness&) {
             w.DCmESTADO_CTO()->setBoundText("P");
             setDate(w, "DTPFECEST_CTO", "2011-06-01");
         },
         QStringLiteral("La Fecha de Baja debe ser posterior o igual a la Fecha de Inicio."),
         QStringLiteral("DTPFECEST_CTO"), 0},
        {"9 extensions empty", [](frmCONTRATOS& w, WindowHarness&) { setText(w, "CmbNPROMAX_CTO", ""); }, kEmpty,
         QStringLiteral("CmbNPROMAX_CTO"), 0},
        {"10 not exempt without a rate", [](frmCONTRATOS& w, WindowHarness&) { setText(w, "DCmTIVA_CTO", ""); },
         kEmpty, QStringLiteral("DCmTIVA_CTO"), 1},
        {"12 period not in the list", [](frmCONTRATOS& w, WindowHarness&) { setText(w, "DCmPERFACT_CTO", "X"); },
         kEmpty, QStringLiteral("DCmPERFACT_CTO"), 1},
        {"12 way of payment not in the list",
         [](frmCONTRATOS& w, WindowHarness&) { setText(w, "DCmFORPAG_CTO", "X"); }, kEmpty,
         QStringLiteral("DCmFORPAG_CTO"), 1},
        {"13 payment term empty", [](frmCONTRATOS& w, WindowHarness&) { setText(w, "CmbVENCPAG_CTO", ""); }, kEmpty,
         QStringLiteral("CmbVENCPAG_CTO"), 1},
        {"14 user numbering empty",
         [](frmCONTRATOS& w, WindowHarness&) { setText(w, "DCmTIPONUMFACTUSUS_CTO", ""); }, kEmpty,
         QStringLiteral("DCmTIPONUMFACTUSUS_CTO"), 1},
        {"14 client document empty",
         [](frmCONTRATOS& w, WindowHarness&) { setText(w, "DCmTIPODOCUMENTOCLI_CTO", ""); }, kEmpty,
         QStringLiteral("DCmTIPODOCUMENTOCLI_CTO"), 1},
        {"14 user document empty",
         [](frmCONTRATOS& w, WindowHarness&) { setText(w, "DCmTIPODOCUMENTOUSU_CTO", ""); }, kEmpty,
         QStringLiteral("DCmTIPODOCUMENTOUSU_CTO"), 1},
        {"15 layout empty", [](frmCONTRATOS& w, WindowHarness&) { setText(w, "CmbINFDETFACT_CTO", ""); }, kEmpty,
         QStringLiteral("CmbINFDETFACT_CTO"), 1},
        {"16 counters kept pending",
         [](frmCONTRATOS& w, WindowHarness& h) {
             pendingRow(*w.NavegadorReg2NumFact(), QStringLiteral("ANYOFACT_NUMFACT"), Variant(2013));
             h.expect(kSaveQuestion, mb::YesNoCancel + mb::Question + mb::DefaultButton1,
                      QStringLiteral("Guardar cambios..."), mb::Cancel);
         },
         {}, QStringLiteral("NavegadorReg2NumFact"), 1},
        {"17 concepts kept pending",
         [](frmCONTRATOS& w, WindowHarness& h) {
             pendingRow(*w.NavegadorReg2Conceptos(), QStringLiteral("COD_CONCEPTO"), Variant(QStringLiteral("NUE")));
             h.expect(kSaveQuestion, mb::YesNoCancel + mb::Question + mb::DefaultButton1,
                      QStringLiteral("Guardar cambios..."), mb::Cancel);
         },
         {}, QStringLiteral("NavegadorReg2Conceptos"), 3},
        {"18 a contract without a general numbering kind",
         [](frmCONTRATOS& w, WindowHarness&) { setText(w, "DCmTIPONUMFACT_CTO", ""); }, {}, {}, 0},
    };
    // The fixture's own harness is left unused here; each case builds its contract and window in
    // h.
    for (const SaveCheck& check : checks) {
        WindowHarness h;
        h.registerWindow<frmCONTRATOS>();
        h.db().addContract({});
        // There is no WHERE because the database holds just this contract. Unlike addContract, the
        // way of payment keeps whatever addContract gave it.
        h.db().execute(QStringLiteral("UPDATE CONTRATOS SET FECFIN_CTO = '2013-12-31', VENCPAG_CTO = 30"));
        auto* window = h.open<frmCONTRATOS>(QStringLiteral("frmCONTRATOS"));
        ASSERT_NE(window, nullptr) << check.name;
        // Every case starts from page 0, whatever page opening left in front.
        window->SSTab1()->setTab(0);
        check.change(*window, h);
        // The pending cases have no message of their own, so only their name tells the save-result
        // check to expect a refusal.
        const bool pending = QString::fromLatin1(check.name).contains(QLatin1String("pending"));
        // The box is scripted before the check runs. A message starting with QLatin1Char('\xa1')
        // would be expected as Information; no message in this table starts that way, so each
        // expects Exclamation.
        if (!check.message.isEmpty())
            h.expect(check.message, check.message.startsWith(QLatin1Char('\xa1')) ? mb::Information : mb::Exclamation,
                     kTitle, mb::OK);
        // ValidadoRegistro is true only when the contract may be saved. Of all the cases only 18
        // has no message and no pending row, so it alone expects true.
        const bool saved = window->ValidadoRegistro();
        EXPECT_EQ(saved, check.message.isEmpty() && !pending) << check.name;
        // Case 18 names no focus; only its page, 0, is checked.
        if (!check.focus.isEmpty()) {
            // The focus name goes back through Latin-1 because named takes a const char*. On
            // failure the message says which control does hold the focus.
            EXPECT_TRUE(hasFocusIn(window, named<QWidget>(*window, check.focus.toLatin1().constData())))
                << check.name << " focus in "
                << (focused(window) ? focused(window)->objectName().toStdString() : std::string("nothing"));
        }
        // For example, "10 not exempt without a rate" starts on page 0 and must end on page 1,
        // where DCmTIVA_CTO lies.
        EXPECT_EQ(window->SSTab1()->Tab(), check.page) << check.name;
    }
}

// The prefix is a whole number: typed points and commas do not reach the
// box; a pasted text that is none waits there without the field's error,
// and the save refuses it with the check's own message, storing nothing.
TEST_F(ContractWindowTest, ThePrefixTakesWholeNumbersOnlyAndTheSaveNamesIt)
{
    addContract();
    frmCONTRATOS* window = open();
    ASSERT_NE(window, nullptr);
    auto* prefix = control<platform::controls::BoundTextBox>(QStringLiteral("txtPREFIJOCODUSU_CTO"));
    // The key filter drops the point and the comma, so "1.2,3" typed key by key leaves "123".
    harness.type(QStringLiteral("txtPREFIJOCODUSU_CTO"), QStringLiteral("1.2,3"));
    EXPECT_EQ(prefix->Text(), QStringLiteral("123"));

    const QString refused = QStringLiteral("Escriba el dato \"Prefijo COD_USU\" correctamente.");
    // Each pasted text lies outside the filter's reach: a point, a comma or a minus sign.
    for (const char* pasted : {"1.2.3", "1,5", "-7"}) {
        SCOPED_TRACE(pasted);
        harness.focus(QStringLiteral("txtPREFIJOCODUSU_CTO"));
        prefix->lineEdit()->selectAll();
        // insert writes into the line edit without key events, so the filter never sees it, as
        // with a paste.
        prefix->lineEdit()->insert(QString::fromLatin1(pasted)); // as a paste
        EXPECT_EQ(prefix->Text(), QString::fromLatin1(pasted));
        // No box is scripted before leaving the box. A box shown here would be unexpected.
        harness.focus(QStringLiteral("txtOBJ_CTO")); // leaving the box shows nothing
        // The save's own check refuses the text with the prefix's message, and the stored prefix
        // stays 1, what the contract held before.
        harness.expect(refused, mb::Exclamation, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        EXPECT_EQ(platform::CLng(stored(QStringLiteral("SELECT PREFIJOCODUSU_CTO FROM CONTRATOS"))), 1);
    }
    // A whole number passes both the filter and the check, and 15 is stored.
    harness.type(QStringLiteral("txtPREFIJOCODUSU_CTO"), QStringLiteral("15"));
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_EQ(platform::CLng(stored(QStringLiteral("SELECT PREFIJOCODUSU_CTO FROM CONTRATOS"))), 15);
}

TEST_F(ContractWindowTest, TheStateShowsItsColourAndDate)
{
    addContract();
    frmCONTRATOS* window = open();
    ASSERT_NE(window, nullptr);
    // One state typed or chosen, and what the combo's colour, the state date and its label must
    // then show.
    struct Case {
        QString state;
        std::int64_t colour; // -1: unchanged
        bool dateShown;
        QString label;
    };
    // After "B": another value leaves colour, label and picker as they were.
    const std::vector<Case> cases = {
        {QStringLiteral("A"), 8388608, false, QStringLiteral("Fecha Baja:")},
        {QStringLiteral("P"), 8388608, true, QStringLiteral("Fecha Prórr.:")},
        {QStringLiteral("B"), 176, true, QStringLiteral("Fecha Baja:")},
        {QStringLiteral("X"), 176, true, QStringLiteral("Fecha Baja:")},
    };
    for (const Case& c : cases) {
        // setText puts in text that no list entry has, while setBoundText picks an entry by its
        // bound value. "X" therefore matches nothing, and colour, label and picker must stay as
        // "B" left them.
        if (c.state == QLatin1String("X"))
            window->DCmESTADO_CTO()->setText(c.state);
        else
            window->DCmESTADO_CTO()->setBoundText(c.state);
        // colorFromVb turns the stored integer into the colour compared with the combo's
        // foreground.
        EXPECT_EQ(window->DCmESTADO_CTO()->ForeColor(), platform::controls::colorFromVb(c.colour)) << c.state.toStdString();
        // isHidden reports an explicit hide even while the page holding the control is not in
        // front, where isVisible would be false anyway.
        EXPECT_EQ(!window->DTPFECEST_CTO()->isHidden(), c.dateShown) << c.state.toStdString();
        EXPECT_EQ(!window->lblFechaBaja()->isHidden(), c.dateShown) << c.state.toStdString();
        if (c.dateShown) {
            EXPECT_EQ(window->lblFechaBaja()->text(), c.label) << c.state.toStdString();
        }
    }
}

TEST_F(ContractWindowTest, TheVatAndDateRulesCorrectOrRefuseTheContract)
{
    addContract();
    frmCONTRATOS* window = open();
    ASSERT_NE(window, nullptr);
    auto* exento = control<platform::controls::BoundCheckBox>(QStringLiteral("chkEXENTOIVA_CTO"));
    auto* incluido = control<platform::controls::BoundCheckBox>(QStringLiteral("chkPRECIOIVAINC_CTO"));
    auto* texto = control<platform::controls::BoundTextBox>(QStringLiteral("txtTEXTEXENTOIVA_CTO"));

    // Exempt with rate 21 and prices with VAT: rate "0", box cleared.
    window->DCmTIVA_CTO()->setBoundText(QStringLiteral("21"));
    incluido->setValue(platform::controls::vbChecked);
    exento->setValue(platform::controls::vbChecked);
    texto->setText(QStringLiteral("EXENTO ART. 20"));
    // ControlIvaValor is false when the contract passes the VAT check. Passing here also rewrote
    // the rate to "0", unchecked prices-with-VAT and swapped the rate combo for the exemption
    // text.
    EXPECT_FALSE(window->ControlIvaValor());
    EXPECT_EQ(window->DCmTIVA_CTO()->BoundText(), "0");
    EXPECT_EQ(incluido->value(), 0);
    EXPECT_TRUE(window->DCmTIVA_CTO()->isHidden());
    EXPECT_FALSE(texto->isHidden());
    EXPECT_EQ(texto->Text(), "EXENTO ART. 20");

    // Not exempt: the text goes; without a rate the contract is refused on page 1.
    exento->setValue(platform::controls::vbUnchecked);
    // With exempt unchecked and no rate chosen, neither exemption nor rate is given, which the
    // check refuses.
    window->DCmTIVA_CTO()->setBoundText(QString());
    // Page 0 is put in front so the jump to page 1 is the check's doing.
    window->SSTab1()->setTab(0);
    harness.expect(QStringLiteral("Marque la casilla \"Exento del IVA\" o seleccione un valor correcto para el IVA."),
                   mb::Exclamation, kTitle, mb::OK);
    // True means refused. The same call cleared the exemption text and showed the rate label again
    // in place of the text's label.
    EXPECT_TRUE(window->ControlIvaValor());
    EXPECT_EQ(texto->Text(), "");
    EXPECT_EQ(window->SSTab1()->Tab(), 1);
    EXPECT_TRUE(hasFocusIn(window, window->DCmTIVA_CTO()));
    EXPECT_FALSE(window->lblTipoIva()->isHidden());
    EXPECT_TRUE(window->lblTextoExencion()->isHidden());

    // The end date may be the start date, not a day before it.
    auto* fin = control<platform::controls::DatePicker>(QStringLiteral("DTP_FECFIN_CTO"));
    // The fixture's start date is 01/01/2012, so an end date of that same day passes and
    // ControlFechas returns false with no box.
    fin->setValue(Variant(platform::DateValue(QDate(2012, 1, 1))));
    EXPECT_FALSE(window->ControlFechas());
    // One day before the start, the box is scripted first and ControlFechas returns true.
    fin->setValue(Variant(platform::DateValue(QDate(2011, 12, 31))));
    harness.expect(QStringLiteral("La Fecha de Finalización debe ser posterior o igual a la Fecha de Inicio."),
                   mb::Exclamation, kTitle, mb::OK);
    EXPECT_TRUE(window->ControlFechas());
}

TEST_F(ContractWindowTest, TheExemptionTextStopsAtAHundredCharactersAndCombosKeepTheTypedCase)
{
    addContract();
    frmCONTRATOS* window = open();
    ASSERT_NE(window, nullptr);
    auto* exento = control<platform::controls::BoundCheckBox>(QStringLiteral("chkEXENTOIVA_CTO"));
    auto* texto = control<platform::controls::BoundTextBox>(QStringLiteral("txtTEXTEXENTOIVA_CTO"));
    // ControlIvaVisible is called after checking the box so the exemption text is shown before the
    // clerk types into it.
    exento->setValue(platform::controls::vbChecked);
    window->ControlIvaVisible();
    window->SSTab1()->setTab(1);
    texto->setFocus();
    // processEvents lets the focus change settle before the assertion reads it.
    QApplication::processEvents();
    ASSERT_TRUE(hasFocusIn(window, texto));
    // 110 characters are typed into whatever has the focus, which may be the text box's inner line
    // edit. Only the first 100 are kept.
    QTest::keyClicks(QApplication::focusWidget(), QString(110, QLatin1Char('x')));
    EXPECT_EQ(texto->Text(), QString(100, QLatin1Char('x')));

    auto* formaPago = control<platform::controls::DataCombo>(QStringLiteral("DCmFORPAG_CTO"));
    formaPago->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(hasFocusIn(window, formaPago));
    // Ctrl+A selects the combo's text so the typed "xq" replaces it. The combo keeps text matching
    // no entry, in the case it was typed.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("xq"));
    EXPECT_EQ(formaPago->Text(), "xq");
}

TEST_F(ContractWindowTest, AnActiveContractIsSavedWithoutItsOldStateDate)
{
    addContract();
    // The contract is ended, with a state date of 30/06/2012, before the window opens.
    harness.db().execute(QStringLiteral("UPDATE CONTRATOS SET ESTADO_CTO = 'B', FECEST_CTO = '2012-06-30'"));
    frmCONTRATOS* window = open();
    ASSERT_NE(window, nullptr);
    // Typing the entry's text selects it, so the bound value becomes "A".
    harness.type(QStringLiteral("DCmESTADO_CTO"), QStringLiteral("ALTA"));
    ASSERT_EQ(window->DCmESTADO_CTO()->BoundText(), "A");
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    EXPECT_FALSE(window->rowChanged());
    EXPECT_EQ(platform::CStr(stored(QStringLiteral("SELECT ESTADO_CTO FROM CONTRATOS"))), "A");
    // Saving as active dropped the old state date: the column is null, and the picker shows no
    // value.
    EXPECT_TRUE(stored(QStringLiteral("SELECT FECEST_CTO FROM CONTRATOS")).isNull());
    EXPECT_TRUE(window->DTPFECEST_CTO()->isEmptyValue());
}

// No client named and none current: every contract; a new contract has no
// client, and one box says how to choose it.
TEST_F(ContractWindowTest, WithoutAClientItShowsEveryContractAndSaysHowToChooseOne)
{
    // The client is cleared in the harness options, so the window opens with neither a named
    // client nor a current one.
    WindowHarness::Options options;
    options.client.clear();
    WindowHarness bare(options);
    bare.db().addContract({});
    // The second contract belongs to another client, so a RecordCount of 2 shows the window
    // filters by no client.
    bare.db().addContract({.client = QStringLiteral("B22222222"), .code = QStringLiteral("C0002")});
    bare.registerWindow<frmCONTRATOS>();
    auto* window = bare.open<frmCONTRATOS>(QStringLiteral("frmCONTRATOS"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->DatPrimaryRs().Recordset()->RecordCount(), 2);

    // New says how to choose a client. The company is still filled in from the harness, but the
    // client box stays empty.
    bare.expect(shell::avisos::textoContratoSinCliente(), mb::Information, kTitle, mb::OK);
    bare.click(QStringLiteral("NavegadorReg1/CmdNew"));
    EXPECT_EQ(window->txtCOD_EMPRESA()->Text(), testsupport::kCompany);
    EXPECT_EQ(bare.control<platform::controls::BoundTextBox>(QStringLiteral("txtNIF_CLIENTE"))->Text(), "");
}

// A contract with a concept group, one concept in it and a counter row.
class ContractGridsTest : public ContractWindowTest {
protected:
    // Two groups for C0001, one concept in G1 described "COMIDA DIARIA", a counter for 2012 (last
    // number 7, last user number 30) and a second contract C0002 that the navigator can move to.
    // All are added before the window opens.
    void SetUp() override
    {
        ContractWindowTest::SetUp();
        addContract();
        addGroup(QStringLiteral("G1"), QStringLiteral("GRUPO UNO"));
        addGroup(QStringLiteral("G2"), QStringLiteral("GRUPO DOS"));
        harness.db().addConcept({.group = QStringLiteral("G1")});
        harness.db().execute(QStringLiteral("UPDATE CONCEPTOS SET DESCRIPCION_CONCEPTO = 'COMIDA DIARIA'"));
        harness.db().addCounter({.year = 2012, .lastNumber = 7, .lastUserNumber = 30});
        harness.db().addContract({.code = QStringLiteral("C0002")});
        window = open();
        ASSERT_NE(window, nullptr);
    }

    // Inserts positionally into CONCEPTOS_GRUPOS: company E01, contract, group code, group name.
    // Groups belong to C0001 unless another contract is given.
    void addGroup(const QString& code, const QString& name, const QString& contract = testsupport::kContract)
    {
        harness.db().execute(QStringLiteral("INSERT INTO CONCEPTOS_GRUPOS VALUES ('E01', ?1, ?2, ?3)"),
                             {Variant(contract), Variant(code), Variant(name)});
    }

    // The grid with the focus on a cell of its current row, chosen by the
    // clerk's click (on its neighbour first when it is the current cell,
    // which a click would open).
    DataGrid& onCell(DataGrid* grid, int column)
    {
        // SetFocus also brings the grid's page forward, as the key-filter test checks.
        grid->SetFocus();
        QApplication::processEvents();
        // currentIndex has row -1 when the grid has no current row, so the click goes to the first
        // row instead.
        const int row = std::max(0, grid->currentIndex().row());
        // A click on the cell already current would open its editor. Then the neighbour is clicked
        // first: column 1 when asked for column 0, otherwise column 0. Example: asked for column 4
        // with column 4 current, it clicks column 0, then setCol moves to 4.
        const int clicked = grid->Col() == column ? (column == 0 ? 1 : 0) : column;
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(grid->model()->index(row, clicked)).center());
        // setCol puts the caret on the column asked for without opening an editor, so the next key
        // starts the edit.
        grid->setCol(column);
        QApplication::processEvents();
        return *grid;
    }

    // The three grids, with rows to type into them.
    struct GridCase {
        // The page holding the grid, put in front before the grid is used.
        int page;
        // The navigator's object name, used to build paths such as "NavegadorReg2NumFact/CmdSave".
        QString navigator;
        QString table;
        // The key column rowsWithKey counts by; the first cell of each row fills it.
        QString keyField;
        // The cells of each row, one list per row; "@G" chooses group G.
        std::vector<QStringList> rows;
        QString keyCaption; // the key column's caption
    };
    // Keys differ from row to row within a grid, so each save adds one row. rows[0] is saved twice
    // by the duplicate test, and rows[1] follows it in the "Nuevo" test. A concept row is code,
    // name, description, client price, price, group, group name (left empty, as the list fills it)
    // and order.
    static std::vector<GridCase> gridCases()
    {
        return {
            {1, "NavegadorReg2NumFact", "NUMFACT", "ANYOFACT_NUMFACT",
             {{"2027", "1", "1"}, {"2028", "2", "2"}, {"2029", "3", "3"}}, "Año"},
            {3, "NavegadorReg2Conceptos", "CONCEPTOS", "COD_CONCEPTO",
             {{"AAA", "UNO", "PRIMERO", "1", "1", "@G1", "", "1"}, {"BBB", "DOS", "SEGUNDO", "2", "2", "@G2", "", "2"}},
             "Código"},
            {4, "NavegadorReg2CtosOpciones", "CONTRATOS_OPCIONES", "COD_CTOOPC",
             {{"OPC_A", "1"}, {"OPC_B", "2"}, {"OPC_C", "3"}}, "Título"},
        };
    }

    // Keys as the clerk types them, to whatever has the focus.
    static void typeFocused(const QString& text) { EXPECT_TRUE(testsupport::typeInFocused(text)); }
    // Both helpers report whether the keys reached a focused widget. EXPECT_TRUE records a miss
    // and lets the row go on.
    static void press(Qt::Key key) { EXPECT_TRUE(testsupport::pressInFocused(key)); }

    // Chooses a group from the concept's group list, by mouse.
    void chooseGroup(const QString& group)
    {
        // The list button sits at the right edge of the current cell, so the click lands three
        // pixels inside it and opens DLstCOD_CONCEPTOGR.
        DataGrid& grid = *window->grdDataGridCONCEPTOS();
        const QRect cell = grid.visualRect(grid.currentIndex());
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, QPoint(cell.right() - 3, cell.center().y()));
        QApplication::processEvents();
        QListWidget* list = window->DLstCOD_CONCEPTOGR()->listWidget();
        ASSERT_TRUE(list->isVisible());
        // The list's items show group codes, so "G1" must match exactly one item.
        const QList<QListWidgetItem*> items = list->findItems(group, Qt::MatchExactly);
        ASSERT_EQ(items.size(), 1);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(items.first()).center());
        QApplication::processEvents();
    }

    // Types a row's cells from where the caret is, Tab between them.
    void typeRow(const QStringList& cells)
    {
        // Tab moves to the next cell before each cell after the first. An empty cell types nothing
        // and lets the next Tab pass over it. An "@" cell is chosen with the mouse instead of
        // typed.
        for (int i = 0; i < cells.size(); ++i) {
            if (i > 0)
                press(Qt::Key_Tab);
            if (cells.at(i).startsWith(QLatin1Char('@')))
                chooseGroup(cells.at(i).mid(1));
            else
                typeFocused(cells.at(i));
        }
    }

    int rowsWithKey(const GridCase& c, const QString& key)
    {
        // The key is pasted into the SQL as it stands. gridCases keys hold no quote. Only rows of
        // contract C0001 are counted.
        return harness.db().count(c.table, c.keyField + QStringLiteral(" = '") + key
                                               + QStringLiteral("' AND COD_CTO = 'C0001'"));
    }

    frmCONTRATOS* window = nullptr;
};

TEST_F(ContractGridsTest, KeyFiltersLimitAndCorrectWhatIsTyped)
{
    // Column 0 of the concepts is the code: at most five characters, and any beyond are dropped as
    // they arrive.
    DataGrid& conceptos = onCell(window->grdDataGridCONCEPTOS(), 0);
    EXPECT_EQ(window->SSTab1()->Tab(), 3) << "the grid brings its page forward";
    typeIntoGrid(conceptos, QStringLiteral("ABCDEF"));
    ASSERT_NE(conceptos.cellEditor(), nullptr);
    EXPECT_EQ(conceptos.cellEditor()->text(), "ABCDE") << "a sixth character is dropped";
    sendKey(conceptos, Qt::Key_Backspace, QStringLiteral("\b"));
    EXPECT_EQ(conceptos.cellEditor()->text(), "ABCD") << "Backspace still works";
    // Closing the editor leaves the typed code in the row unsaved. The next column's keys then
    // start a fresh edit.
    conceptos.setEditActive(false);

    // Column 4 is "Precio-Usu.". Its filter turns a typed point into the decimal comma, so "2.5"
    // reads "2,5".
    conceptos.setCol(4);
    typeIntoGrid(conceptos, QStringLiteral("2.5"));
    ASSERT_NE(conceptos.cellEditor(), nullptr);
    EXPECT_EQ(conceptos.cellEditor()->text(), "2,5") << "\".\" is entered as \",\" in Precio-Usu.";
    conceptos.setEditActive(false);

    DataGrid& contadores = onCell(window->grdDataGridNUMFACT(), 1);
    EXPECT_EQ(window->SSTab1()->Tab(), 1);
    // In the counters, column 1 refuses the minus sign outright: no editor opens.
    typeIntoGrid(contadores, QStringLiteral("-"));
    EXPECT_FALSE(contadores.EditActive()) << "\"-\" does not open F. Cliente";
    contadores.setCol(0);
    // Column 0 is the year; "20134" keeps four digits, "2013".
    typeIntoGrid(contadores, QStringLiteral("20134"));
    ASSERT_NE(contadores.cellEditor(), nullptr);
    EXPECT_EQ(contadores.cellEditor()->text(), "2013") << "a fifth character in Año is dropped";
}

TEST_F(ContractGridsTest, TheRowCheckNamesEveryEmptyColumnAndFocusesTheFirst)
{
    DataGrid& contadores = onCell(window->grdDataGridNUMFACT(), 0);
    // A null in "F. Pagad." makes the row check fail before the grid writes anything.
    contadores.Columns(2).setValue(Variant::null());
    harness.expect(QStringLiteral("No es posible guardar el registro: \r\rEl dato de la columna \"F. Pagad.\" no puede "
                                  "quedar vacío."),
                   mb::Exclamation, kTitle, mb::OK);
    EXPECT_FALSE(contadores.Update()) << "the grid does not write the row";
    EXPECT_EQ(contadores.Col(), 2);
    EXPECT_TRUE(hasFocusIn(window, &contadores));
    // The stored user number is still the fixture's 30, so nothing reached the database.
    EXPECT_EQ(platform::CStr(stored(QStringLiteral("SELECT ULTNUMFACTUSU_NUMFACT FROM NUMFACT"))), "30");
    // A click on another tab runs the grid's leave check first: the page stays.
    harness.expect(QStringLiteral("No es posible guardar el registro: \r\rEl dato de la columna \"F. Pagad.\" no puede "
                                  "quedar vacío."),
                   mb::Exclamation, kTitle, mb::OK);
    QTabBar* tabs = window->SSTab1()->tabBar();
    // The tab click runs the grid's leave check, which shows the same box again and keeps page 1
    // in front.
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    EXPECT_EQ(window->SSTab1()->Tab(), 1);
    // The counter row's change is dropped so the concepts grid can be tried next without the
    // counter refusal.
    contadores.setDataChanged(false);

    DataGrid& conceptos = onCell(window->grdDataGridCONCEPTOS(), 4);
    conceptos.Columns(0).setValue(Variant::null());
    conceptos.Columns(2).setValue(Variant::null());
    // Both empty columns are named in one box, one line each joined by "\r", in column order; the
    // focus goes to the first, column 0.
    harness.expect(QStringLiteral("No es posible guardar el registro: \r\rEl dato de la columna \"Código\" no puede "
                                  "quedar vacío.\rEl dato de la columna \"Descripción\" no puede quedar vacío."),
                   mb::Exclamation, kTitle, mb::OK);
    EXPECT_FALSE(window->ValidadoCONCEPTOS());
    EXPECT_EQ(conceptos.Col(), 0);
    EXPECT_TRUE(hasFocusIn(window, &conceptos));
}

// A cell the field refused is still in the row. A click on the grid's Save
// leaves the cell: its refusal is told once and the click is not carried
// out; the Save run without leaving it (the menu) checks the row and reports
// no save.
TEST_F(ContractGridsTest, ARefusedCellIsCheckedBySaveAndNothingIsReportedSaved)
{
    // One grid cell given text that is not a number: the grid, the navigator that saves it, the
    // column, the keys, the column's caption, the query for its stored value and that value
    // before.
    struct Case {
        DataGrid* grid;
        QString navigator;
        int column;
        QString typed;
        QString caption;
        QString stored; // the stored value's query
        QString before;
    };
    const std::vector<Case> cases = {
        {window->grdDataGridNUMFACT(), "NavegadorReg2NumFact", 0, "1ab", "Año", "SELECT ANYOFACT_NUMFACT FROM NUMFACT", "2012"},
        {window->grdDataGridCONCEPTOS(), "NavegadorReg2Conceptos", 7, "1-2", "Orden",
         "SELECT ORDEN_CONCEPTO FROM CONCEPTOS", "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.navigator.toStdString());
        // Column 0 of the counters is the year and column 7 of the concepts is the order; both
        // want numbers.
        DataGrid& grid = onCell(c.grid, c.column);
        typeIntoGrid(grid, c.typed);
        ASSERT_NE(grid.cellEditor(), nullptr);
        ASSERT_EQ(grid.cellEditor()->text(), c.typed);
        // The field's own refusal is scripted once, for the click on the grid's Save that makes
        // the cell lose its focus.
        harness.expect(QStringLiteral("Escriba el dato correctamente"), mb::Exclamation, kTitle, mb::OK);
        harness.click(c.navigator + QStringLiteral("/CmdSave"));
        QApplication::processEvents();
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
            << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        harness.expect(QStringLiteral("No es posible guardar el registro: \r\rEl dato de la columna \"") + c.caption
                           + QStringLiteral("\" debe ser un número válido."),
                       mb::Exclamation, kTitle, mb::OK);
        // RecordSave runs the save without leaving the cell, as the menu would. The row check then
        // names the column and says it must be a valid number.
        harness.control<regista::RegistaReg2>(c.navigator)->RecordSave();
        QApplication::processEvents();
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
            << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        // Both attempts left the stored value as before: "2012" for the counter, "1" for the
        // concept.
        EXPECT_EQ(platform::CStr(stored(c.stored)), c.before);
        EXPECT_EQ(grid.Col(), c.column);
        ASSERT_NE(grid.cellEditor(), nullptr) << "the cell keeps what was typed";
        EXPECT_EQ(grid.cellEditor()->text(), c.typed);
        EXPECT_TRUE(hasFocusIn(window, &grid));
        // The cell's change is dropped and its editor closed so the next case starts from a clean
        // grid.
        grid.setCurrentCellModified(false);
        grid.setEditActive(false);
    }
}

// A concept's price is a unit's amount: no more than a line may reach.
TEST_F(ContractGridsTest, AConceptsPricePastTheLargestAmountIsRefusedBySave)
{
    DataGrid& grid = onCell(window->grdDataGridCONCEPTOS(), 4);
    const QString before = platform::CStr(stored(QStringLiteral("SELECT PRECIO_CONCEPTO FROM CONCEPTOS")));
    // 1000000000 is one more than the 999999999 whole units the range allows, so the row check
    // refuses it.
    typeIntoGrid(grid, QStringLiteral("1000000000"));
    grid.setEditActive(false);
    harness.expect(QStringLiteral("No es posible guardar el registro: \r\rEl dato de la columna \"Precio-Usu.\" debe "
                                  "estar entre -999.999.999,99 y 999.999.999,99."),
                   mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg2Conceptos/CmdSave"));
    QApplication::processEvents();
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
        << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(platform::CStr(stored(QStringLiteral("SELECT PRECIO_CONCEPTO FROM CONCEPTOS"))), before);
    EXPECT_EQ(grid.Col(), 4);
    // The row stays modified, to be mended or undone.
    EXPECT_TRUE(window->NavegadorReg2Conceptos()->RegModif());
}

TEST_F(ContractGridsTest, ANewConceptIsSavedWithItsGroupNameAndTheGridStaysOnIt)
{
    window->SSTab1()->setTab(3);
    harness.click(QStringLiteral("NavegadorReg2Conceptos/CmdNew"));
    DataGrid& grid = *window->grdDataGridCONCEPTOS();
    grid.SetFocus();
    grid.setCol(0);
    // The code is typed first; then each remaining cell follows a Tab.
    typeIntoGrid(grid, QStringLiteral("NUE"));
    const QStringList cells = {QStringLiteral("NUEVO"), QStringLiteral("CONCEPTO NUEVO"), QStringLiteral("3"),
                               QStringLiteral("4")};
    for (const QString& cell : cells) {
        pressKey(grid, Qt::Key_Tab);
        typeIntoGrid(grid, cell);
    }
    grid.setEditActive(false);
    // Button 5 is the group column's button; it opens the group list.
    window->grdDataGridCONCEPTOS_ButtonClick(5);
    ASSERT_TRUE(window->DLstCOD_CONCEPTOGR()->isVisible());
    // Choosing by bound value and then running the list's Click handler closes the list and fills
    // both group cells: the code in 5 and the name in 6.
    window->DLstCOD_CONCEPTOGR()->setBoundText(QStringLiteral("G2"));
    window->DLstCOD_CONCEPTOGR_Click();
    EXPECT_FALSE(window->DLstCOD_CONCEPTOGR()->isVisible());
    EXPECT_EQ(grid.Columns(6).Text(), "GRUPO DOS");
    grid.setCol(7);
    typeIntoGrid(grid, QStringLiteral("2"));
    grid.setEditActive(false);

    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg2Conceptos/CmdSave"));
    // The group, company and contract reached the row. CAST AS INTEGER turns the price 4 into "4"
    // in the concatenation instead of a decimal.
    EXPECT_EQ(platform::CStr(stored(QStringLiteral("SELECT COD_CONCEPTOGR || '/' || COD_EMPRESA || '/' || COD_CTO || '/' || "
                                                   "CAST(PRECIO_CONCEPTO AS INTEGER) FROM CONCEPTOS WHERE COD_CONCEPTO = 'NUE'"))),
              "G2/E01/C0001/4");
    EXPECT_EQ(grid.Columns(0).Text(), "NUE");
    EXPECT_EQ(grid.Columns(6).Text(), "GRUPO DOS");
    EXPECT_FALSE(window->NavegadorReg2Conceptos()->RegModif());
}

// A whole concept row typed at once, its group picked on the way by typing
// its code on "Grupo" or its name on "Nombre Grupo" (any case, its first
// letters enough), Tab or Return taking it: stored with every value in its
// column, no box shown.
TEST_F(ContractGridsTest, AConceptsGroupIsPickedByTypingItsCodeOrName)
{
    struct Case {
        const char* keys;
        const char* stored;
    };
    // The cells are separated by Tab or by Return ("\n"). Case 3's "g" takes G1, the first group
    // whose code begins with g. Case 4's "grupo d" on the name column takes GRUPO DOS, so G2. The
    // typed "9,50" is stored as 9.5.
    const Case cases[] = {
        {"H01\tHORA\tDE MAS\t10\t9,50\tG2\t\t3\tNOTA", "H01|HORA|DE MAS|10.0|9.5|G2|3|NOTA"},
        {"H02\nHORA\nDE MAS\n10\n9,50\ng2\n\n3\nNOTA", "H02|HORA|DE MAS|10.0|9.5|G2|3|NOTA"},
        {"H03\tHORA\tDE MAS\t10\t9,50\tg\t\t3\tNOTA", "H03|HORA|DE MAS|10.0|9.5|G1|3|NOTA"},
        {"H04\tHORA\tDE MAS\t10\t9,50\t\tgrupo d\t3\tNOTA", "H04|HORA|DE MAS|10.0|9.5|G2|3|NOTA"},
        {"H05\tHORA\tDE MAS\t10\t9,50\t\tGRUPO UNO\n3\tNOTA", "H05|HORA|DE MAS|10.0|9.5|G1|3|NOTA"},
    };
    window->SSTab1()->setTab(3);
    DataGrid& grid = *window->grdDataGridCONCEPTOS();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        // Each case starts its own new row with the navigator's New.
        ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg2Conceptos/CmdNew")));
        testsupport::typeAtOnce(QString::fromUtf8(c.keys));
        EXPECT_FALSE(window->DLstCOD_CONCEPTOGR()->isVisible());
        EXPECT_TRUE(grid.hasFocus() || grid.isAncestorOf(QApplication::focusWidget()));
        // Any box shown while typing fails the case.
        for (const auto& box : harness.prompts().messageBoxes())
            ADD_FAILURE() << "a box: " << box.text.toStdString();
        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg2Conceptos/CmdSave")));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        // The boxes seen so far are cleared, so the next case starts counting from none.
        harness.prompts().clear();
        // The first three keys of each case are the concept's code.
        const QString code = QString::fromLatin1(c.keys).left(3);
        EXPECT_EQ(platform::CStr(stored(QStringLiteral(
                      "SELECT COD_CONCEPTO || '|' || NOMBRE_CONCEPTO || '|' || DESCRIPCION_CONCEPTO || '|' || "
                      "PRECIOCLIENTE_CONCEPTO || '|' || PRECIO_CONCEPTO || '|' || COD_CONCEPTOGR || '|' || "
                      "ORDEN_CONCEPTO || '|' || OBSV_CONCEPTO FROM CONCEPTOS WHERE COD_CONCEPTO = '")
                                  + code + QLatin1Char('\''))),
                  c.stored);
    }

    // A saved concept's group retyped on its cell: the new one is stored; its
    // own group retyped leaves it as it was, and the caret moves on.
    const int row = grid.Row();
    // The cursor is on the last row typed, H05, so the group retyped is that concept's.
    onCell(&grid, 5);
    testsupport::typeAtOnce(QStringLiteral("G1\t"));
    // Tab took the group and moved the caret one column to the right, staying in the same row.
    EXPECT_EQ(grid.Col(), 6);
    EXPECT_EQ(grid.Row(), row);
    EXPECT_FALSE(window->DLstCOD_CONCEPTOGR()->isVisible());
    // H05 is in G1 already, so retyping G1 leaves nothing to save and nothing is scripted.
    EXPECT_FALSE(window->NavegadorReg2Conceptos()->RegModif()) << "H05 is in G1 already";
    onCell(&grid, 5);
    testsupport::typeAtOnce(QStringLiteral("G2\t"));
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg2Conceptos/CmdSave")));
    EXPECT_EQ(platform::CStr(stored(QStringLiteral("SELECT COD_CONCEPTOGR FROM CONCEPTOS WHERE COD_CONCEPTO = 'H05'"))),
              "G2");
}

// A group typed that no group of the contract begins with is refused with
// a box naming what was typed; no group is chosen and nothing is stored.
// Escape then leaves the list for the cell.
TEST_F(ContractGridsTest, AGroupTypedThatNoGroupBeginsWithIsRefused)
{
    struct Case {
        const char* keys;
        const char* refused;
    };
    // "GX" matches no code. On the name column, "GRUPO " still begins both names and the "T" after
    // it begins neither; the box quotes "GRUPO T" because the keys after that letter were dropped
    // with the box.
    const Case cases[] = {
        {"H01\tHORA\tDE MAS\t10\t9,50\tGX\t\t3", "Ningún grupo de conceptos del contrato tiene un código que "
                                                   "empiece por \"GX\": no se ha elegido ningún grupo.\rEscriba el "
                                                   "código de un grupo de la lista o elíjalo con el ratón."},
        {"H01\tHORA\tDE MAS\t10\t9,50\t\tGRUPO TRES\t3", "Ningún grupo de conceptos del contrato tiene un "
                                                           "nombre que empiece por \"GRUPO T\": no se ha elegido "
                                                           "ningún grupo.\rEscriba el nombre de un grupo de la lista "
                                                           "o elíjalo con el ratón."},
    };
    window->SSTab1()->setTab(3);
    DataGrid& grid = *window->grdDataGridCONCEPTOS();
    // The concept count before, so every check below can show nothing was written.
    const int concepts = harness.db().count(QStringLiteral("CONCEPTOS"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.keys);
        ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg2Conceptos/CmdNew")));
        // The refusal is scripted before the keys are typed, since it comes in the middle of them.
        harness.expect(QString::fromUtf8(c.refused), mb::Exclamation, kTitle, mb::OK);
        testsupport::typeAtOnce(QString::fromUtf8(c.keys));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
        EXPECT_EQ(harness.prompts().messageBoxes().size(), 1u) << "one box; the keys after it dropped";
        harness.prompts().clear();
        EXPECT_EQ(grid.Columns(5).Text(), "") << "no group chosen";
        EXPECT_EQ(harness.db().count(QStringLiteral("CONCEPTOS")), concepts);
        ASSERT_TRUE(window->DLstCOD_CONCEPTOGR()->isVisible());
        // The list stays open after the refusal; Escape closes it and returns the caret to the
        // grid.
        testsupport::typeAtOnce(QStringLiteral("\x1b"));
        EXPECT_FALSE(window->DLstCOD_CONCEPTOGR()->isVisible());
        EXPECT_TRUE(grid.hasFocus() || grid.isAncestorOf(QApplication::focusWidget()));
        EXPECT_EQ(grid.Columns(5).Text(), "");
        // Undo drops the new row, so the next case starts with no row half typed.
        ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg2Conceptos/CmdUndo")));
        harness.prompts().clear();
        EXPECT_EQ(harness.db().count(QStringLiteral("CONCEPTOS")), concepts);
    }
}

// A concept written by the navigator's Save or by leaving its row with
// Down: the rows are read again (another desk's change shows) and the grid
// stays where the clerk is: on the concept saved, or on the one moved to,
// where the next keys are meant to go.
TEST_F(ContractGridsTest, AWrittenConceptRereadsTheRowsAndTheGridStaysWhereTheClerkIs)
{
    // A second concept, SAD, in G2 with order 2, so it is listed after COM.
    harness.db().addConcept({.code = QStringLiteral("SAD"), .name = QStringLiteral("AYUDA"), .group = QStringLiteral("G2"),
                             .order = 2});
    // ActualizaForm rereads the grids so the concept added straight to the database shows.
    window->ActualizaForm();
    DataGrid& grid = *window->grdDataGridCONCEPTOS();
    const auto cell = [&grid](int row, int column) {
        return grid.model()->index(row, column).data(Qt::DisplayRole).toString();
    };
    // Renames a concept straight in the database, as another desk would; the grid sees it only
    // when the rows are read again.
    const auto renameElsewhere = [this](const QString& code, const QString& name) {
        harness.db().execute(QStringLiteral("UPDATE CONCEPTOS SET NOMBRE_CONCEPTO = ?1 WHERE COD_CONCEPTO = ?2"),
                             {Variant(name), Variant(code)});
    };
    ASSERT_EQ(cell(0, 0), "COM");
    ASSERT_EQ(cell(1, 0), "SAD");

    // The second concept's description, saved with the navigator.
    onCell(&grid, 2);
    // Down from COM reaches SAD, the second row, where the "X" is typed.
    pressKey(grid, Qt::Key_Down);
    ASSERT_EQ(grid.Columns(0).Text(), "SAD");
    typeIntoGrid(grid, QStringLiteral("X"));
    grid.setEditActive(false);
    renameElsewhere(QStringLiteral("COM"), QStringLiteral("COMIDA OTRA MESA"));
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg2Conceptos/CmdSave"));
    // The navigator's save read the rows again, so COM's new name shows. The grid stayed on SAD,
    // row 1.
    EXPECT_EQ(cell(0, 1), "COMIDA OTRA MESA");
    EXPECT_EQ(grid.Columns(0).Text(), "SAD");
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_FALSE(window->rereadPending());

    // The first concept's description, written by leaving its row with Down.
    onCell(&grid, 2);
    // Up from SAD goes back to COM to change its description.
    pressKey(grid, Qt::Key_Up);
    ASSERT_EQ(grid.Columns(0).Text(), "COM");
    typeIntoGrid(grid, QStringLiteral("Y"));
    renameElsewhere(QStringLiteral("SAD"), QStringLiteral("AYUDA OTRA MESA"));
    // Down leaves COM's row, which writes it, and then the rows are read again.
    pressKey(grid, Qt::Key_Down);
    // Ordered by ORDEN_CONCEPTO, COM's description is first: "Y/X".
    EXPECT_EQ(platform::CStr(stored(QStringLiteral("SELECT group_concat(DESCRIPCION_CONCEPTO, '/') FROM "
                                                   "(SELECT * FROM CONCEPTOS ORDER BY ORDEN_CONCEPTO)"))),
              "Y/X");
    EXPECT_EQ(cell(1, 1), "AYUDA OTRA MESA");
    EXPECT_EQ(grid.Columns(0).Text(), "SAD");
    EXPECT_EQ(grid.Row(), 1);
    EXPECT_FALSE(window->rereadPending());
}

// Each grid's New, clicked again after a row was typed and saved, opens a
// fresh row: every row typed is in the database afterwards. Keys go to the
// focused widget; the concept's group is chosen with the mouse in its list.
TEST_F(ContractGridsTest, EveryNewOfAGridStartsAFreshRowAndEverySavedRowIsKept)
{
    for (const GridCase& c : gridCases()) {
        SCOPED_TRACE(c.navigator.toStdString());
        window->SSTab1()->setTab(c.page);
        // Rows are counted before, so the grid's own fixture rows do not matter.
        const int before = harness.db().count(c.table);
        for (const QStringList& cells : c.rows) {
            SCOPED_TRACE(cells.first().toStdString());
            // Each row begins with its own New, after the previous row was saved.
            harness.click(c.navigator + QStringLiteral("/CmdNew"));
            typeRow(cells);
            harness.expect(kSaved, mb::Information, kTitle, mb::OK);
            harness.click(c.navigator + QStringLiteral("/CmdSave"));
            EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
                << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        }
        // Every row typed adds one to the table, and each key appears once for the contract.
        EXPECT_EQ(harness.db().count(c.table), before + static_cast<int>(c.rows.size()));
        for (const QStringList& cells : c.rows)
            EXPECT_EQ(rowsWithKey(c, cells.first()), 1) << cells.first().toStdString();
    }
}

// A code another row of the contract holds is refused by every grid of
// the window with one plain box naming the code and the column, before the
// database is asked, and the caret on that code; the engine's duplicate
// text never shows.
TEST_F(ContractGridsTest, ACodeAnotherRowHoldsIsRefusedByNameInEveryGrid)
{
    for (const GridCase& c : gridCases()) {
        SCOPED_TRACE(c.navigator.toStdString());
        window->SSTab1()->setTab(c.page);
        auto* nav = harness.control<regista::RegistaReg2>(c.navigator);
        ASSERT_NE(nav, nullptr);
        DataGrid& grid = *nav->DataGrid();
        const int before = harness.db().count(c.table);
        // The first row is saved so the same key is taken once more in the second.
        harness.click(c.navigator + QStringLiteral("/CmdNew"));
        typeRow(c.rows.at(0));
        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        harness.click(c.navigator + QStringLiteral("/CmdSave"));

        harness.click(c.navigator + QStringLiteral("/CmdNew"));
        typeRow(c.rows.at(0));
        // arg fills the key and the caption. For the counters it reads: Ya existe otra fila con
        // "2027" en la columna "Año".
        harness.expect(QStringLiteral("No es posible guardar el registro: \r\rYa existe otra fila con \"%1\" en la "
                                      "columna \"%2\".")
                           .arg(c.rows.at(0).first(), c.keyCaption),
                       mb::Exclamation, kTitle, mb::OK);
        harness.click(c.navigator + QStringLiteral("/CmdSave"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
            << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        // Only the first copy was stored; the refused row stays modified, with the caret on its
        // key.
        EXPECT_EQ(harness.db().count(c.table), before + 1);
        EXPECT_TRUE(nav->RegModif());
        EXPECT_EQ(grid.Col(), 0);
        EXPECT_TRUE(hasFocusIn(window, &grid));
        // The Escapes drop the refused row before the next grid's case.
        press(Qt::Key_Escape);
        press(Qt::Key_Escape);
    }
}

// "Nuevo" clicked while a grid's row is typed writes that row and starts
// the next in the first column; the next row's keys go there.
TEST_F(ContractGridsTest, NuevoWhileAGridsRowIsTypedSavesItAndStartsTheNext)
{
    for (const GridCase& c : gridCases()) {
        SCOPED_TRACE(c.navigator.toStdString());
        window->SSTab1()->setTab(c.page);
        auto* nav = harness.control<regista::RegistaReg2>(c.navigator);
        ASSERT_NE(nav, nullptr);
        DataGrid& grid = *nav->DataGrid();
        const int before = harness.db().count(c.table);
        harness.click(c.navigator + QStringLiteral("/CmdNew"));
        typeRow(c.rows.at(0));
        // The row's cells were all typed, so New must write it before beginning the next.
        harness.click(c.navigator + QStringLiteral("/CmdNew")); // no box: the strict prompts fail on any
        EXPECT_EQ(rowsWithKey(c, c.rows.at(0).first()), 1);
        // The grid now stands on a new row with the caret in column 0, where the second row's keys
        // go.
        EXPECT_EQ(grid.AddNewMode(), platform::controls::dbgAddNewCurrent);
        EXPECT_EQ(grid.Col(), 0);
        EXPECT_TRUE(hasFocusIn(window, &grid));
        typeRow(c.rows.at(1));
        harness.expect(kSaved, mb::Information, kTitle, mb::OK);
        harness.click(c.navigator + QStringLiteral("/CmdSave"));
        EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
            << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(harness.db().count(c.table), before + 2);
        EXPECT_EQ(rowsWithKey(c, c.rows.at(1).first()), 1);
    }
}

// "Deshacer" on a grid's new row with only its first cell typed, or on a
// concept whose order is half typed ("1-2", no number yet): the row goes or
// comes back, with no check and no box.
TEST_F(ContractGridsTest, DeshacerDropsAGridsNewRowWithoutCheckingIt)
{
    // Column 7 is the order; "1-2" is still no number when Undo is clicked.
    DataGrid& conceptos = onCell(window->grdDataGridCONCEPTOS(), 7);
    // The order shown before the keys, which Undo must bring back.
    const QString order = conceptos.Columns(7).Text();
    typeIntoGrid(conceptos, QStringLiteral("1-2"));
    ASSERT_TRUE(conceptos.CurrentCellModified());
    harness.click(QStringLiteral("NavegadorReg2Conceptos/CmdUndo"));
    EXPECT_FALSE(window->NavegadorReg2Conceptos()->RegModif());
    EXPECT_EQ(conceptos.Columns(7).Text(), order);

    for (const GridCase& c : gridCases()) {
        SCOPED_TRACE(c.navigator.toStdString());
        window->SSTab1()->setTab(c.page);
        auto* nav = harness.control<regista::RegistaReg2>(c.navigator);
        ASSERT_NE(nav, nullptr);
        const int before = harness.db().count(c.table);
        const int shown = nav->Recordset()->RecordCount();
        harness.click(c.navigator + QStringLiteral("/CmdNew"));
        // Only the key is typed, and the Tab then leaves that cell for the next; the rest of the
        // row stays empty.
        typeFocused(c.rows.at(0).first());
        press(Qt::Key_Tab);
        harness.click(c.navigator + QStringLiteral("/CmdUndo"));
        EXPECT_FALSE(nav->RegModif());
        // The recordset holds as many rows as before New, so the new row was dropped, not left
        // blank.
        EXPECT_EQ(nav->Recordset()->RecordCount(), shown);
        EXPECT_EQ(harness.db().count(c.table), before);
    }
    // Closing with nothing pending unloads the window without any question, since no box is
    // scripted.
    window->close();
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmCONTRATOS"))) << "nothing is left to save";
}

// Another desk holding the database: a grid's save and delete say so in
// plain words and what was not done, and the row stays as the clerk left it.
TEST_F(ContractGridsTest, WhileAnotherDeskWritesAGridsSaveAndDeleteSaySoPlainly)
{
    const QString locked = QStringLiteral(
        "Otro puesto está guardando cambios en la base de datos en este momento y no se ha podido escribir en ella."
        "\r\rEspere un momento y repita la operación.\r\r");
    // The two grids used here give up after a busy wait of 20, so a locked write fails at once
    // instead of stalling the test.
    for (auto* nav : {window->NavegadorReg2NumFact(), window->NavegadorReg2Conceptos()})
        nav->DataControlADO()->connection()->database().setBusyTimeout(20);
    // A second connection to the same database stands for another desk.
    platform::db::Connection otherDesk(harness.db().connectionString());
    otherDesk.Open();
    otherDesk.BeginTrans();
    // Setting a column to itself changes no value, yet inside the open transaction it holds the
    // write lock until RollbackTrans.
    otherDesk.executeAction(QStringLiteral("UPDATE CONTRATOS SET OBJ_CTO = OBJ_CTO"));

    window->SSTab1()->setTab(1);
    harness.click(QStringLiteral("NavegadorReg2NumFact/CmdNew"));
    typeRow({"2027", "1", "1"});
    // The lock box tells what was not done, here the row was not saved.
    harness.expect(locked + QStringLiteral("No se ha guardado el registro."), mb::OKOnly + mb::Exclamation, kTitle,
                   mb::OK);
    harness.click(QStringLiteral("NavegadorReg2NumFact/CmdSave"));
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
    // NUMFACT still holds only the fixture's 2012 counter, and the grid keeps the typed 2027.
    EXPECT_EQ(harness.db().count(QStringLiteral("NUMFACT")), 1);
    EXPECT_TRUE(window->NavegadorReg2NumFact()->RegModif());
    EXPECT_EQ(window->grdDataGridNUMFACT()->Columns(0).Text(), QStringLiteral("2027"));
    // Escape drops the unsaved counter row before the delete is tried.
    press(Qt::Key_Escape);

    window->SSTab1()->setTab(3);
    // The delete is confirmed first. Then the locked write fails, and the concept stays in the
    // database and in the grid.
    harness.expect(QStringLiteral("¿Desea eliminar el registro actual?"), mb::YesNo + mb::Exclamation + mb::DefaultButton2,
                   kTitle, mb::Yes);
    harness.expect(locked + QStringLiteral("No se ha eliminado el registro."), mb::OKOnly + mb::Exclamation, kTitle,
                   mb::OK);
    harness.click(QStringLiteral("NavegadorReg2Conceptos/CmdDel"));
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
        << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(harness.db().count(QStringLiteral("CONCEPTOS")), 1);
    EXPECT_EQ(window->grdDataGridCONCEPTOS()->Recordset()->RecordCount(), 1);
    // Releasing the lock before the harness is destroyed.
    otherDesk.RollbackTrans();
}

TEST_F(ContractGridsTest, GridsRefuseEditsWhileTheContractHasChanges)
{
    // Typing into the object changes the contract without saving it.
    harness.type(QStringLiteral("txtOBJ_CTO"), QStringLiteral("OTRO OBJETO"));
    ASSERT_TRUE(window->rowChanged());
    DataGrid& conceptos = onCell(window->grdDataGridCONCEPTOS(), 1);
    // The box comes from the first key typed; the grid opens no editor.
    harness.expect(kPrincipal, mb::Exclamation, kTitle, mb::OK);
    typeIntoGrid(conceptos, QStringLiteral("X"));
    EXPECT_FALSE(conceptos.EditActive());
    window->SSTab1()->setTab(1);
    harness.expect(kPrincipal, mb::Exclamation, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg2NumFact/CmdNew"));
    // New on the counters is refused the same way, and no row is begun.
    EXPECT_FALSE(window->NavegadorReg2NumFact()->RegModif());
    EXPECT_EQ(harness.db().count(QStringLiteral("NUMFACT")), 1);
}

// "Nuevo" on an empty grid, by its button or by a key typed into the grid
// (which starts the row as "Nuevo" does): while the contract has changes, or
// is itself being added, it is refused before the row is begun, with one
// box (one for a whole word typed at once too); nothing is typed and the
// strip stays as it was, even once the grid has the focus back.
TEST_F(ContractGridsTest, NuevoOnAnEmptyGridWhileTheContractHasChangesIsRefusedOnceAndBeginsNothing)
{
    using regista::NavButton;
    // Four runs: the contract added or changed, each with "Nuevo" by a key or by the button.
    for (const bool adding : {false, true}) {
        for (const bool byKey : {true, false}) {
            SCOPED_TRACE(adding ? "the contract being added" : "the contract changed");
            SCOPED_TRACE(byKey ? "a key into the grid" : "the Nuevo button");
            if (adding)
                ASSERT_TRUE(harness.click(QStringLiteral("NavegadorReg1/CmdNew")));
            else
                harness.type(QStringLiteral("txtOBJ_CTO"), QStringLiteral("OTRO OBJETO"));
            ASSERT_TRUE(window->rowChanged());
            // Boxes from the contract's New or typing are cleared, so exactly one refusal is
            // counted after.
            harness.prompts().clear();
            window->SSTab1()->setTab(4);
            QApplication::processEvents();
            DataGrid& opciones = onCell(window->grDataGridContratosOpciones(), 0);
            // C0001 has no options in the fixture, so the grid is empty and any begun row would
            // show in the count.
            ASSERT_EQ(opciones.Recordset()->RecordCount(), 0);
            regista::RegistaReg2& nav = *window->NavegadorReg2CtosOpciones();
            // The navigator's caption before the attempt, which must be the same after.
            const QString caption = nav.Caption();

            harness.expect(kPrincipal, mb::Exclamation, kTitle, mb::OK);
            if (byKey)
                testsupport::typeAtOnce(QStringLiteral("ALTA")); // a word at once: still one box
            else
                harness.click(QStringLiteral("NavegadorReg2CtosOpciones/CmdNew"));
            QApplication::processEvents();
            // The grid has the focus back, as after the box on a real screen.
            window->findChild<QWidget*>(QStringLiteral("txtOBJ_CTO"))->setFocus();
            QApplication::processEvents();
            opciones.SetFocus();
            QApplication::processEvents();
            EXPECT_EQ(harness.prompts().pendingAnswers(), 0u);
            EXPECT_EQ(harness.prompts().messageBoxes().size(), 1u);
            EXPECT_FALSE(opciones.EditActive());
            EXPECT_FALSE(opciones.AllowAddNew());
            EXPECT_EQ(opciones.Recordset()->RecordCount(), 0);
            EXPECT_EQ(nav.Caption(), caption);
            EXPECT_NE(nav.Caption(), QStringLiteral("*/0"));
            EXPECT_FALSE(nav.button(NavButton::Undo)->isEnabled());
            EXPECT_FALSE(nav.button(NavButton::Save)->isEnabled());
            EXPECT_FALSE(nav.RegModif());

            harness.prompts().clear();
            harness.expect(QStringLiteral("¡Cambios deshechos por el usuario!"), mb::Information, kTitle, mb::OK);
            // The contract's changes are undone, with their information box, so the next run
            // starts from the saved contract.
            window->deshacerCambios();
            harness.prompts().clear();
        }
    }
}

TEST_F(ContractGridsTest, AMoveIsRefusedWhileACounterRowIsBeingEdited)
{
    // Column 1 of the counters is "F. Cliente"; a 9 typed there leaves the row modified.
    DataGrid& contadores = onCell(window->grdDataGridNUMFACT(), 1);
    typeIntoGrid(contadores, QStringLiteral("9"));
    ASSERT_TRUE(window->NavegadorReg2NumFact()->RegModif());
    harness.expect(QStringLiteral("Antes de realizar la operación \"Guarde\" o \"Deshaga\" los cambios realizados en la "
                                  "tabla Números Facturas."),
                   mb::Exclamation, kTitle, mb::OK);
    // Moving to the next contract is refused while the counter is modified. The box names the
    // counters' table, and the window stays on C0001.
    harness.click(QStringLiteral("NavegadorReg1/cmdNext"));
    EXPECT_EQ(window->MkCOD_CTO()->Text(), "C0001");
    EXPECT_EQ(contadores.Columns(1).Text(), "9");
}

// Escape typed in a grid with an edit undoes that edit first (the grid's
// navigator's undo), and leaves the contract and its navigator alone: the
// cell stands chosen on its stored value, not in edit. An Escape the grid
// has no use for is the window's. Either way the caret stays in the grid.
TEST_F(ContractGridsTest, EscapeUndoesTheFocusedGridsEditBeforeTheContracts)
{
    DataGrid& contadores = onCell(window->grdDataGridNUMFACT(), 1);
    const QString before = contadores.Columns(1).Text();
    typeIntoGrid(contadores, QStringLiteral("9"));
    ASSERT_TRUE(window->NavegadorReg2NumFact()->RegModif());
    // The key goes to the focused widget, the cell editor, as the clerk's Escape would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(contadores.EditActive());
    EXPECT_FALSE(contadores.CurrentCellModified());
    EXPECT_EQ(contadores.Columns(1).Text(), before);
    EXPECT_EQ(contadores.Col(), 1);
    // The cell stands selected on its stored value, with no editor open.
    EXPECT_TRUE(contadores.selectionModel()->isSelected(contadores.currentIndex()));
    EXPECT_EQ(QApplication::focusWidget(), &contadores);
    EXPECT_FALSE(window->NavegadorReg2NumFact()->RegModif());

    // A second Escape has nothing to undo in the grid and goes to the window. The contract has no
    // changes, and the focus stays in the grid.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(QApplication::focusWidget(), &contadores);
    EXPECT_FALSE(window->rowChanged());
    EXPECT_EQ(harness.db().count(QStringLiteral("NUMFACT"), QStringLiteral("ULTNUMFACT_NUMFACT=9")), 0);
}

// The clerk's keys, all to the focused widget: a 9 typed into a counter and
// undone by Escape leaves nothing pending, so the contract's navigator
// moves and the window closes without a question.
TEST_F(ContractGridsTest, AnEditUndoneByEscapeLeavesNoChangePending)
{
    DataGrid& contadores = onCell(window->grdDataGridNUMFACT(), 1);
    const QString before = contadores.Columns(1).Text();
    // Key_9 typed into the focused grid opens the editor and puts 9 in the cell.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_9);
    ASSERT_EQ(contadores.Columns(1).Text(), "9");
    ASSERT_TRUE(window->NavegadorReg2NumFact()->RegModif());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(contadores.Columns(1).Text(), before);
    EXPECT_FALSE(contadores.DataChanged());
    EXPECT_FALSE(window->NavegadorReg2NumFact()->RegModif());

    // The move to C0002 happens with no box, since nothing is pending.
    harness.click(QStringLiteral("NavegadorReg1/cmdNext"));
    EXPECT_EQ(window->MkCOD_CTO()->Text(), "C0002");
    // The window closes without any question; no box is scripted.
    window->close();
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmCONTRATOS")));
    EXPECT_EQ(harness.db().count(QStringLiteral("NUMFACT"), QStringLiteral("ULTNUMFACT_NUMFACT=9")), 0);
}

TEST_F(ContractGridsTest, AnOptionRowIsWrittenOnLeavingItAndANewOnePendingAtClosingIsDiscarded)
{
    harness.db().addOption({.code = QStringLiteral("A_PRIMERA"), .value = QStringLiteral("1")});
    harness.db().addOption({.code = QStringLiteral("B_SEGUNDA"), .value = QStringLiteral("2")});
    // ActualizaForm rereads the grids so both options added straight to the database show.
    window->ActualizaForm();
    DataGrid& opciones = onCell(window->grDataGridContratosOpciones(), 1);
    EXPECT_EQ(window->SSTab1()->Tab(), 4);
    // Column 1 is the option's value; the Down that follows leaves the row and writes A_PRIMERA's
    // 7.
    typeIntoGrid(opciones, QStringLiteral("7"));
    pressKey(opciones, Qt::Key_Down);
    EXPECT_EQ(platform::CStr(stored(QStringLiteral("SELECT VALOR_CTOOPC FROM CONTRATOS_OPCIONES WHERE COD_CTOOPC = "
                                                   "'A_PRIMERA'"))),
              "7");

    // A new option is typed, key then value, and left unsaved.
    harness.click(QStringLiteral("NavegadorReg2CtosOpciones/CmdNew"));
    opciones.SetFocus();
    opciones.setCol(0);
    typeIntoGrid(opciones, QStringLiteral("NUEVA"));
    pressKey(opciones, Qt::Key_Tab);
    typeIntoGrid(opciones, QStringLiteral("SI"));
    opciones.setEditActive(false);
    // Closing drops the pending new option with no question, and the window is unloaded.
    harness.click(QStringLiteral("cmdClose"));
    QApplication::processEvents();
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmCONTRATOS")));
    EXPECT_EQ(harness.db().count(QStringLiteral("CONTRATOS_OPCIONES"), QStringLiteral("COD_CTOOPC = 'NUEVA'")), 0);
}

// Keys of rows in use: what the database's relations let through or refuse.
TEST_F(ContractGridsTest, AContractWithConceptsKeepsItsCode)
{
    harness.type(QStringLiteral("MkCOD_CTO"), QStringLiteral("C0009"));
    // Only the answer is scripted, not the text, because the engine's refusal is checked by its
    // ending alone.
    harness.prompts().answer(mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    const auto boxes = harness.prompts().messageBoxes();
    ASSERT_FALSE(boxes.empty());
    // The refusal names CONCEPTOS, whose rows refer to C0001. Neither the contract nor its concept
    // changed, and no C0009 exists.
    EXPECT_TRUE(boxes.back().text.endsWith(QStringLiteral(
        "No se puede eliminar o cambiar el registro porque la tabla 'CONCEPTOS' incluye registros relacionados.")))
        << boxes.back().text.toStdString();
    // This refusal has its own title and Critical flags rather than the window's.
    EXPECT_EQ(boxes.back().title, "Error al Guardar");
    EXPECT_EQ(boxes.back().flags, mb::Critical);
    EXPECT_TRUE(window->rowChanged()) << "the row stays changed to be corrected or undone";
    EXPECT_EQ(harness.db().count(QStringLiteral("CONTRATOS"), QStringLiteral("COD_CTO = 'C0001'")), 1);
    EXPECT_EQ(harness.db().count(QStringLiteral("CONCEPTOS"), QStringLiteral("COD_CTO = 'C0001'")), 1);
    EXPECT_EQ(harness.db().count(QStringLiteral("CONTRATOS"), QStringLiteral("COD_CTO = 'C0009'")), 0);
}

TEST_F(ContractGridsTest, AConceptsNewCodeReachesItsProfileLinesUnlessInvoiceLinesUseIt)
{
    // A profile line that refers to the concept COM.
    harness.db().addProfileConcept({});
    for (const bool invoiced : {false, true}) {
        // The second run adds an invoice line using CO2, then rereads, so the rename to CO3 meets
        // it.
        if (invoiced) {
            harness.db().addInvoice({});
            harness.db().addInvoiceLine({.conceptCode = QStringLiteral("CO2")});
            window->ActualizaForm();
        }
        const QString code = invoiced ? QStringLiteral("CO3") : QStringLiteral("CO2");
        // Reached by a key: after the first save the keys typed straight
        // away would begin a new row.
        DataGrid& grid = onCell(window->grdDataGridCONCEPTOS(), 0);
        // Home puts the caret in the code column of the current row before the code is typed.
        pressKey(grid, Qt::Key_Home);
        typeIntoGrid(grid, code);
        grid.setEditActive(false);
        harness.prompts().answer(mb::OK);
        harness.click(QStringLiteral("NavegadorReg2Conceptos/CmdSave"));
        const auto boxes = harness.prompts().messageBoxes();
        ASSERT_FALSE(boxes.empty());
        if (invoiced) {
            // The invoice line refuses the rename, and the row stays modified to be mended or
            // undone.
            EXPECT_EQ(boxes.back().text, "No se puede eliminar o cambiar el registro porque la tabla "
                                         "'FACTURAS_PAGADORES_DETALLES' incluye registros relacionados.");
            EXPECT_EQ(boxes.back().flags, mb::Critical);
            EXPECT_TRUE(window->NavegadorReg2Conceptos()->RegModif()) << "the row stays changed";
        } else {
            EXPECT_EQ(boxes.back().text, kSaved);
        }
        // After the first run the profile line follows the concept to CO2; the refused CO3 reached
        // neither table.
        EXPECT_EQ(platform::CStr(stored(QStringLiteral("SELECT COD_CONCEPTO FROM PERFILES_CONCEPTOS"))), "CO2") << invoiced;
        EXPECT_EQ(platform::CStr(stored(QStringLiteral("SELECT COD_CONCEPTO FROM CONCEPTOS WHERE COD_CTO = 'C0001'"))),
                  "CO2")
            << invoiced;
    }
}

// A new concept typed into the grid, its group chosen from the list, saved
// with the navigator.
void newConcept(WindowHarness& harness, frmCONTRATOS& window, const QStringList& cells, const QString& group,
                const QString& order)
{
    // Cells follow the order code, name, description, client price and price, each one after a
    // Tab.
    window.SSTab1()->setTab(3);
    harness.click(QStringLiteral("NavegadorReg2Conceptos/CmdNew"));
    DataGrid& grid = *window.grdDataGridCONCEPTOS();
    grid.SetFocus();
    grid.setCol(0);
    for (int i = 0; i < cells.size(); ++i) {
        if (i > 0)
            pressKey(grid, Qt::Key_Tab);
        typeIntoGrid(grid, cells.at(i));
    }
    grid.setEditActive(false);
    // The group is chosen by its bound value through the list's Click handler, then the order is
    // typed in column 7.
    window.grdDataGridCONCEPTOS_ButtonClick(5);
    window.DLstCOD_CONCEPTOGR()->setBoundText(group);
    window.DLstCOD_CONCEPTOGR_Click();
    grid.setCol(7);
    typeIntoGrid(grid, order);
    grid.setEditActive(false);
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg2Conceptos/CmdSave"));
}

// A new row typed into a grid cell after cell, saved with its navigator.
void newGridRow(WindowHarness& harness, DataGrid& grid, const QString& navigator, const QStringList& cells)
{
    // The same typing as newConcept for grids with no group list; the first cell is the key.
    harness.click(navigator + QStringLiteral("/CmdNew"));
    grid.SetFocus();
    grid.setCol(0);
    for (int i = 0; i < cells.size(); ++i) {
        if (i > 0)
            pressKey(grid, Qt::Key_Tab);
        typeIntoGrid(grid, cells.at(i));
    }
    grid.setEditActive(false);
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(navigator + QStringLiteral("/CmdSave"));
}

TEST_F(ContractGridsTest, AConceptOthersUseIsKeptAndTheRefusalNamesTheirTable)
{
    // A user's concept refers to COM, so the delete is refused after it is confirmed.
    harness.db().addUserConcept({});
    onCell(window->grdDataGridCONCEPTOS(), 0);
    harness.expect(QStringLiteral("¿Desea eliminar el registro actual?"), mb::YesNo + mb::Exclamation + mb::DefaultButton2,
                   kTitle, mb::Yes);
    harness.expect(QStringLiteral("No se puede eliminar o cambiar el registro porque la tabla 'USUARIOS_CONCEPTOS' "
                                  "incluye registros relacionados."),
                   mb::Critical, QStringLiteral("Error al Eliminar"), mb::OK);
    harness.click(QStringLiteral("NavegadorReg2Conceptos/CmdDel"));
    EXPECT_EQ(harness.prompts().pendingAnswers(), 0u)
        << harness.prompts().pendingDescriptions().join(QLatin1Char('\n')).toStdString();
    // The concept stays in both the database and the grid.
    EXPECT_EQ(harness.db().count(QStringLiteral("CONCEPTOS"), QStringLiteral("COD_CTO = 'C0001'")), 1);
    EXPECT_EQ(window->grdDataGridCONCEPTOS()->Recordset()->RecordCount(), 1);
}

TEST(ContractSession, FromTheClientsContractsButtonToEveryRowInTheDatabase)
{
    WindowHarness harness;
    // Both windows are registered, since the contracts window is opened by the clients window's
    // button.
    harness.registerWindow<masterdata::frmCLIENTES>();
    harness.registerWindow<frmCONTRATOS>();
    harness.db().addClient({});
    auto* clientes = harness.open<masterdata::frmCLIENTES>(QStringLiteral("frmCLIENTES"));
    ASSERT_NE(clientes, nullptr);
    // The clients window frame sits at (30, 20) so the contracts window's place can be worked out.
    platform::moveFrame(*clientes, QPoint(30, 20));
    harness.click(QStringLiteral("CmdContratos"));
    // The contracts window opened by the clients window is found by form name.
    auto* window = dynamic_cast<frmCONTRATOS*>(platform::findForm(QStringLiteral("frmCONTRATOS")));
    ASSERT_NE(window, nullptr);
    // adopt hands the window opened by the clients window to this harness.
    harness.adopt(window);
    // The contracts frame opens 330 twips right and down from the clients frame, converted to
    // pixels on each axis.
    EXPECT_EQ(platform::frameCornerOf(*window),
              QPoint(30 + platform::twipsToPixelsX(330), 20 + platform::twipsToPixelsY(330)));
    EXPECT_EQ(window->NifCliente, testsupport::kClient);

    // The client has no contracts: a new one, with its defaults.
    harness.type(QStringLiteral("MkCOD_CTO"), QStringLiteral("C0500"));
    harness.type(QStringLiteral("txtOBJ_CTO"), QStringLiteral("COMEDOR DE VERANO"));
    harness.type(QStringLiteral("txtPREFIJOCODUSU_CTO"), QStringLiteral("5"));
    harness.type(QStringLiteral("DTP_FECFIN_CTO"), QStringLiteral("31/12/2099"));
    // The payment term and the user numbering kind are on page 1.
    window->SSTab1()->setTab(1);
    harness.type(QStringLiteral("CmbVENCPAG_CTO"), QStringLiteral("30"));
    harness.type(QStringLiteral("DCmTIPONUMFACTUSUS_CTO"), QStringLiteral("UN NÚMERO DE FACTURA POR USUARIO"));
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
    ASSERT_FALSE(window->rowChanged());

    // The groups come with the database.
    harness.db().execute(QStringLiteral("INSERT INTO CONCEPTOS_GRUPOS VALUES ('E01', 'C0500', 'COMEDOR', "
                                        "'SERVICIO DE COMEDOR'), ('E01', 'C0500', 'MERIENDA', 'MERIENDAS')"));
    harness.click(QStringLiteral("cmdRefresh"));
    // Prices typed with a point are kept as decimals, so "4.5" and "1.2" are stored as 4.5 and
    // 1.2, and "5" as 5.0.
    newConcept(harness, *window, {QStringLiteral("COM"), QStringLiteral("COMIDA"), QStringLiteral("MENÚ DEL DÍA"),
                                  QStringLiteral("4.5"), QStringLiteral("5")},
               QStringLiteral("COMEDOR"), QStringLiteral("1"));
    newConcept(harness, *window, {QStringLiteral("MER"), QStringLiteral("MERIENDA"), QStringLiteral("MERIENDA"),
                                  QStringLiteral("1"), QStringLiteral("1.2")},
               QStringLiteral("MERIENDA"), QStringLiteral("2"));
    window->SSTab1()->setTab(1);
    newGridRow(harness, *window->grdDataGridNUMFACT(), QStringLiteral("NavegadorReg2NumFact"),
               {QStringLiteral("2026"), QStringLiteral("5"), QStringLiteral("3")});
    window->SSTab1()->setTab(4);
    newGridRow(harness, *window->grDataGridContratosOpciones(), QStringLiteral("NavegadorReg2CtosOpciones"),
               {QStringLiteral("PRECIO_POR_DEFECTO"), QStringLiteral("usuario")});

    // A change on the contract after its grids were saved is saved on its own.
    window->SSTab1()->setTab(0);
    harness.type(QStringLiteral("txtOBSV"), QStringLiteral("Julio y agosto."));
    harness.expect(kSaved, mb::Information, kTitle, mb::OK);
    harness.click(QStringLiteral("NavegadorReg1/CmdSave"));

    testsupport::DatabaseFixture& db = harness.db();
    // The state date is null ("nulo") for an active contract. The rate is stored as 7.0, the
    // default.
    EXPECT_EQ(platform::CStr(db.scalar(QStringLiteral(
                  "SELECT COD_EMPRESA || '|' || NIF_CLIENTE || '|' || OBJ_CTO || '|' || PREFIJOCODUSU_CTO || '|' || "
                  "FECFIN_CTO || '|' || ESTADO_CTO || '|' || NPROMAX_CTO || '|' || TIVA_CTO || '|' || "
                  "PERFACT_CTO || '|' || FORPAG_CTO || '|' || VENCPAG_CTO || '|' || TIPODOCUMENTOCLI_CTO || '|' || "
                  "TIPODOCUMENTOUSU_CTO || '|' || INFDETFACT_CTO || '|' || OBSV1_CTO || '|' || "
                  "IFNULL(FECEST_CTO, 'nulo') FROM CONTRATOS WHERE COD_CTO = 'C0500'"))),
              "E01|P2800000H|COMEDOR DE VERANO|5|2099-12-31|A|0|7.0|1|TR|30|1|1|DRFacturasPagador|Julio y agosto.|nulo");
    EXPECT_EQ(db.count(QStringLiteral("CONCEPTOS"), QStringLiteral("COD_EMPRESA = 'E01' AND COD_CTO = 'C0500'")), 2);
    EXPECT_EQ(platform::CStr(db.scalar(QStringLiteral(
                  "SELECT group_concat(COD_CONCEPTO || '/' || NOMBRE_CONCEPTO || '/' || DESCRIPCION_CONCEPTO || '/' || "
                  "PRECIOCLIENTE_CONCEPTO || '/' || PRECIO_CONCEPTO || '/' || COD_CONCEPTOGR || '/' || ORDEN_CONCEPTO, ';') "
                  "FROM (SELECT * FROM CONCEPTOS ORDER BY ORDEN_CONCEPTO)"))),
              "COM/COMIDA/MENÚ DEL DÍA/4.5/5.0/COMEDOR/1;MER/MERIENDA/MERIENDA/1.0/1.2/MERIENDA/2");
    EXPECT_EQ(platform::CStr(db.scalar(QStringLiteral(
                  "SELECT COD_EMPRESA || '|' || COD_CTO || '|' || ANYOFACT_NUMFACT || '|' || ULTNUMFACT_NUMFACT || '|' || "
                  "ULTNUMFACTUSU_NUMFACT FROM NUMFACT"))),
              "E01|C0500|2026|5|3");
    // The option's data type was never typed, so it stays null.
    EXPECT_EQ(platform::CStr(db.scalar(QStringLiteral(
                  "SELECT COD_EMPRESA || '|' || COD_CTO || '|' || COD_CTOOPC || '|' || VALOR_CTOOPC || '|' || "
                  "IFNULL(TIPODATO_CTOOPC, 'nulo') FROM CONTRATOS_OPCIONES"))),
              "E01|C0500|PRECIO_POR_DEFECTO|usuario|nulo");
}

TEST(ContractPictures, EveryPageOnTheDemoData)
{
    // Demo data with its own company and client.
    WindowHarness demo({.database = {.demoData = true},
                        .company = QStringLiteral("SAB"),
                        .client = QStringLiteral("P5029700A")});
    demo.registerWindow<frmCONTRATOS>();
    auto* window = demo.open<frmCONTRATOS>(QStringLiteral("frmCONTRATOS"));
    ASSERT_NE(window, nullptr);
    // One picture per page, each saved under its page index; each must be non-empty.
    for (int page = 0; page < window->SSTab1()->Tabs(); ++page) {
        window->SSTab1()->setTab(page);
        EXPECT_FALSE(demo.picture(QStringLiteral("frmCONTRATOS-%1.png").arg(page)).isEmpty()) << page;
    }
}

} // namespace
