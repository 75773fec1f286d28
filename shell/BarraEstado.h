#pragma once
// The texts of the main window's status-bar panels, from the working state
// and the database. Errors reach the caller (the main window's procedures
// report them).

#include <QString>

namespace platform {
class DateValue;
}

namespace shell::BarraEstado {

// "Empresa: " + the current company's NOMBRE_EMPRESA (empty when it is not
// in EMPRESAS), or "Empresa: (ninguna)" without a current company.
QString textoEmpresa();
// "Cto.: " + CONTRATO + " - " + its OBJ_CTO ("?" when there is none), or
// "Cto.: --" when the company or the contract is empty.
QString textoContrato();
// "Usuario apli.: " + USER.
QString textoUsuario();

// The date and time panels: short forms ("13/12/2026", "9:05").
QString textoFecha(const platform::DateValue& now);
QString textoHora(const platform::DateValue& now);

} // namespace shell::BarraEstado
