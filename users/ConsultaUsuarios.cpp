/*
 * Builds the service-user list's query in two parts. The first is SQL text whose WHERE holds the
 * company-contract criterion followed directly by the text of forms::criterioFechas. The second is
 * a Filter string built from the name filter, the state criterion, the payment form and the group.
 * The SELECT adds display columns over a chain of joins rooted at USUARIOS. The where part is
 * returned on its own as well as inside sql.
 */
#include "users/ConsultaUsuarios.h"

#include "app/LibraryObjects.h"
#include "platform/db/FilterExpression.h"
#include "tarvolib/clsCSQL.h"
#include "app/FBDatos.h"

namespace users {

namespace {

using platform::db::filterTextLiteral;

// CUENTA_USU shows CCCPAG_USU through a 4-4-2-10 character mask. USUARIO and PAGADOR drop the
// blank when the second surname is Null. SEXO is HOMBRE for '1' and MUJER for anything else.
// ESTADO is ALTA for 'A' and BAJA for anything else.
const QString kSelectUsuarios = QStringLiteral(
    "SELECT USUARIOS.*, Format([CCCPAG_USU],'@@@@-@@@@-@@-@@@@@@@@@@') AS CUENTA_USU, [APELLIDO1_USU] & "
    "IIf([APELLIDO2_USU] Is Null,'',' ' & [APELLIDO2_USU]) & ', ' & [NOMBRE_USU] AS USUARIO, "
    "MUNICIPIOS.NOMBRE_MUNICIPIO, PROVINCIAS.NOMBRE_PROVINCIA, IIf([SEXO_USU]='1','HOMBRE','MUJER') AS SEXO, "
    "IIf([EST_USU]='A','ALTA','BAJA') AS ESTADO, USUARIOS_MOTIVOSBAJA.LIT_MOTBAJA, FORMAPAGOS.NOMBRE_FORPAGO, "
    "USUARIOS_GRUPOS.NOMBRE_USUGRUPO, [APELLIDO1_PAG] & IIf([APELLIDO2_PAG] Is Null,'',' ' & [APELLIDO2_PAG]) & "
    "', ' & [NOMBRE_PAG] AS PAGADOR, PAGADORES.APELLIDO1_PAG, PAGADORES.APELLIDO2_PAG, PAGADORES.NOMBRE_PAG ");

// The RIGHT JOINs keep a user without a matching leaving reason, municipality, province or group.
// The INNER JOINs to FORMAPAGOS and PAGADORES keep only users whose payment form and payer are
// found. Reasons, payers and groups match on company and contract as well as on their code.
const QString kFromUsuarios = QStringLiteral(
    "FROM USUARIOS_GRUPOS RIGHT JOIN (PAGADORES INNER JOIN (FORMAPAGOS INNER JOIN (PROVINCIAS RIGHT JOIN "
    "(MUNICIPIOS RIGHT JOIN (USUARIOS_MOTIVOSBAJA RIGHT JOIN USUARIOS ON (USUARIOS_MOTIVOSBAJA.COD_EMPRESA = "
    "USUARIOS.COD_EMPRESA) AND (USUARIOS_MOTIVOSBAJA.COD_CTO = USUARIOS.COD_CTO) AND "
    "(USUARIOS_MOTIVOSBAJA.COD_MOTBAJA = USUARIOS.COD_MOTBAJA)) ON MUNICIPIOS.COD_MUNICIPIO = "
    "USUARIOS.MUNICIPIO_USU) ON PROVINCIAS.CODIGO_PROVINCIA = USUARIOS.PROVINCIA_USU) ON FORMAPAGOS.COD_FORPAGO = "
    "USUARIOS.FORPAGO_USU) ON (PAGADORES.NIF_PAG = USUARIOS.NIF_PAG) AND (PAGADORES.COD_CTO = USUARIOS.COD_CTO) "
    "AND (PAGADORES.COD_EMPRESA = USUARIOS.COD_EMPRESA)) ON (USUARIOS_GRUPOS.COD_USUGRUPO = USUARIOS.GRUPO_USU) "
    "AND (USUARIOS_GRUPOS.COD_CTO = USUARIOS.COD_CTO) AND (USUARIOS_GRUPOS.COD_EMPRESA = USUARIOS.COD_EMPRESA)");

} // namespace

forms::ConsultaListado consultaUsuarios(const QString& empresa, const QString& contrato, const forms::FiltrosListado& filtros)
{
    forms::ConsultaListado consulta;
    consulta.where = QStringLiteral(" WHERE ")
                     + app::FBDatos::CriterioEmpresaContrato(empresa, contrato, QStringLiteral("USUARIOS"))
                     + forms::criterioFechas(filtros);
    consulta.sql = kSelectUsuarios + kFromUsuarios + consulta.where;

    // Payment form "T" or empty means every form; any other value keeps only that form, quoted by
    // filterTextLiteral.
    consulta.filtro = forms::filtroNombres(contrato, filtros) + forms::criterioEstado(filtros);
    if (filtros.formaPago != QLatin1String("T") && !filtros.formaPago.isEmpty())
        consulta.filtro += QStringLiteral(" AND FORPAGO_USU=") + filterTextLiteral(filtros.formaPago);
    if (filtros.grupo == QLatin1String("NING"))
        consulta.filtro += QStringLiteral(" AND (GRUPO_USU='' OR GRUPO_USU=Null)");
    else if (filtros.grupo != QLatin1String("TODO") && !filtros.grupo.isEmpty())
        consulta.filtro += QStringLiteral(" AND GRUPO_USU=") + filterTextLiteral(filtros.grupo);
    return consulta;
}

} // namespace users
