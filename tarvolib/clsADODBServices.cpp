#include "tarvolib/clsADODBServices.h"

#include "tarvolib/LibraryTitle.h"

#include "platform/ErrorReport.h"
#include "platform/ProgramFolder.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/db/Recordset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QImageWriter>
#include <QRandomGenerator>

#include <cmath>
#include <exception>

namespace tarvolib {

namespace {

using platform::VbError;
using platform::db::Field;

constexpr qsizetype kBlockSize = 1024;
const QString kClass = QStringLiteral("clsADODBServices");

const platform::ErrorContext kErrorContext{platform::OwnerKind::ClassModule, kClass};

VbError accessError()
{
    return VbError(platform::vberr::PathFileAccessError);
}

VbError objectNotSet()
{
    return VbError(platform::vberr::ObjectVariableNotSet);
}

void requireField(const Field& f)
{
    if (!f.recordset())
        throw objectNotSet();
}

// A temporary file's name, free at the time it is formed: eight random
// digits and ".tmp". The file is removed (errors ignored) when this ends.
class TemporaryFile {
public:
    explicit TemporaryFile(const QString& folder)
    {
        const QDir dir(folder.isEmpty() ? QDir::tempPath() : platform::nativePath(folder));
        do {
            const auto number = std::llround(QRandomGenerator::global()->generateDouble() * 1000000.0);
            path_ = dir.filePath(QStringLiteral("%1.tmp").arg(number, 8, 10, QLatin1Char('0')));
        } while (QFileInfo::exists(path_));
    }
    ~TemporaryFile() { QFile::remove(path_); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    const QString& path() const { return path_; }

private:
    QString path_;
};

// Opens a file for binary reading: 53 when it does not exist.
void openForReading(QFile& file)
{
    if (!QFileInfo(file.fileName()).isFile())
        throw VbError(platform::vberr::FileNotFound);
    if (!file.open(QIODevice::ReadOnly))
        throw accessError();
}

QByteArray readBlock(QFile& file, qsizetype size)
{
    const QByteArray bytes = file.read(size);
    if (bytes.size() != size)
        throw accessError();
    return bytes;
}

// The field's value as bytes: 94 for Null, 13 for what holds no bytes.
QByteArray fieldBytes(const Field& f)
{
    requireField(f);
    const platform::Variant value = f.Value();
    switch (value.type()) {
    case platform::VarType::Binary: return value.binaryValue();
    case platform::VarType::String: {
        const QString& text = value.stringValue();
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    }
    case platform::VarType::Null: throw VbError(platform::vberr::InvalidUseOfNull);
    default: throw VbError(platform::vberr::TypeMismatch);
    }
}

// Writes the bytes in the order the block-wise readers fetch them: the
// leading n mod 1024 first, then each block of 1024.
void writeFile(const QString& path, const QByteArray& bytes, bool inBlocks)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        throw accessError();
    bool ok = true;
    if (!inBlocks) {
        ok = file.write(bytes) == bytes.size();
    } else {
        const qsizetype head = bytes.size() % kBlockSize;
        ok = file.write(bytes.constData(), head) == head;
        for (qsizetype at = head; ok && at < bytes.size(); at += kBlockSize)
            ok = file.write(bytes.constData() + at, kBlockSize) == kBlockSize;
    }
    file.close();
    if (!ok || file.error() != QFileDevice::NoError)
        throw accessError();
}

// 481 when the file holds no picture.
QImage loadPicture(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    QImage picture = reader.read();
    if (picture.isNull())
        throw VbError(platform::vberr::InvalidPicture);
    return picture;
}

// The picture readers: the field's bytes through a temporary file.
QImage pictureFromField(const Field& f, const QString& folder, bool inBlocks)
{
    const QByteArray bytes = fieldBytes(f);
    const TemporaryFile temporary(folder);
    writeFile(temporary.path(), bytes, inBlocks);
    return loadPicture(temporary.path());
}

} // namespace

clsADODBServices& clsADODBServices::defaultInstance()
{
    static clsADODBServices instance;
    return instance;
}

void clsADODBServices::PutImageInField(const Field& f, const QString& File) const
{
    platform::guarded(kErrorContext.closing(QStringLiteral("PutImageInField")), libraryTitle(), [&] {
        requireField(f);
        QFile file(platform::nativePath(File));
        openForReading(file);
        const QByteArray bytes = readBlock(file, file.size());
        file.close();
        f.setValue(platform::Variant(bytes));
    });
}

QImage clsADODBServices::GetImageFromField(const Field& f) const
{
    auto report = [](const VbError& error) {
        platform::MsgBox(QStringLiteral("ERROR  ") + QString::number(error.number()) + QStringLiteral(": ")
                             + error.description(),
                         platform::mb::OKOnly, libraryTitle());
    };
    try {
        return pictureFromField(f, temporaryFolder_, false);
    } catch (const VbError& error) {
        report(error);
    } catch (const std::exception& error) {
        report(platform::asVbError(error));
    }
    return QImage();
}

void clsADODBServices::PutLargeImageInField(const Field& f, const QString& File) const
{
    platform::guarded(kErrorContext.closing(QStringLiteral("PutLargeImageInField")), libraryTitle(), [&] {
        requireField(f);
        QFile file(platform::nativePath(File));
        openForReading(file);
        const qsizetype size = file.size();
        // The first block replaces the field's value; the others are
        // appended to it.
        QByteArray stored;
        auto append = [&](qsizetype count) {
            stored += readBlock(file, count);
            f.setValue(platform::Variant(stored));
        };
        if (size == 0)
            f.setValue(platform::Variant(QByteArray("")));
        if (size % kBlockSize != 0)
            append(size % kBlockSize);
        for (qsizetype block = 0; block < size / kBlockSize; ++block)
            append(kBlockSize);
    });
}

QImage clsADODBServices::GetLargeImageFromField(const Field& f) const
{
    return platform::guarded(QImage(), kErrorContext.closing(QStringLiteral("GetLargeImageFromField")), libraryTitle(),
                             [&](QImage& result) { result = pictureFromField(f, temporaryFolder_, true); });
}

QString clsADODBServices::RecordLocation(platform::db::Recordset* adoRs, const QString& Title) const
{
    try {
        if (!adoRs)
            throw objectNotSet();
        if (adoRs->isEOF() || adoRs->isBOF())
            return QString();
        const int position = adoRs->AbsolutePosition();
        return Title + QString::number(position) + QStringLiteral(" de ") + QString::number(adoRs->RecordCount());
    } catch (const std::exception&) {
        return QStringLiteral("VOID");
    }
}

void clsADODBServices::PutPictureInField(const Field& f, const QImage& pic) const
{
    platform::guarded(kErrorContext.closing(QStringLiteral("PutPictureInField")), libraryTitle(), [&] {
        if (pic.isNull())
            throw objectNotSet();
        const TemporaryFile temporary(temporaryFolder_);
        QImageWriter writer(temporary.path(), "bmp");
        if (!writer.write(pic))
            throw accessError();
        PutImageInField(f, temporary.path());
    });
}

} // namespace tarvolib
