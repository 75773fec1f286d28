/*
 * Implements the dialog that both yearly billing summaries derive from. The constructor lays out a
 * header of company, contract, the OBJ_CTO text and year bound to the data control dat_, then the
 * grid, the subclass's body layout and the buttons. Form_Load has the subclass define the grid's
 * columns and restores saved positions and grid settings. cargaDatos then takes the rows kept by
 * ResumenFacturacion, or reads them, and binds them to dat_ and the grid; trasCargar runs only
 * when rows were found. Printing enlarges the grid to its full size for a moment, and closing
 * releases the rows and forgets the opener's codes.
 */
#include "runs/VentanaResumen.h"

#include "runs/ResumenFacturacionReglas.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "forms/RecordFields.h"
#include "shell/FForm.h"
#include "shell/GridMenu.h"

#include "platform/ErrorReport.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/VbError.h"
#include "platform/WaitCursor.h"
#include "platform/controls/BoundLabel.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataGridColumn.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/report/Printing.h"

#include <QCloseEvent>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace runs {

namespace {

namespace ctl = platform::controls;
namespace db = platform::db;
using platform::Variant;

// Each header box is read-only and only shows its value.
ctl::BoundTextBox* cajaFija(QWidget* parent, const char* name)
{
    auto* box = new ctl::BoundTextBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    forms::campos::makeReadOnly(*box, forms::campos::kShownOnly);
    return box;
}

const tarvolib::clsMensajes& mensajes()
{
    // The messages object is shared, so its origin is set to this application's title on each
    // call.
    tarvolib::clsMensajes& m = app::Objetos::clsMensajes();
    m.setAppOrigen(app::appTitle());
    return m;
}

} // namespace

VentanaResumen::VentanaResumen(const QString& name, const QString& caption,
                               const ResumenFacturacion::Resumen& resumen, const QString& tituloGrid, QWidget* parent)
    : QDialog(parent),
      errorContext_(platform::OwnerKind::Form, name),
      resumen_(resumen),
      txtCodEmpresa_(cajaFija(this, "txtCOD_EMPRESA")),
      txtCodCto_(cajaFija(this, "txtCOD_CTO")),
      txtObjCto_(cajaFija(this, "txtOBJ_CTO")),
      lblAnyo_(new ctl::BoundLabel(QString(), this)),
      grid_(new ctl::DataGrid(this)),
      cuerpo_(new QVBoxLayout),
      cmdImprimir_(new QPushButton(QStringLiteral("&Imprimir"), this)),
      cmdClose_(new QPushButton(this))
{
    setObjectName(name);
    setWindowTitle(caption);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    lblAnyo_->setObjectName(QStringLiteral("lblAño"));
    grid_->setObjectName(QStringLiteral("grdDataGridRESUMEN"));
    cmdImprimir_->setObjectName(QStringLiteral("cmdImprimir"));
    cmdClose_->setObjectName(QStringLiteral("cmdClose"));
    cmdClose_->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    cmdClose_->setToolTip(QStringLiteral("Cerrar"));
    txtCodEmpresa_->setMaximumWidth(60);
    txtCodCto_->setMaximumWidth(80);
    txtObjCto_->setMinimumWidth(320);

    auto* cabecera = new QGridLayout;
    cabecera->addWidget(new QLabel(QStringLiteral("Empresa:"), this), 0, 0);
    cabecera->addWidget(txtCodEmpresa_, 0, 1);
    cabecera->addWidget(new QLabel(QStringLiteral("Nº de Obra:"), this), 0, 2);
    cabecera->addWidget(txtCodCto_, 0, 3);
    cabecera->addWidget(txtObjCto_, 0, 4);
    cabecera->addWidget(new QLabel(QStringLiteral("Año:"), this), 0, 5);
    cabecera->addWidget(lblAnyo_, 0, 6);
    // Only the column of txtObjCto_ takes the extra width.
    cabecera->setColumnStretch(4, 1);

    auto* importes = new QLabel(QStringLiteral("IMPORTES TOTALES FACTURADOS (i.i. incluidos)"), this);
    importes->setObjectName(QStringLiteral("lblImportes"));
    QFont negrita = importes->font();
    negrita.setBold(true);
    importes->setFont(negrita);
    auto* titulo = new QLabel(tituloGrid, this);
    titulo->setObjectName(QStringLiteral("lblTituloGrid"));
    titulo->setAlignment(Qt::AlignCenter);
    titulo->setFrameShape(QFrame::StyledPanel);

    auto* botones = new QHBoxLayout;
    botones->addStretch(1);
    botones->addWidget(cmdImprimir_);
    botones->addWidget(cmdClose_);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(cabecera);
    layout->addWidget(importes);
    layout->addWidget(titulo);
    layout->addWidget(grid_, 1);
    // cuerpo_ was built without a parent and belongs to this layout from here on. Of the extra
    // height, the grid gets one part and the subclass's body three.
    layout->addLayout(cuerpo_, 3);
    layout->addLayout(botones);

    // Only company, contract and year are bound; cargaDatos fills txtObjCto_ from the contract
    // codes.
    txtCodEmpresa_->setDataSource(&dat_);
    txtCodEmpresa_->setDataField(QStringLiteral("COD_EMPRESA"));
    txtCodCto_->setDataSource(&dat_);
    txtCodCto_->setDataField(QStringLiteral("COD_CTO"));
    lblAnyo_->setDataSource(&dat_);
    lblAnyo_->setDataField(QStringLiteral("AÑOP_FACT"));

    connect(cmdImprimir_, &QPushButton::clicked, this, [this] { cmdImprimir_Click(); });
    connect(cmdClose_, &QPushButton::clicked, this, [this] { platform::unloadForm(this); });

    using ctl::DataGrid;
    connect(grid_, &DataGrid::MouseMove, this,
            [this](int, int, double x, double y) { shell::FForm::GridToolTipTextdeCelda(*grid_, x, y); });
    connect(grid_, &DataGrid::MouseDown, this, [this](int button, int, double, double) {
        if (button == 2)
            grid_->SetFocus();
    });
    // Errors of the grid's configuration menu are reported under this window's error context as
    // grdDataGridRESUMEN_MouseUp and do not escape the slot.
    connect(grid_, &DataGrid::MouseUp, this, [this](int button, int shift, double x, double y) {
        errorContext_.guarded(QStringLiteral("grdDataGridRESUMEN_MouseUp"), app::appTitle(),
                              [&] { shell::FForm::MenuConfiguracionGrid(button, shift, x, y, grid_); });
    });
    // Repaints the grid on every row or column change, ignoring any error of the repaint.
    connect(grid_, &DataGrid::RowColChange, this, [this](const Variant&, int) {
        platform::ignoringErrors(platform::anyError, [&] { grid_->viewport()->update(); });
    });
}

void VentanaResumen::columnaImporte(ctl::DataGrid& grid, const QString& field, const QString& caption, double width)
{
    ctl::DataGridColumn& column = grid.Columns().Add(field, caption, width);
    column.setAlignment(ctl::dbgRight);
    column.setNumberFormat(QStringLiteral("#,##0.00 €"));
}

void VentanaResumen::columnaOculta(ctl::DataGrid& grid, const QString& field, const QString& caption)
{
    grid.Columns().Add(field, caption).setVisible(false);
}

void VentanaResumen::ensanchaColumnas()
{
    // An amount is never cut: a column narrower than its widest text widens.
    QAbstractItemView& vista = *grid_;
    for (int c = 0; c < grid_->Columns().Count(); ++c) {
        ctl::DataGridColumn& column = grid_->Columns().Item(c);
        if (!column.Visible())
            continue;
        // sizeHintForColumn is in pixels and reflects the rows now shown, so this is only useful
        // once the grid is bound. The width is turned into twips for setWidth. Columns are only
        // widened, never narrowed.
        const int needed = vista.sizeHintForColumn(c);
        if (needed > column.pixelWidth())
            column.setWidth(platform::pixelsToTwipsX(needed));
    }
}

void VentanaResumen::formLoad()
{
    errorContext_.guarded("Form_Load", app::appTitle(), [&] {
        // The columns are cleared first so a repeated load does not add them twice; the saved grid
        // settings are applied once the subclass's columns exist.
        grid_->Columns().Clear();
        defineColumnas(*grid_);
        grid_->setAllowAddNew(false);
        grid_->setAllowUpdate(false);
        shell::FForm::CargaPosicionesIniciales(*this);
        shell::FForm::CargarConfiguracionGrid(*this, *grid_, true, false);
        // When cargaDatos returns false it has already unloaded the window, so trasCargar must not
        // run.
        if (cargaDatos())
            trasCargar();
    });
}

bool VentanaResumen::cargaDatos()
{
    app::FBDatos::AbreTARVODataEnv(false);
    // The working state's company and contract are taken only when the opener set neither of them;
    // with just one of them set, the window refuses to open.
    if (CodContrato.isEmpty() && CodEmpresa.isEmpty()) {
        CodEmpresa = app::Globales::EMPRESA;
        CodContrato = app::Globales::CONTRATO;
    }
    // A filter of the year alone would sum every company's runs.
    if (CodEmpresa.isEmpty() || CodContrato.isEmpty()) {
        mensajes().MsjNoEsPosibleAbrirFormulario();
        platform::unloadForm(this);
        return false;
    }
    // Only the shown company, contract and year are read and added up,
    // once: the rows the bad-data check read before the window opened.
    std::shared_ptr<db::Recordset> rs =
        ResumenFacturacion::tomaLeidas(resumen_, CodEmpresa, CodContrato, AnyoPeriodo);
    // Kept rows are used at most once; when none match, the same query is run now.
    if (!rs)
        rs = ResumenFacturacion::lee(resumen_, CodEmpresa, CodContrato, AnyoPeriodo);
    // A closed recordset means the read failed.
    if (rs->State() == db::adStateClosed) {
        mensajes().MsjNoEsPosibleAbrirFormulario();
        platform::unloadForm(this);
        return false;
    }
    // The rows are closed before unloading, since nothing else will use them.
    if (rs->RecordCount() == 0) {
        mensajes().MsjNoEsPosibleAbrirFormulario_NoDatos(
            Variant(QStringLiteral("conjunto de datos para el resumen de facturación")));
        rs->Close();
        platform::unloadForm(this);
        return false;
    }
    // The grid is bound after the recordset, and the columns are widened only then, so the size
    // hints see the amounts.
    dat_.setRecordset(rs);
    txtObjCto_->setText(app::FBDatos::OBJ_CTOdeContrato(CodEmpresa, CodContrato));
    grid_->setDataSource(&dat_);
    ensanchaColumnas();
    return true;
}

QSize VentanaResumen::tamanoGridEntero() const
{
    // Every shown column and every row, with the headers and the frame.
    const QHeaderView& columnas = *grid_->horizontalHeader();
    const QHeaderView& filas = *grid_->verticalHeader();
    const int marco = 2 * grid_->frameWidth();
    // The width is the row header's width when shown, plus the total length of the column
    // sections, plus the frame on both sides. For example, a 30 px row header, 500 px of columns
    // and a 1 px frame give 532.
    return {(filas.isVisible() ? filas.width() : 0) + columnas.length() + marco,
            (columnas.isVisible() ? columnas.height() : 0) + filas.length() + marco};
}

void VentanaResumen::cmdImprimir_Click()
{
    // Paper does not scroll: while the window's image is taken, the grid
    // shows every row and column whole and the window grows to hold it.
    const QSize tamano = size();
    const QSize minimoGrid = grid_->minimumSize();
    cmdImprimir_->setVisible(false);
    cmdClose_->setVisible(false);
    // expandedTo keeps any larger minimum already set, and activating the layout applies the new
    // size before the image is taken.
    grid_->setMinimumSize(minimoGrid.expandedTo(tamanoGridEntero()));
    layout()->activate();
    grid_->scrollToTop();
    // Print errors are caught so that the restore below still runs; a cancelled print shows no
    // message.
    try {
        platform::report::PrintForm(*this);
    } catch (const std::exception& error) {
        const platform::VbError vb = platform::asVbError(error);
        if (!platform::report::printCancelled(vb))
            platform::MsgBox(QString::number(vb.number()) + QStringLiteral("\r\r") + vb.description(),
                             platform::mb::OKOnly | platform::mb::Critical, app::appTitle());
    }
    grid_->setMinimumSize(minimoGrid);
    cmdImprimir_->setVisible(true);
    cmdClose_->setVisible(true);
    layout()->activate();
    // The saved size is set last, after the grid's minimum has been put back.
    resize(tamano);
}

void VentanaResumen::closeEvent(QCloseEvent* event)
{
    errorContext_.guarded("Form_Unload", app::appTitle(), [&] {
        platform::ignoringErrors(platform::anyError, [&] {
            // With the codes cleared, a later load of this same window falls back to the working
            // state's company and contract unless the opener sets them again.
            CodEmpresa.clear();
            CodContrato.clear();
            AnyoPeriodo.clear();
            // The grid lets go of the data before its recordset is closed and released. Every step
            // here ignores errors, so the window's positions are still saved.
            grid_->setDataSource(nullptr);
            if (auto rs = dat_.Recordset(); rs && rs->State() != db::adStateClosed)
                rs->Close();
            dat_.setRecordset(nullptr);
            shell::FForm::GuardaPosicionesIniciales(*this);
        });
    });
    QDialog::closeEvent(event);
}

} // namespace runs
