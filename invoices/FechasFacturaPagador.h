#pragma once
// The dates of a payer invoice by its state: which of the presentation, due
// and collection dates are shown, which a change of state fills or clears,
// which a save requires and in which order they must lie.
//
// States: "PE", "EM" (no dates), "PR", "VE" (presentation and due), "CO"
// (all three), "RE" (as "PR" but fills nothing); any other code, an empty
// one included, matches no rule.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace invoices {

enum class FechaFactura { Emision, Presentacion, Vencimiento, Cobro };

struct FechasFactura {
    std::optional<QDate> presentacion;
    std::optional<QDate> vencimiento;
    std::optional<QDate> cobro;
    bool operator==(const FechasFactura&) const = default;
};

struct VisibilidadFechas {
    bool presentacion = false;
    bool vencimiento = false;
    bool cobro = false;
    bool operator==(const VisibilidadFechas&) const = default;
};

// The dates shown for the state; none when the state leaves them as they are.
std::optional<VisibilidadFechas> visibilidadFechas(const QString& estado);

// The dates after the state was chosen: "PE"/"EM" clear all three; "PR"/"VE"
// clear the collection, fill a missing presentation with today and a missing
// due date with presentation + plazoDias() (asked only then); "CO" fills a
// missing collection with today; "RE" clears the collection only.
FechasFactura fechasPorEstado(const QString& estado, FechasFactura fechas, const QDate& hoy,
                              const std::function<int()>& plazoDias);

// "PE" and "EM": stored without presentation, due and collection dates.
bool estadoSinFechas(const QString& estado);

// The dates a save requires, in the order they are checked.
QList<FechaFactura> fechasRequeridas(const QString& estado);

// The order checks of a save, in order: (later, earlier), the later on or
// after the earlier when both are set.
QList<QPair<FechaFactura, FechaFactura>> ordenFechas(const QString& estado);

// "Fecha de Emisión", "Fecha de Presentación", "Fecha de Vencimiento",
// "Fecha de Cobro".
QString nombreFecha(FechaFactura fecha);

} // namespace invoices
