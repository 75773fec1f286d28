// The ten button actions on a real table through a record window: their
// events, the host members they call, the boxes they show and where they
// leave the recordset and the table.

#include "tests/regista/NavigatorTestSupport.h"

#include <gtest/gtest.h>

using namespace navtest;
using regista::NavButton;
namespace db = platform::db;
namespace mb = platform::mb;

namespace {

const QString kTitle = QStringLiteral("Personas");
const QString kSaved = QStringLiteral("Registro guardado.");
const QString kUndone = QStringLiteral("¡Cambios deshechos por el usuario!");
const QString kDeleteQuestion = QStringLiteral("¿Desea eliminar el registro actual?");
const QString kDeleted = QStringLiteral("¡El registro ha sido eliminado!");
const int kDeleteFlags = mb::YesNo + mb::Question + mb::DefaultButton2;

// Text of the hint box that Save shows when there is no current record. Only the Reg1 navigator
// ends it with a period, so the expected text differs by that one character between the two kinds.
QString addHint(Kind kind)
{
    return QStringLiteral("Pulse sobre el botón \"Añadir registro\" si desea añadir un registro nuevo")
        + (kind == Kind::Reg1 ? QStringLiteral(".") : QString());
}

// A record window over the people sorted as the query says.
struct Window {
    // Members are built in declaration order: the database, then a connection to it, the recordset
    // opened through that connection, the window bound to the recordset, and last the log hooked
    // to the window's navigator. Reordering the fields would hand a constructor a member that is
    // not built yet. The default query sorts by ID, so rows keep the order in which the names were
    // given.
    Window(Kind kind, const QStringList& names,
           const QString& sql = QStringLiteral("SELECT * FROM PERSONAS ORDER BY ID"))
        : people(names), cn(people.connect()), rs(people.open(*cn, sql)), window(kind, rs), log(window.nav())
    {
    }

    regista::RecordNavigator& nav() { return window.nav(); }
    // Goes through the navigator's clickButton, so each action raises its Before and After events
    // as a user's click would.
    void click(NavButton which) { nav().clickButton(which); }

    PeopleDb people;
    std::shared_ptr<db::Connection> cn;
    std::shared_ptr<db::Recordset> rs;
    TestRecordWindow window;
    // Collects the navigator's events as strings. Its continuar flag is the answer given to the
    // Before events.
    EventLog log;
};

// The five names are already in alphabetical order, so ID order and NOMBRE order agree until
// another name is inserted.
const QStringList kFive = {QStringLiteral("Ana"), QStringLiteral("Carlos"), QStringLiteral("Elena"),
                           QStringLiteral("Gonzalo"), QStringLiteral("Irene")};

} // namespace

// Every test runs once for each navigator kind, Reg1 and Reg, through the instantiation at the end
// of the file.
class ButtonActions : public ::testing::TestWithParam<Kind> {
protected:
    Kind kind() const { return GetParam(); }
};

// Each click moves the recordset, and the caption reads position/count. Each action logs a Before
// event and an After event whose argument is 1 when the action succeeded.
TEST_P(ButtonActions, MovesWalkTheRecordset)
{
    Window w(kind(), kFive);
    w.click(NavButton::Last);
    EXPECT_EQ(w.nav().Caption(), QStringLiteral("5/5"));
    EXPECT_EQ(w.window.shownName(), QStringLiteral("Irene"));
    w.click(NavButton::Prev);
    EXPECT_EQ(w.nav().Caption(), QStringLiteral("4/5"));
    w.click(NavButton::First);
    EXPECT_EQ(w.nav().Caption(), QStringLiteral("1/5"));
    w.click(NavButton::Next);
    EXPECT_EQ(w.nav().Caption(), QStringLiteral("2/5"));
    EXPECT_EQ(w.window.shownName(), QStringLiteral("Carlos"));
    // starting("Click") compares only the log lines with that prefix, so recordset events raised
    // between the clicks do not take part.
    EXPECT_EQ(w.log.starting("Click"),
              (std::vector<std::string>{"ClickLastBefore", "ClickLastAfter(1)", "ClickPrevBefore", "ClickPrevAfter(1)",
                                        "ClickFirstBefore", "ClickFirstAfter(1)", "ClickNextBefore",
                                        "ClickNextAfter(1)"}));
}

TEST_P(ButtonActions, NextAtTheEndFollowsEOFAction)
{
    // One case: the EOF action that is set, the absolute position afterwards, whether the
    // recordset is then adding, and whether the After event reports success.
    struct Row {
        regista::EOFActionType action;
        int position; // afterwards
        bool adding;
        bool ok;
    };
    // With three records, move-last lands on 3. Staying leaves the recordset at EOF, and the
    // action reports failure. Adding leaves the position unknown and starts an addition.
    for (const Row& row : {Row{regista::adDoMoveLast, 3, false, true},
                           Row{regista::adStayEOF, db::adPosEOF, false, false},
                           Row{regista::adDoAddNew, db::adPosUnknown, true, true}}) {
        SCOPED_TRACE("EOFAction " + std::to_string(row.action));
        Window w(kind(), {QStringLiteral("Ana"), QStringLiteral("Carlos"), QStringLiteral("Elena")});
        w.nav().setEOFAction(row.action);
        // MoveLast then MoveNext leaves the recordset past the end, so the Next click starts from
        // EOF.
        w.rs->MoveLast();
        w.rs->MoveNext();
        // Drops the events of the set-up moves, so only the click's own events are compared.
        w.log.clear();
        w.click(NavButton::Next);
        EXPECT_EQ(w.rs->AbsolutePosition(), row.position);
        EXPECT_EQ(w.rs->EditMode() == db::adEditAdd, row.adding);
        EXPECT_EQ(w.window.defaults, 0) << "ValoresPorDefecto belongs to the add button";
        EXPECT_EQ(w.log.starting("ClickNext"),
                  (std::vector<std::string>{"ClickNextBefore", row.ok ? "ClickNextAfter(1)" : "ClickNextAfter(0)"}));
        if (row.adding) {
            EXPECT_TRUE(w.nav().RegNuevo());
            EXPECT_TRUE(w.nav().RegModif());
            EXPECT_EQ(w.nav().Caption(), QStringLiteral("*/4"));
            // Drops the pending addition, so the window does not go out of scope in add mode.
            w.rs->CancelUpdate();
        }
    }
}

TEST_P(ButtonActions, PreviousAtTheStartFollowsBOFAction)
{
    // Only two BOF actions exist here; unlike the EOF case, none of them adds.
    for (regista::BOFActionType action : {regista::adDoMoveFirst, regista::adStayBOF}) {
        SCOPED_TRACE("BOFAction " + std::to_string(action));
        Window w(kind(), {QStringLiteral("Ana"), QStringLiteral("Carlos")});
        w.nav().setBOFAction(action);
        // From record 1, MovePrevious should reach BOF. The assertion ends the case if it did not.
        w.rs->MovePrevious();
        ASSERT_TRUE(w.rs->isBOF());
        w.log.clear();
        w.click(NavButton::Prev);
        const bool moved = action == regista::adDoMoveFirst;
        // Moving first gives position 1 and caption 1/2. Staying leaves BOF, and the caption shows
        // "*" because there is no current record.
        EXPECT_EQ(w.rs->AbsolutePosition(), moved ? 1 : db::adPosBOF);
        EXPECT_EQ(w.nav().Caption(), moved ? QStringLiteral("1/2") : QStringLiteral("*/2"));
        EXPECT_EQ(w.log.starting("ClickPrev").back(), moved ? "ClickPrevAfter(1)" : "ClickPrevAfter(0)");
    }
}

TEST_P(ButtonActions, AddCallsValoresPorDefectoOnTheNewRecord)
{
    Window w(kind(), kFive);
    w.click(NavButton::New);
    // defaults counts the calls to the host's ValoresPorDefecto. Madrid shows up in the city field
    // only because that call filled it in.
    EXPECT_EQ(w.window.defaults, 1);
    EXPECT_EQ(w.rs->EditMode(), db::adEditAdd);
    EXPECT_EQ(w.window.shownCity(), QStringLiteral("Madrid"));
    EXPECT_EQ(w.nav().Caption(), QStringLiteral("*/6"));
    EXPECT_TRUE(w.nav().RegNuevo());
    EXPECT_TRUE(w.nav().RegModif());
    EXPECT_TRUE(w.nav().button(NavButton::New)->isEnabled()) << "offered to save this record and add another";
    EXPECT_TRUE(w.nav().button(NavButton::Save)->isEnabled());
    // During an addition, search and print are greyed while add stays offered.
    EXPECT_FALSE(w.nav().button(NavButton::Busq)->isEnabled());
    EXPECT_FALSE(w.nav().button(NavButton::Print)->isEnabled());
    EXPECT_EQ(w.log.starting("Click"), (std::vector<std::string>{"ClickNewBefore", "ClickNewAfter(1)"}));
}

// Add while a record is being added: that record is saved first as Save
// saves it (the host's check, the save's events), without saying so, and
// only then is another added; refused, nothing more happens.
TEST_P(ButtonActions, AddWhileAddingSavesTheRecordFirstAndAddsOnlyOnceItIsSaved)
{
    Window w(kind(), kFive);
    w.click(NavButton::New);
    w.rs->setValue(QStringLiteral("NOMBRE"), QStringLiteral("Beatriz"));
    // valid false makes the host's check refuse the save, which shows the host's own "Escriba el
    // nombre." box.
    w.window.valid = false;
    w.log.clear();
    {
        ScriptedPrompts prompts;
        prompts->expect(QStringLiteral("Escriba el nombre."), mb::Exclamation, kTitle, mb::OK);
        w.click(NavButton::New);
    }
    // After the refusal the table is unchanged, the addition is still pending with Beatriz kept,
    // and ValoresPorDefecto was not called again.
    EXPECT_EQ(w.people.names(), kFive);
    EXPECT_EQ(w.rs->EditMode(), db::adEditAdd);
    EXPECT_EQ(w.rs->value(QStringLiteral("NOMBRE")), platform::Variant(QStringLiteral("Beatriz")));
    EXPECT_EQ(w.window.defaults, 1);
    // Save's events nest inside New's, and both report failure.
    EXPECT_EQ(w.log.starting("Click"), (std::vector<std::string>{"ClickNewBefore", "ClickSaveBefore",
                                                                 "ClickSaveAfter(0)", "ClickNewAfter(0)"}));

    w.window.valid = true;
    w.log.clear();
    w.click(NavButton::New); // no box: the strict prompts fail on any
    EXPECT_EQ(w.people.names(), kFive + QStringList{QStringLiteral("Beatriz")});
    EXPECT_EQ(w.rs->EditMode(), db::adEditAdd);
    EXPECT_EQ(w.window.defaults, 2);
    EXPECT_EQ(w.nav().Caption(), QStringLiteral("*/7"));
    EXPECT_TRUE(w.nav().RegNuevo());
    EXPECT_EQ(w.log.starting("Click"), (std::vector<std::string>{"ClickNewBefore", "ClickSaveBefore",
                                                                 "ClickSaveAfter(1)", "ClickNewAfter(1)"}));
    // Leaves add mode before the window is destroyed.
    w.rs->CancelUpdate();
}

TEST_P(ButtonActions, AddWithoutALinkedHostCallsNothing)
{
    Window w(kind(), kFive);
    w.nav().setFrmParentEnlazado(false); // the stored flag is what the action reads
    w.click(NavButton::New);
    // With the flag off, ValoresPorDefecto is skipped, but the addition itself still starts and
    // reports success.
    EXPECT_EQ(w.window.defaults, 0);
    EXPECT_EQ(w.rs->EditMode(), db::adEditAdd);
    EXPECT_EQ(w.log.starting("ClickNewAfter"), std::vector<std::string>{"ClickNewAfter(1)"});
}

TEST_P(ButtonActions, SavingANewRecordAmongSeveralStaysOnItAfterTheRequery)
{
    // Sorting by NOMBRE puts Beatriz second (Ana, Beatriz, Carlos, …). Staying on her after the
    // requery therefore shows as position 2, not 6.
    Window w(kind(), kFive, QStringLiteral("SELECT * FROM PERSONAS ORDER BY NOMBRE"));
    w.click(NavButton::New);
    w.rs->setValue(QStringLiteral("NOMBRE"), QStringLiteral("Beatriz"));
    ScriptedPrompts prompts;
    prompts->expect(kSaved, mb::Information, kTitle, mb::OK);
    w.log.clear();
    w.click(NavButton::Save);

    // The host's check ran exactly once for this save.
    EXPECT_EQ(w.window.validations, 1);
    EXPECT_EQ(w.people.names(), kFive + QStringList{QStringLiteral("Beatriz")});
    // Requeried: the new record sorts second, and stays current.
    EXPECT_TRUE(w.log.has("rsRecordsetChangeComplete(7)"));
    EXPECT_EQ(w.rs->AbsolutePosition(), 2);
    EXPECT_EQ(w.nav().Caption(), QStringLiteral("2/6"));
    EXPECT_EQ(w.window.shownName(), QStringLiteral("Beatriz"));
    EXPECT_EQ(w.window.shownCity(), QStringLiteral("Madrid"));
    EXPECT_FALSE(w.nav().RegModif());
    EXPECT_FALSE(w.nav().RegNuevo());
    // After the save the record is clean: save is greyed and add is offered again.
    EXPECT_FALSE(w.nav().button(NavButton::Save)->isEnabled());
    EXPECT_TRUE(w.nav().button(NavButton::New)->isEnabled());
    EXPECT_EQ(w.log.starting("Click"), (std::vector<std::string>{"ClickSaveBefore", "ClickSaveAfter(1)"}));
}

TEST_P(ButtonActions, SaveRequeryRules)
{
    // One case: a label, the starting names, the ActualizarEnRegistroNuevo setting, whether the
    // save requeries, and the caption afterwards.
    struct Row {
        const char* name;
        QStringList names;
        bool actualizar;
        bool requeried;
        QString caption; // afterwards
    };
    // With no starting rows, Beatriz becomes the only record and is requeried whatever the flag
    // says. Among five with the flag off there is no requery, so she stays sixth in insertion
    // order (6/6), though NOMBRE order would put her second.
    const std::vector<Row> table = {
        {"the only record: requery, first record", {}, true, true, QStringLiteral("1/1")},
        {"the only record, no update asked: requery all the same", {}, false, true, QStringLiteral("1/1")},
        {"among several without ActualizarEnRegistroNuevo: no requery", kFive, false, false, QStringLiteral("6/6")},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        Window w(kind(), row.names, QStringLiteral("SELECT * FROM PERSONAS ORDER BY NOMBRE"));
        w.nav().setActualizarEnRegistroNuevo(row.actualizar);
        w.click(NavButton::New);
        w.rs->setValue(QStringLiteral("NOMBRE"), QStringLiteral("Beatriz"));
        ScriptedPrompts prompts;
        prompts->expect(kSaved, mb::Information, kTitle, mb::OK);
        // Records the caption each time a box is shown, to see what the counter reads while the
        // save's box is up.
        CaptionsAtBoxes atBoxes([&w] { return w.nav().Caption(); });
        w.log.clear();
        w.click(NavButton::Save);
        EXPECT_EQ(w.log.has("rsRecordsetChangeComplete(7)"), row.requeried);
        EXPECT_EQ(w.nav().Caption(), row.caption);
        // While "Registro guardado." is up the counter already shows the
        // saved row where it stands, not the "*" of a row being added.
        EXPECT_EQ(atBoxes.captions(), QStringList{row.caption});
        EXPECT_EQ(w.window.shownName(), QStringLiteral("Beatriz"));
        EXPECT_EQ(w.log.starting("ClickSaveAfter"), std::vector<std::string>{"ClickSaveAfter(1)"});
    }
}

TEST_P(ButtonActions, SaveGoesOnWhenTheBookmarkIsGoneAfterTheRequery)
{
    // The source leaves the new record out, so its bookmark names no row.
    Window w(kind(), kFive, QStringLiteral("SELECT * FROM PERSONAS WHERE NOMBRE < 'X' ORDER BY NOMBRE"));
    w.click(NavButton::New);
    w.rs->setValue(QStringLiteral("NOMBRE"), QStringLiteral("Zoe"));
    ScriptedPrompts prompts;
    prompts->expect(kSaved, mb::Information, kTitle, mb::OK);
    w.log.clear();
    w.click(NavButton::Save);
    // The missing bookmark is reported through OnError with the error number, the action's name
    // and the navigator kind. The After event still reports success.
    EXPECT_TRUE(w.log.has("OnError(-2147217906,CmdSave_Click," + kindName(kind()) + ")"));
    EXPECT_EQ(w.log.starting("ClickSaveAfter"), std::vector<std::string>{"ClickSaveAfter(1)"});
    // The row is in the table, six names, while the recordset's filter on names below 'X' keeps
    // five and stands on the first.
    EXPECT_EQ(w.people.names().size(), 6);
    EXPECT_EQ(w.nav().Caption(), QStringLiteral("1/5"));
}

TEST_P(ButtonActions, SavingAnEditWritesTheTable)
{
    Window w(kind(), kFive);
    w.rs->MoveNext();
    // Edits through the window's name box rather than by setting the recordset field.
    w.window.nameBox().setText(QStringLiteral("Carla"));
    ScriptedPrompts prompts;
    prompts->expect(kSaved, mb::Information, kTitle, mb::OK);
    w.click(NavButton::Save);
    // Carlos, at index 1 in ID order, is now Carla in the table, and the position stays at 2/5.
    EXPECT_EQ(w.people.names().at(1), QStringLiteral("Carla"));
    EXPECT_EQ(w.nav().Caption(), QStringLiteral("2/5"));
    EXPECT_FALSE(w.nav().RegModif());
}

TEST_P(ButtonActions, ARefusedValidationSavesNothing)
{
    Window w(kind(), kFive);
    // Set before the add click, but only the save consults the check, so the add shows no box.
    w.window.valid = false;
    w.click(NavButton::New);
    w.rs->setValue(QStringLiteral("NOMBRE"), QStringLiteral("Beatriz"));
    ScriptedPrompts prompts;
    prompts->expect(QStringLiteral("Escriba el nombre."), mb::Exclamation, kTitle, mb::OK);
    w.log.clear();
    w.click(NavButton::Save);
    EXPECT_EQ(w.window.validations, 1);
    EXPECT_EQ(w.people.names(), kFive);
    EXPECT_EQ(w.rs->EditMode(), db::adEditAdd);
    EXPECT_TRUE(w.nav().RegModif());
    // lines rather than starting(): the whole log must be exactly these two events, so no
    // recordset event fired during the refused save.
    EXPECT_EQ(w.log.lines, (std::vector<std::string>{"ClickSaveBefore", "ClickSaveAfter(0)"}));
    w.rs->CancelUpdate();
}

TEST_P(ButtonActions, SaveOutsideTheRecordsHintsAtTheAddButton)
{
    Window w(kind(), kFive);
    // Past the end there is no current record to save, so the host's check is skipped and only the
    // hint box shows.
    w.rs->MoveLast();
    w.rs->MoveNext();
    ScriptedPrompts prompts;
    prompts->expect(addHint(kind()), mb::Information, kTitle, mb::OK);
    w.log.clear();
    w.click(NavButton::Save);
    EXPECT_EQ(w.window.validations, 0);
    EXPECT_EQ(w.log.lines, (std::vector<std::string>{"ClickSaveBefore", "ClickSaveAfter(0)"}));
}

TEST_P(ButtonActions, DeletingTheMiddleRecordShowsThePreviousOne)
{
    struct Row {
        const char* name;
        int at;
        QStringList remaining;
        QString shown;
        QString caption;
    };
    // Deleting at 3 shows the previous record, Carlos at 2/4. Deleting the first has no previous,
    // so the new first, Carlos, shows at 1/4. Deleting the last shows Gonzalo, now last at 4/4.
    const std::vector<Row> table = {
        {"the middle one", 3, {"Ana", "Carlos", "Gonzalo", "Irene"}, "Carlos", "2/4"},
        {"the first one", 1, {"Carlos", "Elena", "Gonzalo", "Irene"}, "Carlos", "1/4"},
        {"the last one", 5, {"Ana", "Carlos", "Elena", "Gonzalo"}, "Gonzalo", "4/4"},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        Window w(kind(), kFive);
        w.rs->setAbsolutePosition(row.at);
        ScriptedPrompts prompts;
        // The question comes first and the confirmation second; they are scripted in that order.
        prompts->expect(kDeleteQuestion, kDeleteFlags, kTitle, mb::Yes);
        prompts->expect(kDeleted, mb::Information, kTitle, mb::OK);
        w.log.clear();
        w.click(NavButton::Del);
        EXPECT_EQ(w.people.names(), row.remaining);
        EXPECT_EQ(w.window.shownName(), row.shown);
        EXPECT_EQ(w.nav().Caption(), row.caption);
        EXPECT_FALSE(w.nav().RegModif());
        EXPECT_EQ(w.log.starting("Click"), (std::vector<std::string>{"ClickDelBefore", "ClickDelAfter(1)"}));
    }
}

TEST_P(ButtonActions, DeleteAnsweredNoKeepsTheRecord)
{
    Window w(kind(), kFive);
    ScriptedPrompts prompts;
    // Answering No brings no confirmation box, the table keeps all five, and the action reports
    // failure.
    prompts->expect(kDeleteQuestion, kDeleteFlags, kTitle, mb::No);
    w.click(NavButton::Del);
    EXPECT_EQ(w.people.names(), kFive);
    EXPECT_EQ(w.log.starting("Click"), (std::vector<std::string>{"ClickDelBefore", "ClickDelAfter(0)"}));
}

TEST_P(ButtonActions, DeletingTheLastRemainingRecordLeavesTheEmptyState)
{
    Window w(kind(), {QStringLiteral("Ana")});
    ScriptedPrompts prompts;
    prompts->expect(kDeleteQuestion, kDeleteFlags, kTitle, mb::Yes);
    prompts->expect(kDeleted, mb::Information, kTitle, mb::OK);
    w.click(NavButton::Del);
    EXPECT_TRUE(w.people.names().isEmpty());
    EXPECT_TRUE(w.log.has("rsRecordsetChangeComplete(7)")) << "requeried";
    // With no rows left the caption is 0/0. Among the buttons checked, only add stays offered.
    EXPECT_EQ(w.nav().Caption(), QStringLiteral("0/0"));
    EXPECT_TRUE(w.nav().button(NavButton::New)->isEnabled());
    EXPECT_FALSE(w.nav().button(NavButton::Del)->isEnabled());
    EXPECT_FALSE(w.nav().button(NavButton::First)->isEnabled());
}

TEST_P(ButtonActions, UndoingAnAddition)
{
    // RegistaReg1 goes back where the recordset returns and announces it;
    // RegistaReg moves to the last record and says nothing.
    Window w(kind(), kFive);
    // Starting at record 2 makes the two kinds differ: Reg1 returns to 2/5, Reg goes to 5/5.
    w.rs->setAbsolutePosition(2);
    w.click(NavButton::New);
    w.rs->setValue(QStringLiteral("NOMBRE"), QStringLiteral("Beatriz"));
    ScriptedPrompts prompts;
    // Only Reg1 shows the box saying the changes were undone; for Reg no box is scripted.
    if (kind() == Kind::Reg1)
        prompts->expect(kUndone, mb::Information, kTitle, mb::OK);
    w.log.clear();
    w.click(NavButton::Undo);
    EXPECT_EQ(w.rs->EditMode(), db::adEditNone);
    EXPECT_EQ(w.people.names(), kFive);
    EXPECT_EQ(w.nav().Caption(), kind() == Kind::Reg1 ? QStringLiteral("2/5") : QStringLiteral("5/5"));
    EXPECT_FALSE(w.nav().RegModif());
    // After the undo the strip is back to browsing: undo and save are greyed, and search, print
    // and add are on.
    EXPECT_FALSE(w.nav().button(NavButton::Undo)->isEnabled());
    EXPECT_FALSE(w.nav().button(NavButton::Save)->isEnabled());
    EXPECT_TRUE(w.nav().button(NavButton::Busq)->isEnabled());
    EXPECT_TRUE(w.nav().button(NavButton::Print)->isEnabled());
    EXPECT_TRUE(w.nav().button(NavButton::New)->isEnabled());
    EXPECT_EQ(w.log.starting("Click"), (std::vector<std::string>{"ClickUndoBefore", "ClickUndoAfter(1)"}));
}

TEST_P(ButtonActions, UndoingAnEditReturnsToTheRecordAndAnnouncesIt)
{
    Window w(kind(), kFive);
    w.rs->setAbsolutePosition(3);
    w.window.nameBox().setText(QStringLiteral("Elisa"));
    ScriptedPrompts prompts;
    prompts->expect(kUndone, mb::Information, kTitle, mb::OK);
    w.click(NavButton::Undo);
    // Both kinds return to record 3 and show the stored Elena again; the table is untouched.
    EXPECT_EQ(w.rs->AbsolutePosition(), 3);
    EXPECT_EQ(w.window.shownName(), QStringLiteral("Elena"));
    EXPECT_EQ(w.people.names(), kFive);
    EXPECT_FALSE(w.nav().RegModif());
    EXPECT_EQ(w.log.starting("ClickUndoAfter"), std::vector<std::string>{"ClickUndoAfter(1)"});
}

TEST_P(ButtonActions, UndoWithoutChangesSaysNothingAndSucceeds)
{
    Window w(kind(), kFive);
    // Called directly with nothing changed, the method still raises the click events and reports
    // success with no box.
    w.nav().RecordUndo();
    EXPECT_EQ(w.log.starting("Click"), (std::vector<std::string>{"ClickUndoBefore", "ClickUndoAfter(1)"}));
}

TEST_P(ButtonActions, UndoOutsideTheRecordsFails)
{
    Window w(kind(), kFive);
    // Adding is allowed, so the re-enabled add button below shows the undo's own effect.
    w.nav().setAllowAnadir(true);
    w.rs->MoveLast();
    w.rs->MoveNext();
    // The add button is greyed by hand, so the test can see the undo turn it back on even though
    // the undo fails.
    w.nav().button(NavButton::New)->setEnabled(false);
    // Sets the changed state before the undo. Afterwards RegModif is cleared and add is enabled,
    // yet the After event reports failure because there is no current record.
    w.nav().Deshacer(true);
    w.nav().RecordUndo();
    EXPECT_TRUE(w.nav().button(NavButton::New)->isEnabled());
    EXPECT_FALSE(w.nav().RegModif());
    EXPECT_EQ(w.log.starting("ClickUndoAfter"), std::vector<std::string>{"ClickUndoAfter(0)"});
}

TEST_P(ButtonActions, ABeforeEventSetFalseStopsEveryAction)
{
    const std::vector<std::pair<NavButton, std::string>> buttons = {
        {NavButton::First, "ClickFirst"}, {NavButton::Prev, "ClickPrev"},   {NavButton::Next, "ClickNext"},
        {NavButton::Last, "ClickLast"},   {NavButton::New, "ClickNew"},     {NavButton::Undo, "ClickUndo"},
        {NavButton::Save, "ClickSave"},   {NavButton::Del, "ClickDel"},     {NavButton::Busq, "ClickBusq"},
        {NavButton::Print, "ClickPrint"},
    };
    for (const auto& [which, event] : buttons) {
        SCOPED_TRACE(event);
        Window w(kind(), kFive);
        // Printing is allowed, so the print action would do something if it got past its Before
        // event.
        w.nav().setAllowPrint(true);
        w.rs->setAbsolutePosition(3);
        // Each case edits record 3, so every action would have something to move from, save, undo
        // or delete.
        w.rs->setValue(QStringLiteral("NOMBRE"), QStringLiteral("Elisa"));
        w.log.clear();
        // Answers every Before event with a stop.
        w.log.continuar = false;
        w.click(which); // no box either: the prompts are strict
        // Only the Before event is logged: no After event and no recordset event.
        EXPECT_EQ(w.log.lines, std::vector<std::string>{event + "Before"});
        EXPECT_EQ(w.rs->AbsolutePosition(), 3);
        EXPECT_EQ(w.rs->EditMode(), db::adEditInProgress);
        // None of the host's members ran: no check, no ValoresPorDefecto, no print.
        EXPECT_EQ(w.window.validations + w.window.defaults + w.window.prints, 0);
        w.rs->CancelUpdate();
    }
}

TEST_P(ButtonActions, ActionsWithoutRecordset)
{
    // A navigator with no recordset: every action listed reports failure, and Save raises no After
    // event at all. Search and print are not covered by this table.
    const std::vector<std::pair<NavButton, std::vector<std::string>>> table = {
        {NavButton::First, {"ClickFirstBefore", "ClickFirstAfter(0)"}},
        {NavButton::Prev, {"ClickPrevBefore", "ClickPrevAfter(0)"}},
        {NavButton::Next, {"ClickNextBefore", "ClickNextAfter(0)"}},
        {NavButton::Last, {"ClickLastBefore", "ClickLastAfter(0)"}},
        {NavButton::New, {"ClickNewBefore", "ClickNewAfter(0)"}},
        {NavButton::Undo, {"ClickUndoBefore", "ClickUndoAfter(0)"}},
        {NavButton::Save, {"ClickSaveBefore"}},
        {NavButton::Del, {"ClickDelBefore", "ClickDelAfter(0)"}},
    };
    for (const auto& [which, events] : table) {
        SCOPED_TRACE(events.front());
        auto nav = makeNavigator(kind());
        EventLog log(*nav);
        nav->clickButton(which);
        EXPECT_EQ(log.lines, events);
        if (which == NavButton::Del) {
            // With no recordset, delete ends greyed.
            EXPECT_FALSE(nav->button(NavButton::Del)->isEnabled());
        }
    }
}

TEST_P(ButtonActions, PrintButton)
{
    // RegistaReg1 prints nothing; RegistaReg calls ImprimeForm when printing
    // is allowed.
    for (bool allow : {true, false}) {
        SCOPED_TRACE(allow ? "AllowPrint" : "printing not allowed");
        Window w(kind(), kFive);
        w.nav().setAllowPrint(allow);
        w.click(NavButton::Print);
        // Only Reg with printing allowed calls ImprimeForm, and only Reg reports success. Reg1
        // reports failure either way.
        const bool prints = kind() == Kind::Reg && allow;
        EXPECT_EQ(w.window.prints, prints ? 1 : 0);
        EXPECT_EQ(w.log.lines, (std::vector<std::string>{"ClickPrintBefore", kind() == Kind::Reg1
                                                                                 ? "ClickPrintAfter(0)"
                                                                                 : "ClickPrintAfter(1)"}));
    }
}

TEST_P(ButtonActions, SearchLandsTheSharedRecordsetOnARecord)
{
    Window w(kind(), kFive);
    // The test search window is tied to the navigator and applies its criteria to the recordset
    // the two share.
    TestSearchWindow search(&w.nav());
    search.criteria = QStringLiteral("NOMBRE = 'Gonzalo'");
    w.nav().setFrmBusqueda(&search);
    // Sets the changed state beforehand; landing on Gonzalo clears RegModif.
    w.nav().Deshacer(true);
    w.log.clear();
    w.click(NavButton::Busq);
    EXPECT_EQ(search.shown, 1);
    EXPECT_TRUE(search.hadRecordset);
    // The search is told where it came from by object name, here the test window's frmPersonas.
    EXPECT_EQ(search.strFormProcedencia, QStringLiteral("frmPersonas"));
    // Gonzalo is fourth by ID, so the position is 4/5.
    EXPECT_EQ(w.rs->AbsolutePosition(), 4);
    EXPECT_EQ(w.window.shownName(), QStringLiteral("Gonzalo"));
    EXPECT_EQ(w.nav().Caption(), QStringLiteral("4/5"));
    EXPECT_FALSE(w.nav().RegModif());
    EXPECT_EQ(w.log.starting("ClickBusq"), (std::vector<std::string>{"ClickBusqBefore", "ClickBusqAfter(1)"}));
}

TEST_P(ButtonActions, SearchConsultsTheLinkedFlagsOnlyInRegistaReg1)
{
    Window w(kind(), kFive);
    TestSearchWindow search(&w.nav());
    w.nav().setFrmBusqueda(&search);
    // With this flag off, Reg1 does not open the search and reports failure; Reg ignores the flag
    // and opens it.
    w.nav().setFrmBusquedaEnlazado(false);
    w.click(NavButton::Busq);
    const bool opens = kind() == Kind::Reg;
    EXPECT_EQ(search.shown, opens ? 1 : 0);
    EXPECT_EQ(w.log.starting("ClickBusqAfter"),
              std::vector<std::string>{opens ? "ClickBusqAfter(1)" : "ClickBusqAfter(0)"});
}

TEST_P(ButtonActions, SearchFromANewRecordAsksFirstWhenTheHostAllowsIt)
{
    // Cancel keeps the new record and searches nothing; No drops it and
    // searches; Yes with a refused validation keeps it.
    struct Row {
        int answer;
        bool refuse;
        bool searched;
    };
    for (const Row& row : {Row{mb::Cancel, false, false}, Row{mb::No, false, true}, Row{mb::Yes, true, false}}) {
        SCOPED_TRACE(row.answer);
        Window w(kind(), kFive);
        TestSearchWindow search(&w.nav());
        search.criteria = QStringLiteral("NOMBRE = 'Gonzalo'");
        w.nav().setFrmBusqueda(&search);
        // Keeps search offered during an addition, which the checks just below confirm; otherwise
        // it is greyed then.
        w.nav().setBuscarConCambios(true);
        w.click(NavButton::New);
        EXPECT_TRUE(w.nav().button(NavButton::Busq)->isEnabled());
        w.nav().Deshacer(true);
        EXPECT_TRUE(w.nav().button(NavButton::Busq)->isEnabled());
        EXPECT_FALSE(w.nav().button(NavButton::Print)->isEnabled());
        w.window.valid = !row.refuse;
        ScriptedPrompts prompts;
        // The question box offers Yes/No/Cancel with a question icon and the first button as
        // default, under its own title rather than kTitle.
        prompts->expect(QStringLiteral("Se han efecturado cambios en el registro.\r\r¿Desea guardar los cambios?"),
                        mb::YesNoCancel + mb::Question + mb::DefaultButton1, QStringLiteral("Guardar cambios..."),
                        row.answer);
        // No drops the addition through the undo action, which in Reg1 shows its own box before
        // the search opens.
        if (row.answer == mb::No && kind() == Kind::Reg1)
            prompts->expect(kUndone, mb::Information, kTitle, mb::OK);
        // Yes runs the save, whose refused check shows the host's box, and the search does not
        // open.
        if (row.refuse)
            prompts->expect(QStringLiteral("Escriba el nombre."), mb::Exclamation, kTitle, mb::OK);
        w.log.clear();
        w.click(NavButton::Busq);
        EXPECT_EQ(search.shown, row.searched ? 1 : 0);
        EXPECT_EQ(w.rs->EditMode(), row.searched ? db::adEditNone : db::adEditAdd);
        if (row.searched) {
            EXPECT_EQ(w.window.shownName(), QStringLiteral("Gonzalo"));
        }
        // No row is saved in any case: Cancel and No write nothing, and Yes fails on the check.
        EXPECT_EQ(w.people.names(), kFive);
        EXPECT_EQ(w.log.starting("ClickBusq").back(), row.searched ? "ClickBusqAfter(1)" : "ClickBusqAfter(0)");
    }
}

TEST_P(ButtonActions, SearchWithoutRecordsetHandsAnEmptyReference)
{
    auto nav = makeNavigator(kind());
    QWidget host;
    host.setObjectName(QStringLiteral("frmHost"));
    TestSearchWindow search(nav.get());
    // With no recordset, the origin name comes from the parent set here, frmHost.
    nav->setFrmParent(&host);
    nav->setFrmBusqueda(&search);
    EventLog log(*nav);
    nav->clickButton(NavButton::Busq);
    EXPECT_EQ(search.shown, 1);
    EXPECT_FALSE(search.hadRecordset);
    EXPECT_EQ(search.strFormProcedencia, QStringLiteral("frmHost"));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"ClickBusqBefore", "ClickBusqAfter(1)"}));
}

TEST_P(ButtonActions, MethodsRunTheButtonActions)
{
    Window w(kind(), kFive);
    // RecordNew and RecordSave run the same actions as the buttons, events included.
    w.nav().RecordNew();
    EXPECT_EQ(w.window.defaults, 1);
    w.rs->setValue(QStringLiteral("NOMBRE"), QStringLiteral("Beatriz"));
    ScriptedPrompts prompts;
    prompts->expect(kSaved, mb::Information, kTitle, mb::OK);
    w.nav().RecordSave();
    EXPECT_EQ(w.people.names().size(), 6);
    EXPECT_EQ(w.log.starting("Click"), (std::vector<std::string>{"ClickNewBefore", "ClickNewAfter(1)",
                                                                  "ClickSaveBefore", "ClickSaveAfter(1)"}));
}

// Names each instantiation after its kind through kindName.
INSTANTIATE_TEST_SUITE_P(Navigators, ButtonActions, ::testing::Values(Kind::Reg1, Kind::Reg),
                         [](const auto& info) { return kindName(info.param); });
