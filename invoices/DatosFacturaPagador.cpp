#include "invoices/DatosFacturaPagador.h"

#include "app/FBDatos.h"
#include "app/LibraryObjects.h"
#include "platform/Conversions.h"

namespace invoices {

using platform::Variant;

namespace {

QString literal(const QString& value)
{
    return app::Objetos::clsCSQL().Conv_String(value);
}

} // namespace

Variant cuentaUsuario(const QString& company, const QString& contract, std::int32_t user)
{
    return app::FBDatos::DLookup(QStringLiteral("CCCPAG_USU"), QStringLiteral("USUARIOS"),
                                 QStringLiteral("COD_EMPRESA=") + literal(company) + QStringLiteral(" AND COD_CTO=")
                                     + literal(contract) + QStringLiteral(" AND COD_USU=") + QString::number(user));
}

Variant plazoVencimientoContrato(const QString& company, const QString& contract)
{
    return app::FBDatos::DLookup(QStringLiteral("VENCPAG_CTO"), QStringLiteral("CONTRATOS"),
                                 QStringLiteral("COD_EMPRESA=") + literal(company) + QStringLiteral(" AND COD_CTO=")
                                     + literal(contract));
}

TiposFacturacion tiposFacturacion(const QString& company, const QString& contract, const QString& year,
                                  const QString& run)
{
    const QString criterio = app::FBDatos::CriterioEmpresaContrato(company, contract) + QStringLiteral(" AND ANYO_FACT=")
                             + literal(year) + QStringLiteral(" AND NUM_FACT=") + literal(run);
    const auto entero = [](const Variant& value) {
        return value.isNull() || value.isEmpty() || value.isError() ? 0 : platform::CInt(value);
    };
    TiposFacturacion tipos;
    tipos.numeracion =
        entero(app::FBDatos::DLookup(QStringLiteral("TIPONUMFACT_FACT"), QStringLiteral("FACTURACION"), criterio));
    tipos.documento =
        entero(app::FBDatos::DLookup(QStringLiteral("TIPODOCUMENTOUSU_FACT"), QStringLiteral("FACTURACION"), criterio));
    return tipos;
}

} // namespace invoices
