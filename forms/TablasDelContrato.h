#pragma once
// The queries of a contract's own lookup tables (concept groups, user
// groups, leaving reasons): the rows of one table for a company and
// contract, and whether the contract's concepts use a concept group. Codes
// go in as quoted literals.

#include <QString>

namespace forms {

// Every row of table for the company and contract.
QString consultaTablaDelContrato(const QString& table, const QString& company, const QString& contract);

// Whether some concept of the contract has COD_CONCEPTOGR = group (DCount
// on the shared connection; the code compared as given).
bool grupoConceptosEnUso(const QString& company, const QString& contract, const QString& group);

} // namespace forms
