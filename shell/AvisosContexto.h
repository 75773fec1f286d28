#pragma once
// The boxes that tell the user how to choose the working context's company,
// client or contract when a window needs one that is not there (a new
// firm's first start: no company, client or contract chosen yet).

#include <QString>

namespace shell::avisos {

// A new client with no company (the client window opened with no current
// company).
void clienteSinEmpresa();
// The client window opened with no company and no client to show: it does
// not open.
void clientesSinEmpresa();
// A new contract with no client (the contract window opened with no current
// client).
void contratoSinCliente();
// A window that works on the current contract, opened with none.
void sinContratoActual();

// Their texts.
QString textoClienteSinEmpresa();
QString textoClientesSinEmpresa();
QString textoContratoSinCliente();
QString textoSinContratoActual();

} // namespace shell::avisos
