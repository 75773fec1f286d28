#include "invoices/FicheroRemesa.h"

#include "invoices/RegistrosNorma19.h"

#include "platform/ControlCharacters.h"
#include "platform/StringFunctions.h"
#include "platform/VbError.h"

#include <QFileInfo>
#include <QTemporaryFile>
#include <filesystem>
#include <system_error>

namespace invoices {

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
    auto temporal = std::make_unique<QTemporaryFile>(rutaFinal_ + QStringLiteral(".XXXXXX.tmp"));
    temporal->setAutoRemove(false);
    if (!temporal->open())
        throw platform::runtimeError(platform::vberr::PathFileAccessError, QFileInfo(rutaFinal_).fileName());
    fichero_ = std::move(temporal);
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
    if (!cierra() || !renombra(fichero_->fileName(), rutaFinal_)) {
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
