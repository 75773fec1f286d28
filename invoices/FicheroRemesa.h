#pragma once
// The remittance file on disk: fixed records of 162 characters, each
// followed by CR LF (164 bytes), one byte per character in Windows-1252
// (a character the code page lacks becomes "?", a control character a
// blank).
//
// The records go to a temporary file beside the final path, named after it
// ("<final name>.XXXXXX.tmp") and locked until it is discarded or the
// object goes (the file keeps it under its final name). completa() closes it
// once every record is in (the lock stays);
// empaqueta() packs it into a second locked temporary
// ("<final name>.zip.XXXXXX.tmp"), one entry under the final file's bare
// name; commit() renames the file, and the archive when there is one ("<final
// name>.zip"), over their final names; discard() (or destruction without
// commit) deletes the temporaries. Nothing appears under a final name until
// commit(). A failed step leaves the final names as they were, but for one:
// when the archive cannot take its name after the file took its own, the
// file is removed again, and a file the clerk had agreed to replace is gone
// with it. The final files get the permissions of any new file (0666 less
// the umask). abre() first removes the temporaries of remittances that ended
// without either (a killed program): those of both kinds with the same
// extension in the folder whose lock is free.
//
// With an etiqueta (setEtiqueta(), before abre()) the temporaries are named
// "<final name>.<etiqueta>.XXXXXX.tmp" and only leftovers of that etiqueta
// are removed: the program gives one per database and computer, so that a
// database never takes another's file (nor another computer's, whose locks
// may not reach) for a leftover.
//
// Durability: completa() and empaqueta() sync the temporaries' bytes to the
// disk, so that a file recorded as complete survives a power cut; commit()
// syncs the folder's entries once the names are given.
//
// Failures: abre() and escribe() raise a platform::VbError (75 when the
// temporary file cannot be made, 5 for a record that is not exactly 162
// characters, which is never written, 57 for a failed write); completa(),
// empaqueta() and commit() give false (a failed completa() or commit()
// discards everything). The protected steps may be overridden to inject
// failures.

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>

class QFile;

namespace invoices {

class FicheroRemesa {
public:
    explicit FicheroRemesa(QString rutaFinal);
    virtual ~FicheroRemesa();
    FicheroRemesa(const FicheroRemesa&) = delete;
    FicheroRemesa& operator=(const FicheroRemesa&) = delete;

    const QString& rutaFinal() const { return rutaFinal_; }
    void setEtiqueta(const QString& etiqueta) { etiqueta_ = etiqueta; }
    const QString& etiqueta() const { return etiqueta_; }
    // The final path of the archive: rutaFinal() + ".zip".
    QString rutaArchivo() const;
    // Empty until abre() / empaqueta().
    QString rutaTemporal() const;
    QString rutaTemporalArchivo() const;
    bool abierto() const;
    bool confirmado() const { return confirmado_; }

    void abre();
    void escribe(const QString& registro);
    std::int64_t registrosEscritos() const { return registros_; }

    bool completa();
    // False, with the reason in *error, when the archive cannot be made.
    bool empaqueta(QString* error = nullptr);
    bool commit();
    void discard();

    // The record's bytes in Windows-1252 followed by CR LF.
    static QByteArray codifica(const QString& registro);

    // A write or the close failed for want of room on the folder's disk.
    bool sinEspacio() const { return sinEspacio_; }

    // Whether a file stands under the final name that is not the one that
    // stood there (if any) when abre() ran: another remittance gave it.
    bool nombreTomadoPorOtro() const;

    // Opens `fichero` (its name set) and takes its lock; false when it
    // cannot be opened or another remittance holds the lock.
    static bool tomaSiLibre(QFile& fichero);
    // Syncs the entries of the folder of `ruta` to the disk.
    static void sincronizaCarpeta(const QString& ruta);
    // Whether this desk can make, name and remove files in `carpeta`: a
    // file is made there and removed at once.
    static bool carpetaAdmiteCambios(const QString& carpeta);

    // Removes the temporaries of both kinds, with the extension of
    // `rutaFinal` and the etiqueta given (none: those named without one),
    // in its folder, that no remittance holds (left by one that ended
    // without either).
    static void eliminaRestos(const QString& rutaFinal, const QString& etiqueta = QString());

protected:
    // Appends bytes to the open temporary file; false when not all were written.
    virtual bool escribeBytes(const QByteArray& bytes);
    // Flushes and closes the temporary file; false on any error.
    virtual bool cierra();
    // Moves the closed temporary file over the final name.
    virtual bool renombra(const QString& desde, const QString& hasta);
    // Syncs the entries of the final names' folder to the disk, once they
    // are given.
    virtual void sincronizaNombres();
    // After a failed write: the final path's disk has (next to) no room
    // left.
    virtual bool discoLleno() const;

private:
    void liberaBloqueos();

    QString rutaFinal_;
    QString etiqueta_;
    std::unique_ptr<QFile> fichero_;
    std::unique_ptr<QFile> archivo_;
    int guarda_ = -1; // holds the file's lock once it is closed
    std::int64_t registros_ = 0;
    bool completo_ = false;
    bool confirmado_ = false;
    bool sinEspacio_ = false;
    QByteArray previo_; // what stood under the final name at abre()
};

} // namespace invoices
