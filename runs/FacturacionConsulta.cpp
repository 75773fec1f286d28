/*
 * Builds the SQL filter and query for billing runs and turns their data into display text: run
 * numbers, period labels, the year list and the delete warning. It also loads a FACTURACION record
 * into a RegistroFacturacion. The small helpers turn Null or Empty columns into 0, false or a
 * default date before converting, so a record with blank columns still loads.
 */
#include "runs/FacturacionConsulta.h"

#include "platform/Conversions.h"
#include "platform/VbError.h"
#include "platform/db/Recordset.h"
#include "platform/ValueText.h"
#include "platform/db/SqlLiteral.h"

#include <algorithm>

namespace runs {

namespace {

using platform::Variant;

bool vacio(const Variant& value) { return value.isNull() || value.isEmpty(); }

// Zero, false or a default date when absent; the converters only see values that are present.
std::int16_t entero(const Variant& value) { return vacio(value) ? std::int16_t(0) : platform::CInt(value); }
std::uint8_t octeto(const Variant& value) { return vacio(value) ? std::uint8_t(0) : platform::CByte(value); }
bool logico(const Variant& value) { return vacio(value) ? false : platform::CBool(value); }
platform::DateValue fecha(const Variant& value) { return vacio(value) ? platform::DateValue() : platform::CDate(value); }

} // namespace

QString condicionFacturacion(const SeleccionFacturacion& s)
{
    QString condicion;
    // Company and contract only filter when a contract is given, and both go through textLiteral.
    if (!s.CodContrato.isEmpty())
        condicion = QStringLiteral("COD_EMPRESA = ") + platform::db::textLiteral(s.CodEmpresa) + QStringLiteral(" AND COD_CTO = ") +
                    platform::db::textLiteral(s.CodContrato);
    if (!s.AnyoPeriodo.isEmpty()) {
        bool ok = false;
        // The year must be an integer in 16-bit range once trimmed: " 2024 " gives 2024, while
        // "70000" or "20a4" throws TypeMismatch. It is inserted unquoted.
        const int anyo = s.AnyoPeriodo.trimmed().toInt(&ok);
        if (!ok || anyo < -32768 || anyo > 32767)
            throw platform::VbError(platform::vberr::TypeMismatch);
        condicion += QStringLiteral(" AND AÑOP_FACT = ") + QString::number(anyo);
    }
    if (!s.AnyoFacturacion.isEmpty())
        condicion += QStringLiteral(" AND ANYO_FACT = ") + platform::db::textLiteral(s.AnyoFacturacion);
    if (!s.NumFacturacion.isEmpty())
        condicion += QStringLiteral(" AND NUM_FACT = ") + platform::db::textLiteral(s.NumFacturacion);
    return condicion;
}

QString consultaFacturacion(const QString& condicion)
{
    return QStringLiteral("SELECT * FROM FACTURACION") + QStringLiteral(" WHERE ") + condicion +
           QStringLiteral(" ORDER BY COD_EMPRESA ASC, COD_CTO ASC, ANYO_FACT ASC, NUM_FACT ASC");
}

QString numeroFacturacion(const QString& contrato, const QString& anyo, const QString& numero)
{
    // Plain concatenation: "C1", "2024", "3" gives "C1FACT20243".
    return contrato + QStringLiteral("FACT") + anyo + numero;
}

QString textoPeriodo(const QString& periodo, const QString& mes, const QString& anyo)
{
    if (periodo == QLatin1String("ANUAL"))
        return QStringLiteral("AÑO -> ") + anyo;
    // Any period other than exactly "ANUAL" reads as month/year, e.g. "03/2024".
    return mes + QLatin1Char('/') + anyo;
}

QStringList anyosPeriodo(int anyoActual, const QList<int>& anyosPropios)
{
    QList<int> anyos;
    // The years run from 2000 through next year, and the run's own years are added once each, then
    // sorted. Example: 2024 with {1998, 2010} gives 1998, 2000 to 2025.
    for (int anyo = 2000; anyo <= anyoActual + 1; ++anyo)
        anyos << anyo;
    for (int anyo : anyosPropios)
        if (!anyos.contains(anyo))
            anyos << anyo;
    std::sort(anyos.begin(), anyos.end());
    QStringList textos;
    for (int anyo : anyos)
        textos << QString::number(anyo);
    return textos;
}

billing::RegistroFacturacion registroFacturacion(const platform::db::Recordset& rs)
{
    // Names are read as UTF-8 so that "AÑOP_FACT" keeps its Ñ.
    auto v = [&rs](const char* name) { return rs.value(QString::fromUtf8(name)); };
    billing::RegistroFacturacion r;
    r.COD_EMPRESA = platform::textOrEmpty(v("COD_EMPRESA"));
    r.COD_CTO = platform::textOrEmpty(v("COD_CTO"));
    r.ANYO_FACT = platform::textOrEmpty(v("ANYO_FACT"));
    r.NUM_FACT = platform::textOrEmpty(v("NUM_FACT"));
    r.COD_CEJER = entero(v("COD_CEJER"));
    r.TPERFACT_FACT = entero(v("TPERFACT_FACT"));
    r.AÑOP_FACT = entero(v("AÑOP_FACT"));
    r.MES_FACT = octeto(v("MES_FACT"));
    r.FECINI_FACT = fecha(v("FECINI_FACT"));
    r.FECFIN_FACT = fecha(v("FECFIN_FACT"));
    r.TIPONUMFACTUSUS_FACT = octeto(v("TIPONUMFACTUSUS_FACT"));
    r.DESCRIPCION_FACT = platform::textOrEmpty(v("DESCRIPCION_FACT"));
    r.ESTADO_FACT = platform::textOrEmpty(v("ESTADO_FACT"));
    r.FECEMI_FACT = fecha(v("FECEMI_FACT"));
    r.EXENTOIVA_FACT = logico(v("EXENTOIVA_FACT"));
    // The VAT rate is read as a double and narrowed to float.
    r.TIVA_FACT = vacio(v("TIVA_FACT")) ? 0.0f : static_cast<float>(platform::CDbl(v("TIVA_FACT")));
    r.TEXTEXENTOIVA_FACT = platform::textOrEmpty(v("TEXTEXENTOIVA_FACT"));
    r.GENFACTUSUS_FACT = logico(v("GENFACTUSUS_FACT"));
    r.GENFACTCERO_FACT = logico(v("GENFACTCERO_FACT"));
    r.NUMFACTCLI_FACT = platform::textOrEmpty(v("NUMFACTCLI_FACT"));
    r.NUMFACTPAG_FACT = platform::textOrEmpty(v("NUMFACTPAG_FACT"));
    r.PRECIOIVAINC_FACT = logico(v("PRECIOIVAINC_FACT"));
    r.METODOFACTURA_FACT = entero(v("METODOFACTURA_FACT"));
    r.TIPONUMFACT_FACT = entero(v("TIPONUMFACT_FACT"));
    r.TIPODOCUMENTOCLI_FACT = entero(v("TIPODOCUMENTOCLI_FACT"));
    r.TIPODOCUMENTOUSU_FACT = entero(v("TIPODOCUMENTOUSU_FACT"));
    return r;
}

QString preguntaEliminarFacturacion()
{
    return QStringLiteral("Si elimina la Facturación también se eliminarán todas las Facturas de Pagadores vinculadas.") +
           QStringLiteral("\r\r\t¿Desea eliminar esta Facturación?");
}

} // namespace runs
