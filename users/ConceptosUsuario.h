#pragma once
// The concepts of one service user (USUARIOS_CONCEPTOS joined to CONCEPTOS):
// the queries of the user window's concepts page and of the user-concept
// window, and the sums both show. A line's price is the user's own
// (PRECIO_CONCEPTOUSU) when ESPREUSU_CONCEPTOUSU is set, else the concept's
// (PRECIO_CONCEPTO); TOTAL_CONCEPTO is that price times the units. Codes go
// in as quoted literals.

#include "platform/Variant.h"

#include <QString>
#include <cstdint>
#include <memory>

namespace platform::db {
class Recordset;
}

namespace users::conceptos {

// The concepts page: every line of the user, whatever its dates, by the
// concepts' order and name.
QString consultaConceptosUsuario(const QString& company, const QString& contract, std::int32_t user);

// The user-concept window's filter: " WHERE … company … AND … contract"
// then " AND USUARIOS_CONCEPTOS.COD_USU = " + user.
QString filtroConceptosUsuario(const QString& company, const QString& contract, std::int32_t user);
// The user-concept window's record source over that filter.
QString consultaVentanaConceptos(const QString& filter);
// The concepts of a contract for the concept list: code, name, description
// and price formatted "#,##0.00 €", by order and code.
QString consultaListaConceptos(const QString& company, const QString& contract);

// The sum of TOTAL_CONCEPTO over every row, read on a clone so the
// recordset keeps its row; a Null amount counts 0. 0 without an open
// recordset.
double sumaTotalConceptos(const std::shared_ptr<platform::db::Recordset>& rs);

// What remains to collect: total minus the amount on account at its cents
// when that reads as a number (the amount as shown, "10,00 €", counts),
// else total.
double totalACobrar(double total, const platform::Variant& aCuenta);

// An amount formatted "#,##0.00 €".
QString euros(double amount);

} // namespace users::conceptos
