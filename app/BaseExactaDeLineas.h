#pragma once
// A group's taxable base from its invoice lines as priced, as a hierarchy
// aggregate: the lines' exact base (exactBase, LineAmounts.h), so that a
// printed subtotal rounds the exact figure, not the lines' bases added as
// doubles (195,5405 prints 195,541 €, not 195,540 €). Null when a line
// has no value (a Null price, units or needed rate, or a text that holds
// no number), when one cannot be computed and past the money limit.

#include "platform/db/Hierarchy.h"

#include <QString>

namespace app {

// columnas: the price, units, VAT rate, exempt and VAT-included columns of
// the lines.
platform::db::HierarchyAggregate baseExactaDeLineas(const QString& nombre, const QStringList& columnas);

} // namespace app
