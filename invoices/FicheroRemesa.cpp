#include "invoices/FicheroRemesa.h"

#include "invoices/RegistrosNorma19.h"

#include "platform/ControlCharacters.h"
#include "platform/StringFunctions.h"
#include "platform/VbError.h"
#include "platform/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>
#include <QTemporaryFile>
#include <QRandomGenerator>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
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

// What follows "<base>." in the temporaries of `etiqueta`, but for the
// six letters and digits.
QString prefijoTemporal(const QString& etiqueta) { return etiqueta.isEmpty() ? QString() : etiqueta + u'.'; }

// A new temporary file "<base>.[<etiqueta>.]XXXXXX.tmp", made as any new
// file is (0666 less the umask) and locked; null when none can be made.
std::unique_ptr<QFile> creaTemporal(const QString& base, const QString& etiqueta)
{
    constexpr QFileDevice::Permissions kPermisos = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                   QFileDevice::ReadOther | QFileDevice::WriteOther;
    for (int intento = 0; intento < 100; ++intento) {
        auto temporal =
            std::make_unique<QFile>(base + u'.' + prefijoTemporal(etiqueta) + marcaTemporal() + kExtensionTemporal);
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

// Which file stands under `ruta` (device, inode, size and time of its last
// change); empty when none.
QByteArray identidad(const QString& ruta)
{
    struct stat datos {};
    if (::stat(QFile::encodeName(ruta).constData(), &datos) != 0)
        return {};
    return QByteArray::number(static_cast<qulonglong>(datos.st_dev)) + ':' +
           QByteArray::number(static_cast<qulonglong>(datos.st_ino)) + ':' +
           QByteArray::number(static_cast<qlonglong>(datos.st_size)) + ':' +
           QByteArray::number(static_cast<qlonglong>(datos.st_mtim.tv_sec)) + '.' +
           QByteArray::number(static_cast<qlonglong>(datos.st_mtim.tv_nsec));
}

} // namespace

FicheroRemesa::FicheroRemesa(QString rutaFinal) : rutaFinal_(std::move(rutaFinal)) {}

FicheroRemesa::~FicheroRemesa()
{
    if (!confirmado_)
        discard();
    liberaBloqueos();
}

QString FicheroRemesa::rutaArchivo() const { return rutaFinal_ + kExtensionArchivo; }

QString FicheroRemesa::rutaTemporal() const { return fichero_ ? fichero_->fileName() : QString(); }

QString FicheroRemesa::rutaTemporalArchivo() const { return archivo_ ? archivo_->fileName() : QString(); }

bool FicheroRemesa::abierto() const { return fichero_ && fichero_->isOpen(); }

void FicheroRemesa::abre()
{
    discard();
    confirmado_ = false;
    sinEspacio_ = false;
    registros_ = 0;
    previo_ = identidad(rutaFinal_);
    eliminaRestos(rutaFinal_, etiqueta_);
    fichero_ = creaTemporal(rutaFinal_, etiqueta_);
    if (!fichero_)
        throw platform::runtimeError(platform::vberr::PathFileAccessError, QFileInfo(rutaFinal_).fileName());
}

void FicheroRemesa::eliminaRestos(const QString& rutaFinal, const QString& etiqueta)
{
    const QFileInfo destino(rutaFinal);
    const QString extension = destino.suffix();
    const QString base = extension.isEmpty() ? destino.fileName() : QStringLiteral("*.") + extension;
    const QString marca = u'.' + prefijoTemporal(etiqueta) + QStringLiteral("??????") + kExtensionTemporal;
    const QFileInfoList candidatos = destino.absoluteDir().entryInfoList(
        {base + marca, base + kExtensionArchivo + marca}, QDir::Files | QDir::Hidden | QDir::System | QDir::CaseSensitive);
    for (const QFileInfo& candidato : candidatos) {
        // A file another remittance is still writing holds its lock.
        QFile resto(candidato.absoluteFilePath());
        if (tomaSiLibre(resto))
            resto.remove();
    }
}

bool FicheroRemesa::tomaSiLibre(QFile& fichero)
{
    return fichero.open(QIODevice::ReadOnly) && ::flock(fichero.handle(), LOCK_EX | LOCK_NB) == 0;
}

void FicheroRemesa::sincronizaCarpeta(const QString& ruta)
{
    const int carpeta = ::open(QFile::encodeName(QFileInfo(ruta).absolutePath()).constData(), O_RDONLY | O_DIRECTORY);
    if (carpeta < 0)
        return;
    ::fsync(carpeta);
    ::close(carpeta);
}

bool FicheroRemesa::carpetaAdmiteCambios(const QString& carpeta)
{
    QTemporaryFile prueba(QDir(carpeta).filePath(QStringLiteral(".tarvo-XXXXXX.tmp")));
    return prueba.open();
}

bool FicheroRemesa::nombreTomadoPorOtro() const
{
    const QByteArray ahora = identidad(rutaFinal_);
    return !ahora.isEmpty() && ahora != previo_;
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
    if (!escribeBytes(bytes)) {
        sinEspacio_ = discoLleno();
        throw platform::runtimeError(platform::vberr::DeviceIOError);
    }
    ++registros_;
}

bool FicheroRemesa::escribeBytes(const QByteArray& bytes) { return fichero_->write(bytes) == bytes.size(); }

bool FicheroRemesa::discoLleno() const
{
    // Less than a megabyte: a remittance of a few records did not fit.
    const QStorageInfo disco(QFileInfo(rutaFinal_).absolutePath());
    return disco.isValid() && disco.bytesAvailable() < (qint64(1) << 20);
}

bool FicheroRemesa::cierra()
{
    const bool vaciado = fichero_->flush() && ::fsync(fichero_->handle()) == 0;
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

void FicheroRemesa::sincronizaNombres() { sincronizaCarpeta(rutaFinal_); }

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
        sinEspacio_ = discoLleno();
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
    archivo_ = creaTemporal(rutaArchivo(), etiqueta_);
    if (!archivo_ || archivo_->write(bytes) != bytes.size() || !archivo_->flush() || ::fsync(archivo_->handle()) != 0) {
        if (error)
            *error = archivo_ ? archivo_->errorString() : QFileInfo(rutaArchivo()).fileName();
        // Removed by its name: QFile::remove() keeps a file whose last
        // flush failed (a full disk), and an empty archive would stay.
        if (archivo_) {
            archivo_->close();
            QFile::remove(archivo_->fileName());
        }
        archivo_.reset();
        return false;
    }
    return true;
}

bool FicheroRemesa::commit()
{
    if (!completa())
        return false;
    bool hecho = renombra(fichero_->fileName(), rutaFinal_);
    if (hecho && archivo_) {
        // Renamed while open: its lock holds until then.
        hecho = renombra(archivo_->fileName(), rutaArchivo());
        // Both or neither.
        if (!hecho)
            QFile::remove(rutaFinal_);
    }
    if (!hecho) {
        discard();
        return false;
    }
    sincronizaNombres();
    // The file's lock holds until the object goes: until then, what
    // records it may still be cleared by this remittance alone.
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
