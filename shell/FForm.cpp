#include "shell/FForm.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/Globales.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Forms.h"
#include "platform/IgnoringErrors.h"
#include "platform/SpanishNumbers.h"
#include "platform/Twips.h"
#include "platform/UserSettings.h"
#include "platform/VbError.h"
#include "platform/WindowFrame.h"
#include "platform/controls/ControlColors.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Recordset.h"
#include "tarvolib/clsFGen.h"

#include <QComboBox>
#include <QLabel>
#include <QLocale>
#include <QVariant>
#include <QWidget>

#include <cmath>
#include <optional>

using platform::VbError;
using platform::controls::DataGrid;
using platform::controls::TabbedPages;

namespace shell::FForm {

namespace {

const QString kSettings = QStringLiteral("Settings");
const QString kReports = QStringLiteral("Reports");
const QString kFormGrids = QStringLiteral("FormGrids");
const QString kFormGridsDefault = QStringLiteral("FormGridsDefault");

const platform::ErrorContext kErrorContext{platform::OwnerKind::Module, QStringLiteral("FForm")};

QString get(const QString& section, const QString& key, const QString& defaultValue)
{
    return platform::getSetting(app::appTitle(), section, key, defaultValue);
}

void save(const QString& section, const QString& key, const QString& value)
{
    platform::saveSetting(app::appTitle(), section, key, value);
}

bool stored(const QString& section, const QString& key)
{
    return !get(section, key, QString()).isEmpty();
}

QString numberText(double value) { return platform::spanishNumberText(value); }
QString boolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

// A stored number: decimal comma, or "." decimals; anything else is 13.
double readNumber(const QString& text)
{
    if (auto value = platform::parseSpanishNumber(text))
        return *value;
    bool ok = false;
    const double value = QLocale::c().toDouble(text.trimmed(), &ok);
    if (ok && std::isfinite(value))
        return value;
    throw VbError(platform::vberr::TypeMismatch);
}

double readNumber(const QString& section, const QString& key, double defaultValue)
{
    return readNumber(get(section, key, numberText(defaultValue)));
}

std::int32_t readWhole(const QString& section, const QString& key, std::int32_t defaultValue)
{
    return platform::CLng(platform::Variant(readNumber(section, key, defaultValue)));
}

bool readBool(const QString& section, const QString& key, bool defaultValue)
{
    return platform::CBool(platform::Variant(get(section, key, boolText(defaultValue))));
}

double twipsX(int pixels) { return platform::pixelsToTwipsX(pixels); }
double twipsY(int pixels) { return platform::pixelsToTwipsY(pixels); }
int pixelsX(double twips) { return platform::twipsToPixelsX(static_cast<int>(std::lround(twips))); }
int pixelsY(double twips) { return platform::twipsToPixelsY(static_cast<int>(std::lround(twips))); }

void setLeft(QWidget& w, double twips) { platform::moveFrame(w, pixelsX(twips), std::nullopt); }
void setTop(QWidget& w, double twips) { platform::moveFrame(w, std::nullopt, pixelsY(twips)); }
double outerWidth(const QWidget& w) { return twipsX(platform::outerSizeOf(w).width()); }
double outerHeight(const QWidget& w) { return twipsY(platform::outerSizeOf(w).height()); }
void setOuterWidth(QWidget& w, double twips) { platform::resizeFrame(w, pixelsX(twips), std::nullopt); }
void setOuterHeight(QWidget& w, double twips) { platform::resizeFrame(w, std::nullopt, pixelsY(twips)); }

bool hasMinMaxButtons(const QWidget& w)
{
    const Qt::WindowFlags flags = w.windowFlags();
    return flags.testFlag(Qt::WindowMaximizeButtonHint) && flags.testFlag(Qt::WindowMinimizeButtonHint);
}

// Left and top; then, when sized, width, height and state.
void restore(QWidget& window, const QString& section, const QString& name, int windowState, bool sized)
{
    setLeft(window, readNumber(section, name + QStringLiteral("Left"), 1000));
    setTop(window, readNumber(section, name + QStringLiteral("Top"), 1000));
    if (!sized)
        return;
    // An absent size keeps the window's own (its frame may not be known yet).
    const double width = readNumber(section, name + QStringLiteral("Width"), outerWidth(window));
    if (stored(section, name + QStringLiteral("Width")))
        setOuterWidth(window, width);
    const double height = readNumber(section, name + QStringLiteral("Height"), outerHeight(window));
    if (stored(section, name + QStringLiteral("Height")))
        setOuterHeight(window, height);
    setWindowStateOf(window, readWhole(section, name + QStringLiteral("WindowState"), windowState));
}

void remember(const QWidget& window, const QString& section, const QString& name)
{
    const QPoint corner = platform::frameCornerOf(window);
    save(section, name + QStringLiteral("Left"), numberText(twipsX(corner.x())));
    save(section, name + QStringLiteral("Top"), numberText(twipsY(corner.y())));
    save(section, name + QStringLiteral("Width"), numberText(outerWidth(window)));
    save(section, name + QStringLiteral("Height"), numberText(outerHeight(window)));
    int state = windowStateOf(window);
    if (state == 1)
        state = 0;
    save(section, name + QStringLiteral("WindowState"), QString::number(state));
}

bool hasView(const QString& section, const QString& prefix)
{
    return !get(section, prefix + QStringLiteral("FontBold"), QString()).isEmpty();
}

} // namespace

// --- Window positions -----------------------------------------------------

int windowStateOf(const QWidget& window)
{
    const Qt::WindowStates states = window.windowState();
    if (states.testFlag(Qt::WindowMinimized))
        return 1;
    if (states.testFlag(Qt::WindowMaximized))
        return 2;
    return 0;
}

void setWindowStateOf(QWidget& window, int state)
{
    switch (state) {
    case 0: window.setWindowState(window.windowState() & ~(Qt::WindowMinimized | Qt::WindowMaximized)); break;
    case 1: window.setWindowState((window.windowState() & ~Qt::WindowMaximized) | Qt::WindowMinimized); break;
    case 2: window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized); break;
    default: throw VbError(platform::vberr::InvalidProcedureCall);
    }
}

bool isSizable(const QWidget& window)
{
    if (window.windowFlags().testFlag(Qt::MSWindowsFixedSizeDialogHint))
        return false;
    return window.minimumSize() != window.maximumSize();
}

void CargaPosicionesIniciales(QWidget& window, int windowState, TabbedPages* tab)
{
    platform::guarded(kErrorContext.closing(QStringLiteral("CargaPosicionesIniciales"), platform::Article::De, false),
                      app::appTitle(), [&] {
        const QString name = window.objectName();
        restore(window, kSettings, name, windowState, isSizable(window));
        if (tab)
            tab->setTab(readWhole(kSettings, name + QStringLiteral("SSTabDefaultTab"), 0));
    });
}

void GuardaPosicionesIniciales(QWidget& window, TabbedPages* tab)
{
    platform::guarded(kErrorContext.closing(QStringLiteral("GuardaPosicionesIniciales"), platform::Article::De, false),
                      app::appTitle(), [&] {
        const QString name = window.objectName();
        remember(window, kSettings, name);
        if (tab)
            save(kSettings, name + QStringLiteral("SSTabDefaultTab"), QString::number(tab->Tab()));
    });
}

void CargaPosicionesInicialesReport(QWidget& reportWindow, const QString& layoutName, int windowState)
{
    platform::guarded(kErrorContext.closing(QStringLiteral("CargaPosicionesInicialesReport"), platform::Article::De,
                                            false), app::appTitle(), [&] {
        restore(reportWindow, kReports, layoutName, windowState, hasMinMaxButtons(reportWindow));
    });
}

void GuardaPosicionesInicialesReport(QWidget& reportWindow, const QString& layoutName)
{
    platform::guarded(kErrorContext.closing(QStringLiteral("GuardaPosicionesInicialesReport"), platform::Article::De,
                                            false), app::appTitle(),
                      [&] { remember(reportWindow, kReports, layoutName); });
}

// --- Grid views -----------------------------------------------------------

QString gridKeyPrefix(const QWidget& window, const DataGrid& grid)
{
    return window.objectName() + QLatin1Char('\\') + grid.objectName() + QLatin1Char('\\');
}

void CargarConfiguracionGrid(QWidget& window, DataGrid& grid, bool saveDefaults, bool useDefaults)
{
    bool loadDefaultsInstead = false;
    platform::guarded(kErrorContext.closing(QStringLiteral("CargarConfiguracionGrid"), platform::Article::De, false),
                      app::appTitle(), [&] {
        const QString prefix = gridKeyPrefix(window, grid);
        const QString section = useDefaults ? kFormGridsDefault : kFormGrids;
        if (saveDefaults && !hasView(kFormGridsDefault, prefix))
            GuardarConfiguracionGrid(window, grid, true);
        if (!useDefaults && !hasView(kFormGrids, prefix)) {
            loadDefaultsInstead = true;
            return;
        }
        grid.setFontBold(readBool(section, prefix + QStringLiteral("FontBold"), grid.FontBold()));
        grid.setFontSize(readNumber(section, prefix + QStringLiteral("FontSize"), grid.FontSize()));
        grid.setRowHeight(readNumber(section, prefix + QStringLiteral("RowHeight"), grid.RowHeight()));
        for (int i = 0; i < grid.Columns().Count(); ++i) {
            auto& column = grid.Columns(i);
            if (column.Locked() && column.Width() == 0) {
                column.setVisible(false);
                continue;
            }
            const QString field = prefix + column.DataField() + QLatin1Char('\\');
            column.setVisible(readBool(section, field + QStringLiteral("ColumVisible"), column.Visible()));
            column.setWidth(readWhole(section, field + QStringLiteral("ColumWidth"),
                                      static_cast<std::int32_t>(std::lround(column.Width()))));
        }
        grid.setRecordSelectors(
            readBool(section, prefix + QStringLiteral("RecordSelectors"), grid.RecordSelectors()));
    });
    if (loadDefaultsInstead)
        CargarConfiguracionGrid(window, grid, false, true);
}

void GuardarConfiguracionGrid(QWidget& window, DataGrid& grid, bool asDefaults)
{
    platform::guarded(kErrorContext.closing(QStringLiteral("GuardarConfiguracionGrid"), platform::Article::De, false),
                      app::appTitle(), [&] {
        const QString prefix = gridKeyPrefix(window, grid);
        const QString section = asDefaults ? kFormGridsDefault : kFormGrids;
        save(section, prefix + QStringLiteral("FontBold"), boolText(grid.FontBold()));
        save(section, prefix + QStringLiteral("FontSize"), numberText(grid.FontSize()));
        save(section, prefix + QStringLiteral("RowHeight"), numberText(grid.RowHeight()));
        for (int i = 0; i < grid.Columns().Count(); ++i) {
            const auto& column = grid.Columns(i);
            const QString field = prefix + column.DataField() + QLatin1Char('\\');
            save(section, field + QStringLiteral("ColumVisible"), boolText(column.Visible()));
            save(section, field + QStringLiteral("ColumWidth"), numberText(column.Width()));
        }
        save(section, prefix + QStringLiteral("RecordSelectors"), boolText(grid.RecordSelectors()));
    });
}

// --- Small helpers ----------------------------------------------------------

void AjustaTamañoGrid(DataGrid& grid, const QWidget& window, int widthMargin, int heightMargin, bool keepWidth,
                      bool keepHeight)
{
    platform::guarded(kErrorContext.closing(QStringLiteral("AjustaTamañoGrid"), platform::Article::De, false),
                      app::appTitle(), [&] {
        if (!keepWidth)
            grid.setWidth(std::max(100.0, outerWidth(window) - widthMargin));
        if (!keepHeight)
            grid.setHeight(std::max(100.0, outerHeight(window) - heightMargin));
    });
}

void AjustaPosicionCmdCerrar(QWidget& button, const QWidget& window, int rightMargin, int minimumLeft)
{
    platform::guarded(kErrorContext.closing(QStringLiteral("AjustaPosicionCmdCerrar"), platform::Article::De, false),
                      app::appTitle(), [&] {
        const double left = std::max<double>(minimumLeft, outerWidth(window) - twipsX(button.width()) - rightMargin);
        button.move(pixelsX(left), button.y());
    });
}

namespace {
template <class Fill>
bool comboFromSql(const QString& sql, const QString& procedure, Fill fill)
{
    return platform::guarded(false, kErrorContext.closing(procedure), app::appTitle(), [&](bool& result) {
        auto recordset = app::FBDatos::CreaRecordsetADO(sql, app::DataEnv::TARVO());
        if (!recordset)
            return;
        try {
            result = fill(*recordset);
        } catch (...) {
            try {
                recordset->Close();
            } catch (...) {
                // Closing is best effort; the grid's own outcome counts.
            }
            throw;
        }
        try {
            recordset->Close();
        } catch (...) {
            // Closing is best effort; the grid's own outcome counts.
        }
    });
}
} // namespace

bool CargaComboDeSQL(QComboBox& combo, const QString& sql)
{
    return comboFromSql(sql, QStringLiteral("CargaComboDeSQL"), [&](platform::db::Recordset& rs) {
        tarvolib::clsFGen fgen;
        return fgen.CargaComboDeRecordset(combo, rs);
    });
}

bool cargaComboMSFormsDeSQL(platform::controls::FormsComboBox& combo, const QString& sql, std::int16_t columns)
{
    return comboFromSql(sql, QStringLiteral("cargaComboMSFormsDeSQL"), [&](platform::db::Recordset& rs) {
        tarvolib::clsFGen fgen;
        return fgen.cargaComboMSFormsDeRecordset(combo, rs, columns);
    });
}

std::int32_t ColorDeFondoControlBloqueado(QWidget& window, const QString& tag)
{
    return platform::guarded(std::int32_t{0},
                             kErrorContext.closing(QStringLiteral("ColorDeFondoControlBloqueado"),
                                                   platform::Article::De, false),
                             app::appTitle(), [&](std::int32_t& result) {
                                 const std::int32_t number = app::Globales::COLORFONDOCONTROLBLOQ;
                                 const QColor colour = platform::controls::colorFromVb(number);
                                 for (QWidget* child : window.findChildren<QWidget*>()) {
                                     const QVariant value = child->property("Tag");
                                     if (value.isValid() && value.toString() == tag)
                                         platform::controls::setBackColor(*child, colour);
                                 }
                                 result = number;
                             });
}

void ColorDeFondoGridBloqueado(DataGrid& grid)
{
    platform::guarded(kErrorContext.closing(QStringLiteral("ColorDeFondoGridBloqueado"), platform::Article::De, false),
                      app::appTitle(), [&] {
        grid.setBackColor(platform::controls::colorFromVb(app::Globales::COLORFONDOGRIDBLOQ));
    });
}

void EtiquetaEstado(QLabel& label, const QString& state)
{
    platform::guarded(kErrorContext.closing(QStringLiteral("EtiquetaEstado")), app::appTitle(), [&] {
        label.setText(state);
        const QString upper = state.toUpper();
        const bool baja = upper == QStringLiteral("B") || upper == QStringLiteral("BAJA");
        platform::controls::setForeColor(label,
                                         platform::controls::colorFromVb(baja ? kColorEstadoBaja : kColorEstadoAlta));
    });
}

bool FormularioAbierto(const QString& name)
{
    return platform::guarded(false, kErrorContext.closing(QStringLiteral("FormularioAbierto")), app::appTitle(),
                             [&](bool& result) { result = platform::isFormLoaded(name); });
}

void SSTabVerFicha(TabbedPages& tab, int index, QWidget* control)
{
    platform::guarded(kErrorContext.closing(QStringLiteral("SSTabVerFicha")), app::appTitle(), [&] {
        if (tab.Tab() != index)
            tab.setTab(index);
        if (control)
            control->setFocus(Qt::OtherFocusReason);
    });
}

// --- Sorting ------------------------------------------------------------------

namespace {
void clearSelection(DataGrid& grid)
{
    platform::ignoringErrors(platform::anyError, [&] { grid.Splits(0).ClearSelCols(); });
}
} // namespace

void OrdenaDataGrid(int column, DataGrid& grid, platform::db::Recordset* recordset, int order, int secondColumn,
                    int secondOrder)
{
    int count = 0;
    platform::ignoringErrors(platform::anyError, [&] {
        if (recordset)
            count = recordset->RecordCount();
    });
    if (count < 2) {
        clearSelection(grid);
        return;
    }
    QString f;
    QString f2;
    platform::ignoringErrors(platform::anyError, [&] { f = grid.Columns(column).DataField(); });
    if (secondColumn != -1)
        platform::ignoringErrors(platform::anyError, [&] { f2 = grid.Columns(secondColumn).DataField(); });
    QString current;
    platform::ignoringErrors(platform::anyError, [&] { current = recordset->Sort(); });

    QString sort;
    bool ascending = true;
    if (secondColumn == -1) {
        if (order == 1) {
            sort = f + QStringLiteral(" ASC");
        } else if (current == f + QStringLiteral(" ASC") || order == 2) {
            sort = f + QStringLiteral(" DESC");
            ascending = false;
        } else {
            sort = f + QStringLiteral(" ASC");
        }
    } else {
        if (order == 1) {
            sort = f + QStringLiteral(" ASC, ") + f2 + (secondOrder == 2 ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
        } else if (order == 2) {
            sort = f + QStringLiteral(" DESC, ") + f2 + (secondOrder == 1 ? QStringLiteral(" ASC") : QStringLiteral(" DESC"));
            ascending = false;
        } else {
            const QString second = f2 + (secondOrder == 2 ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
            if (current == f + QStringLiteral(" ASC, ") + f2 + QStringLiteral(" ASC")
                || current == f + QStringLiteral(" ASC, ") + f2 + QStringLiteral(" DESC")) {
                sort = f + QStringLiteral(" DESC, ") + second;
                ascending = false;
            } else {
                sort = f + QStringLiteral(" ASC, ") + second;
            }
        }
    }
    platform::ignoringErrors(platform::anyError, [&] { recordset->setSort(sort); });

    const QString marker = ascending ? kMarcaAsc : kMarcaDesc;
    int columns = 0;
    platform::ignoringErrors(platform::anyError, [&] { columns = grid.Columns().Count(); });
    for (int i = 0; i < columns; ++i) {
        platform::ignoringErrors(platform::anyError, [&] {
            auto& c = grid.Columns(i);
            const QString caption = c.Caption();
            if (caption.startsWith(kMarcaAsc) || caption.startsWith(kMarcaDesc))
                c.setCaption(caption.mid(2));
        });
    }
    platform::ignoringErrors(platform::anyError,
                             [&] { grid.Columns(column).setCaption(marker + grid.Columns(column).Caption()); });
    if (secondColumn != -1)
        platform::ignoringErrors(platform::anyError,
                                 [&] { grid.Columns(secondColumn).setCaption(marker + grid.Columns(secondColumn).Caption()); });
    clearSelection(grid);
}

void OrdenaDataGrid(int column, DataGrid& grid, const std::shared_ptr<platform::db::Recordset>& recordset, int order,
                    int secondColumn, int secondOrder)
{
    OrdenaDataGrid(column, grid, recordset.get(), order, secondColumn, secondOrder);
}

void GridToolTipTextdeCelda(DataGrid& grid, double x, double y)
{
    platform::guarded(kErrorContext.closing(QStringLiteral("GridToolTipTextdeCelda")), app::appTitle(), [&] {
        grid.setToolTipText(QString());
        const int row = grid.RowContaining(y);
        const int column = grid.ColContaining(x);
        if (row < 0 || column < 0)
            return;
        grid.setToolTipText(grid.Columns(column).CellText(grid.RowBookmark(row)));
    });
}

} // namespace shell::FForm
