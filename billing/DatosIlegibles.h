#pragma once
// Stored values that a payer invoice's amounts are made of and that hold no
// number (a text, empty or not, in its VAT rate or amount on account, in a
// line's price, units, discount or VAT rate; nothing at all in its VAT rate
// or a line's price or units; an infinity), or with which its amounts cannot
// be computed (a line's amount, the amount on account or the invoice's total
// past 999.999.999,99 €; a VAT rate of -100 with VAT included, which divides
// by zero). No total, remittance, export or printed invoice can be made of
// them: the operation is refused before anything is written, naming the
// invoice, the field and its value. The remittance and the exports notice
// such a value in the figures they read anyway (the money functions give
// Null) and only then look for it; the remittance refuses only for an
// invoice it would carry.

#include <QString>

#include <optional>

namespace billing::DatosIlegibles {

struct Ilegible {
    QString numero;        // NUMFACT_FACTPAG
    QString numeroUsuario; // NUMFACTUSU_FACTPAG
    QString usuario;       // COD_USU
    QString campo;         // the field's column
    QString nombre;        // the field's name for the user
    QString valor;         // what it holds
    bool vacio = false;    // Null or a blank text
    std::optional<int> linea; // ORDEN_FACTPAGDET, for a line's field
    // Why it is refused, when it is a number.
    // ImporteACobrar: the total less the amount on account passes the limit.
    enum class Motivo { NoNumero, ImporteLinea, ImporteCampo, TotalFactura, DivisionPorCero, ImporteACobrar };
    Motivo motivo = Motivo::NoNumero;
};

// The first such value among the invoices of a run (company, contract, run
// year ANYO_FACTPAG and run number NUM_FACT; every run of the contract when
// numFact is empty): field by field, the invoices' own before their lines',
// the first invoice in number order; the values that are numbers after those
// that are not.
std::optional<Ilegible> primero(const QString& empresa, const QString& contrato, const QString& anyo,
                                const QString& numFact);

// The same within one invoice (run year ANYO_FACTPAG, NUMFACT_FACTPAG,
// LETRA_FACTPAG, NUMFACTUSU_FACTPAG).
std::optional<Ilegible> primeroDeFactura(const QString& empresa, const QString& contrato, const QString& anyo,
                                         const QString& numero, const QString& letra, const QString& numeroUsuario);

// The amount on account of an invoice, as stored or typed, named as the
// searches name it.
Ilegible aCuentaIlegible(const QString& numero, const QString& numeroUsuario, const QString& usuario,
                         const QString& valor, Ilegible::Motivo motivo);

// What is refused: the remittance, the printing, a spreadsheet export, a
// summary of the contract's runs, the run window's totals, the invoice
// window's amount to collect.
enum class Operacion { Remesa, Impresion, Exportacion, Resumen, Totales, ImporteACobrar };

// The refusal of the operation for that value.
QString mensaje(const Ilegible& ilegible, Operacion operacion);

// True, after the critical box, when the run holds such a value. The search
// runs only when one pass over the run's invoices and lines finds an amount
// that cannot be computed or a field that is no number.
bool rechaza(const QString& empresa, const QString& contrato, const QString& anyo, const QString& numFact,
             Operacion operacion);
// The same over the contract's runs of the period year AÑOP_FACT (every run
// of the contract when empty). With totalesLeidos the caller has read every
// one of those invoices' totals and found each there and within the limit:
// then only the invoices' own fields are looked at before the search.
bool rechazaPeriodo(const QString& empresa, const QString& contrato, const QString& anyoPeriodo,
                    Operacion operacion, bool totalesLeidos = false);
bool rechazaFactura(const QString& empresa, const QString& contrato, const QString& anyo, const QString& numero,
                    const QString& letra, const QString& numeroUsuario, Operacion operacion);

// The box of an output that found, among the rows it reads, a figure the
// money functions could not give: the value named as rechaza names it (in
// the run, or in the one invoice), or mensajeIncalculable when the search
// finds none.
void avisaIlegible(const QString& empresa, const QString& contrato, const QString& anyo, const QString& numFact,
                   Operacion operacion);
void avisaIlegibleFactura(const QString& empresa, const QString& contrato, const QString& anyo,
                          const QString& numero, const QString& letra, const QString& numeroUsuario,
                          Operacion operacion);
QString mensajeIncalculable(Operacion operacion);

} // namespace billing::DatosIlegibles
