#pragma once
// Reading the rows of the remittance queries for the debit-record writers:
// texts that must not be Null, amounts taken as 0 when Null, invoice keys,
// and the box that reports a receipt that could not be written.

#include "invoices/Recibos.h"

#include <QString>
#include <stdexcept>
#include <utility>

namespace platform {
class Variant;
}

namespace platform::db {
class Recordset;
}

namespace invoices::Recibos {

// A Null in a column that goes into a record.
class DatoNulo : public std::runtime_error {
public:
    explicit DatoNulo(QString columna) : std::runtime_error("dato nulo"), columna_(std::move(columna)) {}
    const QString& columna() const { return columna_; }

private:
    QString columna_;
};

// A payer's NIF that no bank file can carry: what the box says.
class NifNoAdmitido : public std::runtime_error {
public:
    explicit NifNoAdmitido(QString texto) : std::runtime_error("nif no admitido"), texto_(std::move(texto)) {}
    const QString& texto() const { return texto_; }

private:
    QString texto_;
};

// A receipt's payer NIF as the file writes it (letters in capitals), checked
// as the payer window checks it (forms::revisaNif); NifNoAdmitido naming the
// invoice, the payer, the value and what to correct when the window would
// refuse it.
QString nifParaFichero(const QString& nif, const QString& numero, const QString& numeroUsuario,
                       const QString& titular);

// The column's text; DatoNulo when it is Null.
QString textoRequerido(const platform::db::Recordset& rs, const QString& columna);
// The column's text; empty when Null.
QString textoOpcional(const platform::db::Recordset& rs, const QString& columna);
// The column as a number, 0 when Null.
double importe(const platform::db::Recordset& rs, const QString& columna);
double importe(const platform::Variant& valor);
// The invoice key of the current row.
ClaveFactura claveFactura(const platform::db::Recordset& rs);
// The key as one text, to find an invoice by.
QString textoClave(const ClaveFactura& factura);

// The datum of that column as the user knows it, with the column:
// "\"Cuenta de cargo\" (CCC_PAG)".
QString nombreDelDato(const QString& columna);

// What to mend when the current row lacks that column: "Revise la Factura
// Nº 00002 (Nº usuario 0000): falta el dato "Cuenta de cargo" (CCC_PAG).".
QString textoDatoNulo(const platform::db::Recordset& rs, const DatoNulo& falta);

// "NIF: " + nif + " - PAGADOR: " + holder (each part once it is known).
QString identificacionRecibo(const QString& nif, const QString* titular);

// The critical box, titled with the application's title.
void MuestraErrorRecibo(const QString& texto);

} // namespace invoices::Recibos
