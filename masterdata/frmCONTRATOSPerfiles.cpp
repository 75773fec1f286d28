// The contract window's profiles page with the amount of each profile, and
// its openers of the windows that edit what belongs to a contract: the
// profiles, service users, payers, user groups, user leaving reasons and
// concept groups.

#include "masterdata/frmCONTRATOS.h"
#include "forms/RejillaPagina.h"

#include "forms/Libreria.h"
#include "masterdata/ProfileQueries.h"

#include "app/AppTitle.h"
#include "app/Sesion.h"
#include "platform/Forms.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/controls/TabbedPages.h"
#include "platform/db/Recordset.h"
#include "regista/HostContract.h"
#include "regista/RegistaReg1.h"
#include "shell/FForm.h"
#include "shell/GridMenu.h"
#include "shell/VentanasPorNombre.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace masterdata {

namespace db = platform::db;
namespace mb = platform::mb;
using platform::Variant;
using platform::controls::DataGrid;

namespace {

// Tab indexes handed to followPage, so each widget is tied to the page it sits on: 0 for the
// general page and 2 for the profiles page.
constexpr int kPaginaGeneral = 0;
constexpr int kPaginaPerfiles = 2;

// Window names used both to look windows up with shell::ventanaPorNombre and to test whether they
// are open; chooseDependentWindow checks these three in its own fixed order.
const QString kPerfiles = QStringLiteral("frmPERFILES");
const QString kUsuarios = QStringLiteral("frmUSUARIOS");
const QString kPagadores = QStringLiteral("frmPagadores");

// Creates a parented push button with an object name so it can be found by name. The tooltip is
// set only when one is given, so buttons without one keep none.
QPushButton* button(QWidget* parent, const QString& name, const QString& caption, const QString& toolTip = {})
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    if (!toolTip.isEmpty())
        b->setToolTip(toolTip);
    return b;
}

} // namespace

// Builds the read-only profiles grid and its edit button. Two handlers open the profile editor:
// the button opens it with no profile chosen, and a double click opens it on the clicked row's
// profile code.
void frmCONTRATOS::buildProfilesPage(QWidget* page)
{
    grdDataGridPERFILES_ = new DataGrid(page);
    grdDataGridPERFILES_->setObjectName(QStringLiteral("grdDataGridPERFILES"));
    DataGrid& grid = *grdDataGridPERFILES_;
    // The two key columns get width 0 and are hidden, but they still take indexes 0 and 1. That
    // makes COD_PERFIL index 2, which the double-click handler reads.
    for (const QString& field : {QStringLiteral("COD_EMPRESA"), QStringLiteral("COD_CTO")})
        grid.Columns().Add(field, field, 0).setVisible(false);
    grid.Columns().Add(QStringLiteral("COD_PERFIL"), QStringLiteral("Código"), 795);
    grid.Columns().Add(QStringLiteral("NOMBRE_PERFIL"), QStringLiteral("Nombre del Perfil"), 3495);
    auto& importe = grid.Columns().Add(QStringLiteral("IMPORTE"), QStringLiteral("Importe"), 1215);
    importe.setAlignment(platform::controls::dbgRight);
    // The amount is right-aligned and shown with grouped thousands, two decimals and the euro
    // sign, from the pattern "#,##0.00 €".
    importe.setNumberFormat(QStringLiteral("#,##0.00 €"));
    grid.Columns().Add(QStringLiteral("OBSV_PERFIL"), QStringLiteral("Observaciones"), 3000);
    // Both update and add-new are turned off, so the grid only displays profiles; all changes go
    // through the profile editor window.
    grid.setAllowUpdate(false);
    grid.setAllowAddNew(false);

    CmdEditarPerfil_ = button(page, QStringLiteral("CmdEditarPerfil"), QStringLiteral(" Editar Perfiles"),
                              QStringLiteral("Editar los Perfiles del Contrato"));
    auto* layout = new QVBoxLayout(page);
    layout->addWidget(&grid, 1);
    auto* bar = new QHBoxLayout;
    bar->addWidget(CmdEditarPerfil_);
    bar->addStretch(1);
    layout->addLayout(bar);

    // An empty code opens the profile editor without preselecting a profile.
    connect(CmdEditarPerfil_, &QPushButton::clicked, this, [this] { EditarPerfil(QString()); });
    // A double click on an empty, closed or out-of-range recordset has no current row to read. The
    // handler returns before reading column 2.
    connect(&grid, &DataGrid::DblClick, this, [this] {
        const auto rs = grdDataGridPERFILES_->Recordset();
        if (!rs || rs->State() != db::adStateOpen || rs->isBOF() || rs->isEOF())
            return;
        // Column 2 is COD_PERFIL, as the hidden columns at 0 and 1 come first. A row with an empty
        // code opens nothing.
        const QString code = grdDataGridPERFILES_->Columns(2).Text();
        if (!code.isEmpty())
            EditarPerfil(code);
    });
    shell::FForm::ConectaGrid(grid);
    // A press reported as button 2 first moves focus to the grid; other buttons are left to the
    // grid's own handling.
    connect(&grid, &DataGrid::MouseDown, this, [&grid](int buttonPressed, int, double, double) {
        if (buttonPressed == 2)
            grid.SetFocus();
    });
    followPage(grid, kPaginaPerfiles);
    followPage(*CmdEditarPerfil_, kPaginaPerfiles);
}

// Creates the general-page buttons and the icon-only users and payers buttons, then wires every
// opener. cmdGruposConceptos_ must already exist here, because only its click is connected in this
// method.
void frmCONTRATOS::buildDependentButtons(QWidget* generalPage, QHBoxLayout& bottomBar)
{
    CmdMotBajaPag_ = button(generalPage, QStringLiteral("CmdMotBajaPag"), QStringLiteral("&Grupos de Usuarios"));
    CmdMotBajaUsu_ = button(generalPage, QStringLiteral("CmdMotBajaUsu"), QStringLiteral("&Usuarios: Motivos Baja "));
    // The two buttons are placed only if the general page's layout is a QGridLayout. rowCount()
    // gives the first free row, so they go below every existing field, in columns 1 and 3.
    if (auto* grid = qobject_cast<QGridLayout*>(generalPage->layout())) {
        const int row = grid->rowCount();
        grid->addWidget(CmdMotBajaPag_, row, 1);
        grid->addWidget(CmdMotBajaUsu_, row, 3);
    }
    followPage(*CmdMotBajaPag_, kPaginaGeneral);
    followPage(*CmdMotBajaUsu_, kPaginaGeneral);

    CmdEditarUsuarios_ = button(this, QStringLiteral("CmdEditarUsuarios"), QString(),
                                QStringLiteral("Editar los Usuarios del Contrato"));
    CmdEditarUsuarios_->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    CmdEditarPagadores_ = button(this, QStringLiteral("CmdEditarPagadores"), QString(),
                                 QStringLiteral("Editar los Pagadores del Contrato"));
    CmdEditarPagadores_->setIcon(style()->standardIcon(QStyle::SP_DirHomeIcon));
    // Indexes 1 and 2 put the users and payers buttons right after whatever already occupies slot
    // 0 of the bottom bar.
    bottomBar.insertWidget(1, CmdEditarUsuarios_);
    bottomBar.insertWidget(2, CmdEditarPagadores_);

    connect(CmdEditarUsuarios_, &QPushButton::clicked, this, [this] { EditarUsuarios(); });
    connect(CmdEditarPagadores_, &QPushButton::clicked, this, [this] { EditarPagadores(); });
    connect(CmdMotBajaPag_, &QPushButton::clicked, this, [this] { EditarGruposUsuarios(); });
    connect(CmdMotBajaUsu_, &QPushButton::clicked, this, [this] { EditarMotBajaUsus(); });
    connect(cmdGruposConceptos_, &QPushButton::clicked, this, [this] { EditarGruposConceptos(); });
}

// Reloads the profiles grid with the profiles of the current row's company and contract. It
// returns true only if the reload finishes; an error is reported under "FiltraPerfiles" and the
// result stays false.
bool frmCONTRATOS::FiltraPerfiles()
{
    return errorContext().guarded(false, "FiltraPerfiles", app::appTitle(), [this](bool& result) {
        forms::recargaRejilla(datPerfilesRS_, *grdDataGridPERFILES_,
                       perfiles::consultaPerfilesContrato(currentValue(QStringLiteral("COD_EMPRESA")),
                                                          currentValue(QStringLiteral("COD_CTO"))));
        result = true;
    });
}

// Opens the profile editor modally over the main window. It needs an open primary recordset with
// at least one row, and refusesWhileChanged must not object. The editor gets the company, the
// contract and the chosen profile code, which may be empty.
void frmCONTRATOS::EditarPerfil(const QString& profile)
{
    errorContext().guarded("EditarPerfil", app::appTitle(), [&] {
        auto rs = DatPrimaryRs().Recordset();
        if (!rs || rs->State() != db::adStateOpen || rs->RecordCount() == 0) {
            forms::mensajes().MsjNoEsPosibleRealizarOperacionMasTexto(QStringLiteral("Se necesita al menos un registro activo."));
            return;
        }
        if (refusesWhileChanged())
            return;
        QWidget* window = shell::ventanaPorNombre(kPerfiles);
        if (!window)
            return;
        for (const auto& [member, value] : contractMembers())
            regista::setWindowMember(window, member, value);
        regista::setWindowMember(window, QStringLiteral("CodPerfil"), profile);
        platform::showModal(*window, platform::findForm(QStringLiteral("frmMain")));
        // Runs only after the modal editor returns, so the grid shows whatever amounts or profiles
        // were changed there.
        FiltraPerfiles();
    });
}

// Takes the key from the displayed company and contract controls, not from the recordset fields.
forms::WindowMembers frmCONTRATOS::contractMembers() const
{
    return {{QStringLiteral("CodEmpresa"), txtCOD_EMPRESA_->Text()},
            {QStringLiteral("CodContrato"), MkCOD_CTO_->Text()}};
}

// Returns null if refusesWhileChanged objects or no window is registered under the name. Every
// caller then does nothing.
QWidget* frmCONTRATOS::contractWindow(const QString& name)
{
    if (refusesWhileChanged())
        return nullptr;
    QWidget* window = shell::ventanaPorNombre(name);
    if (!window)
        return nullptr;
    for (const auto& [member, value] : contractMembers())
        regista::setWindowMember(window, member, value);
    return window;
}

// Opens the window as an MDI child if there is an MDI area, and as a modeless window otherwise.
void frmCONTRATOS::showChild(const QString& procedure, const QString& name)
{
    errorContext().guarded(procedure, app::appTitle(), [&] {
        if (QWidget* window = contractWindow(name))
            platform::mdiArea() ? platform::showMdiChild(*window) : platform::showModeless(*window);
    });
}

void frmCONTRATOS::showModalEditor(const QString& procedure, const QString& name)
{
    errorContext().guarded(procedure, app::appTitle(), [&] {
        if (QWidget* window = contractWindow(name))
            platform::showModal(*window);
    });
}

void frmCONTRATOS::EditarUsuarios()
{
    showChild(QStringLiteral("EditarUsuarios"), kUsuarios);
}

void frmCONTRATOS::EditarPagadores()
{
    showChild(QStringLiteral("EditarPagadores"), kPagadores);
}

void frmCONTRATOS::EditarGruposUsuarios()
{
    showModalEditor(QStringLiteral("EditarGruposUsuarios"), QStringLiteral("FrmUSUARIOS_GRUPOS"));
}

void frmCONTRATOS::EditarMotBajaUsus()
{
    showModalEditor(QStringLiteral("EditarMotBajaUsus"), QStringLiteral("FrmUSUARIOS_MOTIVOBAJA"));
}

// Only an administrator session opens the concept groups editor. Other sessions return with no
// message.
void frmCONTRATOS::EditarGruposConceptos()
{
    errorContext().guarded("EditarGruposConceptos", app::appTitle(), [&] {
        if (!app::Sesion::AccesoAdministrador())
            return;
        if (QWidget* window = contractWindow(QStringLiteral("FrmCONCEPTOS_GRUPOS")))
            platform::showModal(*window);
    });
}

// Picks the first open window in the order profiles, payers, users. For example, if payers and
// users are both open, payers is chosen. If none is open, an empty name is passed.
void frmCONTRATOS::chooseDependentWindow()
{
    QString open;
    for (const QString& name : {kPerfiles, kPagadores, kUsuarios}) {
        if (shell::FForm::FormularioAbierto(name)) {
            open = name;
            break;
        }
    }
    setDependentWindow(open);
}

void frmCONTRATOS::showEvent(QShowEvent* event)
{
    forms::RecordWindow::showEvent(event);
    auto* frame = qobject_cast<QMdiSubWindow*>(parentWidget());
    // Only windows hosted in an MDI frame are watched. frameWatched_ makes sure repeated shows
    // connect the state signal just once.
    if (!frame || frameWatched_)
        return;
    frameWatched_ = true;
    // Chosen before the hand-over that the activation schedules runs.
    connect(frame, &QMdiSubWindow::windowStateChanged, this, [this] { chooseDependentWindow(); });
}

// Returns true to stop the contract window from closing while the profiles window is open, after
// telling the user to close it first.
bool frmCONTRATOS::refusesCloseWhileProfilesOpen()
{
    if (!shell::FForm::FormularioAbierto(kPerfiles))
        return false;
    platform::MsgBox(QStringLiteral("Cierre la ventana \"PERFILES\" antes de salir de \"CONTRATOS\"."),
                     mb::Exclamation, app::appTitle());
    return true;
}

} // namespace masterdata
