#include "tarvolib/clsCSQL.h"

#include "tarvolib/LibraryTitle.h"

#include "platform/Conversions.h"
#include "platform/ErrorReport.h"
#include "platform/Format.h"
#include "platform/Prompts.h"
#include "platform/StringFunctions.h"
#include "platform/db/SqlLiteral.h"

namespace tarvolib {

using platform::Variant;

// The rounded text of the inner clsFGen with its decimal comma turned into a
// point: everything but the last `decimals` + 1 characters, ".", the last
// `decimals` characters.
QString clsCSQL::numberLiteral(const Variant& number, int decimals, const char* procedure,
                               const QString& messageTitle, bool checkNumeric) const
{
    const QString closing = platform::ErrorContext(platform::OwnerKind::ClassModule,
                                                   QStringLiteral("clsCSQL")).closing(procedure);
    return platform::guarded(QString(), closing, libraryTitle(), [&](QString& result) {
        if (checkNumeric && !platform::IsNumeric(number)) {
            platform::MsgBox(QStringLiteral("Error en la función SQL.Conv_Double: el valor no es numérico"),
                             platform::mb::Critical + platform::mb::OKOnly, messageTitle);
            return;
        }
        const Variant value(platform::CDbl(number));
        const QString rounded = decimals == 2 ? fgen_.redondeoa2(value) : fgen_.redondeoa4(value);
        result = platform::Left(rounded, platform::Len(rounded) - (decimals + 1)) + QLatin1Char('.')
            + platform::Right(rounded, decimals);
    });
}

QString clsCSQL::Conv_Double(const Variant& Numero) const
{
    return numberLiteral(Numero, 2, "Conv_Double", appOrigen_, true);
}

QString clsCSQL::Conv_DoubleDeDouble(double Numero) const
{
    return numberLiteral(Variant(Numero), 2, "Conv_DoubleDeDouble", appOrigen_, false);
}

QString clsCSQL::Conv_Double4(const Variant& Numero) const
{
    return numberLiteral(Numero, 4, "Conv_Double4", libraryTitle(), true);
}

QString clsCSQL::Conv_Date(const QString& Fecha) const
{
    return Conv_Date_Date(platform::CDate(Variant(Fecha)));
}

QString clsCSQL::Conv_Date_Date(platform::DateValue Fecha) const
{
    return QLatin1Char('#') + platform::Format(Variant(Fecha), QStringLiteral("mm/dd/yyyy")) + QLatin1Char('#');
}

std::int16_t clsCSQL::Conv_Boolean(bool BooDato) const
{
    return BooDato ? std::int16_t(-1) : std::int16_t(0);
}

QString clsCSQL::Conv_String(const QString& StrCadena) const
{
    return platform::db::textLiteral(StrCadena);
}

} // namespace tarvolib
