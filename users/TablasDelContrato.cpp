/*
 * Builds a SELECT of every row of a given table for one company and contract. It also tells
 * whether any concept of a contract belongs to a concept group, using DCount on CONCEPTOS.
 */
#include "users/TablasDelContrato.h"

#include "app/FBDatos.h"
#include "app/LibraryObjects.h"

namespace users {

QString consultaTablaDelContrato(const QString& table, const QString& company, const QString& contract)
{
    const auto& csql = app::Objetos::clsCSQL();
    // The table name is appended as given, while company and contract are quoted through
    // Conv_String.
    return QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE COD_EMPRESA = ")
           + csql.Conv_String(company) + QStringLiteral(" AND COD_CTO = ") + csql.Conv_String(contract);
}

bool grupoConceptosEnUso(const QString& company, const QString& contract, const QString& group)
{
    const auto& csql = app::Objetos::clsCSQL();
    // The result is true when at least one concept of the company's contract has that
    // COD_CONCEPTOGR.
    return app::FBDatos::DCount(QStringLiteral("*"), QStringLiteral("CONCEPTOS"),
                                QStringLiteral("COD_EMPRESA = ") + csql.Conv_String(company)
                                    + QStringLiteral(" AND COD_CTO = ") + csql.Conv_String(contract)
                                    + QStringLiteral(" AND COD_CONCEPTOGR = ") + csql.Conv_String(group))
           > 0;
}

} // namespace users
