#include "platform/ErrorReport.h"

#include "platform/Prompts.h"

#include <QCoreApplication>
#include <QScopeGuard>
#include <QThread>

#include <exception>
#include <new>
#include <stdexcept>
#include <vector>

namespace platform {

QString errorReportText(std::int32_t number, const QString& description, const QString& closing)
{
    return QStringLiteral("Error ") + QString::number(number) + QLatin1Char('\r') + QStringLiteral(" (")
        + description + closing;
}

QString procedureClosing(const QString& procedure, OwnerKind kind, const QString& owner, Article article,
                         std::optional<bool> finalPoint)
{
    QString kindName;
    bool usualPoint = true;
    switch (kind) {
    case OwnerKind::Form: kindName = QStringLiteral("Formulario"); break;
    case OwnerKind::Module: kindName = QStringLiteral("Módulo"); break;
    case OwnerKind::ClassModule: kindName = QStringLiteral("Módulo de clase"); break;
    case OwnerKind::UserControl:
        kindName = QStringLiteral("Control de usuario");
        usualPoint = false;
        break;
    }
    return QStringLiteral(") en procedimiento ") + procedure
        + (article == Article::Del ? QStringLiteral(" del ") : QStringLiteral(" de ")) + kindName
        + QLatin1Char(' ') + owner + (finalPoint.value_or(usualPoint) ? QStringLiteral(".") : QString());
}

void showErrorReport(std::int32_t number, const QString& description, const QString& closing,
                     const QString& title)
{
    MsgBox(errorReportText(number, description, closing), mb::Critical + mb::OKOnly, title);
}

namespace {

QString outcomeOr(const QString& outcome)
{
    return outcome.isEmpty() ? QStringLiteral("No se ha cambiado nada.") : outcome;
}

} // namespace

QString readOnlyDatabaseText(const QString& refused, const QString& outcome)
{
    return QStringLiteral("La base de datos es de sólo lectura: ")
        + (refused.isEmpty() ? QStringLiteral("no se puede guardar ningún cambio") : refused)
        + QStringLiteral(".\r\rCompruebe que el archivo de la base de datos y su carpeta admiten cambios (permisos, "
                         "unidad protegida contra escritura) y repita la operación.\r\r")
        + outcomeOr(outcome);
}

QString folderRefusesFilesText(const QString& refused, const QString& outcome)
{
    return QStringLiteral("La carpeta de la base de datos no deja crear en ella los archivos que el programa necesita "
                          "junto a la base de datos: ")
        + (refused.isEmpty() ? QStringLiteral("no se puede guardar ningún cambio") : refused)
        + QStringLiteral(".\r\rPida a quien administre esa carpeta (o el recurso compartido de la red donde está) que "
                         "permita crear y borrar archivos en ella, o quite lo que ocupe el lugar de esos archivos, y "
                         "repita la operación.\r\r")
        + outcomeOr(outcome);
}

QString databaseFailureText(db::DatabaseFailure failure, const QString& outcome)
{
    switch (failure) {
    case db::DatabaseFailure::Locked:
        return QStringLiteral("Otro puesto está guardando cambios en la base de datos en este momento y no se ha "
                              "podido escribir en ella.\r\rEspere un momento y repita la operación.\r\r")
            + outcomeOr(outcome);
    case db::DatabaseFailure::ReadOnly: return readOnlyDatabaseText({}, outcome);
    case db::DatabaseFailure::DiskFull:
        return QStringLiteral("No queda espacio libre en el disco donde está la base de datos, y sin él no se puede "
                              "trabajar con ella.\r\rLibere espacio en esa unidad (borre o lleve a otra unidad lo que "
                              "no necesite) y repita la operación.\r\r")
            + outcomeOr(outcome);
    case db::DatabaseFailure::DiskError:
        return QStringLiteral("No se ha podido leer o escribir el archivo de la base de datos en su disco: puede que "
                              "el disco esté lleno, o que haya fallado la unidad o la conexión de red con ella.\r\r"
                              "Compruebe que la unidad de la base de datos está conectada y tiene espacio libre, y "
                              "repita la operación.\r\r")
            + outcomeOr(outcome);
    case db::DatabaseFailure::FolderRefusesFiles: return folderRefusesFilesText({}, outcome);
    case db::DatabaseFailure::WalHeldElsewhere:
        return QStringLiteral("La base de datos está abierta en el ordenador que guarda su carpeta de una forma que "
                              "no deja escribir en ella desde otro ordenador de la red: no se puede guardar ningún "
                              "cambio desde este puesto mientras siga abierta así.\r\rCierre el programa en el "
                              "ordenador donde está la carpeta de la base de datos y repita la operación; al volver "
                              "a abrirlo allí, todos los puestos podrán trabajar a la vez. Si aun así no se puede, "
                              "cierre también este programa y vuelva a abrirlo.\r\r")
            + outcomeOr(outcome);
    case db::DatabaseFailure::None: break;
    }
    return {};
}

bool showDatabaseFailure(std::int32_t number, int nativeError, const QString& title, const QString& outcome)
{
    const db::DatabaseFailure failure = db::databaseFailureOf(number, nativeError);
    if (failure == db::DatabaseFailure::None)
        return false;
    MsgBox(databaseFailureText(failure, outcome), mb::OKOnly + mb::Exclamation, title);
    return true;
}

QString databaseFailureText(const VbError& error, const QString& outcome)
{
    // A folder in the way is named: the error's description says which.
    if (error.number() == db::dberr::Unspecified && error.nativeError() == db::kFolderBesideInTheWay)
        return error.description() + QStringLiteral("\r\r") + outcomeOr(outcome);
    return databaseFailureText(db::databaseFailureOf(error), outcome);
}

bool showDatabaseFailure(const VbError& error, const QString& title, const QString& outcome)
{
    const QString text = databaseFailureText(error, outcome);
    if (text.isEmpty())
        return false;
    MsgBox(text, mb::OKOnly + mb::Exclamation, title);
    return true;
}

bool showErrorReport(const VbError& error, const QString& closing, const QString& title)
{
    if (showDatabaseFailure(error, title))
        return true;
    showErrorReport(error.number(), error.description(), closing, title);
    return false;
}

namespace detail {

namespace {

// The event-loop level of each procedure running under guarded, innermost
// last; kEventsHandled where a procedure handles events itself.
thread_local std::vector<int> procedures;
constexpr int kEventsHandled = -1;

int loopLevel()
{
    const QThread* thread = QThread::currentThread();
    return thread ? thread->loopLevel() : 0;
}

} // namespace

ProcedureFrame::ProcedureFrame()
{
    const int level = loopLevel();
    // Run while an error unwinds (from a destructor), nothing may leave it.
    outermost_ = procedures.empty() || procedures.back() != level || std::uncaught_exceptions() > 0;
    procedures.push_back(level);
}

ProcedureFrame::~ProcedureFrame() { procedures.pop_back(); }

void ProcedureFrame::report(const VbError& error, const QString& closing, const QString& title) const
{
    if (showErrorReport(error, closing, title) && !outermost_)
        throw DatabaseFailureReported{};
}

} // namespace detail

void processEvents(QEventLoop::ProcessEventsFlags flags)
{
    detail::procedures.push_back(detail::kEventsHandled);
    const auto handled = qScopeGuard([] { detail::procedures.pop_back(); });
    QCoreApplication::processEvents(flags);
}

VbError asVbError(const std::exception& error)
{
    if (const auto* vb = dynamic_cast<const VbError*>(&error))
        return *vb;
    if (dynamic_cast<const std::out_of_range*>(&error))
        return VbError(vberr::SubscriptOutOfRange);
    if (dynamic_cast<const std::overflow_error*>(&error))
        return VbError(vberr::Overflow);
    if (dynamic_cast<const std::bad_alloc*>(&error))
        return VbError(vberr::OutOfMemory);
    return VbError(vberr::InvalidProcedureCall, QString::fromUtf8(error.what()));
}

} // namespace platform
