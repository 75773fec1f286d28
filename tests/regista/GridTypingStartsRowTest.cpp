// What the next key typed into a grid does after each of the clerk's
// actions, without a grid: one table.

#include "regista/GridTypingStartsRow.h"

#include <QKeyEvent>
#include <gtest/gtest.h>

using regista::GridKeyRule;
using Action = GridKeyRule::Action;
using Key = GridKeyRule::Key;

namespace {

const char* nameOf(Action action)
{
    switch (action) {
    case Action::Shown: return "shown";
    case Action::CellChosen: return "a cell chosen";
    case Action::NewRowUndone: return "a new row undone";
    case Action::EditUndone: return "an edit undone";
    case Action::SavedOrDeleted: return "saved or deleted";
    case Action::PageChosen: return "its page's tab clicked";
    }
    return "";
}

} // namespace

TEST(GridKeyRuleTest, AfterEachActionAKeyBeginsARowOnlyWhereNoSavedCellIsTheClerks)
{
    struct Case {
        Action after;
        bool text;   // a character begins a row (grid with rows)
        bool rowKey; // Tab or Enter begins a row
        bool chosen;
    };
    const Case cases[] = {
        {Action::Shown, true, false, false},          {Action::CellChosen, false, false, true},
        {Action::NewRowUndone, true, true, false},    {Action::EditUndone, false, false, true},
        {Action::SavedOrDeleted, true, true, false},  {Action::PageChosen, true, true, false},
    };
    const GridKeyRule::Grid withRows{.editing = false, .empty = false};
    const GridKeyRule::Grid empty{.editing = false, .empty = true};
    const GridKeyRule::Grid editing{.editing = true, .empty = false};
    for (const Case& c : cases) {
        SCOPED_TRACE(nameOf(c.after));
        GridKeyRule rule;
        rule.after(Action::CellChosen);
        rule.after(c.after);
        EXPECT_EQ(rule.cellChosen(), c.chosen);
        EXPECT_EQ(rule.beginsRow(Key::Text, withRows), c.text);
        EXPECT_EQ(rule.beginsRow(Key::RowKey, withRows), c.rowKey);
        // A grid with no rows: a character always begins one.
        EXPECT_TRUE(rule.beginsRow(Key::Text, empty));
        // Keys into a cell in edit or a row being added go there.
        EXPECT_FALSE(rule.beginsRow(Key::Text, editing));
        EXPECT_FALSE(rule.beginsRow(Key::RowKey, editing));
        EXPECT_FALSE(rule.beginsRow(Key::Other, withRows));
    }
    // A grid just made is a grid just shown.
    EXPECT_FALSE(GridKeyRule().cellChosen());
}

TEST(GridKeyRuleTest, KeysAreToldApartByWhatTheyType)
{
    const auto kindOf = [](int key, Qt::KeyboardModifiers modifiers, const QString& text) {
        return GridKeyRule::kindOf(QKeyEvent(QEvent::KeyPress, key, modifiers, text));
    };
    EXPECT_EQ(kindOf(Qt::Key_5, Qt::NoModifier, QStringLiteral("5")), Key::Text);
    EXPECT_EQ(kindOf(Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")), Key::Text);
    EXPECT_EQ(kindOf(Qt::Key_A, Qt::ShiftModifier, QStringLiteral("A")), Key::Text);
    EXPECT_EQ(kindOf(Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t")), Key::RowKey);
    EXPECT_EQ(kindOf(Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r")), Key::RowKey);
    EXPECT_EQ(kindOf(Qt::Key_Backtab, Qt::ShiftModifier, QString()), Key::Other);
    EXPECT_EQ(kindOf(Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03")), Key::Other);
    EXPECT_EQ(kindOf(Qt::Key_Down, Qt::NoModifier, QString()), Key::Other);
    EXPECT_EQ(kindOf(Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")), Key::Other);
}
