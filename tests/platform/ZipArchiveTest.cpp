#include "platform/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace platform;

namespace {

class ZipArchiveTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("uno")));
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("dos")));
        ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("out")));
        text_ = QStringLiteral("N19 remesa de recibos, ñ €\r\n").repeated(200).toUtf8();
        for (int i = 0; i < 70000; ++i)
            binary_.append(static_cast<char>((i * 7919) % 251));
        textPath_ = create(QStringLiteral("uno/REC0001.PR1"), text_);
        binaryPath_ = create(QStringLiteral("dos/gestión.mdb"), binary_);
    }

    QString create(const QString& relative, const QByteArray& bytes) const
    {
        const QString path = dir_.filePath(relative);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QString out(const QString& name) const { return dir_.filePath(QStringLiteral("out/") + name); }

    // Everything in the output folder, hidden files included.
    QStringList outFolder() const
    {
        return QDir(dir_.filePath(QStringLiteral("out")))
            .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
    }

    QTemporaryDir dir_;
    QByteArray text_;
    QByteArray binary_;
    QString textPath_;
    QString binaryPath_;
};

} // namespace

TEST_F(ZipArchiveTest, PacksFilesDeflatedUnderTheirBareNames)
{
    const QString archive = out(QStringLiteral("copia.zip"));
    QString error = QStringLiteral("stale");
    ASSERT_TRUE(writeZipArchive(archive, {textPath_, binaryPath_}, &error)) << error.toStdString();
    EXPECT_EQ(QString(), error);

    EXPECT_EQ((QStringList{QStringLiteral("REC0001.PR1"), QStringLiteral("gestión.mdb")}), zipEntryNames(archive));
    EXPECT_EQ(text_, readZipEntry(archive, QStringLiteral("REC0001.PR1")));
    EXPECT_EQ(binary_, readZipEntry(archive, QStringLiteral("gestión.mdb")));
    EXPECT_TRUE(readZipEntry(archive, QStringLiteral("rec0001.pr1")).isNull());
    EXPECT_TRUE(readZipEntry(archive, QStringLiteral("uno/REC0001.PR1")).isNull());

    // The first local header names method 8 (deflate) and the repeated text shrank.
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GT(bytes.size(), 30);
    EXPECT_EQ(QByteArray("PK\x03\x04", 4), bytes.left(4));
    EXPECT_EQ(8, static_cast<unsigned char>(bytes.at(8)) | (static_cast<unsigned char>(bytes.at(9)) << 8));
    EXPECT_LT(bytes.size(), text_.size() / 4 + binary_.size() + 1024);

    // Nothing is left beside the archive.
    EXPECT_EQ(QStringList{QStringLiteral("copia.zip")}, outFolder());
    EXPECT_TRUE(QFile(archive).permissions() & QFile::ReadOther);
}

TEST_F(ZipArchiveTest, ReplacesAnExistingArchive)
{
    const QString archive = out(QStringLiteral("copia.zip"));
    ASSERT_TRUE(writeZipArchive(archive, {textPath_, binaryPath_}));
    ASSERT_TRUE(writeZipArchive(archive, {binaryPath_}));
    EXPECT_EQ(QStringList{QStringLiteral("gestión.mdb")}, zipEntryNames(archive));
    EXPECT_EQ(binary_, readZipEntry(archive, QStringLiteral("gestión.mdb")));
    EXPECT_EQ(QStringList{QStringLiteral("copia.zip")}, outFolder());

    // A non-archive file at the path is replaced too.
    const QString plain = create(QStringLiteral("out/plain.zip"), "not a zip");
    ASSERT_TRUE(writeZipArchive(plain, {textPath_}));
    EXPECT_EQ(QStringList{QStringLiteral("REC0001.PR1")}, zipEntryNames(plain));
}

TEST_F(ZipArchiveTest, FailuresLeaveNothingUnderTheFinalName)
{
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("out/carpeta.zip")));
    const QString sameName = create(QStringLiteral("dos/REC0001.PR1"), "other");
    struct Case {
        const char* description;
        QString archive;
        QStringList files;
        QString expectedError;
    };
    const std::vector<Case> cases = {
        {"no name", QString(), {textPath_}, QStringLiteral("Debe indicar un nombre de fichero correcto.")},
        {"no files", out(QStringLiteral("a.zip")), {}, QStringLiteral("No hay fichero para comprimir.")},
        {"missing input", out(QStringLiteral("a.zip")), {textPath_, dir_.filePath(QStringLiteral("uno/falta.txt"))},
         QStringLiteral("No existe el fichero \"") + dir_.filePath(QStringLiteral("uno/falta.txt")) + "\"."},
        {"a folder as input", out(QStringLiteral("a.zip")), {dir_.filePath(QStringLiteral("dos"))},
         QStringLiteral("\"") + dir_.filePath(QStringLiteral("dos")) + "\" no es un fichero."},
        {"two inputs, one bare name", out(QStringLiteral("a.zip")), {textPath_, sameName},
         QStringLiteral("Hay más de un fichero con el nombre \"REC0001.PR1\"; el fichero comprimido no puede "
                        "guardarlos todos.")},
        {"missing output folder", dir_.filePath(QStringLiteral("falta/a.zip")), {textPath_},
         QStringLiteral("La carpeta de salida \"") + dir_.filePath(QStringLiteral("falta")) + "\" no existe."},
        {"output path is a folder", out(QStringLiteral("carpeta.zip")), {textPath_},
         QStringLiteral("No se puede crear el fichero comprimido \"") + out(QStringLiteral("carpeta.zip"))
             + "\": ya existe una carpeta con ese nombre."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        QString error;
        EXPECT_FALSE(writeZipArchive(c.archive, c.files, &error));
        EXPECT_EQ(c.expectedError, error);
        if (!c.archive.isEmpty()) {
            EXPECT_FALSE(QFileInfo(c.archive).isFile());
        }
        EXPECT_EQ(QStringList{QStringLiteral("carpeta.zip")}, outFolder());
    }
    EXPECT_FALSE(QDir(dir_.filePath(QStringLiteral("falta"))).exists());
}

TEST_F(ZipArchiveTest, AFailedWriteKeepsThePreviousArchive)
{
    const QString archive = out(QStringLiteral("copia.zip"));
    ASSERT_TRUE(writeZipArchive(archive, {textPath_}));
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    struct Case {
        const char* description;
        QStringList files;
    };
    const std::vector<Case> cases = {
        {"refused before writing", {binaryPath_, dir_.filePath(QStringLiteral("falta.txt"))}},
        // An ordinary file whose reading fails only when libzip packs it.
        {"libzip fails while closing", {binaryPath_, QStringLiteral("/proc/self/mem")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        QString error;
        EXPECT_FALSE(writeZipArchive(archive, c.files, &error));
        EXPECT_FALSE(error.isEmpty());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(before, file.readAll());
        file.close();
        EXPECT_EQ(QStringList{QStringLiteral("copia.zip")}, outFolder());
    }
}

TEST_F(ZipArchiveTest, AWriteLibzipCannotFinishIsReportedFalse)
{
    // A folder where nothing can be created, even by root.
    const QString archive = QStringLiteral("/proc/tarvo-zip-test.zip");
    QString error;
    EXPECT_FALSE(writeZipArchive(archive, {textPath_}, &error));
    EXPECT_TRUE(error.startsWith(QStringLiteral("No se ha podido crear el fichero comprimido \"") + archive + "\": "))
        << error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(archive));
}

TEST_F(ZipArchiveTest, ReadersGiveNothingForAMissingArchive)
{
    EXPECT_TRUE(zipEntryNames(out(QStringLiteral("falta.zip"))).isEmpty());
    EXPECT_TRUE(readZipEntry(out(QStringLiteral("falta.zip")), QStringLiteral("x")).isNull());
    EXPECT_TRUE(zipEntryNames(textPath_).isEmpty());
}

TEST_F(ZipArchiveTest, AnArchiveBuiltInMemoryHoldsItsEntriesAndTouchesNoDisk)
{
    QString error = QStringLiteral("stale");
    const QByteArray bytes = zipArchiveBytes({{QStringLiteral("C0001_REC.PR1"), text_},
                                              {QStringLiteral("gestión.mdb"), binary_},
                                              {QStringLiteral("vacío.txt"), QByteArray()}},
                                             &error);
    ASSERT_FALSE(bytes.isNull()) << error.toStdString();
    EXPECT_EQ(QString(), error);
    EXPECT_TRUE(outFolder().isEmpty());

    const QString archive = create(QStringLiteral("out/memoria.zip"), bytes);
    EXPECT_EQ((QStringList{QStringLiteral("C0001_REC.PR1"), QStringLiteral("gestión.mdb"), QStringLiteral("vacío.txt")}),
              zipEntryNames(archive));
    EXPECT_EQ(text_, readZipEntry(archive, QStringLiteral("C0001_REC.PR1")));
    EXPECT_EQ(binary_, readZipEntry(archive, QStringLiteral("gestión.mdb")));
    EXPECT_EQ(QByteArray(""), readZipEntry(archive, QStringLiteral("vacío.txt")));
    EXPECT_TRUE(checkedZipEntries(archive).has_value());
    EXPECT_EQ(8, static_cast<unsigned char>(bytes.at(8)) | (static_cast<unsigned char>(bytes.at(9)) << 8));

    // Nothing to pack, or two entries of one name: no archive.
    EXPECT_TRUE(zipArchiveBytes({}, &error).isNull());
    EXPECT_EQ(QStringLiteral("No hay fichero para comprimir."), error);
    EXPECT_TRUE(zipArchiveBytes({{QStringLiteral("a"), text_}, {QStringLiteral("a"), binary_}}, &error).isNull());
    EXPECT_FALSE(error.isEmpty());
}
