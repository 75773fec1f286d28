#pragma once
// What the payer-invoice window reads from other tables (DLookup on the
// shared connection): the service user's bank account, the contract's
// payment term and the run's numbering and document types. Codes go in as
// quoted literals.

#include "platform/Variant.h"

#include <QString>
#include <cstdint>

namespace invoices {

// CCCPAG_USU of the user; Null when the user does not exist or has none.
platform::Variant cuentaUsuario(const QString& company, const QString& contract, std::int32_t user);

// VENCPAG_CTO of the contract; Null when there is none.
platform::Variant plazoVencimientoContrato(const QString& company, const QString& contract);

// TIPONUMFACT_FACT and TIPODOCUMENTOUSU_FACT of a run; 0 for a Null or a
// missing run.
struct TiposFacturacion {
    int numeracion = 0;
    int documento = 0;
};
TiposFacturacion tiposFacturacion(const QString& company, const QString& contract, const QString& year,
                                  const QString& run);

} // namespace invoices
