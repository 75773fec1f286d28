/*
 * Holds the invoice-state rules as plain functions over codes, dates and a recordset, so the
 * dialog only gathers its fields into Datos or Cambio. The current state narrows the new states,
 * and the new code picks each date group's layout. The proposal functions fill dates as they are
 * entered, and compruebaDatos is the check before applying. emitidasQueCambianDeFecha counts the
 * invoices of the walk that need the sent-receipt question, and cambiaFacturas does the walk.
 * Grupo indexes kNombres and kColumnas, so their orders must stay aligned.
 */
#include "runs/EstadosFacturaReglas.h"

#include "billing/CambioEnBloque.h"
#include "billing/RecibosEnviados.h"

#include "platform/Conversions.h"
#include "platform/DateValue.h"
#include "platform/Variant.h"
#include "platform/WaitCursor.h"
#include "platform/db/Recordset.h"
#include "platform/ValueText.h"

#include <map>

namespace runs::EstadosFactura {

namespace {

using platform::Variant;

// Null and Empty both count as no value, so an unwritten column and a Null one are treated alike.
bool vacio(const Variant& value)
{
    return value.isNull() || value.isEmpty();
}

// The names of the four dates in the check messages.
const std::array<QString, kGrupos> kNombres = {QStringLiteral("Emisión"), QStringLiteral("Presentación"),
                                               QStringLiteral("Vencimiento"), QStringLiteral("Cobro")};

// The walk's loop from Presentacion relies on the issue column being first here.
const std::array<QString, kGrupos> kColumnas = {QStringLiteral("FECEMI_FACTPAG"), QStringLiteral("FECPRE_FACTPAG"),
                                                QStringLiteral("FECVENC_FACTPAG"), QStringLiteral("FECCOBR_FACTPAG")};

QString escribaLaNueva(Grupo grupo)
{
    return QStringLiteral("Escriba la nueva \"Fecha de ") + kNombres[grupo] + QStringLiteral("\" de las facturas");
}

QString noPuedeSerAnterior(Grupo grupo, Grupo anterior)
{
    return QStringLiteral("La fecha de \"") + kNombres[grupo] +
           QStringLiteral("\" de la factura no puede ser anterior a la \"Fecha de ") + kNombres[anterior] +
           QStringLiteral("\"");
}

Fallo enFecha(const QString& mensaje, Grupo grupo)
{
    return Fallo{mensaje, Foco::Fecha, grupo, false};
}

// The due and collection checks: the date is required and not earlier than
// the issue date (when its box is checked), else the presentation date.
std::optional<Fallo> compruebaPosterior(const Datos& datos, Grupo grupo)
{
    if (!datos.marcada[grupo])
        return std::nullopt;
    const std::optional<QDate>& fecha = datos.fecha[grupo];
    if (!fecha) {
        Fallo fallo = enFecha(escribaLaNueva(grupo), grupo);
        // Only an empty due date sets proponVencimiento. An empty collection date gets the message
        // alone.
        fallo.proponVencimiento = grupo == Vencimiento;
        return fallo;
    }
    // When the issue box is checked, only the issue date bounds this date and the presentation
    // date is not compared. For example, issue day 10, presentation day 20 and due day 15 pass
    // this check.
    if (datos.marcada[Emision]) {
        if (datos.fecha[Emision] && *datos.fecha[Emision] > *fecha)
            return enFecha(noPuedeSerAnterior(grupo, Emision), grupo);
    } else if (datos.marcada[Presentacion] && datos.fecha[Presentacion] && *datos.fecha[Presentacion] > *fecha) {
        return enFecha(noPuedeSerAnterior(grupo, Presentacion), grupo);
    }
    return std::nullopt;
}

// Writes the date when asked and the invoice takes it (every invoice, or
// only one without a date).
void escribeFecha(platform::db::Recordset& facturas, const QString& columna, const FechaNueva& nueva)
{
    if (!nueva.fecha)
        return;
    // With todas false, an invoice that already holds a date keeps it. Under borraFechas the walk
    // has just emptied the column, so the new date is written anyway.
    if (nueva.todas || vacio(facturas.value(columna)))
        facturas.setValue(columna, Variant(platform::DateValue(*nueva.fecha)));
}

} // namespace

const QStringList& estadosActuales()
{
    static const QStringList estados = {QStringLiteral("PENDIENTE"), QStringLiteral("EMITIDA"),
                                        QStringLiteral("PRESENTADA"), QStringLiteral("COBRADA"),
                                        QStringLiteral("VENCIDA")};
    return estados;
}

QStringList estadosFinPermitidos(const QString& estadoActual)
{
    // Keys are estadosActuales' texts; values are the allowed codes in filter order, e.g.
    // "EMITIDA" allows PE and PR.
    static const std::map<QString, QStringList> permitidos = {
        {QStringLiteral("PENDIENTE"), {QStringLiteral("EM")}},
        {QStringLiteral("EMITIDA"), {QStringLiteral("PE"), QStringLiteral("PR")}},
        {QStringLiteral("PRESENTADA"),
         {QStringLiteral("PE"), QStringLiteral("EM"), QStringLiteral("CO"), QStringLiteral("VE")}},
        {QStringLiteral("VENCIDA"),
         {QStringLiteral("PE"), QStringLiteral("EM"), QStringLiteral("PR"), QStringLiteral("CO")}},
        {QStringLiteral("COBRADA"),
         {QStringLiteral("PE"), QStringLiteral("EM"), QStringLiteral("PR"), QStringLiteral("VE")}},
    };
    const auto it = permitidos.find(estadoActual);
    if (it != permitidos.end())
        return it->second;
    return {QStringLiteral("PE"), QStringLiteral("EM"), QStringLiteral("PR"), QStringLiteral("CO"),
            QStringLiteral("VE")};
}

QString filtroEstadosFin(const QString& estadoActual)
{
    QStringList partes;
    for (const QString& codigo : estadosFinPermitidos(estadoActual))
        partes << QStringLiteral("COD_ESTADOFACT='") + codigo + QStringLiteral("'");
    return partes.join(QStringLiteral(" OR "));
}

// For example, "PR" shows the issue box, forces presentation and due, hides collection and focuses
// presentation. Any other code, "" included, hides all four groups.
Disposicion disposicion(const QString& codigoNuevo)
{
    const Trato B = Trato::Borrado;
    const Trato C = Trato::Casilla;
    const Trato F = Trato::Forzado;
    if (codigoNuevo == QLatin1String("PE") || codigoNuevo == QLatin1String("EM"))
        return {{C, B, B, B}, std::nullopt};
    if (codigoNuevo == QLatin1String("PR"))
        return {{C, F, F, B}, Presentacion};
    if (codigoNuevo == QLatin1String("VE"))
        return {{C, F, F, B}, Vencimiento};
    if (codigoNuevo == QLatin1String("CO"))
        return {{C, F, F, F}, Cobro};
    return {{B, B, B, B}, std::nullopt};
}

QDate propuestaEmision(const std::optional<QDate>& emision, const QDate& hoy)
{
    return emision ? *emision : hoy;
}

QDate propuestaPresentacion(const std::optional<QDate>& presentacion, const std::optional<QDate>& emision,
                            const QDate& hoy)
{
    // With no presentation date, issue day 10 and today day 5 give day 10. A presentation date of
    // day 8 with issue day 10 is raised to day 10.
    if (!presentacion)
        return emision && *emision > hoy ? *emision : hoy;
    if (emision && *presentacion < *emision)
        return *emision;
    return *presentacion;
}

std::optional<QDate> propuestaVencimiento(const std::optional<QDate>& vencimiento,
                                          const std::optional<QDate>& presentacion, int diasVencimiento)
{
    if (!presentacion)
        return std::nullopt;
    // Presentation day 1 plus 30 days gives day 31: a due date of day 20 becomes day 31, while day
    // 40 stays.
    const QDate minimo = presentacion->addDays(diasVencimiento);
    if (!vencimiento || *vencimiento < minimo)
        return minimo;
    return *vencimiento;
}

std::optional<Fallo> compruebaDatos(Datos& datos)
{
    // The states are checked first, so a failing state check returns before the dates of unchecked
    // boxes are emptied. After that, the date checks see only dates the user asked to write.
    if (datos.estadoActual.isEmpty())
        return Fallo{QStringLiteral("Seleccione un Estado actual de las facturas"), Foco::EstadoActual};
    if (datos.estadoNuevo.isEmpty())
        return Fallo{QStringLiteral("Seleccione un nuevo Estado para las facturas"), Foco::EstadoNuevo};
    for (int g = 0; g < kGrupos; ++g) {
        if (!datos.marcada[g])
            datos.fecha[g].reset();
    }
    if (datos.marcada[Emision] && !datos.fecha[Emision])
        return enFecha(escribaLaNueva(Emision), Emision);
    if (datos.marcada[Presentacion]) {
        if (!datos.fecha[Presentacion])
            return enFecha(escribaLaNueva(Presentacion), Presentacion);
        // fecha[Emision] is present here, because a checked issue box without a date has already
        // returned above.
        if (datos.marcada[Emision] && *datos.fecha[Emision] > *datos.fecha[Presentacion])
            return enFecha(noPuedeSerAnterior(Presentacion, Emision), Presentacion);
    }
    // Due is checked before collection, so a failing due date is reported even when collection
    // fails too.
    if (auto fallo = compruebaPosterior(datos, Vencimiento))
        return fallo;
    return compruebaPosterior(datos, Cobro);
}

namespace {

bool cambiaLaFactura(platform::db::Recordset& facturas, const Cambio& cambio)
{
    return platform::textOrEmpty(facturas.value(QStringLiteral("ESTADO_FACTPAG"))) == cambio.codigoActual;
}

} // namespace

int emitidasQueCambianDeFecha(platform::db::Recordset& facturas, const Cambio& cambio)
{
    namespace R = billing::RecibosEnviados;
    // The callback gives nothing for invoices not in the current state. The receipt state is the
    // same before and after, so only an issue-date change can make an invoice count.
    return R::cuentaQuePreguntan(facturas, [&]() -> std::optional<R::Cambio> {
        if (!cambiaLaFactura(facturas, cambio))
            return std::nullopt;
        const Variant emitida = facturas.value(kColumnas[Emision]);
        const QString recibo = platform::textOrEmpty(facturas.value(QStringLiteral("ESTRECIBO_FACTPAG")));
        return R::Cambio{.reciboAntes = recibo,
                         .reciboDespues = recibo,
                         .cambiaLoCargado = cambio.emision &&
                                            (vacio(emitida) || platform::CDate(emitida).date() != *cambio.emision)};
    });
}

int cambiaFacturas(platform::db::Recordset& facturas, const Cambio& cambio)
{
    platform::WaitCursor espera;
    return billing::cambiaEnBloque(facturas, [&] {
        int cambiadas = 0;
        // The walk starts at the first row, and MoveFirst is skipped when RecordCount reports no
        // rows.
        if (facturas.RecordCount() > 0)
            facturas.MoveFirst();
        while (!facturas.isEOF()) {
            if (cambiaLaFactura(facturas, cambio)) {
                facturas.setValue(QStringLiteral("ESTADO_FACTPAG"), Variant(cambio.codigoNuevo));
                ++cambiadas;
                // Presentation, due and collection are emptied, and issue is kept. This happens
                // before the new dates are written below, so a date given with the new state
                // survives.
                if (cambio.borraFechas) {
                    for (int g = Presentacion; g < kGrupos; ++g)
                        facturas.setValue(kColumnas[g], Variant::null());
                }
                // A move to "CO" of an invoice with payment form "AC" also sets its receipt state
                // to "CO" and PROXREM_FACTPAG to false.
                if (cambio.codigoNuevo == QLatin1String("CO") &&
                    platform::textOrEmpty(facturas.value(QStringLiteral("FORPAGO_FACTPAG"))) == QLatin1String("AC")) {
                    facturas.setValue(QStringLiteral("ESTRECIBO_FACTPAG"), Variant(QStringLiteral("CO")));
                    facturas.setValue(QStringLiteral("PROXREM_FACTPAG"), Variant(false));
                }
                if (cambio.emision)
                    facturas.setValue(kColumnas[Emision], Variant(platform::DateValue(*cambio.emision)));
                escribeFecha(facturas, kColumnas[Presentacion], cambio.presentacion);
                escribeFecha(facturas, kColumnas[Vencimiento], cambio.vencimiento);
                escribeFecha(facturas, kColumnas[Cobro], cambio.cobro);
                // Each changed invoice is written by its own Update, and cambiaEnBloque makes the
                // whole set all or nothing.
                facturas.Update();
            }
            facturas.MoveNext();
        }
        return cambiadas;
    });
}

} // namespace runs::EstadosFactura
