#pragma once
// Receipt rows whose amounts cannot be charged: the amount IMP missing
// (the money functions give Null when a value of the receipt's lines cannot
// be read or computed) or past 999.999.999,99 €, or an amount on account
// that is no number or passes that limit. A remittance looks at the rows of
// the invoices it would carry, and refuses only for one of those.

namespace platform::db {
class Recordset;
}

namespace invoices::Recibos {

// Whether the current row's amounts cannot be charged.
bool importesIlegibles(const platform::db::Recordset& rs);

// The critical box that refuses the remittance naming the current row's
// invoice and the value its amount cannot be made of.
void rechazaReciboIlegible(const platform::db::Recordset& rs);

} // namespace invoices::Recibos
