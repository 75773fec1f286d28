#pragma once
// What every list grid of a window does with the mouse: a header click
// sorts the rows by that column (toggling), a cell shows its text as a
// tooltip, the right button focuses the grid and its release pops the grid
// menu up, and each change of row or column repaints the grid.
// User-interface thread only.

#include <QString>

#include <functional>
#include <memory>

class QObject;

namespace platform::controls {
class DataGrid;
}

namespace platform::db {
class Recordset;
}

namespace forms {

struct GridHabits {
    // The rows a header click sorts.
    std::function<std::shared_ptr<platform::db::Recordset>()> recordset;
    // The closing of the error box of a grid procedure ("grdDataGrid_HeadClick").
    std::function<QString(const QString& procedure)> closing;
    // A repaint's errors shown (closing "grdDataGrid_RowColChange"); else ignored.
    bool repaintErrorsShown = false;
};

// Wires the grid's habits; the connections live as long as context.
void connectGridHabits(QObject& context, platform::controls::DataGrid& grid, GridHabits habits);

} // namespace forms
