#pragma once
// The client invoice layout over CONS_INF_FACTURASCLIENTE_Grouping: one
// invoice per group with a page break after each; its lines grouped by
// dining room, each group closed by its "Subtotal:" (three decimals); the
// invoice totals (two decimals) add every line of the invoice across its
// groups. A line never splits over two pages. The page footer carries the
// company's footer text and registry entry (lblPIE, lblRegistro, set by the
// printing).

#include "invoices/InformeFactura.h"

#include "platform/report/Layout.h"

namespace invoices {

platform::report::Layout facturasClienteLayout();

class DRFacturasCliente : public InformeFactura {
    Q_OBJECT

public:
    static QString formName() { return QStringLiteral("DRFacturasCliente"); }
    DRFacturasCliente();
};

} // namespace invoices
