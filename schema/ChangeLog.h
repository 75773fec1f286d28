#pragma once
// The change log of changelog.sql (the keys of the invoices, lines, service
// users, payers and billing runs that any connection changes, numbered in
// the order written): made in a file of an earlier build, kept from growing
// without bound, and read.

#include "platform/Variant.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <functional>
#include <vector>

namespace platform::db {
class SqliteDatabase;
}

namespace schema {

// How many of the newest changes the log keeps at least. Once it holds
// kChangesTrimmedPast more than that, the older ones are deleted, off the
// opening (trimChangeLog).
inline constexpr qint64 kChangesKept = 250000;
inline constexpr qint64 kChangesTrimmedPast = 1000;

// On a connection that can write the file: makes the log (table and
// triggers) when any of it is missing or was made by another build; when
// the log holds more than kChangesKept + kChangesTrimmedPast changes, has
// its older ones deleted on a connection and a thread of their own
// (ChangeLogTrim), and returns at once. Does nothing on a read-only file or
// connection; a failure (another connection holding the write lock) leaves
// the log as it is and is not reported: readers of the log then read
// again in full.
void keepChangeLog(platform::db::SqliteDatabase& db);

// Between two batches of trimChangeLog, with the write lock given up:
// waits about `pauseMs` and says whether to go on.
using TrimPause = std::function<bool(int pauseMs)>;

// How the trim sizes its batches: each holds the write lock about
// kTrimBatchMs (between kTrimBatchRowsLeast and kTrimBatchRowsMost changes),
// and never waits past kTrimHoldMostMs for other readers to let its commit
// through (it rolls back instead, and tries again smaller). It waits for
// another desk's lock kTrimLockWaitMs at most before a batch (then tries
// again after a pause). Between batches the lock is given up for
// kTrimPauseMs, longer than a waiting desk sleeps between two tries
// (SQLite's busy wait, 100 ms at most).
inline constexpr int kTrimBatchMs = 40;
inline constexpr int kTrimHoldMostMs = 90;
inline constexpr int kTrimLockWaitMs = 250;
inline constexpr int kTrimPauseMs = 120;
inline constexpr qint64 kTrimBatchRowsLeast = 200;
inline constexpr qint64 kTrimBatchRowsMost = 50000;

// Deletes, on `db` and outside any transaction, the log's changes numbered
// up to its last, as read when it begins, less kChangesKept (so that a
// reader whose mark is no older than that still finds every change after
// it; an older mark can tell, changesKeptSince), never those after the
// lowest position a record of REMESAS_EN_CURSO keeps (RemesasEnCurso.h),
// the oldest first, in
// batches as said above, each a transaction of its own: a trim stopped at
// any point (killed included) leaves the log whole from its first change
// to its last. `pause` runs between batches (a plain sleep when empty);
// the trim stops where it stands when it gives false, when the lock stays
// taken for long, or on an error. Nothing when the log is within
// kChangesKept + kChangesTrimmedPast. Gives the changes deleted.
qint64 trimChangeLog(platform::db::SqliteDatabase& db, const TrimPause& pause = {});

// Where the log stands: whether it is whole in the file (its table and
// every trigger), the file's schema version, its first and last numbers
// (0 and 0 when empty) and the highest rowid of the invoice lines (new
// lines are not logged: they come above it). Read in a transaction, as its
// snapshot holds it.
struct ChangeLogMark {
    bool whole = false;
    qint64 schemaVersion = 0;
    qint64 first = 0;
    qint64 last = 0;
    qint64 lastLine = 0;
};
ChangeLogMark changeLogMark(platform::db::SqliteDatabase& db);

// Whether every change committed after `since` was read is in the log at
// `now`: both whole, no schema change between them (no trigger dropped or
// made again), and no change after `since` deleted by trimChangeLog.
bool changesKeptSince(const ChangeLogMark& since, const ChangeLogMark& now);

// One row of the log: its table ('F' invoice, 'D' line, 'U' service user,
// 'P' payer, 'R' billing run), company, contract and the rest of the key
// (changelog.sql says which; Null past it); for a line deleted, its rowid,
// for a run written as a whole (logWholeRuns), the lowest rowid a line
// added after it can take (else 0): new lines are read from below it.
struct LoggedChange {
    char table = 0;
    platform::Variant company;
    platform::Variant contract;
    std::array<platform::Variant, 5> key;
    qint64 deletedLine = 0;
};

// A billing run whose invoices one write changes, or deletes, as a whole.
struct WholeRun {
    QString company;
    QString contract;
    QString year;   // ANYO_FACT
    QString number; // NUM_FACT
};

// Runs `work`, which writes only invoices (and their lines) of the billing
// runs `runs` on `db`, in the transaction open there, with no trigger of
// the file firing: the log keeps none of the rows it writes, and instead
// one 'R' change per run, after which a reader reads every invoice of the
// run again (changelog.sql). Without the log in the file, or with a trigger
// other than the log's on the invoices or their lines (which must fire),
// `work` runs as it is. Errors reach the caller (with the triggers on
// again).
void logWholeRuns(platform::db::SqliteDatabase& db, const std::vector<WholeRun>& runs,
                  const std::function<void()>& work);

// The changes numbered after `after` up to `upTo`, in their order.
void readChanges(platform::db::SqliteDatabase& db, qint64 after, qint64 upTo,
                 const std::function<void(const LoggedChange&)>& onChange);

// The invoice lines of rowid above `after` (those added since a mark whose
// lastLine it was, when no line above it was deleted since; else from
// below the lowest deleted one), each as a 'D' change of its invoice.
void readLinesAfter(platform::db::SqliteDatabase& db, qint64 after,
                    const std::function<void(const LoggedChange&)>& onLine);

} // namespace schema
