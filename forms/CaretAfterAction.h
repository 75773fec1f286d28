#pragma once
// Where the caret goes in a record window when one of the clerk's actions
// ends, and so what the next key typed does. The one rule of every record
// window with a navigator (and of the application users' window):
//
// | after                                  | the caret                              | the next key     |
// |----------------------------------------|----------------------------------------|------------------|
// | a window opened on a saved record      | no field: the window keeps the focus   | goes into no     |
// |                                        |                                        | field: the clerk |
// |                                        |                                        | chooses one      |
// | "Nuevo" (alone or after its question)  | the new record's first field           | fills it         |
// | the undo of a new record, a saved one  | where "Nuevo" put it, else the first   | begins a new     |
// | shown again                            | field                                  | record           |
// | the undo back to no rows               | the first field, at its start          | fills it (a row  |
// |                                        |                                        | begins)          |
// | the undo of an edit                    | the field being edited, its stored     | replaces it      |
// |                                        | value selected; the first field when   |                  |
// |                                        | the undo hid that one                  |                  |
// | a save                                 | the field last typed, selected, when   | replaces it      |
// |                                        | its page is shown                      |                  |
// | a save with another page shown         | no field (a save turns no page)        | goes into no     |
// |                                        |                                        | field            |
// | a save after typing a password         | the first field                        | begins a new     |
// |                                        |                                        | record           |
// | "Eliminar", done or refused (No, the   | the first field of the record shown    | begins a new     |
// | window's or the database's refusal)    |                                        | record           |
// | "Eliminar" refused with an edit        | back in the field being edited, where  | goes on with the |
// | pending                                | it was                                 | edit             |
//
// A click on a page's tab leaves the caret in no field of the record (the
// tab strip has it; the window's grids keep their own rule): the clerk
// chooses the field next.
// A password box never gets the caret from an action: a password is only
// what the clerk typed into a box they chose. With no field to take the
// caret the window keeps the focus in none of them (the keys go nowhere).
// A message box closing (the window active again) leaves the caret as it
// was.

#include <functional>

class QWidget;

namespace forms {

enum class RecordAction { Opened, Nuevo, UndoneNew, UndoneToNoRows, UndoneEdit, Saved, Deleted };

// What the next key typed does where the caret is put.
enum class NextKey {
    FillsField,    // goes into the field, from its start when it is empty
    ReplacesValue, // the field's value is selected: the key replaces it
    BeginsRecord,  // a new record is begun first; the one shown is kept
};

struct CaretTarget {
    QWidget* field = nullptr; // null: no field; the window keeps the focus
    NextKey key = NextKey::FillsField;
};

// What the window knows when an action ends.
struct RecordFieldsNow {
    QWidget* focused = nullptr;        // the field or grid the focus is in; null on the strip
    QWidget* edited = nullptr;         // the field last typed into, until saved or undone
    QWidget* lastPlace = nullptr;      // the last field or grid that had the focus
    QWidget* newRecordField = nullptr; // where "Nuevo" last put the caret
    // Enabled, and shown or on a page that may come forward.
    std::function<bool(QWidget*)> takesCaret;
    // Shown now (its page in front).
    std::function<bool(QWidget*)> isShown;
    std::function<bool(QWidget*)> isPassword;
    // The first field of the tab order that takes the caret and is no
    // password box; with shownOnly, among the fields shown now. Null: none.
    std::function<QWidget*(bool shownOnly)> firstField;
};

CaretTarget caretAfter(RecordAction action, const RecordFieldsNow& now);

// Whether widget is (part of) a box that masks what is typed.
bool isPasswordBox(const QWidget* widget);

// The caret in target's field as its key says: its text selected (a text
// box's, a masked box's whole mask, a list's text, a notes box's), or an
// empty box from its start. A grid only gets the focus. Nothing when the
// target has no field.
void placeCaret(const CaretTarget& target);

} // namespace forms
