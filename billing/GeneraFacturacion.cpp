/*
 * Generates a contract's billing run for a year or a month. GeneraFacturacion reads and checks the
 * contract and rejects a period already billed. It then works out the billed dates with
 * FechasIniFinFact, counts candidate payers and asks for the run's numbering. Finally it writes
 * the run row, the counters and the invoices in one transaction. ContratoLeido turns each contract
 * field into the value the run needs, or into a GeneracionInterrumpida naming the field and where
 * to correct it. Inside the transaction, a VigilanciaFallosGraves turns grave database faults into
 * that same exception, which the outer catch reports once after the rollback.
 */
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


#include <cmath>
#include <limits>
#include <memory>

namespace billing {

namespace {

using platform::Variant;

const platform::ErrorContext kErrorContext{platform::OwnerKind::Module, QStringLiteral("Facturacion")};

// Uses the shared library instance and sets its origin again on each call.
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

// The billed period may be billed: one year, or one month of it.
bool periodAccepted(const std::pair<platform::DateValue, platform::DateValue>& period, std::int16_t anyo,
                    std::uint8_t mes, const QString& periodo)
{
    // Both ends must fall in the billed year and, unless the period is ANUAL, in the billed month.
    // For example, a monthly March run for a contract that ended in February is clipped to an end
    // before its start, and is refused.
    const auto [start, end] = period;
    if (start > end || platform::Year(start) != anyo || platform::Year(end) != anyo)
        return false;
    if (periodo != QLatin1String("ANUAL") && (platform::Month(start) != mes || platform::Month(end) != mes))
        return false;
    return true;
}

// Where a contract's field is corrected: a tab of the contract window, or
// nowhere the window shows.
enum class Donde { General, Facturacion, FueraDeLaFicha };

QString correccion(Donde donde)
{
    // The tabs' captions as the window writes them, access keys dropped.
    const auto pestana = [](QString caption) {
        return QStringLiteral("Corrija ese dato en la ficha del contrato, pestaña \"") + caption.remove(u'&') +
               QStringLiteral("\".");
    };
    switch (donde) {
    case Donde::General: return pestana(QStringLiteral("Datos &Generales"));
    case Donde::Facturacion: return pestana(QStringLiteral("&IVA/Facturación"));
    case Donde::FueraDeLaFicha: break;
    }
    // Reached for FueraDeLaFicha, and also for any value the switch does not list.
    return QStringLiteral("La ficha del contrato no muestra ese dato: pida a quien administra la base de datos que lo "
                          "corrija.");
}

// One contract column as the run reads it: its database name, the label the user sees and where a
// correction is made. ilegible uses all three.
struct CampoContrato {
    const char* columna;
    const char* nombre; // as the contract window labels it
    Donde donde;
};
const CampoContrato kFechaInicio{"FECINI_CTO", "Fecha Inicio", Donde::General};
const CampoContrato kFechaFin{"FECFIN_CTO", "Fecha Fin", Donde::General};
const CampoContrato kPeriodo{"PERFACT_CTO", "Periodo de Facturación", Donde::Facturacion};
const CampoContrato kMetodo{"METODOFACTURA_CTO", "Método de Facturación", Donde::FueraDeLaFicha};
const CampoContrato kNumeracion{"TIPONUMFACT_CTO", "Numeración General Facturas", Donde::Facturacion};
const CampoContrato kDocumentoCliente{"TIPODOCUMENTOCLI_CTO", "Tipo docum. a generar al Cliente",
                                      Donde::Facturacion};
const CampoContrato kDocumentoUsuarios{"TIPODOCUMENTOUSU_CTO", "Tipo docum. a generar a Usuarios",
                                       Donde::Facturacion};
const CampoContrato kNumeracionUsuarios{"TIPONUMFACTUSUS_CTO", "Tipo Numeración Facts. Usuarios",
                                        Donde::Facturacion};
const CampoContrato kTipoIva{"TIVA_CTO", "Tipo del IVA", Donde::Facturacion};
const CampoContrato kExentoIva{"EXENTOIVA_CTO", "¿Exento del IVA?", Donde::Facturacion};
const CampoContrato kPrecioIvaIncluido{"PRECIOIVAINC_CTO", "¿Precios con el IVA incluido?", Donde::Facturacion};
const CampoContrato kImporteCero{"GENFACTCERO_CTO", "Generar Facturas con Importe Cero", Donde::Facturacion};
// The rates the VAT-rate table takes, which the contract window offers.
constexpr double kTipoIvaMinimo = 0;
constexpr double kTipoIvaMaximo = 100;
const CampoContrato kEjercicio{"COD_CEJER", "Ejercicio Actual", Donde::FueraDeLaFicha};

// The contract's values the run reads, each as the run needs it. One that
// cannot be read so stops the run (GeneracionInterrumpida) naming the
// contract, the field and the value, and where to correct it.
class ContratoLeido {
    // Held by reference, so the recordset must stay open and on the same row for as long as this
    // reader is used.
    const platform::db::Recordset& contrato_;

    // Null or a blank text is no value; one the conversion refuses is named
    // with motivo (or as out of range when it overflows).
    template <class Convierte>
    auto lee(const CampoContrato& campo, const QString& motivo, Convierte&& convierte) const
    {
        const Variant v = valor(campo);
        // A text made only of spaces counts as no value, like Null and Empty, and stops the run
        // with motivo.
        if (isNullOrEmpty(v) || platform::textOrEmpty(v).trimmed().isEmpty())
            throw ilegible(campo, motivo);
        try {
            // Only a VbError from the conversion becomes ilegible. An Overflow gets the "not valid
            // for that field" wording instead of motivo.
            return convierte(v);
        } catch (const platform::VbError& error) {
            throw ilegible(campo, error.number() == platform::vberr::Overflow
                                      ? QStringLiteral("que no es válido para ese campo")
                                      : motivo);
        }
    }

public:
    explicit ContratoLeido(const platform::db::Recordset& contrato) : contrato_(contrato) {}

    Variant valor(const CampoContrato& campo) const { return contrato_.value(QString::fromLatin1(campo.columna)); }

    platform::DateValue fecha(const CampoContrato& campo) const
    {
        return lee(campo, QStringLiteral("que no es una fecha"), [](const Variant& v) { return platform::CDate(v); });
    }
    // A whole number from minimo to maximo.
    std::int32_t entero(const CampoContrato& campo, std::int32_t minimo, std::int32_t maximo) const
    {
        const std::int32_t leido =
            lee(campo, QStringLiteral("que no es un número"), [](const Variant& v) { return platform::CLng(v); });
        // The range is checked after conversion. For example, METODOFACTURA_CTO is read with
        // bounds 0 to 4, so a stored 5 stops the run as not valid for the field.
        if (leido < minimo || leido > maximo)
            throw ilegible(campo, QStringLiteral("que no es válido para ese campo"));
        return leido;
    }
    double numero(const CampoContrato& campo) const
    {
        const double leido =
            lee(campo, QStringLiteral("que no es un número"), [](const Variant& v) { return platform::CDbl(v); });
        // A non-finite result is refused with the same wording as text that is not a number.
        if (!std::isfinite(leido))
            throw ilegible(campo, QStringLiteral("que no es un número"));
        return leido;
    }
    // A percentage from minimo to maximo.
    double porcentaje(const CampoContrato& campo, double minimo, double maximo) const
    {
        const double leido = numero(campo);
        // The reason names both bounds, formatted by textOrEmpty, so the user sees the accepted
        // range.
        if (leido < minimo || leido > maximo)
            throw ilegible(campo, QStringLiteral("que no es un porcentaje de ") + platform::textOrEmpty(Variant(minimo)) +
                                      QStringLiteral(" a ") + platform::textOrEmpty(Variant(maximo)));
        return leido;
    }
    // A check box: Null or a blank text is unticked.
    bool casilla(const CampoContrato& campo) const
    {
        // Unlike lee, an empty check-box field is a valid false rather than a stop. Only a value
        // that CBool refuses stops the run.
        const Variant v = valor(campo);
        if (isNullOrEmpty(v) || platform::textOrEmpty(v).trimmed().isEmpty())
            return false;
        try {
            return platform::CBool(v);
        } catch (const platform::VbError&) {
            throw ilegible(campo, QStringLiteral("que no es Sí ni No"));
        }
    }
    // The run stops on this value: it holds nothing the run can use.
    GeneracionInterrumpida ilegible(const CampoContrato& campo, const QString& motivo) const
    {
        // The contract is named by its code followed by its trimmed object text in parentheses. A
        // blank object leaves just the code.
        const QString objeto = platform::textOrEmpty(contrato_.value(QStringLiteral("OBJ_CTO"))).trimmed();
        const QString quien = QStringLiteral("el contrato ") +
                              platform::textOrEmpty(contrato_.value(QStringLiteral("COD_CTO"))) +
                              (objeto.isEmpty() ? QString() : QStringLiteral(" (") + objeto + u')');
        return DatoIlegible(quien, QString::fromUtf8(campo.nombre), QString::fromLatin1(campo.columna), valor(campo),
                            motivo, correccion(campo.donde));
    }
};

// How long the run waits for another instance's lock before it gives up.
constexpr int kEsperaBloqueoMs = 300;

// The run's transaction. Another instance holding the database stops the
// run at once, as a fault that saves nothing.
platform::db::TransactionGuard transaccionDelRun(platform::db::Connection& cn)
{
    // Waits up to kEsperaBloqueoMs for the lock. A VbError raised while starting the transaction
    // becomes a GeneracionInterrumpida, so it is reported as a stopped run that saved nothing.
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
    // A nullopt from CuentaFilas is passed on, and callers then end without a further message. The
    // year and month are numbers appended to the criterion without quotes.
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
        // ANUAL spans the whole calendar year. Any other text is handled as a month and needs mes
        // from 1 to 12.
        if (periodo == QLatin1String("ANUAL")) {
            period.first = platform::DateSerial(anyo, 1, 1);
            period.second = platform::DateSerial(anyo, 12, 31);
        } else {
            if (mes < 1 || mes > 12)
                throw platform::VbError(platform::vberr::InvalidProcedureCall);
            period.first = platform::DateSerial(anyo, mes, 1);
            // The month's day count comes from the library date helper, and a count below 28 is
            // refused.
            const std::int16_t days = app::Objetos::clsFFechas().Dias_Mes(mes, anyo);
            if (days < 28)
                throw platform::VbError(platform::vberr::InvalidProcedureCall);
            period.second = platform::DateSerial(anyo, mes, days);
        }
        // The period is clipped to the contract. The start moves to a later contract start, and
        // the end moves to the contract end only for a contract that is not active. For an active
        // contract starting mid-month, only the start moves.
        if (inicioContrato > period.first)
            period.first = inicioContrato;
        if (contratoNoActivo && finContrato < period.second)
            period.second = finContrato;
    });
    return period;
}

// anyo and mes are taken by reference: mes becomes 0 for any periodo other than MENSUAL, so the
// caller sees the month the run used.
bool GeneraFacturacion(const QString& empresa, const QString& contrato, const QString& periodo, std::int16_t& anyo,
                       std::uint8_t& mes, bool* interrumpida)
{
    // result turns true only after the commit. stopped marks a run ended by a fault or by the
    // invoice writer, so a cancelled or refused run reports false with interrumpida false, and a
    // stopped run reports false with interrumpida true.
    bool result = false;
    bool stopped = false;
    if (interrumpida)
        *interrumpida = false;
    std::shared_ptr<platform::db::Recordset> contract;
    ResumenGeneracion summary;
    // run and summary live outside the guarded body because the summary and the offer to open the
    // run read them after the commit.
    RegistroFacturacion run;
    std::int32_t invoices = 0;

    // The outer try takes the two exception types meant to pass through the guarded body's
    // reporting: GeneracionInterrumpida and DatabaseFailureReported.
    try {
    platform::guarded(kErrorContext.closing(QStringLiteral("GeneraFacturacion")), app::appTitle(), [&] {
        // A yearly (or unknown) period has no month.
        if (periodo != QLatin1String("MENSUAL"))
            mes = 0;

        // The contract.
        platform::db::Connection& cn = app::DataEnv::TARVO();
        // The shared connection is opened on demand, so the read-only check below runs on an open
        // connection.
        if (cn.State() == platform::db::adStateClosed)
            cn.Open();
        // Nothing is asked for a run that could not be written.
        if (app::RechazaSoloLectura(QStringLiteral("no se puede generar la facturación"), {}, &cn))
            return;
        contract = app::FBDatos::CreaRecordsetADO(QStringLiteral("SELECT * FROM CONTRATOS WHERE ") + app::FBDatos::CriterioEmpresaContrato(empresa, contrato),
                                                  cn);
        // A null recordset or no matching row ends the call with false.
        if (!contract)
            return;
        if (contract->State() == platform::db::adStateClosed)
            contract->Open();
        if (contract->isEOF())
            return;
        const auto field = [&](const char* name) { return contract->value(QString::fromLatin1(name)); };

        // Every value of the contract the run reads, read before anything
        // is asked: one that cannot be read stops the run naming it.
        const ContratoLeido leido(*contract);
        // Any state other than exactly "A", Null included, counts as not active, and the contract
        // end date must then be readable.
        const bool notActive = platform::textOrEmpty(field("ESTADO_CTO")) != QLatin1String("A");
        const platform::DateValue contractStart = leido.fecha(kFechaInicio);
        const platform::DateValue contractEnd =
            notActive ? leido.fecha(kFechaFin) : platform::DateSerial(1900, 1, 1);
        // The period comes from the contract's: no known period, no such value.
        if (periodo != QLatin1String("ANUAL") && periodo != QLatin1String("MENSUAL"))
            leido.entero(kPeriodo, 0, 1);
        const auto method = static_cast<std::int16_t>(leido.entero(kMetodo, 0, 4));
        // The 16-bit limits make every accepted value fit the narrowing casts below, so those
        // casts never change a value.
        constexpr std::int32_t kMenorEntero = std::numeric_limits<std::int16_t>::min();
        constexpr std::int32_t kMayorEntero = std::numeric_limits<std::int16_t>::max();
        std::int16_t numberingKind = static_cast<std::int16_t>(leido.entero(kNumeracion, kMenorEntero, kMayorEntero));
        const auto clientDocument =
            static_cast<std::int16_t>(leido.entero(kDocumentoCliente, kMenorEntero, kMayorEntero));
        const auto userDocument =
            static_cast<std::int16_t>(leido.entero(kDocumentoUsuarios, kMenorEntero, kMayorEntero));
        const auto userNumbering = static_cast<std::uint8_t>(leido.entero(kNumeracionUsuarios, 0, 255));
        const bool exempt = leido.casilla(kExentoIva);
        // An exempt contract charges no VAT: its window keeps the rate at 0.
        const double rate = exempt && isNullOrEmpty(leido.valor(kTipoIva))
                                ? 0.0
                                : leido.porcentaje(kTipoIva, kTipoIvaMinimo, kTipoIvaMaximo);
        const bool vatIncluded = leido.casilla(kPrecioIvaIncluido);
        const bool zeroAmounts = leido.casilla(kImporteCero);

        // The same period billed before.
        const std::optional<bool> exists = ExisteFacturacionAñoMes(empresa, contrato, anyo, mes);
        if (!exists)
            return;
        if (*exists) {
            critical(kRunExists);
            return;
        }

        // The billed period.
        const auto period = FechasIniFinFact(anyo, mes, periodo, contractStart, notActive, contractEnd);
        if (!periodAccepted(period, anyo, mes, periodo)) {
            mensajes().MsjFact_NoFacturacionPeriodoReviseFechas();
            return;
        }

        // Somebody to bill.
        const PagadoresYUsuarios candidates =
            NumPagadoresYUsuariosAFacturar(empresa, contrato, period.first, period.second, zeroAmounts, method);
        // Only payers are required here; the user count is used later to check the numbering's
        // width.
        if (candidates.pagadores == 0) {
            critical(QStringLiteral("No existen Pagadores candidatos para generar esta facturación."));
            return;
        }

        // The year's numbers in use: the proposals follow them, and the
        // counters are brought up to them with the run, never before it (a
        // run that fails leaves the counters as they were).
        const QString year2 = app::Objetos::clsFFechas().ConvierteAñoA2(anyo);
        // When this fails the user may still go on. inUse then stays empty, the proposals are made
        // without it, and the in-use counter update inside the transaction is skipped.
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
        // With no client document (kind 0), the users' numbering starts at the client proposal
        // itself; otherwise it starts one after. For example, a proposal of 120 gives a users'
        // base of 121.
        bool noClientDocument = clientDocument == 0;
        const QString documentText = TipoDeDocumentoEnNumeracionFacturas(numberingKind);

        // The numbering dialog.
        QString runNumber = proposal.NumFacturacion;
        QString contractCode = platform::textOrEmpty(field("COD_CTO"));
        QString year2Text = year2;
        QString documentArg = documentText;
        std::int32_t userKind = userNumbering;
        QString caption = QStringLiteral("Numeración de la Facturación");
        QString firstNumber = proposal.NumFacturaCli;
        QString usersBase =
            QString::number(platform::CLng(Variant(proposal.NumFacturaCli)) + (noClientDocument ? 0 : 1));
        // These locals feed the numbering dialog, which returns the chosen numbering. A client
        // number of -1 means the user cancelled.
        RegistroNumeracion numbering =
            PideNumFacturacion(runNumber, numberingKind, contractCode, year2Text, documentArg, userKind, caption,
                               firstNumber, usersBase, noClientDocument);

        // Cancelled.
        if (platform::CLng(Variant(numbering.NumFacturaCli)) == -1) {
            mensajes().MsjFact_ProcesoCanceladoUsuario();
            return;
        }
        // The document text comes from the numbering kind read before the dialog, whatever the
        // dialog returned for it.
        numbering.TipoDocumento = documentText;

        // The contract's fiscal year.
        const Variant fiscalYear = field("COD_CEJER");
        // A missing fiscal year ends the call with a message before anything is written. A present
        // value that is not a number is caught later, when leido.entero fills the run record, and
        // stops the run.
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
        run.COD_CEJER = static_cast<std::int16_t>(leido.entero(kEjercicio, kMenorEntero, kMayorEntero));
        // 0 for ANUAL and 1 for any other period text.
        run.TPERFACT_FACT = periodo == QLatin1String("ANUAL") ? 0 : 1;
        run.AÑOP_FACT = anyo;
        run.MES_FACT = mes;
        run.FECINI_FACT = period.first;
        run.FECFIN_FACT = period.second;
        run.TIPONUMFACTUSUS_FACT = userNumbering;
        run.DESCRIPCION_FACT = contractCode + QStringLiteral(" - ") + platform::textOrEmpty(field("OBJ_CTO"));
        run.ESTADO_FACT = QStringLiteral("Pendiente");
        run.FECEMI_FACT = platform::Date();
        run.EXENTOIVA_FACT = exempt;
        run.TIVA_FACT = static_cast<float>(rate);
        run.TEXTEXENTOIVA_FACT = platform::textOrEmpty(field("TEXTEXENTOIVA_CTO"));
        run.GENFACTUSUS_FACT = false;
        run.GENFACTCERO_FACT = zeroAmounts;
        run.NUMFACTCLI_FACT = numbering.NumFacturaCli;
        run.NUMFACTPAG_FACT = numbering.NumFacturaUsu;
        run.PRECIOIVAINC_FACT = vatIncluded;
        run.METODOFACTURA_FACT = method;
        run.TIPONUMFACT_FACT = numberingKind;
        run.TIPODOCUMENTOCLI_FACT = clientDocument;
        run.TIPODOCUMENTOUSU_FACT = userDocument;

        // All or nothing: the run row, the counters, the invoices and the mark.
        platform::WaitCursor hourglass;
        {
            // Leaving this block without a commit, by return or by throw, rolls the transaction
            // back, so every early return below saves nothing.
            platform::db::TransactionGuard transaction = transaccionDelRun(cn);
            // Declared after the transaction so that it is destroyed first, putting the
            // connection's previous handler back before any rollback runs.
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
            // With numbers in use, the counters are first updated for year2 with false, then
            // updated for the chosen year with true unless that year is year2. For example, a
            // dialog year equal to year2 with inUse present skips the second call.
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
            // A negative count means the writer stopped and has already told the user. Zero
            // invoices still commits the run row and the counters, but skips the mark and the
            // final counter update.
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
            // A failed commit is handled like any other fault: it becomes GeneracionInterrumpida
            // and is reported once by the outer catch.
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
    // Released on every path, including when the guarded body returned early.
    contract.reset();
    if (interrumpida)
        *interrumpida = stopped;

    if (!result)
        return false;

    // After the commit: the summary and the run window.
    OfreceResumenGeneracion(summary);
    if (invoices > 0) {
        // Opening the run is offered only when invoices were written. Errors here are reported in
        // this block and do not change the returned true.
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
