// The grid navigator in a table window over a real table: adding through
// the grid's add-new row, undo, save, delete, the host's validation of rows
// and the answers to grid and recordset events.

#include "tests/regista/GridNavigatorTestSupport.h"
#include "tests/support/KeysAtOnce.h"

#include "platform/Conversions.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

using namespace navtest;
using namespace gridtest;
using regista::NavButton;
namespace db = platform::db;
namespace mb = platform::mb;
using platform::controls::dbgAddNewCurrent;
using platform::controls::dbgAddNewPending;
using platform::controls::dbgNoAddNew;
using testsupport::typeAtOnce;

namespace {

const QString kTitle = QStringLiteral("Personas");

// A listener added after the navigator: sees what the navigator left.
struct StatusSpy : db::RecordsetListener {
    std::vector<int> updateStatuses;
    void RecordChangeComplete(db::EventReasonEnum reason, int, const platform::VbError*, db::EventStatusEnum& status,
                              db::Recordset&) override
    {
        if (reason == db::adRsnUpdate)
            updateStatuses.push_back(status);
    }
};

bool moves(regista::RegistaReg2& nav)
{
    for (NavButton b : {NavButton::First, NavButton::Prev, NavButton::Next, NavButton::Last})
        if (nav.button(b)->isEnabled())
            return true;
    return false;
}

} // namespace

TEST(GridNavigatorActions, AddOnAnEmptyGridThenTypeAndSaveWritesOneRow)
{
    PeopleDb people_(QStringList{});
    TestTableWindow window(people_);
    auto& nav = window.nav();
    auto& grid = window.grid();
    GridEventLog log(nav);
    ScriptedPrompts prompts;

    nav.clickButton(NavButton::New);
    EXPECT_EQ(log.lines, (std::vector<std::string>{"ClickNewBefore", "ClickNewAfter(1)"}));
    EXPECT_TRUE(grid.AllowAddNew());
    EXPECT_TRUE(grid.EditActive());
    EXPECT_EQ(grid.AddNewMode(), dbgAddNewCurrent);
    EXPECT_EQ(nav.EOFAction(), regista::adDoAddNew);
    EXPECT_TRUE(nav.RegModif());
    EXPECT_TRUE(nav.button(NavButton::Save)->isEnabled());

    typeIntoGrid(grid, QStringLiteral("7"));
    pressKey(grid, Qt::Key_Tab);
    typeIntoGrid(grid, QStringLiteral("Zoe"));
    pressKey(grid, Qt::Key_Tab);
    EXPECT_EQ(window.recordset()->EditMode(), db::adEditAdd);

    log.clear();
    prompts->expect(QStringLiteral("Registro guardado."), mb::Information, kTitle, mb::OK);
    nav.clickButton(NavButton::Save);
    EXPECT_EQ(log.starting("ClickSave"), (std::vector<std::string>{"ClickSaveBefore", "ClickSaveAfter(1)"}));
    EXPECT_EQ(window.validations, 1);
    EXPECT_EQ(people_.names(), QStringList{QStringLiteral("Zoe")});
    // Requeried: the one row, current.
    EXPECT_TRUE(log.has("rsMoveComplete(7)"));
    EXPECT_EQ(window.recordset()->RecordCount(), 1);
    EXPECT_EQ(nav.Caption(), QStringLiteral("1/1"));
    EXPECT_FALSE(nav.RegModif());
}

TEST(GridNavigatorActions, UndoOfAPendingNewRowOnAnEmptyGrid)
{
    PeopleDb people_(QStringList{});
    TestTableWindow window(people_);
    auto& nav = window.nav();
    auto& grid = window.grid();
    GridEventLog log(nav);
    ScriptedPrompts prompts;

    nav.clickButton(NavButton::New);
    typeIntoGrid(grid, QStringLiteral("7"));
    EXPECT_EQ(grid.AddNewMode(), dbgAddNewPending);
    log.clear();
    nav.clickButton(NavButton::Undo);
    EXPECT_EQ(log.starting("ClickUndo"), (std::vector<std::string>{"ClickUndoBefore", "ClickUndoAfter(0)"}));
    EXPECT_TRUE(prompts->messageBoxes().empty());
    EXPECT_EQ(nav.Caption(), QStringLiteral("0/0"));
    EXPECT_FALSE(grid.AllowAddNew());
    EXPECT_FALSE(nav.undoing());
    EXPECT_FALSE(nav.RegModif());
    EXPECT_TRUE(people_.names().isEmpty());
    EXPECT_EQ(window.recordset()->EditMode(), db::adEditNone);
}

TEST(GridNavigatorActions, AHostRefusingTheRowKeepsItUnwrittenAndTheFocusInTheGrid)
{
    PeopleDb people_;
    TestTableWindow window(people_);
    auto& grid = window.grid();
    window.valid = false;
    ScriptedPrompts prompts;

    chooseCell(grid, 0, 1);
    typeIntoGrid(grid, QStringLiteral("X"));
    pressKey(grid, Qt::Key_Tab);
    EXPECT_EQ(window.recordset()->EditMode(), db::adEditInProgress);
    EXPECT_TRUE(window.nav().RegModif()); // the cell edit marked the record

    // Before update: the host refuses, nothing is written, the row keeps its edit.
    prompts->expect(QStringLiteral("Escriba el nombre."), mb::Exclamation, kTitle, mb::OK);
    pressKey(grid, Qt::Key_Down);
    EXPECT_EQ(window.validations, 1);
    EXPECT_EQ(people_.names().value(0), QStringLiteral("Ana"));
    EXPECT_EQ(window.recordset()->EditMode(), db::adEditInProgress);

    // Validate (the grid losing the focus): refused, the focus stays.
    prompts->expect(QStringLiteral("Escriba el nombre."), mb::Exclamation, kTitle, mb::OK);
    EXPECT_FALSE(grid.validateNow());
    EXPECT_EQ(window.validations, 2);

    // Accepted: written on leaving the row.
    window.valid = true;
    pressKey(grid, Qt::Key_Down);
    EXPECT_EQ(people_.names().value(0), QStringLiteral("X"));
}

TEST(GridNavigatorActions, WithoutHostWindowRowsAreWrittenWithoutAsking)
{
    PeopleDb people_;
    TestTableWindow window(people_);
    auto& grid = window.grid();
    window.nav().setFrmParent(nullptr);
    ScriptedPrompts prompts;
    chooseCell(grid, 0, 1);
    typeIntoGrid(grid, QStringLiteral("X"));
    pressKey(grid, Qt::Key_Down);
    EXPECT_EQ(window.validations, 0);
    EXPECT_EQ(people_.names().value(0), QStringLiteral("X"));
}

TEST(GridNavigatorActions, EscUndoesAndLeavesTheCaretInTheGrid)
{
    PeopleDb people_;
    TestTableWindow window(people_);
    auto& nav = window.nav();
    auto& grid = window.grid();
    GridEventLog log(nav);
    ScriptedPrompts prompts;
    chooseCell(grid, 0, 1);
    typeIntoGrid(grid, QStringLiteral("X"));
    pressKey(grid, Qt::Key_Tab);
    ASSERT_EQ(window.recordset()->EditMode(), db::adEditInProgress);

    pressKey(grid, Qt::Key_Escape);
    EXPECT_EQ(log.starting("ClickUndo"), (std::vector<std::string>{"ClickUndoBefore", "ClickUndoAfter(1)"}));
    EXPECT_EQ(window.recordset()->EditMode(), db::adEditNone);
    EXPECT_EQ(window.recordset()->value(QStringLiteral("NOMBRE")), platform::Variant(QStringLiteral("Ana")));
    // On the cell the clerk was in (the one after the name), its stored
    // value chosen, not in edit.
    EXPECT_EQ(grid.cellEditor(), nullptr);
    EXPECT_EQ(QApplication::focusWidget(), &grid);
    EXPECT_EQ(grid.Col(), 2);
    EXPECT_TRUE(grid.selectionModel()->isSelected(grid.currentIndex()));
    EXPECT_FALSE(nav.button(NavButton::Save)->isEnabled());
}

TEST(GridNavigatorActions, GridDataErrorsGetTheNavigatorsAnswers)
{
    PeopleDb people_;
    TestTableWindow window(people_);
    auto& grid = window.grid();
    {
        // Text in the numeric column: exactly one box, the grid's own none.
        ScriptedPrompts prompts;
        prompts->expect(QStringLiteral("Escriba el dato correctamente"), mb::Exclamation, kTitle, mb::OK);
        grid.setCol(0);
        typeIntoGrid(grid, QStringLiteral("abc"));
        pressKey(grid, Qt::Key_Tab);
        EXPECT_EQ(prompts->messageBoxes().size(), 1u);
        grid.setCurrentCellModified(false);
        grid.cellEditor()->setText(QString());
    }
    struct Case {
        int code;
        int response;
    };
    const std::vector<Case> cases = {{6153, 0}, {6154, 0}, {7007, 0}, {7011, 0}, {6152, 1}, {6160, 1}};
    ScriptedPrompts prompts;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        int response = 1;
        emit grid.Error(c.code, response);
        EXPECT_EQ(response, c.response);
    }
    EXPECT_TRUE(prompts->messageBoxes().empty());
}

TEST(GridNavigatorActions, DeletingTheOnlyRowDisablesMovesAndDelete)
{
    PeopleDb people_(QStringList{QStringLiteral("Ana")});
    TestTableWindow window(people_);
    auto& nav = window.nav();
    GridEventLog log(nav);
    ScriptedPrompts prompts;
    prompts->expect(QStringLiteral("¿Desea eliminar el registro actual?"), mb::YesNo + mb::Exclamation + mb::DefaultButton2,
                    kTitle, mb::Yes);
    prompts->expect(QStringLiteral("¡El registro ha sido eliminado!"), mb::Information, kTitle, mb::OK);
    nav.clickButton(NavButton::Del);
    EXPECT_EQ(log.starting("ClickDel"), (std::vector<std::string>{"ClickDelBefore", "ClickDelAfter(1)"}));
    EXPECT_TRUE(people_.names().isEmpty());
    EXPECT_FALSE(moves(nav));
    EXPECT_FALSE(nav.button(NavButton::Del)->isEnabled());
    EXPECT_EQ(nav.Caption(), QStringLiteral("0/0"));

    // Answered No: nothing changes.
    PeopleDb others;
    TestTableWindow second(others);
    GridEventLog log2(second.nav());
    prompts->expect(QStringLiteral("¿Desea eliminar el registro actual?"), mb::YesNo + mb::Exclamation + mb::DefaultButton2,
                    kTitle, mb::No);
    second.nav().clickButton(NavButton::Del);
    EXPECT_EQ(log2.lines, (std::vector<std::string>{"ClickDelBefore", "ClickDelAfter(0)"}));
    EXPECT_EQ(others.names().size(), 3);
}

TEST(GridNavigatorActions, AFailedUpdateShowsOneBoxAndIsCancelledForLaterListeners)
{
    PeopleDb people_;
    TestTableWindow window(people_);
    auto& nav = window.nav();
    auto rs = window.recordset();
    GridEventLog log(nav);
    StatusSpy spy;
    rs->addListener(&spy);
    ScriptedPrompts prompts;
    prompts->answer(mb::OK);

    rs->setValue(QStringLiteral("ID"), 2); // a key another row has
    nav.clickButton(NavButton::Save);
    ASSERT_EQ(prompts->messageBoxes().size(), 1u);
    EXPECT_EQ(prompts->messageBoxes()[0].flags, mb::Critical);
    EXPECT_EQ(prompts->messageBoxes()[0].title, kTitle);
    EXPECT_EQ(spy.updateStatuses, std::vector<int>{db::adStatusCancel});
    EXPECT_FALSE(log.has("rsRecordChangeComplete(3)"));
    EXPECT_EQ(log.starting("OnError"), std::vector<std::string>{"OnError(-2147467259,CmdSave_Click)"});
    EXPECT_TRUE(log.has("ClickSaveAfter(0)"));
    rs->removeListener(&spy);
    rs->CancelUpdate();
}

TEST(GridNavigatorActions, AProviderErrorWhileUndoingShowsNothing)
{
    PeopleDb people_;
    TestTableWindow window(people_);
    auto& nav = window.nav();
    auto rs = window.recordset();
    ScriptedPrompts prompts;
    int raised = 0;
    // Inside the undo's cancel, a failed update reported by the provider.
    QObject::connect(&nav, &regista::RegistaReg2::rsWillChangeRecord,
                     [&](db::EventReasonEnum, int, db::EventStatusEnum&, db::Recordset& r) {
                         if (!nav.undoing())
                             return;
                         ++raised;
                         const platform::VbError error(platform::vberr::ProviderUnspecified, QStringLiteral("Fallo"));
                         db::EventStatusEnum status = db::adStatusErrorsOccurred;
                         static_cast<db::RecordsetListener&>(nav).RecordChangeComplete(db::adRsnUpdate, 1, &error,
                                                                                      status, r);
                         EXPECT_EQ(status, db::adStatusCancel);
                     });
    rs->setValue(QStringLiteral("NOMBRE"), QStringLiteral("X"));
    nav.clickButton(NavButton::Undo);
    EXPECT_GE(raised, 1);
    EXPECT_TRUE(prompts->messageBoxes().empty());
    EXPECT_FALSE(nav.undoing());
}

TEST(GridNavigatorActions, MovesAtTheEndsAndACancelledBeforeEvent)
{
    struct Case {
        const char* name;
        NavButton button;
        std::function<void(db::Recordset&)> position;
        int bofAction;
        int eofAction;
        std::vector<std::string> events;
        int editMode; // afterwards
    };
    const std::vector<Case> cases = {
        {"previous at BOF moves first", NavButton::Prev,
         [](db::Recordset& rs) {
             rs.MoveFirst();
             rs.MovePrevious();
         },
         regista::adDoMoveFirst, regista::adDoMoveLast, {"ClickPrevBefore", "ClickPrevAfter(1)"}, db::adEditNone},
        {"previous at BOF stays", NavButton::Prev,
         [](db::Recordset& rs) {
             rs.MoveFirst();
             rs.MovePrevious();
         },
         regista::adStayBOF, regista::adDoMoveLast, {"ClickPrevBefore", "ClickPrevAfter(0)"}, db::adEditNone},
        {"next at EOF adds", NavButton::Next,
         [](db::Recordset& rs) {
             rs.MoveLast();
             rs.MoveNext();
         },
         regista::adDoMoveFirst, regista::adDoAddNew, {"ClickNextBefore", "ClickNextAfter(1)"}, db::adEditAdd},
        {"next at EOF stays", NavButton::Next,
         [](db::Recordset& rs) {
             rs.MoveLast();
             rs.MoveNext();
         },
         regista::adDoMoveFirst, regista::adStayEOF, {"ClickNextBefore", "ClickNextAfter(0)"}, db::adEditNone},
        {"first", NavButton::First, [](db::Recordset& rs) { rs.MoveLast(); }, 0, 0,
         {"ClickFirstBefore", "ClickFirstAfter(1)"}, db::adEditNone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PeopleDb people_;
        TestTableWindow window(people_);
        auto& nav = window.nav();
        nav.setBOFAction(static_cast<regista::BOFActionType>(c.bofAction));
        nav.setEOFAction(static_cast<regista::EOFActionType>(c.eofAction));
        c.position(*window.recordset());
        GridEventLog log(nav);
        ScriptedPrompts prompts;
        nav.clickButton(c.button);
        EXPECT_EQ(log.starting("Click"), c.events);
        EXPECT_EQ(window.recordset()->EditMode(), c.editMode);
        if (c.editMode == db::adEditAdd)
            window.recordset()->CancelUpdate();
    }

    // A host that sets boContinuar False: no action, no after-event.
    PeopleDb people_;
    TestTableWindow window(people_);
    GridEventLog log(window.nav());
    log.continuar = false;
    window.recordset()->MoveLast();
    for (NavButton b : {NavButton::First, NavButton::New, NavButton::Undo, NavButton::Save, NavButton::Del})
        window.nav().clickButton(b);
    EXPECT_EQ(log.starting("Click"), (std::vector<std::string>{"ClickFirstBefore", "ClickNewBefore",
                                                                "ClickUndoBefore", "ClickSaveBefore",
                                                                "ClickDelBefore"}));
    EXPECT_EQ(window.recordset()->AbsolutePosition(), 3);
}

TEST(GridNavigatorActions, AddWithRowsGoesToTheAddNewRowAndWithoutGridAddsToTheRecordset)
{
    PeopleDb people_;
    {
        TestTableWindow window(people_);
        auto& nav = window.nav();
        auto& grid = window.grid();
        ScriptedPrompts prompts;
        window.recordset()->MoveFirst();
        nav.clickButton(NavButton::New);
        QApplication::processEvents();
        EXPECT_EQ(grid.AddNewMode(), dbgAddNewCurrent);
        EXPECT_TRUE(grid.AllowAddNew());
        EXPECT_EQ(nav.EOFAction(), regista::adDoAddNew);
        EXPECT_TRUE(window.recordset()->isEOF());
        // Leaving the add-new row closes it.
        grid.setRow(0);
        EXPECT_FALSE(grid.AllowAddNew());
    }
    auto cn = people_.connect();
    auto rs = people_.open(*cn);
    regista::RegistaReg2 nav;
    nav.setRecordset(rs);
    GridEventLog log(nav);
    nav.clickButton(NavButton::New);
    EXPECT_EQ(rs->EditMode(), db::adEditAdd);
    EXPECT_TRUE(nav.RegNuevo());
    EXPECT_EQ(nav.EOFAction(), regista::adDoMoveLast);
    EXPECT_EQ(nav.Caption(), QStringLiteral("*/4"));
    rs->CancelUpdate();
    nav.setCompartidoRs(true);
}

// The cursor left on another column of the saved row: New moves it back to
// the first column without closing the add-new row it opens.
TEST(GridNavigatorActions, EachNewAfterASavedRowOpensAFreshRow)
{
    PeopleDb people_;
    TestTableWindow window(people_);
    auto& nav = window.nav();
    auto& grid = window.grid();
    ScriptedPrompts prompts;
    const QStringList before = people_.names();
    for (const auto& [id, name] : {std::pair{"7", "Zoe"}, std::pair{"8", "Rui"}, std::pair{"9", "Eva"}}) {
        SCOPED_TRACE(name);
        nav.clickButton(NavButton::New);
        QApplication::processEvents();
        EXPECT_EQ(grid.AddNewMode(), dbgAddNewCurrent);
        EXPECT_EQ(grid.Col(), 0);
        typeIntoGrid(grid, QString::fromLatin1(id));
        pressKey(grid, Qt::Key_Tab);
        typeIntoGrid(grid, QString::fromLatin1(name));
        pressKey(grid, Qt::Key_Tab);
        prompts->expect(QStringLiteral("Registro guardado."), mb::Information, kTitle, mb::OK);
        CaptionsAtBoxes atBox([&nav] { return nav.Caption(); });
        nav.clickButton(NavButton::Save);
        // The box comes up with the counter on the saved row.
        EXPECT_EQ(atBox.captions(), QStringList{nav.Caption()});
        EXPECT_FALSE(nav.Caption().startsWith(QLatin1Char('*')));
    }
    EXPECT_EQ(people_.names(), before + QStringList({"Zoe", "Rui", "Eva"}));
}

TEST(GridNavigatorActions, UndoOfAnEditedRowAndSaveAtTheEnd)
{
    PeopleDb people_;
    TestTableWindow window(people_);
    auto& nav = window.nav();
    auto rs = window.recordset();
    GridEventLog log(nav);
    ScriptedPrompts prompts;
    rs->setAbsolutePosition(2);
    rs->setValue(QStringLiteral("NOMBRE"), QStringLiteral("X"));
    nav.clickButton(NavButton::Undo);
    EXPECT_EQ(rs->AbsolutePosition(), 2);
    EXPECT_EQ(rs->value(QStringLiteral("NOMBRE")), platform::Variant(QStringLiteral("Carlos")));
    EXPECT_FALSE(nav.button(NavButton::Save)->isEnabled());
    EXPECT_TRUE(log.has("ClickUndoAfter(1)"));

    rs->MoveLast();
    rs->MoveNext();
    prompts->expect(QStringLiteral("Añada datos al registro o deshaga los cambios."), mb::Information, kTitle,
                    mb::OK);
    nav.clickButton(NavButton::Save);
    EXPECT_TRUE(log.has("ClickSaveAfter(0)"));
    EXPECT_EQ(window.validations, 0);
}

namespace {

// "Deshacer" as the clerk asks it: a click on the button, or Escape typed.
void undoAsClerk(TestTableWindow& window, bool escape)
{
    if (escape) {
        typeAtOnce(QStringLiteral("\x1b"));
        return;
    }
    QWidget* undo = window.nav().button(NavButton::Undo);
    ASSERT_TRUE(undo->isEnabled());
    QTest::mouseClick(undo, Qt::LeftButton, Qt::NoModifier, undo->rect().center());
    QApplication::processEvents();
}

} // namespace

// After the undo of a row being added, the saved rows are out of reach of
// the keys: none of their cells is chosen, and a row typed at once goes
// into a new row, every key in its cell in the order typed; where the grid
// adds no rows, the keys change nothing.
TEST(GridNavigatorActions, KeysTypedAtOnceAfterAnAddedRowIsUndoneBeginANewRow)
{
    struct Case {
        const char* what;
        bool escape;
        bool adds;
        QStringList names;
    };
    const QStringList saved = {"Ana", "Carlos", "Elena"};
    const Case cases[] = {
        {"\"Deshacer\" clicked", false, true, saved + QStringList{"Zoe"}},
        {"Escape", true, true, saved + QStringList{"Zoe"}},
        {"\"Deshacer\" clicked, a grid that adds no rows", false, false, saved},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PeopleDb people_;
        TestTableWindow window(people_);
        auto& nav = window.nav();
        auto& grid = window.grid();
        ScriptedPrompts prompts;
        nav.clickButton(NavButton::New);
        typeAtOnce(QStringLiteral("9\tXim"));
        ASSERT_EQ(grid.AddNewMode(), dbgAddNewPending);
        ASSERT_EQ(grid.Columns(1).Text(), QStringLiteral("Xim"));

        undoAsClerk(window, c.escape);
        nav.setAllowAnadir(c.adds);
        EXPECT_EQ(QApplication::focusWidget(), &grid);
        EXPECT_FALSE(grid.EditActive());
        EXPECT_FALSE(grid.selectionModel()->hasSelection());
        EXPECT_EQ(window.recordset()->RecordCount(), 3);

        typeAtOnce(QStringLiteral("12\tZoe\t"));
        EXPECT_TRUE(prompts->messageBoxes().empty()) << prompts->messageBoxes().front().text.toStdString();
        if (c.adds) {
            EXPECT_EQ(grid.AddNewMode(), dbgAddNewPending);
            EXPECT_EQ(grid.Columns(0).Text(), QStringLiteral("12"));
            EXPECT_EQ(grid.Columns(1).Text(), QStringLiteral("Zoe"));
            prompts->expect(QStringLiteral("Registro guardado."), mb::Information, kTitle, mb::OK);
            nav.clickButton(NavButton::Save);
            EXPECT_EQ(people_.names(), c.names);
            EXPECT_EQ(window.recordset()->value(QStringLiteral("ID")), platform::Variant(12));
        } else {
            EXPECT_EQ(grid.AddNewMode(), dbgNoAddNew);
            EXPECT_FALSE(grid.EditActive());
            EXPECT_FALSE(nav.RegModif());
            EXPECT_EQ(window.recordset()->EditMode(), db::adEditNone);
            EXPECT_EQ(people_.names(), c.names);
        }
    }
}

// After the undo of changes to a saved row (its cell typed, or the row
// changed and then another cell typed), the row shows what is stored and
// its cell the clerk was in stands chosen on its stored value, as Tab
// leaves a cell: the value typed next replaces it, never goes on from it.
TEST(GridNavigatorActions, AfterASavedRowsChangesAreUndoneTheValueTypedReplacesTheStoredOne)
{
    struct Case {
        const char* what;
        bool escape;
        bool rowChanged; // a cell of the row written before the one typed
    };
    const Case cases[] = {
        {"a cell typed, \"Deshacer\" clicked", false, false},
        {"a cell typed, Escape", true, false},
        {"the row changed, \"Deshacer\" clicked", false, true},
        {"the row changed, Escape", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PeopleDb people_;
        TestTableWindow window(people_);
        auto& nav = window.nav();
        auto& grid = window.grid();
        ScriptedPrompts prompts;
        chooseCell(grid, 1, c.rowChanged ? 0 : 1);
        if (c.rowChanged)
            typeAtOnce(QStringLiteral("44\t"));
        typeAtOnce(QStringLiteral("Pepe"));
        ASSERT_EQ(grid.Col(), 1);
        ASSERT_EQ(grid.cellEditor()->text(), QStringLiteral("Pepe"));

        undoAsClerk(window, c.escape);
        EXPECT_TRUE(prompts->messageBoxes().empty());
        EXPECT_EQ(window.recordset()->EditMode(), db::adEditNone);
        EXPECT_EQ(grid.Columns(0).Text(), QStringLiteral("2"));
        EXPECT_FALSE(grid.EditActive());
        EXPECT_EQ(grid.Col(), 1);
        EXPECT_TRUE(grid.hasFocus());
        EXPECT_EQ(grid.Columns(1).Text(), QStringLiteral("Carlos"));
        EXPECT_TRUE(grid.selectionModel()->isSelected(grid.currentIndex()));
        EXPECT_FALSE(nav.RegModif());
        EXPECT_FALSE(nav.button(NavButton::Save)->isEnabled());

        typeAtOnce(QStringLiteral("Luis"));
        EXPECT_TRUE(nav.RegModif());
        EXPECT_TRUE(nav.button(NavButton::Save)->isEnabled());
        grid.setEditActive(false);
        prompts->expect(QStringLiteral("Registro guardado."), mb::Information, kTitle, mb::OK);
        nav.clickButton(NavButton::Save);
        EXPECT_EQ(people_.names(), (QStringList{"Ana", "Luis", "Elena"}));
        EXPECT_EQ(platform::CStr(window.recordset()->value(QStringLiteral("ID"))), "2");
    }
}

// The first keys typed into a grid with no rows, all at once: the row is
// begun and every key lands in its cell in the order typed.
TEST(GridNavigatorActions, TheFirstKeysTypedAtOnceIntoAnEmptyGridKeepTheirOrder)
{
    PeopleDb people_(QStringList{});
    TestTableWindow window(people_);
    auto& nav = window.nav();
    auto& grid = window.grid();
    ScriptedPrompts prompts;
    ASSERT_EQ(QApplication::focusWidget(), &grid);
    typeAtOnce(QStringLiteral("2014\tZoe Ruiz\t"));
    EXPECT_TRUE(prompts->messageBoxes().empty());
    EXPECT_EQ(grid.Columns(0).Text(), QStringLiteral("2014"));
    EXPECT_EQ(grid.Columns(1).Text(), QStringLiteral("Zoe Ruiz"));
    prompts->expect(QStringLiteral("Registro guardado."), mb::Information, kTitle, mb::OK);
    nav.clickButton(NavButton::Save);
    EXPECT_EQ(people_.names(), QStringList{QStringLiteral("Zoe Ruiz")});
    EXPECT_EQ(platform::CStr(window.recordset()->value(QStringLiteral("ID"))), "2014");
}
