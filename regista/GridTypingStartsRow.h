#pragma once
// What the next key typed into a grid with a navigator does, after each of
// the clerk's actions, and the watcher that does it.
//
// GridKeyRule (plain, no widgets). A saved cell is the clerk's only once
// they chose it: a click in the grid, the arrow keys, Home/End, PgUp/PgDn.
// Until then a character typed begins a new row, as in an empty grid, and
// never changes a saved one; after one of the clerk's actions that leaves
// no cell chosen (the row begun by "Nuevo" undone, a row saved or deleted
// from the strip, the tab of the grid's page clicked) Tab and Enter begin
// it too, as the keys of a row typed on. While the grid is just shown (or
// its rows read anew) Tab and Enter move on as the grid moves them. After the undo of a saved row's changes the cell the clerk was
// typing in stands chosen, its stored value selected and not in edit: a
// character replaces it, as after Tab. In a grid with no rows a character
// always begins a row. Keys typed into a cell in edit, or into a row being
// added, go there.
//
// GridTypingStartsRow. A key that is to begin a row is held: the row is
// begun first, as "Nuevo" begins it, and a character then goes into that
// row's first cell at once, ahead of any key typed after it; a Tab or Enter
// has then done its work, leaving the caret in that first cell. When no row is begun
// (the grid adds none, or the host refused it) the key is dropped: it never
// edits a saved row. A refusal answers the keys typed with it, however
// many came at once: the keys already waiting when it was given are
// dropped without asking again.
//
// An event filter on the grid itself (where its keys arrive while no cell
// is being edited), so the grid's key events and their handlers see the
// key only once it stands in the new row. User-interface thread only.

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;

namespace platform::controls {
class DataGrid;
}

namespace regista {

class GridKeyRule {
public:
    // What the clerk did last, as far as the next key is concerned.
    enum class Action {
        Shown,        // the grid shown with its rows, or its rows read anew
        CellChosen,   // a click in the grid, or a key that moves in it
        NewRowUndone, // the row being added thrown away
        EditUndone,   // a saved row's changes thrown away
        SavedOrDeleted, // from the navigator's strip
        PageChosen,   // the tab of the grid's page clicked
    };
    // The key typed.
    enum class Key {
        Text,   // a printable character
        RowKey, // Tab or Enter, with no modifier
        Other,
    };
    // The grid as the key finds it.
    struct Grid {
        bool editing = false; // a cell in edit, or a row being added or on the add-new row
        bool empty = false;   // no saved rows
    };

    void after(Action action);
    // Whether a saved cell is the clerk's.
    bool cellChosen() const { return state_ == State::Chosen; }
    // Whether the key begins a new row.
    bool beginsRow(Key key, const Grid& grid) const;

    static Key kindOf(const QKeyEvent& key);

private:
    enum class State { Shown, NoneChosen, Chosen };
    State state_ = State::Shown;
};

class GridTypingStartsRow : public QObject {
public:
    // stateOf: the grid as a key finds it. startRow: begins a row; false
    // when no row was begun.
    GridTypingStartsRow(platform::controls::DataGrid& grid, std::function<GridKeyRule::Grid()> stateOf,
                        std::function<bool()> startRow);
    ~GridTypingStartsRow() override;
    GridTypingStartsRow(const GridTypingStartsRow&) = delete;
    GridTypingStartsRow& operator=(const GridTypingStartsRow&) = delete;

    GridKeyRule& rule() { return rule_; }
    const GridKeyRule& rule() const { return rule_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    QPointer<platform::controls::DataGrid> grid_;
    std::function<GridKeyRule::Grid()> stateOf_;
    std::function<bool()> startRow_;
    GridKeyRule rule_;
    bool starting_ = false;
    bool refused_ = false; // until the keys waiting at the refusal are handled
};

} // namespace regista
