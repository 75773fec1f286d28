/*
 * Builds Access SQL for the payers listing and for the clients query from shared fragments. These
 * are the payer columns with counts and last values from the payer's users, nested left joins to
 * users, municipalities and provinces, and a GROUP BY repeating each non-aggregate expression.
 * consultaPagadores adds its own WHERE and returns it with the listing's filter.
 * consultaClientesAlta appends fixed columns and a payment-method join, and takes its WHERE from
 * the caller.
 */
#include "payers/ConsultaPagadores.h"

#include "app/LibraryObjects.h"
#include "tarvolib/clsCSQL.h"

namespace payers {

namespace {

// PAGADOR puts the second surname in only when present: surnames X and Y with name Z give "X Y,
// Z", and with no second surname "X, Z". Because of the left join, CuentaUsuarios is 0 for a payer
// without users.
const QString kSelect = QStringLiteral(
    "SELECT PAGADORES.COD_EMPRESA, PAGADORES.COD_CTO, PAGADORES.NIF_PAG, PAGADORES.CODCONT_PAG, "
    "PAGADORES.APELLIDO1_PAG, PAGADORES.APELLIDO2_PAG, PAGADORES.NOMBRE_PAG, PAGADORES.DOMICILIO_PAG, "
    "PAGADORES.LOCALIDAD_PAG, PAGADORES.MUNICIPIO_PAG, PAGADORES.CP_PAG, PAGADORES.PROVINCIA_PAG, "
    "PAGADORES.TLF1_PAG, PAGADORES.TLF2_PAG, PAGADORES.EMAIL_PAG, PAGADORES.MARCA1_PAG, PAGADORES.OBSV1_PAG, "
    "[APELLIDO1_PAG] & IIf([APELLIDO2_PAG] Is Null,'',' ' & [APELLIDO2_PAG]) & ', ' & [NOMBRE_PAG] AS PAGADOR, "
    "MUNICIPIOS.NOMBRE_MUNICIPIO, PROVINCIAS.NOMBRE_PROVINCIA, Count(USUARIOS.APELLIDO1_USU) AS CuentaUsuarios, "
    "Last(USUARIOS.CCCPAG_USU) AS ÚltimoDeCCCPAG_USU, Count(USUARIOS.CCCPAG_USU) AS CuentaDeCCCPAG_USU ");

// Starts with one opening parenthesis; callers add one more before it, so the three joins nest as
// Access requires.
const QString kJoins = QStringLiteral(
    "(PAGADORES LEFT JOIN USUARIOS ON (PAGADORES.NIF_PAG = USUARIOS.NIF_PAG) AND (PAGADORES.COD_CTO = "
    "USUARIOS.COD_CTO) AND (PAGADORES.COD_EMPRESA = USUARIOS.COD_EMPRESA)) LEFT JOIN MUNICIPIOS ON "
    "PAGADORES.MUNICIPIO_PAG = MUNICIPIOS.COD_MUNICIPIO) LEFT JOIN PROVINCIAS ON PAGADORES.PROVINCIA_PAG = "
    "PROVINCIAS.CODIGO_PROVINCIA");

// Must list the same non-aggregate expressions as kSelect, the PAGADOR expression included, or
// Access refuses to group.
const QString kGroupBy = QStringLiteral(
    "GROUP BY PAGADORES.COD_EMPRESA, PAGADORES.COD_CTO, PAGADORES.NIF_PAG, PAGADORES.CODCONT_PAG, "
    "PAGADORES.APELLIDO1_PAG, PAGADORES.APELLIDO2_PAG, PAGADORES.NOMBRE_PAG, PAGADORES.DOMICILIO_PAG, "
    "PAGADORES.LOCALIDAD_PAG, PAGADORES.MUNICIPIO_PAG, PAGADORES.CP_PAG, PAGADORES.PROVINCIA_PAG, "
    "PAGADORES.TLF1_PAG, PAGADORES.TLF2_PAG, PAGADORES.EMAIL_PAG, PAGADORES.MARCA1_PAG, PAGADORES.OBSV1_PAG, "
    "[APELLIDO1_PAG] & IIf([APELLIDO2_PAG] Is Null,'',' ' & [APELLIDO2_PAG]) & ', ' & [NOMBRE_PAG], "
    "MUNICIPIOS.NOMBRE_MUNICIPIO, PROVINCIAS.NOMBRE_PROVINCIA");

// Begins with a comma so it continues kSelect's column list. Here the name has a space where
// PAGADOR has a comma.
const QString kColumnasClientes = QStringLiteral(
    " ,'SERVI' AS [Id Set], PAGADORES.NIF_PAG AS [ID Cliente], '01/01/1900' AS [Fecha Alta Cliente], "
    "[APELLIDO1_PAG] & IIf([APELLIDO2_PAG] Is Null,'',' ' & [APELLIDO2_PAG]) & ' ' & [NOMBRE_PAG] AS [Nombre 1], "
    "'N' AS [Tipo Cli], 'N' AS [Carácter 1 A Cliente], 'ANALIS6' AS [Analista Crédito]"
    " ,'1' AS [Carácter 1 B Cliente], Last(FORMAPAGOS.CODEXPORT_FORPAGO) AS [Método Pago], "
    "'0015' AS [ID Condiciones Pago], Null AS [Nº  Campo Cliente 15 A], Last(USUARIOS.CCCPAG_USU) AS cuenta, "
    "'ESP' AS País, 'CL' AS [Campo Dirección 1], PAGADORES.DOMICILIO_PAG AS [Línea Dirección 1], "
    "Null AS [Línea Dirección 2], Null AS [Número 1], PAGADORES.CP_PAG AS [Código Postal], "
    "PAGADORES.LOCALIDAD_PAG AS Ciudad, PAGADORES.TLF1_PAG AS [Nº Teléfono], Null AS [Número Fax], "
    "'N' AS [Update], 'N' AS Estado, '02' AS [Tipo Cliente], '09' AS [Subtipo Cliente]");

// The grouping terms for kColumnasClientes' non-aggregate columns, in the same order, with the two
// Last columns left out. It ends the statement with the semicolon.
const QString kGrupoClientes = QStringLiteral(
    " ,'SERVI', PAGADORES.NIF_PAG, '01/01/1900', [APELLIDO1_PAG] & IIf([APELLIDO2_PAG] Is Null,'',' ' & "
    "[APELLIDO2_PAG]) & ' ' & [NOMBRE_PAG], 'N', 'N', 'ANALIS6'"
    " ,'1', '0015', Null, 'ESP', 'CL', PAGADORES.DOMICILIO_PAG, Null, Null, PAGADORES.CP_PAG, "
    "PAGADORES.LOCALIDAD_PAG, PAGADORES.TLF1_PAG, Null, 'N', 'N', '02', '09';");

} // namespace

forms::ConsultaListado consultaPagadores(const QString& empresa, const QString& contrato,
                                         const forms::FiltrosListado& filtros)
{
    auto& sql = app::Objetos::clsCSQL();
    forms::ConsultaListado consulta;
    // Company and contract go through Conv_String. The status and date criteria extend the same
    // WHERE, which is also kept in consulta.where.
    consulta.where = QStringLiteral(" WHERE PAGADORES.COD_EMPRESA = ") + sql.Conv_String(empresa)
                     + QStringLiteral(" AND PAGADORES.COD_CTO = ") + sql.Conv_String(contrato)
                     + forms::criterioEstado(filtros) + forms::criterioFechas(filtros);
    consulta.sql = kSelect + QStringLiteral("FROM (") + kJoins + QLatin1Char(' ') + consulta.where + kGroupBy
                   + QLatin1Char(';');
    consulta.filtro = forms::filtroNombres(contrato, filtros);
    return consulta;
}

QString consultaClientesAlta(const QString& where)
{
    // The RIGHT JOIN keeps each payer row whether or not its users' payment method has a match.
    // The caller's text goes between the joins and the GROUP BY, so it must carry its own WHERE
    // keyword.
    return kSelect + kColumnasClientes + QStringLiteral(" FROM FORMAPAGOS RIGHT JOIN ((") + kJoins
           + QStringLiteral(") ON FORMAPAGOS.COD_FORPAGO = USUARIOS.FORPAGO_USU ") + where + kGroupBy
           + kGrupoClientes;
}

} // namespace payers
