#pragma once
// The action "Recibos: Generar Remesa" of the billing-run window: explains
// what the remittance takes, asks to go on and runs it for the window's run.

#include "invoices/FicheroRecibosUsuarios.h"

namespace invoices {

// True when the run's invoice list and totals are to be refreshed (the
// remittance gave a file).
bool GeneraRecibos(const Recibos::ClaveFacturacion& clave, const Recibos::ServiciosRemesa& servicios = {});

} // namespace invoices
