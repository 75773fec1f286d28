#pragma once
// Receipts already sent to the bank. A payer invoice whose receipt a
// remittance has written into a bank file (receipt state "EM" emitted, "PR"
// presented, "D1"-"D3" returned or "R1"-"R3" sent again) has already been
// charged to its payer. Changing its amounts, VAT, type or lines, its
// states, payment form or issue date (which may put it into a remittance
// again), deleting it and deleting its run are still allowed, but asked
// first (No the default), saying how many such receipts there are.

#include <QString>

#include <functional>

namespace platform::db {
class Recordset;
}

namespace billing::RecibosEnviados {

// Whether a receipt in that state has gone to the bank.
bool enviado(const QString& estadoRecibo);

// The invoices of FACTURAS_PAGADORES that the criterion selects and whose
// receipt has gone to the bank (read on TARVO; 0 after an error, shown).
int cuenta(const QString& criterio);

// Walks the invoices from the first: how many of those that cambia (asked on
// each current row) selects hold a receipt sent to the bank.
int cuentaEnviados(platform::db::Recordset& facturas, const std::function<bool()>& cambia);

// The criterion of one invoice by its key.
QString criterioFactura(const QString& empresa, const QString& contrato, const QString& tipo, const QString& anyo,
                        const QString& numero, const QString& letra, const QString& numeroUsuario);

// Whether the edit pending in a payer-invoice row (its buffer against its
// stored values) changes its VAT rate, its document type or its amount on
// account.
bool cambiaLoCargado(const platform::db::Recordset& factura);

// Whether it changes its receipt state, its invoice state, its payment form
// or its issue date.
bool cambiaElCobro(const platform::db::Recordset& factura);

enum class Operacion {
    CambiarFactura,      // its amounts, VAT, type or lines
    CambiarCobro,        // its states, payment form or issue date
    CambiarRecibos,      // the states or marks of a run's invoices at once
    EliminarFactura,     // one invoice
    EliminarFacturas,    // every invoice of a run
    EliminarFacturacion, // the run with its invoices
};

// The question for that many receipts sent.
QString pregunta(int enviados, Operacion operacion);

// True when no receipt was sent; otherwise asks (exclamation, Yes and No,
// No the default) and answers whether the user said Yes.
bool confirma(int enviados, Operacion operacion);

} // namespace billing::RecibosEnviados
