#pragma once
// The payer invoice layouts over CONS_INF_FACTURASPAGADOR_Grouping, one
// invoice per group with a page break after each:
// - DRFacturasPagador: the full invoice with the company's letterhead and,
//   on every page, its footer text and registry entry (lblPIE, lblRegistro,
//   set by the printing).
// - DRFacturasPagador2: the same for pre-printed stationery: letterhead
//   and footer texts hidden, the blocks higher; the printing sets its left,
//   top and right margins from the contract.
// The pro-forma is DRFacturasPagador with lbNombreDocumento, lblNUMFACTUR
// and lblTOTAL retitled by the printing.

#include "invoices/InformeFactura.h"

#include "platform/report/Layout.h"

namespace invoices {

platform::report::Layout facturasPagadorLayout();
platform::report::Layout facturasPagador2Layout();

class DRFacturasPagador : public InformeFactura {
    Q_OBJECT

public:
    static QString formName() { return QStringLiteral("DRFacturasPagador"); }
    DRFacturasPagador();
};

class DRFacturasPagador2 : public InformeFactura {
    Q_OBJECT

public:
    static QString formName() { return QStringLiteral("DRFacturasPagador2"); }
    DRFacturasPagador2();
};

} // namespace invoices
