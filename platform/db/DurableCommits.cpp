#include "platform/db/DurableCommits.h"

#include "platform/Conversions.h"
#include "platform/IgnoringErrors.h"
#include "platform/db/SqliteDatabase.h"

namespace platform::db {

namespace {

constexpr int kFull = 2;

} // namespace

DurableCommits::DurableCommits(SqliteDatabase& database)
    : database_(database), previous_(CInt(database.query(QStringLiteral("PRAGMA synchronous")).value(0, 0)))
{
    if (previous_ < kFull)
        database_.executeScript(QStringLiteral("PRAGMA synchronous=FULL"));
}

DurableCommits::~DurableCommits()
{
    if (previous_ < kFull)
        ignoringErrors(anyError,
                       [&] { database_.executeScript(QStringLiteral("PRAGMA synchronous=") + QString::number(previous_)); });
}

} // namespace platform::db
