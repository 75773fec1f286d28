#include "schema/ChangeLog.h"

#include "schema/ChangeLogTrim.h"
#include "schema/DatabaseBuilder.h"
#include "schema/RemesasEnCurso.h"

#include "platform/Conversions.h"
#include "platform/IgnoringErrors.h"
#include "platform/VbError.h"
#include "platform/db/SqliteDatabase.h"
#include "platform/db/WithoutTriggers.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <QStringList>

#include <algorithm>
#include <cstdint>

namespace schema {

namespace {

const QString& changeLogScript()
{
    static const QString script = sqlFile(QStringLiteral("changelog.sql"));
    return script;
}

// The triggers the script makes, by name, sorted.
const QStringList& triggerNames()
{
    static const QStringList names = [] {
        QStringList found;
        static const QRegularExpression trigger(QStringLiteral("CREATE TRIGGER IF NOT EXISTS (\\w+)"));
        for (auto it = trigger.globalMatch(changeLogScript()); it.hasNext();)
            found << it.next().captured(1);
        found.sort();
        return found;
    }();
    return names;
}

qint64 number(const platform::Variant& value) { return value.isNull() ? 0 : static_cast<qint64>(platform::CDbl(value)); }

} // namespace

ChangeLogMark changeLogMark(platform::db::SqliteDatabase& db)
{
    // One statement, so that its parts agree outside a transaction too.
    const auto rows = db.query(QStringLiteral(
        "SELECT (SELECT schema_version FROM pragma_schema_version), "
        "(SELECT group_concat(name, ' ') FROM (SELECT name FROM main.sqlite_schema WHERE type = 'trigger' "
        "AND name >= 'REGISTRO_CAMBIOS_' AND name < 'REGISTRO_CAMBIOS`' ORDER BY name)), "
        "EXISTS (SELECT 1 FROM main.sqlite_schema WHERE type = 'table' AND name = 'REGISTRO_CAMBIOS')"));
    ChangeLogMark mark;
    mark.schemaVersion = number(rows.value(0, 0));
    const QString triggers = rows.value(0, 1).isNull() ? QString() : platform::CStr(rows.value(0, 1));
    mark.whole = number(rows.value(0, 2)) != 0 && triggers == triggerNames().join(u' ');
    if (!mark.whole)
        return mark;
    // Each end on its own: the engine finds a lone min() or max() at the
    // end of the key, but scans the whole log for both at once.
    const auto ends = db.query(QStringLiteral("SELECT (SELECT min(NUM_CAMBIO) FROM main.REGISTRO_CAMBIOS), "
                                              "(SELECT max(NUM_CAMBIO) FROM main.REGISTRO_CAMBIOS), "
                                              "(SELECT max(rowid) FROM main.FACTURAS_PAGADORES_DETALLES)"));
    mark.first = number(ends.value(0, 0));
    mark.last = number(ends.value(0, 1));
    mark.lastLine = number(ends.value(0, 2));
    return mark;
}

bool changesKeptSince(const ChangeLogMark& since, const ChangeLogMark& now)
{
    // The last row is never deleted: numbers only grow, and the rows after
    // `since` are all there while the first is not past the one after it.
    return since.whole && now.whole && since.schemaVersion == now.schemaVersion && now.last >= since.last &&
           (now.first == 0 || now.first <= since.last + 1);
}

namespace {

// Runs `work` in a transaction of its own that holds the write lock.
void inWriteTransaction(platform::db::SqliteDatabase& db, const std::function<void()>& work)
{
    db.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
    try {
        work();
        db.executeScript(QStringLiteral("COMMIT"));
    } catch (...) {
        platform::ignoringErrors(platform::anyError, [&] { db.executeScript(QStringLiteral("ROLLBACK")); });
        throw;
    }
}

// Whether the log holds enough past what it keeps to be trimmed.
bool overWhatIsKept(const ChangeLogMark& mark)
{
    return mark.last - mark.first + 1 > kChangesKept + kChangesTrimmedPast;
}

} // namespace

void keepChangeLog(platform::db::SqliteDatabase& db)
{
    if (db.isReadOnly())
        return;
    platform::ignoringErrors(platform::anyError, [&] {
        const ChangeLogMark mark = changeLogMark(db);
        if (!mark.whole) {
            // Every trigger made again as this build writes it: an earlier
            // build's, of the same name or another, goes.
            inWriteTransaction(db, [&] {
                const auto made = db.query(QStringLiteral(
                    "SELECT name FROM main.sqlite_schema WHERE type = 'trigger' AND name >= 'REGISTRO_CAMBIOS_' AND "
                    "name < 'REGISTRO_CAMBIOS`'"));
                for (int i = 0; i < made.rowCount(); ++i)
                    db.executeScript(QStringLiteral("DROP TRIGGER main.\"") + platform::CStr(made.value(i, 0)) +
                                     u'"');
                db.executeScript(changeLogScript());
            });
            return;
        }
        if (overWhatIsKept(mark))
            ChangeLogTrim::start(db.path());
    });
}

qint64 trimChangeLog(platform::db::SqliteDatabase& db, const TrimPause& pause)
{
    if (db.isReadOnly() || db.inTransaction())
        return 0;
    qint64 trimmed = 0;
    platform::ignoringErrors(platform::anyError, [&] {
        const ChangeLogMark mark = changeLogMark(db);
        if (!mark.whole || !overWhatIsKept(mark))
            return;
        qint64 upToNumber = mark.last - kChangesKept;
        // Never the changes after the marks of a remittance left half
        // done: they tell whether its receipts still stand as it left them.
        if (hasRemittanceRecords(db) && hasRemittanceChangePosition(db)) {
            const platform::Variant pending =
                db.query(QStringLiteral("SELECT min(CAMBIO_REMCUR) FROM main.REMESAS_EN_CURSO")).value(0, 0);
            if (!pending.isNull())
                upToNumber = std::min(upToNumber, number(pending));
        }
        const platform::Variant upTo(static_cast<double>(upToNumber));
        const int lockWaitMs = db.busyTimeout();
        const auto rest = [&] {
            if (pause)
                return pause(kTrimPauseMs);
            QThread::msleep(kTrimPauseMs);
            return true;
        };
        // Tries in a row the lock refused (another desk holding it, or
        // reading while the commit waited); a trim that cannot get on is
        // left for a later opening.
        constexpr int kRefusalsMost = 10;
        int refusals = 0;
        qint64 rows = 10 * kTrimBatchRowsLeast;
        for (;;) {
            QElapsedTimer held;
            qint64 deleted = -1;
            qint64 first = 0; // the log's first change once the batch is in
            try {
                db.setBusyTimeout(kTrimLockWaitMs);
                db.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
                held.start();
                // The numbers from the first on, a range of the key.
                deleted = db.execute(QStringLiteral("DELETE FROM main.REGISTRO_CAMBIOS WHERE NUM_CAMBIO <= "
                                                    "min(?1, (SELECT min(NUM_CAMBIO) FROM main.REGISTRO_CAMBIOS) + ?2 - 1)"),
                                     {upTo, platform::Variant(static_cast<double>(rows))});
                first = number(db.query(QStringLiteral("SELECT min(NUM_CAMBIO) FROM main.REGISTRO_CAMBIOS")).value(0, 0));
                // Readers that keep the commit waiting (outside WAL) are
                // waited for only as long as a save would hold the lock.
                db.setBusyTimeout(static_cast<int>(std::max<qint64>(1, kTrimHoldMostMs - held.elapsed())));
                db.executeScript(QStringLiteral("COMMIT"));
            } catch (const std::exception&) {
                deleted = -1;
                platform::ignoringErrors(platform::anyError, [&] {
                    if (db.inTransaction())
                        db.executeScript(QStringLiteral("ROLLBACK"));
                });
            }
            db.setBusyTimeout(lockWaitMs);
            if (deleted < 0) {
                if (++refusals >= kRefusalsMost)
                    return;
                rows = std::max(kTrimBatchRowsLeast, rows / 2);
            } else {
                refusals = 0;
                trimmed += deleted;
                if (first == 0 || first > upToNumber)
                    return; // all of them
                // The next batch sized to hold the lock about kTrimBatchMs.
                const double ms = std::max(1.0, static_cast<double>(held.nsecsElapsed()) / 1e6);
                const auto sized =
                    static_cast<qint64>(static_cast<double>(std::max<qint64>(deleted, 1)) * kTrimBatchMs / ms);
                rows = std::clamp(sized, std::max(kTrimBatchRowsLeast, rows / 2),
                                  std::min(kTrimBatchRowsMost, rows * 2));
            }
            if (!rest())
                return;
        }
    });
    return trimmed;
}

void logWholeRuns(platform::db::SqliteDatabase& db, const std::vector<WholeRun>& runs,
                  const std::function<void()>& work)
{
    // Another trigger on the invoices or their lines (not the log's) must
    // still fire: then the log keeps every row, as for any other write.
    const auto schema = db.query(QStringLiteral(
        "SELECT EXISTS (SELECT 1 FROM main.sqlite_schema WHERE type = 'table' AND name = 'REGISTRO_CAMBIOS'), "
        "EXISTS (SELECT 1 FROM main.sqlite_schema WHERE type = 'trigger' AND upper(tbl_name) IN "
        "('FACTURAS_PAGADORES', 'FACTURAS_PAGADORES_DETALLES') AND substr(name, 1, 17) <> 'REGISTRO_CAMBIOS_')"));
    if (number(schema.value(0, 0)) == 0 || number(schema.value(0, 1)) != 0) {
        work();
        return;
    }
    platform::db::withoutTriggers(db, work);
    // The lowest rowid a line added from now on can take: the lines the
    // work deleted are not logged one by one.
    for (const WholeRun& run : runs)
        db.execute(QStringLiteral("INSERT INTO main.REGISTRO_CAMBIOS (TABLA_CAMBIO, COD_EMPRESA, COD_CTO, CLAVE1, "
                                  "CLAVE2, FILA_CAMBIO) VALUES ('R', ?1, ?2, ?3, ?4, "
                                  "(SELECT ifnull(max(rowid), 0) + 1 FROM main.FACTURAS_PAGADORES_DETALLES))"),
                   {platform::Variant(run.company), platform::Variant(run.contract), platform::Variant(run.year),
                    platform::Variant(run.number)});
}

void readChanges(platform::db::SqliteDatabase& db, qint64 after, qint64 upTo,
                 const std::function<void(const LoggedChange&)>& onChange)
{
    db.queryRows(QStringLiteral("SELECT TABLA_CAMBIO, COD_EMPRESA, COD_CTO, CLAVE1, CLAVE2, CLAVE3, CLAVE4, CLAVE5, "
                                "FILA_CAMBIO FROM main.REGISTRO_CAMBIOS WHERE NUM_CAMBIO > ?1 AND NUM_CAMBIO <= ?2 "
                                "ORDER BY NUM_CAMBIO"),
                 {platform::Variant(static_cast<double>(after)), platform::Variant(static_cast<double>(upTo))},
                 [&](const platform::db::ResultTable&, std::vector<platform::Variant>& row) {
                     LoggedChange change;
                     const QString table = row[0].isNull() ? QString() : platform::CStr(row[0]);
                     change.table = table.isEmpty() ? 0 : static_cast<char>(table.at(0).toLatin1());
                     change.company = row[1];
                     change.contract = row[2];
                     for (std::size_t i = 0; i < change.key.size(); ++i)
                         change.key[i] = row[3 + i];
                     change.deletedLine = number(row[8]);
                     onChange(change);
                     return true;
                 });
}

void readLinesAfter(platform::db::SqliteDatabase& db, qint64 after,
                    const std::function<void(const LoggedChange&)>& onLine)
{
    db.queryRows(QStringLiteral("SELECT COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, NUMFACT_FACTPAG, LETRA_FACTPAG, "
                                "NUMFACTUSU_FACTPAG FROM main.FACTURAS_PAGADORES_DETALLES WHERE rowid > ?1"),
                 {platform::Variant(static_cast<double>(after))},
                 [&](const platform::db::ResultTable&, std::vector<platform::Variant>& row) {
                     LoggedChange line;
                     line.table = 'D';
                     line.company = row[0];
                     line.contract = row[1];
                     for (std::size_t i = 0; i < line.key.size(); ++i)
                         line.key[i] = row[2 + i];
                     onLine(line);
                     return true;
                 });
}

} // namespace schema
