/*
 * Builds the report's SELECT texts over the CONS_INF_ base queries. Each WHERE body comes from the
 * matching criterio function applied to the same OpcionesInforme. Each function here only adds the
 * ORDER BY its list needs.
 */
#include "invoices/ConsultasInforme.h"

#include "app/LibraryObjects.h"

namespace invoices::consulta {

namespace {

// Shared by pagadores and pagadoresConUsuarios, which differ only in their ORDER BY.
QString basePagadores(const OpcionesInforme& opciones)
{
    return QStringLiteral("SELECT CONS_INF_PAGADORES_BASE.* FROM CONS_INF_PAGADORES_BASE WHERE ")
           + criterio::pagadores(opciones);
}

} // namespace

QString contratos(const QString& empresa)
{
    // This text alone ends with ";". The company code goes in through Conv_String.
    return QStringLiteral("SELECT * FROM CONTRATOS WHERE COD_EMPRESA = ") + app::Objetos::clsCSQL().Conv_String(empresa)
           + QStringLiteral(" ORDER BY COD_CTO;");
}

QString usuarios(const OpcionesInforme& opciones)
{
    return QStringLiteral("SELECT CONS_INF_USUARIOS_BASE.* FROM CONS_INF_USUARIOS_BASE WHERE ")
           + criterio::usuarios(opciones) + QStringLiteral(" ORDER BY USUARIO");
}

QString pagadores(const OpcionesInforme& opciones)
{
    return basePagadores(opciones) + QStringLiteral(" ORDER BY PAGADOR");
}

QString pagadoresConUsuarios(const OpcionesInforme& opciones)
{
    return basePagadores(opciones) + QStringLiteral(" ORDER BY COD_EMPRESA, COD_CTO, PAGADOR");
}

QString usuariosDePagadores(const OpcionesInforme& opciones)
{
    return QStringLiteral("SELECT * FROM CONS_INF_USUARIOS_PARAPAGADORES WHERE ")
           + criterio::usuariosDePagadores(opciones) + QStringLiteral(" ORDER BY USUARIO");
}

} // namespace invoices::consulta
