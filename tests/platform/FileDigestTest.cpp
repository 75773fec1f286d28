/*
 * Checks that fileDigest returns a file's byte count and the lowercase hex SHA-256 of its whole
 * content, compared against QCryptographicHash over the same bytes. It must return no value for a
 * path it cannot read.
 */
#include "platform/FileDigest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace platform;

// Empty, small, and across the block size: the size and the SHA-256 of
// every byte on the disk.
TEST(FileDigestTest, SizeAndSha256OfTheWholeFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The sizes are zero, a small file, and exactly 1 MiB, one byte more and 3 MiB. A read that
    // stopped at a chunk edge or dropped the final byte would change the size or the hash.
    for (const qsizetype size : {qsizetype(0), qsizetype(162), qsizetype(1 << 20), qsizetype((1 << 20) + 1), qsizetype(3 << 20)}) {
        QByteArray content(size, Qt::Uninitialized);
        for (qsizetype i = 0; i < size; ++i)
            content[i] = static_cast<char>((i * 131) ^ (i >> 9));
        const QString path = dir.filePath(QStringLiteral("f%1").arg(size));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(size, file.write(content));
        file.close();
        const auto digest = fileDigest(path);
        ASSERT_TRUE(digest.has_value()) << size;
        EXPECT_EQ(size, digest->bytes);
        EXPECT_EQ(QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex()),
                  digest->sha256)
            << size;
    }
}

TEST(FileDigestTest, NothingForAFileThatCannotBeRead)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_FALSE(fileDigest(dir.filePath(QStringLiteral("missing"))).has_value());
    // A folder path also yields no value.
    EXPECT_FALSE(fileDigest(dir.path()).has_value()); // a folder
}
