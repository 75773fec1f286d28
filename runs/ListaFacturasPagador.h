#pragma once
// The payer-invoice list of a billing run: its query (one row per invoice,
// its amounts summed from its lines), the grid's columns and the five
// totals shown under it.

#include <QString>

namespace platform::controls {
class DataGrid;
}
namespace platform::db {
class Recordset;
}

namespace runs {

// The list of one run, in the text order of the printed number. An invoice
// is listed only when its way of payment, both states, its run, the run's
// month and its payer exist; its user and its lines are optional. The
// run's values are quoted by Conv_String.
QString consultaFacturasPagador(const QString& empresa, const QString& contrato, const QString& anyo,
                                const QString& numFacturacion);

// The grid's 30 columns with their captions, formats and visibility;
// columns 3 to 5 hold the invoice number, letter and per-user number.
void defineColumnasFacturas(platform::controls::DataGrid& grid);

struct TotalesFacturas {
    double importe = 0;
    double iva = 0;
    double total = 0;
    double aCuenta = 0;
    double aPagar = 0;
    // A row without its base, VAT, total or amount to pay, with an amount
    // on account that is no number, or with a total past 999.999.999,99.
    bool incompleto = false;
};

// The sums of the listed rows' own figures (each invoice's base, VAT,
// total, amount on account and amount to pay), added exactly on a clone of
// the list, so its position stays; Null, and a figure that is no number,
// count 0. Zero for a missing or closed list.
TotalesFacturas sumaTotalesFacturas(platform::db::Recordset* lista);

// "#,##0.00 €".
QString formatoImporte(double importe);

// The lowest per-user number of the list, on a sorted clone; 0 when empty.
int numeroUsuarioMinimo(platform::db::Recordset& lista);

inline const QString kNingunaFacturaAEditar = QStringLiteral("¡No existe ninguna Factura a editar!");

} // namespace runs
