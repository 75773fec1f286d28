#include "invoices/GrabaRecibosFacturacion.h"

#include "invoices/FicheroRemesa.h"
#include "invoices/LecturaRecibos.h"

#include "app/DataEnv.h"
#include "app/LibraryObjects.h"

#include "platform/ErrorReport.h"
#include "platform/IgnoringErrors.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "app/FBDatos.h"

#include <vector>

namespace invoices::Recibos {

namespace {

QString consultaRecibos(const QString& codEmpresa, const QString& codCto, const QString& anyoFact,
                        const QString& numFact)
{
    const tarvolib::clsCSQL& csql = app::Objetos::clsCSQL();
    return QStringLiteral("SELECT * FROM [CONS_RECIBO_DETALLES-AGRUPADO] WHERE ") + app::FBDatos::CriterioEmpresaContrato(codEmpresa, codCto, QStringLiteral("FACTURAS_PAGADORES")) +
           QStringLiteral(" AND FACTURAS_PAGADORES.ANYO_FACTPAG = ") + csql.Conv_String(anyoFact) +
           QStringLiteral(" AND FACTURAS_PAGADORES.NUM_FACT=") + csql.Conv_String(numFact);
}

} // namespace

RecibosGrabados GrabaRecibosFacturacion(const QString& codEmpresa, const QString& codCto, const QString& anyoFact,
                                        const QString& numFact, FicheroRemesa& fichero, bool conDomicilio)
{
    RecibosGrabados grabados;
    ContadoresRemesa& contadores = grabados.contadores;
    QString identificacion;
    std::shared_ptr<platform::db::Recordset> rs;
    try {
        platform::db::Connection& tarvo = app::DataEnv::TARVO();
        if (tarvo.State() == platform::db::adStateClosed)
            app::DataEnv::openTARVO();
        rs = tarvo.Execute(consultaRecibos(codEmpresa, codCto, anyoFact, numFact));
        const EmpresaRemesa& empresa = DatosEmpresaRemesa();
        std::vector<QString> registros;
        for (; !rs->isEOF(); rs->MoveNext()) {
            const double bruto = importe(*rs, QStringLiteral("IMP"));
            const double aCuenta = importe(*rs, QStringLiteral("ACUENTAIMP_FACTPAG"));
            const std::int64_t neto = centimosNetos(bruto, aCuenta);
            // Nothing to charge once rounded to cents.
            if (neto <= 0)
                continue;
            identificacion.clear();
            registros.clear();

            DatosIndividual individual;
            individual.referencia = textoRequerido(*rs, QStringLiteral("NIF_PAG"));
            identificacion = identificacionRecibo(individual.referencia, nullptr);
            individual.titular = textoRequerido(*rs, QStringLiteral("TITULARDOM"));
            identificacion = identificacionRecibo(individual.referencia, &individual.titular);
            individual.ccc = textoRequerido(*rs, QStringLiteral("CCC_PAG"));
            individual.centimos = neto;
            individual.referenciaInterna = textoOpcional(*rs, QStringLiteral("CODCONT_PAG"));
            const QString descripcion = textoRequerido(*rs, QStringLiteral("DESCRIPCION_FACT"));
            individual.primerConcepto = campoConcepto(descripcion, 1);
            ContadoresRemesa siguiente = contadores;
            sumaRecibo(siguiente, individual.centimos);
            registros.push_back(registroIndividual(empresa, individual));

            registros.push_back(registroOpcional(empresa, QStringLiteral("81"), individual.referencia,
                                                 campoConcepto(descripcion, 41),
                                                 textoRequerido(*rs, QStringLiteral("CONCEPTO_REC")),
                                                 Alinea_Importe_Dcha(bruto)));
            if (aCuenta != 0)
                registros.push_back(registroOpcional(
                    empresa, QStringLiteral("82"), individual.referencia,
                    campoConcepto(textoRequerido(*rs, QStringLiteral("ACUENTADESC_FACTPAG"))),
                    Alinea_Importe_Dcha(-aCuenta), QString()));
            if (conDomicilio)
                registros.push_back(registroDomicilio(
                    empresa, {individual.referencia, individual.titular, textoOpcional(*rs, QStringLiteral("DOMICILIO_PAG")),
                              textoOpcional(*rs, QStringLiteral("PLAZA")), textoOpcional(*rs, QStringLiteral("CP_PAG"))}));

            for (const QString& registro : registros)
                fichero.escribe(registro);
            siguiente.registros += static_cast<std::int32_t>(registros.size());
            ++siguiente.recibos;
            contadores = siguiente;
            grabados.facturas.push_back(claveFactura(*rs));
        }
        identificacion.clear();
        if (GrabaTotalesRemesa(fichero, contadores))
            grabados.recibos = contadores.recibos;
    } catch (const DatoNulo&) {
        MuestraErrorRecibo(prefijoErrorRecibo(identificacion) + QStringLiteral("Revise la Factura: pueden faltar datos..."));
    } catch (const ImporteNoAdmitido&) {
        MuestraErrorRecibo(prefijoErrorRecibo(identificacion) + textoImporteNoAdmitido());
    } catch (const std::exception& error) {
        const platform::VbError vb = platform::asVbError(error);
        MuestraErrorRecibo(prefijoErrorRecibo(identificacion) + QStringLiteral("Nº ") + QString::number(vb.number()) +
                           QStringLiteral(" - ") + vb.description());
    }
    platform::ignoringErrors(platform::anyError, [&] {
        app::DataEnv::Close(QStringLiteral("CONS_RECIBO_DETALLES_AGRUPADO"));
        if (rs)
            rs->Close();
    });
    if (grabados.recibos == 0)
        grabados.facturas.clear();
    return grabados;
}

} // namespace invoices::Recibos
