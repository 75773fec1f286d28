/*
 * Runs the pickers' queries on TARVO and builds their Filter text: the company condition first,
 * then one ANDed clause for each criterion, in list order.
 */
#include "forms/ConsultasSelector.h"

#include "app/DataEnv.h"
#include "platform/db/Connection.h"
#include "platform/db/FilterExpression.h"
#include "platform/db/Recordset.h"

namespace forms::consultasSelector {

namespace db = platform::db;

std::shared_ptr<db::Recordset> leeFilas(const QString& sql)
{
    db::Connection& tarvo = app::DataEnv::TARVO();
    // Opened on demand, so a picker can read even if no other window has opened the connection.
    if (tarvo.State() == db::adStateClosed)
        app::DataEnv::openTARVO();
    return tarvo.Execute(sql);
}

QString filtroEmpresa(const QString& empresa)
{
    return QStringLiteral("COD_EMPRESA=") + db::filterTextLiteral(empresa);
}

QString filtro(const QString& base, const QList<CriterioFiltro>& criterios)
{
    QString text = base;
    // An empty list returns the base unchanged. Example: base plus {NOMBRE, "ANA", igual} gives
    // base + " AND NOMBRE=" + the quoted "ANA".
    for (const CriterioFiltro& c : criterios) {
        if (c.igual)
            text += QStringLiteral(" AND ") + c.campo + QLatin1Char('=') + db::filterTextLiteral(c.texto);
        else
            text += QStringLiteral(" AND ") + db::filterContains(c.campo, c.texto);
    }
    return text;
}

} // namespace forms::consultasSelector
