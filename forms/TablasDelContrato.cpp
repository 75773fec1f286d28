/*
 * Builds the SQL for a contract's lookup tables and counts the concepts that use a group. Both
 * filter through FBDatos's company-and-contract criterion.
 */
#include "forms/TablasDelContrato.h"

#include "app/FBDatos.h"
#include "app/LibraryObjects.h"

namespace forms {

QString consultaTablaDelContrato(const QString& table, const QString& company, const QString& contract)
{
    return QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ")
           + app::FBDatos::CriterioEmpresaContrato(company, contract);
}

bool grupoConceptosEnUso(const QString& company, const QString& contract, const QString& group)
{
    const auto& csql = app::Objetos::clsCSQL();
    // Counts rows rather than fetching them. For example, two concepts in the group give 2 > 0,
    // which is true.
    return app::FBDatos::DCount(QStringLiteral("*"), QStringLiteral("CONCEPTOS"),
                                app::FBDatos::CriterioEmpresaContrato(company, contract)
                                    + QStringLiteral(" AND COD_CONCEPTOGR = ") + csql.Conv_String(group))
           > 0;
}

} // namespace forms
