#pragma once
// The standard report of an error a procedure caught: a critical OK box whose
// text is "Error " + number + CR + " (" + description + the procedure's
// closing text, e.g.
//   Error 13
//    (No coinciden los tipos) en procedimiento Form_Load del Formulario frmMain.
// after which the procedure ends with what its result held.
//
// A failure of the database as a whole (db::databaseFailureOf: another
// connection holding the lock beyond the wait, a database that cannot be
// written, a full disk, a disk that fails, a folder that takes none of the
// files the database needs beside it, a file another computer keeps in WAL
// while this one reaches it over a share) is no fault of the procedure: it
// is reported by a plain exclamation box saying what happened and what to
// do instead of the number and text. It also ends the action it struck
// (see guarded): no procedure goes on as if the one that failed had
// answered, so no later box gives a reason that is not true.

#include "platform/VbError.h"
#include "platform/db/DbErrors.h"

#include <QEventLoop>
#include <QString>
#include <cstdint>
#include <exception>
#include <optional>
#include <utility>

namespace platform {

enum class OwnerKind {
    Form,        // " del Formulario X."
    Module,      // " del Módulo X."
    ClassModule, // " del Módulo de clase X."
    UserControl, // " del Control de usuario X" (no final point)
};

enum class Article { Del, De };

// "Error " + number + "\r" + " (" + description + closing.
QString errorReportText(std::int32_t number, const QString& description, const QString& closing);

// ") en procedimiento " + procedure + " del " / " de " + the owner's kind + " " +
// owner, with the final "." that the kind usually has (all but UserControl)
// unless finalPoint says otherwise.
QString procedureClosing(const QString& procedure, OwnerKind kind, const QString& owner,
                         Article article = Article::Del, std::optional<bool> finalPoint = std::nullopt);

// "La base de datos es de sólo lectura: " + refused (by default "no se
// puede guardar ningún cambio") + ".", what to check, then outcome ("No se
// ha cambiado nada." when empty).
QString readOnlyDatabaseText(const QString& refused = {}, const QString& outcome = {});
// "La carpeta de la base de datos no deja crear en ella los archivos que el
// programa necesita junto a la base de datos: " + refused (by default "no se
// puede guardar ningún cambio") + ".", what to ask for, then outcome ("No se
// ha cambiado nada." when empty).
QString folderRefusesFilesText(const QString& refused = {}, const QString& outcome = {});
// The plain text of a database failure: what happened, what to do, then
// outcome ("No se ha cambiado nada." when empty). Empty for None.
QString databaseFailureText(db::DatabaseFailure failure, const QString& outcome = {});
// The same for an error; a folder in the way of a file beside the database
// (db::kFolderBesideInTheWay) is named by the error's description.
QString databaseFailureText(const VbError& error, const QString& outcome = {});
// Shows that text (OKOnly + Exclamation, title) when the error is such a
// failure; false, showing nothing, for any other error.
bool showDatabaseFailure(std::int32_t number, int nativeError, const QString& title, const QString& outcome = {});
bool showDatabaseFailure(const VbError& error, const QString& title, const QString& outcome = {});

// The box: MsgBox(errorReportText(...), Critical + OKOnly, title), or the
// plain box of a database failure (then true).
bool showErrorReport(const VbError& error, const QString& closing, const QString& title);
void showErrorReport(std::int32_t number, const QString& description, const QString& closing,
                     const QString& title);

// The error a caught exception is reported as: a VbError as it is;
// std::out_of_range as 9 and std::overflow_error as 6 with the run time's
// descriptions; std::bad_alloc as 7 "Memoria insuficiente"; any other
// std::exception as 5 with its what() text.
VbError asVbError(const std::exception& error);

// Thrown, once the plain box of a database failure is shown, out of a
// procedure that runs inside another procedure of the same action: every
// procedure around it ends as well, none going on with what the failed one
// would have answered (0, empty, Null). The outermost procedure of the
// action ends silently with it. Not a std::exception, so the helpers that
// ignore errors let it through; code that must tidy up on its way out
// (a window to show again) may catch it.
struct DatabaseFailureReported {};

namespace detail {

// One procedure running under guarded. The outermost is the first of the
// action that the event being handled started: none runs around it, or the
// one that does waits in an outer event loop (a modal window or box whose
// own events started this action) or handles events itself
// (processEvents). One run from a destructor while an error unwinds is
// outermost too: nothing may leave it.
class ProcedureFrame {
public:
    ProcedureFrame();
    ~ProcedureFrame();
    ProcedureFrame(const ProcedureFrame&) = delete;
    ProcedureFrame& operator=(const ProcedureFrame&) = delete;

    // The standard report; a database failure then ends the procedures
    // around this one (throws DatabaseFailureReported) unless it is the
    // outermost.
    void report(const VbError& error, const QString& closing, const QString& title) const;
    bool outermost() const noexcept { return outermost_; }

private:
    bool outermost_ = true;
};

} // namespace detail

// Handles the pending events (QCoreApplication::processEvents with flags)
// inside a procedure that waits or yields: a procedure those events start is
// the first of an action of its own, as in a modal loop, so a database
// failure in it ends that action there and never crosses the event loop.
void processEvents(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

// Runs a procedure body with the standard handling. `body(result)` may
// assign `result` and may throw; a VbError or other std::exception is
// reported (see asVbError) and the function returns what `result` held at
// that moment. A database failure, reported or passed on
// (DatabaseFailureReported), ends the procedures around it too. Other
// exceptions not derived from std::exception pass through.
//
//   bool ok = guarded(false, procedureClosing("Graba", OwnerKind::Form, "frmX"), title,
//                     [&](bool& result) { ...; result = true; });
template <class R, class F>
R guarded(R initial, const QString& closing, const QString& title, F&& body)
{
    R result = std::move(initial);
    const detail::ProcedureFrame frame;
    try {
        std::forward<F>(body)(result);
    } catch (const VbError& error) {
        frame.report(error, closing, title);
    } catch (const DatabaseFailureReported&) {
        if (!frame.outermost())
            throw;
    } catch (const std::exception& error) {
        frame.report(asVbError(error), closing, title);
    }
    return result;
}

// The same for a procedure without a result: `body()`; returns false when an
// error was reported.
template <class F>
bool guarded(const QString& closing, const QString& title, F&& body)
{
    const detail::ProcedureFrame frame;
    try {
        std::forward<F>(body)();
        return true;
    } catch (const VbError& error) {
        frame.report(error, closing, title);
    } catch (const DatabaseFailureReported&) {
        if (!frame.outermost())
            throw;
    } catch (const std::exception& error) {
        frame.report(asVbError(error), closing, title);
    }
    return false;
}

// Where a procedure's errors are reported from: the owner's kind and name,
// named once per file, e.g.
//   const platform::ErrorContext kErrorContext{platform::OwnerKind::Module, QStringLiteral("Globales")};
//   kErrorContext.guarded(QStringLiteral("Carga"), title, [&] { ... });
class ErrorContext {
public:
    ErrorContext(OwnerKind kind, QString owner) : kind_(kind), owner_(std::move(owner)) {}

    OwnerKind kind() const noexcept { return kind_; }
    const QString& owner() const noexcept { return owner_; }

    // procedureClosing(procedure, kind, owner, article, finalPoint).
    QString closing(const QString& procedure, Article article = Article::Del,
                    std::optional<bool> finalPoint = std::nullopt) const
    {
        return procedureClosing(procedure, kind_, owner_, article, finalPoint);
    }
    QString closing(const char* procedure, Article article = Article::Del,
                    std::optional<bool> finalPoint = std::nullopt) const
    {
        return closing(QString::fromLatin1(procedure), article, finalPoint);
    }

    // platform::guarded with this owner's closing for `procedure`.
    template <class R, class P, class F>
    R guarded(R initial, const P& procedure, const QString& title, F&& body) const
    {
        return platform::guarded(std::move(initial), closing(procedure), title, std::forward<F>(body));
    }
    template <class P, class F>
    bool guarded(const P& procedure, const QString& title, F&& body) const
    {
        return platform::guarded(closing(procedure), title, std::forward<F>(body));
    }

private:
    OwnerKind kind_;
    QString owner_;
};

} // namespace platform
