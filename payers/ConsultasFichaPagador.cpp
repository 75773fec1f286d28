#include "payers/ConsultasFichaPagador.h"

#include "app/FBDatos.h"
#include "app/LibraryObjects.h"

namespace payers {

namespace {

QString literal(const QString& value)
{
    return app::Objetos::clsCSQL().Conv_String(value);
}

const QString kNombreUsuario =
    QStringLiteral("[APELLIDO1_USU] & IIf([APELLIDO2_USU] Is Null,'',' ' & [APELLIDO2_USU]) & ', ' & [NOMBRE_USU]");

} // namespace

QString consultaFichaPagadores(const QString& company, const QString& contract, const QString& nif)
{
    QString criterion = QStringLiteral("COD_EMPRESA = ") + literal(company) + QStringLiteral(" AND COD_CTO = ")
                        + literal(contract);
    if (!nif.isEmpty())
        criterion += QStringLiteral(" AND NIF_PAG=") + literal(nif);
    return QStringLiteral(" SELECT * FROM PAGADORES WHERE ") + criterion
           + QStringLiteral(" ORDER BY APELLIDO1_PAG ASC, APELLIDO2_PAG ASC, NOMBRE_PAG ASC");
}

std::int32_t pagadoresConNif(const QString& company, const QString& contract, const QString& nif)
{
    return app::FBDatos::DCount(QStringLiteral("*"), QStringLiteral("PAGADORES"),
                                app::FBDatos::CriterioEmpresaContrato(company, contract)
                                    + QStringLiteral(" AND NIF_PAG=") + literal(nif));
}

QString consultaUsuariosPagador(const QString& company, const QString& contract, const QString& nif)
{
    return QStringLiteral("SELECT USUARIOS.COD_EMPRESA, USUARIOS.COD_CTO, USUARIOS.NIF_PAG, USUARIOS.COD_USU, ")
           + kNombreUsuario
           + QStringLiteral(" AS USUARIO, USUARIOS.FALTA_USU, ESTADOS.LIT_ESTADO AS EST_USU, USUARIOS.FBAJA_USU, "
                            "USUARIOS.PERFIL_USU FROM ESTADOS INNER JOIN USUARIOS ON ESTADOS.COD_ESTADO = "
                            "USUARIOS.EST_USU WHERE USUARIOS.COD_EMPRESA=")
           + literal(company) + QStringLiteral(" AND USUARIOS.COD_CTO=") + literal(contract)
           + QStringLiteral(" AND USUARIOS.NIF_PAG=") + literal(nif) + QStringLiteral(" ORDER BY ") + kNombreUsuario;
}

} // namespace payers
