/*
 * Builds the report windows' SQL: a company's contracts by code, and the user and payer report
 * sources. Each source is a SELECT over a CONS_INF_ source, filtered by the matching
 * forms::criterio function and ordered as its report groups rows.
 */
#include "forms/ConsultasInforme.h"

#include "app/LibraryObjects.h"

namespace forms::consulta {

namespace {

// Shared by both payer queries, so they differ only in their ORDER BY.
QString basePagadores(const forms::OpcionesInforme& opciones)
{
    return QStringLiteral("SELECT CONS_INF_PAGADORES_BASE.* FROM CONS_INF_PAGADORES_BASE WHERE ")
           + forms::criterio::pagadores(opciones);
}

} // namespace

QString contratos(const QString& empresa)
{
    // The company passes through clsCSQL().Conv_String before it is spliced into the WHERE.
    return QStringLiteral("SELECT * FROM CONTRATOS WHERE COD_EMPRESA = ") + app::Objetos::clsCSQL().Conv_String(empresa)
           + QStringLiteral(" ORDER BY COD_CTO;");
}

QString usuarios(const forms::OpcionesInforme& opciones)
{
    return QStringLiteral("SELECT CONS_INF_USUARIOS_BASE.* FROM CONS_INF_USUARIOS_BASE WHERE ")
           + forms::criterio::usuarios(opciones) + QStringLiteral(" ORDER BY USUARIO");
}

QString pagadores(const forms::OpcionesInforme& opciones)
{
    return basePagadores(opciones) + QStringLiteral(" ORDER BY PAGADOR");
}

QString pagadoresConUsuarios(const forms::OpcionesInforme& opciones)
{
    // Sorting by company and contract before PAGADOR keeps each contract's payers together for the
    // payers-with-users report.
    return basePagadores(opciones) + QStringLiteral(" ORDER BY COD_EMPRESA, COD_CTO, PAGADOR");
}

QString usuariosDePagadores(const forms::OpcionesInforme& opciones)
{
    return QStringLiteral("SELECT * FROM CONS_INF_USUARIOS_PARAPAGADORES WHERE ")
           + forms::criterio::usuariosDePagadores(opciones) + QStringLiteral(" ORDER BY USUARIO");
}

} // namespace forms::consulta
