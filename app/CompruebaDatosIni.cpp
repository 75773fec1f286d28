/*
 * Checks, once the working context is loaded, that the current company, client and contract and
 * the receipts and backup folders are set. It also checks that the contract exists in CONTRATOS
 * for that company. Each gap adds one line to a list, and an empty list ends the check silently.
 * When there are gaps, a user of group ADMIN is asked whether to open frmOptions modally over
 * frmMain, after which the main window's status bar is refreshed; anyone else only sees the list.
 * Errors raised inside are reported through platform::guarded under this procedure's name.
 */
#include "app/CompruebaDatosIni.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"

#include <QMetaObject>

namespace app::Globales {

namespace mb = platform::mb;

namespace {

const QString CR = QStringLiteral("\r");

// One indented line of the list: missing("Carpeta BackUp") gives `   - Falta el dato "Carpeta
// BackUp".` followed by CR.
QString missing(const QString& label)
{
    return QStringLiteral("   - Falta el dato \"") + label + QStringLiteral("\".") + CR;
}

bool contractExists()
{
    const platform::Variant code = FBDatos::DLookup(
        QStringLiteral("COD_CTO"), QStringLiteral("CONTRATOS"),
        app::FBDatos::CriterioEmpresaContrato(EMPRESA, CONTRATO));
    // A Null lookup (no such contract for EMPRESA) becomes an empty string through Nz, so it
    // counts as absent.
    return !platform::CStr(Objetos::clsFGen().Nz(code, platform::Variant(QString()))).isEmpty();
}

// Asks frmMain, when it is open, to redraw its current-company and current-contract panels by slot
// name; with no frmMain nothing happens.
void refreshStatusBar()
{
    if (QWidget* frame = platform::findForm(QStringLiteral("frmMain"))) {
        QMetaObject::invokeMethod(frame, "BarraEstadoActualizaEmprActual");
        QMetaObject::invokeMethod(frame, "BarraEstadoActualizaCtoActual");
    }
}

} // namespace

void CompruebaDatosIni()
{
    platform::guarded(platform::procedureClosing(QStringLiteral("CompruebaDatosIni"), platform::OwnerKind::Module,
                                                 QStringLiteral("Globales")),
                      appTitle(), [&] {
                          QString lines;
                          if (EMPRESA.isEmpty())
                              lines += missing(QStringLiteral("Empresa Actual"));
                          if (CLIENTE.isEmpty())
                              lines += missing(QStringLiteral("Cliente Actual"));
                          // An empty CONTRATO short-circuits the test, so the lookup only runs
                          // when there is a code to search for.
                          if (CONTRATO.isEmpty() || !contractExists())
                              lines += missing(QStringLiteral("Contrato Actual"));
                          if (PATHRECIBOS.isEmpty())
                              lines += missing(QStringLiteral("Carpeta Recibos"));
                          if (PATHBACKUP.isEmpty())
                              lines += missing(QStringLiteral("Carpeta BackUp"));
                          if (lines.isEmpty())
                              return;

                          const QString head = QStringLiteral("La información de la ventana \"Opciones\" está incompleta");
                          // The group comparison ignores case, so "admin" and "Admin" also count
                          // as administrators.
                          if (FBDatos::GrupoDeUsuario().toUpper() == QStringLiteral("ADMIN")) {
                              platform::Beep();
                              const int answer = platform::MsgBox(
                                  head + QStringLiteral(".") + CR + QStringLiteral("Compruebe los siguientes datos: ")
                                      + CR + CR + lines + CR + QStringLiteral("¿Desea modificar estos datos ahora?"),
                                  mb::YesNo + mb::Question + mb::DefaultButton1, appTitle());
                              // Any answer but Yes ends the check with the data still incomplete;
                              // it is not asked again here.
                              if (answer != mb::Yes)
                                  return;
                              QWidget* options = platform::formByName(QStringLiteral("frmOptions"));
                              // A missing options form raises ObjectRequired, which guarded then
                              // reports.
                              if (!options)
                                  throw platform::VbError(platform::vberr::ObjectRequired);
                              platform::showModal(*options, platform::findForm(QStringLiteral("frmMain")));
                              // Runs after the modal window closes, so the status bar shows
                              // whatever company and contract were chosen there.
                              refreshStatusBar();
                          } else {
                              platform::MsgBox(head + QStringLiteral(":") + CR + CR + lines + CR
                                                   + QStringLiteral("Póngase en contacto con el \"Administrador\" de "
                                                                    "la aplicación."),
                                               mb::Exclamation + mb::OKOnly, appTitle());
                          }
                      });
}

} // namespace app::Globales
