#include "shell/GridMenu.h"

#include "app/AppTitle.h"
#include "platform/ErrorReport.h"
#include "platform/Forms.h"
#include "platform/IgnoringErrors.h"
#include "platform/VbError.h"
#include "platform/controls/DataGrid.h"
#include "shell/FForm.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

#include <cmath>

using platform::VbError;
using platform::controls::DataGrid;

namespace shell::FForm {

namespace {

const platform::ErrorContext kErrorContext{platform::OwnerKind::Module, QStringLiteral("FForm")};

int posXMenuGrid = 0;
QPointer<QMenu> ownMenu;
QPointer<QMenu> givenMenu;

struct Item {
    const char* name;
    const char* caption;
    const char* action; // empty: heading or separator
};

const Item kItems[] = {
    {"mnuGridFuente", "Fuente", ""},
    {"mnuGridFAmpliar", "    &Ampliar tamaño (+)", "FuenteAmpliar"},
    {"mnuGridFReducir", "    &Reducir tamaño (-)", "FuenteReducir"},
    {"mnuGridFNegrita", "    &Negrita", "FuenteNegrita"},
    {"mnuGridBar1", "-", ""},
    {"mnuGridFilas", "Filas", ""},
    {"mnuGridFilasAmpliar", "    A&mpliar Alto (+)", "FilaCrecer"},
    {"mnuGridFilasReducir", "    R&educir Alto (-)", "FilaMenguar"},
    {"mnuGridColumnas", "Columnas", ""},
    {"mnuGridCOcultar", "    &Ocultar", "Ocultar"},
    {"mnuGridCMostrarTodo", "    Motrar &Todas", "MostrarTodo"},
    {"mnuGridCSelectorReg", "    &Selector Registros", "SelectorRegistros"},
    {"mnuGridBar2", "-", ""},
    {"mnuGridRecordar", "&Guardar vista actual (recordar)", "Recordar"},
    {"mnuGridCargar", "Re&cargar vista (anterior)", "Cargar"},
};

QWidget* activeWindow()
{
    if (QMdiArea* area = platform::mdiArea()) {
        if (QMdiSubWindow* sub = area->activeSubWindow())
            if (sub->widget())
                return sub->widget();
    }
    return QApplication::activeWindow();
}

DataGrid* focusedGrid(QWidget& window)
{
    auto* grid = qobject_cast<DataGrid*>(window.focusWidget());
    if (!grid)
        throw VbError(platform::vberr::ObjectDoesNotSupportMember);
    return grid;
}

bool checked(const char* item)
{
    QAction* action = gridMenuItem(QString::fromLatin1(item));
    return action && action->isChecked();
}

void setChecked(const char* item, bool on)
{
    if (QAction* action = gridMenuItem(QString::fromLatin1(item)))
        action->setChecked(on);
}

} // namespace

void buildGridMenu(QMenu& menu)
{
    menu.setObjectName(QStringLiteral("mnuGrid"));
    menu.setTitle(QStringLiteral("Grid"));
    for (const Item& item : kItems) {
        const QString caption = QString::fromUtf8(item.caption);
        QAction* action = caption == QStringLiteral("-") ? menu.addSeparator() : menu.addAction(caption);
        action->setObjectName(QString::fromLatin1(item.name));
        const QString text = QString::fromLatin1(item.action);
        if (caption == QStringLiteral("-"))
            continue;
        if (text.isEmpty()) {
            action->setEnabled(false);
            continue;
        }
        const bool checkable = text == QStringLiteral("FuenteNegrita") || text == QStringLiteral("SelectorRegistros");
        action->setCheckable(checkable);
        QObject::connect(action, &QAction::triggered, action, [action, text, checkable](bool nowChecked) {
            // Qt flips the mark before the handler; the action reads the
            // mark as it was when the menu opened.
            if (checkable)
                action->setChecked(!nowChecked);
            QWidget* window = activeWindow();
            if (!window)
                return;
            ConfiguraGrid(*window, text);
            if (!checkable)
                return;
            if (auto* grid = qobject_cast<DataGrid*>(window->focusWidget()))
                action->setChecked(text == QStringLiteral("FuenteNegrita") ? grid->FontBold()
                                                                          : grid->RecordSelectors());
        });
    }
}

QMenu* gridMenu()
{
    if (givenMenu)
        return givenMenu;
    if (!ownMenu) {
        ownMenu = new QMenu();
        buildGridMenu(*ownMenu);
    }
    return ownMenu;
}

void setGridMenu(QMenu* menu) { givenMenu = menu; }

QAction* gridMenuItem(const QString& name)
{
    for (QAction* action : gridMenu()->actions())
        if (action->objectName() == name)
            return action;
    return nullptr;
}

int PosXMenuGrid() { return posXMenuGrid; }

void MenuConfiguracionGrid(int button, int /*shift*/, double x, double /*y*/, DataGrid* grid)
{
    platform::guarded(kErrorContext.closing("MenuConfiguracionGrid"), app::appTitle(),
                      [&] {
                          if (button != 2)
                              return;
                          posXMenuGrid = static_cast<int>(std::nearbyint(x));
                          DataGrid* target = grid ? grid : qobject_cast<DataGrid*>(QApplication::focusWidget());
                          if (!target)
                              throw VbError(platform::vberr::ObjectDoesNotSupportMember);
                          setChecked("mnuGridFNegrita", target->FontBold());
                          setChecked("mnuGridCSelectorReg", target->RecordSelectors());
                          gridMenu()->popup(QCursor::pos());
                      });
}

void ConfiguraGrid(QWidget& window, const QString& action)
{
    platform::guarded(kErrorContext.closing("ConfiguraGrid", platform::Article::De, false), app::appTitle(), [&] {
        DataGrid& grid = *focusedGrid(window);
        if (action == QStringLiteral("Ocultar")) {
            // No column under the mouse: nothing to hide.
            platform::ignoringErrors({platform::vberr::SubscriptOutOfRange, platform::controls::dbgerr::InvalidColumn},
                                     [&] { grid.Columns(grid.ColContaining(posXMenuGrid)).setVisible(false); });
        } else if (action == QStringLiteral("MostrarTodo")) {
            for (int i = 0; i < grid.Columns().Count(); ++i) {
                auto& column = grid.Columns(i);
                column.setVisible(true);
                if (!column.Locked() && column.Width() == 0)
                    column.setWidth(1000);
                if (column.DataField() == QStringLiteral("Ejercicio"))
                    column.setWidth(600);
            }
            grid.Refresh();
            grid.setHeadFontSize(grid.FontSize() + 0.1);
        } else if (action == QStringLiteral("SelectorRegistros")) {
            grid.setRecordSelectors(!checked("mnuGridCSelectorReg"));
        } else if (action == QStringLiteral("FuenteAmpliar")) {
            grid.setHeadFontSize(grid.FontSize() + 2);
            grid.setFontSize(grid.FontSize() + 2);
        } else if (action == QStringLiteral("FuenteReducir")) {
            grid.setHeadFontSize(grid.FontSize() - 1);
            grid.setFontSize(grid.FontSize() - 1);
        } else if (action == QStringLiteral("FuenteNegrita")) {
            grid.setFontBold(!checked("mnuGridFNegrita"));
        } else if (action == QStringLiteral("FilaCrecer")) {
            grid.setRowHeight(grid.RowHeight() + 50);
        } else if (action == QStringLiteral("FilaMenguar")) {
            if (grid.RowHeight() - 50 > 0)
                grid.setRowHeight(grid.RowHeight() - 50);
        } else if (action == QStringLiteral("Recordar")) {
            GuardarConfiguracionGrid(window, grid, false);
        } else if (action == QStringLiteral("Cargar")) {
            CargarConfiguracionGrid(window, grid, false, false);
        }
        grid.Refresh();
    });
}

void ConectaGrid(DataGrid& grid)
{
    DataGrid* g = &grid;
    QObject::connect(g, &DataGrid::MouseUp, g,
                     [g](int button, int shift, double x, double y) { MenuConfiguracionGrid(button, shift, x, y, g); });
    QObject::connect(g, &DataGrid::MouseMove, g,
                     [g](int, int, double x, double y) { GridToolTipTextdeCelda(*g, x, y); });
    QObject::connect(g, &DataGrid::HeadClick, g,
                     [g](int column) { OrdenaDataGrid(column, *g, g->Recordset(), 0, -1, 0); });
}

} // namespace shell::FForm
