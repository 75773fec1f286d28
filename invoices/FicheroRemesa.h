#pragma once
// The remittance file on disk: fixed records of 162 characters, each
// followed by CR LF (164 bytes), one byte per character in Windows-1252
// (a character the code page lacks becomes "?", a control character a
// blank).
//
// The records go to a temporary file beside the final path, named after it
// ("<final name>.XXXXXX.tmp") and locked while it is written; commit()
// closes it and renames it over the final name only after a clean close,
// discard() (or destruction without commit) deletes it. A failed step
// leaves the final name as it was. The final file gets the permissions of
// any new file (0666 less the umask). abre() first removes the temporary
// files of remittances that ended without either (a killed program): those
// of the same extension in the folder whose lock is free.
//
// Failures: abre() and escribe() raise a platform::VbError (75 when the
// temporary file cannot be made, 5 for a record that is not exactly 162
// characters, which is never written, 57 for a failed write); commit() gives
// false. The protected steps may be overridden to inject failures.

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
    // Empty until abre().
    QString rutaTemporal() const;
    bool abierto() const;
    bool confirmado() const { return confirmado_; }

    void abre();
    void escribe(const QString& registro);
    std::int64_t registrosEscritos() const { return registros_; }

    bool commit();
    void discard();

    // The record's bytes in Windows-1252 followed by CR LF.
    static QByteArray codifica(const QString& registro);

protected:
    // Appends bytes to the open temporary file; false when not all were written.
    virtual bool escribeBytes(const QByteArray& bytes);
    // Flushes and closes the temporary file; false on any error.
    virtual bool cierra();
    // Moves the closed temporary file over the final name.
    virtual bool renombra(const QString& desde, const QString& hasta);

private:
    void eliminaRestos() const;

    QString rutaFinal_;
    std::unique_ptr<QFile> fichero_;
    std::int64_t registros_ = 0;
    bool confirmado_ = false;
};

} // namespace invoices
