#pragma once
// The grouped debit records: one receipt per payer over every qualifying
// invoice of the contract (all runs). The receipt charges the sum of its
// invoices' net amounts (gross less the amount on account; invoices of net
// 0 or less are left out, and so is a payer whose sum is 0 or less); the
// concept records 56-81 to 56-85 list the description (characters 41-80)
// and then, for at most seven invoices, each one's concept and net amount,
// three 40-character fields per record. The file is open and holds the two
// headers.
//
// Every receipt is filled before any is written: on any error nothing is
// written, a critical box tells why and the result is 0 receipts; so it is
// when a qualifying invoice with an amount to collect fits no payer's
// receipt (no payer's NIF, or a payer or user the contract lacks), named in
// the box, and when the sum passes what the file holds. A payer whose sum
// alone passes what a receipt's field holds gets no receipt: it is left
// out, named in a box with its invoices, and blocks no other (Recibos.h
// ExcluyeRecibo). A contract without receipts also gives 0.

#include "invoices/Recibos.h"

#include <QString>

#include <memory>

namespace invoices {
class FicheroRemesa;
}

namespace platform::db {
class Recordset;
}

namespace invoices::Recibos {

// anyoFact and numFact play no part in this mode.
RecibosGrabados GrabaRecibosAgrupados(const QString& codEmpresa, const QString& codCto, const QString& anyoFact,
                                      const QString& numFact, FicheroRemesa& fichero, bool conDomicilio);
// The same receipts filled and not written (for the driver's checks);
// `recibos`, when given, are the contract's receipt rows already read
// (FacturasRemesa.h LeeRecibos), not read again.
RecibosPreparados PreparaRecibosAgrupados(const QString& codEmpresa, const QString& codCto, bool conDomicilio,
                                          const std::shared_ptr<platform::db::Recordset>& recibos = nullptr);

// The concept fields of one receipt in order (a multiple of three, blanks
// at the end), for a description and the listed invoices' (concept, amount
// text) pairs; at most seven invoices are taken.
QStringList camposConceptoAgrupados(const QString& descripcion, const QList<QPair<QString, QString>>& facturas);

} // namespace invoices::Recibos
