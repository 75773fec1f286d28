#pragma once
// The check of the charge date a remittance asks for.

#include "platform/DateValue.h"

#include <cstdint>

namespace invoices::Recibos {

// True when the date is accepted: one earlier than today + `plazo` days, or
// on a Saturday or Sunday, is accepted only when the user says Yes to the
// warning (No the default).
bool Ok_FechaCargo(platform::DateValue fecha, std::int16_t plazo);

} // namespace invoices::Recibos
