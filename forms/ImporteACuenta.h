#pragma once
// The checks of a typed amount on account ("Imp. a Cuenta") that the payer
// invoice and the service user share: euros and cents, within the largest
// amount either sign.

#include "platform/Variant.h"

#include <QString>

namespace forms::importes {

// True when a typed amount is a number with more than two decimals ("0,005").
bool masDeDosDecimales(const platform::Variant& valor);

// The refusal of such an amount in the field named `campo`.
QString textoMasDeDosDecimales(const QString& campo, const QString& escrito);

// The refusal of a typed amount on account in the field named `campo`: more
// than two decimals, else past the largest amount; empty when it may be
// saved or is no number (the field's own check answers for that).
QString rechazoImporteACuenta(const QString& campo, const QString& escrito);

} // namespace forms::importes
