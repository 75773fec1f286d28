#pragma once
// Registers the invoice layouts by name: "DRFacturasPagador",
// "DRFacturasPagador2" and "DRFacturasCliente", which the invoice printing
// opens.

namespace invoices {

void registerReportWindows();

} // namespace invoices
