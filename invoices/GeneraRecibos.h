#pragma once
// The action "Recibos: Generar Remesa" of the billing-run window: explains
// what the remittance takes, asks to go on and runs it for the window's run.
// A database that cannot be written, or a receipts folder that is gone and
// cannot be made again, is said before anything is asked.

#include "invoices/FicheroRecibosUsuarios.h"

namespace invoices {

// True when the run's invoice list and totals are to be refreshed (the
// remittance gave a file).
bool GeneraRecibos(const Recibos::ClaveFacturacion& clave, const Recibos::ServiciosRemesa& servicios = {});

} // namespace invoices
