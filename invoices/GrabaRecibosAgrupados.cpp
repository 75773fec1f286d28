#include "invoices/GrabaRecibosAgrupados.h"

#include "invoices/FicheroRemesa.h"
#include "invoices/LecturaRecibos.h"

#include "app/DataEnv.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/IgnoringErrors.h"
#include "platform/Money.h"
#include "platform/db/Recordset.h"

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

QString requerido(const platform::Variant& valor, const char* columna)
{
    if (valor.isNull())
        throw DatoNulo(QString::fromLatin1(columna));
    return platform::CStr(valor);
}

QString opcional(const platform::Variant& valor) { return valor.isNull() ? QString() : platform::CStr(valor); }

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

RecibosGrabados GrabaRecibosAgrupados(const QString& codEmpresa, const QString& codCto, const QString& /*anyoFact*/,
                                      const QString& /*numFact*/, FicheroRemesa& fichero, bool conDomicilio)
{
    RecibosGrabados grabados;
    ContadoresRemesa& contadores = grabados.contadores;
    QString identificacion;
    try {
        platform::ignoringErrors(platform::anyError, [&] {
            app::DataEnv::Close(kPagadores);
            app::DataEnv::Close(kDetalles);
        });
        app::DataEnv::Open(kPagadores, {platform::Variant(codEmpresa), platform::Variant(codCto)});
        const std::vector<Pagador> pagadores = pagadoresDistintos(app::DataEnv::rs(kPagadores));
        const EmpresaRemesa& empresa = DatosEmpresaRemesa();
        for (const Pagador& pagador : pagadores) {
            identificacion.clear();
            DatosIndividual individual;
            individual.referencia = requerido(pagador.nif, "NIF_PAG");
            identificacion = identificacionRecibo(individual.referencia, nullptr);
            individual.titular = requerido(pagador.titular, "TITULARDOM");
            identificacion = identificacionRecibo(individual.referencia, &individual.titular);

            app::DataEnv::Open(kDetalles, {platform::Variant(codEmpresa), platform::Variant(codCto), pagador.nif});
            platform::db::Recordset& detalles = app::DataEnv::rs(kDetalles);
            QList<QPair<QString, QString>> listadas;
            std::vector<ClaveFactura> claves;
            ContadoresRemesa siguiente = contadores;
            for (; !detalles.isEOF(); detalles.MoveNext()) {
                const std::int64_t neto = centimosNetos(importe(detalles, QStringLiteral("IMP")),
                                                        importe(detalles, QStringLiteral("ACUENTAIMP_FACTPAG")));
                // Covered by its down payment: nothing left to charge. A credit
                // invoice lowers the payer's receipt.
                if (neto == 0)
                    continue;
                const QString concepto = textoRequerido(detalles, QStringLiteral("CONCEPTO_REC"));
                if (listadas.size() < kFacturasListadas)
                    listadas.append({concepto, Alinea_Importe_Dcha(platform::Money::eurosOfCents(neto))});
                individual.centimos += neto;
                claves.push_back(claveFactura(detalles));
            }
            if (individual.centimos <= 0)
                continue;
            if (!cabeEnCampoImporte(individual.centimos))
                throw ImporteNoAdmitido();

            individual.ccc = requerido(pagador.ccc, "CCC_PAG");
            individual.referenciaInterna = opcional(pagador.codCont);
            const QString descripcion = requerido(pagador.descripcion, "DESCRIPCION_FACT");
            individual.primerConcepto = campoConcepto(descripcion, 1);
            sumaRecibo(siguiente, individual.centimos);

            std::vector<QString> registros{registroIndividual(empresa, individual)};
            const QStringList campos = camposConceptoAgrupados(descripcion, listadas);
            for (int i = 0; i < campos.size(); i += 3)
                registros.push_back(registroOpcional(empresa, QString::number(81 + i / 3), individual.referencia,
                                                     campos[i], campos[i + 1], campos[i + 2]));
            if (conDomicilio)
                registros.push_back(registroDomicilio(empresa, {individual.referencia, individual.titular,
                                                                opcional(pagador.domicilio), opcional(pagador.plaza),
                                                                opcional(pagador.cp)}));
            for (const QString& registro : registros)
                fichero.escribe(registro);
            siguiente.registros += static_cast<std::int32_t>(registros.size());
            ++siguiente.recibos;
            contadores = siguiente;
            grabados.facturas.insert(grabados.facturas.end(), claves.begin(), claves.end());
        }
        identificacion.clear();
        if (GrabaTotalesRemesa(fichero, contadores))
            grabados.recibos = contadores.recibos;
    } catch (const ImporteNoAdmitido&) {
        MuestraErrorRecibo(prefijoErrorRecibo(identificacion) + textoImporteNoAdmitido());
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
    if (grabados.recibos == 0)
        grabados.facturas.clear();
    return grabados;
}

} // namespace invoices::Recibos
