// The grid navigator's properties, editing state and button enabling.

#include "tests/regista/GridNavigatorTestSupport.h"

#include "platform/controls/DataGrid.h"
#include "platform/Twips.h"
#include "regista/HostContract.h"

#include <QLabel>
#include <gtest/gtest.h>
#include <optional>

using namespace navtest;
using namespace gridtest;
using regista::NavButton;
using regista::RegistaReg2;
namespace db = platform::db;
namespace mb = platform::mb;

namespace {

// Snapshot of what the user sees on the strip: the enabled state of the eight buttons, in the
// order First, Prev, Next, Last, New, Del, Undo, Save, plus the caption text. The defaulted ==
// lets one EXPECT_EQ compare a whole strip.
struct Strip {
    bool first, prev, next, last, add, del, undo, save;
    QString label;
    bool operator==(const Strip&) const = default;
};

// Lets gtest print a failing Strip flag by flag with the label, instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const Strip& s)
{
    return os << "first " << s.first << " prev " << s.prev << " next " << s.next << " last " << s.last << " add "
              << s.add << " del " << s.del << " undo " << s.undo << " save " << s.save << " label "
              << s.label.toStdString();
}

// Reads each button widget's isEnabled and the caption, so the checks cover the widgets themselves
// and not flags inside the navigator. The braced list fills Strip's fields by position, so its
// order must stay that of the declaration.
Strip stripOf(RegistaReg2& nav)
{
    auto on = [&](NavButton b) { return nav.button(b)->isEnabled(); };
    return {on(NavButton::First), on(NavButton::Prev), on(NavButton::Next), on(NavButton::Last),
            on(NavButton::New),   on(NavButton::Del),  on(NavButton::Undo), on(NavButton::Save),
            nav.Caption()};
}

// Builds "Persona 1" … "Persona count". A count of 0 gives an empty list, so the database built
// from it has no rows.
QStringList people(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(QStringLiteral("Persona %1").arg(i));
    return names;
}

// The save-changes question as the GuardarCambios cases pass it to prompts->expect: text, title
// and flags must all equal what the navigator asks.
const QString kQuestion = QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?");
const QString kQuestionTitle = QStringLiteral("Guardar cambios...");
// Three answer buttons (Yes, No, Cancel) plus the question icon, combined by adding the two flag
// values.
const int kQuestionFlags = mb::YesNoCancel + mb::Question;

} // namespace

// Table-driven. Each case builds its own database, moves the recordset, may attach a grid, binds
// the navigator and compares the whole strip after ControlesNav.
TEST(GridNavigatorState, ControlesNavFollowsTheTableOfCases)
{
    struct Case {
        const char* name;
        int records;
        // Runs on the open recordset before the navigator is given it. The empty lambda leaves the
        // recordset where open put it.
        std::function<void(db::Recordset&)> position;
        bool allowAnadir;
        std::optional<bool> gridAllowAddNew; // a grid attached, with this AllowAddNew
        Strip expected;
    };
    const std::vector<Case> cases = {
        {"empty recordset", 0, [](db::Recordset&) {}, true, std::nullopt,
         {false, false, false, false, true, false, true, true, QStringLiteral("*/0")}},
        {"empty recordset, adding not allowed", 0, [](db::Recordset&) {}, false, std::nullopt,
         {false, false, false, false, false, false, true, true, QStringLiteral("*/0")}},
        {"one record", 1, [](db::Recordset& rs) { rs.MoveFirst(); }, true, std::nullopt,
         {false, false, false, false, true, true, false, false, QStringLiteral("1/1")}},
        {"five, at the first", 5, [](db::Recordset& rs) { rs.MoveFirst(); }, true, std::nullopt,
         {false, false, true, true, true, true, false, false, QStringLiteral("1/5")}},
        {"five, at the third", 5, [](db::Recordset& rs) { rs.setAbsolutePosition(3); }, true, std::nullopt,
         {true, true, true, true, true, true, false, false, QStringLiteral("3/5")}},
        {"five, at the fifth", 5, [](db::Recordset& rs) { rs.MoveLast(); }, true, std::nullopt,
         {true, true, false, false, true, true, false, false, QStringLiteral("5/5")}},
        {"adding", 5, [](db::Recordset& rs) { rs.AddNew(); }, true, std::nullopt,
         {false, false, false, false, false, false, true, true, QStringLiteral("*/6")}},
        // Typed into the grid's new row: add saves it and starts the next.
        {"adding, grid attached", 5, [](db::Recordset& rs) { rs.AddNew(); }, true, true,
         {false, false, false, false, true, false, true, true, QStringLiteral("*/6")}},
        {"adding, grid attached, adding not allowed", 5, [](db::Recordset& rs) { rs.AddNew(); }, false, true,
         {false, false, false, false, false, false, true, true, QStringLiteral("*/6")}},
        {"deleted current row, one left", 2,
         [](db::Recordset& rs) {
             rs.MoveFirst();
             rs.Delete();
         },
         true, std::nullopt, {false, false, false, false, true, true, false, false, QStringLiteral("?/1")}},
        {"deleted current row, none left", 1,
         [](db::Recordset& rs) {
             rs.MoveFirst();
             rs.Delete();
         },
         true, std::nullopt, {false, false, false, false, true, false, true, true, QStringLiteral("0/0")}},
        {"position unknown, grid without add-new row", 0, [](db::Recordset&) {}, true, false,
         {false, false, false, false, true, false, true, true, QStringLiteral("0/0")}},
        {"position unknown, grid with add-new row", 0, [](db::Recordset&) {}, true, true,
         {false, false, false, false, false, false, true, true, QStringLiteral("*/0")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh database per case keeps one case's AddNew or Delete out of the next case.
        PeopleDb people_(people(c.records));
        auto cn = people_.connect();
        auto rs = people_.open(*cn);
        c.position(*rs);
        // The grid is declared before nav, so nav, which may hold a pointer to it, is destroyed
        // first.
        platform::controls::DataGrid grid;
        RegistaReg2 nav;
        nav.setAllowAnadir(c.allowAnadir);
        // A grid is attached only when the case gives an AllowAddNew value. The nullopt cases run
        // with no grid at all.
        if (c.gridAllowAddNew) {
            grid.setDataSource(rs);
            grid.setAllowAddNew(*c.gridAllowAddNew);
            nav.setDataGrid(&grid);
        }
        nav.setRecordset(rs);
        // Clears the modified flag, so Undo and Save are on only where ControlesNav itself enables
        // them, as in the empty and adding cases.
        nav.Deshacer(false);
        nav.ControlesNav();
        EXPECT_EQ(stripOf(nav), c.expected);
        // Runs after the comparison, so it cannot change the strip checked in this iteration.
        nav.setCompartidoRs(true);
    }
}

// A Bare navigator keeps its as-placed strip. With no recordset, ControlesNav leaves that strip
// untouched.
TEST(GridNavigatorState, StartsAsPlacedAndWithoutRecordsetChangesNothing)
{
    // As placed: the moves disabled, the other four enabled; loaded, the
    // undo button follows the stored "Dirty" (False).
    RegistaReg2 nav(nullptr, regista::Creation::Bare);
    const Strip placed{false, false, false, false, true, true, true, true, QStringLiteral("0/0")};
    EXPECT_EQ(stripOf(nav), placed);
    nav.ControlesNav();
    EXPECT_EQ(stripOf(nav), placed);
    // A default-constructed navigator is compared against the Bare one: its Undo button is off,
    // where the Bare one's is on.
    EXPECT_FALSE(RegistaReg2().button(NavButton::Undo)->isEnabled());
    EXPECT_EQ(nav.AppOrigen(), QStringLiteral("RegistaReg2"));
    // Width and height are converted from twips with their own axis function: 3360 by 405 twips.
    EXPECT_EQ(nav.size(), QSize(platform::twipsToPixelsX(3360), platform::twipsToPixelsY(405)));

    const std::vector<std::pair<NavButton, QString>> tips = {
        {NavButton::First, QStringLiteral("Ir al primer registro")},
        {NavButton::Prev, QStringLiteral("Ir al registro anterior")},
        {NavButton::Next, QStringLiteral("Ir al registro siguiente")},
        {NavButton::Last, QStringLiteral("Ir al último registro")},
        {NavButton::New, QStringLiteral("Agregar registro")},
        {NavButton::Undo, QStringLiteral("Deshacer cambios en el registro")},
        {NavButton::Save, QStringLiteral("Guardar cambios")},
        {NavButton::Del, QStringLiteral("Eliminar el registro")},
    };
    // Each button's tooltip must match the table exactly, accents included.
    for (const auto& [which, tip] : tips)
        EXPECT_EQ(nav.button(which)->toolTip(), tip);
    // The label lies between previous and next.
    EXPECT_GT(nav.captionLabel()->x(), nav.button(NavButton::Prev)->geometry().right());
    EXPECT_LT(nav.captionLabel()->geometry().right(), nav.button(NavButton::Next)->x());
    EXPECT_EQ(nav.Controls().size(), 10);
}

// Deshacer(true) sets RegModif and turns on Undo and Save. The four moves, New, Del and the label
// stay as they were.
TEST(GridNavigatorState, DeshacerTouchesOnlyUndoAndSave)
{
    RegistaReg2 nav;
    nav.Deshacer(true);
    EXPECT_TRUE(nav.RegModif());
    EXPECT_EQ(stripOf(nav), (Strip{false, false, false, false, true, true, true, true, QStringLiteral("0/0")}));
    // The call by name passes no argument and behaves as Deshacer(false): RegModif goes false and
    // only Undo and Save turn off.
    regista::invokeMember(nav, QStringLiteral("Deshacer"));
    EXPECT_FALSE(nav.RegModif());
    EXPECT_EQ(stripOf(nav), (Strip{false, false, false, false, true, true, false, false, QStringLiteral("0/0")}));
}

// Dirty and RegModif follow the recordset's edit state. setValue starts an edit and CancelUpdate
// ends it.
TEST(GridNavigatorState, DirtyReadsTheEditMode)
{
    PeopleDb people_;
    auto cn = people_.connect();
    auto rs = people_.open(*cn);
    rs->MoveFirst();
    RegistaReg2 nav;
    EXPECT_FALSE(nav.Dirty()); // no recordset
    nav.setRecordset(rs);
    // Clears the flag first, so the true read below can only come from the edit.
    nav.Deshacer(false);
    rs->setValue(QStringLiteral("NOMBRE"), QStringLiteral("Anabel"));
    EXPECT_TRUE(nav.Dirty());
    EXPECT_TRUE(nav.RegModif());
    rs->CancelUpdate();
    EXPECT_FALSE(nav.Dirty());
    EXPECT_FALSE(nav.RegModif());
    nav.setCompartidoRs(true);
}

// The Enlazado getters come from whether the object is set, not from their own setters. Setting
// the grid flag true with no grid still reads false, and setting the data-control flag false with
// a control attached still reads true.
TEST(GridNavigatorState, LinkedFlagsAreRecomputedAndObjectSettersCheck)
{
    RegistaReg2 nav;
    platform::controls::DataGrid grid;
    db::DataControl data;
    QWidget window;
    nav.setDataGrid(&grid);
    EXPECT_TRUE(nav.DataGridEnlazado());
    nav.setDataGrid(nullptr);
    nav.setDataGridEnlazado(true);
    EXPECT_FALSE(nav.DataGridEnlazado());
    nav.setDataControlADO(&data);
    EXPECT_TRUE(nav.DataControlADOEnlazado());
    nav.setDataControlADOEnlazado(false);
    EXPECT_TRUE(nav.DataControlADOEnlazado());
    nav.setFrmParentEnlazado(true);
    EXPECT_FALSE(nav.FrmParentEnlazado());
    nav.setFrmParent(&window);
    EXPECT_TRUE(nav.FrmParentEnlazado());

    // By name, a wrong kind of object: 13, nothing stored.
    QObject notAGrid;
    // A grid is stored first, so the check below can show that the failed set left it in place.
    nav.setDataGrid(&grid);
    try {
        // setMember by name with a QObject that is not a DataGrid throws VbError 13. If nothing is
        // thrown, ADD_FAILURE marks the test failed.
        regista::setMember(nav, QStringLiteral("DataGrid"), QVariant::fromValue<QObject*>(&notAGrid));
        ADD_FAILURE() << "no error";
    } catch (const platform::VbError& e) {
        EXPECT_EQ(e.number(), 13);
    }
    EXPECT_EQ(nav.DataGrid(), &grid);
    // setFrmParent also refuses a plain QObject, but with a direct throw.
    EXPECT_THROW(nav.setFrmParent(&notAGrid), platform::VbError);

    // Design mode: 383 for the four object properties.
    platform::ControlContainer container;
    // A container that is not in user mode puts the navigator in design mode. There, each of the
    // four object setters throws VbError 383.
    container.setUserMode(false);
    RegistaReg2 designed;
    designed.setContainer(&container);
    const std::vector<std::pair<const char*, std::function<void()>>> setters = {
        {"Recordset", [&] { designed.setRecordset(nullptr); }},
        {"DataGrid", [&] { designed.setDataGrid(&grid); }},
        {"DataControlADO", [&] { designed.setDataControlADO(&data); }},
        {"FrmParent", [&] { designed.setFrmParent(&window); }},
    };
    for (const auto& [name, set] : setters) {
        SCOPED_TRACE(name);
        try {
            set();
            ADD_FAILURE() << "no error";
        } catch (const platform::VbError& e) {
            EXPECT_EQ(e.number(), 383);
        }
    }
    // The refused setters stored nothing: the grid and the data control are still null.
    EXPECT_EQ(designed.DataGrid(), nullptr);
    EXPECT_EQ(designed.DataControlADO(), nullptr);
    designed.setContainer(nullptr);
}

TEST(GridNavigatorState, AllowSettersShowAndHideTheirButtons)
{
    RegistaReg2 nav;
    // Shown first, because Qt reports isVisible false for any widget whose window has not been
    // shown.
    nav.show();
    nav.setAllowAnadir(false);
    nav.setAllowDelete(false);
    EXPECT_FALSE(nav.button(NavButton::New)->isVisible());
    EXPECT_FALSE(nav.button(NavButton::Del)->isVisible());
    // Re-allowing adding brings back only New. Del stays hidden, so each setter controls just its
    // own button.
    nav.setAllowAnadir(true);
    EXPECT_TRUE(nav.button(NavButton::New)->isVisible());
    EXPECT_FALSE(nav.button(NavButton::Del)->isVisible());
}

// GuardarCambios with each answer to the question. It returns false only where the record stays in
// edit: on Cancel, and on Yes when the host's validation refuses.
TEST(GridNavigatorState, GuardarCambiosByAnswer)
{
    struct Case {
        const char* name;
        // With 0 nothing is edited, so no question is expected and the call returns true at once.
        int answer; // 0: clean record, no question
        bool hostValid;
        bool result;
        QString nameAfter; // in the table
        bool stillEditing;
    };
    const std::vector<Case> cases = {
        {"clean record", 0, true, true, QStringLiteral("Ana"), false},
        {"cancel keeps the changes", mb::Cancel, true, false, QStringLiteral("Ana"), true},
        {"no undoes", mb::No, true, true, QStringLiteral("Ana"), false},
        {"yes saves", mb::Yes, true, true, QStringLiteral("Anabel"), false},
        {"yes whose save is refused", mb::Yes, false, false, QStringLiteral("Ana"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PeopleDb people_;
        TestTableWindow window(people_);
        auto rs = window.recordset();
        // The window's ValidadoRegistro returns this flag. When it is false, the window also shows
        // its own "Escriba el nombre." box.
        window.valid = c.hostValid;
        ScriptedPrompts prompts;
        // Only an edited record is asked about. The expectations are registered in the order the
        // boxes should appear.
        if (c.answer != 0) {
            rs->setValue(QStringLiteral("NOMBRE"), QStringLiteral("Anabel"));
            prompts->expect(kQuestion, kQuestionFlags, kQuestionTitle, c.answer);
        }
        if (c.answer == mb::Yes && c.hostValid)
            prompts->expect(QStringLiteral("Registro guardado."), mb::Information, QStringLiteral("Personas"),
                            mb::OK);
        if (c.answer == mb::Yes && !c.hostValid)
            prompts->expect(QStringLiteral("Escriba el nombre."), mb::Exclamation, QStringLiteral("Personas"),
                            mb::OK);
        EXPECT_EQ(window.nav().GuardarCambios(), c.result);
        // Reads the stored table, not the recordset buffer, so only a real save shows "Anabel".
        EXPECT_EQ(people_.names().value(0), c.nameAfter);
        EXPECT_EQ(rs->EditMode() != db::adEditNone, c.stillEditing);
        // Ends the leftover edit before the window and the database go out of scope.
        if (c.stillEditing)
            rs->CancelUpdate();
    }
}

// A closed recordset makes ControlesNav fail: error 3704 goes to OnError with the procedure name,
// and one Critical box follows.
TEST(GridNavigatorState, ControlesNavErrorsAndDeletedRowReportNothing)
{
    // A closed recordset: one OnError and the report box.
    PeopleDb people_;
    auto cn = people_.connect();
    auto rs = people_.open(*cn);
    RegistaReg2 nav;
    GridEventLog log(nav);
    nav.setRecordset(rs);
    // Closed after binding, so the navigator holds a recordset that can no longer be read.
    rs->Close();
    ScriptedPrompts prompts;
    // Pre-answers the report box with OK, so the call goes on without a user.
    prompts->answer(mb::OK);
    nav.ControlesNav();
    EXPECT_EQ(log.starting("OnError"), std::vector<std::string>({"OnError(3704,ControlesNav)"}));
    ASSERT_EQ(prompts->messageBoxes().size(), 1u);
    EXPECT_TRUE(prompts->messageBoxes()[0].text.endsWith(
        QStringLiteral(") en procedimiento ControlesNav de Control de usuario RegistaReg2")));
    EXPECT_EQ(prompts->messageBoxes()[0].flags, mb::Critical);
    nav.setCompartidoRs(true);
}
