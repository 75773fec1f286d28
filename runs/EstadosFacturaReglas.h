#pragma once
// The rules of the bulk invoice-state change (frmESTADOSFACTURA), below the
// dialog: which new states a current state allows, which date groups each
// new state shows, the dates proposed on entering a date, the checks before
// applying, and the walk that changes the run's invoices.

#include <QDate>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace platform::db {
class Recordset;
}

namespace runs::EstadosFactura {

// The current-state list, in its order.
const QStringList& estadosActuales();

// Codes of the new states allowed from the current state's text (none of
// the five: every state), in the table's order.
QStringList estadosFinPermitidos(const QString& estadoActual);
// "COD_ESTADOFACT='PE' OR COD_ESTADOFACT='PR'" for those codes.
QString filtroEstadosFin(const QString& estadoActual);

// The four date groups: issue, presentation, due, collection.
enum Grupo { Emision = 0, Presentacion = 1, Vencimiento = 2, Cobro = 3 };
inline constexpr int kGrupos = 4;

// How a new state lays a group out.
enum class Trato {
    Borrado,  // box unchecked and hidden, date emptied and hidden
    Casilla,  // the issue box shown, its check untouched
    Forzado,  // box shown, checked and disabled; date and options shown
};

struct Disposicion {
    std::array<Trato, kGrupos> grupos;
    // The date that gets the focus; none: the focus stays.
    std::optional<Grupo> foco;
};

// The layout for the new state's code ("" when none is chosen).
Disposicion disposicion(const QString& codigoNuevo);

// --- Proposals on entering a date ----------------------------------------

// The issue date: today when it holds none.
QDate propuestaEmision(const std::optional<QDate>& emision, const QDate& hoy);
// The presentation date: when empty, the later of today and the issue date;
// earlier than the issue date, raised to it; else kept.
QDate propuestaPresentacion(const std::optional<QDate>& presentacion, const std::optional<QDate>& emision,
                            const QDate& hoy);
// The due date: presentation + days when empty or earlier; a later one is
// kept. None when the presentation date is empty (the user is told first).
std::optional<QDate> propuestaVencimiento(const std::optional<QDate>& vencimiento,
                                          const std::optional<QDate>& presentacion, int diasVencimiento);

inline const QString kEscribaPresentacion =
    QStringLiteral("Escriba primero la \"Fecha de Presentación\" de la factura");

// --- The checks before applying -------------------------------------------

struct Datos {
    QString estadoActual; // text
    QString estadoNuevo;  // code
    std::array<bool, kGrupos> marcada{};
    std::array<std::optional<QDate>, kGrupos> fecha{};
};

// Where a check sends the focus.
enum class Foco { EstadoActual, EstadoNuevo, Fecha };

struct Fallo {
    QString mensaje;
    Foco foco = Foco::Fecha;
    Grupo grupo = Emision; // with Foco::Fecha
    // The due date is empty: its proposal is applied at once.
    bool proponVencimiento = false;
};

// The first failing check, in order; none when everything passes. Dates
// whose box is unchecked are emptied in `datos` once the states are there.
std::optional<Fallo> compruebaDatos(Datos& datos);

// --- The walk ----------------------------------------------------------------

// A new date and which invoices get it.
struct FechaNueva {
    std::optional<QDate> fecha; // none: not written
    bool todas = false;         // false: only invoices without one
};

struct Cambio {
    QString codigoActual;
    QString codigoNuevo;
    bool borraFechas = false; // new state "EM" or "PE"
    std::optional<QDate> emision;
    FechaNueva presentacion, vencimiento, cobro;
};

// Walks the invoices from the first: each in the current state gets the new
// one (and the dates, the receipt of a collected direct debit). All or
// nothing (cambiaEnBloque): the number changed; after an error no invoice
// has changed and the error reaches the caller.
int cambiaFacturas(platform::db::Recordset& facturas, const Cambio& cambio);

// How many of the invoices cambiaFacturas would change need the
// sent-receipt question: those whose receipt went to the bank and whose
// issue date changes. The state step itself (with a direct debit's receipt
// becoming "CO" on the way to "CO") is not asked.
int emitidasQueCambianDeFecha(platform::db::Recordset& facturas, const Cambio& cambio);

} // namespace runs::EstadosFactura
