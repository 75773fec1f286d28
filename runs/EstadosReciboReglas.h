#pragma once
// The rules of the bulk receipt-state change (frmESTADOSRECIBO), below the
// dialog: the twelve receipt-state texts of its lists, its warning, and the
// walk that sets the receipt state of the run's direct-debit invoices.

#include "invoices/RemesaEnCurso.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace platform::db {
class Recordset;
}

namespace runs::EstadosRecibo {

// The texts of both lists, in their order.
const QStringList& textosEstados();

// The question before the change: every direct debit, or those whose
// receipt is in the state of that text.
QString pregunta(bool todos, const QString& textoActual);

// Walks the invoices from the first, direct debits ("AC") only. With todos
// every receipt not already in codigoNuevo gets it (the mark untouched);
// otherwise every receipt in codigoActual gets it, and loses its
// next-remittance mark when the new state is "NR", "CO", "R1"-"R3" or "AN".
// All or nothing (cambiaEnBloque): the number changed; after an error no
// invoice has changed and the error reaches the caller.
int cambiaRecibos(platform::db::Recordset& facturas, bool todos, const QString& codigoActual,
                  const QString& codigoNuevo);

// How many of the invoices cambiaRecibos would change need the sent-receipt
// question: receipts the bank holds a charge for that go back to pending.
// Returns recorded and receipts presented again are not counted, nor
// receipts a remittance left half done marked (`sinTerminar`): their file
// never reached the bank.
int cargadosQueVuelvenAPendiente(platform::db::Recordset& facturas, bool todos, const QString& codigoActual,
                                  const QString& codigoNuevo,
                                  const std::vector<invoices::Recibos::RemesaSinTerminar>& sinTerminar = {});

// The receipts cambiaRecibos would change that a remittance left half done
// marked (its file not yet under its final name), and those files' names;
// the other receipts those remittances marked, still as their marks left
// them, that it would leave (they go back to pending when each is settled
// without its file), and what their files charge them, when every such
// record says so.
struct EnRemesasSinTerminar {
    int recibos = 0;
    QStringList ficheros;
    int otros = 0;
    std::int64_t centimosOtros = 0;
    bool conImportes = true;
};
EnRemesasSinTerminar enRemesasSinTerminar(platform::db::Recordset& facturas, bool todos, const QString& codigoActual,
                                          const QString& codigoNuevo,
                                          const std::vector<invoices::Recibos::RemesaSinTerminar>& sinTerminar);

// The question before changing such receipts (`cargados` others the bank
// holds a charge for among them): that remittance will not be completed,
// and what becomes of its other receipts.
QString preguntaRemesasSinTerminar(const EnRemesasSinTerminar& sinTerminar, int cargados);

} // namespace runs::EstadosRecibo
