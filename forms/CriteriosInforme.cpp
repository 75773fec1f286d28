/*
 * Builds the report windows' WHERE texts by appending the state and date-range clauses from
 * OpcionesInforme to a company-and-contract criterion or to "1=1".
 */
#include "forms/CriteriosInforme.h"

#include "app/LibraryObjects.h"

#include "platform/DateValue.h"
#include "platform/db/SqlLiteral.h"
#include "app/FBDatos.h"

namespace forms::criterio {

namespace {

// The state, then the date range.
QString estadoYFechas(const OpcionesInforme& o)
{
    QString out;
    if (o.estado == EstadoUsuario::Alta)
        out += QStringLiteral(" AND EST_USU = 'A'");
    else if (o.estado == EstadoUsuario::Baja)
        out += QStringLiteral(" AND EST_USU = 'B'");
    if (o.fechas != FechasUsuario::Todas) {
        const tarvolib::clsCSQL& sql = app::Objetos::clsCSQL();
        // BETWEEN includes both ends. inicio and fin are not reordered, so an inicio after fin
        // matches no row.
        out += o.fechas == FechasUsuario::Alta ? QStringLiteral(" AND FALTA_USU BETWEEN ")
                                                : QStringLiteral(" AND FBAJA_USU BETWEEN ");
        out += sql.Conv_Date_Date(platform::DateValue(o.inicio)) + QStringLiteral(" AND ") +
               sql.Conv_Date_Date(platform::DateValue(o.fin));
    }
    return out;
}

} // namespace

QString usuarios(const OpcionesInforme& o)
{
    return app::FBDatos::CriterioEmpresaContrato(o.empresa, o.contrato) +
           estadoYFechas(o);
}

QString pagadores(const OpcionesInforme& o)
{
    // No state or date clauses here: payers are filtered only by company and contract, with the
    // columns qualified by PAGADORES.
    return app::FBDatos::CriterioEmpresaContrato(o.empresa, o.contrato, QStringLiteral("PAGADORES"));
}

QString usuariosDePagadores(const OpcionesInforme& o)
{
    // "1=1" gives the appended " AND …" clauses a left side; with no options, it matches every
    // row.
    return QStringLiteral("1=1") + estadoYFechas(o);
}

} // namespace forms::criterio
