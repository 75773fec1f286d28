#pragma once
// The size and SHA-256 of a file as it stands on the disk, read in large
// blocks (a file of megabytes costs a few reads, and the digest is
// OpenSSL's, many times cheaper than QCryptographicHash's).

#include <QString>

#include <cstdint>
#include <optional>

namespace platform {

struct FileDigest {
    std::int64_t bytes = 0;
    QString sha256; // lower-case hex, 64 characters
};

// The file at `path` read to its end; nullopt when it cannot be opened or
// read.
std::optional<FileDigest> fileDigest(const QString& path);

} // namespace platform
