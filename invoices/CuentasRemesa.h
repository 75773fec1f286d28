#pragma once
// The accounts a remittance file carries, checked before any record is
// written as the windows check them on entry: the company's (both headers)
// and each receipt's.

#include "invoices/Recibos.h"

#include <QString>

namespace invoices::Recibos {

// True when every account is valid (20 digits whose two check digits are
// right; an empty one is not); else false after a critical box naming the
// holder (company, or the receipt's user or payer), the field and the value.
bool CompruebaCuentas(const QString& codEmpresa, const EmpresaRemesa& empresa, const RecibosPreparados& preparados);

} // namespace invoices::Recibos
