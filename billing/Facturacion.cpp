#include "billing/Facturacion.h"

#include "app/AppTitle.h"
#include "app/FBDatos.h"

#include "app/DataEnv.h"

#include "tarvolib/clsCSQL.h"
#include "tarvolib/clsFFechas.h"
#include "tarvolib/clsMensajes.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/ExactDecimal.h"
#include "platform/Format.h"
#include "platform/LineAmounts.h"
#include "platform/IgnoringErrors.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlLiteral.h"

#include <algorithm>
#include <memory>

#include <cmath>
#include <cstdint>

namespace billing {

namespace {

const QString kModule = QStringLiteral("Facturacion");

const platform::ErrorContext kErrorContext{platform::OwnerKind::Module, kModule};

// The line's price, units and the invoice's rate, as our money functions
// take them, followed by the run's two flags.
QString lineArguments(const QString& tablaFacturas, const QString& tablaDetalles)
{
    return QStringLiteral("[") + tablaDetalles + QStringLiteral("].[PRECUNID_FACTPAGDET], [") + tablaDetalles +
           QStringLiteral("].[NUNID_FACTPAGDET], [") + tablaFacturas + QStringLiteral("].[TIPOIVA_FACTPAG], ");
}

// The 32-bit value of a looked-up number, Null counting as 0.
std::int32_t integerOrZero(const platform::Variant& value)
{
    if (value.isNull() || value.isEmpty())
        return 0;
    return platform::CLng(value);
}

// A 32-bit addition of one, overflowing as the run time does.
std::int32_t plusOne(std::int32_t value)
{
    if (value == INT32_MAX)
        throw platform::VbError(platform::vberr::Overflow);
    return value + 1;
}

tarvolib::clsMensajes& mensajes()
{
    static tarvolib::clsMensajes instance;
    instance.setAppOrigen(app::appTitle());
    return instance;
}

platform::db::Connection& openTarvo()
{
    platform::db::Connection& cn = app::DataEnv::TARVO();
    if (cn.State() == platform::db::adStateClosed)
        cn.Open();
    return cn;
}

// The connection given, or TARVO.
platform::db::Connection& connectionOr(platform::db::Connection* cn) { return cn ? *cn : openTarvo(); }

QString counterCriterion(const QString& empresa, const QString& contrato, std::int16_t anyo4)
{
    return app::FBDatos::CriterioEmpresaContrato(empresa, contrato) + QStringLiteral(" AND ANYOFACT_NUMFACT = ") + QString::number(anyo4);
}

// Stores one NUMFACT counter on cn; False after its message when the
// statement failed.
bool storeCounter(platform::db::Connection& cn, const QString& column, bool userCounter, const QString& empresa,
                  const QString& contrato, std::int16_t anyo4, std::int32_t valor, bool soloIncrementar)
{
    const QString k = counterCriterion(empresa, contrato, anyo4);
    const platform::db::ResultTable row =
        cn.query(QStringLiteral("SELECT ") + column + QStringLiteral(" FROM NUMFACT WHERE ") + k);
    const platform::Variant stored = row.rowCount() > 0 ? row.value(0, 0) : platform::Variant::null();
    const double actual = (stored.isNull() || stored.isEmpty()) ? -1 : platform::CDbl(stored);
    const bool change = soloIncrementar ? valor > actual : valor != actual;
    if (!change)
        return true;
    QString sql;
    QString failure = QStringLiteral("Error al actualizar la tabla NUMFACT.");
    if (actual != -1) {
        sql = QStringLiteral("UPDATE NUMFACT SET ") + column + QStringLiteral(" = ") + QString::number(valor) +
              QStringLiteral(" WHERE ") + k;
    } else {
        const QString n = QString::number(valor);
        sql = QStringLiteral("INSERT INTO NUMFACT VALUES (") + platform::db::textLiteral(empresa) + QStringLiteral(",") +
              platform::db::textLiteral(contrato) + QStringLiteral(",") + QString::number(anyo4) +
              (userCounter ? QStringLiteral(",0,") + n : QStringLiteral(",") + n + QStringLiteral(",0")) +
              QStringLiteral(")");
        if (userCounter)
            failure = QStringLiteral("Error al insertar un registro en la tabla NUMFACT.");
    }
    try {
        cn.Execute(sql);
    } catch (const platform::VbError&) {
        platform::MsgBox(failure, platform::mb::OKOnly + platform::mb::Critical, app::appTitle());
        return false;
    }
    return true;
}

} // namespace

bool SiguienteNumeroCabe(std::int32_t siguiente, bool deUsuario)
{
    if (siguiente <= (deUsuario ? kMayorNumeroFacturaUsuario : kMayorNumeroFactura))
        return true;
    platform::MsgBox(QStringLiteral("No hay números suficientes para esta factura: el siguiente número, ") +
                         QString::number(siguiente) +
                         (deUsuario ? QStringLiteral(", no cabe en las cuatro cifras del número de factura de usuario "
                                                     "(hasta el 9999).")
                                    : QStringLiteral(", no cabe en las cinco cifras del número de factura "
                                                     "(hasta el 99999).")),
                     platform::mb::OKOnly + platform::mb::Exclamation, app::appTitle());
    return false;
}

bool ActualizaNumFactCli(const QString& empresa, const QString& contrato, std::int16_t anyo4,
                         std::int32_t valor, bool soloIncrementar, platform::db::Connection* cn)
{
    return platform::guarded(false, kErrorContext.closing(QStringLiteral("ActualizaNumFactCli")), app::appTitle(),
                             [&](bool& result) {
        result = storeCounter(connectionOr(cn), QStringLiteral("ULTNUMFACT_NUMFACT"), false, empresa, contrato, anyo4,
                              valor, soloIncrementar);
    });
}

bool ActualizaNumFactUsu(const QString& empresa, const QString& contrato, std::int16_t anyo4,
                         std::int32_t valor, bool soloIncrementar, platform::db::Connection* cn)
{
    return platform::guarded(false, kErrorContext.closing(QStringLiteral("ActualizaNumFactUsu")), app::appTitle(),
                             [&](bool& result) {
        result = storeCounter(connectionOr(cn), QStringLiteral("ULTNUMFACTUSU_NUMFACT"), true, empresa, contrato,
                              anyo4, valor, soloIncrementar);
    });
}

std::optional<NumerosEnUso> NumerosFacturaEnUso(const QString& empresa, const QString& contrato,
                                                const QString& anyo2, platform::db::Connection* conexion)
{
    // Its errors are the recomputation's.
    return platform::guarded(std::optional<NumerosEnUso>(),
                             kErrorContext.closing(QStringLiteral("ActualizaNumerosFactura")), app::appTitle(),
                             [&](std::optional<NumerosEnUso>& result) {
        platform::db::Connection& cn = connectionOr(conexion);
        const QString c = app::FBDatos::CriterioEmpresaContrato(empresa, contrato);
        if (platform::CLng(cn.query(QStringLiteral("SELECT COUNT(*) FROM CONTRATOS WHERE ") + c).value(0, 0)) == 0)
            return;
        // The year's runs and, of their invoices, only the numbers, each
        // read as a 32-bit integer: one that does not read as one fails here.
        const QString runs = QStringLiteral("SELECT NUM_FACT FROM FACTURACION WHERE ") + c +
                             QStringLiteral(" AND ANYO_FACT = ") + platform::db::textLiteral(anyo2);
        const auto highest = [](const platform::db::ResultTable& rows, int column, bool nullIsZero) {
            std::int32_t m = 0;
            for (int row = 0; row < rows.rowCount(); ++row) {
                const platform::Variant value = rows.value(row, column);
                m = std::max(m, nullIsZero ? integerOrZero(value) : platform::CLng(value));
            }
            return m;
        };
        NumerosEnUso numbers;
        numbers.factura = highest(cn.query(runs), 0, false);
        numbers.factura =
            std::max(numbers.factura,
                     highest(cn.query(QStringLiteral("SELECT NUMFACT_FACTCLI FROM FACTURAS_CLIENTES WHERE ") + c +
                                      QStringLiteral(" AND ANYO_FACTCLI = ") + platform::db::textLiteral(anyo2) +
                                      QStringLiteral(" AND NUM_FACT IN (") + runs + QStringLiteral(")")),
                             0, false));
        const platform::db::ResultTable invoices =
            cn.query(QStringLiteral("SELECT NUMFACT_FACTPAG, NUMFACTUSU_FACTPAG FROM FACTURAS_PAGADORES WHERE ") + c +
                     QStringLiteral(" AND ANYO_FACTPAG = ") + platform::db::textLiteral(anyo2) + QStringLiteral(" AND NUM_FACT IN (") +
                     runs + QStringLiteral(")"));
        numbers.factura = std::max(numbers.factura, highest(invoices, 0, false));
        numbers.facturaUsuario = highest(invoices, 1, true);
        result = numbers;
    });
}

bool ActualizaNumerosFactura(const QString& empresa, const QString& contrato, const QString& anyo2,
                             bool soloIncrementar, platform::db::Connection* cn)
{
    return platform::guarded(false, kErrorContext.closing(QStringLiteral("ActualizaNumerosFactura")), app::appTitle(),
                             [&](bool& result) {
        const std::optional<NumerosEnUso> numbers = NumerosFacturaEnUso(empresa, contrato, anyo2, cn);
        if (!numbers)
            return;
        std::int16_t year = platform::CInt(platform::Variant(anyo2));
        const std::int16_t year4 = platform::CInt(platform::Variant(tarvolib::clsFFechas().ConvierteAñoA4(year)));
        // A counter that could not be stored leaves stale numbers: not done.
        if (!ActualizaNumFactCli(empresa, contrato, year4, numbers->factura, soloIncrementar, cn))
            return;
        if (!ActualizaNumFactUsu(empresa, contrato, year4, numbers->facturaUsuario, soloIncrementar, cn))
            return;
        result = true;
    });
}

bool NumerosFacturaAlDia(const QString& empresa, const QString& contrato, const QString& anyo2,
                         platform::db::Connection& cn, platform::db::TransactionGuard& transaccion)
{
    if (ActualizaNumerosFactura(empresa, contrato, anyo2, false, &cn))
        return true;
    transaccion.rollback();
    mensajes().MsjFact_ErrorAlActualizarNumeracionFacturas();
    return false;
}

std::int32_t UltimoNumFactCli(const QString& empresa, const QString& contrato, std::int16_t anyo4)
{
    return integerOrZero(app::FBDatos::DLookup(QStringLiteral("ULTNUMFACT_NUMFACT"), QStringLiteral("NUMFACT"),
                                               counterCriterion(empresa, contrato, anyo4)));
}

std::int32_t UltimoNumFactUsu(const QString& empresa, const QString& contrato, std::int16_t anyo4)
{
    return integerOrZero(app::FBDatos::DLookup(QStringLiteral("ULTNUMFACTUSU_NUMFACT"), QStringLiteral("NUMFACT"),
                                               counterCriterion(empresa, contrato, anyo4)));
}

std::int32_t UltimoNumFacturacion(const QString& empresa, const QString& contrato, std::int16_t anyo4)
{
    return platform::guarded(std::int32_t(0), kErrorContext.closing(QStringLiteral("UltimoNumFacturacion")),
                             app::appTitle(),
                             [&](std::int32_t& result) {
        const QString yy = QStringLiteral("%1").arg(((anyo4 % 100) + 100) % 100, 2, 10, QLatin1Char('0'));
        const QString r = app::FBDatos::CriterioEmpresaContrato(empresa, contrato) + QStringLiteral(" AND ANYO_FACT = ") + platform::db::textLiteral(yy);
        const platform::Variant max =
            app::FBDatos::DMax(QStringLiteral("clng(NUM_FACT)"), QStringLiteral("FACTURACION"), r);
        const QString m = (max.isNull() || max.isEmpty()) ? QString() : platform::CStr(max);
        if (platform::IsNumeric(platform::Variant(m))) {
            result = platform::CLng(platform::Variant(m));
            return;
        }
        result = app::FBDatos::DCount(QStringLiteral("*"), QStringLiteral("FACTURACION"), r) == 0 ? 0 : -1;
    });
}

RegistroNumeracion SiguientesNumerosFact(const QString& empresa, const QString& contrato, std::int16_t anyo4,
                                         const NumerosEnUso* enUso)
{
    RegistroNumeracion numbers;
    platform::guarded(kErrorContext.closing(QStringLiteral("SiguientesNumerosFact")), app::appTitle(), [&] {
        const QString f = QStringLiteral("0000");
        numbers.NumFacturacion =
            platform::Format(platform::Variant(plusOne(UltimoNumFacturacion(empresa, contrato, anyo4))), f);
        const std::int32_t lastInvoice = enUso ? enUso->factura : UltimoNumFactCli(empresa, contrato, anyo4);
        numbers.NumFacturaCli = platform::Format(platform::Variant(plusOne(lastInvoice)), f);
        const std::int32_t lastUser = enUso ? enUso->facturaUsuario : UltimoNumFactUsu(empresa, contrato, anyo4);
        numbers.NumFacturaUsu = platform::Format(platform::Variant(plusOne(lastUser)), f);
    });
    return numbers;
}

QString SQLGrabaFacturacion(const RegistroFacturacion& r)
{
    const tarvolib::clsCSQL sql;
    const QString c = QStringLiteral(",");
    auto n = [](int value) { return QString::number(value); };
    return QStringLiteral("INSERT INTO FACTURACION VALUES (") + sql.Conv_String(r.COD_EMPRESA) + c +
           sql.Conv_String(r.COD_CTO) + c + sql.Conv_String(r.ANYO_FACT) + c + sql.Conv_String(r.NUM_FACT) + c +
           n(r.COD_CEJER) + c + n(r.TPERFACT_FACT) + c + n(r.AÑOP_FACT) + c + n(r.MES_FACT) + c +
           sql.Conv_Date_Date(r.FECINI_FACT) + c + sql.Conv_Date_Date(r.FECFIN_FACT) + c +
           n(r.TIPONUMFACTUSUS_FACT) + c + sql.Conv_String(r.DESCRIPCION_FACT) + c + sql.Conv_String(r.ESTADO_FACT) +
           c + sql.Conv_Date_Date(r.FECEMI_FACT) + c + n(sql.Conv_Boolean(r.EXENTOIVA_FACT)) + c +
           sql.Conv_DoubleDeDouble(static_cast<double>(r.TIVA_FACT)) + c + sql.Conv_String(r.TEXTEXENTOIVA_FACT) + c +
           n(sql.Conv_Boolean(r.GENFACTUSUS_FACT)) + c + n(sql.Conv_Boolean(r.GENFACTCERO_FACT)) +
           QStringLiteral(",NULL,") + sql.Conv_String(r.NUMFACTCLI_FACT) + c + sql.Conv_String(r.NUMFACTPAG_FACT) + c +
           n(sql.Conv_Boolean(r.PRECIOIVAINC_FACT)) + c + n(r.METODOFACTURA_FACT) + c + n(r.TIPONUMFACT_FACT) + c +
           n(r.TIPODOCUMENTOCLI_FACT) + c + n(r.TIPODOCUMENTOUSU_FACT) + QStringLiteral(")");
}

bool GrabaFacturacion(const RegistroFacturacion& registro)
{
    return platform::guarded(false, kErrorContext.closing(QStringLiteral("GrabaFacturacion")), app::appTitle(),
                             [&](bool& result) {
        platform::db::Connection& cn = app::DataEnv::TARVO();
        cn.Errors().Clear();
        const QString sql = SQLGrabaFacturacion(registro);
        // A failing statement stays in the connection's Errors, read below; the
        // closed connection's own error is reported.
        if (cn.State() == platform::db::adStateClosed)
            cn.Execute(sql);
        else
            platform::ignoringErrors(platform::anyError, [&] { cn.Execute(sql); });
        result = mensajes().ExistenErroresADO(cn, true) == 0;
    });
}

bool ActualizaFacturacion_GeneradaFacturasUsus(const QString& empresa, const QString& contrato, const QString& anyo,
                                               const QString& numFacturacion)
{
    return platform::guarded(false, kErrorContext.closing(QStringLiteral("ActualizaFacturacion_GeneradaFacturasUsus")),
                             app::appTitle(), [&](bool& result) {
        platform::db::Connection& cn = app::DataEnv::TARVO();
        if (cn.State() == platform::db::adStateClosed)
            cn.Open();
        const QString e = app::FBDatos::CriterioEmpresaContrato(empresa, contrato);
        // Counted by the engine: the run's rows are not read.
        const std::int32_t count = platform::CLng(
            cn.query(QStringLiteral("SELECT Count(*) FROM FACTURAS_PAGADORES WHERE ") + e +
                     QStringLiteral(" AND ANYO_FACTPAG=") + platform::db::textLiteral(anyo) + QStringLiteral(" AND NUM_FACT=") +
                     platform::db::textLiteral(numFacturacion))
                .value(0, 0));
        if (count <= 0)
            return;
        // Errors left by earlier statements are not this update's.
        cn.Errors().Clear();
        const QString sql = QStringLiteral("UPDATE FACTURACION SET GENFACTUSUS_FACT=-1 WHERE ") + e +
                            QStringLiteral(" AND ANYO_FACT=") + platform::db::textLiteral(anyo) + QStringLiteral(" AND NUM_FACT=") +
                            platform::db::textLiteral(numFacturacion);
        // A failing statement stays in the connection's Errors, read below.
        platform::ignoringErrors(platform::anyError, [&] { cn.Execute(sql); });
        result = mensajes().ExistenErroresADO(cn, true) == 0;
    });
}

QString TipoDeDocumentoEnNumeracionFacturas(std::int16_t& tipoNumeracion)
{
    switch (tipoNumeracion) {
    case 1:
        return QStringLiteral("FACT");
    case 3:
        return QStringLiteral("REC");
    default:
        return QStringLiteral("FAC");
    }
}

QString FormatoNumeroEnNumeracionFacturas(std::int16_t& tipoNumeracion)
{
    return tipoNumeracion == 1 ? QStringLiteral("0000") : QStringLiteral("00000");
}

QString SiguienteNUMFACT_FACTPAG(const QString& empresa, const QString& contrato, const QString& anyo,
                                 const QString& numFacturacion)
{
    return platform::guarded(QString(), kErrorContext.closing(QStringLiteral("SiguienteNUMFACT_FACTPAG")),
                             app::appTitle(),
                             [&](QString& result) {
        namespace F = app::FBDatos;
        // Numbers compared as numbers: "0021" and "00021" are the same invoice number.
        const QString number = QStringLiteral("Val(NUMFACT_FACTPAG)");
        const QString year = F::CriterioEmpresaContrato(empresa, contrato) + QStringLiteral(" AND ANYO_FACTPAG=") +
                             platform::db::textLiteral(anyo);
        const std::int32_t next = plusOne(integerOrZero(
            F::DMax(number, QStringLiteral("FACTURAS_PAGADORES"),
                    year + QStringLiteral(" AND NUM_FACT=") + platform::db::textLiteral(numFacturacion))));
        if (!SiguienteNumeroCabe(next, false)) {
            result = QStringLiteral("-1");
            return;
        }
        const QString nextText = platform::Format(platform::Variant(next), kFormatoNumeroFactura);
        if (F::DCount(QStringLiteral("*"), QStringLiteral("FACTURAS_PAGADORES"),
                      year + QStringLiteral(" AND ") + number + QStringLiteral("=") + QString::number(next)) == 0) {
            result = nextText;
            return;
        }
        const std::int32_t nextYear = plusOne(integerOrZero(F::DMax(number, QStringLiteral("FACTURAS_PAGADORES"), year)));
        if (!SiguienteNumeroCabe(nextYear, false)) {
            result = QStringLiteral("-1");
            return;
        }
        const QString nextYearText = platform::Format(platform::Variant(nextYear), kFormatoNumeroFactura);
        const int answer = platform::MsgBox(
            QStringLiteral("No es posible asignar el siguiente número de factura dentro de la facturación: ") + nextText +
                QStringLiteral("\r\r¿Desea asignar el siguiente número de factura en la tabla: ") + nextYearText +
                QStringLiteral("?"),
            platform::mb::YesNo + platform::mb::Question + platform::mb::DefaultButton1, app::appTitle());
        result = answer == platform::mb::Yes ? nextYearText : QStringLiteral("-1");
    });
}

QString SiguienteNUMFACTUSU_FACTPAG(const QString& empresa, const QString& contrato, const QString& anyo,
                                    const QString& numFactura, const QString& letra)
{
    return platform::guarded(QString(), kErrorContext.closing(QStringLiteral("SiguienteNUMFACTUSU_FACTPAG")),
                             app::appTitle(),
                             [&](QString& result) {
        namespace F = app::FBDatos;
        const platform::Variant max = F::DMax(
            QStringLiteral("NUMFACTUSU_FACTPAG"), QStringLiteral("FACTURAS_PAGADORES"),
            F::CriterioEmpresaContrato(empresa, contrato) + QStringLiteral(" AND ANYO_FACTPAG=") + platform::db::textLiteral(anyo) +
                QStringLiteral(" AND NUMFACT_FACTPAG=") + platform::db::textLiteral(numFactura) + QStringLiteral(" AND LETRA_FACTPAG=") +
                platform::db::textLiteral(letra));
        const std::int32_t next = plusOne(integerOrZero(max));
        if (!SiguienteNumeroCabe(next, true)) {
            result = QStringLiteral("-1");
            return;
        }
        result = platform::Format(platform::Variant(next), QStringLiteral("0000"));
    });
}

std::int32_t SiguienteNumeroDeOrdenDetalleFactura(const QString& empresa, const QString& contrato,
                                                  const QString& tipoDocumento, const QString& anyo,
                                                  const QString& numFactura, const QString& letra,
                                                  const QString& numFacturaUsuario)
{
    return platform::guarded(std::int32_t(0),
                             kErrorContext.closing(QStringLiteral("SiguienteNumeroDeOrdenDetalleFactura")),
                             app::appTitle(), [&](std::int32_t& result) {
        const QString criterion =
            app::FBDatos::CriterioEmpresaContrato(empresa, contrato) +
            QStringLiteral(" AND TFACT_FACTPAG=") + platform::db::textLiteral(tipoDocumento) + QStringLiteral(" AND ANYO_FACTPAG=") +
            platform::db::textLiteral(anyo) + QStringLiteral(" AND NUMFACT_FACTPAG=") + platform::db::textLiteral(numFactura) +
            QStringLiteral(" AND LETRA_FACTPAG=") + platform::db::textLiteral(letra) + QStringLiteral(" AND NUMFACTUSU_FACTPAG=") +
            platform::db::textLiteral(numFacturaUsuario);
        platform::Variant max = app::FBDatos::DMax(QStringLiteral("ORDEN_FACTPAGDET"),
                                                   QStringLiteral("FACTURAS_PAGADORES_DETALLES"), criterion);
        if (max.isNull() || max.isEmpty())
            max = platform::Variant(0);
        const QString text = platform::CStr(max);
        if (!platform::IsNumeric(platform::Variant(text))) {
            result = 1;
            return;
        }
        const std::int32_t value = platform::CLng(platform::Variant(text));
        if (value == INT32_MAX)
            throw platform::VbError(platform::vberr::Overflow);
        result = value + 1;
    });
}

bool CalculaTotalesFactura(double importe, bool exento, float tipoIva, bool ivaIncluido,
                           double& base, double& iva, double& total)
{
    return platform::guarded(false, kErrorContext.closing(QStringLiteral("CalculaTotalesFactura")), app::appTitle(),
                             [&](bool& result) {
        const platform::LineAmounts amounts =
            platform::amountSplit(platform::ExactDecimal::fromDouble(importe), platform::ExactDecimal::fromFloat(tipoIva),
                                  exento, ivaIncluido);
        const double b = amounts.base.toDouble();
        const double v = amounts.vat.toDouble();
        const double t = amounts.total().toDouble();
        base = b;
        iva = v;
        total = t;
        result = true;
    });
}

bool AcumulaTotalesFactura(double importe, bool exento, float tipoIva, bool ivaIncluido,
                           double& sumaBase, double& sumaIva, double& sumaTotal)
{
    return platform::guarded(false, kErrorContext.closing(QStringLiteral("AcumulaTotalesFactura")), app::appTitle(),
                             [&](bool& result) {
        double base = 0;
        double iva = 0;
        double total = 0;
        if (!CalculaTotalesFactura(importe, exento, tipoIva, ivaIncluido, base, iva, total))
            return;
        const auto added = [](double sum, double value) {
            return (platform::ExactDecimal::fromDouble(sum) + platform::ExactDecimal::fromDouble(value)).toDouble();
        };
        const double b = added(sumaBase, base);
        const double v = added(sumaIva, iva);
        const double t = added(sumaTotal, total);
        sumaBase = b;
        sumaIva = v;
        sumaTotal = t;
        result = true;
    });
}

QString GeneraSQLTotalesDetallesFactura(std::int16_t exento, std::int16_t ivaIncluido,
                                        const QString& tablaFacturas, const QString& tablaDetalles)
{
    return platform::guarded(QString(), kErrorContext.closing(QStringLiteral("GeneraSQLTotalesDetallesFactura")),
                             app::appTitle(), [&](QString& result) {
        const QString arguments = lineArguments(tablaFacturas, tablaDetalles) +
                                  (exento != 0 ? QStringLiteral("-1, ") : QStringLiteral("0, ")) +
                                  (ivaIncluido != 0 ? QStringLiteral("-1)") : QStringLiteral("0)"));
        result = QStringLiteral("LineBase(") + arguments + QStringLiteral(" AS IMPORTE, LineVat(") + arguments +
                 QStringLiteral(" AS IVA, LineTotal(") + arguments + QStringLiteral(" AS TOTAL ");
    });
}

QString GeneraSQLTotalesDetallesFacturaPorSQL(const QString& tablaFacturacion, const QString& tablaFacturas,
                                              const QString& tablaDetalles, bool suma)
{
    return platform::guarded(QString(), kErrorContext.closing(QStringLiteral("GeneraSQLTotalesDetallesFacturaPorSQL")),
                             app::appTitle(), [&](QString& result) {
        const QString arguments = lineArguments(tablaFacturas, tablaDetalles) + QStringLiteral("[") +
                                  tablaFacturacion + QStringLiteral("].[EXENTOIVA_FACT], [") + tablaFacturacion +
                                  QStringLiteral("].[PRECIOIVAINC_FACT])");
        if (suma) {
            // Each invoice's base and VAT in cents as it charges them (with
            // prices that include VAT, the VAT is the rounded total less the
            // rounded base); the total is the two added.
            const QString base = QStringLiteral("SumLineBase(") + arguments;
            const QString iva = QStringLiteral("SumLineVat(") + arguments;
            result = base + QStringLiteral(" AS IMPORTE, \r") + iva + QStringLiteral(" AS IVA, \r") +
                     QStringLiteral("RoundHalfAway(") + base + QStringLiteral("+") + iva +
                     QStringLiteral(", 2) AS TOTAL");
        } else {
            result = QStringLiteral("LineBase(") + arguments + QStringLiteral(" AS IMPORTE, \r") +
                     QStringLiteral("LineVat(") + arguments + QStringLiteral(" AS IVA, \r") +
                     QStringLiteral("LineTotal(") + arguments + QStringLiteral(" AS TOTAL");
        }
    });
}

} // namespace billing
