#pragma once
// Giving a service user the concepts of a profile (PERFILES_CONCEPTOS): the
// user's rows of the profile's concepts are deleted and one fresh row per
// profile line is inserted (its units; no dates, no own price), both in one
// transaction on the connection given; concepts of the user outside the
// profile stay. After the commit the profile's code is written into the
// user's PERFIL_USU.
//
// Messages: a profile without lines gives "El Perfil "X" no tiene ningún
// Concepto asociado."; a failing delete or insert shows the connection's
// errors and rolls back; a failing PERFIL_USU update gives "Error al
// actualizar el Código del Perfil en la tabla "USUARIOS"." and keeps the
// copy. Any other way out before the commit (an unexpected error too)
// rolls back, and the error reaches the caller.

#include <QString>
#include <cstdint>

namespace platform::db {
class Connection;
}

namespace users {

struct UsuarioDePerfil {
    QString company;
    QString contract;
    std::int32_t user = 0;
    QString profile;
};

// True when the copy was committed.
bool copiaConceptosDePerfil(platform::db::Connection& connection, const UsuarioDePerfil& target);

} // namespace users
