#include "invoices/FicheroRemesa.h"

#include "invoices/RegistrosNorma19.h"

#include "platform/ControlCharacters.h"
#include "platform/StringFunctions.h"
#include "platform/VbError.h"
#include "platform/ZipArchive.h"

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

// A new temporary file "<base>.XXXXXX.tmp", made as any new file is (0666
// less the umask) and locked; null when none can be made.
std::unique_ptr<QFile> creaTemporal(const QString& base)
{
    constexpr QFileDevice::Permissions kPermisos = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                   QFileDevice::ReadOther | QFileDevice::WriteOther;
    for (int intento = 0; intento < 100; ++intento) {
        auto temporal = std::make_unique<QFile>(base + u'.' + marcaTemporal() + kExtensionTemporal);
        if (temporal->open(QIODevice::WriteOnly | QIODevice::NewOnly, kPermisos)) {
            ::flock(temporal->handle(), LOCK_EX | LOCK_NB);
            return temporal;
        }
        if (!temporal->exists())
            break;
    }
    return nullptr;
}

const QString kExtensionArchivo = QStringLiteral(".zip");

// Replaces an existing file of that name in one step.
bool mueve(const QString& desde, const QString& hasta)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(desde.toStdU16String()),
                            std::filesystem::path(hasta.toStdU16String()), error);
    return !error;
}

// Keeps what is at a final name under a second name beside it ("<final
// name>.XXXXXX.tmp") while the name takes a new file, so that a failed
// commit can put it back. The kept file holds its lock meanwhile, so no other
// remittance takes it for a leftover; whatever was not put back goes with
// the object.
class Anterior {
public:
    Anterior() = default;
    Anterior(const Anterior&) = delete;
    Anterior& operator=(const Anterior&) = delete;
    ~Anterior()
    {
        if (!respaldo_.isEmpty())
            QFile::remove(respaldo_);
    }

    // False when there is a file at `ruta` and it cannot be kept.
    bool guarda(const QString& ruta)
    {
        ruta_ = ruta;
        bloqueo_ = std::make_unique<QFile>(ruta);
        if (bloqueo_->open(QIODevice::ReadOnly))
            ::flock(bloqueo_->handle(), LOCK_EX | LOCK_NB);
        for (int intento = 0; intento < 100; ++intento) {
            const QString nombre = ruta + u'.' + marcaTemporal() + kExtensionTemporal;
            std::error_code error;
            std::filesystem::create_hard_link(std::filesystem::path(ruta.toStdU16String()),
                                              std::filesystem::path(nombre.toStdU16String()), error);
            if (!error) {
                respaldo_ = nombre;
                return true;
            }
            if (error == std::errc::no_such_file_or_directory)
                return true;
            if (error != std::errc::file_exists)
                break;
        }
        return copia();
    }

    // Puts back what was at the name: the kept file, or nothing. A kept file
    // that cannot go back stays under its second name.
    void restaura()
    {
        if (respaldo_.isEmpty())
            QFile::remove(ruta_);
        else
            mueve(respaldo_, ruta_);
        respaldo_.clear();
    }

private:
    // A folder without hard links keeps a copy.
    bool copia()
    {
        if (!bloqueo_->isOpen())
            return false;
        std::unique_ptr<QFile> duplicado = creaTemporal(ruta_);
        if (!duplicado)
            return false;
        const QByteArray bytes = bloqueo_->readAll();
        if (bloqueo_->error() != QFileDevice::NoError || duplicado->write(bytes) != bytes.size() ||
            !duplicado->flush()) {
            duplicado->remove();
            return false;
        }
        respaldo_ = duplicado->fileName();
        bloqueo_ = std::move(duplicado);
        return true;
    }

    QString ruta_;
    QString respaldo_;
    std::unique_ptr<QFile> bloqueo_;
};

} // namespace

FicheroRemesa::FicheroRemesa(QString rutaFinal) : rutaFinal_(std::move(rutaFinal)) {}

FicheroRemesa::~FicheroRemesa()
{
    if (!confirmado_)
        discard();
}

QString FicheroRemesa::rutaArchivo() const { return rutaFinal_ + kExtensionArchivo; }

QString FicheroRemesa::rutaTemporal() const { return fichero_ ? fichero_->fileName() : QString(); }

QString FicheroRemesa::rutaTemporalArchivo() const { return archivo_ ? archivo_->fileName() : QString(); }

bool FicheroRemesa::abierto() const { return fichero_ && fichero_->isOpen(); }

void FicheroRemesa::abre()
{
    discard();
    confirmado_ = false;
    registros_ = 0;
    eliminaRestos();
    fichero_ = creaTemporal(rutaFinal_);
    if (!fichero_)
        throw platform::runtimeError(platform::vberr::PathFileAccessError, QFileInfo(rutaFinal_).fileName());
}

void FicheroRemesa::eliminaRestos() const
{
    const QFileInfo destino(rutaFinal_);
    const QString extension = destino.suffix();
    const QString base = extension.isEmpty() ? destino.fileName() : QStringLiteral("*.") + extension;
    const QString marca = QStringLiteral(".??????") + kExtensionTemporal;
    const QFileInfoList candidatos = destino.absoluteDir().entryInfoList(
        {base + marca, base + kExtensionArchivo + marca}, QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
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
    const QByteArray bytes = codifica(registro);
    if (!escribeBytes(bytes))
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

bool FicheroRemesa::renombra(const QString& desde, const QString& hasta) { return mueve(desde, hasta); }

bool FicheroRemesa::completa()
{
    if (completo_)
        return true;
    if (!abierto())
        return false;
    // A second handle on the open file keeps its lock past the close until
    // the rename, so no other remittance takes it for a leftover.
    guarda_ = ::dup(fichero_->handle());
    if (!cierra()) {
        discard();
        return false;
    }
    completo_ = true;
    return true;
}

bool FicheroRemesa::empaqueta(QString* error)
{
    if (!completo_ && !completa())
        return false;
    // The closed file, still held by its lock.
    QFile escrito(fichero_->fileName());
    QByteArray contenido;
    if (escrito.open(QIODevice::ReadOnly))
        contenido = escrito.readAll();
    if (escrito.error() != QFileDevice::NoError) {
        if (error)
            *error = escrito.errorString();
        return false;
    }
    const QByteArray bytes = platform::zipArchiveBytes({{QFileInfo(rutaFinal_).fileName(), contenido}}, error);
    if (bytes.isNull())
        return false;
    archivo_ = creaTemporal(rutaArchivo());
    if (!archivo_ || archivo_->write(bytes) != bytes.size() || !archivo_->flush()) {
        if (error)
            *error = archivo_ ? archivo_->errorString() : QFileInfo(rutaArchivo()).fileName();
        if (archivo_)
            archivo_->remove();
        archivo_.reset();
        return false;
    }
    return true;
}

bool FicheroRemesa::commit()
{
    if (!completa())
        return false;
    // Both or neither: the file at the final name stays until the archive has its name too.
    Anterior anterior;
    bool hecho = (!archivo_ || anterior.guarda(rutaFinal_)) && renombra(fichero_->fileName(), rutaFinal_);
    if (hecho && archivo_) {
        // Renamed while open: its lock holds until then.
        hecho = renombra(archivo_->fileName(), rutaArchivo());
        if (!hecho)
            anterior.restaura();
    }
    if (!hecho) {
        discard();
        return false;
    }
    liberaBloqueos();
    fichero_.reset();
    archivo_.reset();
    confirmado_ = true;
    return true;
}

void FicheroRemesa::liberaBloqueos()
{
    if (guarda_ >= 0)
        ::close(guarda_);
    guarda_ = -1;
}

void FicheroRemesa::discard()
{
    for (std::unique_ptr<QFile>* temporal : {&fichero_, &archivo_}) {
        if (!*temporal)
            continue;
        if ((*temporal)->isOpen())
            (*temporal)->close();
        QFile::remove((*temporal)->fileName());
        temporal->reset();
    }
    liberaBloqueos();
    completo_ = false;
}

} // namespace invoices
