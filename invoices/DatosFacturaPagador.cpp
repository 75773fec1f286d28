/*
 * Reads single values for the payer invoice window through app::FBDatos::DLookup. Each criterion
 * starts from CriterioEmpresaContrato for the given company and contract, and every result is
 * returned as a Variant.
 */
#include "invoices/DatosFacturaPagador.h"

#include "app/FBDatos.h"
#include "app/LibraryObjects.h"
#include "platform/Conversions.h"
#include "platform/db/SqlLiteral.h"

namespace invoices {

using platform::Variant;

Variant cuentaUsuario(const QString& company, const QString& contract, std::int32_t user)
{
    // The user code is an integer and goes in unquoted; for example, user 42 appends " AND
    // COD_USU=42".
    return app::FBDatos::DLookup(QStringLiteral("CCCPAG_USU"), QStringLiteral("USUARIOS"),
                                 app::FBDatos::CriterioEmpresaContrato(company, contract) + QStringLiteral(" AND COD_USU=") + QString::number(user));
}

Variant plazoVencimientoContrato(const QString& company, const QString& contract)
{
    return app::FBDatos::DLookup(QStringLiteral("VENCPAG_CTO"), QStringLiteral("CONTRATOS"),
                                 app::FBDatos::CriterioEmpresaContrato(company, contract));
}

TiposFacturacion tiposFacturacion(const QString& company, const QString& contract, const QString& year,
                                  const QString& run)
{
    // Both lookups below share this one criterion, with year and run added through textLiteral.
    const QString criterio = app::FBDatos::CriterioEmpresaContrato(company, contract) + QStringLiteral(" AND ANYO_FACT=")
                             + platform::db::textLiteral(year) + QStringLiteral(" AND NUM_FACT=") + platform::db::textLiteral(run);
    // Null, Empty and Error results all become 0, so a missing run yields 0 for both types instead
    // of converting Null.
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
