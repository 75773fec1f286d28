/*
 * Builds the users page's grid and edit button, and fills the grid through the DataControl dat_
 * from consultaUsuariosPagador on the key the host gives. The methods call the Anfitrion callbacks
 * set by setAnfitrion, so it must be set before they run, and each method reports errors through
 * the errores context. EditarUsuarios hands the key to the service-user window through named
 * members and places it over the payer window. cerrar detaches the grid before closing the
 * recordset.
 */
#include "payers/PaginaUsuariosPagador.h"
#include "payers/ConsultasFichaPagador.h"


#include "app/AppTitle.h"
#include "forms/Libreria.h"
#include "forms/RecordFields.h"
#include "forms/RecordWindow.h"
#include "forms/RejillaPagina.h"
#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/IgnoringErrors.h"
#include "platform/Twips.h"
#include "platform/WindowFrame.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DataGridColumn.h"
#include "platform/db/Recordset.h"
#include "regista/HostContract.h"
#include "shell/GridMenu.h"
#include "shell/VentanasPorNombre.h"
#include "app/FBDatos.h"

#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace payers {

namespace db = platform::db;
using platform::Variant;
using platform::controls::DataGrid;

namespace {

const QString kUsuarios = QStringLiteral("frmUSUARIOS");
// Zero-based index into the grid's columns: the fourth entry, COD_USU.
constexpr int kColUsuario = 3;

// The query runs on the payer row the host points at, not on the header boxes.
QString usuariosDe(const forms::ClaveTitular& key)
{
    return consultaUsuariosPagador(key.company, key.contract, key.nif);
}

} // namespace

PaginaUsuariosPagador::PaginaUsuariosPagador(QWidget* parent) : QWidget(parent)
{
    grid_ = new DataGrid(this);
    grid_->setObjectName(QStringLiteral("grdDataGridUSUARIOS"));
    grid_->setToolTipText(QStringLiteral("Haga \"Doble click\" sobre usuario para editarlo"));
    // Each entry gives field, caption, width, format and a flag. The four key columns and
    // PERFIL_USU get width 0 and false, and the dates get a dd/MM/yyyy format.
    forms::campos::columnasFijas(*grid_, {{"COD_EMPRESA", "COD_EMPRESA", 0, "", false},
                                               {"COD_CTO", "COD_CTO", 0, "", false},
                                               {"NIF_PAG", "NIF_PAG", 0, "", false},
                                               {"COD_USU", "COD_USU", 0, "", false},
                                               {"USUARIO", "Usuario", 4000, "", true},
                                               {"FALTA_USU", "F. Alta", 1250, "dd/MM/yyyy", true},
                                               {"EST_USU", "Estado", 1500, "", true},
                                               {"FBAJA_USU", "F. Baja", 1250, "dd/MM/yyyy", true},
                                               {"PERFIL_USU", "Perfil", 0, "", false}});
    cmdEditar_ = new QPushButton(this);
    cmdEditar_->setObjectName(QStringLiteral("CmdEditarUsuarios"));
    cmdEditar_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    cmdEditar_->setToolTip(QStringLiteral("Editar los Usuarios del Pagador"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addWidget(cmdEditar_, 0, Qt::AlignLeft);

    // The button asks for user 0, while a double click passes the code of the row clicked.
    connect(cmdEditar_, &QPushButton::clicked, this, [this] { EditarUsuarios(0); });
    connect(grid_, &DataGrid::DblClick, this, [this] { grdDataGridUSUARIOS_DblClick(); });
    shell::FForm::ConectaGrid(*grid_);
    // A button-2 press also moves focus to the grid.
    connect(grid_, &DataGrid::MouseDown, this, [this](int button, int, double, double) {
        if (button == 2)
            grid_->SetFocus();
    });
}

void PaginaUsuariosPagador::FiltraUsuarios()
{
    anfitrion_.errores.guarded("FiltraUsuarios", app::appTitle(), [this] {
        // With no payer rows, the grid is reloaded on an empty query text.
        forms::recargaRejilla(dat_, *grid_,
                              anfitrion_.hayFilas() ? usuariosDe(anfitrion_.filaActual()) : QString());
    });
}

void PaginaUsuariosPagador::grdDataGridUSUARIOS_DblClick()
{
    anfitrion_.errores.guarded("grdDataGridUsuarios_DblClick", app::appTitle(), [this] {
        const auto rs = dat_.Recordset();
        // Only a real current row of an open, non-empty recordset bound to the grid yields a code;
        // in any other case the double click does nothing.
        if (!forms::recordsetAbierto(rs) || rs->RecordCount() == 0 || !grid_->DataSource() || rs->isBOF() || rs->isEOF())
            return;
        EditarUsuarios(platform::CLng(Variant(grid_->Columns(kColUsuario).Text())));
    });
}

void PaginaUsuariosPagador::EditarUsuarios(std::int32_t user)
{
    anfitrion_.errores.guarded("EditarUsuarios", app::appTitle(), [&] {
        // Unsaved changes on the payer row stop the operation with the save-first message.
        if (anfitrion_.filaModificada()) {
            forms::mensajes().MsjGuardarCambiosAntesdeOperacion();
            return;
        }
        QWidget* window = shell::ventanaPorNombre(kUsuarios);
        if (!window)
            return;
        // The key comes from the header boxes as they are shown, and every member is set before
        // the window is shown.
        const forms::ClaveTitular key = anfitrion_.cajas();
        regista::setWindowMember(window, QStringLiteral("CodEmpresa"), key.company);
        regista::setWindowMember(window, QStringLiteral("CodContrato"), key.contract);
        regista::setWindowMember(window, QStringLiteral("NifPagador"), key.nif);
        regista::setWindowMember(window, QStringLiteral("CodUsuario"), user);
        regista::setWindowMember(window, QStringLiteral("LlamadoDesdePagadores"), true);
        // The window is shown as an MDI child when there is an MDI area, and modeless otherwise.
        // If showing fails, it is neither moved nor raised.
        const bool shown = platform::mdiArea() ? platform::showMdiChild(*window) : platform::showModeless(*window);
        if (!shown)
            return;
        QWidget* payer = anfitrion_.ventana;
        if (payer) {
            // Inside an MDI area, the frame that moves is the QMdiSubWindow parent, not the widget
            // itself.
            auto frameOf = [](QWidget& w) -> QWidget& {
                return qobject_cast<QMdiSubWindow*>(w.parentWidget()) ? *w.parentWidget() : w;
            };
            const QPoint corner = platform::frameCornerOf(frameOf(*payer));
            platform::moveFrame(frameOf(*window), corner + QPoint(platform::twipsToPixelsX(300),
                                                                  platform::twipsToPixelsY(300)));
        }
        platform::bringToFront(*window);
    });
}

void PaginaUsuariosPagador::cerrar()
{
    // The grid is detached before the recordset closes. Each step ignores its own errors, so a
    // failure in one does not skip the other.
    platform::ignoringErrors(platform::anyError, [&] { grid_->setDataSource(nullptr); });
    platform::ignoringErrors(platform::anyError, [&] {
        if (forms::recordsetAbierto(dat_.Recordset()))
            dat_.Recordset()->Close();
    });
}

} // namespace payers
