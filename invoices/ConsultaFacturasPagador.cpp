/*
 * Builds the SQL of the payer-invoice window in two steps. filtroFacturasPagador turns a
 * SeleccionFacturas into the body of a WHERE clause. consultaFacturasPagador then wraps that body
 * in the fixed SELECT, FROM and ORDER BY texts below. A caller can also hand
 * consultaFacturasPagador a filter of its own, or an empty one.
 */
#include "invoices/ConsultaFacturasPagador.h"

#include "app/LibraryObjects.h"

namespace invoices {

namespace {

// Payer and user names are built as "surname1 surname2, name", and the second surname and its
// space are left out when its length is 0. PERIODO is "month name/year" when TPERFACT_FACT = 1 and
// "AÑO -> year" otherwise. CUENTA_PAG is the service user's CCCPAG_USU, not a payer column. The
// trailing space lets kFrom follow directly.
const QString kSelect = QStringLiteral(
    "SELECT CONTRATOS.OBJ_CTO, FACTURAS_PAGADORES.*, "
    "[APELLIDO1_PAG] & IIf(LEN([APELLIDO2_PAG])=0,'',' ' & [APELLIDO2_PAG]) & ', ' & [NOMBRE_PAG] AS PAGADOR, "
    "[APELLIDO1_USU] & IIf(LEN([APELLIDO2_USU])=0,'',' ' & [APELLIDO2_USU]) & ', ' & [NOMBRE_USU] AS USUARIO, "
    "FACTURACION.TPERFACT_FACT, FACTURACION.AÑOP_FACT, FACTURACION.MES_FACT, "
    "IIf([TPERFACT_FACT]=1,[NOMBRE_MES] & '/' & [AÑOP_FACT],'AÑO -> ' & [AÑOP_FACT]) AS PERIODO, "
    "FACTURACION.TIPONUMFACTUSUS_FACT, FACTURACION.EXENTOIVA_FACT, FACTURACION.PRECIOIVAINC_FACT, "
    "FACTURACION.TIPONUMFACT_FACT, FACTURACION.TIPODOCUMENTOUSU_FACT, USUARIOS.CCCPAG_USU AS CUENTA_PAG ");

// All the joins are inner joins. An invoice is listed only when each of these exists: its
// contract, its run (matched on company, contract, year and run number), that run's month in
// MESES, its payer (company, contract and NIF) and its service user.
const QString kFrom = QStringLiteral(
    "FROM USUARIOS INNER JOIN (PAGADORES INNER JOIN ((MESES INNER JOIN FACTURACION ON MESES.N_MES = "
    "FACTURACION.MES_FACT) INNER JOIN (CONTRATOS INNER JOIN FACTURAS_PAGADORES ON (CONTRATOS.COD_EMPRESA = "
    "FACTURAS_PAGADORES.COD_EMPRESA) AND (CONTRATOS.COD_CTO = FACTURAS_PAGADORES.COD_CTO)) ON "
    "(FACTURACION.NUM_FACT = FACTURAS_PAGADORES.NUM_FACT) AND (FACTURACION.ANYO_FACT = "
    "FACTURAS_PAGADORES.ANYO_FACTPAG) AND (FACTURACION.COD_CTO = FACTURAS_PAGADORES.COD_CTO) AND "
    "(FACTURACION.COD_EMPRESA = FACTURAS_PAGADORES.COD_EMPRESA)) ON (PAGADORES.NIF_PAG = "
    "FACTURAS_PAGADORES.NIF_PAG) AND (PAGADORES.COD_CTO = FACTURAS_PAGADORES.COD_CTO) AND "
    "(PAGADORES.COD_EMPRESA = FACTURAS_PAGADORES.COD_EMPRESA)) ON (USUARIOS.COD_USU = "
    "FACTURAS_PAGADORES.COD_USU) AND (USUARIOS.COD_CTO = FACTURAS_PAGADORES.COD_CTO) AND "
    "(USUARIOS.COD_EMPRESA = FACTURAS_PAGADORES.COD_EMPRESA)");

// The leading space lets this text follow either kFrom or a filter.
const QString kOrden = QStringLiteral(
    " ORDER BY FACTURAS_PAGADORES.COD_EMPRESA ASC, FACTURAS_PAGADORES.COD_CTO ASC, "
    "FACTURAS_PAGADORES.ANYO_FACTPAG ASC, FACTURAS_PAGADORES.NUMFACT_FACTPAG ASC, "
    "FACTURAS_PAGADORES.LETRA_FACTPAG ASC, FACTURAS_PAGADORES.NUMFACTUSU_FACTPAG ASC");

} // namespace

QString filtroFacturasPagador(const SeleccionFacturas& s)
{
    // Every text value goes through Conv_String, so it reaches the statement as a literal, not as
    // raw text.
    const auto& sql = app::Objetos::clsCSQL();
    QString filtro;
    // The codes go through the literal builder like every other value.
    if (!s.CodContrato.isEmpty())
        filtro = QStringLiteral("FACTURAS_PAGADORES.COD_EMPRESA = ") + sql.Conv_String(s.CodEmpresa)
                 + QStringLiteral(" AND FACTURAS_PAGADORES.COD_CTO = ") + sql.Conv_String(s.CodContrato);
    // Each pair holds a condition text and the selection field it tests. They are appended in this
    // order after the company and contract.
    const std::pair<const char*, const QString*> condiciones[] = {
        {" AND FACTURAS_PAGADORES.ANYO_FACTPAG = ", &s.AnyoFactura},
        {" AND FACTURAS_PAGADORES.NUM_FACT = ", &s.NumFacturacion},
        {" AND FACTURAS_PAGADORES.NUMFACT_FACTPAG = ", &s.NumFactura},
        {" AND FACTURAS_PAGADORES.LETRA_FACTPAG = ", &s.LetraFactura},
        {" AND FACTURAS_PAGADORES.NUMFACTUSU_FACTPAG = ", &s.NumFacturaUsuario},
        {" AND FACTURAS_PAGADORES.NIF_PAG = ", &s.NifPagador},
    };
    for (const auto& [texto, valor] : condiciones) {
        // An empty field adds no condition.
        if (!valor->isEmpty())
            filtro += QString::fromUtf8(texto) + sql.Conv_String(*valor);
    }
    // The user code is a number, so it goes in unquoted. The value 0 means no user filter.
    if (s.CodUsuario != 0)
        filtro += QStringLiteral(" AND FACTURAS_PAGADORES.COD_USU = ") + QString::number(s.CodUsuario);
    return filtro;
}

QString consultaFacturasPagador(const QString& filtro)
{
    QString consulta = kSelect + kFrom;
    // With an empty filter there is no WHERE, and every payer invoice is listed. A filter "X"
    // gives "SELECT … FROM … WHERE X ORDER BY …".
    if (!filtro.isEmpty())
        consulta += QStringLiteral(" WHERE ") + filtro;
    return consulta + kOrden;
}

} // namespace invoices
