#pragma once
// The person lists' own reads and delete (service users or payers): the
// payment-form and group choice lists, each with its "all" entries first,
// read on the shared connection; and the delete of one listed person by its
// key within the company and contract.

#include "platform/VbError.h"

#include <QString>
#include <memory>
#include <optional>

namespace platform::db {
class Recordset;
}

namespace forms::consultasListado {

// CODIGO and NOMBRE: 'T' "<TODAS>" (when the company exists) with every
// payment form, by NOMBRE. The company goes in quoted by Conv_String.
QString formasPago(const QString& empresa);
// COD_USUGRUPO, NOMBRE_USUGRUPO and ORDEN: "TODO" "<TODOS>" and "NING"
// "<NINGUNO>" (when the company exists), then the contract's groups by name.
QString gruposUsuario(const QString& empresa, const QString& contrato);
// A choice list's rows: the query run on the shared connection. A failing
// read throws.
std::shared_ptr<platform::db::Recordset> leeLista(const QString& sql);

// What identifies the person to delete: its table and key field, and
// whether the key is a number (else quoted text).
struct BorradoPersona {
    QString tabla;
    QString campoClave;
    bool claveNumerica = false;
};
// "DELETE FROM " table " WHERE " company and contract " AND " key field "="
// key. A numeric key that is no number raises error 13.
QString borradoPersona(const BorradoPersona& borrado, const QString& empresa, const QString& contrato,
                       const QString& clave);
// Runs that delete on the shared connection; the failure (an error raised,
// or the first left in the connection's errors) when it did not delete.
std::optional<platform::VbError> eliminaPersona(const BorradoPersona& borrado, const QString& empresa,
                                               const QString& contrato, const QString& clave);
// Whether an invoice of the contract names that person (its key field in
// FACTURAS_PAGADORES).
bool tieneFacturas(const BorradoPersona& borrado, const QString& empresa, const QString& contrato,
                   const QString& clave);

} // namespace forms::consultasListado
