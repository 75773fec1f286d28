#pragma once
// How many payers of a contract have somebody to bill in a period, and how
// many service users that is in all.
//
// A service user is a candidate when it pays through one of the contract's
// payers, was registered on or before the period's last day, is active ("A")
// or left on or after its first day, and has at least one concept row that
// passes the billing method's date window (methods 2 to 4; a Null start or
// end leaves that side open; methods 0 and 1 take every row) and, unless
// zero amounts are billed, has non-zero units and a non-zero effective price
// (the user's own price when ESPREUSU_CONCEPTOUSU is set, else the
// concept's). Nothing is written.

#include "platform/DateValue.h"

#include <QString>
#include <cstdint>

namespace billing {

struct PagadoresYUsuarios {
    std::int32_t pagadores = 0; // payers with at least one candidate user
    std::int32_t usuarios = 0;  // candidate users in all
};

// The counts; (0, 0) for a contract without payers. Errors are shown in the
// standard report and answer (0, 0); a billing method other than 0 to 4 is
// such an error when the contract has payers.
PagadoresYUsuarios NumPagadoresYUsuariosAFacturar(const QString& empresa, const QString& contrato,
                                                  platform::DateValue inicio, platform::DateValue fin,
                                                  bool generaCero, std::int16_t metodo);

// The candidate users of one payer, one row each, by surnames and name (the
// selection the counts stand for, a query per payer). Empty for a method
// other than 0 to 4.
QString SQLUsuariosCandidatosPagador(const QString& empresa, const QString& contrato, platform::DateValue inicio,
                                     platform::DateValue fin, const QString& nifPagador, bool generaCero,
                                     std::int16_t metodo);

} // namespace billing
