#pragma once
// The payer invoices of one service user or of one payer, as the user and
// payer windows' invoice pages list them: one row per invoice of the
// company and contract with its printed number (NUMERO_FACTPAG), the run's
// period, payer, states, dates, payment form, next-remittance mark and the
// amounts IMPORTE, IVA and TOTAL summed over its lines by the billing
// engine's rule; an invoice without lines is listed with empty amounts.
// By the run's period year and month. Codes go in as quoted literals.

#include <QString>
#include <cstdint>

namespace billing::facturas {

QString consultaFacturasUsuario(const QString& company, const QString& contract, std::int32_t user);
QString consultaFacturasPagador(const QString& company, const QString& contract, const QString& nif);

} // namespace billing::facturas
