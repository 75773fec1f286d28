/*
 * Builds the lines panel from two read-only DataGrids bound to data controls owned by the invoice
 * window, plus three buttons and their layout. Clicks and double-clicks do no work here: they
 * become the signals refrescar and editarDetalles, which the owner handles. filtra rebinds both
 * grids to fresh queries for an invoice, keeping the detail sort and current row. vacia unbinds
 * and closes them. The const readers inspect the current recordset rows. abreDetalles fills the
 * line window's members, places it, and ties its destruction to detallesCerrados.
 */
#include "invoices/LineasFacturaPagador.h"

#include "app/AppTitle.h"
#include "app/Globales.h"
#include "forms/RecordWindow.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Forms.h"
#include "platform/IgnoringErrors.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataGridColumn.h"
#include "platform/db/Recordset.h"
#include "regista/HostContract.h"
#include "shell/FForm.h"
#include "shell/GridMenu.h"
#include "shell/VentanasPorNombre.h"
#include "platform/ValueText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace invoices {

namespace {

namespace db = platform::db;
namespace ctl = platform::controls;
using platform::Variant;

// Guarded handlers report their errors under this form name, together with the handler's name.
const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, QStringLiteral("frmFACTURASPAGADOR")};

// Index of the "Usuario" (NOMBRE_USU) column in the details grid: seven shared key columns at 0–6,
// then hidden COD_USU at 7.
constexpr int kColumnaUsuario = 8;

// One grid column: bound field, caption, number format (empty for text) and width in twips.
struct Columna {
    const char* campo;
    const char* titulo;
    QString formato;
    double ancho;
};

// The invoice's key and payer, hidden, first in both grids; then `columnas`
// after the `ocultas` further hidden ones.
void defineColumnas(ctl::DataGrid& grid, const std::vector<Columna>& propias, int ocultas)
{
    std::vector<Columna> columnas = {{"COD_EMPRESA", "COD_EMPRESA", {}, 600},
                                     {"COD_CTO", "COD_CTO", {}, 700},
                                     {"ANYO_FACTPAG", "ANYO_FACTPAG", {}, 500},
                                     {"NUMFACT_FACTPAG", "NUMFACT_FACTPAG", {}, 700},
                                     {"LETRA_FACTPAG", "LETRA_FACTPAG", {}, 400},
                                     {"NUMFACTUSU_FACTPAG", "NUMFACTUSU_FACTPAG", {}, 700},
                                     {"NIF_PAG", "NIF_PAG", {}, 1000}};
    // `ocultas` becomes a count from the first column. Details hide indices 0–7 (keys plus
    // COD_USU); totals hide 0–6.
    ocultas += static_cast<int>(columnas.size());
    columnas.insert(columnas.end(), propias.begin(), propias.end());
    grid.Columns().Clear();
    for (int i = 0; i < static_cast<int>(columnas.size()); ++i) {
        const Columna& c = columnas[static_cast<std::size_t>(i)];
        auto& columna = grid.Columns().Add(QString::fromUtf8(c.campo), QString::fromUtf8(c.titulo), c.ancho);
        columna.setNumberFormat(c.formato);
        // Only formatted, numeric columns are right-aligned.
        if (!c.formato.isEmpty())
            columna.setAlignment(ctl::dbgRight);
        columna.setVisible(i >= ocultas);
    }
}

const QString kUnidades = QStringLiteral("#.##0,00");
const QString kEuros = QStringLiteral("#,##0.00 €");

// A recordset is usable only when it exists and is open; every read below checks this first.
bool abierto(const std::shared_ptr<db::Recordset>& rs)
{
    return rs && rs->State() == db::adStateOpen;
}

// The frame that places a window: its sub-window in the main window's area,
// else the window itself.
QWidget& marcoDe(QWidget& ventana)
{
    // Under an MDI area the window's parent is its QMdiSubWindow, and that frame's geometry is
    // what sits on screen.
    if (auto* sub = qobject_cast<QMdiSubWindow*>(ventana.parentWidget()))
        return *sub;
    return ventana;
}

// The button is a Qt child of `parent`, which owns and deletes it.
QPushButton* boton(QWidget* parent, const char* nombre, const QString& texto, const QString& ayuda)
{
    auto* b = new QPushButton(texto, parent);
    b->setObjectName(QString::fromUtf8(nombre));
    b->setToolTip(ayuda);
    return b;
}

} // namespace

void defineColumnasDetalles(ctl::DataGrid& grid)
{
    defineColumnas(grid,
                   {{"COD_USU", "COD_USU", {}, 700},
                    {"NOMBRE_USU", "Usuario", {}, 1400},
                    {"COD_CONCEPTO", "Concep.", {}, 700},
                    {"DESCRIPCION_FACTPAGDET", "Descripción Concepto", {}, 2600},
                    {"NUNID_FACTPAGDET", "Nº Un.", kUnidades, 700},
                    {"PRECUNID_FACTPAGDET", "Precio", QStringLiteral("#,##0.0000 €"), 1100},
                    {"IMPORTE", "Importe", kEuros, 1000},
                    {"IVA", "IVA", kEuros, 900},
                    {"TOTAL", "TOTAL", kEuros, 1000},
                    {"NORECIBO_FACTPAGDET", "No Rec.", {}, 600}},
                   1);
}

void defineColumnasTotales(ctl::DataGrid& grid)
{
    defineColumnas(grid,
                   {{"SumaDeNUNID_FACTPAGDET", "Nº Unid.", kUnidades, 900},
                    {"SumaDeIMPORTE", "Subtotal", kEuros, 1200},
                    {"SumaDeIVA", "IVA", kEuros, 1100},
                    {"SumaDeTOTAL", "TOTAL FACT.", kEuros, 1200}},
                   0);
}

LineasFacturaPagador::LineasFacturaPagador(db::DataControl& detalles, db::DataControl& totales, QWidget* parent)
    : QWidget(parent), datDetalles_(detalles), datTotales_(totales)
{
    setObjectName(QStringLiteral("LineasFacturaPagador"));
    grdDetalles_ = new ctl::DataGrid(this);
    grdDetalles_->setObjectName(QStringLiteral("grdDataGridDETALLES"));
    grdTotales_ = new ctl::DataGrid(this);
    grdTotales_->setObjectName(QStringLiteral("grdDataGridTOTALES"));
    // Neither grid adds or edits rows; lines change only through the detail window.
    for (ctl::DataGrid* grid : {grdDetalles_, grdTotales_}) {
        grid->setAllowAddNew(false);
        grid->setAllowUpdate(false);
    }
    defineColumnasDetalles(*grdDetalles_);
    defineColumnasTotales(*grdTotales_);
    // The totals grid is fixed to one row's height: 650 twips converted to pixels.
    grdTotales_->setFixedHeight(platform::twipsToPixelsY(650));

    const QString ayuda = QStringLiteral("Edita los detalles de la factura");
    cmdRefrescar_ = boton(this, "cmdRefrescarConceptos", QStringLiteral("&Refrescar"), QString());
    cmdAnadir_ = boton(this, "cmdAñadirDetalles", QStringLiteral(" Añadir Detalles"), ayuda);
    // The captions carry no & mnemonic, so the Alt keys are set as explicit shortcuts.
    cmdAnadir_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_A));
    cmdEditar_ = boton(this, "cmdEditarDetalles", QStringLiteral("Editar Detalles"), ayuda);
    cmdEditar_->setShortcut(QKeySequence(Qt::ALT | Qt::Key_D));

    auto* titulo = new QLabel(QStringLiteral("DETALLES DE LA FACTURA"), this);
    QFont negrita = titulo->font();
    negrita.setBold(true);
    titulo->setFont(negrita);
    auto* cabecera = new QHBoxLayout;
    cabecera->addWidget(titulo);
    cabecera->addStretch(1);
    cabecera->addWidget(cmdRefrescar_);
    cabecera->addWidget(cmdAnadir_);
    cabecera->addWidget(cmdEditar_);
    auto* filaTotales = new QHBoxLayout;
    auto* etiqueta = new QLabel(QStringLiteral("TOTALES:"), this);
    etiqueta->setFont(negrita);
    filaTotales->addWidget(etiqueta);
    filaTotales->addWidget(grdTotales_, 1);
    auto* todo = new QVBoxLayout(this);
    todo->setContentsMargins(0, 0, 0, 0);
    todo->addLayout(cabecera);
    todo->addWidget(grdDetalles_, 1);
    todo->addLayout(filaTotales);

    connect(cmdRefrescar_, &QPushButton::clicked, this, [this] { emit refrescar(); });
    connect(cmdAnadir_, &QPushButton::clicked, this, [this] { emit editarDetalles(true, false); });
    connect(cmdEditar_, &QPushButton::clicked, this, [this] { emit editarDetalles(false, false); });
    // A double-click opens the editor on the line only when a current line exists; the concept and
    // text read here are discarded.
    connect(grdDetalles_, &ctl::DataGrid::DblClick, this, [this] {
        QString concepto;
        QString descripcion;
        if (lineaActual(concepto, descripcion))
            emit editarDetalles(false, true);
    });
    // Clicking a heading sorts the detail recordset by that column. Errors are reported through
    // kErrorContext and do not escape the slot.
    connect(grdDetalles_, &ctl::DataGrid::HeadClick, this, [this](int columna) {
        kErrorContext.guarded(QStringLiteral("grdDataGridDETALLES_HeadClick"), app::appTitle(), [&] {
            shell::FForm::OrdenaDataGrid(columna, *grdDetalles_, datDetalles_.Recordset(), 0, -1, 0);
        });
    });
    connect(grdDetalles_, &ctl::DataGrid::RowColChange, this, [this](const Variant&, int) {
        // Each row or column change repaints the viewport; a failure there is ignored.
        platform::ignoringErrors(platform::anyError, [&] { grdDetalles_->viewport()->update(); });
    });
    conectaGrid(*grdDetalles_);
    conectaGrid(*grdTotales_);
}

// Gives both grids the same mouse handling: the right button (2) takes focus, a move shows the
// cell's tooltip, and a release may open the grid's configuration menu. The grids are children of
// this panel, so the captured reference lives as long as the connections.
void LineasFacturaPagador::conectaGrid(ctl::DataGrid& grid)
{
    const QString nombre = grid.objectName();
    connect(&grid, &ctl::DataGrid::MouseDown, this, [&grid](int button, int, double, double) {
        if (button == 2)
            grid.SetFocus();
    });
    connect(&grid, &ctl::DataGrid::MouseMove, this, [&grid, nombre](int, int, double x, double y) {
        kErrorContext.guarded(nombre + QStringLiteral("_MouseMove"), app::appTitle(),
                              [&] { shell::FForm::GridToolTipTextdeCelda(grid, x, y); });
    });
    connect(&grid, &ctl::DataGrid::MouseUp, this, [&grid, nombre](int button, int shift, double x, double y) {
        kErrorContext.guarded(nombre + QStringLiteral("_MouseUp"), app::appTitle(),
                              [&] { shell::FForm::MenuConfiguracionGrid(button, shift, x, y, &grid); });
    });
}

void LineasFacturaPagador::filtra(const ClaveFacturaPagador& clave, bool exento, bool ivaIncluido)
{
    // The sort and bookmark are saved before the requery. They are read under ignoringErrors
    // because the recordset may be closed or missing.
    Variant marcador = Variant::null();
    QString orden;
    platform::ignoringErrors(platform::anyError, [&] {
        if (const auto rs = datDetalles_.Recordset(); abierto(rs)) {
            orden = rs->Sort();
            marcador = rs->Bookmark();
        }
    });
    // The grid is unbound before its data control gets the new query, so it never reads from a
    // recordset being replaced; it is rebound only after Refresh.
    grdDetalles_->setDataSource(nullptr);
    grdDetalles_->Refresh();
    forms::configureDataControl(datDetalles_, consultaLineasFactura(clave, exento, ivaIncluido) +
                                                       QStringLiteral(";"));
    datDetalles_.Refresh();
    grdDetalles_->setDataSource(&datDetalles_);
    grdDetalles_->Refresh();
    // Sort goes before bookmark, so the reordering happens first and the bookmark then moves back
    // to the saved line. A bookmark that no longer applies raises, and that error is ignored.
    platform::ignoringErrors(platform::anyError, [&] {
        const auto rs = datDetalles_.Recordset();
        if (!abierto(rs))
            return;
        if (!orden.isEmpty())
            rs->setSort(orden);
        if (!marcador.isNull())
            rs->setBookmark(marcador);
    });

    // The totals are rebound the same way, but no position is kept.
    grdTotales_->setDataSource(nullptr);
    grdTotales_->Refresh();
    forms::configureDataControl(datTotales_, consultaTotalesFactura(clave, exento, ivaIncluido));
    datTotales_.Refresh();
    grdTotales_->setDataSource(&datTotales_);
    grdTotales_->Refresh();
}

void LineasFacturaPagador::vacia()
{
    // Unbinding comes first, so no grid reads a recordset that is being closed. Each step has its
    // own ignoringErrors, so one failure does not skip the rest.
    for (ctl::DataGrid* grid : {grdDetalles_, grdTotales_})
        platform::ignoringErrors(platform::anyError, [&] { grid->setDataSource(nullptr); });
    for (db::DataControl* datos : {&datDetalles_, &datTotales_}) {
        platform::ignoringErrors(platform::anyError, [&] {
            if (const auto rs = datos->Recordset(); abierto(rs))
                rs->Close();
        });
    }
}

bool LineasFacturaPagador::conLineas() const
{
    const auto rs = datTotales_.Recordset();
    // Both BOF and EOF are checked, so an open but unpositioned recordset counts as having no
    // lines.
    return abierto(rs) && rs->RecordCount() > 0 && !rs->isBOF() && !rs->isEOF();
}

std::optional<double> LineasFacturaPagador::totalFactura() const
{
    if (!conLineas())
        return std::nullopt;
    const auto rs = datTotales_.Recordset();
    const Variant total = rs->value(QStringLiteral("SumaDeTOTAL"));
    if (total.isNull() || total.isEmpty())
        return std::nullopt;
    // A non-Null value that CDbl cannot convert raises to the caller.
    return platform::CDbl(total);
}

bool LineasFacturaPagador::lineaActual(QString& concepto, QString& descripcion) const
{
    const auto rs = datDetalles_.Recordset();
    // The same position test as conLineas, applied to the details: the outputs are left untouched
    // when it returns false.
    if (!abierto(rs) || rs->RecordCount() == 0 || rs->isBOF() || rs->isEOF())
        return false;
    concepto = platform::textOrEmpty(rs->value(QStringLiteral("COD_CONCEPTO")));
    descripcion = platform::textOrEmpty(rs->value(QStringLiteral("DESCRIPCION_FACTPAGDET")));
    return true;
}

bool LineasFacturaPagador::abreDetalles(QWidget& ventanaFactura, const ClaveFacturaPagador& clave, int codUsuario,
                                        const QString& concepto, const QString& descripcion, bool nuevo)
{
    // The line window is looked up by name; when none is found nothing is set and false is
    // returned.
    QWidget* ventana = shell::ventanaPorNombre(kVentanaDetalles);
    if (!ventana)
        return false;
    const QList<QPair<QString, QVariant>> variables = {
        {QStringLiteral("CodEmpresa"), clave.empresa},
        {QStringLiteral("CodContrato"), clave.contrato},
        {QStringLiteral("TipoFactura"), clave.tipoDocumento},
        {QStringLiteral("AnyoFactura"), clave.anyo},
        {QStringLiteral("NumFactura"), clave.numero},
        {QStringLiteral("LetraFactura"), clave.letra},
        {QStringLiteral("NumFacturaUsuario"), clave.numeroUsuario},
        {QStringLiteral("CodUsuario"), codUsuario},
        {QStringLiteral("NuevoRegistro"), nuevo}};
    // Every key member and the new-record flag are written before the window is shown, so it reads
    // them when it opens.
    for (const auto& [miembro, valor] : variables)
        regista::setWindowMember(ventana, miembro, valor);
    // Concept and description are passed only when non-empty; otherwise the window keeps its own
    // values.
    if (!concepto.isEmpty())
        regista::setWindowMember(ventana, QStringLiteral("CodConcepto"), concepto);
    if (!descripcion.isEmpty())
        regista::setWindowMember(ventana, QStringLiteral("DescripcionLinea"), descripcion);

    // Level with this window's lower edge, past the "Usuario" column.
    QWidget& marco = marcoDe(ventanaFactura);
    // Top in twips is the frame's top plus its outer height. For example, a frame at y 100 px that
    // is 400 px tall gives 500 px, converted to twips.
    const QPoint esquina = platform::frameCornerOf(marco);
    const int superior = platform::pixelsToTwipsY(esquina.y() + platform::outerSizeOf(marco).height());
    const double izquierdaGrid = platform::pixelsToTwipsX(grdDetalles_->mapTo(&ventanaFactura, QPoint(0, 0)).x());
    // Columns 0–7 are hidden, so Usuario is the first visible column. The frame's left edge, plus
    // the grid's offset inside the window, plus that one column's width (already in twips) puts
    // the left edge just past it.
    const double izquierda = platform::pixelsToTwipsX(esquina.x()) + izquierdaGrid +
                             grdDetalles_->Columns(kColumnaUsuario).Width();
    regista::setWindowMember(ventana, QStringLiteral("PosSuperior"), superior);
    // The left position is rounded to the nearest whole twip for the int member.
    regista::setWindowMember(ventana, QStringLiteral("PosIzquierda"), static_cast<int>(std::lround(izquierda)));

    // UniqueConnection keeps reopened windows from stacking connections, so detallesCerrados fires
    // once per destruction.
    connect(ventana, &QObject::destroyed, this, &LineasFacturaPagador::detallesCerrados, Qt::UniqueConnection);
    // The window becomes an MDI child when the main window has an MDI area, else a modeless
    // window. The result is whether it was shown.
    return platform::mdiArea() ? platform::showMdiChild(*ventana) : platform::showModeless(*ventana);
}

} // namespace invoices
