#pragma once
// The list of a billing run's payer invoices over
// CONS_INF_RELACIONFACTURASPAGADOR: per run, each invoice as a yellow row
// followed by its lines and a subtotal row, then the run summary
// "RESUMEN FACTURACIÓN" on a page of its own. The printing fills the
// report header from the run and, for the collection list, retitles it
// "RELACIÓN DE COBROS" with "Número" as the first column.

#include "invoices/InformeLista.h"

#include "platform/report/Layout.h"

namespace invoices {

platform::report::Layout facturasPagadorListaLayout();

class DRFacturasPagadorLista : public InformeLista {
    Q_OBJECT

public:
    static QString formName() { return QStringLiteral("DRFacturasPagadorLista"); }
    DRFacturasPagadorLista();
};

} // namespace invoices
