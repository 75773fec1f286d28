#pragma once
// A payer invoice added by hand to a billing run: the service user's data
// it copies, its number under the run's per-user numbering kind and the
// positional insert of its 25 values.

#include "platform/DateValue.h"

#include <QString>
#include <optional>

namespace platform::db {
class Connection;
}

namespace runs {

// What the invoice copies from the service user, the user's payer and the
// payment form.
struct UsuarioFactura {
    QString nif;
    QString codigoContable; // the payer's, "" when it has none
    QString formaPago;
    double aCuentaImporte = 0;
    QString aCuentaDescripcion;
    QString aCuentaFormaPago;
};

// The user of that company, contract and code with its payer row and its
// payment form; nothing when any of the three is missing. Errors reach the
// caller's connection.
std::optional<UsuarioFactura> leeUsuarioFactura(platform::db::Connection& cn, const QString& empresa,
                                                const QString& contrato, std::int32_t codUsuario);

struct NumeroFactura {
    QString numero;  // NUMFACT_FACTPAG
    QString letra;   // LETRA_FACTPAG
    QString usuario; // NUMFACTUSU_FACTPAG
};

// What numbering needs of the run and its list.
struct NumeracionAlta {
    QString empresa;
    QString contrato;
    QString anyo; // two characters
    QString numFacturacion;
    int tipoNumeracionUsuarios = 1;
    // The list's current row, or "U" and the run's payer-invoice number
    // when the list is empty.
    QString letraBase;
    QString numeroBase;
};

// Kind 1: the run's next invoice number (the engine may ask), per-user
// "0000". Kind 2: the base number and letter, the contract's yearly per-user
// counter + 1. Kind 3: the base number and letter, the next per-user number
// under them. Nothing for any other kind, a declined or failed number, a
// number past its digits (after a box naming the limit), or an empty part.
std::optional<NumeroFactura> numeraFacturaNueva(const NumeracionAlta& datos);

struct FacturaNueva {
    QString empresa;
    QString contrato;
    QString tipoDocumento;
    QString anyo;
    NumeroFactura numero;
    QString numFacturacion;
    std::int32_t codUsuario = 0;
    UsuarioFactura usuario;
    platform::DateValue fechaEmision;
    float tipoIva = 0;
};

// "INSERT INTO FACTURAS_PAGADORES VALUES (…)": the 25 values in the
// table's column order; year, letter, run and NIF at their fixed widths;
// texts quoted by Conv_String.
QString sqlAltaFactura(const FacturaNueva& factura);
// Runs that insert on the connection, its errors cleared first; a failure
// is left in the connection's errors for the caller to report.
void insertaFactura(platform::db::Connection& cn, const FacturaNueva& factura);

// Text of fixed width: cut, or padded with blanks.
QString anchoFijo(const QString& texto, int ancho);

inline const QString kSeleccioneUsuario = QStringLiteral("Seleccione el Usuario titular de la factura...");
inline const QString kNingunUsuario =
    QStringLiteral("No ha seleccionado ningún Usuario.\r¿Desea volver a intentarlo?");
inline const QString kUsuarioNoEncontrado =
    QStringLiteral("No se encuentra el Usuario seleccionado.\r¿Desea volver a intentarlo?");
inline const QString kSinNumeroFactura = QStringLiteral("No se ha podido asignar un número a la factura.");
inline const QString kErrorAltaFactura =
    QStringLiteral("Error: No ha sido posible insertar un registro en la tabla FACTURAS_PAGADORES.");
inline const QString kFacturaCreada =
    QStringLiteral("Factura creada.\r\rAñada a continuación los \"Detalles de la factura\".");

} // namespace runs
