/*
 * Builds an invoice page for the user or payer windows: a locked, read-only grid, an edit button,
 * a load button and a label, with its columns taken from one of two tables by titular. Loading
 * runs the window's Consulta on the host's current row through FiltraFacturas into dat_.
 * solicitadas_ records that the clerk asked for the list: a move to another titular forgets the
 * request, while moves within the same titular and activations reload the list. EditarFacturas
 * checks the host's state through Anfitrion, passes the key and, from the grid, the row's invoice
 * to the payer-invoice window by member name, then places and shows it.
 */
#include "forms/PaginaFacturas.h"

#include "forms/RejillaPagina.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "forms/Libreria.h"
#include "forms/RecordWindow.h"
#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/WaitCursor.h"
#include "platform/WindowFrame.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataGridColumn.h"
#include "platform/db/Recordset.h"
#include "regista/HostContract.h"
#include "shell/GridMenu.h"
#include "shell/VentanasPorNombre.h"

#include <QGridLayout>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>

namespace forms {

namespace db = platform::db;
namespace mb = platform::mb;
using platform::Variant;
using platform::controls::DataGrid;

namespace {

// The name the payer-invoice window is looked up by in the shell.
const QString kFacturasPagador = QStringLiteral("frmFACTURASPAGADOR");

// One grid column: field, caption, width as passed to Columns().Add (0 on hidden columns), a
// number format (empty for none) and whether it shows.
struct Column {
    const char* field;
    const char* caption;
    double width;
    const char* format;
    bool visible;
};

const char* const kFecha = "dd/MM/yyyy";
// Columns whose format is exactly this text are right-aligned in buildColumns.
const char* const kEuros = "#,##0.00 €";

// The user page: the run and the payer too.
const Column kColumnasUsuario[] = {
    {"COD_EMPRESA", "COD_EMPRESA", 0, "", false},
    {"COD_CTO", "COD_CTO", 0, "", false},
    {"ANYO_FACTPAG", "ANYO_FACTPAG", 0, "", false},
    {"NUMFACT_FACTPAG", "NUMFACT_FACTPAG", 0, "", false},
    {"LETRA_FACTPAG", "LETRA_FACTPAG", 0, "", false},
    {"NUMFACTUSU_FACTPAG", "NUMFACTUSU_FACTPAG", 0, "", false},
    {"TFACT_FACTPAG", "TFACT_FACTPAG", 0, "", false},
    {"NUMERO_FACTPAG", "Nº Factura", 1600, "", true},
    {"NUM_FACT", "NUM_FACT", 0, "", false},
    {"AÑOP_FACT", "Año", 600, "", true},
    {"MES", "Mes", 900, "", true},
    {"NIF_PAG", "N.I.F.", 1100, "", true},
    {"PAGADOR", "Pagador", 2500, "", true},
    {"LIT_ESTADOFACT", "Estado Fact.", 1100, "", true},
    {"FECEMI_FACTPAG", "F. Emis.", 1200, kFecha, true},
    {"FECPRE_FACTPAG", "F. Pres.", 1200, kFecha, true},
    {"FECVENC_FACTPAG", "F. Venc.", 1200, kFecha, true},
    {"FECCOBR_FACTPAG", "F. Cobro", 1200, kFecha, true},
    {"NOMBRE_FORPAGO", "Forma Pago", 1300, "", true},
    {"LIT_ESTADOREC", "Est. Rec.", 1100, "", true},
    {"PROXREM_FACTPAG", "Próx.Rem.", 800, "Yes/No", true},
    {"IMPORTE", "Importe", 1000, kEuros, true},
    {"IVA", "IVA", 900, kEuros, true},
    {"TOTAL", "Total", 1000, kEuros, true},
    {"MODIF_FACTPAG", "Modif.", 700, "Yes/No", true},
};

// The payer page.
const Column kColumnasPagador[] = {
    {"COD_EMPRESA", "COD_EMPRESA", 0, "", false},
    {"COD_CTO", "COD_CTO", 0, "", false},
    {"ANYO_FACTPAG", "ANYO_FACTPAG", 0, "", false},
    {"NUMFACT_FACTPAG", "NUMFACT_FACTPAG", 0, "", false},
    {"LETRA_FACTPAG", "LETRA_FACTPAG", 0, "", false},
    {"NUMFACTUSU_FACTPAG", "NUMFACTUSU_FACTPAG", 0, "", false},
    {"NIF_PAG", "NIF_PAG", 0, "", false},
    {"NUMERO_FACTPAG", "Nº Factura", 1600, "", true},
    {"AÑOP_FACT", "Año", 600, "", true},
    {"MES", "Mes", 900, "", true},
    {"LIT_ESTADOFACT", "Estado", 1100, "", true},
    {"FECEMI_FACTPAG", "F.Emisión", 1200, kFecha, true},
    {"FECPRE_FACTPAG", "F.Present.", 1200, kFecha, true},
    {"FECVENC_FACTPAG", "F.Venc.", 1200, kFecha, true},
    {"FECCOBR_FACTPAG", "F.Cobro", 1200, kFecha, true},
    {"NOMBRE_FORPAGO", "Forma de Pago", 1300, "", true},
    {"LIT_ESTADOREC", "Est. Rec.", 1100, "", true},
    {"IMPORTE", "Importe", 1000, kEuros, true},
    {"IVA", "IVA", 900, kEuros, true},
    {"TOTAL", "Total", 1000, kEuros, true},
};

// Positions shared by both tables: the hidden year, number, letter and per-user number that a grid
// row passes to the invoice window. They hold only while the first six entries of each table keep
// this order.
constexpr int kColAnyo = 2;
constexpr int kColNumero = 3;
constexpr int kColLetra = 4;
constexpr int kColNumeroUsuario = 5;

} // namespace

PaginaFacturas::PaginaFacturas(TitularFacturas titular, Consulta consulta, QWidget* parent)
    : QWidget(parent), titular_(titular), consulta_(std::move(consulta))
{
    // Only the payer page tells the clerk that a double click edits, though the double click is
    // connected on both pages.
    const bool usuario = titular == TitularFacturas::Usuario;
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grdDataGridFACTURAS"));
    if (!usuario)
        grid_->setToolTipText(QStringLiteral("Haga \"Doble click\" sobre una factura para editarla"));
    cmdEditar_ = new QPushButton(this);
    cmdEditar_->setObjectName(QStringLiteral("CmdEditarFacturas"));
    cmdEditar_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    cmdEditar_->setToolTip(usuario ? QStringLiteral("Editar las Facturas del Usuario")
                                   : QStringLiteral("Editar las Facturas del Pagador"));
    cmdCargar_ = new QPushButton(QStringLiteral("&Carga Facturas"), this);
    cmdCargar_->setObjectName(QStringLiteral("cmdCargarFacturas"));
    cmdCargar_->setToolTip(QStringLiteral("Carga las Facturas del Usuario actual"));
    lblInstruccion_ = new QLabel(QStringLiteral("Utilice el botón para visualiza las facturas...."), this);
    lblInstruccion_->setObjectName(QStringLiteral("lblInstruccion"));

    // The grid spans the four columns of the first row, which takes all extra height. The last
    // column of the second row stretches, so the buttons and label stay at the left.
    auto* layout = new QGridLayout(this);
    layout->addWidget(grid_, 0, 0, 1, 4);
    layout->addWidget(cmdEditar_, 1, 0);
    layout->addWidget(cmdCargar_, 1, 1);
    layout->addWidget(lblInstruccion_, 1, 2);
    layout->setColumnStretch(3, 1);
    layout->setRowStretch(0, 1);
    // Runs after grid_ exists, since every column is added to it.
    buildColumns();

    connect(cmdCargar_, &QPushButton::clicked, this, [this] { cmdCargarFacturas_Click(); });
    connect(cmdEditar_, &QPushButton::clicked, this, [this] { EditarFacturas(false); });
    connect(grid_, &DataGrid::DblClick, this, [this] { EditarFacturas(true); });
    shell::FForm::ConectaGrid(*grid_);
    // A press of button 2 gives the grid the focus.
    connect(grid_, &DataGrid::MouseDown, this, [this](int button, int, double, double) {
        if (button == 2)
            grid_->SetFocus();
    });
}

void PaginaFacturas::buildColumns()
{
    const bool usuario = titular_ == TitularFacturas::Usuario;
    // first and last bound the table chosen by titular. Every column is locked, and the grid takes
    // no new rows and no edits.
    const Column* first = usuario ? std::begin(kColumnasUsuario) : std::begin(kColumnasPagador);
    const Column* last = usuario ? std::end(kColumnasUsuario) : std::end(kColumnasPagador);
    for (const Column* c = first; c != last; ++c) {
        auto& column = grid_->Columns().Add(QString::fromUtf8(c->field), QString::fromUtf8(c->caption), c->width);
        // An empty format leaves the column's number format unset. Only the euro format also
        // changes the alignment.
        if (*c->format)
            column.setNumberFormat(QString::fromUtf8(c->format));
        if (QString::fromUtf8(c->format) == QString::fromUtf8(kEuros))
            column.setAlignment(platform::controls::dbgRight);
        column.setVisible(c->visible);
        column.setLocked(true);
    }
    grid_->setAllowAddNew(false);
    grid_->setAllowUpdate(false);
}

bool PaginaFacturas::cargada() const
{
    // A page counts as loaded while its grid has a data source, so unbinding the grid is what
    // empties it.
    return grid_->DataSource() != nullptr;
}

bool PaginaFacturas::FiltraFacturas(bool load, bool keep)
{
    // Errors are reported under the host's error context, and the answer then stays false. With
    // load, the answer is recargaRejilla's, and a window without rows passes it an empty SELECT.
    // Without load, keep leaves a loaded list as it is; otherwise only the grid is unbound, and
    // dat_'s recordset stays open.
    return anfitrion_.errores.guarded(false, "FiltraFacturas", app::appTitle(), [&](bool& result) {
        platform::WaitCursor wait;
        if (load) {
            result = forms::recargaRejilla(dat_, *grid_,
                                           anfitrion_.hayFilas() ? consulta_(anfitrion_.filaActual()) : QString());
        } else if (!keep && cargada()) {
            grid_->setDataSource(nullptr);
        }
    });
}

void PaginaFacturas::cmdCargarFacturas_Click()
{
    anfitrion_.errores.guarded("cmdCargarFacturas_Click", app::appTitle(), [this] {
        // The request is set before loading, so later moves within the same titular and
        // activations reload the list.
        solicitadas_ = true;
        FiltraFacturas(true, false);
    });
}

void PaginaFacturas::alMoverse(bool otroTitular)
{
    // For example, with solicitadas_ true, a move within the same titular calls
    // FiltraFacturas(true, false) and reloads. A move to another titular calls
    // FiltraFacturas(false, false) and unbinds the grid.
    if (otroTitular)
        solicitadas_ = false;
    FiltraFacturas(solicitadas_, false);
}

void PaginaFacturas::vaciar()
{
    FiltraFacturas(false, false);
}

void PaginaFacturas::alActivarse()
{
    // With keep set, an activation without a request leaves a loaded grid untouched, and an
    // activation with one reloads.
    FiltraFacturas(solicitadas_, true);
}

void PaginaFacturas::cerrar()
{
    solicitadas_ = false;
    // Each step ignores its own errors, so a failure unbinding the grid does not stop the
    // recordset from closing.
    platform::ignoringErrors(platform::anyError, [&] { grid_->setDataSource(nullptr); });
    platform::ignoringErrors(platform::anyError, [&] {
        if (forms::recordsetAbierto(dat_.Recordset()))
            dat_.Recordset()->Close();
    });
}

void PaginaFacturas::EditarFacturas(bool fromGrid)
{
    anfitrion_.errores.guarded(fromGrid ? "grdDataGridFACTURAS_DblClick" : "EditarFacturas", app::appTitle(), [&] {
        // Unsaved changes, or a host window that was itself opened from the invoice window, stop
        // the edit with a message before any query runs.
        if (anfitrion_.filaModificada()) {
            forms::mensajes().MsjGuardarCambiosAntesdeOperacion();
            return;
        }
        if (anfitrion_.llamadoDesdeFacturas()) {
            forms::mensajes().MsjFormularioEstaAbierto();
            return;
        }
        const ClaveTitular key = anfitrion_.cajas();
        const bool usuario = titular_ == TitularFacturas::Usuario;
        // The count is by company and contract, plus the NIF on the payer page or the user code on
        // the user page. A count below one stops the edit.
        if (app::FBDatos::ExistenFacturas(key.company, key.contract, 0, usuario ? QString() : key.nif,
                                          usuario ? key.user : 0)
            < 1) {
            platform::MsgBox(QStringLiteral("No existe ninguna factura a editar."), mb::Exclamation,
                             app::appTitle());
            return;
        }
        platform::WaitCursor wait;
        // When no window answers to the name, the edit ends without a message.
        QWidget* window = shell::ventanaPorNombre(kFacturasPagador);
        if (!window)
            return;
        // The members are set by name before the window is shown, so it opens on them.
        regista::setWindowMember(window, QStringLiteral("CodEmpresa"), key.company);
        regista::setWindowMember(window, QStringLiteral("CodContrato"), key.contract);
        if (usuario)
            regista::setWindowMember(window, QStringLiteral("CodUsuario"), key.user);
        else
            regista::setWindowMember(window, QStringLiteral("NifPagador"), key.nif);
        if (fromGrid) {
            // From the grid, a row must be current in an open, non-empty recordset that is bound
            // to the grid. Otherwise the window is not shown, though its key members were already
            // set.
            const auto rs = dat_.Recordset();
            if (!forms::recordsetAbierto(rs) || rs->RecordCount() == 0 || !cargada() || rs->isBOF() || rs->isEOF())
                return;
            // The year too, so an invoice of another year with the same
            // number does not come up in its place.
            regista::setWindowMember(window, QStringLiteral("AnyoFactura"), grid_->Columns(kColAnyo).Text());
            regista::setWindowMember(window, QStringLiteral("NumFactura"), grid_->Columns(kColNumero).Text());
            regista::setWindowMember(window, QStringLiteral("LetraFactura"), grid_->Columns(kColLetra).Text());
            regista::setWindowMember(window, QStringLiteral("NumFacturaUsuario"),
                                     grid_->Columns(kColNumeroUsuario).Text());
        }
        // The frame is the MDI subwindow around the host window when there is one, else the window
        // itself. The invoice window's left edge goes 300 twips right of that frame's corner,
        // converted from pixels, and its top goes to 0.
        QWidget* opener = anfitrion_.ventana ? anfitrion_.ventana : window;
        QWidget& frame = qobject_cast<QMdiSubWindow*>(opener->parentWidget()) ? *opener->parentWidget() : *opener;
        regista::setWindowMember(window, QStringLiteral("PosIzquierda"),
                                 platform::pixelsToTwipsX(platform::frameCornerOf(frame).x()) + 300);
        regista::setWindowMember(window, QStringLiteral("PosSuperior"), 0);
        // The window is shown as an MDI child when an MDI area exists, else as modeless, and it is
        // brought to the front only when showing succeeded.
        const bool shown = platform::mdiArea() ? platform::showMdiChild(*window) : platform::showModeless(*window);
        if (shown)
            platform::bringToFront(*window);
    });
}

} // namespace forms
