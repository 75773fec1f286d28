/*
 * Reads and deletes the user-concept data. Lookups call app::FBDatos::DLookup with a criterion of
 * company, contract and, for a user, the user code. Deletions build DELETE statements on
 * USUARIOS_CONCEPTOS and run them through executeAction on the connection passed in.
 */
#include "users/DatosConceptosUsuario.h"

#include "app/FBDatos.h"
#include "app/LibraryObjects.h"
#include "platform/Conversions.h"
#include "platform/db/Connection.h"
#include "platform/ValueText.h"

namespace users::conceptos {

using platform::Variant;

namespace {

// This criterion is shared by the name and joining-date lookups. The user goes in as its decimal
// text, so user 42 adds " AND COD_USU=42".
QString criterioUsuario(const QString& company, const QString& contract, std::int32_t user)
{
    return app::FBDatos::CriterioEmpresaContrato(company, contract) + QStringLiteral(" AND COD_USU=")
           + QString::number(user);
}

} // namespace

QString nombreUsuario(const QString& company, const QString& contract, std::int32_t user)
{
    const Variant name = app::FBDatos::DLookup(
        QStringLiteral("APELLIDO1_USU & IIF(APELLIDO2_USU='','',' ' & APELLIDO2_USU) & ', ' & NOMBRE_USU"),
        QStringLiteral("USUARIOS"), criterioUsuario(company, contract, user));
    // textOrEmpty turns the Null of a missing user into "".
    return platform::textOrEmpty(name);
}

Variant fechaAltaUsuario(const QString& company, const QString& contract, std::int32_t user)
{
    return app::FBDatos::DLookup(QStringLiteral("FALTA_USU"), QStringLiteral("USUARIOS"),
                                 criterioUsuario(company, contract, user));
}

Variant opcionPrecioPorDefecto(const QString& company, const QString& contract)
{
    return app::FBDatos::DLookup(QStringLiteral("VALOR_CTOOPC"), QStringLiteral("CONTRATOS_OPCIONES"),
                                 app::FBDatos::CriterioEmpresaContrato(company, contract)
                                     + QStringLiteral(" AND COD_CTOOPC=")
                                     + app::Objetos::clsCSQL().Conv_String(QStringLiteral("PRECIO_POR_DEFECTO")));
}

int borraLineaConcepto(platform::db::Connection& connection, const LineaConceptoUsuario& linea)
{
    const auto& sql = app::Objetos::clsCSQL();
    // The key is company, contract, user, concept and start date. The user text is appended
    // unquoted, while the concept and date go through clsCSQL. A Null or Empty start is matched
    // with IS NULL, because "=" never matches a Null column in SQL.
    const QString statement =
        QStringLiteral("DELETE FROM USUARIOS_CONCEPTOS WHERE ")
        + app::FBDatos::CriterioEmpresaContrato(linea.company, linea.contract) + QStringLiteral(" AND COD_USU=")
        + linea.user + QStringLiteral(" AND COD_CONCEPTO=") + sql.Conv_String(linea.concepto)
        + (linea.start.isNull() || linea.start.isEmpty()
               ? QStringLiteral(" AND FECHAINI_CONCEPTOUSU IS NULL")
               : QStringLiteral(" AND FECHAINI_CONCEPTOUSU=") + sql.Conv_Date_Date(platform::CDate(linea.start)));
    // The result is executeAction's count of deleted rows.
    return connection.executeAction(statement);
}

// The filter is used whole after the table name, so an empty filter deletes every line of the
// table. The row count is not returned.
void borraConceptosDeFiltro(platform::db::Connection& connection, const QString& filter)
{
    connection.executeAction(QStringLiteral("DELETE FROM USUARIOS_CONCEPTOS ") + filter);
}

} // namespace users::conceptos
