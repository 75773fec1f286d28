#pragma once
// The charge date a remittance offers, and the check of the one typed.

#include "platform/DateValue.h"

#include <cstdint>

namespace invoices::Recibos {

// True when the date is accepted: one earlier than today + `plazo` days, or
// on a Saturday or Sunday, is accepted only when the user says Yes to the
// warning (No the default).
bool Ok_FechaCargo(platform::DateValue fecha, std::int16_t plazo);

// The charge date offered: the first Monday to Friday on or after today +
// `plazo` days, so the offer passes the check above.
platform::DateValue FechaCargoPropuesta(std::int16_t plazo);

} // namespace invoices::Recibos
