#pragma once
// ZIP archives on libzip.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>
#include <vector>

namespace platform {

// Packs `files` into a new archive at `archivePath`: one deflated entry per
// file, named by the file's bare name (no folders, no folder entries), in the
// order given. An archive already at `archivePath` is replaced, not added to.
//
// The archive is built under a temporary name in the same folder and renamed
// over `archivePath` only once libzip has written and closed it without
// error, so a failed write leaves nothing under `archivePath` (and an archive
// that was there before stays as it was).
//
// False, with a Spanish text in *errorText (when given), when the list is
// empty, an input file is missing or is not an ordinary file, two inputs share
// one bare name, the output folder does not exist, or libzip or the final
// rename fails. *errorText is cleared on success.
bool writeZipArchive(const QString& archivePath, const QStringList& files,
                     QString* errorText = nullptr);

// The bytes of a new archive holding `entries` (entry name, contents), one
// deflated entry each, in the order given, built in memory: nothing is
// written to disk. A null QByteArray, with libzip's reason in *errorText
// (when given), when the list is empty, two entries share a name or libzip
// fails.
QByteArray zipArchiveBytes(const std::vector<std::pair<QString, QByteArray>>& entries,
                           QString* errorText = nullptr);

// Entry names in archive order; empty when the archive cannot be opened.
QStringList zipEntryNames(const QString& archivePath);

// The uncompressed contents of the entry `name` (exact, case-sensitive); a
// null QByteArray when the archive or the entry cannot be read.
QByteArray readZipEntry(const QString& archivePath, const QString& name);

// One entry as the archive's directory records it.
struct ZipEntryInfo {
    QString name;
    qint64 size = 0;   // uncompressed
    quint32 crc32 = 0;
};

// Opens the archive with libzip's consistency check (ZIP_CHECKCONS) and reads
// every entry through to its end, checking that the data yields the size and
// CRC-32 the directory records. The entries in archive order; nullopt, with a
// Spanish text in *errorText (when given), when the archive cannot be opened,
// fails the check, or an entry cannot be read or does not match.
std::optional<std::vector<ZipEntryInfo>> checkedZipEntries(const QString& archivePath,
                                                           QString* errorText = nullptr);

// The CRC-32 of a file's contents, as ZIP records it; nullopt when the file
// cannot be read.
std::optional<quint32> fileCrc32(const QString& path);

} // namespace platform
