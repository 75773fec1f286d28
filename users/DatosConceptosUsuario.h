#pragma once
// What the user-concept window reads and deletes beside its list: the
// user's name and joining date, the contract's default-price option, and
// the deletion of one concept line or of every line under the window's
// filter. Codes go in as quoted literals; lookups read the shared
// connection, deletions run on the connection given and leave its errors
// for the caller to read.

#include "platform/Variant.h"

#include <QString>
#include <cstdint>

namespace platform::db {
class Connection;
}

namespace users::conceptos {

// "APELLIDO1 APELLIDO2, NOMBRE" (no blank for an empty second surname); ""
// when the user does not exist.
QString nombreUsuario(const QString& company, const QString& contract, std::int32_t user);

// The user's FALTA_USU; Null when the user does not exist.
platform::Variant fechaAltaUsuario(const QString& company, const QString& contract, std::int32_t user);

// The contract's option PRECIO_POR_DEFECTO (VALOR_CTOOPC); Null when unset.
platform::Variant opcionPrecioPorDefecto(const QString& company, const QString& contract);

// One line of USUARIOS_CONCEPTOS by its key; the user as its text, the start
// Null or Empty for a line without start date (copied from a profile).
struct LineaConceptoUsuario {
    QString company;
    QString contract;
    QString user;
    QString concepto;
    platform::Variant start;
};

// Deletes that line; the rows deleted.
int borraLineaConcepto(platform::db::Connection& connection, const LineaConceptoUsuario& linea);

// Deletes every line under filter (" WHERE …", as filtroConceptosUsuario
// gives it).
void borraConceptosDeFiltro(platform::db::Connection& connection, const QString& filter);

} // namespace users::conceptos
