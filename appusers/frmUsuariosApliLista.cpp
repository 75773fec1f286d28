/*
 * Shows every application user in a read-only grid of Usuario and Grupo and opens frmUsuariosApli
 * modally to add or change one. formLoad checks administrator access, opens the list source on the
 * shared TARVO connection, and locks the grid against adds, edits and row resizing. Each
 * activation, and each return from the record window, re-reads the list and puts the cursor back
 * on the same bookmark. currentRowChanged keeps the position caption and the delete button in step
 * with the current row, and the button is disabled on the administrator. Deletion asks a Yes/No
 * question first, and the administrator is refused there, in WillChangeRecord and in grid column
 * edits.
 */
#include "appusers/frmUsuariosApliLista.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/Sesion.h"
#include "appusers/UsuariosApli.h"
#include "appusers/frmUsuariosApli.h"
#include "forms/GridHabits.h"
#include "forms/RecordWindow.h"
#include "forms/WindowParts.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "shell/FForm.h"
#include "tarvolib/clsFGen.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {

using platform::Variant;
namespace mb = platform::mb;
namespace db = platform::db;

const QString kWindow = QStringLiteral("frmUsuariosApliLista");

const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, kWindow};

// Null reads as an empty string, so the comparisons with ADMIN never meet a Null.
QString textOf(const Variant& value)
{
    return platform::CStr(tarvolib::clsFGen().Nz(value, Variant(QString())));
}

QPushButton* button(const QString& name, const QString& caption, const QString& tip, QWidget* parent)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(name);
    b->setToolTip(tip);
    return b;
}

} // namespace

frmUsuariosApliLista::frmUsuariosApliLista(QWidget* parent)
    : QWidget(parent), link_(this, nullptr)
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Usuarios de la Aplicación"));

    grid_ = new platform::controls::DataGrid(this);
    grid_->setObjectName(QStringLiteral("grdDataGrid"));
    grid_->Columns().Add(QStringLiteral("Usuario"), QStringLiteral("Usuario"), 2400);
    grid_->Columns().Add(QStringLiteral("Grupo"), QStringLiteral("Grupo"), 1800);

    // A hidden box bound to Usuario, through which cmdEliminar_Click reads the current user's
    // name.
    txtUsuario_ = new platform::controls::BoundTextBox(this);
    txtUsuario_->setObjectName(QStringLiteral("txtUsuario"));
    txtUsuario_->setVisible(false);

    position_ = forms::positionLabel("datPrimaryRS", this);

    cmdNueva_ = button(QStringLiteral("cmdNueva"), QStringLiteral(" &Nuevo"), QStringLiteral("Añade un nuevo Usuario"),
                       this);
    cmdEditar_ = button(QStringLiteral("cmdEditar"), QStringLiteral(" &Modificar"),
                        QStringLiteral("Modificar el Usuario seleccionado"), this);
    cmdEliminar_ = button(QStringLiteral("cmdEliminar"), QStringLiteral(" &Eliminar"),
                          QStringLiteral("Elimina el Usuario seleccionado"), this);
    cmdClose_ = forms::closeButton(this);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(position_);
    buttons->addStretch(1);
    buttons->addWidget(cmdNueva_);
    buttons->addWidget(cmdEditar_);
    buttons->addWidget(cmdEliminar_);
    buttons->addSpacing(12);
    buttons->addWidget(cmdClose_);

    auto* outer = new QVBoxLayout(this);
    outer->addWidget(grid_, 1);
    outer->addLayout(buttons);
    resize(520, 380);

    grid_->setDataSource(&dat_);
    txtUsuario_->setDataSource(&dat_);
    txtUsuario_->setDataField(QStringLiteral("Usuario"));
    link_.setDataControl(&dat_);

    // Every data error on dat_ is shown as "Error de datos:" followed by the description; the
    // number and the flag are left untouched.
    dat_.addErrorHandler([](int, const QString& description, bool&) {
        platform::MsgBox(QStringLiteral("Error de datos:") + description, mb::OKOnly);
    });

    connect(cmdNueva_, &QPushButton::clicked, this, [this] { cmdNueva_Click(); });
    connect(cmdEditar_, &QPushButton::clicked, this, [this] { cmdEditar_Click(); });
    connect(cmdEliminar_, &QPushButton::clicked, this, [this] { cmdEliminar_Click(); });
    connect(cmdClose_, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    using platform::controls::DataGrid;
    // A double click edits the current user, as the Modificar button does.
    connect(grid_, &DataGrid::DblClick, this, [this] {
        platform::guarded(kErrorContext.closing(QStringLiteral("grdDataGrid_DblClick"), platform::Article::De, false),
                          appTitle(), [this] { cmdEditar_Click(); });
    });
    // The grid's shared habits read the recordset through this lambda each time and get one error
    // context per procedure; only the head click uses the one-argument context.
    forms::connectGridHabits(*this, *grid_,
                             {[this] { return dat_.Recordset(); }, [](const QString& procedure) {
                                  if (procedure == QLatin1String("grdDataGrid_HeadClick"))
                                      return kErrorContext.closing(procedure);
                                  return kErrorContext.closing(procedure, platform::Article::De, false);
                              }});
    connect(grid_, &DataGrid::BeforeColEdit, this,
            [this](int colIndex, int, bool& cancel) { gridBeforeColEdit(colIndex, cancel); });
    connect(grid_, &DataGrid::Error, this, [this](int dataError, int& response) { gridError(dataError, response); });
}

void frmUsuariosApliLista::formLoad()
{
    // Only administrators keep the application's users, whoever opens the window.
    if (!Sesion::AccesoAdministradorAlCargar(kErrorContext.closing(QStringLiteral("Form_Load")))) {
        refused_ = true;
        platform::unloadForm(this);
        return;
    }
    // One guarded block, so any failure skips the rest of it and currentRowChanged; loaded_ is
    // still set, so later activations try to re-read.
    const bool ok = platform::guarded(kErrorContext.closing(QStringLiteral("Form_Load")), appTitle(), [this] {
        shell::FForm::CargaPosicionesIniciales(*this, 2);
        shell::FForm::CargarConfiguracionGrid(*this, *grid_, true, false);
        setWindowTitle(QStringLiteral("Usuarios de la Aplicación ") + appTitle());
        if (DataEnv::TARVO().State() != db::adStateOpen)
            FBDatos::AbreTARVODataEnv(false);
        forms::configureDataControl(dat_, UsuariosApli::listSource());
        dat_.Refresh();
        // The grid is read-only: adds, edits and row resizing are off, and changes go through the
        // record window.
        grid_->setAllowAddNew(false);
        grid_->setAllowUpdate(false);
        grid_->setAllowRowResizing(false);
    });
    if (ok)
        currentRowChanged();
    loaded_ = true;
}

bool frmUsuariosApliLista::event(QEvent* event)
{
    // Each activation re-reads the list once loading has run.
    if (event->type() == QEvent::WindowActivate && loaded_)
        ActualizaLista();
    return QWidget::event(event);
}

// The bookmark is taken only when there are rows; reading it and putting it back both ignore
// errors, so if that user is gone the cursor stays wherever Requery left it.
void frmUsuariosApliLista::ActualizaLista()
{
    platform::guarded(kErrorContext.closing(QStringLiteral("ActualizaLista"), platform::Article::De, false),
                      appTitle(), [this] {
        auto rs = dat_.Recordset();
        if (!rs || rs->State() != db::adStateOpen)
            return;
        bool rows = false;
        Variant bookmark;
        platform::ignoringErrors(platform::anyError, [&] {
            rows = rs->RecordCount() > 0;
            if (rows)
                bookmark = rs->Bookmark();
        });
        rs->Requery();
        grid_->Refresh();
        if (rows)
            platform::ignoringErrors(platform::anyError, [&] { rs->setBookmark(bookmark); });
    });
}

// Each move of the recordset updates the caption and the delete button.
void frmUsuariosApliLista::MoveComplete(db::EventReasonEnum, const platform::VbError*, db::EventStatusEnum&,
                                        db::Recordset&)
{
    currentRowChanged();
}

void frmUsuariosApliLista::currentRowChanged()
{
    platform::guarded(kErrorContext.closing(QStringLiteral("datPrimaryRS_MoveComplete"), platform::Article::De, false),
                      appTitle(), [this] {
        auto rs = dat_.Recordset();
        if (!rs || rs->State() != db::adStateOpen)
            return;
        // The position caption is built from the recordset and copied into the label beside the
        // buttons.
        dat_.setCaption(UsuariosApli::positionCaption(*rs));
        position_->setText(dat_.Caption());
        platform::ignoringErrors(platform::anyError, [&] {
            // If Usuario cannot be read, the button is left as it was.
            cmdEliminar_->setEnabled(!UsuariosApli::isAdministrator(textOf(rs->value(QStringLiteral("Usuario")))));
        });
    });
}

void frmUsuariosApliLista::WillChangeRecord(db::EventReasonEnum adReason, int, db::EventStatusEnum& adStatus,
                                            db::Recordset& pRecordset)
{
    platform::guarded(kErrorContext.closing(QStringLiteral("datPrimaryRS_WillChangeRecord")), appTitle(), [&] {
        // A delete is cancelled with a message when the row's first field reads ADMIN in any
        // letter case. Any first change to a row is cancelled, which keeps the list read-only, and
        // undoing an add turns grid adds back off.
        switch (adReason) {
        case db::adRsnDelete:
            if (textOf(pRecordset.value(0)).toUpper() == QLatin1String("ADMIN")) {
                adStatus = db::adStatusCancel;
                platform::MsgBox(UsuariosApli::adminChangeRefusal(), mb::Critical, appTitle());
            }
            break;
        case db::adRsnFirstChange:
            adStatus = db::adStatusCancel;
            break;
        case db::adRsnUndoAddNew:
            grid_->setAllowAddNew(false);
            break;
        default:
            break;
        }
    });
}

void frmUsuariosApliLista::gridBeforeColEdit(int colIndex, bool& cancel)
{
    platform::guarded(kErrorContext.closing(QStringLiteral("grdDataGrid_BeforeColEdit")), appTitle(), [&] {
        // Only the Usuario column is checked, matched by data field name in any letter case.
        if (grid_->Columns(colIndex).DataField().compare(QLatin1String("Usuario"), Qt::CaseInsensitive) != 0)
            return;
        if (textOf(grid_->Columns(colIndex).Value()).toUpper() == QLatin1String("ADMIN")) {
            cancel = true;
            platform::MsgBox(UsuariosApli::adminRenameRefusal(), mb::Critical, appTitle());
        }
    });
}

void frmUsuariosApliLista::gridError(int dataError, int& response)
{
    platform::guarded(kErrorContext.closing(QStringLiteral("grdDataGrid_Error")), appTitle(), [&] {
        // A move failure or an unavailable row is answered with 0; any other grid error keeps the
        // grid's own response.
        if (dataError == platform::controls::dbgerr::MoveFailed
            || dataError == platform::controls::dbgerr::RowUnavailable)
            response = 0;
    });
}

// The record window is owned by the main window when one is registered as frmMain, and by the list
// otherwise.
QWidget* frmUsuariosApliLista::recordWindowOwner()
{
    QWidget* main = platform::findForm(QStringLiteral("frmMain"));
    return main ? main : this;
}

void frmUsuariosApliLista::cmdNueva_Click()
{
    platform::guarded(kErrorContext.closing(QStringLiteral("cmdNueva_Click"), platform::Article::De, false),
                      appTitle(), [this] {
        frmUsuariosApli& record = platform::form<frmUsuariosApli>();
        // NuevoRegistro is set before showModal, so the record window starts on an added row.
        record.NuevoRegistro = true;
        platform::showModal(record, recordWindowOwner());
        // The list is re-read after the modal window closes, so the new user shows.
        ActualizaLista();
    });
}

void frmUsuariosApliLista::cmdEditar_Click()
{
    platform::guarded(kErrorContext.closing(QStringLiteral("cmdEditar_Click"), platform::Article::De, false),
                      appTitle(), [this] {
        auto rs = dat_.Recordset();
        // With no rows or no valid position there is nothing to edit.
        if (!rs || rs->RecordCount() == 0 || rs->AbsolutePosition() < 0)
            return;
        EditaUsuario(textOf(rs->value(QStringLiteral("Usuario"))), true);
    });
}

void frmUsuariosApliLista::EditaUsuario(const QString& usuario, bool verTodos)
{
    platform::guarded(kErrorContext.closing(QStringLiteral("EditaUsuario"), platform::Article::De, false), appTitle(),
                      [&] {
        frmUsuariosApli& record = platform::form<frmUsuariosApli>();
        record.VerTodos = verTodos;
        record.UsuarioApli = usuario;
        const QString sort = dat_.Recordset() ? dat_.Recordset()->Sort() : QString();
        // The sort is passed only when it is set and is not "0"; otherwise OrdenUsuarios keeps its
        // value, which the record window empties when it closes.
        if (!sort.isEmpty() && sort != QLatin1String("0"))
            record.OrdenUsuarios = sort;
        platform::showModal(record, recordWindowOwner());
        ActualizaLista();
    });
}

void frmUsuariosApliLista::cmdEliminar_Click()
{
    platform::guarded(kErrorContext.closing(QStringLiteral("cmdEliminar_Click"), platform::Article::De, false),
                      appTitle(), [this] {
        auto rs = dat_.Recordset();
        // An AbsolutePosition below 1 means no current row.
        if (!rs || rs->AbsolutePosition() < 1)
            return;
        const QString name = textOf(rs->value(QStringLiteral("Usuario")));
        // DefaultButton2 makes No the default answer, so pressing Enter does not delete.
        if (platform::MsgBox(UsuariosApli::deleteQuestion(name), mb::YesNo + mb::Question + mb::DefaultButton2,
                             appTitle())
            == mb::No)
            return;
        // The hidden txtUsuario_ carries the current name; ADMIN in any letter case is refused
        // here, before WillChangeRecord would see the delete.
        if (txtUsuario_->Text().toUpper() != QLatin1String("ADMIN")) {
            rs->Delete(db::adAffectCurrent);
            // The caption and the button are refreshed for whichever row is now current.
            currentRowChanged();
        } else {
            platform::MsgBox(UsuariosApli::adminDeleteRefusal(), mb::Critical, appTitle());
        }
    });
}

void frmUsuariosApliLista::cmdClose_Click()
{
    platform::guarded(kErrorContext.closing(QStringLiteral("cmdClose_Click"), platform::Article::De, false),
                      appTitle(), [this] { close(); });
}

void frmUsuariosApliLista::closeEvent(QCloseEvent* event)
{
    // A refused window closes without touching the recordset or the saved place.
    if (refused_) {
        event->accept();
        return;
    }
    platform::guarded(kErrorContext.closing(QStringLiteral("Form_Unload"), platform::Article::De, false), appTitle(),
                      [this] {
        platform::ignoringErrors(platform::anyError, [&] {
            auto rs = dat_.Recordset();
            if (rs && rs->State() == db::adStateOpen) {
                // Any pending update is cancelled before Close, and an error from the cancel is
                // dropped.
                platform::ignoringErrors(platform::anyError, [&] { rs->CancelUpdate(); });
                rs->Close();
            }
        });
        shell::FForm::GuardaPosicionesIniciales(*this);
    });
    // loaded_ is reset so that activations after closing do not re-read the list.
    loaded_ = false;
    event->accept();
}

} // namespace app
