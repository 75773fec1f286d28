// ControlesNav: the position label and the buttons for every situation of
// the recordset, for both navigators, and the label's tool tip.

#include "tests/regista/NavigatorTestSupport.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <functional>
#include <gtest/gtest.h>

using namespace navtest;
using regista::NavButton;
namespace db = platform::db;

namespace {

// One snapshot of the strip: the enabled state of each of the ten buttons, plus the caption.
struct Strip {
    bool first, prev, next, last, add, del, undo, save, search, print;
    QString label;
};

// Reads every button's enabled state and the caption, so a whole situation can be compared against
// one table row.
Strip stripOf(regista::RecordNavigator& nav)
{
    auto on = [&](NavButton b) { return nav.button(b)->isEnabled(); };
    return {.first = on(NavButton::First),
            .prev = on(NavButton::Prev),
            .next = on(NavButton::Next),
            .last = on(NavButton::Last),
            .add = on(NavButton::New),
            .del = on(NavButton::Del),
            .undo = on(NavButton::Undo),
            .save = on(NavButton::Save),
            .search = on(NavButton::Busq),
            .print = on(NavButton::Print),
            .label = nav.Caption()};
}

// Names run from "Persona 01" upward, padded to two digits; a count of 0 gives an empty list, and
// so an empty table.
QStringList people(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(QStringLiteral("Persona %1").arg(i, 2, 10, QLatin1Char('0')));
    return names;
}

// One situation: how many records, how to position the recordset, and whether adding is allowed.
// Then the expected strip, where first and previous share back, next and last share forward, and
// search and print share one flag.
struct Situation {
    const char* name;
    int records;
    std::function<void(db::Recordset&)> position;
    bool allowAnadir;
    // Expected.
    bool back, forward, add, del;
    // Undo and save: nullopt = as Deshacer left them; RegistaReg's own
    // value where it differs.
    std::optional<bool> undoSave = std::nullopt;
    std::optional<bool> undoSaveReg = std::nullopt;
    bool searchPrint;
    QString label;
};

} // namespace

class ButtonStates : public ::testing::TestWithParam<Kind> {};

TEST_P(ButtonStates, FollowTheTableOfResultingStates)
{
    const Kind kind = GetParam();
    auto stay = [](db::Recordset&) {};
    auto first = [](db::Recordset& rs) { rs.MoveFirst(); };
    // On an empty recordset Reg1 greys undo and save while Reg enables them whatever Deshacer set,
    // hence two values. Past the end and before the start, both directions are on and the label
    // shows "*" over the count.
    const std::vector<Situation> table = {
        {.name = "empty recordset", .records = 0, .position = stay, .allowAnadir = true,
         .back = false, .forward = false, .add = true, .del = false,
         .undoSave = false, .undoSaveReg = true, .searchPrint = false, .label = QStringLiteral("0/0")},
        {.name = "empty recordset, adding not allowed", .records = 0, .position = stay, .allowAnadir = false,
         .back = false, .forward = false, .add = false, .del = false,
         .undoSave = false, .undoSaveReg = true, .searchPrint = false, .label = QStringLiteral("0/0")},
        {.name = "only one record, at it", .records = 1, .position = first, .allowAnadir = true,
         .back = false, .forward = false, .add = true, .del = true,
         .searchPrint = true, .label = QStringLiteral("1/1")},
        {.name = "only one record, adding not allowed", .records = 1, .position = first, .allowAnadir = false,
         .back = false, .forward = false, .add = true, .del = true,
         .searchPrint = true, .label = QStringLiteral("1/1")},
        {.name = "several, at the first", .records = 5, .position = first, .allowAnadir = true,
         .back = false, .forward = true, .add = true, .del = true,
         .searchPrint = true, .label = QStringLiteral("1/5")},
        {.name = "several, in the middle", .records = 5,
         .position = [](db::Recordset& rs) { rs.setAbsolutePosition(3); }, .allowAnadir = true,
         .back = true, .forward = true, .add = true, .del = true,
         .searchPrint = true, .label = QStringLiteral("3/5")},
        {.name = "several, at the last", .records = 5, .position = [](db::Recordset& rs) { rs.MoveLast(); },
         .allowAnadir = true,
         .back = true, .forward = false, .add = true, .del = true,
         .searchPrint = true, .label = QStringLiteral("5/5")},
        // Add is offered while a record is added: it saves that one first.
        {.name = "adding a record", .records = 5, .position = [](db::Recordset& rs) { rs.AddNew(); },
         .allowAnadir = true,
         .back = false, .forward = false, .add = true, .del = false,
         .undoSave = true, .undoSaveReg = true, .searchPrint = false, .label = QStringLiteral("*/6")},
        {.name = "adding a record, adding not allowed", .records = 5,
         .position = [](db::Recordset& rs) { rs.AddNew(); }, .allowAnadir = false,
         .back = false, .forward = false, .add = false, .del = false,
         .undoSave = true, .undoSaveReg = true, .searchPrint = false, .label = QStringLiteral("*/6")},
        {.name = "past the end", .records = 5,
         .position =
             [](db::Recordset& rs) {
                 rs.MoveLast();
                 rs.MoveNext();
             },
         .allowAnadir = true,
         .back = true, .forward = true, .add = true, .del = true,
         .searchPrint = true, .label = QStringLiteral("*/5")},
        {.name = "before the start", .records = 5,
         .position =
             [](db::Recordset& rs) {
                 rs.MoveFirst();
                 rs.MovePrevious();
             },
         .allowAnadir = true,
         .back = true, .forward = true, .add = true, .del = true,
         .searchPrint = true, .label = QStringLiteral("*/5")},
    };

    for (const Situation& row : table) {
        // Each row runs after Deshacer(false) and after Deshacer(true), to tell rows that keep
        // Deshacer's undo and save state from rows that override it.
        for (bool asSet : {false, true}) {
            SCOPED_TRACE(std::string(row.name) + (asSet ? ", undo and save set on" : ", undo and save set off"));
            PeopleDb db(people(row.records));
            auto cn = db.connect();
            auto rs = db.open(*cn);
            auto nav = makeNavigator(kind);
            nav->setRecordset(rs);
            nav->setAllowAnadir(row.allowAnadir);
            // The position is applied before Deshacer and ControlesNav, so ControlesNav reads the
            // final situation.
            row.position(*rs);
            nav->Deshacer(asSet);
            nav->ControlesNav();

            const Strip s = stripOf(*nav);
            // Reg's own value is used only when there are no records. Otherwise undoSave applies,
            // and nullopt falls back to what Deshacer set.
            const std::optional<bool> undoSave = kind == Kind::Reg && row.records == 0 ? row.undoSaveReg
                                                                                        : row.undoSave;
            const bool expectedUndoSave = undoSave.value_or(asSet);
            EXPECT_EQ(s.label, row.label);
            EXPECT_EQ(s.first, row.back);
            EXPECT_EQ(s.prev, row.back);
            EXPECT_EQ(s.next, row.forward);
            EXPECT_EQ(s.last, row.forward);
            EXPECT_EQ(s.add, row.add);
            EXPECT_EQ(s.del, row.del);
            EXPECT_EQ(s.undo, expectedUndoSave);
            EXPECT_EQ(s.save, expectedUndoSave);
            EXPECT_EQ(s.search, row.searchPrint);
            EXPECT_EQ(s.print, row.searchPrint);
        }
    }
}

TEST_P(ButtonStates, EmptyRecordsetReadsDirtyOnlyInRegistaReg1)
{
    // RegistaReg1 enables undo and save on an empty recordset from Dirty,
    // which also resets RegModif; RegistaReg enables them outright.
    PeopleDb db{QStringList()};
    auto cn = db.connect();
    auto rs = db.open(*cn);
    auto nav = makeNavigator(GetParam());
    nav->setRecordset(rs);
    nav->Deshacer(true);
    nav->ControlesNav();
    if (GetParam() == Kind::Reg1)
        EXPECT_FALSE(nav->RegModif()) << "Dirty found no edit";
    else
        EXPECT_TRUE(nav->RegModif()) << "RegistaReg does not read Dirty here";
}

// Without a recordset, ControlesNav leaves both the hand-set caption and Deshacer's undo state as
// they were.
TEST_P(ButtonStates, ControlesNavWithoutRecordsetChangesNothing)
{
    auto nav = makeNavigator(GetParam());
    nav->setCaption(QStringLiteral("7/9"));
    nav->Deshacer(true);
    nav->ControlesNav();
    EXPECT_EQ(nav->Caption(), QStringLiteral("7/9"));
    EXPECT_TRUE(nav->button(NavButton::Undo)->isEnabled());
}

TEST_P(ButtonStates, AddingClearsNothingButLeavingTheAdditionClearsRegNuevo)
{
    PeopleDb db;
    auto cn = db.connect();
    auto rs = db.open(*cn);
    auto nav = makeNavigator(GetParam());
    nav->setRecordset(rs);
    // AddNew called on the recordset itself, not through the add button, still sets RegNuevo
    // through the recordset's events.
    rs->AddNew();
    EXPECT_TRUE(nav->RegNuevo()) << "the add events set it";
    nav->ControlesNav();
    EXPECT_TRUE(nav->RegNuevo());
    rs->CancelUpdate();
    rs->MoveFirst();
    // Once the recordset is off the addition, ControlesNav clears RegNuevo.
    nav->ControlesNav();
    EXPECT_FALSE(nav->RegNuevo());
}

TEST_P(ButtonStates, AButtonGreyedWithTheFocusHandsItToTheStripNotToTheNextButton)
{
    // Qt would pass it on to the next enabled button ("Eliminar" after
    // "Deshacer", "Guardar"), where a blank acts.
    QWidget window;
    // The window gives the buttons a focus chain, so focusWidget can be checked.
    auto nav = makeNavigator(GetParam(), &window);
    for (const NavButton greyed : {NavButton::Undo, NavButton::Save}) {
        SCOPED_TRACE(nav->button(greyed)->objectName().toStdString());
        nav->Deshacer(true);
        // Delete is enabled so that it is the button Qt would otherwise move the focus to.
        nav->button(NavButton::Del)->setEnabled(true);
        nav->button(greyed)->setFocus();
        ASSERT_EQ(window.focusWidget(), nav->button(greyed));
        // Greying undo and save while one of them has the focus moves the focus to the navigator's
        // picture.
        nav->Deshacer(false);
        EXPECT_FALSE(nav->button(greyed)->isEnabled());
        EXPECT_EQ(window.focusWidget(), nav->picture());
    }
}

TEST_P(ButtonStates, LabelToolTipFollowsTheCaptionOnMouseOver)
{
    PeopleDb db(people(12));
    auto cn = db.connect();
    auto rs = db.open(*cn);
    auto nav = makeNavigator(GetParam());
    nav->setRecordset(rs);
    rs->setAbsolutePosition(3);
    ASSERT_EQ(nav->Caption(), QStringLiteral("3/12"));

    QLabel* label = nav->captionLabel();
    EXPECT_TRUE(label->toolTip().isEmpty()) << "set only on mouse-over";
    // Entering the label sets its tool tip from the caption, with the "Registro: " prefix.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
    QCoreApplication::sendEvent(label, &enter);
    EXPECT_EQ(label->toolTip(), QStringLiteral("Registro: 3/12"));

    // With an empty caption, a mouse move clears the tool tip instead of leaving the prefix alone.
    nav->setCaption(QString());
    QMouseEvent move(QEvent::MouseMove, QPointF(3, 3), QPointF(3, 3), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(label, &move);
    EXPECT_TRUE(label->toolTip().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Navigators, ButtonStates, ::testing::Values(Kind::Reg1, Kind::Reg),
                         [](const auto& info) { return kindName(info.param); });
