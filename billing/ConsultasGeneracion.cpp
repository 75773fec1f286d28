#include "billing/ConsultasGeneracion.h"

#include "app/FBDatos.h"
#include "app/LibraryObjects.h"
#include "platform/Conversions.h"
#include "platform/ValueText.h"

namespace billing::consultasGeneracion {

QString contratosEmpresa(const QString& company)
{
    return QStringLiteral("SELECT COD_CTO FROM CONTRATOS WHERE COD_EMPRESA = ")
           + app::Objetos::clsCSQL().Conv_String(company) + QStringLiteral(" ORDER BY COD_CTO;");
}

QString periodoContrato(const QString& company, const QString& contract)
{
    const platform::Variant period = app::FBDatos::DLookup(QStringLiteral("PERFACT_CTO"), QStringLiteral("CONTRATOS"),
                                                           app::FBDatos::CriterioEmpresaContrato(company, contract));
    return platform::textOrEmpty(period);
}

} // namespace billing::consultasGeneracion
