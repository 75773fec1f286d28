#pragma once
// What the billing-run generation window reads: the company's contract
// codes for its contract list and a contract's billing period. Codes go in
// as quoted literals.

#include <QString>

namespace billing::consultasGeneracion {

// COD_CTO of every contract of the company, by code.
QString contratosEmpresa(const QString& company);

// PERFACT_CTO of the contract as text (DLookup on the shared connection);
// "" when there is none.
QString periodoContrato(const QString& company, const QString& contract);

} // namespace billing::consultasGeneracion
