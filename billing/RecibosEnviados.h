#pragma once
// Receipts already sent to the bank. A payer invoice whose receipt a
// remittance has written into a bank file (receipt state "EM" emitted, "PR"
// presented, "CO" collected, "D1"-"D3" returned or "R1"-"R3" sent again)
// has already been charged to its payer. A step that could charge such a
// receipt again, or change what was charged, is still allowed but asked
// first (No the default), saying how many receipts it concerns. Routine
// steps (invoice states, recording returns, presenting returned receipts
// again) are not asked.

#include <QString>

#include <functional>
#include <optional>

namespace platform::db {
class Recordset;
}

namespace billing::RecibosEnviados {

// Whether a receipt in that state has gone to the bank.
bool enviado(const QString& estadoRecibo);

// Whether the bank holds its charge: sent and not returned ("EM", "PR",
// "CO", "R1"-"R3").
bool cargado(const QString& estadoRecibo);

// What a step does to one invoice.
struct Cambio {
    QString reciboAntes;          // its receipt state as stored
    QString reciboDespues;        // as the step leaves it
    bool marcaAntes = false;      // its "Próx. Rem." mark as stored
    bool marcaDespues = false;    // as the step leaves it
    bool cambiaLoCargado = false; // an amount, VAT, type, line, issue date or payment form
    bool eliminaORenumera = false;
};

// Whether the step needs the question: a charged receipt goes back to
// pending or gets the mark while charged, or an invoice whose receipt was
// sent changes what was charged, is deleted or gets a new number.
bool preguntar(const Cambio& cambio);

// The same for one invoice's receipt state set by hand in its window: also
// a receipt the bank holds a charge for set to a state that says it was
// never sent (cancelled, no receipt), since the bank charges it all the
// same. Steps along the bank's road (presented, collected, returned, sent
// again) are not asked.
bool preguntarEnLaFactura(const Cambio& cambio);

// Walks the invoices from the first: how many of those for which cambio
// (asked on each current row) gives a step need the question.
int cuentaQuePreguntan(platform::db::Recordset& facturas, const std::function<std::optional<Cambio>()>& cambio);

// The invoices of FACTURAS_PAGADORES that the criterion selects and whose
// receipt has gone to the bank (read on TARVO; 0 after an error, shown).
// Deleting them or changing their lines needs the question.
int cuenta(const QString& criterio);

// The receipt state and mark of one invoice as stored now (read on TARVO);
// nothing when no row matches.
struct Guardado {
    QString recibo;
    bool marca = false;
};
std::optional<Guardado> guardado(const QString& criterio);

// The criterion of one invoice by its key.
QString criterioFactura(const QString& empresa, const QString& contrato, const QString& tipo, const QString& anyo,
                        const QString& numero, const QString& letra, const QString& numeroUsuario);

// The criterion of a payer-invoice row's stored invoice: its key as read.
QString criterioLeido(const platform::db::Recordset& factura);

// Whether the edit pending in a payer-invoice row (its buffer against its
// stored values) changes its VAT rate, its document type or its amount on
// account.
bool cambiaLoCargado(const platform::db::Recordset& factura);

// The step the edit pending in a payer-invoice row makes, against the
// receipt state and mark stored now (which another instance may have
// changed since the row was read).
Cambio cambioPendiente(const platform::db::Recordset& factura, const Guardado& ahora);

enum class Operacion {
    CambiarFactura,      // its amounts, VAT, type or lines
    CambiarCobro,        // its receipt state or mark, payment form or issue date
    CambiarRecibos,      // the receipt states or marks of a run's invoices at once
    CambiarEmision,      // the issue date of a run's invoices at once
    EliminarFactura,     // one invoice
    EliminarFacturas,    // every invoice of a run
    EliminarFacturacion, // the run with its invoices
    Renumerar,           // new numbers for a run's invoices
    EliminarYRenumerar,  // one invoice deleted, new numbers for the rest
};

// The question for that many receipts.
QString pregunta(int enviados, Operacion operacion);

// True when there are none; otherwise asks (exclamation, Yes and No, No the
// default) and answers whether the user said Yes.
bool confirma(int enviados, Operacion operacion);

} // namespace billing::RecibosEnviados
