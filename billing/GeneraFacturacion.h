#pragma once
// The driver of one billing run: checks that the contract and period may be
// billed, works out the billed period, counts the candidates, asks for the
// numbering, and then writes the run row, raises the counters, writes the
// payer invoices and their lines, marks the run as generated and recomputes
// the counters, all in one transaction on TARVO (begun immediate). Any error
// on that way rolls everything back and the driver answers False. After the
// commit it offers the summary and to open the run in the billing-run
// window.
//
// The run is opened through AbreFacturacion (billing/AbreFacturacion.h): a
// window open on another run is unloaded first; one that refuses to close
// stays and comes to the front.

#include "platform/DateValue.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <utility>

namespace billing {

// Generates the run of the contract for the year (four digits) and month
// (1 to 12; set to 0, in the caller's variable too, unless the period text
// is exactly "MENSUAL"). True once the run has been committed, whatever
// happens after that; False in every other case. *interrumpida, when given,
// tells whether a fault stopped the run after it had started writing (told
// to the user; nothing was saved, and the same run may be tried again).
bool GeneraFacturacion(const QString& empresa, const QString& contrato, const QString& periodo, std::int16_t& anyo,
                       std::uint8_t& mes, bool* interrumpida = nullptr);

// Whether FACTURACION already holds a run of the contract for that billed
// period (AÑOP_FACT, the four-digit year, and MES_FACT; 0 for a yearly run),
// whatever numbering year it carries. nullopt after an error, which has been
// shown.
std::optional<bool> ExisteFacturacionAñoMes(const QString& empresa, const QString& contrato, std::int16_t anyo,
                                           std::uint8_t mes);

// First and last day of the billed period: the year ("ANUAL") or the month,
// the start clipped to the contract's start, the end to the contract's end
// only when the contract is not active. After an error (shown) the dates
// computed so far (zero dates when none).
std::pair<platform::DateValue, platform::DateValue> FechasIniFinFact(std::int16_t anyo, std::uint8_t mes,
                                                                     const QString& periodo,
                                                                     platform::DateValue inicioContrato,
                                                                     bool contratoNoActivo,
                                                                     platform::DateValue finContrato);

} // namespace billing
