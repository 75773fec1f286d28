#include "billing/ConsultasGeneracion.h"

#include "app/FBDatos.h"
#include "app/LibraryObjects.h"
#include "platform/Conversions.h"

namespace billing::consultasGeneracion {

QString contratosEmpresa(const QString& company)
{
    return QStringLiteral("SELECT COD_CTO FROM CONTRATOS WHERE COD_EMPRESA = ")
           + app::Objetos::clsCSQL().Conv_String(company) + QStringLiteral(" ORDER BY COD_CTO;");
}

QString periodoContrato(const QString& company, const QString& contract)
{
    const tarvolib::clsCSQL& sql = app::Objetos::clsCSQL();
    const platform::Variant period = app::FBDatos::DLookup(
        QStringLiteral("PERFACT_CTO"), QStringLiteral("CONTRATOS"),
        QStringLiteral("COD_EMPRESA=") + sql.Conv_String(company) + QStringLiteral(" AND COD_CTO=")
            + sql.Conv_String(contract));
    return period.isNull() || period.isEmpty() ? QString() : platform::CStr(period);
}

} // namespace billing::consultasGeneracion
