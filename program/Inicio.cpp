/*
 * Start-up with two replaceable checks, the library check and the version check, each kept in a
 * function-local static that falls back to the real call when empty. Main first confirms that the
 * library answers, letting the user go on at their own risk after an error. It then shows the
 * splash, runs sign-in modally, loads the ini values and loads frmMain by name. The version check
 * runs while the splash is still up; only then is the splash dropped and the main window shown.
 * Errors inside that sequence end in an error report, and the result is whether any top-level
 * window is still visible.
 */
#include "program/Inicio.h"

#include "app/AppTitle.h"
#include "app/BDControl.h"
#include "app/CompruebaDatosIni.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "app/Sesion.h"
#include "app/frmLogin.h"
#include "app/frmSplash.h"

#include "invoices/RemesaEnCurso.h"

#include "platform/ErrorReport.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"

#include <QApplication>
#include <QPointer>

namespace program::Inicio {

using namespace app;

namespace mb = platform::mb;
using platform::VbError;

namespace {

const QString CR = QStringLiteral("\r");

std::function<void()>& libraryCheck()
{
    static std::function<void()> check;
    return check;
}

std::function<void()>& versionCheck()
{
    static std::function<void()> check;
    return check;
}

// The real check asks the message library object for its file version and discards the answer:
// only an exception counts.
void checkLibrary()
{
    if (libraryCheck())
        libraryCheck()();
    else
        (void)Objetos::clsMensajes().ArchiVersion();
}

// False when the user chose to stop after a library error.
bool libraryAnswers()
{
    try {
        checkLibrary();
    } catch (const std::exception& caught) {
        // Any std::exception is turned into a VbError so that its number and description can be
        // shown.
        const VbError error = platform::asVbError(caught);
        platform::MsgBox(QStringLiteral("Error al acceder a la librería tarvolib.dll") + CR + CR
                             + QStringLiteral("Nº error ") + QString::number(error.number()) + QStringLiteral(": ")
                             + error.description() + QStringLiteral(" (en procedimiento Main del Módulo Inicio).") + CR
                             + QStringLiteral("¡Consulte con el proveedor de la aplicación!"),
                         mb::Critical + mb::OKOnly, appTitle());
        // DefaultButton2 makes No the default, so pressing Enter stops the program.
        const int answer = platform::MsgBox(
            QStringLiteral("El error anterior puede hacer que la aplicación funcione incorrectamente.") + CR
                + QStringLiteral("¿Desea continuar con la ejecución de la aplicación bajo su responsabilidad?"),
            mb::YesNo + mb::Question + mb::DefaultButton2, appTitle());
        return answer == mb::Yes;
    }
    // Reached only when the library answered: each library object gets the application title
    // through setAppOrigen.
    const QString title = appTitle();
    Objetos::clsMensajes().setAppOrigen(title);
    Objetos::clsCSQL().setAppOrigen(title);
    Objetos::clsFFechas().setAppOrigen(title);
    Objetos::clsFGen().setAppOrigen(title);
    Objetos::clsProfile().setAppOrigen(title);
    Objetos::clsFZip().setAppOrigen(title);
    return true;
}

bool anyWindowVisible()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window->isVisible())
            return true;
    return false;
}

} // namespace

void setLibraryCheck(std::function<void()> check)
{
    libraryCheck() = std::move(check);
}

void setVersionCheck(std::function<void()> check)
{
    versionCheck() = std::move(check);
}

bool Main()
{
    if (!libraryAnswers())
        return false;

    try {
        frmSplash& splash = platform::form<frmSplash>();
        platform::showModeless(splash);
        splash.repaint();

        Sesion::Termina();
        frmLogin& login = platform::form<frmLogin>();
        platform::showModal(login);
        // A failed or cancelled sign-in returns false at once, skipping the visible-window check
        // at the end.
        if (!login.LoginCorrecto)
            return false;
        platform::unloadForm(&login);

        // USER stays the signed-in name: the ini's is not read back.
        Globales::CargarValoresIniDefecto();
        Globales::CargarValoresIniciales(QString());
        Objetos::clsFGen().Espera(1);

        // A null result, meaning no window by that name could be made, becomes ObjectRequired.
        QWidget* frame = platform::formByName(QStringLiteral("frmMain"));
        if (!frame)
            throw VbError(platform::vberr::ObjectRequired);
        // QPointer turns null if the window is destroyed while it loads or during the version
        // check; that case is thrown as ObjectUnloaded rather than using the pointer.
        QPointer<QWidget> main = frame;
        platform::loadForm(*frame);

        if (Globales::COMPROBAR_VERSION) {
            if (versionCheck())
                versionCheck()();
            else
                BDControl::VerificaVersiones();
        }
        // The splash is unloaded only after the version check, so it stays up while that check
        // runs.
        platform::unloadForm(platform::findForm(QStringLiteral("frmSplash")));
        if (!main)
            throw VbError(platform::vberr::ObjectUnloaded);
        platform::showModeless(*main);
        // A remittance the program was killed in the middle of is settled
        // before the clerk acts.
        invoices::Recibos::TerminaRemesasEnCurso();
        Globales::CompruebaDatosIni();
    } catch (const std::exception& error) {
        const platform::ErrorContext inicio{platform::OwnerKind::Module, QStringLiteral("Inicio")};
        // The error is reported as raised in Main of module Inicio and is not rethrown.
        platform::showErrorReport(platform::asVbError(error), inicio.closing("Main"), appTitle());
    }
    // A failure after the main window was shown still leaves a visible window, so the program goes
    // on in the event loop.
    return anyWindowVisible();
}

} // namespace program::Inicio
