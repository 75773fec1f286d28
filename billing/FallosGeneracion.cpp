/*
 * Sorts database failures met during invoice generation into those that stop the run and those the
 * caller may handle, and builds the GeneracionInterrumpida values and the user texts for a stopped
 * run. VigilanciaFallosGraves replaces the connection's executeComplete handler for its lifetime.
 * The new handler calls the previous one first and then throws when EsFalloGrave says so. The
 * destructor puts the previous handler back, so nested watchers on one connection must be
 * destroyed in reverse order of creation.
 */
#include "billing/FallosGeneracion.h"

#include "app/AppTitle.h"

#include "platform/ErrorReport.h"
#include "platform/Prompts.h"
#include "platform/ValueText.h"

#include <sqlite3.h>

namespace billing {

bool EsFalloGrave(const platform::db::Connection& cn, const platform::db::ConnectionError& error)
{
    // A failure that took the transaction with it (a full disk, an I/O
    // error, a trigger's RAISE(ROLLBACK)) leaves nothing to go on with.
    if (cn.State() != platform::db::adStateOpen || !cn.database().inTransaction())
        return true;
    // The mask keeps the primary code of an extended SQLite result code. For example, 2067, a
    // unique-constraint variant, masks to 19 (SQLITE_CONSTRAINT), which is not grave.
    switch (error.nativeError & 0xff) {
    case SQLITE_OK: // refused by the data layer before the engine ran it
    case SQLITE_ERROR:
    case SQLITE_CONSTRAINT:
    case SQLITE_MISMATCH:
    case SQLITE_TOOBIG:
    case SQLITE_RANGE:
        return false;
    default:
        return true;
    }
}

GeneracionInterrumpida Interrupcion(const platform::db::ConnectionError& error)
{
    // Builds the base value, then adds the engine code, which the two-argument form leaves at 0.
    GeneracionInterrumpida fallo = Interrupcion(error.number, error.description);
    fallo.codigoMotor = error.nativeError;
    return fallo;
}

GeneracionInterrumpida Interrupcion(const platform::VbError& error)
{
    GeneracionInterrumpida fallo = Interrupcion(error.number(), error.description());
    fallo.codigoMotor = error.nativeError();
    return fallo;
}

GeneracionInterrumpida Interrupcion(std::int32_t numero, const QString& descripcion)
{
    return GeneracionInterrumpida{numero, descripcion, 0};
}

GeneracionInterrumpida DatoIlegible(const QString& quien, const QString& nombre, const QString& columna,
                                    const platform::Variant& valor, const QString& motivo,
                                    const QString& correccion)
{
    const QString campo = QStringLiteral("el campo \"") + nombre + QStringLiteral("\" (") + columna + u')';
    // Only numbers and dates are read from what is not empty.
    const QString guardado = valor.type() == platform::VarType::Binary ? QStringLiteral("(datos binarios)")
                                                                       : platform::textOrEmpty(valor);
    // Blank text counts as empty, so a value made only of spaces is reported as "vacío" rather
    // than quoted.
    const QString que = valor.isNull() || guardado.trimmed().isEmpty()
                            ? QStringLiteral("vacío ") + campo
                            : QStringLiteral("en ") + campo + QStringLiteral(" un valor ") + motivo +
                                  QStringLiteral(": \"") + guardado + u'"';
    // Number 0 marks a cause named in full, so TextoGeneracionNoRealizada adds no error number to
    // it.
    return Interrupcion(0, quien + QStringLiteral(" tiene ") + que + QStringLiteral(". ") + correccion);
}

VigilanciaFallosGraves::VigilanciaFallosGraves(platform::db::Connection& cn)
    : cn_(cn), previous_(cn.events().executeComplete)
{
    cn_.events().executeComplete = [this](int affected, const platform::db::ConnectionError* error,
                                          const QString& jetSql) {
        // The previous handler runs first, so whatever it does for a failed statement happens
        // before the throw unwinds out of that statement's call.
        if (previous_)
            previous_(affected, error, jetSql);
        if (error && EsFalloGrave(cn_, *error))
            throw Interrupcion(*error);
    };
}

VigilanciaFallosGraves::~VigilanciaFallosGraves() { cn_.events().executeComplete = previous_; }

namespace {

const QString kNadaGuardado = QStringLiteral("No se ha generado la facturación: no se ha guardado ningún dato.");

platform::db::DatabaseFailure falloDeLaBase(const GeneracionInterrumpida& fallo)
{
    return platform::db::databaseFailureOf(fallo.numero, fallo.codigoMotor);
}

} // namespace

QString TextoGeneracionNoRealizada(const GeneracionInterrumpida& fallo)
{
    // When databaseFailureOf recognises the number and engine code, the platform's plain-words
    // text is returned with kNadaGuardado passed along, and the cause and number are left out.
    if (const auto base = falloDeLaBase(fallo); base != platform::db::DatabaseFailure::None)
        return platform::databaseFailureText(base, kNadaGuardado);
    // A cause named in full carries no error number.
    const QString numero =
        fallo.numero == 0 ? QString() : QStringLiteral(" (Error ") + QString::number(fallo.numero) + QStringLiteral(")");
    return kNadaGuardado + QStringLiteral("\r\rCausa: ") +
           fallo.descripcion + numero + QStringLiteral("\r\rPuede volver a generarla cuando se haya corregido.");
}

void MsjGeneracionNoRealizada(const GeneracionInterrumpida& fallo)
{
    // The same classification chooses the icon as chooses the text: an exclamation for a failure
    // of the database as a whole, a critical icon otherwise.
    const bool deLaBase = falloDeLaBase(fallo) != platform::db::DatabaseFailure::None;
    platform::MsgBox(TextoGeneracionNoRealizada(fallo),
                     platform::mb::OKOnly + (deLaBase ? platform::mb::Exclamation : platform::mb::Critical),
                     app::appTitle());
}

} // namespace billing
