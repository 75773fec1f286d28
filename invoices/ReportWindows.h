#pragma once
// Registers the report layouts by name: "DRFacturasPagador",
// "DRFacturasPagador2", "DRFacturasCliente" and "DRFacturasPagadorLista",
// which the invoice printing opens, and "DRPagadoresListaGeneral",
// "DRPagadoresConUsuarios" and "DRUsuariosListaGeneral", which the payer
// and user report windows open; and the report launcher "frmINFORMES".

namespace invoices {

void registerReportWindows();

} // namespace invoices
