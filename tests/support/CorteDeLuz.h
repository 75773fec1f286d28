#pragma once
// What a power cut may leave of files, replayed from their operations
// (DiarioDeDisco.h) one at a time. A file's bytes reach the disk when the
// file is synced; a folder's entries (a file made, renamed or deleted) when
// the folder is synced. A cut keeps at least what reached the disk
// (firme()) and at most everything done (completo()). The files given at
// the start are on the disk.
//
//   CorteDeLuz corte(diario.inicial());
//   for (const OperacionDisco& op : diario.operaciones()) {
//       corte.aplica(op);
//       ... corte.firme(), corte.completo()
//   }

#include "tests/support/DiarioDeDisco.h"

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

namespace testsupport {

class CorteDeLuz {
public:
    explicit CorteDeLuz(const std::map<QString, QByteArray>& inicial);

    void aplica(const OperacionDisco& operacion);

    // path → bytes.
    std::map<QString, QByteArray> firme() const;
    std::map<QString, QByteArray> completo() const;

private:
    struct Contenido {
        QByteArray vivo;  // as written
        QByteArray firme; // as of the last sync
    };
    std::vector<Contenido> contenidos_;
    std::map<QString, std::size_t> entradas_;       // the folders' entries as they are
    std::map<QString, std::size_t> entradasFirmes_; // as of each folder's last sync
};

} // namespace testsupport
