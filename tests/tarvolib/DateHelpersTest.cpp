// The date helpers of clsFFechas and the date prompt PideFecha.

#include "tarvolib/clsFFechas.h"
#include "tarvolib/frmFECHA1.h"

#include "platform/Clock.h"
#include "platform/DateFunctions.h"
#include "platform/controls/DatePicker.h"

#include "tests/tarvolib/ExpectedBoxes.h"
#include "tests/support/ModalScript.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace tarvolib;
using platform::DateValue;
namespace mb = platform::mb;

namespace {

DateValue day(int d, int m, int y)
{
    return DateValue(QDate(y, m, d));
}

DateValue at(int d, int m, int y, int h, int n)
{
    return DateValue(QDate(y, m, d), QTime(h, n));
}

std::string text(DateValue date)
{
    return date.toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm")).toStdString();
}

} // namespace

TEST(DateHelpers, TwoAndFourDigitYears)
{
    clsFFechas fechas;
    struct Case {
        std::int16_t year;
        const char* twoDigits;
    };
    for (const Case& c : std::vector<Case>{{2012, "12"}, {12, "12"}, {2005, "05"}, {5, "05"}, {99, "99"}, {0, "00"}}) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(fechas.ConvierteAñoA2(c.year), QString::fromLatin1(c.twoDigits));
    }

    struct Four {
        std::int16_t year;
        const char* fourDigits;
        std::int16_t after;
    };
    for (const Four& c : std::vector<Four>{{12, "2012", 2012}, {0, "2000", 2000}, {99, "2099", 2099}, {-1, "1999", 1999}}) {
        SCOPED_TRACE(c.year);
        std::int16_t year = c.year;
        EXPECT_EQ(fechas.ConvierteAñoA4(year), QString::fromLatin1(c.fourDigits));
        EXPECT_EQ(year, c.after);
    }
}

TEST(DateHelpers, FourDigitYearIsRefusedAndLeftAsItWas)
{
    ScriptedPrompts prompts;
    clsFFechas fechas;
    fechas.setAppOrigen(QStringLiteral("Gestión de Facturación"));
    for (std::int16_t given : {std::int16_t(2012), std::int16_t(100)}) {
        SCOPED_TRACE(given);
        prompts->expect(QStringLiteral("Error al convertir el año a 4 dígitos"), mb::Critical + mb::OKOnly,
                        QStringLiteral("tarvolib"), mb::OK);
        std::int16_t year = given;
        EXPECT_EQ(fechas.ConvierteAñoA4(year), QString());
        EXPECT_EQ(year, given);
    }
}

TEST(DateHelpers, DaysOfMonthAndYearAndLeapYears)
{
    clsFFechas fechas;
    struct Case {
        std::int16_t month;
        std::int16_t year;
        std::int16_t days;
    };
    const std::vector<Case> months = {
        {2, 2012, 29}, {2, 2100, 28}, {2, 2000, 29}, {2, 2011, 28}, {12, 2011, 31}, {4, 2012, 30},
        {0, 2012, 31},  // December 2011
        {13, 2012, 31}, // January 2013
        {2, 12, 29},    // 2012 through the two-digit window
        {2, 99, 28},    // 1999
    };
    for (const Case& c : months) {
        SCOPED_TRACE(testing::Message() << c.month << "/" << c.year);
        EXPECT_EQ(fechas.Dias_Mes(c.month, c.year), c.days);
    }

    struct Year {
        std::int16_t year;
        bool leap;
    };
    for (const Year& c : std::vector<Year>{{2000, true}, {1900, false}, {2012, true}, {2011, false}, {2100, false}}) {
        SCOPED_TRACE(c.year);
        EXPECT_EQ(fechas.EsBisiesto(c.year), c.leap);
        EXPECT_EQ(fechas.Dias_Anyo(c.year), c.leap ? 366 : 365);
    }
}

TEST(DateHelpers, ImpossibleMonthIsACaughtErrorGivingZero)
{
    ScriptedPrompts prompts;
    clsFFechas fechas;
    expectBoxes(prompts, {errorReport(5, QStringLiteral("Argumento o llamada a procedimiento no válida"),
                                      QStringLiteral(") en procedimiento Dias_Mes del Módulo de clase clsFFechas."))});
    EXPECT_EQ(fechas.Dias_Mes(1, -20000), 0);
}

TEST(DateHelpers, WeeksOfTheMonthStartOnMonday)
{
    clsFFechas fechas;
    struct Case {
        DateValue date;
        std::int16_t week;
    };
    const std::vector<Case> weeks = {
        {day(1, 10, 2012), 1},  // a Monday: the month starts a week
        {day(7, 10, 2012), 1},  // its Sunday
        {day(8, 10, 2012), 2},
        {day(30, 9, 2012), 5},  // a Sunday, in a month starting on a Saturday
        {day(1, 9, 2012), 1},
        {day(3, 9, 2012), 2},
        {day(1, 1, 2012), 1},   // January: the week of the year (1 January a Sunday)
        {day(2, 1, 2012), 2},
        {day(31, 12, 2012), 6}, // December 2012 starts on a Saturday
    };
    for (const Case& c : weeks) {
        SCOPED_TRACE(text(c.date));
        EXPECT_EQ(fechas.SemanaEnElMes(c.date), c.week);
    }

    struct Month {
        std::int16_t year;
        std::int16_t month;
        std::int16_t weeks;
    };
    const std::vector<Month> months = {
        {2010, 2, 4}, // starts on a Monday, 28 days
        {2012, 7, 6}, // 31 days starting on a Sunday
        {2012, 1, 6},
        {2012, 9, 5},
        {2012, 10, 5},
    };
    for (const Month& c : months) {
        SCOPED_TRACE(testing::Message() << c.month << "/" << c.year);
        EXPECT_EQ(fechas.SemanasMes(c.year, c.month), c.weeks);
    }
}

TEST(DateHelpers, FirstAndLastDaysOfTheWeek)
{
    clsFFechas fechas;
    struct Case {
        DateValue date;
        DateValue monday;
        DateValue sunday;
    };
    const std::vector<Case> cases = {
        {day(11, 3, 2012), day(5, 3, 2012), day(11, 3, 2012)},
        {day(5, 3, 2012), day(5, 3, 2012), day(11, 3, 2012)},
        {at(7, 3, 2012, 14, 30), at(5, 3, 2012, 14, 30), at(11, 3, 2012, 14, 30)}, // time of day kept
        {day(1, 1, 2013), day(31, 12, 2012), day(6, 1, 2013)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.date));
        EXPECT_EQ(text(fechas.PrimerDiaSemana(c.date)), text(c.monday));
        EXPECT_EQ(text(fechas.UltimoDiaSemana(c.date)), text(c.sunday));
    }
    EXPECT_EQ(fechas.SemanaDel(day(7, 3, 2012)), QStringLiteral("Semana del 05/03/2012 al 11/03/2012"));
    EXPECT_EQ(fechas.SemanaDel(at(7, 3, 2012, 9, 15)), QStringLiteral("Semana del 05/03/2012 al 11/03/2012"));
}

TEST(DateHelpers, FirstAndLastDayOfMonthsFillInTheCurrentMonthAndYear)
{
    platform::ScopedClock clock(at(15, 3, 2012, 10, 0));
    clsFFechas fechas;

    std::int16_t month = 0;
    std::int16_t year = 0;
    EXPECT_EQ(text(fechas.PrimerDiaMesActual(month, year)), text(day(1, 3, 2012)));
    EXPECT_EQ(month, 3);
    EXPECT_EQ(year, 2012);

    month = 0;
    year = 0;
    EXPECT_EQ(text(fechas.UltimoDiaMesActual(month, year)), text(day(31, 3, 2012)));
    EXPECT_EQ(month, 3);
    EXPECT_EQ(year, 2012);

    month = 2;
    year = 0;
    EXPECT_EQ(text(fechas.UltimoDiaMesActual(month, year)), text(day(29, 2, 2012)));
    EXPECT_EQ(year, 2012);
    month = 0;
    EXPECT_EQ(text(fechas.PrimerDiaMesActual(month)), text(day(1, 3, 2012)));
    EXPECT_EQ(month, 3);

    EXPECT_EQ(text(fechas.PrimerDiaMesActual()), text(day(1, 3, 2012)));
    EXPECT_EQ(text(fechas.UltimoDiaMesActual()), text(day(31, 3, 2012)));
}

TEST(DateHelpers, DaysOfThePreviousMonth)
{
    clsFFechas fechas;
    struct Case {
        std::uint8_t month;
        std::int16_t year;
        DateValue first;
        DateValue last;
    };
    const std::vector<Case> cases = {
        {1, 2012, day(1, 12, 2011), day(31, 12, 2011)},
        {3, 2012, day(1, 2, 2012), day(29, 2, 2012)},
        {3, 2011, day(1, 2, 2011), day(28, 2, 2011)},
        {12, 2012, day(1, 11, 2012), day(30, 11, 2012)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.month) << "/" << c.year);
        EXPECT_EQ(text(fechas.primerdia_mesanterior(c.month, c.year)), text(c.first));
        EXPECT_EQ(text(fechas.ultimodia_mesanterior(c.month, c.year)), text(c.last));
    }

    // Month 0 has no previous month in a byte: the error reaches the caller.
    try {
        fechas.primerdia_mesanterior(0, 2012);
        ADD_FAILURE() << "no error";
    } catch (const platform::VbError& error) {
        EXPECT_EQ(error.number(), platform::vberr::Overflow);
    }
    EXPECT_THROW(fechas.ultimodia_mesanterior(0, 2012), platform::VbError);
}

TEST(DateHelpers, MonthNames)
{
    clsFFechas fechas;
    const char* names[] = {"---",   "ENERO",   "FEBRERO",    "MARZO",   "ABRIL",     "MAYO",      "JUNIO",
                           "JULIO", "AGOSTO",  "SEPTIEMBRE", "OCTUBRE", "NOVIEMBRE", "DICIEMBRE", "---"};
    for (int month = 0; month <= 13; ++month) {
        SCOPED_TRACE(month);
        EXPECT_EQ(fechas.mes_letra(static_cast<std::uint8_t>(month)), QString::fromUtf8(names[month]));
    }
    EXPECT_EQ(fechas.mes_letra(255), QStringLiteral("---"));
}

// --- The date prompt --------------------------------------------------------

TEST(DatePrompt, OpensOnTodayRefusesAnEmptyDateAndReturnsTheChosenOne)
{
    platform::ScopedClock clock(at(15, 3, 2012, 10, 0));
    ScriptedPrompts prompts;
    clsFFechas fechas;

    struct {
        QString caption;
        QString message;
        QString opened;
        bool stillOpen = false;
        bool pickerFocused = false;
    } seen;
    whenShown<frmFECHA1>([&](frmFECHA1& window) {
        activate(window);
        seen.caption = window.windowTitle();
        seen.message = window.lbl_mensaje()->text();
        seen.opened = window.DTP_FECHA()->Text();

        // "Ninguna", then OK: refused, the window stays with the focus on
        // the picker.
        window.DTP_FECHA()->noneButton()->click();
        window.cmdOK()->setFocus();
        prompts->expect(QStringLiteral("Por favor, escriba una fecha correctamente"), mb::Exclamation + mb::OKOnly,
                        QStringLiteral("tarvolib"), mb::OK);
        window.cmdOK()->click();
        seen.stillOpen = window.isVisible();
        seen.pickerFocused = window.DTP_FECHA()->isAncestorOf(QApplication::focusWidget())
            || QApplication::focusWidget() == window.DTP_FECHA();

        window.DTP_FECHA()->setValue(platform::Variant(QStringLiteral("20/03/2012")));
        window.cmdOK()->click();
    });
    DateValue defecto;
    const DateValue chosen = fechas.PideFecha(QStringLiteral("Fecha de cargo de los recibos:"),
                                              QStringLiteral("Remesa"), defecto);

    EXPECT_EQ(text(chosen), text(day(20, 3, 2012)));
    EXPECT_EQ(text(defecto), text(day(15, 3, 2012))); // today, written back
    EXPECT_EQ(seen.caption, QStringLiteral("Remesa"));
    EXPECT_EQ(seen.message, QStringLiteral("Fecha de cargo de los recibos:"));
    EXPECT_EQ(seen.opened, QStringLiteral("15/03/2012"));
    EXPECT_TRUE(seen.stillOpen);
    EXPECT_TRUE(seen.pickerFocused);
}

// A date typed that is no date is refused by the picker as OK is pressed,
// once, and the window stays; typed as eight digits it is the date chosen.
TEST(DatePrompt, ATypedTextThatIsNoDateIsRefusedOnceAndEightDigitsAreADate)
{
    platform::ScopedClock clock(at(15, 3, 2012, 10, 0));
    ScriptedPrompts prompts;
    clsFFechas fechas;
    bool stillOpen = false;
    whenShown<frmFECHA1>([&](frmFECHA1& window) {
        activate(window);
        const auto typeThenOk = [&](const QString& typed) {
            window.DTP_FECHA()->SetFocus();
            QApplication::processEvents();
            window.DTP_FECHA()->lineEdit()->setText(typed);
            // Pressed, then released.
            window.cmdOK()->setFocus(Qt::MouseFocusReason);
            QApplication::processEvents();
            window.cmdOK()->click();
        };
        prompts->expect(QStringLiteral("\"31022012\" no es una fecha.\r\rEscriba la fecha correctamente: día, mes y "
                                       "año, como 31/12/2027 o 31122027."),
                        mb::Exclamation, QCoreApplication::applicationName(), mb::OK);
        typeThenOk(QStringLiteral("31022012"));
        stillOpen = window.isVisible();
        typeThenOk(QStringLiteral("20032012"));
    });
    EXPECT_EQ(text(fechas.PideFecha(QStringLiteral("Fecha de cargo de los recibos:"), QStringLiteral("Remesa"))),
              text(day(20, 3, 2012)));
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(prompts->messageBoxes().size(), 1u);
}

TEST(DatePrompt, OpensOnTheDefaultDateAndFrameCloseReturnsIt)
{
    platform::ScopedClock clock(at(15, 3, 2012, 10, 0));
    clsFFechas fechas;
    DateValue defecto = day(1, 2, 2012);

    QString opened;
    whenShown<frmFECHA1>([&](frmFECHA1& window) {
        opened = window.DTP_FECHA()->Text();
        window.cmdOK()->click();
    });
    EXPECT_EQ(text(fechas.PideFecha(QStringLiteral("Fecha:"), QString(), defecto)), text(day(1, 2, 2012)));
    EXPECT_EQ(opened, QStringLiteral("01/02/2012"));

    // Closed without OK: the default date.
    whenShown<frmFECHA1>([&](frmFECHA1& window) {
        window.DTP_FECHA()->setValue(platform::Variant(QStringLiteral("25/12/2012")));
        window.close();
    });
    EXPECT_EQ(text(fechas.PideFecha(QStringLiteral("Fecha:"), QString(), defecto)), text(day(1, 2, 2012)));

    // Without a caption the title is empty.
    QString caption = QStringLiteral("?");
    whenShown<frmFECHA1>([&](frmFECHA1& window) {
        caption = window.windowTitle();
        window.cmdOK()->click();
    });
    EXPECT_EQ(text(fechas.PideFecha(QStringLiteral("Fecha:"))), text(day(15, 3, 2012)));
    EXPECT_EQ(caption, QString());
}
