#include "tarvolib/clsFFechas.h"

#include "tarvolib/LibraryTitle.h"
#include "tarvolib/frmFECHA1.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/DateFunctions.h"
#include "platform/ErrorReport.h"
#include "platform/Format.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "platform/controls/DatePicker.h"

#include <QEventLoop>
#include <QLabel>
#include <QPointer>

#include <array>

namespace tarvolib {

using platform::DateValue;
using platform::Variant;
namespace mb = platform::mb;

namespace {

const QString kClassName = QStringLiteral("clsFFechas");

const platform::ErrorContext kErrorContext{platform::OwnerKind::ClassModule, kClassName};

// The date that the text day/month/year denotes, read day-first.
DateValue dateDMY(int day, int month, int year)
{
    return platform::CDate(Variant(QString::number(day) + QLatin1Char('/') + QString::number(month)
                                   + QLatin1Char('/') + QString::number(year)));
}

// Week of the year, weeks from Monday, week 1 holding 1 January.
int weekOfYear(DateValue date)
{
    return platform::DatePart(QStringLiteral("ww"), date, platform::vbMonday, platform::vbFirstJan1);
}

// A whole number that must fit the 16-bit results.
std::int16_t toInt16(int value)
{
    if (value < -32768 || value > 32767)
        throw platform::VbError(platform::vberr::Overflow);
    return static_cast<std::int16_t>(value);
}

} // namespace

clsFFechas& clsFFechas::defaultInstance()
{
    static clsFFechas instance;
    return instance;
}

QString clsFFechas::ConvierteAñoA2(std::int16_t IntAño) const
{
    return platform::Format(Variant(dateDMY(1, 1, IntAño)), QStringLiteral("YY"));
}

QString clsFFechas::ConvierteAñoA4(std::int16_t& IntAño) const
{
    return platform::guarded(QString(), kErrorContext.closing("ConvierteAñoA4"), libraryTitle(), [&](QString& result) {
        if (IntAño >= 100) {
            platform::MsgBox(QStringLiteral("Error al convertir el año a 4 dígitos"), mb::Critical + mb::OKOnly,
                             libraryTitle());
            return;
        }
        IntAño = static_cast<std::int16_t>(IntAño + 2000);
        result = platform::Format(Variant(dateDMY(1, 1, IntAño)), QStringLiteral("YYYY"));
    });
}

std::int16_t clsFFechas::Dias_Anyo(std::int16_t Anyo) const
{
    return EsBisiesto(Anyo) ? 366 : 365;
}

std::int16_t clsFFechas::Dias_Mes(std::int16_t Mes, std::int16_t Anyo) const
{
    return platform::guarded(std::int16_t(0), kErrorContext.closing("Dias_Mes"), libraryTitle(),
                             [&](std::int16_t& result) {
        result = toInt16(platform::Day(platform::DateSerial(Anyo, Mes + 1, 0)));
    });
}

bool clsFFechas::EsBisiesto(std::int16_t IntAño) const
{
    return platform::guarded(false, kErrorContext.closing("EsBisiesto"), libraryTitle(),
                             [&](bool& result) { result = Dias_Mes(2, IntAño) == 29; });
}

std::int16_t clsFFechas::SemanasMes(std::int16_t IntAño, std::int16_t IntMes) const
{
    return platform::guarded(std::int16_t(0), kErrorContext.closing("SemanasMes"), libraryTitle(),
                             [&](std::int16_t& result) {
        result = SemanaEnElMes(dateDMY(Dias_Mes(IntMes, IntAño), IntMes, IntAño));
    });
}

std::int16_t clsFFechas::SemanaEnElMes(DateValue DtFecha) const
{
    return platform::guarded(std::int16_t(0), kErrorContext.closing("SemanaEnElMes"), libraryTitle(),
                             [&](std::int16_t& result) {
        const int month = platform::Month(DtFecha);
        const int year = platform::Year(DtFecha);
        if (month == 1) {
            result = toInt16(weekOfYear(DtFecha));
            return;
        }
        const DateValue lastOfPrevious = ultimodia_mesanterior(static_cast<std::uint8_t>(month), toInt16(year));
        const DateValue first = dateDMY(1, month, year);
        const int weeks = weekOfYear(DtFecha) - weekOfYear(lastOfPrevious);
        result = toInt16(platform::Weekday(first, platform::vbMonday) == 1 ? weeks : weeks + 1);
    });
}

DateValue clsFFechas::PrimerDiaSemana(DateValue DtFecha) const
{
    const int weekday = platform::Weekday(DtFecha, platform::vbMonday);
    return platform::DateAdd(QStringLiteral("d"), -(weekday - 1), DtFecha);
}

DateValue clsFFechas::UltimoDiaSemana(DateValue DtFecha) const
{
    return platform::DateAdd(QStringLiteral("d"), 6, PrimerDiaSemana(DtFecha));
}

QString clsFFechas::SemanaDel(DateValue DtFecha) const
{
    const QString shortDate = QStringLiteral("dd/mm/yyyy");
    return QStringLiteral("Semana del ") + platform::Format(Variant(PrimerDiaSemana(DtFecha)), shortDate)
        + QStringLiteral(" al ") + platform::Format(Variant(UltimoDiaSemana(DtFecha)), shortDate);
}

DateValue clsFFechas::PrimerDiaMesActual() const
{
    std::int16_t mes = 0;
    std::int16_t año = 0;
    return PrimerDiaMesActual(mes, año);
}

DateValue clsFFechas::PrimerDiaMesActual(std::int16_t& Mes) const
{
    std::int16_t año = 0;
    return PrimerDiaMesActual(Mes, año);
}

DateValue clsFFechas::PrimerDiaMesActual(std::int16_t& Mes, std::int16_t& Año) const
{
    const DateValue today = platform::Date();
    if (Mes == 0)
        Mes = toInt16(platform::Month(today));
    if (Año == 0)
        Año = toInt16(platform::Year(today));
    return dateDMY(1, Mes, Año);
}

DateValue clsFFechas::UltimoDiaMesActual() const
{
    std::int16_t mes = 0;
    std::int16_t año = 0;
    return UltimoDiaMesActual(mes, año);
}

DateValue clsFFechas::UltimoDiaMesActual(std::int16_t& Mes) const
{
    std::int16_t año = 0;
    return UltimoDiaMesActual(Mes, año);
}

DateValue clsFFechas::UltimoDiaMesActual(std::int16_t& Mes, std::int16_t& Año) const
{
    const DateValue today = platform::Date();
    if (Mes == 0)
        Mes = toInt16(platform::Month(today));
    if (Año == 0)
        Año = toInt16(platform::Year(today));
    return dateDMY(Dias_Mes(Mes, Año), Mes, Año);
}

DateValue clsFFechas::primerdia_mesanterior(std::uint8_t Mes, std::int16_t Año) const
{
    if (Mes == 1)
        return dateDMY(1, 12, Año - 1);
    if (Mes == 0) // Mes - 1 does not fit a byte
        throw platform::VbError(platform::vberr::Overflow);
    return dateDMY(1, Mes - 1, Año);
}

DateValue clsFFechas::ultimodia_mesanterior(std::uint8_t Mes, std::int16_t Año) const
{
    if (Mes == 1)
        return dateDMY(31, 12, Año - 1);
    if (Mes == 0)
        throw platform::VbError(platform::vberr::Overflow);
    const std::int16_t previous = static_cast<std::int16_t>(Mes - 1);
    return dateDMY(Dias_Mes(previous, Año), previous, Año);
}

QString clsFFechas::mes_letra(std::uint8_t n_mes) const
{
    static const std::array<QString, 12> names = {
        QStringLiteral("ENERO"),      QStringLiteral("FEBRERO"), QStringLiteral("MARZO"),
        QStringLiteral("ABRIL"),      QStringLiteral("MAYO"),    QStringLiteral("JUNIO"),
        QStringLiteral("JULIO"),      QStringLiteral("AGOSTO"),  QStringLiteral("SEPTIEMBRE"),
        QStringLiteral("OCTUBRE"),    QStringLiteral("NOVIEMBRE"), QStringLiteral("DICIEMBRE")};
    if (n_mes < 1 || n_mes > 12)
        return QStringLiteral("---");
    return names[n_mes - 1];
}

DateValue clsFFechas::PideFecha(const QString& strMensaje) const
{
    DateValue defecto;
    return PideFecha(strMensaje, QString(), defecto);
}

DateValue clsFFechas::PideFecha(const QString& strMensaje, const QString& strCaption) const
{
    DateValue defecto;
    return PideFecha(strMensaje, strCaption, defecto);
}

DateValue clsFFechas::PideFecha(const QString& strMensaje, const QString& strCaption, DateValue& DtFechaDefecto) const
{
    return platform::guarded(DateValue(), kErrorContext.closing("PideFecha"), libraryTitle(), [&](DateValue& result) {
        if (DtFechaDefecto == DateValue())
            DtFechaDefecto = platform::Date();
        QPointer<frmFECHA1> window(new frmFECHA1);
        struct Release {
            QPointer<frmFECHA1>& window;
            ~Release() { delete window.data(); }
        } release{window};
        if (!platform::loadForm(*window))
            return;
        window->DTP_FECHA()->setValue(Variant(DtFechaDefecto));
        window->lbl_mensaje()->setText(strMensaje);
        window->setWindowTitle(strCaption);
        platform::showModal(*window);
        // A window closed by its frame gives no date: the default stands.
        while (window && !window->Confirmada && window->isVisible())
            platform::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        result = window && window->Confirmada ? window->FechaElegida : DtFechaDefecto;
    });
}

} // namespace tarvolib
