/*
 * Builds the concepts page: a grid bound to dat_, two total boxes, and Edit and Refresh buttons.
 * The page reaches its window only through the Anfitrion callbacks, so setAnfitrion must come
 * before any action runs. FiltraConceptos queries the current user's lines into dat_ and reloads
 * the grid, then calls TotalConceptos. TotalConceptos sums the lines and subtracts the amount on
 * account. EditaConceptos opens the concept window modally and refilters when it closes. Each
 * action runs inside the host's error context.
 */
#include "users/PaginaConceptosUsuario.h"

#include "users/ColumnasConceptosUsuario.h"
#include "users/ConceptosUsuario.h"

#include "app/AppTitle.h"
#include "forms/Libreria.h"
#include "forms/RecordFields.h"
#include "forms/RecordWindow.h"
#include "forms/RejillaPagina.h"
#include "platform/Forms.h"
#include "platform/IgnoringErrors.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataGridColumn.h"
#include "platform/db/Recordset.h"
#include "regista/HostContract.h"
#include "shell/GridMenu.h"
#include "shell/VentanasPorNombre.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace users {

namespace db = platform::db;
using platform::Variant;
using platform::controls::BoundTextBox;
using platform::controls::DataGrid;

PaginaConceptosUsuario::PaginaConceptosUsuario(QWidget* parent) : QWidget(parent)
{
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grdDataGridCONCEPTOS"));
    columnasConceptosUsuario(*grid_, VistaConceptos::Pagina);

    txtIMPTOT_ = forms::campos::shownBox(this, QStringLiteral("txtIMPTOT"), 0, true);
    txtTotalCobrar_ = forms::campos::shownBox(this, QStringLiteral("txtTotalCobrar"), 0, true);
    cmdEditar_ = new QPushButton(this);
    cmdEditar_->setObjectName(QStringLiteral("CmdEditarConceptos"));
    cmdEditar_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    cmdEditar_->setToolTip(QStringLiteral("Editar los Conceptos del Usuario"));
    cmdRefrescar_ = new QPushButton(QStringLiteral("&Refrescar"), this);
    cmdRefrescar_->setObjectName(QStringLiteral("cmdRefrescarConceptos"));

    auto* layout = new QGridLayout(this);
    // The grid fills row 0 across five columns and takes the extra height. Column 2 stretches so
    // the labels and totals sit at the right. Row 2, columns 0 to 2, stays free for the panel that
    // colocaACuenta places.
    layout->addWidget(grid_, 0, 0, 1, 5);
    layout->addWidget(cmdEditar_, 1, 0);
    layout->addWidget(cmdRefrescar_, 1, 1);
    layout->addWidget(new QLabel(QStringLiteral("Total a facturar:"), this), 1, 3, Qt::AlignRight);
    layout->addWidget(txtIMPTOT_, 1, 4);
    layout->addWidget(new QLabel(QStringLiteral("Total a cobrar:"), this), 2, 3, Qt::AlignRight);
    layout->addWidget(txtTotalCobrar_, 2, 4);
    layout->setColumnStretch(2, 1);
    layout->setRowStretch(0, 1);

    connect(cmdEditar_, &QPushButton::clicked, this, [this] { EditaConceptos(); });
    connect(cmdRefrescar_, &QPushButton::clicked, this, [this] { FiltraConceptos(); });
    shell::FForm::ConectaGrid(*grid_);
    // A right-button press (button 2) gives the grid the keyboard focus.
    connect(grid_, &DataGrid::MouseDown, this, [this](int button, int, double, double) {
        if (button == 2)
            grid_->SetFocus();
    });
}

void PaginaConceptosUsuario::colocaACuenta(QWidget* panel)
{
    // A null panel is ignored. The cast relies on the layout being the QGridLayout made by the
    // constructor.
    if (!panel)
        return;
    aCuenta_ = panel;
    panel->setParent(this);
    static_cast<QGridLayout*>(layout())->addWidget(panel, 2, 0, 1, 3);
    panel->show();
}

void PaginaConceptosUsuario::FiltraConceptos()
{
    anfitrion_.errores.guarded("FiltraConceptos", app::appTitle(), [this] {
        QString source;
        // Without rows the source stays empty, and the grid is reloaded from that empty source.
        if (anfitrion_.hayFilas()) {
            const forms::ClaveTitular key = anfitrion_.filaActual();
            source = conceptos::consultaConceptosUsuario(key.company, key.contract, key.user);
        }
        forms::recargaRejilla(dat_, *grid_, source);
        // The totals ask for the row's amount; TotalConceptos falls back to the box when the host
        // stands on no row.
        TotalConceptos(true);
    });
}

void PaginaConceptosUsuario::TotalConceptos(bool fromRecord)
{
    // The lambda captures by reference so it can clear fromRecord. For example, a total of 100
    // with an amount on account of "10,00 €" shows 90 as "Total a cobrar:".
    anfitrion_.errores.guarded("TotalConceptos", app::appTitle(), [&] {
        const double total = conceptos::sumaTotalConceptos(dat_.Recordset());
        txtIMPTOT_->setText(conceptos::euros(total));
        if (!anfitrion_.enFila())
            fromRecord = false;
        const Variant aCuenta = fromRecord ? anfitrion_.aCuentaFila() : Variant(anfitrion_.aCuentaCaja());
        txtTotalCobrar_->setText(conceptos::euros(conceptos::totalACobrar(total, aCuenta)));
    });
}

void PaginaConceptosUsuario::EditaConceptos()
{
    anfitrion_.errores.guarded("EditaConceptos", app::appTitle(), [this] {
        bool rows = false;
        // An error while asking for rows counts as no rows.
        platform::ignoringErrors(platform::anyError, [&] { rows = anfitrion_.hayFilas(); });
        if (!rows) {
            forms::mensajes().MsjNoEsPosibleRealizarOperacionMasTexto(
                QStringLiteral("Se necesita al menos un registro activo."));
            return;
        }
        // Unsaved changes on the user row stop the editing until they are saved.
        if (anfitrion_.filaModificada()) {
            forms::mensajes().MsjGuardarCambiosAntesdeOperacion();
            return;
        }
        QWidget* window = shell::ventanaPorNombre(QStringLiteral("frmUSUARIOS_CONCEPTOS"));
        if (!window)
            return;
        const forms::ClaveTitular key = anfitrion_.filaActual();
        // The company, contract and user are set by member name before showModal, so the window
        // has them when it opens.
        regista::setWindowMember(window, QStringLiteral("CodEmpresa"), key.company);
        regista::setWindowMember(window, QStringLiteral("CodContrato"), key.contract);
        regista::setWindowMember(window, QStringLiteral("CodUsuario"), key.user);
        platform::showModal(*window, platform::findForm(QStringLiteral("frmMain")));
        // The page is reloaded after the modal window closes, so it shows what was edited there.
        FiltraConceptos();
    });
}

void PaginaConceptosUsuario::cerrar()
{
    // The grid is detached before its recordset closes. Each step ignores its own errors so that a
    // failure in one does not skip the other.
    platform::ignoringErrors(platform::anyError, [&] { grid_->setDataSource(nullptr); });
    platform::ignoringErrors(platform::anyError, [&] {
        if (forms::recordsetAbierto(dat_.Recordset()))
            dat_.Recordset()->Close();
    });
}

} // namespace users
