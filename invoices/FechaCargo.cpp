/*
 * Checks a typed charge date against the minimum notice and against weekends, and offers a date
 * that passes both checks. Both functions count from platform::Date() plus plazo days.
 */
#include "invoices/FechaCargo.h"

#include "platform/Clock.h"
#include "platform/Prompts.h"

namespace invoices::Recibos {

namespace mb = platform::mb;

bool Ok_FechaCargo(platform::DateValue fecha, std::int16_t plazo)
{
    const QString titulo = QStringLiteral("Error en la \"Fecha de Cargo\"");
    const QString incorrecta = QStringLiteral("\"Fecha de Cargo\" incorrecta.") + u'\r' + u'\r';
    const QString continuar = QStringLiteral("¿Desea continuar con esta fecha?");
    const QDate dia = fecha.date();
    // Each warning rejects only on No; Yes goes on to the next check. A date that is both too soon
    // and on a weekend therefore asks twice.
    if (dia < platform::Date().date().addDays(plazo) &&
        platform::MsgBox(incorrecta + QStringLiteral("Entre la \"Fecha de Presentación\" del fichero y la \"Fecha de Cargo\" "
                                                     "deben mediar ") +
                             QString::number(plazo) + QStringLiteral(" días como mínimo.") + u'\r' + u'\r' + continuar,
                         mb::YesNo + mb::Critical + mb::DefaultButton2, titulo) == mb::No)
        return false;
    // Qt numbers Monday 1 to Sunday 7, so >= Saturday catches 6 and 7.
    if (dia.dayOfWeek() >= Qt::Saturday &&
        platform::MsgBox(incorrecta + QStringLiteral("La \"Fecha de Cargo\" no debe ser \"Sábado\" ni \"Domingo\".") + u'\r' +
                             u'\r' + continuar,
                         mb::YesNo + mb::Question + mb::DefaultButton2, titulo) == mb::No)
        return false;
    return true;
}

platform::DateValue FechaCargoPropuesta(std::int16_t plazo)
{
    QDate dia = platform::Date().date().addDays(plazo);
    // Moves forward at most two days: with plazo 3 from a Thursday, the Sunday becomes Monday.
    while (dia.dayOfWeek() >= Qt::Saturday)
        dia = dia.addDays(1);
    return platform::DateValue(dia);
}

} // namespace invoices::Recibos
