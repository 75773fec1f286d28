#pragma once
// The texts of a concept line's boxes (units, price, amount) as the line
// windows of profiles and payer invoices show them.

#include "platform/Variant.h"

#include <QString>

namespace forms::importes {

// units × price for the texts of the two boxes (the price as shown, with
// its grouping and euro sign), formatted "#,##0.00 €"; 0 when either is no
// number.
QString importeLinea(const QString& units, const QString& price);

// An amount formatted "#,##0.00 €".
QString euros(const platform::Variant& amount);

// Units formatted "#,##0.00".
QString unidades(double n);

// The price cell of a concept list (its text as the list shows it) as
// "#,##0.00 €"; 0 when empty.
QString precioDeLista(const platform::Variant& cell);

} // namespace forms::importes
