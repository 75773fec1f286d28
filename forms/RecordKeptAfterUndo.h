#pragma once
// A record window after the undo of a record being added (or another
// action after which the record shown is not the clerk's to change,
// keepShownRecord()): the navigator shows a saved record again, but the
// keys the clerk types on were meant for a new record, not for that one.
// So, until the clerk moves
// to another record (the navigator's moves, search, save or delete, or the
// window's own list of its rows), clicks in the window anywhere but on the
// navigator (a field, a list: choosing what to do with the record shown)
// or a new one is begun, the record shown is kept from the keys:
// - what a key would enter into a field of the record (a key with text, a
//   paste, an input method's text) first begins a new record as "Nuevo"
//   does, and then goes on into it;
// - the other keys that would change a value (Backspace, Delete, cut,
//   a text box's own undo, the arrows and F4 of a list or a date) are
//   dropped;
// - when no record is begun (the window adds none, or the add failed and
//   said so), what would enter a value is dropped too, asking nothing more.
// Moving the caret (Tab, the arrows in a text box), Escape and the
// window's shortcuts go on as ever.
//
// An application-wide watcher; user-interface thread only.

#include <QObject>

#include <functional>

class QKeyEvent;
class QWidget;

namespace regista {
class RecordNavigator;
}

namespace forms {

class RecordKeptAfterUndo : public QObject {
public:
    // fieldOf: the field of the record that widget belongs to, null for any
    // other widget. beginRecord: a new record, as "Nuevo" makes it, for the
    // typing into field to go on in; false when none was begun.
    RecordKeptAfterUndo(QWidget& window, regista::RecordNavigator& navigator,
                        std::function<QWidget*(QWidget*)> fieldOf, std::function<bool(QWidget&)> beginRecord);
    ~RecordKeptAfterUndo() override;
    RecordKeptAfterUndo(const RecordKeptAfterUndo&) = delete;
    RecordKeptAfterUndo& operator=(const RecordKeptAfterUndo&) = delete;

    // True while the record shown is kept from the keys.
    bool keeping() const;
    // From now on the record shown is kept from the keys, as after the undo
    // of a new one (a save or a deletion that leaves a record the clerk did
    // not choose to change); nothing when no saved record is shown.
    void keepShownRecord();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void stop() { keeping_ = false; }
    // The navigator stands on a saved record, not adding one.
    bool onSavedRecord() const;
    // The recordset's position; -1 when it has none.
    int position() const;

    QWidget& window_;
    regista::RecordNavigator& navigator_;
    std::function<QWidget*(QWidget*)> fieldOf_;
    std::function<bool(QWidget&)> beginRecord_;
    bool undoingAdd_ = false; // the undo under way throws a new record away
    bool keeping_ = false;
    int keptPosition_ = -1; // the record kept
    bool refused_ = false; // no record was begun: the keys go nowhere
    bool beginning_ = false;
};

// Whether key, typed into widget (a field's part), would change the field's
// value without entering text: Backspace, Delete, cut, undo, and in a list
// or a date the keys that choose another value or open the list.
bool keyChangesValue(const QWidget& widget, const QKeyEvent& key);

} // namespace forms
