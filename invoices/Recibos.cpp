/*
 * Builds the receipt records and totals of the bank remittance file, and the messages around them.
 * The company block loaded by CargaDatosEmpresaRemesa is module state that the header loaders and
 * the totals writer all read, so it must be loaded before them. Receipts are gathered into
 * RecibosPreparados by AnadeRecibo or ExcluyeRecibo. GrabaRecibosAdmitidos then asks about the
 * excluded ones and checks the total against the file's amount field. Only then does it write each
 * receipt's records and the two totals records through FicheroRemesa. A write error gives an empty
 * RecibosGrabados, after an error box or, when the disk is full, without one.
 */
#include "invoices/Recibos.h"

#include "invoices/FicheroRemesa.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/FGenerales.h"
#include "app/LibraryObjects.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Format.h"
#include "platform/Money.h"
#include "platform/Prompts.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ValueText.h"

namespace invoices::Recibos {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// "1.234,56".
QString importeDeCentimos(std::int64_t centimos)
{
    // Cents become euros before formatting. Example: 123456 cents is 1234.56 euros, shown as
    // "1.234,56".
    return platform::Format(platform::Variant(platform::Money::eurosOfCents(centimos)), QStringLiteral("#,##0.00"));
}

// "1.234,56 €".
QString eurosDeCentimos(std::int64_t centimos)
{
    return importeDeCentimos(centimos) + QStringLiteral(" €");
}

// "el importe total de la remesa, 1.234,56 € (3 recibos), supera el máximo
// que admite el fichero del banco, 99.999.999,99 €".
QString textoTotalExcedido(const RecibosPreparados& preparados)
{
    const std::size_t n = preparados.recibos.size();
    // "recibo" is singular only for exactly one included receipt; zero also reads "recibos".
    return QStringLiteral("el importe total de la remesa, ") + eurosDeCentimos(preparados.sumaCentimos) +
           QStringLiteral(" (") + QString::number(n) + (n == 1 ? QStringLiteral(" recibo") : QStringLiteral(" recibos")) +
           QStringLiteral("), supera el máximo que admite el fichero del banco, ") + eurosDeCentimos(kMaximoCentimos);
}

} // namespace

EmpresaRemesa& DatosEmpresaRemesa()
{
    // The company block of the remittance being built. CargaDatosEmpresaRemesa replaces it whole,
    // and the record builders here read it.
    static EmpresaRemesa datos;
    return datos;
}

QString& RegistroPresentador()
{
    // The header records below stay until their loader succeeds again; a failed load keeps the
    // previous text.
    static QString registro;
    return registro;
}

QString& RegistroOrdenante()
{
    static QString registro;
    return registro;
}

EmpresaRemesa bloqueEmpresa(const platform::Variant& ccc, const platform::Variant& sufijo,
                            const platform::Variant& cif, const platform::Variant& nombre)
{
    // A Null suffix defaults to "001"; otherwise it is zero-padded to three digits, so 7 becomes
    // "007".
    const QString suf = sufijo.isNull() ? QStringLiteral("001") : platform::Format(sufijo, QStringLiteral("000"));
    return {platform::textOrEmpty(ccc), suf, platform::textOrEmpty(cif), platform::textOrEmpty(nombre)};
}

bool CargaDatosEmpresaRemesa(const QString& codEmpresa)
{
    platform::db::Connection& tarvo = app::DataEnv::openedTARVO();
    const auto rs = tarvo.Execute(
        QStringLiteral("SELECT CCC_EMPRESA, SUFIJOREC_EMPRESA, CIF_EMPRESA, NOMBRE_EMPRESA FROM EMPRESAS WHERE COD_EMPRESA = ") +
        app::Objetos::clsCSQL().Conv_String(codEmpresa));
    // With no company row, the previous company block stays in place and false is returned,
    // without a box.
    if (rs->isEOF())
        return false;
    DatosEmpresaRemesa() = bloqueEmpresa(rs->value(QStringLiteral("CCC_EMPRESA")), rs->value(QStringLiteral("SUFIJOREC_EMPRESA")),
                                         rs->value(QStringLiteral("CIF_EMPRESA")), rs->value(QStringLiteral("NOMBRE_EMPRESA")));
    return true;
}

bool CargaCabeceraPresentador()
{
    try {
        // Any exception while building the record leaves the previous text and returns false; no
        // box is shown here.
        RegistroPresentador() = registroPresentador(DatosEmpresaRemesa(), platform::Date());
        return true;
    } catch (const std::exception&) {
        return false; // the driver reports it
    }
}

bool CargaCabeceraOrdenante(const QString& fechaCargo)
{
    try {
        RegistroOrdenante() = registroOrdenante(DatosEmpresaRemesa(), platform::Date(), fechaCargo);
        return true;
    } catch (const std::exception&) {
        return false; // the driver reports it
    }
}

void sumaRecibo(ContadoresRemesa& contadores, std::int64_t centimos)
{
    // Both the single amount and the new running total are checked before adding. A receipt that
    // would push the sum past the field throws ImporteNoAdmitido, and the sum stays unchanged.
    if (!cabeEnCampoImporte(centimos) || !cabeEnCampoImporte(contadores.sumaCentimos + centimos))
        throw ImporteNoAdmitido();
    contadores.sumaCentimos += centimos;
}

QString prefijoErrorRecibo(const QString& identificacion)
{
    if (identificacion.isEmpty())
        return {};
    // Example: identification "ABC" gives the fixed text, "\r", "ABC", then two "\r", ahead of the
    // error number. An empty identification adds no prefix at all.
    return QStringLiteral("Error al generar siguiente recibo: ") + u'\r' + identificacion + u'\r' + u'\r';
}

bool GrabaTotalesRemesa(FicheroRemesa& fichero, const ContadoresRemesa& contadores)
{
    try {
        const EmpresaRemesa& empresa = DatosEmpresaRemesa();
        // Both totals records carry the same sum, receipt count and record count. Both are built
        // before either is written, so an error while building writes nothing.
        const QString total =
            registroTotalOrdenante(empresa, contadores.sumaCentimos, contadores.recibos, contadores.registros);
        const QString general =
            registroTotalGeneral(empresa, contadores.sumaCentimos, contadores.recibos, contadores.registros);
        fichero.escribe(total);
        fichero.escribe(general);
        return true;
    } catch (const std::exception& error) {
        // A folder whose disk is full is said by the driver, naming it.
        if (fichero.sinEspacio())
            return false;
        const platform::VbError vb = platform::asVbError(error);
        // Any other error shows its number and description on two lines and returns false.
        platform::MsgBox(QStringLiteral("Nº ") + QString::number(vb.number()) + u'\r' + vb.description(),
                         platform::mb::OKOnly, app::appTitle());
        return false;
    }
}

void AnadeRecibo(RecibosPreparados& preparados, const EmpresaRemesa& empresa, const DatosIndividual& individual,
                 const QString& identificacion, const std::vector<QString>& registros,
                 std::vector<ClaveFactura> facturas, const std::vector<std::int64_t>& centimos)
{
    ReciboPreparado recibo;
    // The individual record comes first, then the receipt's other records in the given order.
    // EscribeRecibos counts records from this list's size.
    recibo.registros.push_back(registroIndividual(empresa, individual));
    recibo.registros.insert(recibo.registros.end(), registros.begin(), registros.end());
    recibo.centimos = individual.centimos;
    recibo.identificacion = identificacion;
    recibo.nif = individual.referencia;
    recibo.titular = individual.titular;
    recibo.ccc = individual.ccc;
    // facturas must not be empty: its first key stands for the receipt's invoice.
    recibo.factura = facturas.front();
    // Added without the field check; AceptaRecibosExcluidos and CompruebaImporteTotal check the
    // sum before anything is written.
    preparados.sumaCentimos += individual.centimos;
    preparados.facturas.insert(preparados.facturas.end(), facturas.begin(), facturas.end());
    // One collection entry per amount, each tagged with the payer's reference and account, so a
    // grouped receipt yields several entries.
    for (const std::int64_t importe : centimos)
        preparados.cobros.push_back({importe, individual.referencia, individual.ccc});
    preparados.recibos.push_back(std::move(recibo));
}

void ExcluyeRecibo(RecibosPreparados& preparados, ReciboExcluido recibo)
{
    preparados.excluidos.push_back(std::move(recibo));
}

bool AceptaRecibosExcluidos(const RecibosPreparados& preparados)
{
    const std::size_t n = preparados.excluidos.size();
    // With no excluded receipt there is nothing to ask, and the remittance goes on.
    if (n == 0)
        return true;
    QStringList lineas;
    std::size_t facturas = 0;
    for (const ReciboExcluido& recibo : preparados.excluidos) {
        facturas += recibo.facturas.size();
        QStringList numeros;
        for (const ClaveFactura& factura : recibo.facturas)
            numeros << factura.NUMFACT_FACTPAG + QStringLiteral(" (Nº usuario ") + factura.NUMFACTUSU_FACTPAG + u')';
        lineas << QStringLiteral("     ") +
                      (numeros.size() == 1 ? QStringLiteral("Factura Nº ") : QStringLiteral("Facturas Nº ")) +
                      numeros.join(QStringLiteral(", ")) + QStringLiteral(", pagador ") + recibo.nif +
                      (recibo.titular.isEmpty() ? QString() : QStringLiteral(" (") + recibo.titular + u')') +
                      QStringLiteral(": ") + eurosDeCentimos(recibo.centimos);
    }
    // What follows "supera" in either box: the limit and the receipts.
    const QString sobreElMaximo = QStringLiteral(" el máximo que admite el fichero del banco para un recibo, ") +
                                  eurosDeCentimos(kMaximoCentimos) + QStringLiteral(":") + u'\r' + u'\r' +
                                  lineas.join(u'\r') + u'\r' + u'\r';
    const bool uno = n == 1;
    const bool unaFactura = facturas == 1;
    // Without them the file could not be written either: nothing to ask.
    if (!preparados.recibos.empty() && !cabeEnCampoImporte(preparados.sumaCentimos)) {
        platform::MsgBox(QStringLiteral("La operación no se puede realizar: ") + textoTotalExcedido(preparados) +
                             (uno ? QStringLiteral(", aun sin el recibo cuyo importe supera")
                                  : QStringLiteral(", aun sin los ") + QString::number(n) +
                                        QStringLiteral(" recibos cuyo importe supera")) +
                             sobreElMaximo +
                             QStringLiteral("Quite la marca de \"Próx. Remesa\" de parte de las facturas y genere la "
                                            "remesa en varias veces, y corrija el importe de ") +
                             (unaFactura ? QStringLiteral("la factura de ese recibo, o cóbrela de otro modo y quítele la "
                                                          "marca.")
                                         : (uno ? QStringLiteral("las facturas de ese recibo")
                                                : QStringLiteral("las facturas de esos recibos")) +
                                               QStringLiteral(", o cóbrelas de otro modo y quíteles la marca.")) +
                             QStringLiteral(" No se ha generado ningún fichero de remesa."),
                         platform::mb::Critical, app::appTitle());
        return false;
    }
    // Every receipt was excluded, so no file could hold anything.
    if (preparados.recibos.empty()) {
        platform::MsgBox(QStringLiteral("La operación no se puede realizar: ") +
                             (uno ? QStringLiteral("el importe del único recibo de la remesa supera")
                                  : QStringLiteral("el importe de cada uno de los ") + QString::number(n) +
                                        QStringLiteral(" recibos de la remesa supera")) +
                             sobreElMaximo +
                             (unaFactura ? QStringLiteral("Corrija el importe de su factura, o cóbrela de otro modo y "
                                                          "quítele la marca de \"Próx. Remesa\".")
                                         : QStringLiteral("Corrija el importe de sus facturas, o cóbrelas de otro modo y "
                                                          "quíteles la marca de \"Próx. Remesa\".")) +
                             QStringLiteral(" No se ha generado ningún fichero de remesa."),
                         platform::mb::Critical, app::appTitle());
        return false;
    }
    // No is the default. Any answer but Yes cancels, with a second box saying so.
    if (platform::MsgBox(QStringLiteral("¡Atención!") + u'\r' + u'\r' +
                             (uno ? QStringLiteral("El importe de este recibo supera")
                                  : QStringLiteral("El importe de cada uno de estos ") + QString::number(n) +
                                        QStringLiteral(" recibos supera")) +
                             sobreElMaximo +
                             (uno ? QStringLiteral("¡Si continúa con el proceso este recibo NO SERÁ INCLUIDO EN LA "
                                                   "REMESA!")
                                  : QStringLiteral("¡Si continúa con el proceso estos recibos NO SERÁN INCLUIDOS EN LA "
                                                   "REMESA!")) +
                             (unaFactura ? QStringLiteral(" Su factura conserva la marca de \"Próx. Remesa\": corrija "
                                                          "su importe, o cóbrela de otro modo y quítele la marca.")
                                         : QStringLiteral(" Sus facturas conservan la marca de \"Próx. Remesa\": "
                                                          "corrija su importe, o cóbrelas de otro modo y quíteles la "
                                                          "marca.")) +
                             u'\r' + u'\r' + QStringLiteral("¿Desea continuar?"),
                         platform::mb::YesNo + platform::mb::Exclamation + platform::mb::DefaultButton2,
                         app::appTitle()) == platform::mb::Yes)
        return true;
    platform::MsgBox(QStringLiteral("Operación cancelada por el usuario"), platform::mb::Critical, app::appTitle());
    return false;
}

void DescartaSiIncompletos(RecibosPreparados& preparados)
{
    // An incomplete preparation drops both receipt lists, so no receipt is written or asked about.
    // The sum, invoices and collections stay as they were.
    if (!preparados.completos) {
        preparados.recibos.clear();
        preparados.excluidos.clear();
    }
}

RecibosGrabados EscribeRecibos(const RecibosPreparados& preparados, FicheroRemesa& fichero)
{
    RecibosGrabados grabados;
    ContadoresRemesa contadores;
    QString identificacion;
    try {
        for (const ReciboPreparado& recibo : preparados.recibos) {
            // Set before each receipt's sum check and writes, so the error box names the receipt
            // that failed.
            identificacion = recibo.identificacion;
            sumaRecibo(contadores, recibo.centimos);
            for (const QString& registro : recibo.registros)
                fichero.escribe(registro);
            // Example: three receipts of 2, 2 and 3 records give registros 7 and recibos 3. The
            // two totals records are not counted here.
            contadores.registros += static_cast<std::int32_t>(recibo.registros.size());
            ++contadores.recibos;
        }
    } catch (const std::exception& error) {
        // Not the receipt's fault: the driver names the folder whose disk is full.
        if (fichero.sinEspacio())
            return {};
        const platform::VbError vb = platform::asVbError(error);
        // For grouped receipts a line break separates the error number from its description;
        // otherwise " - " does.
        const QString separador = preparados.agrupados ? QStringLiteral("\r") : QStringLiteral(" - ");
        platform::MsgBox(prefijoErrorRecibo(identificacion) + QStringLiteral("Nº ") + QString::number(vb.number()) +
                             separador + vb.description(),
                         platform::mb::Critical, app::appTitle());
        return {};
    }
    // The counters are returned even when writing the totals fails. recibos, facturas and cobros
    // are filled only when the totals were written and at least one receipt was.
    grabados.contadores = contadores;
    if (GrabaTotalesRemesa(fichero, contadores) && contadores.recibos > 0) {
        grabados.recibos = contadores.recibos;
        grabados.facturas = preparados.facturas;
        grabados.cobros = preparados.cobros;
    }
    return grabados;
}

bool CompruebaImporteTotal(const RecibosPreparados& preparados)
{
    // Checks the full sum of included receipts against the same field limit used per receipt.
    if (cabeEnCampoImporte(preparados.sumaCentimos))
        return true;
    platform::MsgBox(QStringLiteral("La operación no se puede realizar: ") + textoTotalExcedido(preparados) +
                         QStringLiteral(".") + u'\r' + u'\r' +
                         QStringLiteral("Quite la marca de \"Próx. Remesa\" de parte de las facturas y genere la remesa en "
                                        "varias veces. No se ha generado ningún fichero de remesa."),
                     platform::mb::Critical, app::appTitle());
    return false;
}

RecibosGrabados GrabaRecibosAdmitidos(const RecibosPreparados& preparados, FicheroRemesa& fichero)
{
    // An incomplete preparation returns without any box. The excluded-receipts question can end
    // the run before the total is checked, and the file is written only after both checks pass.
    if (!preparados.completos || !AceptaRecibosExcluidos(preparados) || !CompruebaImporteTotal(preparados))
        return {};
    return EscribeRecibos(preparados, fichero);
}

QString textoResumenRemesa(std::int32_t recibos, std::int64_t sumaCentimos)
{
    // Example: 3 receipts totalling 123456 cents give the count line "3" and the amount line
    // "1.234,56 Euros", with blank CR LF lines between them.
    return QStringLiteral("¡Fichero-remesa de recibos finalizado!") + kCrLf + kCrLf +
           QStringLiteral("     Nº de Domiciliaciones:    ") + QString::number(recibos) + kCrLf + kCrLf +
           QStringLiteral("     Importe Total .......:    ") +
           importeDeCentimos(sumaCentimos) + QStringLiteral(" Euros");
}

void MuestraResumenRemesa(std::int32_t recibos, std::int64_t sumaCentimos)
{
    // Shown in the general message form titled "Proceso finalizado", with the same text
    // textoResumenRemesa builds.
    app::FGenerales::MsgForm(QStringLiteral("Proceso finalizado"), textoResumenRemesa(recibos, sumaCentimos), false);
}

} // namespace invoices::Recibos
