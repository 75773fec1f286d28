/*
 * Builds the debit records of one billing run, one receipt per invoice with a positive net amount.
 * prepara reads the receipt rows, fills every receipt into a RecibosPreparados and shows a
 * critical box if anything fails; GrabaRecibosAdmitidos then writes what it was given. The three
 * entry points differ only in where the rows come from (read by LeeRecibos from the run's key, or
 * a recordset already read) and whether the receipts are written or only prepared.
 */
#include "invoices/GrabaRecibosFacturacion.h"

#include "invoices/FacturasRemesa.h"
#include "invoices/FicheroRemesa.h"
#include "invoices/ImporteACobrar.h"
#include "invoices/LecturaRecibos.h"

#include "app/DataEnv.h"

#include "platform/ErrorReport.h"
#include "platform/IgnoringErrors.h"
#include "platform/db/Recordset.h"

#include <functional>
#include <vector>

namespace invoices::Recibos {

namespace {

// The receipts of the rows `lee` gives (read inside the error handling).
RecibosPreparados prepara(const std::function<std::shared_ptr<platform::db::Recordset>()>& lee, bool conDomicilio)
{
    RecibosPreparados preparados;
    // Declared outside the try, with rs, so the catch handlers can prefix the box with the payer
    // being filled and read the failing row.
    QString identificacion;
    std::shared_ptr<platform::db::Recordset> rs;
    try {
        // The rows are obtained inside the try, so a failure while reading them is reported in the
        // box like any other.
        rs = lee();
        const EmpresaRemesa& empresa = DatosEmpresaRemesa();
        for (; !rs->isEOF(); rs->MoveNext()) {
            const double bruto = importe(*rs, QStringLiteral("IMP"));
            // The amount on account is rounded to cents once, so the net amount and the 82 record
            // use the same figure.
            const double aCuenta = enCentimos(importe(*rs, QStringLiteral("ACUENTAIMP_FACTPAG")));
            const std::int64_t neto = centimosNetos(bruto, aCuenta);
            // Nothing to charge once rounded to cents.
            if (neto <= 0)
                continue;
            // An invoice too large for the amount field is set aside with its NIF, holder, key and
            // net, and the loop goes on. The NIF and account checks below are never reached for
            // it, so a missing datum on such an invoice raises no error.
            if (!cabeEnCampoImporte(neto)) {
                ExcluyeRecibo(preparados, {textoOpcional(*rs, QStringLiteral("NIF_PAG")),
                                           textoOpcional(*rs, QStringLiteral("TITULARDOM")), {claveFactura(*rs)}, neto});
                continue;
            }
            // Cleared so that an error raised before this row's NIF is known is not prefixed with
            // the previous row's payer.
            identificacion.clear();

            DatosIndividual individual;
            individual.referencia = textoRequerido(*rs, QStringLiteral("NIF_PAG"));
            // A blank NIF names no payer.
            if (individual.referencia.trimmed().isEmpty())
                throw DatoNulo(QStringLiteral("NIF_PAG"));
            // A NIF no bank admits throws NifNoAdmitido; its catch shows that text as it is, with
            // no identification prefix.
            individual.referencia =
                nifParaFichero(individual.referencia, textoOpcional(*rs, QStringLiteral("NUMFACT_FACTPAG")),
                               textoOpcional(*rs, QStringLiteral("NUMFACTUSU_FACTPAG")),
                               textoOpcional(*rs, QStringLiteral("TITULARDOM")));
            // Set with the NIF alone first: if TITULARDOM is Null, textoRequerido throws and the
            // box still names the NIF.
            identificacion = identificacionRecibo(individual.referencia, nullptr);
            individual.titular = textoRequerido(*rs, QStringLiteral("TITULARDOM"));
            identificacion = identificacionRecibo(individual.referencia, &individual.titular);
            // The query gives the service user's account (CCCPAG_USU) as CCC_PAG.
            if (rs->value(QStringLiteral("CCC_PAG")).isNull())
                throw DatoNulo(QStringLiteral("CCCPAG_USU"));
            // Known not to be Null at this point, so the optional reader is enough.
            individual.ccc = textoOpcional(*rs, QStringLiteral("CCC_PAG"));
            individual.centimos = neto;
            individual.referenciaInterna = textoOpcional(*rs, QStringLiteral("CODCONT_PAG"));
            const QString descripcion = textoRequerido(*rs, QStringLiteral("DESCRIPCION_FACT"));
            // The description is split: from position 1 into the first concept, and from position
            // 41 into the 81 record.
            individual.primerConcepto = campoConcepto(descripcion, 1);

            std::vector<QString> registros{registroOpcional(empresa, QStringLiteral("81"), individual.referencia,
                                                            campoConcepto(descripcion, 41),
                                                            textoRequerido(*rs, QStringLiteral("CONCEPTO_REC")),
                                                            Alinea_Importe_Dcha(bruto))};
            // The 82 record is added only when there is an amount on account, which it shows
            // negated; only then is its description required.
            if (aCuenta != 0)
                registros.push_back(registroOpcional(
                    empresa, QStringLiteral("82"), individual.referencia,
                    campoConcepto(textoRequerido(*rs, QStringLiteral("ACUENTADESC_FACTPAG"))),
                    Alinea_Importe_Dcha(-aCuenta), QString()));
            // The address record is added only when conDomicilio asks for it.
            if (conDomicilio)
                registros.push_back(registroDomicilio(
                    empresa, {individual.referencia, individual.titular, textoOpcional(*rs, QStringLiteral("DOMICILIO_PAG")),
                              textoOpcional(*rs, QStringLiteral("PLAZA")), textoOpcional(*rs, QStringLiteral("CP_PAG"))}));
            // Each receipt here covers exactly one invoice key and its net amount.
            AnadeRecibo(preparados, empresa, individual, identificacion, registros, {claveFactura(*rs)}, {neto});
        }
        // Reached only after the last row, so any exception leaves completos false for
        // DescartaSiIncompletos.
        preparados.completos = true;
    } catch (const DatoNulo& falta) {
        // The payer identified so far, then the invoice of the current row and the missing field.
        MuestraErrorRecibo(prefijoErrorRecibo(identificacion) + textoDatoNulo(*rs, falta));
    } catch (const NifNoAdmitido& nif) {
        MuestraErrorRecibo(nif.texto());
    } catch (const std::exception& error) {
        // Any other failure is reported by its error number and description.
        const platform::VbError vb = platform::asVbError(error);
        MuestraErrorRecibo(prefijoErrorRecibo(identificacion) + QStringLiteral("Nº ") + QString::number(vb.number()) +
                           QStringLiteral(" - ") + vb.description());
    }
    // Runs after success and after failure alike; errors while closing are ignored so they cannot
    // replace the box already shown. With the overloads that take a recordset, this closes the
    // caller's rows.
    platform::ignoringErrors(platform::anyError, [&] {
        app::DataEnv::Close(QStringLiteral("CONS_RECIBO_DETALLES_AGRUPADO"));
        if (rs)
            rs->Close();
    });
    DescartaSiIncompletos(preparados);
    return preparados;
}

} // namespace

RecibosGrabados GrabaRecibosFacturacion(const QString& codEmpresa, const QString& codCto, const QString& anyoFact,
                                        const QString& numFact, FicheroRemesa& fichero, bool conDomicilio)
{
    return GrabaRecibosAdmitidos(
        prepara([&] { return LeeRecibos(false, {codEmpresa, codCto, anyoFact, numFact}); }, conDomicilio), fichero);
}

RecibosGrabados GrabaRecibosFacturacion(const std::shared_ptr<platform::db::Recordset>& recibos, FicheroRemesa& fichero,
                                        bool conDomicilio)
{
    // The recordset is used from its current row, and prepara closes it.
    return GrabaRecibosAdmitidos(prepara([&] { return recibos; }, conDomicilio), fichero);
}

RecibosPreparados PreparaRecibosFacturacion(const std::shared_ptr<platform::db::Recordset>& recibos, bool conDomicilio)
{
    return prepara([&] { return recibos; }, conDomicilio);
}

} // namespace invoices::Recibos
