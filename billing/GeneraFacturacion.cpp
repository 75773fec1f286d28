#include "billing/GeneraFacturacion.h"

#include "billing/AbreFacturacion.h"
#include "billing/FallosGeneracion.h"
#include "billing/Facturacion.h"
#include "billing/GeneraFacturasPagador.h"
#include "billing/PagadoresAFacturar.h"
#include "billing/PideNumFacturacion.h"
#include "billing/RegistroFacturacion.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/SoloLectura.h"
#include "app/FBDatos.h"
#include "app/LibraryObjects.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/DateFunctions.h"
#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/WaitCursor.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/ValueText.h"


#include <memory>

namespace billing {

namespace {

using platform::Variant;

const platform::ErrorContext kErrorContext{platform::OwnerKind::Module, QStringLiteral("Facturacion")};

tarvolib::clsMensajes& mensajes()
{
    tarvolib::clsMensajes& m = app::Objetos::clsMensajes();
    m.setAppOrigen(app::appTitle());
    return m;
}

void critical(const QString& text)
{
    platform::MsgBox(text, platform::mb::OKOnly + platform::mb::Critical, app::appTitle());
}

const QString kRunExists =
    QStringLiteral("Ya existe una \"facturación\" para este contrato correspondiente al mismo periodo.\r\r"
                   "Si desea volver a generar esta facturación debe eliminarla antes de realizar esta operación");

bool isNullOrEmpty(const Variant& value) { return value.isNull() || value.isEmpty(); }

bool flag(const Variant& value) { return isNullOrEmpty(value) ? false : platform::CBool(value); }

// The billed period may be billed: one year, or one month of it.
bool periodAccepted(const std::pair<platform::DateValue, platform::DateValue>& period, std::int16_t anyo,
                    std::uint8_t mes, const QString& periodo)
{
    const auto [start, end] = period;
    if (start > end || platform::Year(start) != anyo || platform::Year(end) != anyo)
        return false;
    if (periodo != QLatin1String("ANUAL") && (platform::Month(start) != mes || platform::Month(end) != mes))
        return false;
    return true;
}

// How long the run waits for another instance's lock before it gives up.
constexpr int kEsperaBloqueoMs = 300;

// The run's transaction. Another instance holding the database stops the
// run at once, as a fault that saves nothing.
platform::db::TransactionGuard transaccionDelRun(platform::db::Connection& cn)
{
    try {
        return platform::db::TransactionGuard(cn, kEsperaBloqueoMs);
    } catch (const platform::VbError& error) {
        throw Interrupcion(error);
    }
}

} // namespace

std::optional<bool> ExisteFacturacionAñoMes(const QString& empresa, const QString& contrato, std::int16_t anyo,
                                           std::uint8_t mes)
{
    const std::optional<std::int32_t> count = app::FBDatos::CuentaFilas(
        QStringLiteral("NUM_FACT"), QStringLiteral("FACTURACION"),
        app::FBDatos::CriterioEmpresaContrato(empresa, contrato) + QStringLiteral(" AND AÑOP_FACT = ") + QString::number(anyo) +
            QStringLiteral(" AND MES_FACT = ") + QString::number(mes),
        kErrorContext.closing(QStringLiteral("ExisteFacturacionAñoMes")));
    if (!count)
        return std::nullopt;
    return *count > 0;
}

std::pair<platform::DateValue, platform::DateValue> FechasIniFinFact(std::int16_t anyo, std::uint8_t mes,
                                                                     const QString& periodo,
                                                                     platform::DateValue inicioContrato,
                                                                     bool contratoNoActivo,
                                                                     platform::DateValue finContrato)
{
    std::pair<platform::DateValue, platform::DateValue> period;
    platform::guarded(kErrorContext.closing(QStringLiteral("FechasIniFinFact")), app::appTitle(), [&] {
        if (periodo == QLatin1String("ANUAL")) {
            period.first = platform::DateSerial(anyo, 1, 1);
            period.second = platform::DateSerial(anyo, 12, 31);
        } else {
            if (mes < 1 || mes > 12)
                throw platform::VbError(platform::vberr::InvalidProcedureCall);
            period.first = platform::DateSerial(anyo, mes, 1);
            const std::int16_t days = app::Objetos::clsFFechas().Dias_Mes(mes, anyo);
            if (days < 28)
                throw platform::VbError(platform::vberr::InvalidProcedureCall);
            period.second = platform::DateSerial(anyo, mes, days);
        }
        if (inicioContrato > period.first)
            period.first = inicioContrato;
        if (contratoNoActivo && finContrato < period.second)
            period.second = finContrato;
    });
    return period;
}

bool GeneraFacturacion(const QString& empresa, const QString& contrato, const QString& periodo, std::int16_t& anyo,
                       std::uint8_t& mes, bool* interrumpida)
{
    bool result = false;
    bool stopped = false;
    if (interrumpida)
        *interrumpida = false;
    std::shared_ptr<platform::db::Recordset> contract;
    ResumenGeneracion summary;
    RegistroFacturacion run;
    std::int32_t invoices = 0;

    try {
    platform::guarded(kErrorContext.closing(QStringLiteral("GeneraFacturacion")), app::appTitle(), [&] {
        // A yearly (or unknown) period has no month.
        if (periodo != QLatin1String("MENSUAL"))
            mes = 0;

        // The contract.
        platform::db::Connection& cn = app::DataEnv::TARVO();
        if (cn.State() == platform::db::adStateClosed)
            cn.Open();
        // Nothing is asked for a run that could not be written.
        if (app::RechazaSoloLectura(QStringLiteral("no se puede generar la facturación"), {}, &cn))
            return;
        contract = app::FBDatos::CreaRecordsetADO(QStringLiteral("SELECT * FROM CONTRATOS WHERE ") + app::FBDatos::CriterioEmpresaContrato(empresa, contrato),
                                                  cn);
        if (!contract)
            return;
        if (contract->State() == platform::db::adStateClosed)
            contract->Open();
        if (contract->isEOF())
            return;
        const auto field = [&](const char* name) { return contract->value(QString::fromLatin1(name)); };

        // The same period billed before.
        const std::optional<bool> exists = ExisteFacturacionAñoMes(empresa, contrato, anyo, mes);
        if (!exists)
            return;
        if (*exists) {
            critical(kRunExists);
            return;
        }

        // The billed period.
        const QString state = platform::textOrEmpty(field("ESTADO_CTO"));
        const bool notActive = state != QLatin1String("A");
        const platform::DateValue contractStart = platform::CDate(field("FECINI_CTO"));
        const platform::DateValue contractEnd =
            notActive ? platform::CDate(field("FECFIN_CTO")) : platform::DateSerial(1900, 1, 1);
        const auto period = FechasIniFinFact(anyo, mes, periodo, contractStart, notActive, contractEnd);
        if (!periodAccepted(period, anyo, mes, periodo)) {
            mensajes().MsjFact_NoFacturacionPeriodoReviseFechas();
            return;
        }

        // Somebody to bill.
        const bool zeroAmounts = flag(field("GENFACTCERO_CTO"));
        const std::int16_t method = platform::CInt(field("METODOFACTURA_CTO"));
        const PagadoresYUsuarios candidates =
            NumPagadoresYUsuariosAFacturar(empresa, contrato, period.first, period.second, zeroAmounts, method);
        if (candidates.pagadores == 0) {
            critical(QStringLiteral("No existen Pagadores candidatos para generar esta facturación."));
            return;
        }

        // The year's numbers in use: the proposals follow them, and the
        // counters are brought up to them with the run, never before it (a
        // run that fails leaves the counters as they were).
        const QString year2 = app::Objetos::clsFFechas().ConvierteAñoA2(anyo);
        const std::optional<NumerosEnUso> inUse = NumerosFacturaEnUso(empresa, contrato, year2);
        if (!inUse) {
            mensajes().MsjFact_ErrorAlActualizarNumeracionFacturas();
            platform::Beep();
            const int answer = platform::MsgBox(
                QStringLiteral("Se ha producido un error previo al actualizar los Números de Facturas.\r\r"
                               "¿Desea continuar con el proceso de todas maneras?"),
                platform::mb::YesNo + platform::mb::Question + platform::mb::DefaultButton2, app::appTitle());
            if (answer != platform::mb::Yes)
                return;
        }

        // Proposals and the document text.
        const RegistroNumeracion proposal = SiguientesNumerosFact(empresa, contrato, anyo, inUse ? &*inUse : nullptr);
        std::int16_t numberingKind = platform::CInt(field("TIPONUMFACT_CTO"));
        const std::int16_t clientDocument = platform::CInt(field("TIPODOCUMENTOCLI_CTO"));
        const std::int16_t userDocument = platform::CInt(field("TIPODOCUMENTOUSU_CTO"));
        bool noClientDocument = clientDocument == 0;
        const QString documentText = TipoDeDocumentoEnNumeracionFacturas(numberingKind);

        // The numbering dialog.
        QString runNumber = proposal.NumFacturacion;
        QString contractCode = platform::textOrEmpty(field("COD_CTO"));
        QString year2Text = year2;
        QString documentArg = documentText;
        std::int32_t userKind = platform::CLng(field("TIPONUMFACTUSUS_CTO"));
        QString caption = QStringLiteral("Numeración de la Facturación");
        QString firstNumber = proposal.NumFacturaCli;
        QString usersBase =
            QString::number(platform::CLng(Variant(proposal.NumFacturaCli)) + (noClientDocument ? 0 : 1));
        RegistroNumeracion numbering =
            PideNumFacturacion(runNumber, numberingKind, contractCode, year2Text, documentArg, userKind, caption,
                               firstNumber, usersBase, noClientDocument);

        // Cancelled.
        if (platform::CLng(Variant(numbering.NumFacturaCli)) == -1) {
            mensajes().MsjFact_ProcesoCanceladoUsuario();
            return;
        }
        numbering.TipoDocumento = documentText;

        // The contract's fiscal year.
        const Variant fiscalYear = field("COD_CEJER");
        if (isNullOrEmpty(fiscalYear) || platform::CStr(fiscalYear).isEmpty()) {
            critical(QStringLiteral("¡Proceso cancelado!\r\rEl Contrato no tiene asignado un \"Ejercicio Actual\".\r"
                                    "Corrija esta situación e intente generar de nuevo la facturación."));
            return;
        }

        // The run record.
        run.COD_EMPRESA = empresa;
        run.COD_CTO = contrato;
        run.ANYO_FACT = numbering.Anyo;
        run.NUM_FACT = numbering.NumFacturacion;
        run.COD_CEJER = platform::CInt(fiscalYear);
        run.TPERFACT_FACT = periodo == QLatin1String("ANUAL") ? 0 : 1;
        run.AÑOP_FACT = anyo;
        run.MES_FACT = mes;
        run.FECINI_FACT = period.first;
        run.FECFIN_FACT = period.second;
        run.TIPONUMFACTUSUS_FACT = platform::CByte(field("TIPONUMFACTUSUS_CTO"));
        run.DESCRIPCION_FACT = contractCode + QStringLiteral(" - ") + platform::textOrEmpty(field("OBJ_CTO"));
        run.ESTADO_FACT = QStringLiteral("Pendiente");
        run.FECEMI_FACT = platform::Date();
        run.EXENTOIVA_FACT = flag(field("EXENTOIVA_CTO"));
        run.TIVA_FACT = static_cast<float>(platform::CDbl(field("TIVA_CTO")));
        run.TEXTEXENTOIVA_FACT = platform::textOrEmpty(field("TEXTEXENTOIVA_CTO"));
        run.GENFACTUSUS_FACT = false;
        run.GENFACTCERO_FACT = zeroAmounts;
        run.NUMFACTCLI_FACT = numbering.NumFacturaCli;
        run.NUMFACTPAG_FACT = numbering.NumFacturaUsu;
        run.PRECIOIVAINC_FACT = flag(field("PRECIOIVAINC_CTO"));
        run.METODOFACTURA_FACT = method;
        run.TIPONUMFACT_FACT = numberingKind;
        run.TIPODOCUMENTOCLI_FACT = clientDocument;
        run.TIPODOCUMENTOUSU_FACT = userDocument;

        // All or nothing: the run row, the counters, the invoices and the mark.
        platform::WaitCursor hourglass;
        {
            platform::db::TransactionGuard transaction = transaccionDelRun(cn);
            VigilanciaFallosGraves watch(cn);
            // Another generation of the period may have committed meanwhile.
            const std::optional<bool> again = ExisteFacturacionAñoMes(empresa, contrato, anyo, mes);
            if (!again)
                return;
            if (*again) {
                hourglass.restore();
                critical(kRunExists);
                return;
            }
            if (!GrabaFacturacion(run)) {
                hourglass.restore();
                critical(QStringLiteral("No se ha podido grabar la Facturación en la tabla."));
                return;
            }
            const QString numberingYear = numbering.Anyo;
            if (inUse && !ActualizaNumerosFactura(empresa, contrato, year2, false))
                return;
            // Counters just set to the numbers in use need no raise to them.
            const bool counted = inUse && numberingYear == year2;
            if (!counted && !ActualizaNumerosFactura(empresa, contrato, numberingYear, true))
                return;
            // The numbering's width holds every candidate's invoice, counted
            // from the counters just brought up to date.
            const QString noRoom = NumeracionSinCabida(run, numbering, candidates.usuarios);
            if (!noRoom.isEmpty()) {
                hourglass.restore();
                critical(QStringLiteral("¡Proceso cancelado!\r\r") + noRoom +
                         QStringLiteral("\rCorrija esta situación e intente generar de nuevo la facturación."));
                return;
            }
            invoices = GeneraFacturasPagador(run, numbering, &summary);
            if (invoices < 0) {
                stopped = true; // told by the writer
                return;
            }
            if (invoices > 0) {
                if (!ActualizaFacturacion_GeneradaFacturasUsus(run.COD_EMPRESA, run.COD_CTO, run.ANYO_FACT,
                                                               run.NUM_FACT))
                    return;
                if (!ActualizaNumerosFactura(empresa, contrato, numberingYear, false))
                    return;
            }
            try {
                transaction.commit();
            } catch (const platform::VbError& error) {
                throw Interrupcion(error);
            }
        }
        result = true;
    });
    } catch (const GeneracionInterrumpida& fault) {
        // Rolled back on the way out: nothing of the run stays.
        contract.reset();
        MsjGeneracionNoRealizada(fault);
        stopped = true;
    } catch (const platform::DatabaseFailureReported&) {
        // Told by the procedure that met it; nothing of the run stays either.
        stopped = true;
    }
    contract.reset();
    if (interrumpida)
        *interrumpida = stopped;

    if (!result)
        return false;

    // After the commit: the summary and the run window.
    OfreceResumenGeneracion(summary);
    if (invoices > 0) {
        platform::guarded(kErrorContext.closing(QStringLiteral("GeneraFacturacion")), app::appTitle(), [&] {
            if (mensajes().MsjFact_DeseaEditarFacturacion() == platform::mb::Yes)
                AbreFacturacion({.CodEmpresa = run.COD_EMPRESA.text(),
                                 .CodContrato = run.COD_CTO.text(),
                                 .AnyoPeriodo = QString(),
                                 .AnyoFacturacion = run.ANYO_FACT.text(),
                                 .NumFacturacion = run.NUM_FACT.text()});
        });
    }
    return result;
}

} // namespace billing
