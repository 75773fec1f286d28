/*
 * Builds the SQL text and one count used by the payer record windows. Each criterion starts from
 * FBDatos::CriterioEmpresaContrato and adds the NIF as a literal from textLiteral. The list query
 * and the count run on PAGADORES. The users query joins ESTADOS to USUARIOS and qualifies the
 * company and contract criterion with USUARIOS.
 */
#include "payers/ConsultasFichaPagador.h"

#include "app/FBDatos.h"
#include "app/LibraryObjects.h"
#include "platform/db/SqlLiteral.h"

namespace payers {

namespace {

// Access expression for a user's display name. The separating blank sits inside the IIf, so first
// surname X, a Null second surname and name Y give "X, Y" with no double blank.
const QString kNombreUsuario =
    QStringLiteral("[APELLIDO1_USU] & IIf([APELLIDO2_USU] Is Null,'',' ' & [APELLIDO2_USU]) & ', ' & [NOMBRE_USU]");

} // namespace

QString consultaFichaPagadores(const QString& company, const QString& contract, const QString& nif)
{
    QString criterion = app::FBDatos::CriterioEmpresaContrato(company, contract);
    // An empty NIF leaves the query on the whole contract, whereas pagadoresConNif always adds the
    // NIF.
    if (!nif.isEmpty())
        criterion += QStringLiteral(" AND NIF_PAG=") + platform::db::textLiteral(nif);
    return QStringLiteral(" SELECT * FROM PAGADORES WHERE ") + criterion
           + QStringLiteral(" ORDER BY APELLIDO1_PAG ASC, APELLIDO2_PAG ASC, NOMBRE_PAG ASC");
}

std::int32_t pagadoresConNif(const QString& company, const QString& contract, const QString& nif)
{
    return app::FBDatos::DCount(QStringLiteral("*"), QStringLiteral("PAGADORES"),
                                app::FBDatos::CriterioEmpresaContrato(company, contract)
                                    + QStringLiteral(" AND NIF_PAG=") + platform::db::textLiteral(nif));
}

QString consultaUsuariosPagador(const QString& company, const QString& contract, const QString& nif)
{
    return QStringLiteral("SELECT USUARIOS.COD_EMPRESA, USUARIOS.COD_CTO, USUARIOS.NIF_PAG, USUARIOS.COD_USU, ")
           + kNombreUsuario
           + QStringLiteral(" AS USUARIO, USUARIOS.FALTA_USU, ESTADOS.LIT_ESTADO AS EST_USU, USUARIOS.FBAJA_USU, "
                            "USUARIOS.PERFIL_USU FROM ESTADOS INNER JOIN USUARIOS ON ESTADOS.COD_ESTADO = "
                            "USUARIOS.EST_USU WHERE ")
           + app::FBDatos::CriterioEmpresaContrato(company, contract, QStringLiteral("USUARIOS"))
           + QStringLiteral(" AND USUARIOS.NIF_PAG=") + platform::db::textLiteral(nif) + QStringLiteral(" ORDER BY ") + kNombreUsuario;
}

} // namespace payers
