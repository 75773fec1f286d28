#pragma once
// A read-only stand-in for the machine's registry: keys under a root, each
// holding named values of a type.
//
// The values live in one installation settings file (absent by default, so
// every key is missing): machineRegistryFile(), which is
// programFolder() + "/machine-registry.ini" unless setMachineRegistryFile
// chose another. Layout:
//
//   [HKEY_LOCAL_MACHINE\SOFTWARE\Vendor\Tool]
//   PATH=/usr/bin/tool            ; a string value
//   Limit=dword:00000010          ; a 32-bit value, hexadecimal
//   Blob=hex:01,02,ff             ; binary bytes
//
// A section names the root and the key path, joined by "\"; roots and key
// paths match case-insensitively, as do value names. A string may be put
// between double quotes (kept blanks). Lines starting with ";" or "#" are
// comments. Nothing is ever written.

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

enum class RegistryRoot { ClassesRoot, CurrentUser, LocalMachine, Users };

enum class RegistryValueType { String, DWord, Binary };

struct RegistryValue {
    RegistryValueType type = RegistryValueType::String;
    // A string's UTF-8 bytes with its terminating NUL; a DWORD's four bytes,
    // least significant first; the bytes of a binary value.
    QByteArray data;
};

// "HKEY_LOCAL_MACHINE" and so on.
QString registryRootName(RegistryRoot root);

void setMachineRegistryFile(const QString& path);
QString machineRegistryFile();

// An open key. Reading a value of a key that was not open gives nothing.
class RegistryKey {
public:
    // Opens root\path; isOpen() is false when the key does not exist (or the
    // file cannot be read).
    RegistryKey(RegistryRoot root, const QString& path);

    bool isOpen() const { return open_; }
    void close();
    // The named value; nullopt when the key is closed or has no such value.
    std::optional<RegistryValue> value(const QString& name) const;

private:
    bool open_ = false;
    RegistryRoot root_;
    QString path_;
};

} // namespace platform
