/*
 * Builds and drives the record window for one application user. The name and group boxes are bound
 * to the data control dat_, the password box is never bound, and a hidden control box sits
 * alongside, with the navigator nav_ stepping through rows. formLoad checks administrator access,
 * opens the TARVO connection and fills the group combo. It then opens the record source from the
 * public variables the list sets, hands the recordset to the navigator, and adds a row when asked
 * to or when the table is empty. Navigator signals drive the password handling: writeTypedPassword
 * hashes the typed text into Clave before a save and when the box is left, and clearPassword
 * empties the box after moves, saves and undos. The caret after each action comes from
 * forms::caretAfter, fed by fieldsNow and placed by putCaret, while closeEvent asks the navigator
 * to save, resets the four public variables, closes the recordset and stores the window's place.
 */
#include "appusers/frmUsuariosApli.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/Sesion.h"
#include "app/SecuritySettings.h"
#include "appusers/UsuariosApli.h"
#include "forms/CaretAfterAction.h"
#include "forms/RecordWindow.h"
#include "forms/WindowParts.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/controls/LineSelection.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/report/Printing.h"
#include "regista/RegistaReg.h"
#include "shell/FForm.h"
#include "tarvolib/clsFGen.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <functional>

namespace app {

namespace {

using platform::Variant;
namespace mb = platform::mb;
namespace db = platform::db;

// The window's object name, and the form name carried by every error context built from
// kErrorContext.
const QString kWindow = QStringLiteral("frmUsuariosApli");

const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, kWindow};

// Message text for a failed loading step: "Nº", the error number, a carriage return, then the
// description; error 5 with description X gives "Nº 5\rX".
QString numberBoxText(const platform::VbError& error)
{
    return QStringLiteral("Nº ") + QString::number(error.number()) + QLatin1Char('\r') + error.description();
}

// Errors the loading passes over: the step is left and loading goes on.
bool skippedWhileLoading(int number)
{
    // Only these five numbers match; every other number, including 0, is shown by formLoad's step
    // helper and stops the steps that follow.
    return number == 2448 || number == 2455 || number == 2478 || number == platform::vberr::NoCurrentRecord
           || number == 7951;
}

} // namespace

// Builds the controls, lays them out, binds the boxes to dat_ and wires the navigator's signals;
// nothing is read from the database until formLoad runs.
frmUsuariosApli::frmUsuariosApli(QWidget* parent) : QWidget(parent)
{
    setObjectName(kWindow);
    setWindowTitle(QStringLiteral("Usuarios de la Aplicación"));

    lblNombre_ = new QLabel(QStringLiteral("Usuario:"), this);
    txtNombre_ = new platform::controls::BoundTextBox(this);
    txtNombre_->setObjectName(QStringLiteral("txtNombre"));
    // Typing is capped at 25 characters for the name, 20 for the password and 100 for the control
    // value.
    txtNombre_->setMaxLength(25);
    txtNombre_->setTag(QStringLiteral("Usuario"));

    lblClave_ = new QLabel(QStringLiteral("Contraseña:"), this);
    txtClave_ = new platform::controls::BoundTextBox(this);
    txtClave_->setObjectName(QStringLiteral("txtClave"));
    txtClave_->setMaxLength(20);
    txtClave_->setTag(QStringLiteral("Contraseña"));
    // The text is masked twice, by the box's own password character and by the line edit's style
    // sheet (42 is the character code of '*'); verPassChanged changes only the first of the two.
    txtClave_->setPasswordChar(QLatin1Char('*'));
    txtClave_->lineEdit()->setStyleSheet(QStringLiteral("lineedit-password-character: 42"));

    chkVerPass_ = new QCheckBox(QStringLiteral("&Ver Contraseña"), this);
    chkVerPass_->setObjectName(QStringLiteral("chkVerPass"));

    lblGrupo_ = new QLabel(QStringLiteral("Grupo:"), this);
    cmbGrupo_ = new platform::controls::FormsComboBox(this);
    cmbGrupo_->setObjectName(QStringLiteral("cmbGrupo"));
    // A drop-down list, so the clerk picks a group instead of typing one; formLoad then loads the
    // groups recordset into this same combo.
    cmbGrupo_->setStyle(platform::controls::fmStyleDropDownList);
    cmbGrupo_->setTag(QStringLiteral("Grupo"));
    cmbGrupo_->AddItem(QStringLiteral("ADMIN"));
    cmbGrupo_->AddItem(QStringLiteral("USUARIO"));

    // The control value is bound to Cv2 but disabled and hidden; the window fills it only in
    // ValoresPorDefecto, on an added row, and otherwise it just holds the row's Cv2.
    txtCV2_ = new platform::controls::BoundTextBox(this);
    txtCV2_->setObjectName(QStringLiteral("txtCV2"));
    txtCV2_->setMaxLength(100);
    txtCV2_->setTag(QStringLiteral("Control"));
    txtCV2_->setEnabled(false);
    txtCV2_->setVisible(false);

    // The navigator strip moves, saves, undoes, adds and deletes rows of the recordset that
    // formLoad gives it.
    nav_ = new regista::RegistaReg(this);
    nav_->setObjectName(QStringLiteral("NavegadorReg"));
    // With no box to take the caret (the administrator shown) the window
    // holds the focus: the keys begin a new user in its name box.
    kept_ = std::make_unique<forms::RecordKeptAfterUndo>(
        *this, *nav_, [this](QWidget* widget) { return widget == this ? txtNombre_ : fieldOf(widget); },
        [this](QWidget& field) { return beginUserForTyping(field); });

    cmdClose_ = forms::closeButton(this);

    // Three rows of label and box; the show-password check sits in a third column beside the
    // password box.
    auto* fields = new QGridLayout;
    fields->addWidget(lblNombre_, 0, 0);
    fields->addWidget(txtNombre_, 0, 1);
    fields->addWidget(lblClave_, 1, 0);
    fields->addWidget(txtClave_, 1, 1);
    fields->addWidget(chkVerPass_, 1, 2);
    fields->addWidget(lblGrupo_, 2, 0);
    fields->addWidget(cmbGrupo_, 2, 1);
    // Column 1, which holds the boxes, takes all the spare width.
    fields->setColumnStretch(1, 1);
    txtNombre_->setMinimumWidth(200);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(nav_);
    bottom->addStretch(1);
    bottom->addWidget(cmdClose_);

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(fields);
    outer->addSpacing(8);
    outer->addLayout(bottom);
    // A fixed dialog: only its place is remembered.
    setFixedSize(sizeHint());

    // txtClave_ is left out of this loop and has no data field, so Clave changes only through
    // claveTyped and writeTypedPassword.
    for (platform::controls::BoundWidget* box : {static_cast<platform::controls::BoundWidget*>(txtNombre_),
                                                 static_cast<platform::controls::BoundWidget*>(cmbGrupo_),
                                                 static_cast<platform::controls::BoundWidget*>(txtCV2_)})
        box->setDataSource(&dat_);
    txtNombre_->setDataField(QStringLiteral("Usuario"));
    cmbGrupo_->setDataField(QStringLiteral("Grupo"));
    txtCV2_->setDataField(QStringLiteral("Cv2"));

    // Each edit in a bound box calls Deshacer(true), as formLoad does after adding a row, while
    // loading and re-reading call Deshacer(false).
    connect(txtNombre_, &platform::controls::BoundWidget::userChanged, this, [this] { nav_->Deshacer(true); });
    connect(cmbGrupo_, &platform::controls::BoundWidget::userChanged, this, [this] { nav_->Deshacer(true); });
    // The password box takes its own path: claveTyped also starts the row's edit, and claveLeft
    // hashes the text when the box loses focus.
    connect(txtClave_, &platform::controls::BoundWidget::userChanged, this, [this] { claveTyped(); });
    connect(txtClave_, &platform::controls::BoundWidget::LostFocus, this, [this] { claveLeft(); });
    connect(chkVerPass_, &QCheckBox::toggled, this, [this] { verPassChanged(); });
    connect(cmdClose_, &QPushButton::clicked, this, [this] { cmdClose_Click(); });

    // After every move the password box is emptied before currentRowChanged locks or unlocks the
    // admin's boxes, so a typed password never carries over to another user.
    connect(nav_, &regista::RecordNavigator::rsMoveComplete, this,
            [this](db::EventReasonEnum, const platform::VbError*, db::EventStatusEnum&, db::Recordset&) {
                clearPassword();
                currentRowChanged();
            });
    // The typed password is hashed into the row before the save; when guarded reports a failure it
    // yields false, and boContinuar = false then stops the save.
    connect(nav_, &regista::RecordNavigator::ClickSaveBefore, this, [this](bool& boContinuar) {
        const bool written =
            platform::guarded(kErrorContext.closing(QStringLiteral("NavegadorReg_ClickSaveBefore"),
                                                    platform::Article::Del, false), appTitle(),
                              [this] { writeTypedPassword(); });
        if (!written)
            boContinuar = false;
    });
    // The caret after each action, by the record windows' rule
    // (CaretAfterAction.h): never back into the password box.
    connect(nav_, &regista::RecordNavigator::ClickSaveAfter, this, [this](bool ok) {
        // A failed save leaves the boxes and the caret as they were.
        if (!ok)
            return;
        // The caret target is taken from the boxes as they stand, before the password box is
        // emptied and before putCaret clears lastField_.
        const forms::CaretTarget target = forms::caretAfter(forms::RecordAction::Saved, fieldsNow());
        clearPassword();
        putCaret(target);
    });
    // "Nuevo" on a new user nothing was typed into has no user to save
    // first: the user stays, begun again at its name.
    connect(nav_, &regista::RecordNavigator::ClickNewBefore, this, [this](bool& boContinuar) {
        // The blank new user is kept only when no other handler has refused yet, no box was typed
        // in (lastField_ is null), a row is current and that row is an add.
        if (!boContinuar || lastField_ || !hasCurrentRow() || dat_.Recordset()->EditMode() != db::adEditAdd)
            return;
        boContinuar = false;
        putCaret(forms::caretAfter(forms::RecordAction::Nuevo, fieldsNow()));
    });
    // A freshly added row starts with no box typed in, so a second "Nuevo" on it is caught by
    // ClickNewBefore.
    connect(nav_, &regista::RecordNavigator::ClickNewAfter, this, [this](bool added) {
        if (added)
            lastField_ = nullptr;
    });
    connect(nav_, &regista::RecordNavigator::ClickUndoAfter, this, [this](bool) {
        clearPassword();
        // kept_->keeping() tells an undone new user apart from an undone edit, and caretAfter may
        // place the caret differently for each.
        putCaret(forms::caretAfter(kept_->keeping() ? forms::RecordAction::UndoneNew
                                                    : forms::RecordAction::UndoneEdit,
                                   fieldsNow()));
    });
    // Refused (No, or the database kept the user), the caret leaves the
    // strip as after a deletion: no key typed next acts on its buttons.
    connect(nav_, &regista::RecordNavigator::ClickDelAfter, this, [this](bool deleted) {
        QWidget* focused = focusWidget();
        // The strip counts as focused when nothing has focus, or when the navigator itself or one
        // of its buttons has it.
        const bool onStrip = !focused || focused == nav_ || nav_->isAncestorOf(focused);
        // The caret moves when a row remains and either the user was deleted, or the delete was
        // refused with no pending change while the focus sat on the strip.
        if (hasCurrentRow() && (deleted || (!nav_->RegModif() && onStrip)))
            putCaret(forms::caretAfter(forms::RecordAction::Deleted, fieldsNow()));
    });
    // The box the clerk was typing in, for the caret after an undo.
    for (platform::controls::BoundWidget* box : {static_cast<platform::controls::BoundWidget*>(txtNombre_),
                                                 static_cast<platform::controls::BoundWidget*>(txtClave_),
                                                 static_cast<platform::controls::BoundWidget*>(cmbGrupo_)})
        connect(box, &platform::controls::BoundWidget::userChanged, this, [this, box] { lastField_ = box; });

    // Escape calls deshacerCambios, which hands the undo to the navigator's RecordUndo.
    escape_ = std::make_unique<platform::EscapeOwner>(*this, [this] { deshacerCambios(); });
}

frmUsuariosApli::~frmUsuariosApli()
{
    // kept_ holds references to the window and to nav_, so it is destroyed before nav_ is deleted.
    kept_.reset();
    // The navigator closes its recordset and the connection under it, which
    // the data control owns: it goes while the data control is there.
    delete nav_;
}

// True only with an open recordset positioned on a row, neither before the first row nor after the
// last; an empty table gives false.
bool frmUsuariosApli::hasCurrentRow() const
{
    const auto rs = dat_.Recordset();
    return rs && rs->State() == db::adStateOpen && !rs->isBOF() && !rs->isEOF();
}

// The steps run in a fixed order: title, place and connection; groups; record source; starting
// user; navigator; new row. Later steps use the recordset from the third, so one stop skips all of
// them.
void frmUsuariosApli::formLoad()
{
    // Only administrators keep the application's users, whoever opens the window.
    if (!Sesion::AccesoAdministradorAlCargar(kErrorContext.closing(QStringLiteral("Form_Load")))) {
        refused_ = true;
        platform::unloadForm(this);
        return;
    }
    // Each step is left at its first error; a few are passed over, any other
    // one is shown and unloads the window.
    bool stopped = false;
    auto step = [&](const std::function<void()>& body) {
        if (stopped)
            return;
        try {
            body();
        } catch (const std::exception& failure) {
            const platform::VbError error = platform::asVbError(failure);
            if (skippedWhileLoading(error.number()))
                return;
            // The error is shown once; stopped then skips every later step, and the window unloads
            // after the last one.
            platform::MsgBox(numberBoxText(error), mb::Exclamation, appTitle());
            stopped = true;
        }
    };

    step([&] {
        setWindowTitle(QStringLiteral("Usuarios de la Aplicación ") + appTitle());
        shell::FForm::CargaPosicionesIniciales(*this, 2);
        if (DataEnv::TARVO().State() != db::adStateOpen)
            FBDatos::AbreTARVODataEnv(false);
    });
    step([&] {
        bool loaded = false;
        // The groups come from a separate recordset on the same connection, which is closed once
        // copied into the combo; a failure to close is ignored.
        auto groups = FBDatos::CreaRecordsetADO(UsuariosApli::groupsSource(), DataEnv::TARVO());
        if (groups) {
            loaded = tarvolib::clsFGen().CargaComboDeRecordset(*cmbGrupo_, *groups);
            platform::ignoringErrors(platform::anyError, [&] { groups->Close(); });
        }
        // Both a null recordset and a failed load end here; the message is shown but no exception
        // is raised, so loading goes on.
        if (!loaded)
            platform::MsgBox(UsuariosApli::groupsLoadFailure(), mb::Critical, appTitle());
    });
    step([&] {
        // The record source is built from VerTodos, UsuarioApli and OrdenUsuarios, so these must
        // be set before the window loads.
        forms::configureDataControl(dat_, UsuariosApli::recordSource(VerTodos, UsuarioApli, OrdenUsuarios));
        dat_.Refresh();
        const Variant filter = dat_.Recordset()->Filter();
        // Any filter other than the number 0 is replaced by an empty string, so no earlier filter
        // is left on the recordset.
        if (!(filter.isNumber() && platform::CLng(filter) == 0))
            dat_.Recordset()->setFilter(Variant(QString()));
    });
    step([&] {
        // With VerTodos the whole list is open, and the cursor reaches UsuarioApli by a forward
        // search from the first row.
        if (VerTodos && !UsuarioApli.isEmpty()) {
            auto rs = dat_.Recordset();
            rs->MoveFirst();
            rs->Find(UsuariosApli::findCriterion(UsuarioApli), 0, db::adSearchForward);
        }
    });
    step([&] {
        // The settings go in before the recordset: adds and deletes are allowed, search and print
        // are off, and the window works as a record form.
        nav_->setFrmParent(this);
        nav_->setActualizarEnRegistroNuevo(false);
        nav_->setAllowAnadir(true);
        nav_->setAllowBuscar(false);
        nav_->setAllowDelete(true);
        nav_->setAllowPrint(false);
        nav_->setAppOrigen(appTitle());
        nav_->setCompartidoRs(false);
        nav_->setTipoFormulario(regista::FrmRegistro);
        nav_->ControlesNav();
        nav_->setRecordset(dat_.Recordset());
        nav_->ControlesNav(); // the position of the recordset just given
        // Starts the navigator with the loaded row marked unchanged, as happens after each
        // re-read.
        nav_->Deshacer(false);
    });
    step([&] {
        auto rs = dat_.Recordset();
        // An add happens both for NuevoRegistro and for an empty table, so an empty table opens on
        // a new user.
        if (NuevoRegistro || rs->RecordCount() == 0) {
            rs->AddNew();
            // Every user added here carries the defaults, opened from the
            // list's "Nuevo" or on an empty table alike.
            ValoresPorDefecto();
            // The navigator is refreshed for the added row and told it is changed, with
            // Deshacer(true) as after typing.
            nav_->ControlesNav();
            nav_->Deshacer(true);
        }
    });
    // A stopped step unloads the window here; loaded_ stays false, so activations do not re-read.
    if (stopped) {
        platform::unloadForm(this);
        return;
    }
    // The starting row is checked here for the administrator, since otherwise currentRowChanged
    // runs only on navigator moves.
    currentRowChanged();
    loaded_ = true;
}

bool frmUsuariosApli::event(QEvent* event)
{
    // Each activation, such as regaining focus, re-reads the row through ActualizaForm, but only
    // after loading has finished.
    if (event->type() == QEvent::WindowActivate && loaded_)
        ActualizaForm();
    // Opened on a saved user: the caret in none of its boxes, the password
    // box least of all, until the clerk chooses one.
    if (event->type() == QEvent::Show && loaded_ && !shown_) {
        // shown_ limits this to the first show after each load; closeEvent resets it.
        shown_ = true;
        // A new user is skipped here because ValoresPorDefecto already put the caret in the name
        // box.
        if (hasCurrentRow() && dat_.Recordset()->EditMode() != db::adEditAdd)
            putCaret(forms::caretAfter(forms::RecordAction::Opened, fieldsNow()));
    }
    return QWidget::event(event);
}

// Re-reads only an unchanged row: with a pending edit, an add or no current row it returns, so
// nothing typed is thrown away.
void frmUsuariosApli::ActualizaForm()
{
    try {
        auto rs = dat_.Recordset();
        if (!rs || nav_->RegModif() || !hasCurrentRow() || rs->EditMode() != db::adEditNone)
            return;
        // Read again when a box the window showed closes: the box the clerk
        // was in keeps its caret and selection when it shows the same text.
        auto* line = qobject_cast<QLineEdit*>(focusWidget());
        const QString text = line ? line->text() : QString();
        const auto selection = line ? platform::controls::LineSelection::of(*line) : platform::controls::LineSelection{};
        // The bookmark brings the cursor back to the same user after Requery.
        const Variant bookmark = rs->Bookmark();
        rs->Requery();
        rs->setBookmark(bookmark);
        nav_->Deshacer(false);
        // When the re-read changed the box's text, the caret is left where the control puts it.
        if (line && line->text() == text)
            selection.putBack(*line);
    } catch (const std::exception& failure) {
        const platform::VbError error = platform::asVbError(failure);
        // Error number 1 is passed over silently; any other error is shown with its number.
        if (error.number() == 1)
            return;
        platform::MsgBox(QString::number(error.number()) + QStringLiteral("\r\r") + error.description(), mb::OKOnly);
    }
}

// For the administrator (isAdministrator on the row's Usuario, with Null read as empty) the name
// and group boxes and deletion are turned off; any other user turns all three back on.
void frmUsuariosApli::currentRowChanged()
{
    platform::guarded(kErrorContext.closing(QStringLiteral("datPrimaryRS_MoveComplete"), platform::Article::Del,
                                            false), appTitle(), [this] {
        if (!hasCurrentRow())
            return;
        const bool admin = UsuariosApli::isAdministrator(
            platform::CStr(tarvolib::clsFGen().Nz(dat_.Recordset()->value(QStringLiteral("Usuario")),
                                                  Variant(QString()))));
        txtNombre_->setEnabled(!admin);
        cmbGrupo_->setEnabled(!admin);
        nav_->setAllowDelete(!admin);
    });
}

void frmUsuariosApli::verPassChanged()
{
    platform::guarded(kErrorContext.closing(QStringLiteral("chkVerPass_Click"), platform::Article::Del, false),
                      appTitle(), [this] {
        // A null QChar shows the text plainly; '*' masks it again.
        txtClave_->setPasswordChar(chkVerPass_->isChecked() ? QChar() : QLatin1Char('*'));
    });
}

void frmUsuariosApli::claveTyped()
{
    // Deshacer(true) marks the row changed for the navigator, as typing in a bound box does.
    nav_->Deshacer(true);
    // Typing starts the row's edit as typing into a bound box does, so the
    // navigator knows there is something to save or undo.
    platform::ignoringErrors(platform::anyError, [&] {
        auto rs = dat_.Recordset();
        if (hasCurrentRow() && rs->EditMode() == db::adEditNone) {
            const db::Field clave = rs->Fields(QStringLiteral("Clave"));
            // Writing the field its own value moves the row into edit mode without changing the
            // stored hash; any error here is dropped.
            clave.setValue(clave.Value());
        }
    });
}

void frmUsuariosApli::claveLeft()
{
    platform::guarded(kErrorContext.closing(QStringLiteral("txtClave_LostFocus"), platform::Article::Del, false),
                      appTitle(), [this] { writeTypedPassword(); });
}

// hashedText_ means the same text is hashed only once. Example: typing "abc" and tabbing away
// writes its hash and sets hashedText_ to "abc"; a save that follows finds the two equal and
// returns.
void frmUsuariosApli::writeTypedPassword()
{
    if (!hasCurrentRow())
        return;
    auto rs = dat_.Recordset();
    const QString typed = txtClave_->Text();
    if (typed == hashedText_)
        return;
    if (typed.isEmpty()) {
        // Nothing typed any more: the stored hash stays.
        const db::Field clave = rs->Fields(QStringLiteral("Clave"));
        // When the clerk typed and then erased the text, OriginalValue undoes any hash written
        // earlier in this edit.
        clave.setValue(clave.OriginalValue());
    } else {
        UsuariosApli::writePasswordHash(*rs, typed);
    }
    hashedText_ = typed;
}

void frmUsuariosApli::clearPassword()
{
    // Emptying hashedText_ as well means the next typed text is always hashed, even when it
    // matches the earlier one.
    txtClave_->setText(QString());
    hashedText_.clear();
}

// Used by formLoad after AddNew and by the navigator: it sets the group to USUARIO, fills the
// control value from controlValue() and puts the caret in the name box, ignoring any focus
// failure.
void frmUsuariosApli::ValoresPorDefecto()
{
    platform::guarded(kErrorContext.closing(QStringLiteral("ValoresPorDefecto"), platform::Article::Del, false),
                      appTitle(), [this] {
        cmbGrupo_->setValue(Variant(QStringLiteral("USUARIO")));
        txtCV2_->setText(controlValue());
        platform::ignoringErrors(platform::anyError, [&] { txtNombre_->SetFocus(); });
    });
}

bool frmUsuariosApli::ValidadoRegistro()
{
    // The checks run in order and stop at the first failure, whose message comes from Requerido,
    // ValidateComboALista or the duplicate box: the name is filled, then the password, then a
    // group from the list, then, for an added row, a name not already in USUS_APLI. result stays
    // false unless every check passes.
    return platform::guarded(false,
                             kErrorContext.closing(QStringLiteral("ValidadoRegistro"), platform::Article::De,
                                                   false), appTitle(), [this](bool& result) {
        tarvolib::clsFGen fgen;
        fgen.setAppOrigen(appTitle());
        if (fgen.Requerido(*txtNombre_))
            return;
        auto rs = dat_.Recordset();
        // An empty box keeps the stored hash; without one a password is
        // required.
        const bool hasHash = hasCurrentRow() && UsuariosApli::isPasswordHash(rs->value(QStringLiteral("Clave")));
        // Example: a saved user with a hash and an empty box passes; an empty box on a row whose
        // Clave is not a hash fails at Requerido.
        if ((!txtClave_->Text().isEmpty() || !hasHash) && fgen.Requerido(*txtClave_))
            return;
        if (fgen.ValidateComboALista(*cmbGrupo_, true))
            return;
        // The duplicate lookup runs only on an added row.
        if (rs && rs->EditMode() == db::adEditAdd
            && FBDatos::IdExiste(Variant(txtNombre_->Text()), QStringLiteral("USUS_APLI"), QStringLiteral("Usuario"),
                                 QStringLiteral("String"))
                   != 0) {
            // The box's tag names the field in the message, with "Usuario" when the tag is empty.
            const QString name = txtNombre_->Tag().isEmpty() ? QStringLiteral("Usuario") : txtNombre_->Tag();
            platform::MsgBox(UsuariosApli::duplicateMessage(name), mb::Exclamation, appTitle());
            return;
        }
        result = true;
    });
}

// A printer error is reported as a cancellation by the user; any other error goes to the error
// report.
void frmUsuariosApli::ImprimeForm()
{
    try {
        platform::report::PrintForm(*this);
    } catch (const std::exception& failure) {
        const platform::VbError error = platform::asVbError(failure);
        if (error.number() == platform::vberr::PrinterError)
            platform::MsgBox(QStringLiteral("Impresión cancelada por el usuario."), mb::Exclamation, appTitle());
        else
            platform::showErrorReport(error,
                                      kErrorContext.closing(QStringLiteral("ImprimeForm"), platform::Article::De,
                                                            false), appTitle());
    }
}

void frmUsuariosApli::deshacerCambios()
{
    nav_->RecordUndo();
}

QWidget* frmUsuariosApli::fieldOf(QWidget* widget) const
{
    // Walks up from widget to the window, so a child inside one of the boxes counts as that box; a
    // disabled box, such as the admin's name, gives null.
    for (QWidget* w = widget; w && w != this; w = w->parentWidget()) {
        if (w == txtNombre_ || w == txtClave_ || w == cmbGrupo_)
            return w->isEnabled() ? w : nullptr;
    }
    return nullptr;
}

// Returns false unless RecordNew left a current row that is being added; the focus then goes to
// field only if that box is enabled.
bool frmUsuariosApli::beginUserForTyping(QWidget& field)
{
    nav_->RecordNew();
    if (!hasCurrentRow() || dat_.Recordset()->EditMode() != db::adEditAdd)
        return false;
    // The typing goes on where the clerk is.
    if (field.isEnabled())
        field.setFocus(Qt::OtherFocusReason);
    return true;
}

forms::RecordFieldsNow frmUsuariosApli::fieldsNow() const
{
    // A snapshot for forms::caretAfter. The password box is flagged so the rule can keep the caret
    // out of it, and the first field is the name, or the group when the name is disabled, or null
    // when both are, as for the administrator.
    forms::RecordFieldsNow now;
    now.focused = fieldOf(focusWidget());
    now.edited = lastField_;
    now.newRecordField = txtNombre_;
    now.takesCaret = [](QWidget* box) { return box->isEnabled() && box->isVisible(); };
    now.isShown = [](QWidget* box) { return box->isVisible(); };
    now.isPassword = [this](QWidget* box) { return box == txtClave_ || txtClave_->isAncestorOf(box); };
    now.firstField = [this](bool) -> QWidget* {
        for (QWidget* box : {static_cast<QWidget*>(txtNombre_), static_cast<QWidget*>(cmbGrupo_)}) {
            if (box->isEnabled() && box->isVisible())
                return box;
        }
        return nullptr;
    };
    return now;
}

void frmUsuariosApli::putCaret(const forms::CaretTarget& target)
{
    // lastField_ is cleared at every placement, so only typing after it counts for the next undo.
    lastField_ = nullptr;
    // A target whose next key begins a record arms kept_ on the row now shown.
    if (target.key == forms::NextKey::BeginsRecord)
        kept_->keepShownRecord();
    if (target.field)
        forms::placeCaret(target);
    else
        setFocus(Qt::OtherFocusReason);
}

// Hashes the password first, as the navigator does before saving, then closes only when
// GuardarCambios allows it; closeEvent asks GuardarCambios again.
void frmUsuariosApli::cmdClose_Click()
{
    try {
        writeTypedPassword();
        if (nav_->GuardarCambios())
            close();
    } catch (const std::exception& failure) {
        const platform::VbError error = platform::asVbError(failure);
        // ProviderMultipleStep returns with no message and leaves the window open.
        if (error.number() == platform::vberr::ProviderMultipleStep)
            return;
        platform::MsgBox(numberBoxText(error), mb::Exclamation, appTitle());
    }
}

void frmUsuariosApli::closeEvent(QCloseEvent* event)
{
    // A refused window closes without saving or resetting anything, because formLoad loaded
    // nothing.
    if (refused_) {
        event->accept();
        return;
    }
    // result starts true, so the window still closes if GuardarCambios throws.
    const bool mayClose = platform::guarded(true,
                                            kErrorContext.closing(QStringLiteral("Form_Unload"), platform::Article::De,
                                                                  false), appTitle(),
                                            [this](bool& result) { result = nav_->GuardarCambios(); });
    if (!mayClose) {
        event->ignore();
        return;
    }
    // The four public variables go back to their defaults, so the next opening starts on the first
    // user by name unless the list sets them again.
    UsuarioApli.clear();
    NuevoRegistro = false;
    VerTodos = false;
    OrdenUsuarios.clear();
    platform::ignoringErrors(platform::anyError, [&] {
        auto rs = dat_.Recordset();
        if (rs && rs->State() == db::adStateOpen)
            rs->Close();
    });
    platform::ignoringErrors(platform::anyError, [&] { shell::FForm::GuardaPosicionesIniciales(*this); });
    // loaded_ and shown_ are reset so the next load and first show behave as on a first opening.
    loaded_ = false;
    shown_ = false;
    event->accept();
}

} // namespace app
