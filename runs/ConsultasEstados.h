#pragma once
// The state tables read by the bulk invoice-state and receipt-state
// dialogs: the invoice states, every one or those a current state allows,
// in their order; and the code behind a state's list text.

#include "platform/Variant.h"

#include <QString>

namespace runs::consultasEstados {

// Every invoice state, by ORDEN_ESTADOFACT.
QString estadosFactura();
// The invoice states the current state's text allows as the new one (its
// filter in EstadosFactura), by ORDEN_ESTADOFACT.
QString estadosFinDe(const QString& estadoActual);

// COD_ESTADOFACT of the invoice state whose text is texto (DLookup on the
// shared connection); Null when none.
platform::Variant codigoEstadoFactura(const QString& texto);
// COD_ESTADOREC of the receipt state whose text is texto; "" when none.
QString codigoEstadoRecibo(const QString& texto);

} // namespace runs::consultasEstados
