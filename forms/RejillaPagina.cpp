/*
 * Reloads a page's grid over its data control while keeping the user's sort and current row. The
 * grid is detached first, then the control is reopened on the new source or its recordset is
 * closed. Sort and bookmark are put back, each under its own error guard, and the grid is
 * reattached only when a recordset is there.
 */
#include "forms/RejillaPagina.h"

#include "forms/RecordWindow.h"

#include "platform/IgnoringErrors.h"
#include "platform/controls/DataGrid.h"
#include "platform/db/Connection.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"

namespace forms {

namespace db = platform::db;
using platform::Variant;

bool recordsetAbierto(const std::shared_ptr<db::Recordset>& rs)
{
    return rs && rs->State() == db::adStateOpen;
}

bool recargaRejilla(db::DataControl& dat, platform::controls::DataGrid& grid, const QString& source)
{
    QString sort;
    Variant bookmark;
    // Sort and bookmark are read before the reload. A recordset that is not open, or a read that
    // fails, leaves them empty, so nothing is restored later.
    platform::ignoringErrors(platform::anyError, [&] {
        auto rs = dat.Recordset();
        if (recordsetAbierto(rs)) {
            sort = rs->Sort();
            bookmark = rs->Bookmark();
        }
    });
    grid.setDataSource(nullptr);
    if (!source.isEmpty()) {
        forms::configureDataControl(dat, source);
        dat.Refresh();
    } else {
        platform::ignoringErrors(platform::anyError, [&] {
            if (recordsetAbierto(dat.Recordset()))
                dat.Recordset()->Close();
        });
    }
    platform::ignoringErrors(platform::anyError, [&] {
        // A sort of "0" counts as no sort.
        if (!sort.isEmpty() && sort != QStringLiteral("0"))
            dat.Recordset()->setSort(sort);
    });
    platform::ignoringErrors(platform::anyError, [&] {
        if (!bookmark.isNull() && !bookmark.isEmpty())
            dat.Recordset()->setBookmark(bookmark);
    });
    // An empty source leaves the grid detached but still refreshed, and the function returns
    // false.
    const bool shown = !source.isEmpty() && dat.Recordset();
    if (shown)
        grid.setDataSource(&dat);
    grid.Refresh();
    return shown;
}

} // namespace forms
