#pragma once
// The file operations that reach the disk in some folders, in their order.
// While a DiarioDeDisco lives, every SQLite connection opened through the
// default VFS (which this one wraps and replaces; connections opened before
// the first DiarioDeDisco keep the plain VFS) logs what it does to a file of
// a watched folder: the file made, each write and truncation, each sync and
// each deletion; and each sync of such a folder that the unix VFS makes on
// its own (after a new journal's first sync, after a deletion at
// synchronous=EXTRA), seen where it opens the folder to sync it. What the
// program does to its own files is logged by the code that does it
// (anota()). CorteDeLuz.h replays the log as a power cut may leave it.
//
//   DiarioDeDisco diario;             // before the code under test opens
//   diario.vigila(carpeta);           // its files as they stand: on the disk
//   ...
//   for (const OperacionDisco& op : diario.operaciones()) ...

#include <QByteArray>
#include <QString>

#include <map>
#include <vector>

namespace testsupport {

struct OperacionDisco {
    enum class Tipo { Crea, Escribe, Trunca, Sincroniza, SincronizaCarpeta, Renombra, Borra };
    Tipo tipo = Tipo::Crea;
    QString ruta;     // absolute; the folder's own for SincronizaCarpeta
    QString destino;  // the new name of Renombra
    qint64 desde = 0; // where Escribe writes; the size Trunca leaves
    QByteArray datos; // what Escribe writes
};

// "escribe 4096 bytes en 1024 de …/tarvo33.mdb-journal", for a failure's
// message.
QString describe(const OperacionDisco& operacion);

class DiarioDeDisco {
public:
    DiarioDeDisco();
    ~DiarioDeDisco();
    DiarioDeDisco(const DiarioDeDisco&) = delete;
    DiarioDeDisco& operator=(const DiarioDeDisco&) = delete;

    // From here on the files of `carpeta` are logged; those it holds now
    // (but the WAL index, which is memory) are what the disk holds.
    void vigila(const QString& carpeta);
    // Whether `ruta` lies in a watched folder.
    bool vigilada(const QString& ruta) const;
    void anota(OperacionDisco operacion);

    // The watched folders' files as vigila() found them: path → bytes.
    std::map<QString, QByteArray> inicial() const;
    std::vector<OperacionDisco> operaciones() const;
};

} // namespace testsupport
