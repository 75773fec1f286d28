#pragma once
// The rules of the bulk receipt-state change (frmESTADOSRECIBO), below the
// dialog: the twelve receipt-state texts of its lists, its warning, and the
// walk that sets the receipt state of the run's direct-debit invoices.

#include <QString>
#include <QStringList>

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
// Returns recorded and receipts presented again are not counted.
int cargadosQueVuelvenAPendiente(platform::db::Recordset& facturas, bool todos, const QString& codigoActual,
                                  const QString& codigoNuevo);

} // namespace runs::EstadosRecibo
