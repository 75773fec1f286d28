#pragma once
// The payer list's query and the customer-master query built on it: one row
// per payer of a company's contract with the number of its service users,
// the state and dates of those users as SQL criteria, the payer's names as
// the recordset's Filter.

#include "forms/CriteriosListado.h"

#include <QString>

namespace payers {

// SELECT + FROM + WHERE (company, contract, users' state and dates) +
// GROUP BY; the Filter holds the contract and the three name boxes as typed.
forms::ConsultaListado consultaPagadores(const QString& empresa, const QString& contrato,
                                         const forms::FiltrosListado& filtros);

// The customer-master query on a WHERE text of the list: the list's 23
// columns, then the 25 columns written to the sheet.
QString consultaClientesAlta(const QString& where);

} // namespace payers
