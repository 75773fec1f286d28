#pragma once
// The queries of the report windows: the contracts a report window offers,
// and the record sources of the user and payer list reports over the
// criteria of CriteriosInforme, filtered and ordered as each report groups
// them.

#include "forms/CriteriosInforme.h"

#include <QString>

namespace forms::consulta {

// Every contract of the company, by code.
QString contratos(const QString& empresa);

// CONS_INF_USUARIOS_BASE by USUARIO (the user list).
QString usuarios(const forms::OpcionesInforme& opciones);
// CONS_INF_PAGADORES_BASE by PAGADOR (the payer list).
QString pagadores(const forms::OpcionesInforme& opciones);
// CONS_INF_PAGADORES_BASE by company, contract and PAGADOR (the payers of
// the payers-with-users report).
QString pagadoresConUsuarios(const forms::OpcionesInforme& opciones);
// CONS_INF_USUARIOS_PARAPAGADORES by USUARIO (the users under each payer).
QString usuariosDePagadores(const forms::OpcionesInforme& opciones);

} // namespace forms::consulta
