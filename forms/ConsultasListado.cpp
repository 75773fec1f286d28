/*
 * Builds the SQL for the person lists' payment-form and user-group choice lists and for deleting
 * one person, and runs it on the shared TARVO connection. The choice-list queries get their "all"
 * and "none" rows by selecting constants from EMPRESAS filtered on the company, so those rows
 * appear only when that company row exists, and UNION merges them with the real rows.
 * criterioPersona is the one row criterion that both the delete and the invoice check use, so both
 * always look at the same person.
 */
#include "forms/ConsultasListado.h"

#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/LibraryObjects.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "tarvolib/clsCSQL.h"

namespace forms::consultasListado {

QString formasPago(const QString& empresa)
{
    // EMPRESAS only gives the constant row a source. ORDER BY NOMBRE sorts the whole union by the
    // first branch's alias, so '<TODAS>' sorts among the names by its text rather than at a fixed
    // position.
    return QStringLiteral("SELECT 'T' as CODIGO,'<TODAS>' as NOMBRE FROM EMPRESAS WHERE COD_EMPRESA=")
           + app::Objetos::clsCSQL().Conv_String(empresa)
           + QStringLiteral(" UNION SELECT COD_FORPAGO, NOMBRE_FORPAGO FROM FORMAPAGOS ORDER BY NOMBRE");
}

QString gruposUsuario(const QString& empresa, const QString& contrato)
{
    // Quoted once and reused in both constant branches.
    const QString literal = app::Objetos::clsCSQL().Conv_String(empresa);
    return QStringLiteral("SELECT 'TODO' AS COD_USUGRUPO, '<TODOS>' AS NOMBRE_USUGRUPO, 1 AS ORDEN FROM EMPRESAS "
                          "WHERE COD_EMPRESA = ")
           + literal
           + QStringLiteral(" UNION SELECT 'NING' AS COD_USUGRUPO, '<NINGUNO>' AS NOMBRE_USUGRUPO, 2 AS ORDEN "
                            "FROM EMPRESAS WHERE COD_EMPRESA = ")
           + literal
           + QStringLiteral(" UNION SELECT COD_USUGRUPO, NOMBRE_USUGRUPO, 3 AS ORDEN FROM USUARIOS_GRUPOS WHERE ")
           + app::FBDatos::CriterioEmpresaContrato(empresa, contrato)
           + QStringLiteral(" ORDER BY ORDEN, NOMBRE_USUGRUPO");
}

// The connection is used as it is, without the open-when-closed step that the picker reads take.
std::shared_ptr<platform::db::Recordset> leeLista(const QString& sql)
{
    return app::DataEnv::TARVO().Execute(sql);
}

namespace {

// The person's row: company, contract and key.
QString criterioPersona(const BorradoPersona& borrado, const QString& empresa, const QString& contrato,
                        const QString& clave)
{
    // A numeric key goes through CLng and is written unquoted by QString::number. A text key goes
    // through Conv_String instead.
    const QString valor = borrado.claveNumerica ? QString::number(platform::CLng(platform::Variant(clave)))
                                                : app::Objetos::clsCSQL().Conv_String(clave);
    // Example: campoClave COD_PAG and numeric key "42" give the company-and-contract criterion
    // followed by " AND COD_PAG=42".
    return app::FBDatos::CriterioEmpresaContrato(empresa, contrato) + QStringLiteral(" AND ") + borrado.campoClave
           + QLatin1Char('=') + valor;
}

} // namespace

QString borradoPersona(const BorradoPersona& borrado, const QString& empresa, const QString& contrato,
                       const QString& clave)
{
    // Deletes every row of the table that matches the person criterion.
    return QStringLiteral("DELETE FROM ") + borrado.tabla + QStringLiteral(" WHERE ")
           + criterioPersona(borrado, empresa, contrato, clave);
}

std::optional<platform::VbError> eliminaPersona(const BorradoPersona& borrado, const QString& empresa,
                                               const QString& contrato, const QString& clave)
{
    platform::db::Connection& tarvo = app::DataEnv::TARVO();
    try {
        // Building the SQL inside the try means a std::exception thrown while the key is converted
        // is returned the same way as one thrown by Execute.
        const QString sql = borradoPersona(borrado, empresa, contrato, clave);
        // Clearing first means any error counted afterwards came from this delete, not from an
        // earlier statement on the shared connection.
        tarvo.Errors().Clear();
        int borradas = 0;
        tarvo.Execute(sql, &borradas);
        // Success is judged only by the errors collection. A delete that matched no row and left
        // no error returns nullopt.
        if (tarvo.Errors().Count() == 0)
            return std::nullopt;
        // Only the first connection error is reported, with its native code carried over.
        const platform::db::ConnectionError& error = tarvo.Errors().Item(0);
        platform::VbError fallo(error.number, error.description, error.source);
        fallo.setNativeError(error.nativeError);
        return fallo;
    } catch (const std::exception& error) {
        return platform::asVbError(error);
    }
}

bool tieneFacturas(const BorradoPersona& borrado, const QString& empresa, const QString& contrato,
                   const QString& clave)
{
    // Uses the same criterion as the delete, so the key field named in BorradoPersona must also
    // exist in FACTURAS_PAGADORES.
    return app::FBDatos::DCount(QStringLiteral("*"), QStringLiteral("FACTURAS_PAGADORES"),
                                criterioPersona(borrado, empresa, contrato, clave))
           > 0;
}

} // namespace forms::consultasListado
