#pragma once
// The check, round after round, that the invoices of a remittance file
// still give the receipts it holds (CambiosEnRemesa.h), and the rows its
// marks write.
//
// A round reads nothing when no desk has written since the file's reads
// began. Otherwise it reads, from the change log (schema/ChangeLog.h), what
// other desks changed since the last round that found nothing (since the
// file's reads, at first) and reads again only the invoices of the file
// those changes touch: a changed invoice or line, or a changed service
// user, payer or billing run of the invoice (for a run whose invoices a
// desk changed as a whole, its marks or their deletion, every invoice of
// it, and every one no longer read as qualifying). When the log cannot
// tell (a file that has none, as a read-only one, a change of the schema,
// changes deleted as too old), or the changes touch a large part of the
// file, the round reads every invoice again in one pass.

#include "invoices/FacturasRemesa.h"
#include "invoices/Recibos.h"

#include "schema/ChangeLog.h"

#include <QHash>
#include <QString>
#include <vector>

namespace invoices::Recibos {

// Where TARVO's change log stands now, read before the first of a file's
// reads (RecibosGrabados::registroEn); a log that cannot be read counts as
// none.
schema::ChangeLogMark PosicionDelRegistro();

class ComprobacionRemesa {
public:
    // `grabados` must outlive the check.
    ComprobacionRemesa(bool todas, const ClaveFacturacion& clave, const RecibosGrabados& grabados);

    // One round, on TARVO as it stands (as the caller's transaction sees
    // it): what became of the file's invoices. Errors reach the caller.
    CambiosEnFacturas comprueba();

    // The rowids of the file's invoices that still qualify, as a JSON
    // array, for the marks: right after a round that found nothing, in the
    // same transaction. Asked before the first round, they are read
    // outside it (the rounds then read again those of the invoices that
    // changed). Errors reach the caller.
    QString filas();

    // The billing runs of the rows filas() gives (the marks log each once:
    // schema::logWholeRuns); the run's own for a run's file.
    const std::vector<schema::WholeRun>& facturaciones();

    // Whether the last round read every invoice again.
    bool ultimaCompleta() const { return ultimaCompleta_; }

private:
    // An invoice's row, and its service user, payer and run as stored.
    struct Fila {
        qint64 rowid = -1;
        QString usuario;
        QString pagador;
        QString facturacion;
    };

    void leeFilas();
    void anotaFila(int indice, const std::vector<platform::Variant>& fila, std::size_t desde);
    void releeFila(int indice);
    void anotaEnMapas(int indice);
    void haceMapas();
    std::vector<int> afectadas(qint64 hasta);

    bool todas_;
    ClaveFacturacion clave_;
    const RecibosGrabados& grabados_;
    QHash<QString, int> indices_; // by the invoice key as stored (textoClave)
    schema::ChangeLogMark comprobadoEn_;
    qint64 desdeLinea_; // lines of higher rowid are new since comprobadoEn_
    bool ultimaCompleta_ = false;
    bool filasLeidas_ = false;
    std::vector<Fila> filas_;
    QString filasJson_; // filas(), until a row changes
    std::vector<schema::WholeRun> facturaciones_; // with filasJson_
    bool mapasHechos_ = false;
    // By folded key (Jet's text comparison).
    QHash<QString, std::vector<int>> porUsuario_;
    QHash<QString, std::vector<int>> porPagador_;
    QHash<QString, std::vector<int>> porFacturacion_;
};

} // namespace invoices::Recibos
