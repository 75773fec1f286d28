// Where the caret goes in a record window after each of the clerk's
// actions, decided without a window on screen: one table of actions and
// what the window knows then; and the caret put there, its value selected
// so that what is typed next replaces it.

#include "forms/CaretAfterAction.h"

#include "tests/support/ClerkKeys.h"

#include <QApplication>
#include <QLineEdit>
#include <QSet>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using forms::CaretTarget;
using forms::NextKey;
using forms::RecordAction;
using forms::RecordFieldsNow;

// A record of four boxes: name, password, units, and notes on a page
// behind.
struct Record {
    // The window owns the four boxes as their Qt parent, so they are deleted with it and the raw
    // pointers stay valid for as long as the Record lives.
    QWidget window;
    QLineEdit* name = new QLineEdit(&window);
    QLineEdit* password = new QLineEdit(&window);
    QLineEdit* units = new QLineEdit(&window);
    // Nothing hides this box; it counts as hidden only because isShown below compares against it.
    QLineEdit* behind = new QLineEdit(&window); // on a page not shown
    // The lambdas in now() read this set each time they are called, so a row's disabled boxes
    // apply to the snapshot built after it is set.
    QSet<QWidget*> disabled;                      // that take no caret

    // The Password echo mode is what the second test shows isPasswordBox responding to; without it
    // the password rows would see an ordinary box.
    Record() { password->setEchoMode(QLineEdit::Password); }

    // Builds the snapshot that caretAfter decides from. lastPlace defaults to none, and the
    // new-record field is always name.
    RecordFieldsNow now(QWidget* focused, QWidget* edited, QWidget* lastPlace = nullptr)
    {
        RecordFieldsNow fields;
        fields.focused = focused;
        fields.edited = edited;
        fields.lastPlace = lastPlace;
        fields.newRecordField = name;
        // The lambdas capture this, so the Record must outlive the RecordFieldsNow it returns.
        fields.takesCaret = [this](QWidget* w) { return !disabled.contains(w); };
        fields.isShown = [this](QWidget* w) { return w != behind; };
        fields.isPassword = [](QWidget* w) { return forms::isPasswordBox(w); };
        // Walks name, units and behind in that order and returns the first that is not disabled;
        // with shownOnly set, behind is skipped. For example, name disabled gives units, and all
        // three disabled gives nullptr. The password box is never offered.
        fields.firstField = [this](bool shownOnly) -> QWidget* {
            for (QWidget* w : {static_cast<QWidget*>(name), static_cast<QWidget*>(units),
                               static_cast<QWidget*>(behind)}) {
                if (!disabled.contains(w) && (!shownOnly || w != behind))
                    return w;
            }
            return nullptr;
        };
        return fields;
    }
};

TEST(CaretAfterAction, EachActionPutsTheCaretWhereTheNextKeyIsMeant)
{
    Record r;
    struct Case {
        const char* what;
        RecordAction action;
        QWidget* focused;
        QWidget* edited;
        QWidget* lastPlace;
        QSet<QWidget*> disabled;
        QWidget* field;
        NextKey key;
    };
    // Each row gives the action; the focused, edited and last-place boxes; the boxes disabled for
    // that row; and the field and next-key kind expected. Traced rows: Nuevo with name disabled
    // falls to units, the next box in firstField's order. An edit undone in the password box goes
    // to name, not back to the box. A save typed on the page behind names no field.
    const Case cases[] = {
        {"opened, a field focused", RecordAction::Opened, r.units, nullptr, nullptr, {}, nullptr,
         NextKey::FillsField},
        {"opened, the focus in the password box", RecordAction::Opened, r.password, nullptr, nullptr, {}, nullptr,
         NextKey::FillsField},
        {"Nuevo: the first field", RecordAction::Nuevo, r.units, r.units, nullptr, {}, r.name, NextKey::FillsField},
        {"Nuevo, the name disabled", RecordAction::Nuevo, nullptr, nullptr, nullptr, {r.name}, r.units,
         NextKey::FillsField},
        {"no rows left", RecordAction::UndoneToNoRows, r.units, nullptr, nullptr, {}, r.name, NextKey::FillsField},
        {"a new record undone", RecordAction::UndoneNew, r.units, nullptr, nullptr, {}, r.name, NextKey::BeginsRecord},
        {"a new record undone, no field takes the caret", RecordAction::UndoneNew, nullptr, nullptr, nullptr,
         {r.name, r.units, r.behind}, nullptr, NextKey::BeginsRecord},
        {"an edit undone in the field focused", RecordAction::UndoneEdit, r.units, r.units, nullptr, {}, r.units,
         NextKey::ReplacesValue},
        {"an edit undone from the strip", RecordAction::UndoneEdit, nullptr, r.units, nullptr, {}, r.units,
         NextKey::ReplacesValue},
        {"an edit undone, the last place only", RecordAction::UndoneEdit, nullptr, nullptr, r.units, {}, r.units,
         NextKey::ReplacesValue},
        {"an edit undone that hid the field", RecordAction::UndoneEdit, nullptr, r.units, nullptr, {r.units}, r.name,
         NextKey::ReplacesValue},
        {"a password undone", RecordAction::UndoneEdit, r.password, r.password, nullptr, {}, r.name,
         NextKey::ReplacesValue},
        {"saved from the strip", RecordAction::Saved, nullptr, r.units, nullptr, {}, r.units, NextKey::ReplacesValue},
        {"saved, the field typed on a page behind", RecordAction::Saved, nullptr, r.behind, nullptr, {}, nullptr,
         NextKey::FillsField},
        {"saved after a password", RecordAction::Saved, nullptr, r.password, nullptr, {}, r.name,
         NextKey::BeginsRecord},
        {"saved after a password, no other field", RecordAction::Saved, nullptr, r.password, nullptr,
         {r.name, r.units, r.behind}, nullptr, NextKey::BeginsRecord},
        {"deleted", RecordAction::Deleted, r.units, r.units, nullptr, {}, r.name, NextKey::BeginsRecord},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The set is assigned on every row, an empty one included, so one row's disabled boxes
        // never carry into the next.
        r.disabled = c.disabled;
        const CaretTarget target = forms::caretAfter(c.action, r.now(c.focused, c.edited, c.lastPlace));
        EXPECT_EQ(target.field, c.field);
        EXPECT_EQ(target.key, c.key);
    }
}

TEST(CaretAfterAction, TheValueSelectedIsReplacedByWhatIsTyped)
{
    // The window is shown so that focus can really move between the boxes;
    // QApplication::focusWidget below reads the live focus.
    QWidget window;
    auto* units = new QLineEdit(QStringLiteral("1,00"), &window);
    auto* empty = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(units);
    layout->addWidget(empty);
    window.show();
    // Focus starts on the other box, so placeCaret has to move it to units.
    ASSERT_TRUE(testsupport::focusAsClerk(*empty));
    // The cursor is left inside the text, so a whole selection afterwards comes from placeCaret
    // and not from the field's starting state.
    units->setCursorPosition(2);

    forms::placeCaret({units, NextKey::ReplacesValue});
    ASSERT_EQ(QApplication::focusWidget(), units);
    EXPECT_EQ(units->selectedText(), QStringLiteral("1,00"));
    // One key typed over the selection replaces all of it, giving "3". Had the cursor stayed at
    // position 2, the text would read "1,300".
    QTest::keyClicks(units, QStringLiteral("3"));
    EXPECT_EQ(units->text(), QStringLiteral("3"));

    // FillsField on an empty box leaves the cursor at position 0.
    forms::placeCaret({empty, NextKey::FillsField});
    ASSERT_EQ(QApplication::focusWidget(), empty);
    EXPECT_EQ(empty->cursorPosition(), 0);
    // units keeps normal echo mode. Switching empty to Password echo mode is enough for
    // isPasswordBox to answer yes.
    EXPECT_FALSE(forms::isPasswordBox(units));
    empty->setEchoMode(QLineEdit::Password);
    EXPECT_TRUE(forms::isPasswordBox(empty));
}

} // namespace
