#include "platform/db/SqlLiteral.h"

namespace platform::db {

QString textLiteral(const QString& text)
{
    return QLatin1Char('\'') + quotesDoubled(text) + QLatin1Char('\'');
}

QString quotesDoubled(const QString& text)
{
    return QString(text).replace(QLatin1Char('\''), QStringLiteral("''"));
}

} // namespace platform::db
