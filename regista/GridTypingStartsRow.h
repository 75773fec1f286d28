#pragma once
// A key typed into a grid that is to begin a row with it (a character
// typed into a grid with no rows, say): the row is begun first, as "Nuevo"
// begins it, and the key then goes into that row's first cell at once,
// ahead of any key typed after it. When no row is begun (the grid adds
// none, or the host refused it) the key is dropped: it never edits a saved
// row. Keys typed while a cell is being edited pass untouched. A refusal
// answers the keys typed with it, however many came at once: the keys
// already waiting when it was given are dropped without asking again.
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

class GridTypingStartsRow : public QObject {
public:
    // beginsRow: the key typed begins a row. startRow: begins it; false
    // when no row was begun.
    GridTypingStartsRow(platform::controls::DataGrid& grid, std::function<bool(const QKeyEvent&)> beginsRow,
                        std::function<bool()> startRow);
    ~GridTypingStartsRow() override;
    GridTypingStartsRow(const GridTypingStartsRow&) = delete;
    GridTypingStartsRow& operator=(const GridTypingStartsRow&) = delete;

    // The event types text: a printable character without Ctrl, Alt or Meta.
    static bool typesText(const QKeyEvent& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    QPointer<platform::controls::DataGrid> grid_;
    std::function<bool(const QKeyEvent&)> beginsRow_;
    std::function<bool()> startRow_;
    bool starting_ = false;
    bool refused_ = false; // until the keys waiting at the refusal are handled
};

} // namespace regista
