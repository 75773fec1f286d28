/*
 * Turns a person list's filter values into criterion fragments: the date range and state for the
 * SQL, and the name boxes for the recordset Filter.
 */
#include "forms/CriteriosListado.h"

#include "app/LibraryObjects.h"
#include "platform/DateValue.h"
#include "platform/db/FilterExpression.h"
#include "tarvolib/clsCSQL.h"

namespace forms {

namespace {

using platform::db::filterTextLiteral;

QString fecha(const QDate& dia)
{
    return app::Objetos::clsCSQL().Conv_Date_Date(platform::DateValue(dia));
}

} // namespace

QString criterioFechas(const FiltrosListado& filtros)
{
    QString campo;
    // Any value other than A or B, N included, adds no date criterion.
    if (filtros.fechas == QLatin1String("A"))
        campo = QStringLiteral("FALTA_USU");
    else if (filtros.fechas == QLatin1String("B"))
        campo = QStringLiteral("FBAJA_USU");
    else
        return {};
    return QStringLiteral(" AND ") + campo + QStringLiteral(" BETWEEN ") + fecha(filtros.desde)
           + QStringLiteral(" AND ") + fecha(filtros.hasta);
}

QString criterioEstado(const FiltrosListado& filtros)
{
    // estado goes into the SQL as it is, but only after it is checked to be A or B; T or any other
    // value gives no clause.
    if (filtros.estado == QLatin1String("A") || filtros.estado == QLatin1String("B"))
        return QStringLiteral(" AND EST_USU='") + filtros.estado + QLatin1Char('\'');
    return {};
}

QString filtroNombres(const QString& contrato, const FiltrosListado& filtros)
{
    QString filtro = QStringLiteral("COD_CTO=") + filterTextLiteral(contrato);
    for (const FiltrosListado::Nombre& nombre : filtros.nombres) {
        // Only flagged boxes are trimmed and upper-cased. A box holding only spaces is therefore
        // skipped when flagged, but goes in as a contains criterion on those spaces when not
        // flagged.
        const QString texto = nombre.recortaYMayusculas ? nombre.texto.trimmed().toUpper() : nombre.texto;
        if (texto.isEmpty())
            continue;
        filtro += QStringLiteral(" AND ") + platform::db::filterContains(nombre.campo, texto);
    }
    return filtro;
}

} // namespace forms
