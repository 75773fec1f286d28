/*
 * Maps a column's declared SQL type to the run-time kind its values read as, takes the length out
 * of a declared type, reads stored UTF-8 text back whole, and turns date values into ISO text and
 * back. The functions do not depend on one another. parseIsoDateText accepts every text
 * isoDateText writes, and also a 'T' between date and time and a time without seconds.
 */
#include "platform/db/StorageFormat.h"

#include <QRegularExpression>
#include <QStringDecoder>

namespace platform::db {

ColumnKind columnKindFromDeclaredType(const QString& declaredType)
{
    // Case and surrounding blanks do not matter: " varchar(50) " is tested as "VARCHAR(50)".
    const QString t = declaredType.trimmed().toUpper();
    if (t.isEmpty())
        return ColumnKind::Unknown;
    // The base is whatever comes before the first '(': "VARCHAR(50)" gives "VARCHAR", while
    // "DOUBLE PRECISION" stays whole.
    const QString base = t.section(QLatin1Char('('), 0, 0).trimmed();
    if (base == QLatin1String("VARCHAR") || base == QLatin1String("CHAR") || base == QLatin1String("NVARCHAR")
        || base == QLatin1String("NCHAR"))
        return ColumnKind::Text;
    // TEXT with a length reads as Text and bare TEXT as Memo: "TEXT(20)" gives Text, "TEXT" gives
    // Memo.
    if (base == QLatin1String("TEXT"))
        return t.contains(QLatin1Char('(')) ? ColumnKind::Text : ColumnKind::Memo;
    if (base == QLatin1String("MEMO") || base == QLatin1String("LONGTEXT"))
        return ColumnKind::Memo;
    if (base == QLatin1String("BOOLEAN") || base == QLatin1String("YESNO") || base == QLatin1String("BIT"))
        return ColumnKind::Boolean;
    if (base == QLatin1String("TINYINT") || base == QLatin1String("BYTE"))
        return ColumnKind::Byte;
    if (base == QLatin1String("SMALLINT"))
        return ColumnKind::Integer;
    if (base == QLatin1String("INTEGER") || base == QLatin1String("INT") || base == QLatin1String("LONG")
        || base == QLatin1String("COUNTER"))
        return ColumnKind::Long;
    if (base == QLatin1String("REAL") || base == QLatin1String("DOUBLE") || base == QLatin1String("FLOAT")
        || base == QLatin1String("SINGLE") || base == QLatin1String("CURRENCY") || base == QLatin1String("NUMERIC")
        || base == QLatin1String("DECIMAL") || base == QLatin1String("DOUBLE PRECISION"))
        return ColumnKind::Double;
    if (base == QLatin1String("DATE") || base == QLatin1String("DATETIME"))
        return ColumnKind::Date;
    if (base == QLatin1String("BLOB") || base == QLatin1String("LONGBINARY") || base == QLatin1String("IMAGE"))
        return ColumnKind::Binary;
    // Any other name, a misspelt one included, reads as stored.
    return ColumnKind::Unknown;
}

int declaredTextLength(const QString& declaredType)
{
    // The first integer in parentheses, blanks allowed: "CHAR( 10 )" gives 10. "DECIMAL(10,2)"
    // does not match because of the comma, so it gives 0.
    static const QRegularExpression length(QStringLiteral("\\(\\s*(\\d+)\\s*\\)"));
    const auto match = length.match(declaredType);
    return match.hasMatch() ? match.captured(1).toInt() : 0;
}

QString storedText(const char* utf8, qsizetype bytes)
{
    // A text that does not begin with the bytes EF BB BF goes through the ordinary decoder.
    if (bytes < 3 || static_cast<unsigned char>(utf8[0]) != 0xEF || static_cast<unsigned char>(utf8[1]) != 0xBB
        || static_cast<unsigned char>(utf8[2]) != 0xBF)
        return QString::fromUtf8(utf8, bytes);
    // ConvertInitialBom makes the leading bytes come out as U+FEFF instead of being dropped.
    // Stateless is enough because the whole text is decoded in one call.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(QByteArrayView(utf8, bytes));
}

QString isoDateText(DateValue value)
{
    // Date and time apart: a QDateTime would go through the local time zone.
    const QString date = value.date().toString(Qt::ISODate);
    const QTime time = value.time();
    // A time of exactly midnight is written as the date alone, so a date at 00:00:00 and a bare
    // date give the same text.
    if (time == QTime(0, 0))
        return date;
    return date + QLatin1Char(' ') + time.toString(QStringLiteral("HH:mm:ss"));
}

std::optional<DateValue> parseIsoDateText(const QString& text)
{
    static const QRegularExpression iso(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})(?:[ T](\\d{2}):(\\d{2})(?::(\\d{2}))?)?$"));
    const auto m = iso.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    // The pattern only checks digit counts. QDate rejects a month 13 or a day 31 in a 30-day
    // month, and the parse then fails.
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (!m.captured(4).isEmpty()) {
        // Seconds default to 0 when absent. An hour of 24 or a minute of 60 fails QTime::isValid.
        time = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).isEmpty() ? 0 : m.captured(6).toInt());
        if (!time.isValid())
            return std::nullopt;
    }
    return DateValue(date, time);
}

} // namespace platform::db
