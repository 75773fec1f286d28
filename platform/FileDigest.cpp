/*
 * Computes a file's byte count and SHA-256 in one pass: the file is opened unbuffered, each block
 * read is fed to an OpenSSL digest context, and the final digest becomes lower-case hex. A failure
 * to open, read or hash gives nullopt.
 */
#include "platform/FileDigest.h"

#include <QFile>

#include <openssl/evp.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace platform {

std::optional<FileDigest> fileDigest(const QString& path)
{
    QFile file(path);
    // Unbuffered: each block read straight from the file.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1)
        return std::nullopt;
    constexpr qint64 kBlock = 1 << 20;
    // The buffer is the file's size capped at 1 MiB, and at least one byte so that an empty file
    // still gets a usable buffer: a 300-byte file gets 300 bytes, a 5 MB file gets 1 MiB.
    std::vector<char> block(static_cast<std::size_t>(std::min<qint64>(kBlock, std::max<qint64>(file.size(), 1))));
    // The size reported is what was hashed, not file.size(), so it matches the digest even if the
    // file changed after opening.
    std::int64_t bytes = 0;
    for (;;) {
        const qint64 read = file.read(block.data(), static_cast<qint64>(block.size()));
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            break;
        if (EVP_DigestUpdate(context.get(), block.data(), static_cast<std::size_t>(read)) != 1)
            return std::nullopt;
        bytes += read;
    }
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return std::nullopt;
    const QByteArray hex = QByteArray(reinterpret_cast<const char*>(digest), static_cast<qsizetype>(length)).toHex();
    return FileDigest{bytes, QString::fromLatin1(hex)};
}

} // namespace platform
