#pragma once
// Renumbering a run's payer invoices: new per-user numbers in the list's
// order, all in one transaction on the list's connection; deleting one
// invoice with the renumbering of the rest; and the year's counters
// brought up to date in the same transaction.

#include "invoices/ConsultasDetallesFactura.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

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
// the letter. Writes through the list's connection in one transaction,
// logged once per run of the list (billing/FacturacionesEnBloque.h);
// any failure (a key clash, a number wider than the column's four digits)
// rolls everything back and reaches the caller. The list itself is not requeried.
void renumeraFacturasPorUsuario(platform::db::Recordset& lista, int primerNumero);

// In one transaction on the list's connection: the list's invoices
// renumbered in its order from primerNumero (none when not given), then
// the counters of the company, contract and year (two digits) brought up
// to date. Counters that cannot be stored are said and answer False; a
// failure of the renumbering reaches the caller. Either way nothing
// changed. The list is not requeried.
bool renumeraConContadores(platform::db::Recordset& lista, std::optional<int> primerNumero, const QString& empresa,
                           const QString& contrato, const QString& anyo);

// In one transaction on the list's connection: the invoice of that key
// deleted (its lines go by cascade); under per-user numbering 2 or 3, with
// invoices left, the rest renumbered in printed-number order from
// primerNumero (kind 3: from 1); the year's counters brought up to date.
// False, or a failure reaching the caller, leave every invoice, number and
// counter as it was (as renumeraConContadores). The list is requeried
// inside; its sort may have changed.
bool eliminaYRenumera(platform::db::Recordset& lista, const invoices::ClaveFacturaPagador& clave, int tipo,
                      int primerNumero);

} // namespace runs
