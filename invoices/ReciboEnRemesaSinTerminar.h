#pragma once
// A receipt marked as sent by a remittance left half done (its record
// still open, RemesaEnCurso.h): its file has no final name yet and has not
// gone to the bank. Correcting its invoice then is no charge to set right
// at the bank: that remittance will not send its file with what the
// invoice said before, its receipts go back to pending and the next
// remittance charges what they then owe. The question before such a
// correction says so, where the one for receipts the bank has charged
// (billing/RecibosEnviados.h) would not be true.

#include <QString>

namespace platform::db {
class Recordset;
}

namespace invoices::Recibos {

// What the clerk is about to do to the invoice.
enum class CorreccionFactura {
    Detalles,   // what it charges: its lines, VAT, type or amount on account
    Eliminacion // delete it
};

// The name of the file of the remittance left half done that marked the
// receipt of that invoice, while that receipt stands sent; empty when
// none did (or the database could not be read).
QString RemesaSinTerminarDeLaFactura(const QString& empresa, const QString& contrato, const QString& tipo,
                                     const QString& anyo, const QString& numero, const QString& letra,
                                     const QString& numeroUsuario);

// The same for the invoice of a payer-invoice row, by its key as read.
QString RemesaSinTerminarDeLaFila(const platform::db::Recordset& factura);

// The question before that correction of an invoice whose receipt the
// remittance of `fichero` marked.
QString preguntaReciboSinTerminar(const QString& fichero, CorreccionFactura correccion);

// Asks it (exclamation, Yes and No, No the default); whether the clerk
// said Yes.
bool confirmaReciboSinTerminar(const QString& fichero, CorreccionFactura correccion);

} // namespace invoices::Recibos
