#pragma once
// Renumbering a run's payer invoices: new per-user numbers in the list's
// order, all in one transaction on the list's connection.

#include <QString>

namespace platform::db {
class Recordset;
}

namespace runs {

// The question before renumbering: the numbering field's label without
// its last character and the kind the field shows.
QString preguntaRenumerar(const QString& etiqueta, const QString& tipoMostrado);

// Gives the list's invoices, in its current order, the per-user numbers
// primerNumero, primerNumero + 1, … ("0000") and the first row's letter:
// first with the letter "@" (so no new key meets an old one), then with
// the letter. Writes through the list's connection in one transaction;
// any failure (a key clash, a number wider than the column's four digits)
// rolls everything back and reaches the caller. The list itself is not requeried.
void renumeraFacturasPorUsuario(platform::db::Recordset& lista, int primerNumero);

} // namespace runs
