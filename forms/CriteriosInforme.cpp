#include "forms/CriteriosInforme.h"

#include "app/LibraryObjects.h"

#include "platform/DateValue.h"

namespace forms::criterio {

namespace {

QString literal(const QString& text)
{
    return app::Objetos::clsCSQL().Conv_String(text);
}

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
    return QStringLiteral("COD_EMPRESA=") + literal(o.empresa) + QStringLiteral(" AND COD_CTO=") + literal(o.contrato) +
           estadoYFechas(o);
}

QString pagadores(const OpcionesInforme& o)
{
    return QStringLiteral("PAGADORES.COD_EMPRESA=") + literal(o.empresa) + QStringLiteral(" AND PAGADORES.COD_CTO=") +
           literal(o.contrato);
}

QString usuariosDePagadores(const OpcionesInforme& o)
{
    return QStringLiteral("1=1") + estadoYFechas(o);
}

} // namespace forms::criterio
