/*
 * Compares the receipts a remittance file was written with against what TARVO holds now, and sorts
 * each difference into a CambioFactura. FacturasCambiadas reads every qualifying receipt of the
 * run in one pass into a hash keyed by invoice, then looks up each invoice of the file. An invoice
 * missing from that hash is judged by CambioDeLaFactura from its FACTURAS_PAGADORES row; one still
 * present is judged by cambioDelCobro on its amount, NIF and account. CambioDeLaFacturaEscrita
 * makes the same judgement for a single invoice, and textoCambiosEnFacturas turns the resulting
 * counts into the user's message.
 */
#include "invoices/CambiosEnRemesa.h"

#include "invoices/ComprobacionRemesa.h"
#include "invoices/ImporteACobrar.h"
#include "invoices/LecturaRecibos.h"

#include "billing/RecibosEnviados.h"

#include "app/DataEnv.h"
#include "app/FBDatos.h"

#include "platform/Conversions.h"
#include "platform/ValueText.h"
#include "platform/db/Connection.h"
#include "platform/db/JetCollation.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlLiteral.h"

#include <QHash>

namespace invoices::Recibos {

namespace {

// A mark counts only when it is neither Null nor empty and converts to true, so a missing value
// means "no mark" without reaching CBool.
bool marcada(const platform::Variant& valor) { return !valor.isNull() && !valor.isEmpty() && platform::CBool(valor); }

// What the writers charge for the current receipt row: a run's writer takes
// the amount on account at its cents first, and the service user's account;
// the grouped one the payer's account, of `cuentas`.
CobroFactura cobroDeLaFila(const platform::db::Recordset& rs, bool todas,
                           const QHash<QString, platform::Variant>& cuentas)
{
    // For a single run, the on-account amount goes through enCentimos; when `todas`, it is passed
    // as read. The account comes from the row's CCC_PAG for a run, or from `cuentas` by the
    // payer's Jet-folded NIF when `todas`.
    const double bruto = importe(rs, QStringLiteral("IMP"));
    const double aCuenta = importe(rs, QStringLiteral("ACUENTAIMP_FACTPAG"));
    const QString nif = textoOpcional(rs, QStringLiteral("NIF_PAG"));
    return {centimosNetos(bruto, todas ? aCuenta : enCentimos(aCuenta)), nif,
            todas ? platform::textOrEmpty(cuentas.value(platform::db::jetTextFoldKey(nif)))
                  : textoOpcional(rs, QStringLiteral("CCC_PAG"))};
}

// The same amount to the same payer (NIFs compared as Jet compares them,
// as the grouped writer takes a payer's), else the same account: what
// else, if anything, changed.
CambioFactura cambioDelCobro(const CobroFactura& ahora, const CobroFactura& escrito)
{
    // A change in amount or payer outranks a change of account. For example, 1500 against 1490
    // cents gives Importe whatever the accounts are, while 1500 against 1500 for the same payer
    // gives Cuenta only when the account texts differ exactly.
    if (ahora.centimos != escrito.centimos || platform::db::compareJetText(ahora.nif, escrito.nif) != 0)
        return CambioFactura::Importe;
    return ahora.ccc == escrito.ccc ? CambioFactura::Ninguno : CambioFactura::Cuenta;
}

// "1 se ha eliminado." / "3 se han eliminado."
QString fila(std::int32_t n, const QString& una, const QString& varias)
{
    // For example, fila(3, ...) gives "    - 3 se han eliminado.". Only n == 1 picks the singular;
    // the callers pass only positive counts.
    return QStringLiteral("    - ") + QString::number(n) + u' ' + (n == 1 ? una : varias);
}

} // namespace

CambioFactura CambioDeLaFactura(const ClaveFactura& factura)
{
    const platform::db::ResultTable filas = app::DataEnv::openedTARVO().query(
        QStringLiteral("SELECT ESTADO_FACTPAG, FORPAGO_FACTPAG, ESTRECIBO_FACTPAG, PROXREM_FACTPAG FROM FACTURAS_PAGADORES "
                       "WHERE ") +
        criterioFactura(factura));
    // The tests run in priority order: the row is gone, then the receipt is already charged, then
    // the invoice no longer qualifies, then its mark is cleared. The first test that matches
    // decides the result.
    if (filas.rowCount() == 0)
        return CambioFactura::Eliminada;
    // The values are trimmed before comparing, so padded codes such as "PE " still match.
    const QString estado = platform::textOrEmpty(filas.value(0, 0)).trimmed();
    const QString forma = platform::textOrEmpty(filas.value(0, 1)).trimmed();
    const QString recibo = platform::textOrEmpty(filas.value(0, 2)).trimmed();
    // This is checked before the state tests, so a receipt the bank already holds is reported as
    // Enviada even if the invoice's state changed as well.
    if (billing::RecibosEnviados::cargado(recibo))
        return CambioFactura::Enviada;
    const bool emitida = estado == u"EM" || estado == u"PR" || estado == u"VE";
    const bool pendiente = recibo == u"PE" || recibo == u"D1" || recibo == u"D2" || recibo == u"D3";
    // For example, estado "EM", forma "AC" and recibo "D2" pass this test; any other payment form,
    // or a receipt state outside PE/D1-D3, gives Anulada.
    if (!emitida || forma != u"AC" || !pendiente)
        return CambioFactura::Anulada;
    if (!marcada(filas.value(0, 3)))
        return CambioFactura::SinMarca;
    return CambioFactura::Ninguno;
}

void Anota(CambiosEnFacturas& cambios, CambioFactura cambio)
{
    // Ninguno leaves the counts alone; every other value raises exactly one counter, so each
    // changed invoice is counted once.
    switch (cambio) {
    case CambioFactura::Ninguno: break;
    case CambioFactura::Enviada: ++cambios.enviadas; break;
    case CambioFactura::Eliminada: ++cambios.eliminadas; break;
    case CambioFactura::Anulada: ++cambios.anuladas; break;
    case CambioFactura::SinMarca: ++cambios.sinMarca; break;
    case CambioFactura::Importe: ++cambios.importes; break;
    case CambioFactura::Cuenta: ++cambios.cuentas; break;
    }
}

CambiosEnFacturas FacturasCambiadas(bool todas, const ClaveFacturacion& clave, const std::vector<ClaveFactura>& facturas,
                                    const std::vector<CobroFactura>& cobros)
{
    // The payers' accounts are loaded only when `todas`, because only then does cobroDeLaFila take
    // the account from this map.
    const QHash<QString, platform::Variant> cuentas =
        todas ? CuentasDePagadores(clave.COD_EMPRESA, clave.COD_CTO) : QHash<QString, platform::Variant>();
    QHash<QString, CobroFactura> ahora;
    const std::shared_ptr<platform::db::Recordset> rs = LeeRecibos(todas, clave);
    for (; !rs->isEOF(); rs->MoveNext())
        ahora.insert(textoClave(claveFactura(*rs)), cobroDeLaFila(*rs, todas, cuentas));
    rs->Close();

    CambiosEnFacturas cambios;
    // `cobros` runs parallel to `facturas`. An invoice found in the hash but beyond the end of
    // `cobros` has nothing to compare against and counts as unchanged.
    for (std::size_t i = 0; i < facturas.size(); ++i) {
        const auto leida = ahora.constFind(textoClave(facturas[i]));
        if (leida == ahora.cend()) {
            const CambioFactura cambio = CambioDeLaFactura(facturas[i]);
            // Qualifies, yet gives no receipt: its payer or user changed.
            Anota(cambios, cambio == CambioFactura::Ninguno ? CambioFactura::Importe : cambio);
        } else if (i < cobros.size()) {
            Anota(cambios, cambioDelCobro(*leida, cobros[i]));
        }
    }
    return cambios;
}

CambioFactura CambioDeLaFacturaEscrita(bool todas, const ClaveFacturacion& clave, const ClaveFactura& factura,
                                       const CobroFactura& escrito)
{
    platform::db::Connection& tarvo = app::DataEnv::openedTARVO();
    // This uses the same view and criteria as the one-pass read (LeeRecibos), narrowed to one
    // invoice, so the single check and the full check judge the same row.
    const std::shared_ptr<platform::db::Recordset> rs =
        tarvo.Execute(QStringLiteral("SELECT NIF_PAG, [IMP], ACUENTAIMP_FACTPAG, CCC_PAG FROM [CONS_RECIBO_DETALLES-AGRUPADO] "
                                     "WHERE ") +
                      criterioFacturasDeLaRemesa(todas, clave) + QStringLiteral(" AND ") + criterioFactura(factura));
    if (rs->isEOF()) {
        // The recordset is closed before CambioDeLaFactura runs its own query on the same
        // connection.
        rs->Close();
        const CambioFactura cambio = CambioDeLaFactura(factura);
        // Qualifies, yet gives no receipt: its payer or user changed.
        return cambio == CambioFactura::Ninguno ? CambioFactura::Importe : cambio;
    }
    QHash<QString, platform::Variant> cuenta;
    // When `todas`, only this payer's account is fetched, in a one-entry map keyed like the full
    // map, so cobroDeLaFila reads it the same way. A payer missing from PAGADORES leaves the map
    // empty.
    if (todas) {
        const QString nif = textoOpcional(*rs, QStringLiteral("NIF_PAG"));
        const platform::db::ResultTable pagador = tarvo.query(
            QStringLiteral("SELECT CCC_PAG FROM PAGADORES WHERE ") +
            app::FBDatos::CriterioEmpresaContrato(factura.COD_EMPRESA, factura.COD_CTO) +
            QStringLiteral(" AND NIF_PAG=") + platform::db::textLiteral(nif));
        if (pagador.rowCount() > 0)
            cuenta.insert(platform::db::jetTextFoldKey(nif), pagador.value(0, 0));
    }
    const CobroFactura ahora = cobroDeLaFila(*rs, todas, cuenta);
    rs->Close();
    return cambioDelCobro(ahora, escrito);
}

CambiosEnFacturas CambiosDesdeLaLectura(bool todas, const ClaveFacturacion& clave, const RecibosGrabados& grabados)
{
    // A new ComprobacionRemesa is built on each call, so each check starts from
    // `grabados.registroEn` and nothing carries over between calls.
    return ComprobacionRemesa(todas, clave, grabados).comprueba();
}

QString textoCambiosEnFacturas(const CambiosEnFacturas& cambios, std::size_t facturas, const QString& fichero, bool quedan,
                               bool todas)
{
    const std::int32_t n = cambios.total();
    const QString total = QString::number(facturas);
    QString cabecera = QStringLiteral("Mientras se preparaba esta remesa, en otro puesto ");
    // Reaching the file's count reads as "all changed". For example, 5 changes out of 5 gives "han
    // cambiado las 5 facturas", one invoice alone gives "la única", and 2 out of 10 gives "han
    // cambiado 2 de las 10".
    if (static_cast<std::size_t>(n) >= facturas)
        cabecera += facturas == 1 ? QStringLiteral("ha cambiado la única factura que incluye:")
                                  : QStringLiteral("han cambiado las ") + total + QStringLiteral(" facturas que incluye:");
    else
        cabecera += (n == 1 ? QStringLiteral("ha cambiado 1 de las ")
                            : QStringLiteral("han cambiado ") + QString::number(n) + QStringLiteral(" de las ")) +
                    total + QStringLiteral(" facturas que incluye:");
    QStringList filas{cabecera};
    // Each non-zero counter adds one line, always in this fixed order.
    if (cambios.enviadas > 0)
        filas << fila(cambios.enviadas,
                      QStringLiteral("ya figura como enviada al banco (otra remesa ha enviado su recibo, o se ha cambiado "
                                     "el estado del recibo): este fichero la cobraría por segunda vez."),
                      QStringLiteral("ya figuran como enviadas al banco (otra remesa ha enviado sus recibos, o se ha "
                                     "cambiado el estado de los recibos): este fichero las cobraría por segunda vez."));
    if (cambios.eliminadas > 0)
        filas << fila(cambios.eliminadas, QStringLiteral("se ha eliminado."), QStringLiteral("se han eliminado."));
    if (cambios.anuladas > 0)
        filas << fila(cambios.anuladas,
                      QStringLiteral("se ha anulado, o ya no tiene un estado de factura o de recibo que entre en la remesa."),
                      QStringLiteral("se han anulado, o ya no tienen un estado de factura o de recibo que entre en la "
                                     "remesa."));
    if (cambios.sinMarca > 0)
        filas << fila(cambios.sinMarca,
                      QStringLiteral("se ha quitado de la remesa (se ha borrado su marca de \"Próx. Remesa\")."),
                      QStringLiteral("se han quitado de la remesa (se ha borrado su marca de \"Próx. Remesa\")."));
    if (cambios.importes > 0)
        filas << fila(cambios.importes,
                      QStringLiteral("tiene ahora otro importe a cobrar (u otro pagador) que el que cobraría este fichero."),
                      QStringLiteral("tienen ahora otro importe a cobrar (u otro pagador) que el que cobraría este "
                                     "fichero."));
    if (cambios.cuentas > 0) {
        // Each by the account its file charges.
        const QString cargo = QStringLiteral(" ahora otra cuenta de cargo que la que cargaría este fichero (se ha "
                                             "cambiado la cuenta bancaria de ");
        // The account named follows `todas`: the payer's when the file charges whole contracts,
        // the service user's for a single run.
        const QString suyo = todas ? QStringLiteral("su pagador).") : QStringLiteral("su usuario).");
        const QString suyos = todas ? QStringLiteral("sus pagadores).") : QStringLiteral("sus usuarios).");
        filas << fila(cambios.cuentas, QStringLiteral("tiene") + cargo + suyo, QStringLiteral("tienen") + cargo + suyos);
    }
    filas << QString() << fichero + QStringLiteral(" No se ha marcado ningún recibo como emitido.") << QString()
          << (quedan ? QStringLiteral("Genere la remesa de nuevo: incluirá las facturas tal como están ahora.")
                     : QStringLiteral("No queda ninguna factura que cumpla los requisitos para incluirse en la remesa: no "
                                      "hace falta generarla de nuevo."));
    // The lines are joined with carriage returns; the empty strings become blank lines between the
    // header, the file note and the advice.
    return filas.join(u'\r');
}

} // namespace invoices::Recibos
