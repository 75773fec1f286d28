/*
 * Builds the SQL text behind the master-data windows: companies with their logo, clients,
 * contracts and the grids of one contract. Each function returns a complete statement and runs
 * nothing itself. Company and client codes go in through textLiteral. A company and contract pair
 * goes in through FBDatos::CriterioEmpresaContrato. An empty company or client drops that filter
 * and widens the result instead of matching nothing.
 */
#include "masterdata/ConsultasMaestros.h"

#include "app/LibraryObjects.h"
#include "tarvolib/clsCSQL.h"
#include "app/FBDatos.h"
#include "platform/db/SqlLiteral.h"

namespace masterdata::consultas {

namespace {

// Puts " WHERE " before the company-and-contract criterion, for the queries over a single table
// that need no other condition.
QString delContrato(const QString& company, const QString& contract)
{
    return QStringLiteral(" WHERE ") + app::FBDatos::CriterioEmpresaContrato(company, contract);
}

} // namespace

QString empresas()
{
    // The LEFT JOIN keeps a company that has no EMPRESAS_LOGOS row; its LOGO_EMPRESA then comes
    // back Null.
    return QStringLiteral("SELECT EMPRESAS.*, EMPRESAS_LOGOS.LOGO_EMPRESA ")
           + QStringLiteral("FROM EMPRESAS LEFT JOIN EMPRESAS_LOGOS ON EMPRESAS.COD_EMPRESA = "
                            "EMPRESAS_LOGOS.COD_EMPRESA ")
           + QStringLiteral("ORDER BY NOMBRE_EMPRESA;");
}

QString clientes(const QString& company)
{
    const QString all = QStringLiteral("SELECT * FROM CLIENTES");
    // With an empty company no WHERE is added, so the query lists every company's clients.
    if (company.isEmpty())
        return all;
    return all + QStringLiteral(" WHERE COD_EMPRESA = ") + platform::db::textLiteral(company);
}

QString contratosCliente(const QString& company, const QString& client)
{
    // The join matches on both NIF and company, so a client's name comes only from the row of the
    // contract's own company.
    const QString all = QStringLiteral(
        "SELECT CLIENTES.NOMBRE_CLIENTE, CONTRATOS.* FROM CLIENTES INNER JOIN CONTRATOS ON "
        "(CLIENTES.NIF_CLIENTE = CONTRATOS.NIF_CLIENTE) AND (CLIENTES.COD_EMPRESA = CONTRATOS.COD_EMPRESA)");
    // An empty client also drops the company condition, so every company's contracts are listed.
    if (client.isEmpty())
        return all;
    return all + QStringLiteral(" WHERE CONTRATOS.COD_EMPRESA = ") + platform::db::textLiteral(company)
        + QStringLiteral(" AND CONTRATOS.NIF_CLIENTE = ") + platform::db::textLiteral(client);
}

QString conceptosContrato(const QString& company, const QString& contract)
{
    // The INNER JOIN on company, contract and group code leaves out concepts whose group row is
    // missing.
    return QStringLiteral("SELECT CONCEPTOS.*, CONCEPTOS_GRUPOS.NOMBRE_CONCEPTOGR FROM CONCEPTOS_GRUPOS "
                          "INNER JOIN CONCEPTOS ON (CONCEPTOS_GRUPOS.COD_EMPRESA = CONCEPTOS.COD_EMPRESA) "
                          "AND (CONCEPTOS_GRUPOS.COD_CTO = CONCEPTOS.COD_CTO) AND "
                          "(CONCEPTOS_GRUPOS.COD_CONCEPTOGR = CONCEPTOS.COD_CONCEPTOGR) WHERE "
                          "(((CONCEPTOS.COD_EMPRESA)=")
           + platform::db::textLiteral(company) + QStringLiteral(") AND ((CONCEPTOS.COD_CTO)=") + platform::db::textLiteral(contract)
           + QStringLiteral(")) ORDER BY CONCEPTOS.ORDEN_CONCEPTO, CONCEPTOS.COD_CONCEPTO;");
}

QString numeracionesContrato(const QString& company, const QString& contract)
{
    // Years sort descending, so the newest counter comes first.
    return QStringLiteral("Select * from NUMFACT") + delContrato(company, contract)
           + QStringLiteral(" ORDER BY ANYOFACT_NUMFACT DESC");
}

QString opcionesContrato(const QString& company, const QString& contract)
{
    return QStringLiteral("Select * from CONTRATOS_OPCIONES") + delContrato(company, contract)
           + QStringLiteral(" ORDER BY COD_CTOOPC");
}

QString gruposConceptosContrato(const QString& company, const QString& contract)
{
    return QStringLiteral("SELECT * FROM CONCEPTOS_GRUPOS WHERE ") + app::FBDatos::CriterioEmpresaContrato(company, contract)
           + QStringLiteral(" ORDER BY COD_CONCEPTOGR;");
}

QString listaContratos(const QString& company)
{
    // "1=1" keeps the fixed " WHERE " valid when there is no company to filter on.
    const QString condicion = company.isEmpty() ? QStringLiteral("1=1")
                                                : QStringLiteral("CONTRATOS.COD_EMPRESA=")
                                                      + platform::db::textLiteral(company);
    // The INNER JOIN with ESTADOS leaves out contracts whose ESTADO_CTO has no row in ESTADOS.
    return QStringLiteral("SELECT CONTRATOS.COD_EMPRESA, CONTRATOS.COD_CTO, CLIENTES.NIF_CLIENTE, CONTRATOS.OBJ_CTO, "
                          "CONTRATOS.ESTADO_CTO, ESTADOS.LIT_ESTADO AS ESTADO, CLIENTES.NOMBRE_CLIENTE"
                          " FROM ESTADOS INNER JOIN (CLIENTES INNER JOIN CONTRATOS ON (CLIENTES.NIF_CLIENTE = "
                          "CONTRATOS.NIF_CLIENTE) AND (CLIENTES.COD_EMPRESA = CONTRATOS.COD_EMPRESA)) ON "
                          "ESTADOS.COD_ESTADO = CONTRATOS.ESTADO_CTO"
                          " WHERE ")
           + condicion + QStringLiteral(" ORDER BY COD_CTO;");
}

QString tiposIva()
{
    // No ORDER BY, so the rows come in whatever order the database returns them.
    return QStringLiteral("SELECT * FROM TIPOS_IVA");
}

} // namespace masterdata::consultas
