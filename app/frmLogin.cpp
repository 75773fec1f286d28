/*
 * Builds the sign-in dialog and drives its three buttons against the settings shared in Globales
 * and the TARVO connection of DataEnv. formLoad prepares the ini file, the offered name and
 * CadenaConexion, and may hand over at once to the database dialog cmd_config_Click; showEvent
 * then queues Form_Activate to place the focus. cmdOK_Click opens TARVO when needed, asks
 * SignIn::ComprobarUsuario, and either starts the session or counts a failure in intentos_. Each
 * path that ends the showing first sets LoginCorrecto and then hides the window. Exceptions are
 * turned into VbError and shown in a box, most of them in a "Linea:" report that carries the last
 * step reached.
 */
#include "app/frmLogin.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "app/Sesion.h"
#include "app/SignIn.h"

#include "platform/ErrorReport.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/db/Connection.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>

#include <pwd.h>
#include <unistd.h>

namespace app {

namespace mb = platform::mb;
using platform::VbError;

namespace {

// The window's object name and the owner name in its error reports; it is the same text formName()
// returns.
const QString kFormName = QStringLiteral("frmLogin");
const platform::ErrorContext kErrorContext{platform::OwnerKind::Form, kFormName};
// The message boxes of this window break their lines with a carriage return.
const QString CR = QStringLiteral("\r");

// The "Linea:" report of the load and the check.
void lineReport(int line, const VbError& error, const char* procedure)
{
    // line is the caller's step counter, not a source line: a failure after line = 13 shows
    // "Linea: 13", then "Error " with the number, then the description in parentheses and the
    // procedure name.
    platform::MsgBox(QStringLiteral("Linea: ") + QString::number(line) + CR + QStringLiteral("Error ")
                         + QString::number(error.number()) + CR + QStringLiteral(" (") + error.description()
                         + QStringLiteral(") en procedimiento ") + QString::fromLatin1(procedure)
                         + QStringLiteral(" del Formulario frmLogin."),
                     mb::Critical + mb::OKOnly, appTitle());
}

// Login name of the effective user, read from the password database; an empty string when getpwuid
// finds no entry or the entry has no name.
QString systemUserName()
{
    if (const passwd* entry = getpwuid(geteuid()); entry && entry->pw_name)
        return QString::fromLocal8Bit(entry->pw_name);
    return {};
}

} // namespace

// Every widget is created with this dialog (or the label's own parent) as parent, so the dialog
// owns and deletes them; the defaulted destructor needs nothing more.
frmLogin::frmLogin(QWidget* parent)
    : QDialog(parent),
      lblUser_(new QLabel(QStringLiteral("&Usuario:"), this)),
      lblPassword_(new QLabel(QStringLiteral("&Contraseña:"), this)),
      user_(new QLineEdit(this)),
      password_(new QLineEdit(this)),
      ok_(new QPushButton(this)),
      cancel_(new QPushButton(this)),
      config_(new QPushButton(QStringLiteral("&Configuración"), this))
{
    setObjectName(kFormName);
    setWindowTitle(QStringLiteral("Inicio de sesión"));
    // A dialog frame with a title and a close button only, since CustomizeWindowHint drops the
    // default title-bar buttons.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
                   | Qt::MSWindowsFixedSizeDialogHint);

    lblUser_->setObjectName(QStringLiteral("lblLabels0"));
    lblPassword_->setObjectName(QStringLiteral("lblLabels1"));
    user_->setObjectName(QStringLiteral("txtUserName"));
    password_->setObjectName(QStringLiteral("txtPassword"));
    password_->setEchoMode(QLineEdit::Password);
    // The buddies let the &Usuario and &Contraseña accelerators move the focus into their boxes.
    lblUser_->setBuddy(user_);
    lblPassword_->setBuddy(password_);

    ok_->setObjectName(QStringLiteral("cmdOK"));
    ok_->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    ok_->setToolTip(QStringLiteral("Aceptar"));
    // OK is the default button, so Enter in either box presses it; Cancel and Configuración are
    // not auto-default, so focusing them does not take Enter away from OK.
    ok_->setDefault(true);
    ok_->setAutoDefault(true);
    cancel_->setObjectName(QStringLiteral("cmdCancel"));
    cancel_->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    cancel_->setToolTip(QStringLiteral("Cancelar"));
    cancel_->setAutoDefault(false);
    config_->setObjectName(QStringLiteral("cmd_config"));
    config_->setToolTip(QStringLiteral("Configuración de la Aplicación"));
    config_->setAutoDefault(false);

    auto* fields = new QGridLayout;
    fields->addWidget(lblUser_, 0, 0);
    fields->addWidget(user_, 0, 1);
    fields->addWidget(lblPassword_, 1, 0);
    fields->addWidget(password_, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(config_);
    buttons->addStretch();
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(buttons);
    user_->setMinimumWidth(200);
    setTabOrder(user_, password_);
    setTabOrder(password_, ok_);
    setTabOrder(ok_, cancel_);
    setTabOrder(cancel_, config_);

    // Passing this as context disconnects the lambdas when the dialog is destroyed.
    connect(ok_, &QPushButton::clicked, this, [this] { cmdOK_Click(); });
    connect(cancel_, &QPushButton::clicked, this, [this] { cmdCancel_Click(); });
    connect(config_, &QPushButton::clicked, this, [this] { cmd_config_Click(); });
}

frmLogin::~frmLogin() = default;

void frmLogin::formLoad()
{
    // Set before each step, so the report in the catch names the step that threw.
    int line = 1;
    try {
        // The failure count restarts at each load, so the three attempts count per showing of a
        // loaded window.
        intentos_ = 0;
        line = 2;
        Globales::RutaIni = Globales::IniFilePath();
        line = 4;
        // First run: an empty ini is created and the database dialog runs, and the return skips
        // the reading of USER and the settings, so the name box stays empty; if the file cannot be
        // created, PathFileAccessError is reported as "Linea: 5".
        if (!QFileInfo::exists(Globales::RutaIni)) {
            line = 5;
            QFile empty(Globales::RutaIni);
            if (!empty.open(QIODevice::WriteOnly))
                throw VbError(platform::vberr::PathFileAccessError);
            empty.close();
            line = 6;
            cmd_config_Click();
            return;
        }
        line = 7;
        // Only a std::exception from reading USER is swallowed; USER then keeps whatever value it
        // had.
        try {
            Globales::LeerIniUSER();
        } catch (const std::exception&) {
            // No user in the ini: the box starts empty.
        }
        line = 8;
        user_->setText(Globales::USER.isEmpty() ? systemUserName() : Globales::USER);
        line = 9;
        // Cleared first, so the test below sees only what the two loads that follow put in PATHBD.
        Globales::PATHBD.clear();
        line = 10;
        Globales::CargarValoresIniDefecto();
        line = 11;
        Globales::CargarValoresIniciales(QString());
        line = 12;
        // A path made only of blanks counts as missing and leads to the notice and the database
        // dialog.
        if (!Globales::PATHBD.trimmed().isEmpty()) {
            line = 13;
            Globales::CadenaConexion = SignIn::CadenaConexionDe(Globales::PATHBD);
        } else {
            line = 14;
            platform::MsgBox(QStringLiteral("No se encuentra la ubilicación de la Base de Datos.") + CR + CR
                                 + QStringLiteral("A continuación debe seleccione el fichero de la base de datos "
                                                  "para poder ejecutar la aplicación..."),
                             mb::Exclamation + mb::OKOnly, appTitle());
            cmd_config_Click();
        }
    } catch (const std::exception& error) {
        // asVbError turns any std::exception into a VbError, so the report always has a number and
        // a description.
        lineReport(line, platform::asVbError(error), "Form_Load");
    }
}

void frmLogin::showEvent(QShowEvent* event)
{
    // The zero-delay timer runs Form_Activate after control returns to the event loop, once the
    // window is up; it is queued on every show and dropped if the dialog is destroyed first.
    QDialog::showEvent(event);
    // After the window is really up, as an activation.
    QTimer::singleShot(0, this, [this] { Form_Activate(); });
}

void frmLogin::Form_Activate()
{
    // Errors inside are handled by platform::guarded under this window's context and the procedure
    // name, not passed to the caller.
    platform::guarded(kErrorContext.closing("Form_Activate"), appTitle(), [&] {
        // A known USER was already put in the name box by formLoad, so the password is what is
        // left to type.
        if (!Globales::USER.isEmpty())
            password_->setFocus();
        else {
            // The name proposed is selected: a name typed replaces it.
            user_->setFocus();
            user_->selectAll();
        }
    });
}

void frmLogin::cmd_config_Click()
{
    try {
        // The file proposed lies in the program folder's "data" subfolder when that folder exists,
        // else in the program folder itself; the dialog opens in the folder of that proposal.
        const QString program = platform::programFolder();
        const bool hasData = QFileInfo(QDir(program).filePath(QStringLiteral("data"))).isDir();
        platform::FileDialogRequest request;
        request.title = QStringLiteral("Abrir base de datos de Microsoft Access");
        request.filter = QStringLiteral("MDB de Microsoft Access (*.mdb)|*.mdb")
            + QStringLiteral("|Todos los archivos (*.*)|*.*");
        request.filterIndex = 1;
        request.fileName = hasData ? QDir(program).filePath(QStringLiteral("data/tarvo33.mdb"))
                                   : QDir(program).filePath(QStringLiteral("tarvo33.mdb"));
        request.initialFolder = QFileInfo(request.fileName).absolutePath();
        const QString chosen = platform::prompts().openFile(request);
        // An empty answer means the dialog was cancelled: a message, and PATHBD and CadenaConexion
        // keep their values.
        if (chosen.isEmpty()) {
            Objetos::clsMensajes().MsjOperacionCanceladaUsuario();
            return;
        }
        const int answer = platform::MsgBox(QStringLiteral("Se va a enlazar esta Base de Datos: ") + CR + CR + chosen
                                                + CR + CR + QStringLiteral("¿Desea continuar?"),
                                            mb::OKCancel + mb::Question + mb::DefaultButton1,
                                            QStringLiteral("CONFORMIDAD"));
        // Any answer but OK cancels in the same way.
        if (answer != mb::OK) {
            Objetos::clsMensajes().MsjOperacionCanceladaUsuario();
            return;
        }
        // The path is trimmed and saved to the ini before the connection is built and opened, so
        // if openTARVO throws, the new path is already saved and the success box is skipped.
        Globales::PATHBD = chosen.trimmed();
        Globales::GuardarIniPATHBD();
        Globales::CadenaConexion = SignIn::CadenaConexionDe(Globales::PATHBD);
        DataEnv::openTARVO();
        platform::MsgBox(QStringLiteral("¡Base de Datos conectada con éxito!") + CR + CR
                             + QStringLiteral("Escriba su nombre de usuario y contraseña..."),
                         mb::Information + mb::OKOnly, appTitle());
        // The focus goes to the first empty box, or to OK when both are filled.
        focusAfterDialog();
    } catch (const std::exception& error) {
        platform::showErrorReport(platform::asVbError(error), kErrorContext.closing("cmd_config_Click"), appTitle());
    }
}

void frmLogin::focusAfterDialog()
{
    if (user_->text().isEmpty())
        user_->setFocus();
    else if (password_->text().isEmpty())
        password_->setFocus();
    else
        ok_->setFocus();
}

void frmLogin::cmdOK_Click()
{
    int line = 1;
    // Taken outside the try, so an exception from DataEnv::TARVO() itself reaches the caller.
    platform::db::Connection& tarvo = DataEnv::TARVO();
    try {
        // Opened only when closed and a connection string exists; otherwise ComprobarUsuario gets
        // the connection as it is, and its errors arrive in the catch as step 2.
        if (tarvo.State() == platform::db::adStateClosed && !Globales::CadenaConexion.isEmpty())
            DataEnv::openTARVO();
        line = 2;
        QString grupo;
        const SignIn::Resultado result = SignIn::ComprobarUsuario(tarvo, user_->text(), password_->text(), &grupo);
        line = 3;
        // No users: the attempt is not counted and no box is shown.
        if (result == SignIn::Resultado::SinUsuarios)
            return;
        line = 5;
        if (result == SignIn::Resultado::Correcto) {
            // The name is used exactly as typed, without trimming, for the session and for USER;
            // TARVO is closed before the window hides.
            LoginCorrecto = true;
            // Rights follow this, whatever the ini file says later on.
            Sesion::Inicia(user_->text(), grupo);
            Globales::USER = user_->text();
            Globales::GuardarIniUSER();
            tarvo.Close();
            hide();
            return;
        }
        line = 6;
        // Example: the first and second failures show the box and select the password; the third
        // sets LoginCorrecto false and hides the window without a box.
        ++intentos_;
        if (intentos_ >= 3) {
            LoginCorrecto = false;
            tarvo.Close();
            hide();
            return;
        }
        platform::MsgBox(QStringLiteral("La contraseña no es válida") + CR + CR + QStringLiteral("¡Vuelva a intentarlo!"),
                         mb::Critical + mb::OKOnly, QStringLiteral("Inicio de sesión"));
        // The password is selected, so the next typing replaces it.
        password_->setFocus();
        password_->selectAll();
    } catch (const std::exception& caught) {
        const VbError error = platform::asVbError(caught);
        // A folder in the way of a file the database needs beside it: the
        // file is there, and choosing it again would not help.
        if (platform::db::databaseFailureOf(error) == platform::db::DatabaseFailure::FolderRefusesFiles) {
            platform::MsgBox(error.description(), mb::Exclamation + mb::OKOnly, appTitle());
            return;
        }
        // These two provider errors lead through a notice to the database dialog; any other error
        // gets the "Linea:" report, with step 1 for a failed open and 2 for a failed check.
        if (error.number() == platform::vberr::ProviderUnspecified
            || error.number() == platform::vberr::ProviderAuthentication) {
            platform::MsgBox(QStringLiteral("No se encuetra la base de datos. ") + CR
                                 + QStringLiteral("Por favor seleccione la base de datos pulsando el botón de "
                                                  "configuración..."),
                             mb::Exclamation + mb::OKOnly, appTitle());
            cmd_config_Click();
        } else {
            lineReport(line, error, "cmdOK_Click");
        }
    }
}

void frmLogin::cmdCancel_Click()
{
    // Cancel leaves intentos_ as it is; only LoginCorrecto and the hidden window tell start-up the
    // result.
    LoginCorrecto = false;
    hide();
}

void frmLogin::reject()
{
    // Esc is Cancel; the frame's close ends the showing with LoginCorrecto false.
    cmdCancel_Click();
}

} // namespace app
