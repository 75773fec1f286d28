#pragma once
// The service-user list's query: the users of a company's contract with
// their payer, place, payment form and group names, the date range as SQL
// criteria and the rest as the recordset's Filter.

#include "forms/CriteriosListado.h"

#include <QString>

namespace users {

// The user list: SELECT, FROM and WHERE (company, contract, date range);
// the Filter holds the names, state, payment form and group. Group NING
// keeps the users whose group is empty or Null.
forms::ConsultaListado consultaUsuarios(const QString& empresa, const QString& contrato, const forms::FiltrosListado& filtros);

} // namespace users
