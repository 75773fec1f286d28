#include "invoices/GrabaRecibosAgrupados.h"

#include "invoices/CambiosEnRemesa.h"
#include "invoices/ComprobacionRemesa.h"
#include "invoices/FacturasRemesa.h"
#include "invoices/FicheroRemesa.h"
#include "invoices/LecturaRecibos.h"

#include "app/DataEnv.h"
#include "app/FBDatos.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/IgnoringErrors.h"
#include "platform/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/JetCollation.h"
#include "platform/db/Recordset.h"

#include <QHash>
#include <QSet>

#include <iterator>
#include <utility>
#include <vector>

namespace invoices::Recibos {

namespace {

const QString kDetalles = QStringLiteral("CONS_RECIBO_DETALLES_AGRUPADO");
constexpr int kFacturasListadas = 7;

// One qualifying invoice of the contract, as the detail command gives it.
struct FacturaPagador {
    platform::Variant imp, aCuenta, concepto;
    ClaveFactura clave;
};

// What orders a payer's invoices for the run description of its receipt:
// year, invoice state, receipt state and description, each under Jet's text
// comparison (a Null first).
struct OrdenDescripcion {
    platform::Variant anyo, estado, estadoRecibo, descripcion;
};

int comparaTexto(const platform::Variant& a, const platform::Variant& b)
{
    if (a.isNull() || b.isNull())
        return int(!a.isNull()) - int(!b.isNull());
    return platform::db::compareJetText(platform::CStr(a), platform::CStr(b));
}

bool antes(const OrdenDescripcion& a, const OrdenDescripcion& b)
{
    for (const auto campo : {&OrdenDescripcion::anyo, &OrdenDescripcion::estado, &OrdenDescripcion::estadoRecibo,
                             &OrdenDescripcion::descripcion})
        if (const int orden = comparaTexto(a.*campo, b.*campo); orden != 0)
            return orden < 0;
    return false;
}

// A payer and its qualifying invoices. Its data are those of the payer's
// row (the same on every invoice); the description is that of its first
// invoice in year, invoice state, receipt state and description order.
struct Pagador {
    platform::Variant nif, titular, codCont, domicilio, plaza, cp;
    OrdenDescripcion primera;
    std::vector<FacturaPagador> facturas;
};

OrdenDescripcion ordenDe(const platform::db::Recordset& rs)
{
    return {rs.value(QStringLiteral("ANYO_FACTPAG")), rs.value(QStringLiteral("ESTADO_FACTPAG")),
            rs.value(QStringLiteral("ESTRECIBO_FACTPAG")), rs.value(QStringLiteral("DESCRIPCION_FACT"))};
}

// Every payer's invoices, read once in the command's order (by NIF_PAG
// under Jet's text comparison, then year, run and number): a payer is the
// run of invoices whose NIFs that comparison finds equal.
std::vector<Pagador> pagadoresDelContrato(platform::db::Recordset& rs)
{
    std::vector<Pagador> pagadores;
    for (; !rs.isEOF(); rs.MoveNext()) {
        const platform::Variant nif = rs.value(QStringLiteral("NIF_PAG"));
        if (nif.isNull())
            continue;
        const OrdenDescripcion orden = ordenDe(rs);
        if (pagadores.empty() || comparaTexto(pagadores.back().nif, nif) != 0)
            pagadores.push_back({nif, rs.value(QStringLiteral("TITULARDOM")), rs.value(QStringLiteral("CODCONT_PAG")),
                                 rs.value(QStringLiteral("DOMICILIO_PAG")), rs.value(QStringLiteral("PLAZA")),
                                 rs.value(QStringLiteral("CP_PAG")), orden, {}});
        else if (antes(orden, pagadores.back().primera))
            pagadores.back().primera = orden;
        pagadores.back().facturas.push_back({rs.value(QStringLiteral("IMP")), rs.value(QStringLiteral("ACUENTAIMP_FACTPAG")),
                                             rs.value(QStringLiteral("CONCEPTO_REC")), claveFactura(rs)});
    }
    return pagadores;
}

// How many payers a piece of the contract's invoices holds at most, where a
// reader keeps other desks' commits out.
constexpr int kPagadoresPorLectura = 1000;

// Every payer's invoices. Where a reader keeps other desks' commits out
// (the rollback journal) they are read in pieces of payers, each a read of
// its own, so that no desk's save waits long for them: the check before
// the marks reads again whatever another desk changed meanwhile
// (ComprobacionRemesa.h). A payer is never split: a piece takes every
// invoice whose NIF falls in its range, compared as the command orders
// them.
std::vector<Pagador> pagadoresEnTrozos(const QString& codEmpresa, const QString& codCto)
{
    platform::db::Connection& tarvo = app::DataEnv::openedTARVO();
    std::vector<platform::Variant> limites{platform::Variant::null()};
    if (LectorDetieneEscrituras(tarvo)) {
        int n = 0;
        tarvo.database().queryRows(
            QStringLiteral("SELECT NIF_PAG FROM PAGADORES WHERE COD_EMPRESA = ?1 AND COD_CTO = ?2 ORDER BY NIF_PAG"),
            {platform::Variant(codEmpresa), platform::Variant(codCto)},
            [&](const platform::db::ResultTable&, std::vector<platform::Variant>& fila) {
                if (++n % kPagadoresPorLectura == 0)
                    limites.push_back(fila[0]);
                return true;
            });
    }
    limites.push_back(platform::Variant::null());
    std::vector<Pagador> pagadores;
    for (std::size_t i = 0; i + 1 < limites.size(); ++i) {
        platform::ignoringErrors(platform::anyError, [&] { app::DataEnv::Close(kDetalles); });
        app::DataEnv::Open(kDetalles, {platform::Variant(codEmpresa), platform::Variant(codCto), platform::Variant::null(),
                                       limites[i], limites[i + 1]});
        std::vector<Pagador> trozo = pagadoresDelContrato(app::DataEnv::rs(kDetalles));
        pagadores.insert(pagadores.end(), std::make_move_iterator(trozo.begin()), std::make_move_iterator(trozo.end()));
    }
    platform::ignoringErrors(platform::anyError, [&] { app::DataEnv::Close(kDetalles); });
    return pagadores;
}

QString requerido(const platform::Variant& valor, const char* columna)
{
    if (valor.isNull())
        throw DatoNulo(QString::fromLatin1(columna));
    return platform::CStr(valor);
}

QString opcional(const platform::Variant& valor) { return valor.isNull() ? QString() : platform::CStr(valor); }

// What to mend when a payer's receipt lacks a datum, after the receipt's
// identification (the payer): whose datum it is and where it is corrected.
QString textoDatoNuloPagador(const DatoNulo& falta)
{
    const QString dato = QStringLiteral("Falta el dato ") + nombreDelDato(falta.columna());
    const QString repita = QStringLiteral(" y genere la remesa de nuevo.");
    if (falta.columna() == QLatin1String("DESCRIPCION_FACT"))
        return dato + QStringLiteral(" de una de las facturaciones de sus facturas.\r\rEscriba la \"Descripción:\" de "
                                     "esa facturación") +
               repita;
    if (falta.columna() == QLatin1String("CONCEPTO_REC"))
        return dato + QStringLiteral(" de una de sus facturas.\r\rRevise sus facturas") + repita;
    return dato + QStringLiteral(" del pagador.\r\rCorrija ese dato en la ficha del pagador") + repita;
}

// Whether the read by payer of `nif` gives the invoice now.
bool laLecturaDelPagadorLaIncluye(const QString& codEmpresa, const QString& codCto, const QString& nif,
                                  const ClaveFactura& factura)
{
    const QString clave = textoClave(factura);
    bool incluida = false;
    platform::ignoringErrors(platform::anyError, [&] { app::DataEnv::Close(kDetalles); });
    app::DataEnv::Open(kDetalles, {platform::Variant(codEmpresa), platform::Variant(codCto), platform::Variant(nif),
                                   platform::Variant::null(), platform::Variant::null()});
    for (platform::db::Recordset& rs = app::DataEnv::rs(kDetalles); !incluida && !rs.isEOF(); rs.MoveNext())
        incluida = textoClave(claveFactura(rs)) == clave;
    platform::ignoringErrors(platform::anyError, [&] { app::DataEnv::Close(kDetalles); });
    return incluida;
}

// Every qualifying invoice with an amount to collect went through a payer's
// receipt. One the read by payer did not place because another desk changed
// it since the count (deleted, cancelled, unmarked, sent, or changed and
// changed back) goes into `cambiadas`, for the driver to tell; one it cannot
// place (no payer's NIF, a payer or user that does not exist) is refused by
// name. False when any was left out, after the box of the one refused.
// `contadas` receives how many invoices with an amount to collect the count
// read. The contract's receipt rows are those given, or read here.
bool sinFacturasFuera(const QString& codEmpresa, const QString& codCto, const QSet<QString>& vistas,
                      std::shared_ptr<platform::db::Recordset> rs, CambiosEnFacturas& cambiadas, std::size_t& contadas)
{
    if (rs && rs->State() == platform::db::adStateOpen)
        rs->MoveFirst();
    else
        rs = LeeRecibos(true, {codEmpresa, codCto, QString(), QString()});
    QString rechazo;
    for (; !rs->isEOF(); rs->MoveNext()) {
        if (centimosNetos(importe(*rs, QStringLiteral("IMP")), importe(*rs, QStringLiteral("ACUENTAIMP_FACTPAG"))) == 0)
            continue;
        ++contadas;
        const ClaveFactura factura = claveFactura(*rs);
        if (vistas.contains(textoClave(factura)))
            continue;
        const QString nif = textoOpcional(*rs, QStringLiteral("NIF_PAG"));
        // Both read in one state of the database: an invoice that qualifies
        // and that its payer's read gives now was left out because another
        // desk changed it meanwhile (its mark taken off and put back, say).
        CambioFactura cambio = CambioFactura::Ninguno;
        {
            platform::db::TransactionGuard lectura(app::DataEnv::openedTARVO(),
                                                   platform::db::TransactionStart::Snapshot);
            cambio = CambioDeLaFactura(factura);
            if (cambio == CambioFactura::Ninguno && !nif.trimmed().isEmpty() &&
                laLecturaDelPagadorLaIncluye(codEmpresa, codCto, nif, factura))
                cambio = CambioFactura::Importe; // this file would not charge it
            lectura.commit();
        }
        if (cambio != CambioFactura::Ninguno) {
            Anota(cambiadas, cambio);
            continue;
        }
        if (!rechazo.isEmpty())
            continue;
        rechazo = nif.trimmed().isEmpty()
                      ? textoDatoNulo(*rs, DatoNulo(QStringLiteral("NIF_PAG")))
                      : QStringLiteral("Revise la Factura Nº ") + textoOpcional(*rs, QStringLiteral("NUMFACT_FACTPAG")) +
                            QStringLiteral(" (Nº usuario ") + textoOpcional(*rs, QStringLiteral("NUMFACTUSU_FACTPAG")) +
                            QStringLiteral("): su pagador (NIF \"") + nif +
                            QStringLiteral("\") o su usuario no existen en el contrato.");
    }
    rs->Close();
    if (cambiadas.total() > 0)
        return false;
    if (!rechazo.isEmpty()) {
        MuestraErrorRecibo(rechazo);
        return false;
    }
    return true;
}

} // namespace

QStringList camposConceptoAgrupados(const QString& descripcion, const QList<QPair<QString, QString>>& facturas)
{
    QStringList campos{campoConcepto(descripcion, 41)};
    for (int i = 0; i < facturas.size() && i < kFacturasListadas; ++i)
        campos << facturas[i].first << facturas[i].second;
    while (campos.size() % 3 != 0)
        campos << QString();
    return campos;
}

RecibosPreparados PreparaRecibosAgrupados(const QString& codEmpresa, const QString& codCto, bool conDomicilio,
                                          const std::shared_ptr<platform::db::Recordset>& recibos)
{
    RecibosPreparados preparados;
    preparados.agrupados = true;
    QString identificacion;
    try {
        const std::vector<Pagador> pagadores = pagadoresEnTrozos(codEmpresa, codCto);
        const QHash<QString, platform::Variant> cuentas = CuentasDePagadores(codEmpresa, codCto);
        const EmpresaRemesa& empresa = DatosEmpresaRemesa();
        QSet<QString> vistas;
        for (const Pagador& pagador : pagadores) {
            // A blank NIF names no payer: its invoices are refused by name below.
            if (platform::CStr(pagador.nif).trimmed().isEmpty())
                continue;
            identificacion.clear();
            DatosIndividual individual;
            individual.referencia = requerido(pagador.nif, "NIF_PAG");
            identificacion = identificacionRecibo(individual.referencia, nullptr);
            individual.titular = requerido(pagador.titular, "TITULARDOM");
            identificacion = identificacionRecibo(individual.referencia, &individual.titular);

            QList<QPair<QString, QString>> listadas;
            std::vector<ClaveFactura> claves;
            std::vector<std::int64_t> netos;
            for (const FacturaPagador& factura : pagador.facturas) {
                vistas.insert(textoClave(factura.clave));
                const std::int64_t neto = centimosNetos(importe(factura.imp), importe(factura.aCuenta));
                // Covered by its down payment: nothing left to charge. A credit
                // invoice lowers the payer's receipt.
                if (neto == 0)
                    continue;
                const QString concepto = requerido(factura.concepto, "CONCEPTO_REC");
                if (listadas.size() < kFacturasListadas)
                    listadas.append({concepto, Alinea_Importe_Dcha(platform::Money::eurosOfCents(neto))});
                individual.centimos += neto;
                claves.push_back(factura.clave);
                netos.push_back(neto);
            }
            if (individual.centimos <= 0)
                continue;
            if (!cabeEnCampoImporte(individual.centimos)) {
                ExcluyeRecibo(preparados, {individual.referencia, individual.titular, std::move(claves),
                                           individual.centimos});
                continue;
            }
            individual.referencia =
                nifParaFichero(individual.referencia, claves.front().NUMFACT_FACTPAG, claves.front().NUMFACTUSU_FACTPAG,
                               individual.titular);
            identificacion = identificacionRecibo(individual.referencia, &individual.titular);

            individual.ccc = requerido(cuentas.value(platform::db::jetTextFoldKey(individual.referencia)), "CCC_PAG");
            individual.referenciaInterna = opcional(pagador.codCont);
            const QString descripcion = requerido(pagador.primera.descripcion, "DESCRIPCION_FACT");
            individual.primerConcepto = campoConcepto(descripcion, 1);

            std::vector<QString> registros;
            const QStringList campos = camposConceptoAgrupados(descripcion, listadas);
            for (int i = 0; i < campos.size(); i += 3)
                registros.push_back(registroOpcional(empresa, QString::number(81 + i / 3), individual.referencia,
                                                     campos[i], campos[i + 1], campos[i + 2]));
            if (conDomicilio)
                registros.push_back(registroDomicilio(empresa, {individual.referencia, individual.titular,
                                                                opcional(pagador.domicilio), opcional(pagador.plaza),
                                                                opcional(pagador.cp)}));
            AnadeRecibo(preparados, empresa, individual, identificacion, registros, std::move(claves), netos);
        }
        identificacion.clear();
        preparados.completos =
            sinFacturasFuera(codEmpresa, codCto, vistas, recibos, preparados.cambiadas, preparados.contadas);
    } catch (const NifNoAdmitido& nif) {
        MuestraErrorRecibo(nif.texto());
    } catch (const DatoNulo& falta) {
        MuestraErrorRecibo(prefijoErrorRecibo(identificacion) + textoDatoNuloPagador(falta));
    } catch (const std::exception& error) {
        const platform::VbError vb = platform::asVbError(error);
        MuestraErrorRecibo(prefijoErrorRecibo(identificacion) + QStringLiteral("Nº ") + QString::number(vb.number()) +
                           u'\r' + vb.description());
    }
    platform::ignoringErrors(platform::anyError, [&] { app::DataEnv::Close(kDetalles); });
    DescartaSiIncompletos(preparados);
    return preparados;
}

RecibosGrabados GrabaRecibosAgrupados(const QString& codEmpresa, const QString& codCto, const QString& /*anyoFact*/,
                                      const QString& /*numFact*/, FicheroRemesa& fichero, bool conDomicilio)
{
    return GrabaRecibosAdmitidos(PreparaRecibosAgrupados(codEmpresa, codCto, conDomicilio), fichero);
}

} // namespace invoices::Recibos
