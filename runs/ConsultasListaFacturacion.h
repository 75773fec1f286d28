#pragma once
// The lists behind the billing-run list window's choices: a company's
// contracts as "code - object" and the period years that have runs.

#include <QList>
#include <QString>

namespace runs::consultasLista {

// COD_CTO and CONTRATO ("COD_CTO - OBJ_CTO") of the company, by code.
QString contratosEmpresa(const QString& company);

// Each period year of FACTURACION once, in order, read on the shared
// connection (a Null year left out); a failing read throws, its recordset
// closed.
QList<int> anyosFacturacion();

} // namespace runs::consultasLista
