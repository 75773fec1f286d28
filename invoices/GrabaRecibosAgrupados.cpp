#include "invoices/GrabaRecibosAgrupados.h"

#include "invoices/FacturasRemesa.h"
#include "invoices/FicheroRemesa.h"
#include "invoices/LecturaRecibos.h"

#include "app/DataEnv.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/IgnoringErrors.h"
#include "platform/Money.h"
#include "platform/db/Connection.h"
#include "platform/db/JetCollation.h"
#include "platform/db/Recordset.h"

#include <QSet>

#include <utility>
#include <vector>

namespace invoices::Recibos {

namespace {

const QString kPagadores = QStringLiteral("CONS_RECIBO_PAGADORES_AGRUPADO");
const QString kDetalles = QStringLiteral("CONS_RECIBO_DETALLES_AGRUPADO");
constexpr int kFacturasListadas = 7;

// The payer's data, from the first of the payer's rows (the command gives
// one row per payer and group of equal data; a payer gets one receipt).
struct Pagador {
    platform::Variant nif, titular, ccc, codCont, descripcion, domicilio, plaza, cp;
};

std::vector<Pagador> pagadoresDistintos(platform::db::Recordset& rs)
{
    std::vector<Pagador> pagadores;
    for (; !rs.isEOF(); rs.MoveNext()) {
        const platform::Variant nif = rs.value(QStringLiteral("NIF_PAG"));
        if (!pagadores.empty() && !nif.isNull() && !pagadores.back().nif.isNull() &&
            platform::CStr(pagadores.back().nif) == platform::CStr(nif))
            continue;
        pagadores.push_back({nif, rs.value(QStringLiteral("TITULARDOM")), rs.value(QStringLiteral("CCC_PAG")),
                             rs.value(QStringLiteral("CODCONT_PAG")), rs.value(QStringLiteral("DESCRIPCION_FACT")),
                             rs.value(QStringLiteral("DOMICILIO_PAG")), rs.value(QStringLiteral("PLAZA")),
                             rs.value(QStringLiteral("CP_PAG"))});
    }
    return pagadores;
}

// One qualifying invoice of the contract, as the detail command gives it.
struct FacturaPagador {
    bool sinNif;
    QString nif;
    platform::Variant imp, aCuenta, concepto;
    ClaveFactura clave;
};

// Every payer's invoices, read once, in the command's order (by NIF_PAG
// under Jet's text comparison, then year, run and number).
std::vector<FacturaPagador> facturasDelContrato(platform::db::Recordset& rs)
{
    std::vector<FacturaPagador> facturas;
    for (; !rs.isEOF(); rs.MoveNext()) {
        const platform::Variant nif = rs.value(QStringLiteral("NIF_PAG"));
        facturas.push_back({nif.isNull(), nif.isNull() ? QString() : platform::CStr(nif),
                            rs.value(QStringLiteral("IMP")), rs.value(QStringLiteral("ACUENTAIMP_FACTPAG")),
                            rs.value(QStringLiteral("CONCEPTO_REC")), claveFactura(rs)});
    }
    return facturas;
}

// The invoices of the payer `nif`: those whose NIF Jet's text comparison
// finds equal to it, as the detail command compares them. `desde` moves past
// the lower ones; a payer of the same NIF after it finds the same invoices.
std::pair<std::size_t, std::size_t> facturasDe(const std::vector<FacturaPagador>& facturas, std::size_t& desde,
                                               const QString& nif)
{
    const auto compara = [&](std::size_t i) {
        return facturas[i].sinNif ? -1 : platform::db::compareJetText(facturas[i].nif, nif);
    };
    while (desde < facturas.size() && compara(desde) < 0)
        ++desde;
    std::size_t hasta = desde;
    while (hasta < facturas.size() && compara(hasta) == 0)
        ++hasta;
    return {desde, hasta};
}

QString requerido(const platform::Variant& valor, const char* columna)
{
    if (valor.isNull())
        throw DatoNulo(QString::fromLatin1(columna));
    return platform::CStr(valor);
}

QString opcional(const platform::Variant& valor) { return valor.isNull() ? QString() : platform::CStr(valor); }

QString textoClave(const ClaveFactura& f)
{
    return QStringList{f.COD_EMPRESA, f.COD_CTO, f.TFACT_FACTPAG, f.ANYO_FACTPAG, f.NUMFACT_FACTPAG, f.LETRA_FACTPAG,
                       f.NUMFACTUSU_FACTPAG}
        .join(u'\x1f');
}

// Every qualifying invoice with an amount to collect went through a payer's
// receipt: one the payers' commands cannot place (no payer's NIF, a payer
// or user that does not exist) is refused by name. False after its box.
// The contract's receipt rows are those given, or read here.
bool sinFacturasFuera(const QString& codEmpresa, const QString& codCto, const QSet<QString>& vistas,
                      std::shared_ptr<platform::db::Recordset> rs)
{
    if (rs && rs->State() == platform::db::adStateOpen)
        rs->MoveFirst();
    else
        rs = LeeRecibos(true, {codEmpresa, codCto, QString(), QString()});
    for (; !rs->isEOF(); rs->MoveNext()) {
        if (vistas.contains(textoClave(claveFactura(*rs))) ||
            centimosNetos(importe(*rs, QStringLiteral("IMP")), importe(*rs, QStringLiteral("ACUENTAIMP_FACTPAG"))) == 0)
            continue;
        const QString nif = textoOpcional(*rs, QStringLiteral("NIF_PAG"));
        const QString texto =
            nif.trimmed().isEmpty()
                ? textoDatoNulo(*rs, DatoNulo(QStringLiteral("NIF_PAG")))
                : QStringLiteral("Revise la Factura Nº ") + textoOpcional(*rs, QStringLiteral("NUMFACT_FACTPAG")) +
                      QStringLiteral(" (Nº usuario ") + textoOpcional(*rs, QStringLiteral("NUMFACTUSU_FACTPAG")) +
                      QStringLiteral("): su pagador (NIF \"") + nif +
                      QStringLiteral("\") o su usuario no existen en el contrato.");
        rs->Close();
        MuestraErrorRecibo(texto);
        return false;
    }
    rs->Close();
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
        platform::ignoringErrors(platform::anyError, [&] {
            app::DataEnv::Close(kPagadores);
            app::DataEnv::Close(kDetalles);
        });
        app::DataEnv::Open(kPagadores, {platform::Variant(codEmpresa), platform::Variant(codCto)});
        const std::vector<Pagador> pagadores = pagadoresDistintos(app::DataEnv::rs(kPagadores));
        app::DataEnv::Open(kDetalles,
                           {platform::Variant(codEmpresa), platform::Variant(codCto), platform::Variant::null()});
        const std::vector<FacturaPagador> facturas = facturasDelContrato(app::DataEnv::rs(kDetalles));
        std::size_t desde = 0;
        const EmpresaRemesa& empresa = DatosEmpresaRemesa();
        QSet<QString> vistas;
        for (const Pagador& pagador : pagadores) {
            // A blank NIF names no payer: its invoices are refused by name below.
            if (!pagador.nif.isNull() && platform::CStr(pagador.nif).trimmed().isEmpty())
                continue;
            identificacion.clear();
            DatosIndividual individual;
            individual.referencia = requerido(pagador.nif, "NIF_PAG");
            identificacion = identificacionRecibo(individual.referencia, nullptr);
            individual.titular = requerido(pagador.titular, "TITULARDOM");
            identificacion = identificacionRecibo(individual.referencia, &individual.titular);

            QList<QPair<QString, QString>> listadas;
            std::vector<ClaveFactura> claves;
            const auto [primera, ultima] = facturasDe(facturas, desde, individual.referencia);
            for (std::size_t i = primera; i < ultima; ++i) {
                const FacturaPagador& factura = facturas[i];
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
            }
            if (individual.centimos <= 0)
                continue;

            individual.ccc = requerido(pagador.ccc, "CCC_PAG");
            individual.referenciaInterna = opcional(pagador.codCont);
            const QString descripcion = requerido(pagador.descripcion, "DESCRIPCION_FACT");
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
            AnadeRecibo(preparados, empresa, individual, identificacion, registros, std::move(claves));
        }
        identificacion.clear();
        preparados.completos = sinFacturasFuera(codEmpresa, codCto, vistas, recibos);
    } catch (const std::exception& error) {
        // A Null placed in a record is reported as the run time's own error,
        // naming the payer and the datum.
        const auto* falta = dynamic_cast<const DatoNulo*>(&error);
        const platform::VbError vb = falta ? platform::runtimeError(platform::vberr::InvalidUseOfNull)
                                           : platform::asVbError(error);
        MuestraErrorRecibo(prefijoErrorRecibo(identificacion) + QStringLiteral("Nº ") + QString::number(vb.number()) +
                           u'\r' + vb.description() +
                           (falta ? QStringLiteral(": falta el dato ") + nombreDelDato(falta->columna()) : QString()));
    }
    platform::ignoringErrors(platform::anyError, [&] {
        app::DataEnv::Close(kPagadores);
        app::DataEnv::Close(kDetalles);
    });
    DescartaSiIncompletos(preparados);
    return preparados;
}

RecibosGrabados GrabaRecibosAgrupados(const QString& codEmpresa, const QString& codCto, const QString& /*anyoFact*/,
                                      const QString& /*numFact*/, FicheroRemesa& fichero, bool conDomicilio)
{
    return GrabaRecibosAdmitidos(PreparaRecibosAgrupados(codEmpresa, codCto, conDomicilio), fichero);
}

} // namespace invoices::Recibos
