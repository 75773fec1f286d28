#pragma once
// The immutable flag of a file or folder (FS_IMMUTABLE_FL), which root too
// must obey: an immutable folder takes no new entry and loses, renames or
// replaces none, as a read-only share or a folder without write permission
// does to a desk.
//
//   const CarpetaInmutable cerrada(carpeta);
//   if (!cerrada.puesta()) GTEST_SKIP() << "...";

#include <QString>

namespace testsupport {

// Sets or clears the flag; false when the file system or the process's
// rights do not allow it.
bool poneInmutable(const QString& ruta, bool inmutable);

class CarpetaInmutable {
public:
    explicit CarpetaInmutable(QString carpeta) : carpeta_(std::move(carpeta)), puesta_(poneInmutable(carpeta_, true)) {}
    ~CarpetaInmutable()
    {
        if (puesta_)
            poneInmutable(carpeta_, false);
    }
    CarpetaInmutable(const CarpetaInmutable&) = delete;
    CarpetaInmutable& operator=(const CarpetaInmutable&) = delete;

    bool puesta() const { return puesta_; }

private:
    QString carpeta_;
    bool puesta_;
};

} // namespace testsupport
