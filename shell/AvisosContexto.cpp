/*
 * Builds the Spanish texts that tell the user how to choose a current company, client or contract,
 * and shows each one in an information box titled with the program's title. Each text states what
 * is missing, then a blank line, then how to choose it; the two company texts share one ending.
 * The texto functions return the same words without showing a box.
 */
#include "shell/AvisosContexto.h"

#include "app/AppTitle.h"
#include "platform/Prompts.h"

namespace shell::avisos {

namespace {

// The menu path named in the texts, quoted the way the menu shows it.
const QString kOpciones = QStringLiteral("\"Configuración\" > \"Opciones...\"");

// Shows the text with the information icon and a single OK button.
void aviso(const QString& texto)
{
    platform::MsgBox(texto, platform::mb::Information + platform::mb::OKOnly, app::appTitle());
}

// Shared ending of the two company texts: the Empresas window comes first, then the options, each
// choice with its condition given in brackets.
QString comoElegirEmpresa()
{
    return QStringLiteral("Abra los clientes desde la ventana \"Empresas\" con el botón \"Clientes de la "
                          "empresa\" (si aún no hay ninguna empresa, créela antes en esa ventana), o elija la "
                          "Empresa Actual en ")
        + kOpciones + QStringLiteral(" (con uno de sus clientes, si ya tiene alguno).");
}

} // namespace

QString textoClienteSinEmpresa()
{
    // The two carriage returns separate the problem from the way to solve it, as in every text
    // here.
    return QStringLiteral("No hay una Empresa Actual: el cliente nuevo no tiene empresa y no se puede guardar.\r\r")
        + comoElegirEmpresa();
}

QString textoClientesSinEmpresa()
{
    return QStringLiteral("No hay una Empresa Actual ni ningún cliente que mostrar: la ventana \"Clientes\" no "
                          "se abre hasta que haya una empresa para el cliente nuevo.\r\r")
        + comoElegirEmpresa();
}

QString textoContratoSinCliente()
{
    return QStringLiteral("No hay un Cliente Actual: el contrato nuevo no tiene cliente y no se puede guardar.\r\r"
                          "Abra los contratos desde la ventana \"Clientes\" con el botón \"Contratos del "
                          "cliente\", o elija el Cliente Actual en ")
        + kOpciones + QStringLiteral(".");
}

QString textoSinContratoActual()
{
    return QStringLiteral("No hay un Contrato Actual: esta ventana trabaja con los datos del Contrato Actual.\r\r"
                          "Elija el Contrato Actual en ")
        + kOpciones
        + QStringLiteral(", o abra los usuarios y los pagadores desde la ventana \"Contratos\".");
}

// Each box shows the text of its texto function, so the box and any other use of that text always
// match.
void clienteSinEmpresa() { aviso(textoClienteSinEmpresa()); }
void clientesSinEmpresa() { aviso(textoClientesSinEmpresa()); }
void contratoSinCliente() { aviso(textoContratoSinCliente()); }
void sinContratoActual() { aviso(textoSinContratoActual()); }

} // namespace shell::avisos
