#pragma once
// The grid of a record window's page, reloaded over its own data control.

#include <QString>
#include <memory>

namespace platform::controls {
class DataGrid;
}
namespace platform::db {
class DataControl;
class Recordset;
} // namespace platform::db

namespace forms {

bool recordsetAbierto(const std::shared_ptr<platform::db::Recordset>& rs);

// Detaches the grid, opens source on dat (an empty source closes dat's
// recordset instead), puts back the sort and the current row it had, and
// shows the rows again. True when the grid shows a recordset.
bool recargaRejilla(platform::db::DataControl& dat, platform::controls::DataGrid& grid, const QString& source);

} // namespace forms
