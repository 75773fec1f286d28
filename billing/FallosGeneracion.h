#pragma once
// What stops the writing of a run's invoices, and what does not.
//
// A statement the database fails is one of two kinds, told by the engine's
// code the connection keeps with the error (ConnectionError::nativeError,
// the SQLite extended result code; its low byte is the primary code):
// - a refused row: SQLITE_CONSTRAINT with every variant (unique and primary
//   key, foreign key, NOT NULL, CHECK, a trigger's RAISE, the declared-size
//   checks), SQLITE_MISMATCH, SQLITE_TOOBIG, SQLITE_RANGE, SQLITE_ERROR (a
//   value a function refuses) and no engine code at all (the data layer
//   refused the statement itself). The statement's caller decides: the
//   invoice writer stops the run on any refused invoice or line; other
//   statements (the counters) report it and go on, as long as the run's
//   transaction is still open;
// - a fault that stops the run: everything else (SQLITE_IOERR, SQLITE_FULL,
//   SQLITE_BUSY, SQLITE_LOCKED, SQLITE_CORRUPT, SQLITE_NOTADB,
//   SQLITE_READONLY, SQLITE_CANTOPEN, SQLITE_NOMEM, SQLITE_INTERRUPT,
//   SQLITE_ABORT, SQLITE_PERM, …), any failure after which the engine has
//   ended the transaction by itself, and numbers beyond the numbering's
//   width. Nothing of the run is kept then.

#include "platform/Variant.h"
#include "platform/VbError.h"
#include "platform/db/Connection.h"

#include <QString>
#include <cstdint>

namespace billing {

// Thrown when a fault stops a run. Not a std::exception: the procedures'
// own error reports let it through to the driver, which rolls the whole run
// back and tells the user once (MsjGeneracionNoRealizada).
struct GeneracionInterrumpida {
    std::int32_t numero = 0; // 0 for a cause that names what to correct
    QString descripcion;
    int codigoMotor = 0; // the engine's code (ConnectionError::nativeError), 0 when none
};

// A stored value the run needs and cannot read stops it naming who holds
// it, the field and the value, and where to correct it (no error number):
// quien + " tiene vacío el campo "<nombre>" (<columna>)" for a Null or blank
// value, else quien + " tiene en el campo "<nombre>" (<columna>) un valor " +
// motivo + ": "<value>"", then ". " + correccion. E.g. quien "el usuario 3
// (BRAVO GIL, LUCÍA)", motivo "que no es un número", correccion "Corrija ese
// dato en la ficha del usuario."
GeneracionInterrumpida DatoIlegible(const QString& quien, const QString& nombre, const QString& columna,
                                    const platform::Variant& valor, const QString& motivo,
                                    const QString& correccion);

// Whether the failure recorded on cn (its last error) stops the run.
bool EsFalloGrave(const platform::db::Connection& cn, const platform::db::ConnectionError& error);

// The fault as thrown.
GeneracionInterrumpida Interrupcion(const platform::db::ConnectionError& error);
GeneracionInterrumpida Interrupcion(const platform::VbError& error);
GeneracionInterrumpida Interrupcion(std::int32_t numero, const QString& descripcion);

// While alive, a statement on cn that fails with a fault that stops the run
// throws GeneracionInterrumpida out of the call that ran it, wherever it
// was run from.
class VigilanciaFallosGraves {
public:
    explicit VigilanciaFallosGraves(platform::db::Connection& cn);
    ~VigilanciaFallosGraves();
    VigilanciaFallosGraves(const VigilanciaFallosGraves&) = delete;
    VigilanciaFallosGraves& operator=(const VigilanciaFallosGraves&) = delete;

private:
    platform::db::Connection& cn_;
    decltype(platform::db::ConnectionEvents::executeComplete) previous_;
};

// The one message after a run that stopped: nothing was generated nor
// saved; the cause below. A failure of the database as a whole (another
// desk holding it, a file that cannot be written, a full or failing disk)
// is said in plain words (an exclamation box).
void MsjGeneracionNoRealizada(const GeneracionInterrumpida& fallo);

// Its text.
QString TextoGeneracionNoRealizada(const GeneracionInterrumpida& fallo);

} // namespace billing
