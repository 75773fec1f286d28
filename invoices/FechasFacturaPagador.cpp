/*
 * Encodes a payer invoice state's date rules as small tables. Each function matches the state code
 * against fixed lists through es and returns what applies; an unknown code gives an empty or
 * absent result. fechasPorEstado is the only function that changes dates: it takes them by value
 * and returns the updated copy.
 */
#include "invoices/FechasFacturaPagador.h"

namespace invoices {

namespace {

// Exact, case-sensitive match against each code; an empty list gives false.
bool es(const QString& estado, std::initializer_list<const char*> codigos)
{
    for (const char* codigo : codigos) {
        if (estado == QLatin1String(codigo))
            return true;
    }
    return false;
}

} // namespace

std::optional<VisibilidadFechas> visibilidadFechas(const QString& estado)
{
    if (es(estado, {"PE", "EM"}))
        return VisibilidadFechas{false, false, false};
    if (es(estado, {"PR", "VE", "RE"}))
        return VisibilidadFechas{true, true, false};
    if (estado == QLatin1String("CO"))
        return VisibilidadFechas{true, true, true};
    // Unknown code: no visibility at all, which differs from PE/EM's all hidden.
    return std::nullopt;
}

FechasFactura fechasPorEstado(const QString& estado, FechasFactura fechas, const QDate& hoy,
                              const std::function<int()>& plazoDias)
{
    if (es(estado, {"PE", "EM"}))
        return {};
    if (es(estado, {"PR", "VE"})) {
        fechas.cobro.reset();
        if (!fechas.presentacion)
            fechas.presentacion = hoy;
        if (!fechas.vencimiento)
            fechas.vencimiento = fechas.presentacion->addDays(plazoDias());
    } else if (estado == QLatin1String("CO")) {
        if (!fechas.cobro)
            fechas.cobro = hoy;
    } else if (estado == QLatin1String("RE")) {
        // RE keeps presentation and due dates as they were.
        fechas.cobro.reset();
    }
    // Any other code returns the dates unchanged.
    return fechas;
}

bool estadoSinFechas(const QString& estado)
{
    return es(estado, {"PE", "EM"});
}

QList<FechaFactura> fechasRequeridas(const QString& estado)
{
    // RE requires both dates although fechasPorEstado never fills them for it.
    if (es(estado, {"PR", "VE", "RE"}))
        return {FechaFactura::Presentacion, FechaFactura::Vencimiento};
    if (estado == QLatin1String("CO"))
        return {FechaFactura::Presentacion, FechaFactura::Vencimiento, FechaFactura::Cobro};
    return {};
}

QList<QPair<FechaFactura, FechaFactura>> ordenFechas(const QString& estado)
{
    QList<QPair<FechaFactura, FechaFactura>> pares;
    if (!es(estado, {"PR", "VE", "RE", "CO"}))
        return pares;
    // Each pair is (later, earlier); collection is compared with presentation, not with the due
    // date.
    pares << qMakePair(FechaFactura::Presentacion, FechaFactura::Emision)
          << qMakePair(FechaFactura::Vencimiento, FechaFactura::Presentacion);
    if (estado == QLatin1String("CO"))
        pares << qMakePair(FechaFactura::Cobro, FechaFactura::Presentacion);
    return pares;
}

QString nombreFecha(FechaFactura fecha)
{
    switch (fecha) {
    case FechaFactura::Emision:
        return QStringLiteral("Fecha de Emisión");
    case FechaFactura::Presentacion:
        return QStringLiteral("Fecha de Presentación");
    case FechaFactura::Vencimiento:
        return QStringLiteral("Fecha de Vencimiento");
    case FechaFactura::Cobro:
        return QStringLiteral("Fecha de Cobro");
    }
    // Reached only for a value outside the four enumerators.
    return {};
}

} // namespace invoices
