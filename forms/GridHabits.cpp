/*
 * Connects a DataGrid's signals to the common list-grid behaviours: header sorting, cell tooltips,
 * right-button focus, the grid menu, and a repaint on each row or column change. The habits move
 * into one shared_ptr that every lambda needing them captures. The callbacks therefore stay valid
 * after this function returns, for as long as the context object keeps the connections.
 */
#include "forms/GridHabits.h"

#include "app/AppTitle.h"
#include "platform/ErrorReport.h"
#include "platform/IgnoringErrors.h"
#include "platform/controls/DataGrid.h"
#include "platform/db/Recordset.h"
#include "shell/FForm.h"
#include "shell/GridMenu.h"

namespace forms {

using platform::controls::DataGrid;

void connectGridHabits(QObject& context, DataGrid& grid, GridHabits habits)
{
    auto shared = std::make_shared<GridHabits>(std::move(habits));
    DataGrid* g = &grid;
    // The sort reads the recordset through the habits' function at click time, so it always sorts
    // the rows the grid currently shows.
    QObject::connect(g, &DataGrid::HeadClick, &context, [g, shared](int colIndex) {
        platform::guarded(shared->closing(QStringLiteral("grdDataGrid_HeadClick")), app::appTitle(),
                          [&] { shell::FForm::OrdenaDataGrid(colIndex, *g, shared->recordset(), 0); });
    });
    QObject::connect(g, &DataGrid::MouseMove, &context,
                     [g](int, int, double x, double y) { shell::FForm::GridToolTipTextdeCelda(*g, x, y); });
    QObject::connect(g, &DataGrid::MouseDown, &context, [g](int button, int, double, double) {
        // Button 2 is the right button. The grid takes the focus on the press, before the release
        // opens its menu.
        if (button == 2)
            g->SetFocus();
    });
    QObject::connect(g, &DataGrid::MouseUp, &context, [g, shared](int button, int shift, double x, double y) {
        platform::guarded(shared->closing(QStringLiteral("grdDataGrid_MouseUp")), app::appTitle(),
                          [&] { shell::FForm::MenuConfiguracionGrid(button, shift, x, y, g); });
    });
    // The repaint may move the row again: it does not repaint once more.
    auto refreshing = std::make_shared<bool>(false);
    QObject::connect(g, &DataGrid::RowColChange, &context, [g, shared, refreshing](const platform::Variant&, int) {
        // The flag is shared only by this connection. If Refresh moves the row and emits
        // RowColChange again, the nested call returns at once instead of refreshing in a loop.
        if (*refreshing)
            return;
        *refreshing = true;
        // With repaintErrorsShown the error box carries the "grdDataGrid_RowColChange" closing.
        // Otherwise any error from Refresh is swallowed.
        if (shared->repaintErrorsShown)
            platform::guarded(shared->closing(QStringLiteral("grdDataGrid_RowColChange")), app::appTitle(),
                              [g] { g->Refresh(); });
        else
            platform::ignoringErrors(platform::anyError, [g] { g->Refresh(); });
        *refreshing = false;
    });
}

} // namespace forms
