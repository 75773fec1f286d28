#include "platform/db/DurableCommits.h"

#include "platform/Conversions.h"
#include "platform/IgnoringErrors.h"
#include "platform/db/SqliteDatabase.h"

namespace platform::db {

namespace {

constexpr int kExtra = 3;

} // namespace

DurableCommits::DurableCommits(SqliteDatabase& database)
    : database_(database), previous_(CInt(database.query(QStringLiteral("PRAGMA synchronous")).value(0, 0)))
{
    if (previous_ < kExtra)
        database_.executeScript(QStringLiteral("PRAGMA synchronous=EXTRA"));
}

DurableCommits::~DurableCommits()
{
    if (previous_ < kExtra)
        ignoringErrors(anyError,
                       [&] { database_.executeScript(QStringLiteral("PRAGMA synchronous=") + QString::number(previous_)); });
}

} // namespace platform::db
