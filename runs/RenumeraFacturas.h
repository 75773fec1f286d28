#pragma once
// Renumbering a run's payer invoices: new per-user numbers in the list's
// order, all in one transaction on the list's connection.

#include <QList>
#include <QString>
#include <QStringList>

namespace platform::db {
class Recordset;
}

namespace runs {

// The question before renumbering: the numbering field's label without
// its last character and the kind the field shows.
QString preguntaRenumerar(const QString& etiqueta, const QString& tipoMostrado);

// One invoice of the list (its seven key values) and the letter and
// per-user number ("0000") the renumbering gives it.
struct NumeroNuevo {
    QStringList clave;
    QString letra;
    QString numero;
};

// What the renumbering gives the list's invoices taken in that order (a
// recordset sort), from primerNumero on, without the invoice whose key is
// sinFactura. Nothing is written.
QList<NumeroNuevo> numerosNuevos(platform::db::Recordset& lista, const QString& orden, int primerNumero,
                                  const QStringList& sinFactura = {});

// How many of those that get another letter or number hold a receipt sent
// to the bank (read afresh): the bank file names them by their old number.
int enviadasQueCambianDeNumero(platform::db::Recordset& lista, const QString& orden, int primerNumero,
                               const QStringList& sinFactura = {});

// Gives the list's invoices, in its current order, the per-user numbers
// primerNumero, primerNumero + 1, … ("0000") and the first row's letter:
// first with the letter "@" (so no new key meets an old one), then with
// the letter. Writes through the list's connection in one transaction;
// any failure (a key clash, a number wider than the column's four digits)
// rolls everything back and reaches the caller. The list itself is not requeried.
void renumeraFacturasPorUsuario(platform::db::Recordset& lista, int primerNumero);

} // namespace runs
