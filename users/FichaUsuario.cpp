/*
 * Builds the SQL and small rules of the service-user window. It covers the user SELECT narrowed by
 * a ContextoUsuarios, the payer, leaving-reason and group lists of a contract, and a
 * payer-existence check through DCount. It also maps the state filter to its starting choice and
 * to a recordset condition, and turns a 20-character account into the bank name shown beside it.
 */
#include "users/FichaUsuario.h"

#include "app/FBDatos.h"
#include "app/LibraryObjects.h"
#include "platform/db/SqlLiteral.h"

namespace users {

namespace {

// The INNER JOIN on NIF, contract and company keeps only users whose payer row exists.
const QString kUsuariosConPagador =
    QStringLiteral("SELECT USUARIOS.*, [APELLIDO1_PAG] & ' ' & [APELLIDO2_PAG] & ', ' & [NOMBRE_PAG] AS PAGADOR "
                   "FROM PAGADORES INNER JOIN USUARIOS ON (PAGADORES.NIF_PAG = USUARIOS.NIF_PAG) AND "
                   "(PAGADORES.COD_CTO = USUARIOS.COD_CTO) AND (PAGADORES.COD_EMPRESA = USUARIOS.COD_EMPRESA)");

} // namespace

QString consultaUsuarios(const ContextoUsuarios& context)
{
    QString condition = app::FBDatos::CriterioEmpresaContrato(context.company, context.contract, QStringLiteral("USUARIOS"));
    // An empty payer or a user of 0 adds no condition. Payer "X" with user 7 appends the payer
    // quoted by textLiteral and then " AND USUARIOS.COD_USU=7".
    if (!context.payer.isEmpty())
        condition += QStringLiteral(" AND USUARIOS.NIF_PAG = ") + platform::db::textLiteral(context.payer);
    if (context.user != 0)
        condition += QStringLiteral(" AND USUARIOS.COD_USU=") + QString::number(context.user);
    return kUsuariosConPagador + QStringLiteral(" WHERE ") + condition
           + QStringLiteral(" ORDER BY APELLIDO1_USU ASC, APELLIDO2_USU ASC, NOMBRE_USU ASC;");
}

QString consultaPagadores(const QString& company, const QString& contract)
{
    return QStringLiteral("SELECT PAGADORES.COD_EMPRESA, PAGADORES.COD_CTO, PAGADORES.NIF_PAG, [APELLIDO1_PAG] & "
                          "IIf([APELLIDO2_PAG] Is Null,'',' ' & [APELLIDO2_PAG]) & ', ' & [NOMBRE_PAG] AS PAGADOR"
                          " FROM PAGADORES WHERE ") + app::FBDatos::CriterioEmpresaContrato(company, contract)
           + QStringLiteral(" ORDER BY PAGADORES.APELLIDO1_PAG, PAGADORES.APELLIDO2_PAG, PAGADORES.NOMBRE_PAG;");
}

QString consultaMotivosBaja(const QString& company, const QString& contract)
{
    return QStringLiteral("SELECT * FROM USUARIOS_MOTIVOSBAJA WHERE ") + app::FBDatos::CriterioEmpresaContrato(company, contract) + QStringLiteral(" ORDER BY LIT_MOTBAJA;");
}

QString consultaGrupos(const QString& company, const QString& contract)
{
    // The first SELECT yields one blank row for each EMPRESAS row of the company. UNION collapses
    // these to a single row, and the empty name sorts ahead of the contract's non-empty group
    // names.
    return QStringLiteral("SELECT '' AS COD_USUGRUPO, '' AS NOMBRE_USUGRUPO FROM EMPRESAS WHERE COD_EMPRESA = ")
           + platform::db::textLiteral(company)
           + QStringLiteral(" UNION SELECT COD_USUGRUPO, NOMBRE_USUGRUPO FROM USUARIOS_GRUPOS WHERE ") + app::FBDatos::CriterioEmpresaContrato(company, contract)
           + QStringLiteral(" ORDER BY NOMBRE_USUGRUPO;");
}

bool existePagador(const QString& company, const QString& contract, const QString& nif)
{
    // The result is true when at least one payer of the contract has that NIF.
    return app::FBDatos::DCount(QStringLiteral("*"), QStringLiteral("PAGADORES"),
                                app::FBDatos::CriterioEmpresaContrato(company, contract)
                                    + QStringLiteral(" AND NIF_PAG=") + app::Objetos::clsCSQL().Conv_String(nif))
           > 0;
}

QString filtroEstadoInicial(const QString& text, const QString& setting)
{
    QString filter = text;
    if (filter.isEmpty())
        filter = setting.isEmpty() ? kFiltroAlta : setting;
    if (filter == kFiltroBaja || filter == kFiltroTodos)
        return filter;
    return kFiltroAlta;
}

QString condicionEstado(const QString& filtro)
{
    if (filtro == kFiltroAlta)
        return QStringLiteral("EST_USU='A'");
    if (filtro == kFiltroBaja)
        return QStringLiteral("EST_USU='B'");
    return {};
}

QString nombreBancoMostrado(const QString& full, const QString& shortName)
{
    // Full "Banco X" with short "BX" gives "BX (Banco X)". A short name equal to the full name
    // shows the full name once.
    if (full.isEmpty())
        return {};
    if (full == shortName)
        return full;
    return shortName + QStringLiteral(" (") + full + QLatin1Char(')');
}

QString nombreBancoDeCuenta(const QString& account)
{
    // The account must have exactly 20 characters, and its first four must still be 4 characters
    // after trimming. A code with a blank, such as " 123", gives "".
    if (account.size() != 20)
        return {};
    const QString bank = account.left(4).trimmed();
    if (bank.size() != 4)
        return {};
    return nombreBancoMostrado(app::FBDatos::BancoNombreDeCódigo(bank), app::FBDatos::BancoNombreCortoDeCódigo(bank));
}

} // namespace users
