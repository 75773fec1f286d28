#pragma once
// The billing engine: invoice totals and VAT, next numbers and number
// formats of each numbering kind.

#include "billing/RegistroFacturacion.h"

#include <QString>
#include <cstdint>
#include <optional>

namespace platform::db {
class Connection;
class TransactionGuard;
}

namespace billing {

// --- Totals and VAT ----------------------------------------------------------
// An amount split into base, VAT and total by the run's flags and the
// invoice's rate in percent, in exact decimals on each value's shortest form
// (platform/LineAmounts.h), each result the double nearest to the exact
// value. Exempt is tested first (no VAT whatever the rate); with VAT
// included the amount is the total and the VAT what remains after the base
// (an invoice then charges its rounded total: platform::chargedAmounts);
// otherwise VAT is added. Nothing is rounded. Errors (a division by zero when rate is -100 with VAT included,
// an overflow) are reported and answer False.
bool CalculaTotalesFactura(double importe, bool exento, float tipoIva, bool ivaIncluido,
                           double& base, double& iva, double& total);
// Adds the computed base, VAT and total to the sums, exactly; on an error
// the sums stay untouched and the answer is False.
bool AcumulaTotalesFactura(double importe, bool exento, float tipoIva, bool ivaIncluido,
                           double& sumaBase, double& sumaIva, double& sumaTotal);

// Select-list text "… AS IMPORTE, … AS IVA, … AS TOTAL " for the lines of
// an invoice, by the flags given: our LineBase, LineVat and LineTotal of the
// line's price and units and the invoice's rate (the same rule as
// CalculaTotalesFactura).
QString GeneraSQLTotalesDetallesFactura(std::int16_t exento, std::int16_t ivaIncluido,
                                        const QString& tablaFacturas, const QString& tablaDetalles);
// The same per row, from the run table's own flags; with suma IMPORTE and IVA
// are SumLineBase and SumLineVat (each invoice's base and VAT in cents as it
// charges them: platform::chargedAmounts) and TOTAL is the two added. The
// columns are separated by carriage returns.
QString GeneraSQLTotalesDetallesFacturaPorSQL(const QString& tablaFacturacion, const QString& tablaFacturas,
                                              const QString& tablaDetalles, bool suma);

// --- Numbering kinds and next numbers ----------------------------------------
// Document text of a numbering kind: 1 "FACT", 3 "REC", any other "FAC".
QString TipoDeDocumentoEnNumeracionFacturas(std::int16_t& tipoNumeracion);
// Number format of a numbering kind: 1 "0000", any other "00000".
QString FormatoNumeroEnNumeracionFacturas(std::int16_t& tipoNumeracion);

// An invoice number of the numbering with one number per invoice: five
// digits, as the generation writes it.
inline const QString kFormatoNumeroFactura = QStringLiteral("00000");
inline constexpr std::int32_t kMayorNumeroFactura = 99999;
// The per-user number has four digits.
inline constexpr std::int32_t kMayorNumeroFacturaUsuario = 9999;

// Whether the next number of an invoice added by hand fits its field (the
// invoice number's five digits, or the per-user number's four); when it
// does not, a box names the limit and the answer is False.
bool SiguienteNumeroCabe(std::int32_t siguiente, bool deUsuario);

// The next invoice number of a run, five digits: one above the run's
// highest. When that number belongs to another invoice of the year (numbers
// compared as numbers, whatever their zeros), the user is offered the year's
// next number; "-1" when declined, or, after a box naming the limit, when the
// number would pass 99999. "" after an error.
QString SiguienteNUMFACT_FACTPAG(const QString& empresa, const QString& contrato, const QString& anyo,
                                 const QString& numFacturacion);
// The next per-user number under an invoice number and letter ("0000");
// "-1" after a box naming the limit when it would pass 9999, "" after an
// error.
QString SiguienteNUMFACTUSU_FACTPAG(const QString& empresa, const QString& contrato, const QString& anyo,
                                    const QString& numFactura, const QString& letra);
// The order number of an invoice's next line (1 for the first); 0 after an error.
std::int32_t SiguienteNumeroDeOrdenDetalleFactura(const QString& empresa, const QString& contrato,
                                                  const QString& tipoDocumento, const QString& anyo,
                                                  const QString& numFactura, const QString& letra,
                                                  const QString& numFacturaUsuario);

// --- The run row ------------------------------------------------------------
// The positional INSERT of the run's 27 values on TARVO (errors cleared
// first); errors are shown and answer False.
QString SQLGrabaFacturacion(const RegistroFacturacion& registro);
bool GrabaFacturacion(const RegistroFacturacion& registro);
// Marks the run's payer invoices as generated; False and nothing written
// when the run has none, or when the update fails (shown).
bool ActualizaFacturacion_GeneradaFacturasUsus(const QString& empresa, const QString& contrato, const QString& anyo,
                                               const QString& numFacturacion);

// --- Numbering counters (NUMFACT) -------------------------------------------
// One run's numbers: year, run number, first invoice number, users' base
// invoice number, document text.
struct RegistroNumeracion {
    QString Anyo;
    QString NumFacturacion;
    QString NumFacturaCli;
    QString NumFacturaUsu;
    QString TipoDocumento;
};

// The highest numbers the year's runs and their invoices hold: what the
// counters are recomputed to.
struct NumerosEnUso {
    std::int32_t factura = 0;        // run, client-invoice and invoice numbers
    std::int32_t facturaUsuario = 0; // per-user numbers, Null as 0
};
// Reads them on cn (TARVO when null), inside whatever transaction cn holds;
// nothing is written. Nothing when the contract is missing, or after
// reporting a number that does not read as a 32-bit integer.
std::optional<NumerosEnUso> NumerosFacturaEnUso(const QString& empresa, const QString& contrato,
                                                const QString& anyo2, platform::db::Connection* cn = nullptr);

// Recomputes the year's two counters of a contract from its runs and their
// invoices, reading and writing on cn (TARVO when null): a caller that
// changes invoices in a transaction passes its connection, so the counters
// go with them. False when the contract is missing, on a number that does
// not read as a 32-bit integer (reported) and when a counter could not be
// stored.
bool ActualizaNumerosFactura(const QString& empresa, const QString& contrato, const QString& anyo2,
                             bool soloIncrementar, platform::db::Connection* cn = nullptr);
// The same on cn, to their exact values, for a caller that changed the year's
// invoices in cn's transaction `transaccion`; when they cannot be brought up
// to date, False after rolling the transaction back (no lock is held while
// the box says so).
bool NumerosFacturaAlDia(const QString& empresa, const QString& contrato, const QString& anyo2,
                         platform::db::Connection& cn, platform::db::TransactionGuard& transaccion);
// Store one counter (update or positional insert) on cn (TARVO when null);
// False after showing the failure.
bool ActualizaNumFactCli(const QString& empresa, const QString& contrato, std::int16_t anyo4,
                         std::int32_t valor, bool soloIncrementar, platform::db::Connection* cn = nullptr);
bool ActualizaNumFactUsu(const QString& empresa, const QString& contrato, std::int16_t anyo4,
                         std::int32_t valor, bool soloIncrementar, platform::db::Connection* cn = nullptr);
// Stored counters, 0 when missing; errors reach the caller.
std::int32_t UltimoNumFactCli(const QString& empresa, const QString& contrato, std::int16_t anyo4);
std::int32_t UltimoNumFactUsu(const QString& empresa, const QString& contrato, std::int16_t anyo4);
// Highest run number of the year; 0 without runs, -1 when none reads as a number.
std::int32_t UltimoNumFacturacion(const QString& empresa, const QString& contrato, std::int16_t anyo4);
// The next run, invoice and per-user numbers, each formatted "0000": one
// above the stored counters, or above the numbers in use when given.
RegistroNumeracion SiguientesNumerosFact(const QString& empresa, const QString& contrato, std::int16_t anyo4,
                                         const NumerosEnUso* enUso = nullptr);

} // namespace billing
