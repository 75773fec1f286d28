// Reading an archive back to check it: the directory's sizes and CRC-32s
// against the data, and damaged or foreign files refused.

#include "platform/ZipArchive.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

namespace {

class ZipArchiveCheckTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    QString create(const QString& name, const QByteArray& bytes) const
    {
        const QString path = dir_.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    QByteArray read(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
};

} // namespace

TEST_F(ZipArchiveCheckTest, FileCrc32MatchesTheStandardCheckValues)
{
    EXPECT_EQ(fileCrc32(create(QStringLiteral("vacio"), QByteArray())), 0u);
    EXPECT_EQ(fileCrc32(create(QStringLiteral("digitos"), QByteArray("123456789"))), 0xCBF43926u);
    EXPECT_EQ(fileCrc32(dir_.filePath(QStringLiteral("no-existe"))), std::nullopt);
}

TEST_F(ZipArchiveCheckTest, ListsEntriesWithTheirSizesAndCrcs)
{
    QByteArray big;
    for (int i = 0; i < 200000; ++i)
        big.append(static_cast<char>((i * 7919) % 251));
    const QString first = create(QStringLiteral("copia.mdb"), big);
    const QString second = create(QStringLiteral("nota.txt"), QByteArray("Copia de Seguridad"));
    const QString archive = dir_.filePath(QStringLiteral("copia.mdb.zip"));
    ASSERT_TRUE(writeZipArchive(archive, {first, second}));

    QString error = QStringLiteral("stale");
    const auto entries = checkedZipEntries(archive, &error);
    ASSERT_TRUE(entries.has_value()) << error.toStdString();
    EXPECT_TRUE(error.isEmpty());
    ASSERT_EQ(entries->size(), 2u);
    EXPECT_EQ((*entries)[0].name, QStringLiteral("copia.mdb"));
    EXPECT_EQ((*entries)[0].size, big.size());
    EXPECT_EQ((*entries)[0].crc32, fileCrc32(first));
    EXPECT_EQ((*entries)[1].name, QStringLiteral("nota.txt"));
    EXPECT_EQ((*entries)[1].crc32, fileCrc32(second));
}

TEST_F(ZipArchiveCheckTest, RefusesDamagedOrForeignFiles)
{
    QByteArray data;
    for (int i = 0; i < 100000; ++i)
        data.append(static_cast<char>((i * 31) % 253));
    const QString file = create(QStringLiteral("copia.mdb"), data);
    const QString archive = dir_.filePath(QStringLiteral("bueno.zip"));
    ASSERT_TRUE(writeZipArchive(archive, {file}));
    const QByteArray good = read(archive);
    ASSERT_GT(good.size(), 200);

    QByteArray flipped = good;
    // Inside the deflated data: past the local header (30 bytes + name).
    flipped[60] = static_cast<char>(flipped[60] ^ 0x55);
    flipped[61] = static_cast<char>(flipped[61] ^ 0x55);

    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const std::vector<Case> cases = {
        {"damaged data", flipped},
        {"cut short", good.left(good.size() - 30)},
        {"no archive at all", QByteArray("SQLite format 3").repeated(50)},
        {"empty file", QByteArray()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = create(QStringLiteral("malo.zip"), c.bytes);
        QString error;
        EXPECT_FALSE(checkedZipEntries(path, &error).has_value());
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_FALSE(checkedZipEntries(dir_.filePath(QStringLiteral("no-existe.zip"))).has_value());
}
