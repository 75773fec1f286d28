/*
 * Builds the SQL text for the profile windows. Profiles are filtered by company and contract
 * through FBDatos::CriterioEmpresaContrato, qualified with a table name wherever a join makes the
 * columns ambiguous. Optional profile and concept codes go in through textLiteral. Line amounts
 * are worked out inside the SQL by LineAmount over the concept's price and the line's units.
 */
#include "masterdata/ProfileQueries.h"

#include "app/LibraryObjects.h"
#include "platform/ValueText.h"
#include "platform/db/SqlLiteral.h"
#include "app/FBDatos.h"

namespace masterdata::perfiles {

namespace {

} // namespace

// The RIGHT JOIN over PERFILES LEFT JOIN PERFILES_CONCEPTOS keeps a profile that has no lines. The
// sum over no amounts is Null. The filter sits in HAVING and uses only grouped columns, so it
// keeps the same rows a WHERE would. It is qualified with PERFILES because all three tables have
// COD_EMPRESA and COD_CTO.
QString consultaPerfilesContrato(const QString& company, const QString& contract)
{
    return QStringLiteral(
               "SELECT PERFILES.COD_EMPRESA, PERFILES.COD_CTO, PERFILES.COD_PERFIL, PERFILES.NOMBRE_PERFIL, "
               "PERFILES.OBSV_PERFIL, Sum(LineAmount([PRECIO_CONCEPTO], [NUNI_CONCEPTO])) AS IMPORTE"
               " FROM CONCEPTOS RIGHT JOIN (PERFILES LEFT JOIN PERFILES_CONCEPTOS ON (PERFILES.COD_PERFIL = "
               "PERFILES_CONCEPTOS.COD_PERFIL) AND (PERFILES.COD_CTO = PERFILES_CONCEPTOS.COD_CTO) AND "
               "(PERFILES.COD_EMPRESA = PERFILES_CONCEPTOS.COD_EMPRESA)) ON (CONCEPTOS.COD_CONCEPTO = "
               "PERFILES_CONCEPTOS.COD_CONCEPTO) AND (CONCEPTOS.COD_CTO = PERFILES_CONCEPTOS.COD_CTO) AND "
               "(CONCEPTOS.COD_EMPRESA = PERFILES_CONCEPTOS.COD_EMPRESA)"
               " GROUP BY PERFILES.COD_EMPRESA, PERFILES.COD_CTO, PERFILES.COD_PERFIL, PERFILES.NOMBRE_PERFIL, "
               "PERFILES.OBSV_PERFIL"
               " HAVING ") + app::FBDatos::CriterioEmpresaContrato(company, contract, QStringLiteral("PERFILES"))
           + QStringLiteral(" ORDER BY PERFILES.COD_PERFIL;");
}

QString consultaPerfiles(const QString& company, const QString& contract, const QString& profile)
{
    // With an empty profile only the company and contract filter remains, so every profile of the
    // contract is listed.
    QString filter = QStringLiteral(" WHERE ") + app::FBDatos::CriterioEmpresaContrato(company, contract);
    if (!profile.isEmpty())
        filter += QStringLiteral(" AND COD_PERFIL = ") + platform::db::textLiteral(profile);
    return QStringLiteral("SELECT * FROM PERFILES") + filter + QStringLiteral(" ORDER BY COD_PERFIL ASC;");
}

QString consultaLineasPerfil(const QString& company, const QString& contract, const QString& profile)
{
    // The INNER JOIN drops a line whose concept row is missing. The profile condition is always
    // added, even for an empty code.
    return QStringLiteral(
               "SELECT PERFILES_CONCEPTOS.COD_EMPRESA, PERFILES_CONCEPTOS.COD_CTO, PERFILES_CONCEPTOS.COD_PERFIL, "
               "PERFILES_CONCEPTOS.COD_CONCEPTO, CONCEPTOS.NOMBRE_CONCEPTO, PERFILES_CONCEPTOS.NUNI_CONCEPTO, "
               "CONCEPTOS.PRECIO_CONCEPTO, LineAmount([PRECIO_CONCEPTO], [NUNI_CONCEPTO]) AS TOTAL_CONCEPTO "
               "FROM CONCEPTOS INNER JOIN PERFILES_CONCEPTOS ON (CONCEPTOS.COD_CONCEPTO = "
               "PERFILES_CONCEPTOS.COD_CONCEPTO) AND (CONCEPTOS.COD_CTO = PERFILES_CONCEPTOS.COD_CTO) AND "
               "(CONCEPTOS.COD_EMPRESA = PERFILES_CONCEPTOS.COD_EMPRESA)"
               " WHERE ") + app::FBDatos::CriterioEmpresaContrato(company, contract, QStringLiteral("PERFILES_CONCEPTOS"))
           + QStringLiteral(" AND PERFILES_CONCEPTOS.COD_PERFIL=") + platform::db::textLiteral(profile)
           + QStringLiteral(" ORDER BY PERFILES_CONCEPTOS.COD_CONCEPTO;");
}

QString consultaLineas(const QString& company, const QString& contract, const QString& profile,
                       const QString& concepto)
{
    // The filter starts with " AND " to follow the fixed "WHERE 1=1". The optional conditions need
    // no table prefix because only one table is read.
    QString filter = QStringLiteral(" AND ") + app::FBDatos::CriterioEmpresaContrato(company, contract);
    if (!profile.isEmpty())
        filter += QStringLiteral(" AND COD_PERFIL = ") + platform::db::textLiteral(profile);
    if (!concepto.isEmpty())
        filter += QStringLiteral(" AND COD_CONCEPTO = ") + platform::db::textLiteral(concepto);
    return QStringLiteral("SELECT PERFILES_CONCEPTOS.* FROM PERFILES_CONCEPTOS WHERE 1=1 ") + filter
           + QStringLiteral(" ORDER BY COD_CONCEPTO ASC;");
}

QString consultaListaConceptos(const QString& company, const QString& contract)
{
    // Format turns the price into text, so that column is for display, not arithmetic; it also has
    // no alias.
    return QStringLiteral("SELECT COD_CONCEPTO, NOMBRE_CONCEPTO, DESCRIPCION_CONCEPTO, "
                          "Format(PRECIO_CONCEPTO,'#,##0.00 €') FROM CONCEPTOS WHERE ") + app::FBDatos::CriterioEmpresaContrato(company, contract)
           + QStringLiteral(" ORDER BY COD_CONCEPTO;");
}

QString consultaSeleccionPerfiles(const QString& company, const QString& contract)
{
    // Both joins are INNER, so only profiles with at least one line whose concept exists appear.
    // Their totals are grouped by code and name and sorted by name.
    return QStringLiteral(
               "SELECT PERFILES.COD_PERFIL, PERFILES.NOMBRE_PERFIL, Sum(LineAmount([PRECIO_CONCEPTO], [NUNI_CONCEPTO])) AS "
               "TOTAL_PERFIL FROM CONCEPTOS INNER JOIN (PERFILES INNER JOIN PERFILES_CONCEPTOS ON "
               "(PERFILES.COD_PERFIL = PERFILES_CONCEPTOS.COD_PERFIL) AND (PERFILES.COD_CTO = "
               "PERFILES_CONCEPTOS.COD_CTO) AND (PERFILES.COD_EMPRESA = PERFILES_CONCEPTOS.COD_EMPRESA)) ON "
               "(CONCEPTOS.COD_CONCEPTO = PERFILES_CONCEPTOS.COD_CONCEPTO) AND (CONCEPTOS.COD_CTO = "
               "PERFILES_CONCEPTOS.COD_CTO) AND (CONCEPTOS.COD_EMPRESA = PERFILES_CONCEPTOS.COD_EMPRESA) "
               "WHERE ") + app::FBDatos::CriterioEmpresaContrato(company, contract, QStringLiteral("PERFILES"))
           + QStringLiteral(" GROUP BY PERFILES.COD_PERFIL, PERFILES.NOMBRE_PERFIL ORDER BY PERFILES.NOMBRE_PERFIL;");
}

} // namespace masterdata::perfiles
