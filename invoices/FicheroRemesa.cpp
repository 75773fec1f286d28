#include "invoices/FicheroRemesa.h"

#include "invoices/RegistrosNorma19.h"

#include "platform/ControlCharacters.h"
#include "platform/StringFunctions.h"
#include "platform/VbError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <filesystem>
#include <system_error>

#include <sys/file.h>
#include <unistd.h>

namespace invoices {

namespace {

const QString kExtensionTemporal = QStringLiteral(".tmp");

// Six letters and digits that tell one temporary file from another.
QString marcaTemporal()
{
    static const char kSimbolos[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString marca;
    for (int i = 0; i < 6; ++i)
        marca += QLatin1Char(kSimbolos[QRandomGenerator::global()->bounded(static_cast<int>(sizeof kSimbolos) - 1)]);
    return marca;
}

} // namespace

FicheroRemesa::FicheroRemesa(QString rutaFinal) : rutaFinal_(std::move(rutaFinal)) {}

FicheroRemesa::~FicheroRemesa()
{
    if (!confirmado_)
        discard();
}

QString FicheroRemesa::rutaTemporal() const { return fichero_ ? fichero_->fileName() : QString(); }

bool FicheroRemesa::abierto() const { return fichero_ && fichero_->isOpen(); }

void FicheroRemesa::abre()
{
    discard();
    confirmado_ = false;
    registros_ = 0;
    eliminaRestos();
    // Made as any new file is (0666 less the umask), so the final file has
    // the usual permissions; locked while it is written.
    constexpr QFileDevice::Permissions kPermisos = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                   QFileDevice::ReadOther | QFileDevice::WriteOther;
    for (int intento = 0; intento < 100 && !fichero_; ++intento) {
        auto temporal = std::make_unique<QFile>(rutaFinal_ + u'.' + marcaTemporal() + kExtensionTemporal);
        if (temporal->open(QIODevice::WriteOnly | QIODevice::NewOnly, kPermisos)) {
            ::flock(temporal->handle(), LOCK_EX | LOCK_NB);
            fichero_ = std::move(temporal);
        } else if (!temporal->exists()) {
            break;
        }
    }
    if (!fichero_)
        throw platform::runtimeError(platform::vberr::PathFileAccessError, QFileInfo(rutaFinal_).fileName());
}

void FicheroRemesa::eliminaRestos() const
{
    const QFileInfo destino(rutaFinal_);
    const QString extension = destino.suffix();
    const QString patron = (extension.isEmpty() ? destino.fileName() : QStringLiteral("*.") + extension) +
                           QStringLiteral(".??????") + kExtensionTemporal;
    const QFileInfoList candidatos =
        destino.absoluteDir().entryInfoList({patron}, QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    for (const QFileInfo& candidato : candidatos) {
        // A file another remittance is still writing holds its lock.
        QFile resto(candidato.absoluteFilePath());
        if (resto.open(QIODevice::ReadOnly) && ::flock(resto.handle(), LOCK_EX | LOCK_NB) == 0)
            resto.remove();
    }
}

QByteArray FicheroRemesa::codifica(const QString& registro)
{
    QByteArray bytes;
    bytes.reserve(registro.size() + 2);
    for (const QChar c : registro) {
        const char16_t u = c.unicode();
        if (platform::isControlCharacter(c))
            bytes.append(' ');
        else if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
            bytes.append(static_cast<char>(u));
        else
            bytes.append(static_cast<char>(platform::Asc(QString(c))));
    }
    bytes.append("\r\n", 2);
    return bytes;
}

void FicheroRemesa::escribe(const QString& registro)
{
    if (registro.size() != kLongitudRegistro)
        throw platform::runtimeError(platform::vberr::InvalidProcedureCall);
    if (!abierto())
        throw platform::runtimeError(platform::vberr::BadFileNameOrNumber);
    if (!escribeBytes(codifica(registro)))
        throw platform::runtimeError(platform::vberr::DeviceIOError);
    ++registros_;
}

bool FicheroRemesa::escribeBytes(const QByteArray& bytes) { return fichero_->write(bytes) == bytes.size(); }

bool FicheroRemesa::cierra()
{
    const bool vaciado = fichero_->flush();
    fichero_->close();
    return vaciado && fichero_->error() == QFileDevice::NoError;
}

bool FicheroRemesa::renombra(const QString& desde, const QString& hasta)
{
    // Replaces an existing file of that name in one step.
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(desde.toStdU16String()),
                            std::filesystem::path(hasta.toStdU16String()), error);
    return !error;
}

bool FicheroRemesa::commit()
{
    if (!abierto())
        return false;
    // A second handle on the open file keeps its lock past the close until
    // the rename, so no other remittance takes it for a leftover.
    const int guarda = ::dup(fichero_->handle());
    const bool hecho = cierra() && renombra(fichero_->fileName(), rutaFinal_);
    if (guarda >= 0)
        ::close(guarda);
    if (!hecho) {
        discard();
        return false;
    }
    fichero_.reset();
    confirmado_ = true;
    return true;
}

void FicheroRemesa::discard()
{
    if (!fichero_)
        return;
    if (fichero_->isOpen())
        fichero_->close();
    QFile::remove(fichero_->fileName());
    fichero_.reset();
}

} // namespace invoices
