#include "platform/ZipArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSet>

#include <zip.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace platform {

namespace {

#ifdef ZIP_LENGTH_TO_END
constexpr zip_int64_t kWholeFile = ZIP_LENGTH_TO_END;
#else
constexpr zip_int64_t kWholeFile = -1;
#endif

QString quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

bool fail(QString* errorText, const QString& text)
{
    if (errorText)
        *errorText = text;
    return false;
}

QString zipErrorText(int code)
{
    zip_error_t error;
    zip_error_init_with_code(&error, code);
    const QString text = QString::fromLocal8Bit(zip_error_strerror(&error));
    zip_error_fini(&error);
    return text;
}

// Opens a new, empty archive under an unused name next to `finalPath`.
zip_t* openTemporaryArchive(const QString& finalPath, QString* tempPath, QString* error)
{
    const QFileInfo info(finalPath);
    for (int attempt = 0; attempt < 20; ++attempt) {
        const QString candidate = info.absolutePath() + QStringLiteral("/.")
            + info.fileName() + QLatin1Char('.')
            + QString::number(QRandomGenerator::global()->generate(), 16) + QStringLiteral(".tmp");
        int code = 0;
        zip_t* archive = zip_open(QFile::encodeName(candidate).constData(), ZIP_CREATE | ZIP_EXCL, &code);
        if (archive) {
            *tempPath = candidate;
            return archive;
        }
        if (code != ZIP_ER_EXISTS) {
            *error = zipErrorText(code);
            return nullptr;
        }
    }
    *error = zipErrorText(ZIP_ER_EXISTS);
    return nullptr;
}

// Adds source as the entry name, deflated; the archive owns the source
// once added, else it is freed here.
bool addDeflated(zip_t* archive, const QByteArray& name, zip_source_t* source, QString* error)
{
    const zip_int64_t index = zip_file_add(archive, name.constData(), source, ZIP_FL_ENC_UTF_8);
    if (index < 0) {
        zip_source_free(source);
        *error = QString::fromLocal8Bit(zip_strerror(archive));
        return false;
    }
    if (zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 0) < 0) {
        *error = QString::fromLocal8Bit(zip_strerror(archive));
        return false;
    }
    return true;
}

// The text for two entries of one name.
QString duplicateNameText(const QString& name)
{
    return QStringLiteral("Hay más de un fichero con el nombre ") + quoted(name)
           + QStringLiteral("; el fichero comprimido no puede guardarlos todos.");
}

// Adds every file under its bare name; false with libzip's message.
bool addEntries(zip_t* archive, const QStringList& files, QString* error)
{
    for (const QString& path : files) {
        const QByteArray name = QFileInfo(path).fileName().toUtf8();
        zip_error_t sourceError;
        zip_error_init(&sourceError);
        zip_source_t* source =
            zip_source_file_create(QFile::encodeName(path).constData(), 0, kWholeFile, &sourceError);
        if (!source) {
            *error = QString::fromLocal8Bit(zip_error_strerror(&sourceError));
            zip_error_fini(&sourceError);
            return false;
        }
        zip_error_fini(&sourceError);
        if (!addDeflated(archive, name, source, error))
            return false;
    }
    return true;
}

// CRC-32 (the ZIP polynomial, reflected), fed in pieces.
class Crc32 {
public:
    void add(const char* data, qint64 size)
    {
        static const auto table = [] {
            std::array<quint32, 256> t{};
            for (quint32 i = 0; i < 256; ++i) {
                quint32 c = i;
                for (int k = 0; k < 8; ++k)
                    c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
                t[i] = c;
            }
            return t;
        }();
        for (qint64 i = 0; i < size; ++i)
            value_ = table[(value_ ^ static_cast<quint8>(data[i])) & 0xFFu] ^ (value_ >> 8);
    }
    quint32 value() const { return value_ ^ 0xFFFFFFFFu; }

private:
    quint32 value_ = 0xFFFFFFFFu;
};

zip_t* openForReading(const QString& archivePath)
{
    int code = 0;
    return zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY, &code);
}

} // namespace

bool writeZipArchive(const QString& archivePath, const QStringList& files, QString* errorText)
{
    if (errorText)
        errorText->clear();
    if (archivePath.isEmpty())
        return fail(errorText, QStringLiteral("Debe indicar un nombre de fichero correcto."));
    if (files.isEmpty())
        return fail(errorText, QStringLiteral("No hay fichero para comprimir."));

    const QFileInfo target(archivePath);
    if (!QFileInfo(target.absolutePath()).isDir())
        return fail(errorText, QStringLiteral("La carpeta de salida ") + quoted(target.absolutePath())
                                   + QStringLiteral(" no existe."));
    if (target.isDir())
        return fail(errorText, QStringLiteral("No se puede crear el fichero comprimido ") + quoted(archivePath)
                                   + QStringLiteral(": ya existe una carpeta con ese nombre."));

    QSet<QString> names;
    for (const QString& path : files) {
        const QFileInfo input(path);
        if (!input.exists())
            return fail(errorText, QStringLiteral("No existe el fichero ") + quoted(path) + QLatin1Char('.'));
        if (!input.isFile())
            return fail(errorText, quoted(path) + QStringLiteral(" no es un fichero."));
        if (names.contains(input.fileName()))
            return fail(errorText, duplicateNameText(input.fileName()));
        names.insert(input.fileName());
    }

    const QString couldNotWrite =
        QStringLiteral("No se ha podido crear el fichero comprimido ") + quoted(archivePath) + QStringLiteral(": ");
    QString tempPath;
    QString error;
    zip_t* archive = openTemporaryArchive(archivePath, &tempPath, &error);
    if (!archive)
        return fail(errorText, couldNotWrite + error);
    if (!addEntries(archive, files, &error)) {
        zip_discard(archive);
        QFile::remove(tempPath);
        return fail(errorText, couldNotWrite + error);
    }
    if (zip_close(archive) != 0) {
        error = QString::fromLocal8Bit(zip_strerror(archive));
        zip_discard(archive);
        QFile::remove(tempPath);
        return fail(errorText, couldNotWrite + error);
    }
    if (std::rename(QFile::encodeName(tempPath).constData(), QFile::encodeName(archivePath).constData()) != 0) {
        error = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(tempPath);
        return fail(errorText, couldNotWrite + error);
    }
    return true;
}

QByteArray zipArchiveBytes(const std::vector<std::pair<QString, QByteArray>>& entries, QString* errorText)
{
    if (errorText)
        errorText->clear();
    if (entries.empty()) {
        fail(errorText, QStringLiteral("No hay fichero para comprimir."));
        return QByteArray();
    }
    QSet<QString> names;
    for (const auto& [name, contents] : entries) {
        if (names.contains(name)) {
            fail(errorText, duplicateNameText(name));
            return QByteArray();
        }
        names.insert(name);
    }

    zip_error_t error;
    zip_error_init(&error);
    const auto failed = [&](const QString& reason) {
        fail(errorText, QStringLiteral("No se ha podido crear el fichero comprimido: ") + reason);
        zip_error_fini(&error);
        return QByteArray();
    };
    zip_source_t* memory = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!memory)
        return failed(QString::fromLocal8Bit(zip_error_strerror(&error)));
    zip_t* archive = zip_open_from_source(memory, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(memory);
        return failed(QString::fromLocal8Bit(zip_error_strerror(&error)));
    }
    // The memory stays ours past zip_close, which writes the archive into it.
    zip_source_keep(memory);
    for (const auto& [name, contents] : entries) {
        zip_source_t* source = zip_source_buffer(archive, contents.constData(),
                                                 static_cast<zip_uint64_t>(contents.size()), 0);
        QString reason;
        if (!source)
            reason = QString::fromLocal8Bit(zip_strerror(archive));
        if (!source || !addDeflated(archive, name.toUtf8(), source, &reason)) {
            zip_discard(archive);
            zip_source_free(memory);
            return failed(reason);
        }
    }
    if (zip_close(archive) != 0) {
        const QString reason = QString::fromLocal8Bit(zip_strerror(archive));
        zip_discard(archive);
        zip_source_free(memory);
        return failed(reason);
    }
    QByteArray bytes;
    if (zip_source_open(memory) == 0) {
        char buffer[65536];
        zip_int64_t read;
        bytes = QByteArray("");
        while ((read = zip_source_read(memory, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<qsizetype>(read));
        if (read < 0)
            bytes = QByteArray();
        zip_source_close(memory);
    }
    const QString reason = bytes.isNull() ? QString::fromLocal8Bit(zip_error_strerror(zip_source_error(memory))) : QString();
    zip_source_free(memory);
    if (bytes.isNull())
        return failed(reason);
    zip_error_fini(&error);
    return bytes;
}

QStringList zipEntryNames(const QString& archivePath)
{
    QStringList names;
    zip_t* archive = openForReading(archivePath);
    if (!archive)
        return names;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        if (const char* name = zip_get_name(archive, static_cast<zip_uint64_t>(i), 0))
            names << QString::fromUtf8(name);
    }
    zip_discard(archive);
    return names;
}

QByteArray readZipEntry(const QString& archivePath, const QString& name)
{
    zip_t* archive = openForReading(archivePath);
    if (!archive)
        return QByteArray();
    QByteArray contents;
    if (zip_file_t* entry = zip_fopen(archive, name.toUtf8().constData(), 0)) {
        contents = QByteArray(""); // not null: an empty entry reads as empty
        char buffer[65536];
        zip_int64_t read;
        while ((read = zip_fread(entry, buffer, sizeof buffer)) > 0)
            contents.append(buffer, static_cast<qsizetype>(read));
        if (read < 0)
            contents = QByteArray();
        zip_fclose(entry);
    }
    zip_discard(archive);
    return contents;
}

std::optional<std::vector<ZipEntryInfo>> checkedZipEntries(const QString& archivePath, QString* errorText)
{
    const auto failed = [&](const QString& text) -> std::optional<std::vector<ZipEntryInfo>> {
        if (errorText)
            *errorText = text;
        return std::nullopt;
    };
    if (errorText)
        errorText->clear();
    int code = 0;
    zip_t* archive = zip_open(QFile::encodeName(archivePath).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!archive)
        return failed(QStringLiteral("No se puede abrir el fichero comprimido ") + quoted(archivePath)
                      + QStringLiteral(": ") + zipErrorText(code));

    std::vector<ZipEntryInfo> entries;
    QString problem;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count && problem.isEmpty(); ++i) {
        const auto index = static_cast<zip_uint64_t>(i);
        zip_stat_t stat;
        zip_stat_init(&stat);
        if (zip_stat_index(archive, index, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_NAME)
            || !(stat.valid & ZIP_STAT_SIZE) || !(stat.valid & ZIP_STAT_CRC)) {
            problem = QString::fromLocal8Bit(zip_strerror(archive));
            break;
        }
        ZipEntryInfo info;
        info.name = QString::fromUtf8(stat.name);
        info.size = static_cast<qint64>(stat.size);
        info.crc32 = stat.crc;

        zip_file_t* entry = zip_fopen_index(archive, index, 0);
        if (!entry) {
            problem = QString::fromLocal8Bit(zip_strerror(archive));
            break;
        }
        Crc32 crc;
        qint64 size = 0;
        char buffer[65536];
        zip_int64_t read;
        while ((read = zip_fread(entry, buffer, sizeof buffer)) > 0) {
            crc.add(buffer, read);
            size += read;
        }
        if (read < 0)
            problem = QString::fromLocal8Bit(zip_file_strerror(entry));
        else if (size != info.size || crc.value() != info.crc32)
            problem = QStringLiteral("los datos de ") + quoted(info.name)
                + QStringLiteral(" no coinciden con su CRC-32");
        zip_fclose(entry);
        entries.push_back(info);
    }
    zip_discard(archive);
    if (!problem.isEmpty())
        return failed(QStringLiteral("El fichero comprimido ") + quoted(archivePath)
                      + QStringLiteral(" está dañado: ") + problem);
    return entries;
}

std::optional<quint32> fileCrc32(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    Crc32 crc;
    char buffer[65536];
    qint64 read;
    while ((read = file.read(buffer, sizeof buffer)) > 0)
        crc.add(buffer, read);
    if (read < 0)
        return std::nullopt;
    return crc.value();
}

} // namespace platform
