#include "platform/ProcessIdentity.h"

#include <QFile>
#include <QSysInfo>

#include <unistd.h>

namespace platform {

namespace {

std::optional<ComputerIdentity>& fingida()
{
    static std::optional<ComputerIdentity> identidad;
    return identidad;
}

QString primeraLinea(const QString& ruta)
{
    QFile fichero(ruta);
    if (!fichero.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(fichero.readLine().trimmed());
}

ComputerIdentity realComputer()
{
    QString maquina = primeraLinea(QStringLiteral("/etc/machine-id"));
    if (maquina.isEmpty())
        maquina = primeraLinea(QStringLiteral("/var/lib/dbus/machine-id"));
    return {QSysInfo::machineHostName(), maquina};
}

QString bootId() { return primeraLinea(QStringLiteral("/proc/sys/kernel/random/boot_id")); }

// Field 22 of /proc/<pid>/stat; nullopt when there is no such process, or
// only what is left of one that ended (a zombie).
std::optional<std::int64_t> startTimeOf(std::int64_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray linea = stat.readAll();
    // The command's name, between parentheses, may hold blanks.
    const qsizetype cierre = linea.lastIndexOf(')');
    if (cierre < 0)
        return std::nullopt;
    const QList<QByteArray> campos = linea.mid(cierre + 2).split(' ');
    // Fields from the third (the state) on: the start time is the 22nd.
    constexpr int kInicio = 22 - 3;
    if (campos.size() <= kInicio || campos.at(0) == "Z" || campos.at(0) == "X")
        return std::nullopt;
    bool ok = false;
    const std::int64_t inicio = campos.at(kInicio).toLongLong(&ok);
    return ok ? std::optional(inicio) : std::nullopt;
}

} // namespace

ProcessIdentity currentProcess()
{
    static const ProcessIdentity real = [] {
        ProcessIdentity p;
        p.computer = realComputer();
        p.bootId = bootId();
        p.processId = ::getpid();
        p.startTime = startTimeOf(p.processId).value_or(0);
        return p;
    }();
    ProcessIdentity p = real;
    // A fork is another program of the same computer.
    if (p.processId != ::getpid()) {
        p.processId = ::getpid();
        p.startTime = startTimeOf(p.processId).value_or(0);
    }
    if (fingida()) {
        p.computer = *fingida();
        p.bootId = QStringLiteral("otro-arranque-") + fingida()->machineId;
    }
    return p;
}

bool isThisComputer(const ComputerIdentity& other)
{
    const ComputerIdentity aqui = currentProcess().computer;
    if (!other.machineId.isEmpty() || !aqui.machineId.isEmpty())
        return other.machineId == aqui.machineId;
    return other.hostName == aqui.hostName;
}

bool isRunning(const ProcessIdentity& other)
{
    const ProcessIdentity aqui = currentProcess();
    if (!isThisComputer(other.computer) || other.bootId != aqui.bootId)
        return false;
    if (other.processId == aqui.processId)
        return other.startTime == aqui.startTime;
    const std::optional<std::int64_t> inicio = startTimeOf(other.processId);
    return inicio && *inicio == other.startTime;
}

void setComputerIdentityForTesting(std::optional<ComputerIdentity> identity) { fingida() = std::move(identity); }

} // namespace platform
