/*
 * Gives an ADO-style connection over a SQLite database that runs Jet SQL through a translator fed
 * with the file's column types. Open parses the connection string, opens the file, checks its
 * password, runs the optional process-wide setup hook and loads the column types. Each operation
 * runs its work through asProviderCall, records any VbError in Errors, passes it to the matching
 * completion event and rethrows it. Transactions are counted in level_: level 1 is a SQLite BEGIN
 * and deeper levels are named savepoints. syncLevel resets the count when the engine has ended a
 * transaction on its own.
 */
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/DatabasePassword.h"
#include "platform/db/DbErrors.h"
#include "platform/db/JetSqlTranslator.h"

#include <exception>
#include <sqlite3.h>
#include <utility>

namespace platform::db {

namespace {

using ParsedConnectionString = platform::db::ConnectionString;

// A Mode that names reading and not writing ("Read", "Read|Share Deny
// None").
bool readOnlyMode(const QString& mode)
{
    // Example: "Read|Share Deny None" sets only read, so the file opens read-only. "Read|Write" or
    // "ReadWrite" sets write, and an empty Mode sets neither; both of these open for writing.
    bool read = false;
    bool write = false;
    for (const QString& part : mode.split(QLatin1Char('|'))) {
        const QString token = part.trimmed();
        if (token.compare(QLatin1String("Read"), Qt::CaseInsensitive) == 0)
            read = true;
        else if (token.compare(QLatin1String("Write"), Qt::CaseInsensitive) == 0
                 || token.compare(QLatin1String("ReadWrite"), Qt::CaseInsensitive) == 0)
            write = true;
    }
    return read && !write;
}

// Level 2 gives "ado_trans_2"; level 1 uses BEGIN, so no savepoint ever takes the number 1.
QString savepointName(int level) { return QStringLiteral("ado_trans_%1").arg(level); }

// Runs work; anything it throws other than VbError becomes a provider error.
template <typename Work>
auto asProviderCall(Work&& work) -> decltype(work())
{
    try {
        return work();
    } catch (const VbError&) {
        // A VbError passes through unchanged so its number and native error survive; only other
        // std::exception types are rewrapped.
        throw;
    } catch (const std::exception& e) {
        throw VbError(dberr::Unspecified, QString::fromLocal8Bit(e.what()), kJetErrorSource);
    }
}

ConnectionSetup& connectionSetup()
{
    static ConnectionSetup setup;
    return setup;
}

} // namespace

ConnectionSetup setConnectionSetup(ConnectionSetup setup)
{
    // Swapping hands back the previous setup, so a caller can put it back later.
    std::swap(connectionSetup(), setup);
    return setup;
}

void ConnectionErrors::setError(const VbError& error)
{
    errors_.clear();
    // Only the latest error is kept, because each failure replaces the whole list.
    errors_.push_back(ConnectionError{error.number(), error.description(), error.source(), error.nativeError()});
}

Connection::~Connection()
{
    database_.close(); // rolls back a pending transaction
}

void Connection::setConnectionString(const QString& connectionString)
{
    if (State() == adStateOpen)
        throw objectOpenError();
    connectionString_ = connectionString;
}

const ConnectionError* Connection::record(const VbError& error)
{
    errors_.setError(error);
    // The pointer refers into errors_ and goes stale when the next recorded error clears the list.
    return &errors_.Item(0);
}

void Connection::requireOpen() const
{
    if (State() != adStateOpen)
        throw objectClosedError();
}

void Connection::Open(const QString& connectionString, const QString& /*user*/, const QString& /*password*/,
                      int /*options*/)
{
    if (State() == adStateOpen)
        throw objectOpenError();
    if (!connectionString.isEmpty())
        connectionString_ = connectionString;
    if (events_.willConnect)
        events_.willConnect(connectionString_);
    try {
        asProviderCall([&] {
            const ParsedConnectionString parsed(connectionString_);
            const OpenMode mode = readOnlyMode(parsed.mode()) ? OpenMode::ReadOnly : OpenMode::ReadWrite;
            database_.open(parsed.dataSource(), mode);
            requireDatabasePassword(database_.handle(), parsed.databasePassword());
            if (const ConnectionSetup& setup = connectionSetup())
                setup(database_);
            columnTypes_ = ColumnTypes::of(database_);
        });
    } catch (const VbError& error) {
        // A failure at any step, even a wrong password after the file has opened, closes the
        // database again, so the connection stays closed.
        database_.close();
        columnTypes_.reset();
        level_ = 0;
        const ConnectionError* recorded = record(error);
        if (events_.connectComplete)
            events_.connectComplete(recorded);
        throw;
    }
    level_ = 0;
    if (events_.connectComplete)
        events_.connectComplete(nullptr);
}

void Connection::Close()
{
    requireOpen();
    database_.close();
    columnTypes_.reset();
    level_ = 0;
    if (events_.disconnect)
        events_.disconnect();
}

int Connection::executeAction(const QString& jetSql, const std::vector<Variant>& params)
{
    requireOpen();
    if (events_.willExecute)
        events_.willExecute(jetSql);
    int affected = 0;
    try {
        affected = asProviderCall([&] {
            // Literal values are bound, so statements that differ only in
            // their values share one prepared statement.
            BoundTranslation bound = translateJetSqlBindingLiterals(jetSql, columnTypes());
            // With no literals pulled out of the statement, the caller's params go through as they
            // are. Otherwise the pulled-out values are bound after the params, in that order.
            if (bound.literals.empty())
                return database_.execute(bound.translation.sql, params);
            std::vector<Variant> values = params;
            values.insert(values.end(), std::make_move_iterator(bound.literals.begin()),
                          std::make_move_iterator(bound.literals.end()));
            return database_.execute(bound.translation.sql, values);
        });
    } catch (const VbError& error) {
        const ConnectionError* recorded = record(error);
        if (events_.executeComplete)
            events_.executeComplete(0, recorded, jetSql);
        throw;
    }
    if (events_.executeComplete)
        events_.executeComplete(affected, nullptr, jetSql);
    return affected;
}

std::shared_ptr<Recordset> Connection::Execute(const QString& jetSql, int* recordsAffected, int /*options*/)
{
    requireOpen();
    StatementKind kind = StatementKind::Other;
    try {
        // Translating here only learns the statement kind. An error in it is recorded but raises
        // no executeComplete, because willExecute has not fired yet.
        kind = asProviderCall([&] { return translateJetSql(jetSql, columnTypes()).kind; });
    } catch (const VbError& error) {
        record(error);
        throw;
    }
    // A select reports -1 affected and returns a recordset built from the query's rows; any other
    // statement runs as an action and yields an empty Recordset.
    if (kind == StatementKind::Select) {
        if (recordsAffected)
            *recordsAffected = -1;
        return Recordset::fromResult(*this, jetSql, query(jetSql));
    }
    const int affected = executeAction(jetSql);
    if (recordsAffected)
        *recordsAffected = affected;
    return std::make_shared<Recordset>();
}

void Connection::readTranslated(
    const QString& jetSql, const std::function<void(const QString& sqliteSql, const std::vector<int>& computed)>& read)
{
    requireOpen();
    if (events_.willExecute)
        events_.willExecute(jetSql);
    try {
        asProviderCall([&] {
            const Translation translation = translateJetSql(jetSql, columnTypes());
            // The reader runs inside asProviderCall, so its own failures are recorded and reported
            // just like translation errors.
            read(translation.sql, translation.computedColumns);
        });
    } catch (const VbError& error) {
        const ConnectionError* recorded = record(error);
        if (events_.executeComplete)
            events_.executeComplete(0, recorded, jetSql);
        throw;
    }
    if (events_.executeComplete)
        events_.executeComplete(0, nullptr, jetSql);
}

ResultTable Connection::query(const QString& jetSql, const std::vector<Variant>& params)
{
    ResultTable result;
    readTranslated(jetSql, [&](const QString& sqliteSql, const std::vector<int>& computed) {
        result = database_.query(sqliteSql, params);
        for (const int col : computed)
            result.setComputed(col);
    });
    return result;
}

void Connection::queryRows(const QString& jetSql, const SqliteDatabase::RowReader& onRow,
                           const std::vector<Variant>& params)
{
    readTranslated(jetSql, [&](const QString& sqliteSql, const std::vector<int>& computed) {
        ResultTable columns;
        // The column description is taken from the first row only and reused for every later row;
        // when no row comes, onRow is never called.
        bool described = false;
        database_.queryRows(sqliteSql, params, [&](const ResultTable& read, std::vector<Variant>& row) {
            if (!described) {
                columns = read;
                for (const int col : computed)
                    columns.setComputed(col);
                described = true;
            }
            return onRow(columns, row);
        });
    });
}

void Connection::syncLevel()
{
    // The engine ends a transaction by itself after some failures (a full
    // disk, an I/O error): nothing is left to commit or roll back then.
    if (level_ > 0 && !database_.inTransaction())
        level_ = 0;
}

// SQLite keeps the primary result code in the low byte of an extended code, so this matches
// SQLITE_BUSY in every extended form, while isStaleSnapshot needs one exact code.
bool isSnapshotRefusal(const VbError& error) { return (error.nativeError() & 0xFF) == SQLITE_BUSY; }

bool isStaleSnapshot(const VbError& error) { return error.nativeError() == SQLITE_BUSY_SNAPSHOT; }

int Connection::BeginTrans(TransactionStart start)
{
    requireOpen();
    syncLevel();
    // Example: at level 0 next is 1 and a BEGIN runs; at level 1 next is 2 and SAVEPOINT
    // ado_trans_2 runs.
    const int next = level_ + 1;
    try {
        asProviderCall([&] {
            // DEFERRED takes no write lock until the first write; IMMEDIATE takes it at once, so a
            // busy database fails here rather than at a later write.
            if (next == 1)
                database_.execute(start == TransactionStart::Snapshot ? QStringLiteral("BEGIN DEFERRED")
                                                                      : QStringLiteral("BEGIN IMMEDIATE"));
            else
                database_.execute(QStringLiteral("SAVEPOINT ") + savepointName(next));
        });
    } catch (const VbError& error) {
        const ConnectionError* recorded = record(error);
        if (events_.beginTransComplete)
            events_.beginTransComplete(level_, recorded);
        throw;
    }
    // level_ rises only after the statement succeeds, so a failed start leaves the count
    // unchanged, and the event reports that old level.
    level_ = next;
    if (events_.beginTransComplete)
        events_.beginTransComplete(level_, nullptr);
    return level_;
}

void Connection::CommitTrans()
{
    requireOpen();
    syncLevel();
    try {
        asProviderCall([&] {
            if (level_ == 0)
                throw noTransactionError();
            if (level_ == 1)
                database_.execute(QStringLiteral("COMMIT"));
            else
                database_.execute(QStringLiteral("RELEASE SAVEPOINT ") + savepointName(level_));
            // The count drops inside the work, so a failed COMMIT or RELEASE leaves level_ as it
            // was unless the syncLevel after it finds the transaction gone.
            --level_;
        });
    } catch (const VbError& error) {
        syncLevel();
        const ConnectionError* recorded = record(error);
        if (events_.commitTransComplete)
            events_.commitTransComplete(recorded);
        throw;
    }
    if (events_.commitTransComplete)
        events_.commitTransComplete(nullptr);
}

void Connection::RollbackTrans()
{
    requireOpen();
    // pending is taken before syncLevel so that a transaction the engine already ended, which
    // returns quietly, is told apart from a call with none open, which throws.
    const bool pending = level_ > 0;
    syncLevel();
    if (pending && level_ == 0) { // already rolled back by the engine
        if (events_.rollbackTransComplete)
            events_.rollbackTransComplete(nullptr);
        return;
    }
    try {
        asProviderCall([&] {
            if (level_ == 0)
                throw noTransactionError();
            if (level_ == 1) {
                database_.execute(QStringLiteral("ROLLBACK"));
            } else {
                const QString name = savepointName(level_);
                // Rolling back to a savepoint leaves it open, so it is released as well, making
                // the outer level the innermost one again.
                database_.execute(QStringLiteral("ROLLBACK TO SAVEPOINT ") + name);
                database_.execute(QStringLiteral("RELEASE SAVEPOINT ") + name);
            }
            --level_;
        });
    } catch (const VbError& error) {
        syncLevel();
        const ConnectionError* recorded = record(error);
        if (events_.rollbackTransComplete)
            events_.rollbackTransComplete(recorded);
        throw;
    }
    if (events_.rollbackTransComplete)
        events_.rollbackTransComplete(nullptr);
}

// ---------------------------------------------------------------------------

namespace {

int beginWaitingAtMost(Connection& connection, int lockWaitMs)
{
    SqliteDatabase& database = connection.database();
    // The usual timeout is put back on success and on failure alike, so the shorter wait applies
    // only to this one start.
    const int usual = database.busyTimeout();
    database.setBusyTimeout(lockWaitMs);
    try {
        const int level = connection.BeginTrans();
        database.setBusyTimeout(usual);
        return level;
    } catch (...) {
        database.setBusyTimeout(usual);
        throw;
    }
}

} // namespace

TransactionGuard::TransactionGuard(Connection& connection, TransactionStart start)
    : connection_(connection), level_(connection.BeginTrans(start))
{
}

TransactionGuard::TransactionGuard(Connection& connection, int lockWaitMs)
    : connection_(connection), level_(beginWaitingAtMost(connection, lockWaitMs))
{
}

TransactionGuard::~TransactionGuard()
{
    if (done_)
        return;
    try {
        rollback();
    } catch (...) {
        // Nothing sensible to do while unwinding: the connection's Errors
        // keeps what went wrong.
    }
}

void TransactionGuard::commit()
{
    connection_.CommitTrans();
    done_ = true;
}

void TransactionGuard::rollback()
{
    // done_ is set first so a rollback that throws is not tried again by the destructor. The loop
    // undoes every level at or above the guard's own and stops once the connection closes: a guard
    // at level 2 with the connection at 4 makes three rollbacks, leaving level 1.
    done_ = true;
    // Levels opened inside this one and still pending go with it.
    while (connection_.State() == adStateOpen && connection_.transactionLevel() >= level_)
        connection_.RollbackTrans();
}

} // namespace platform::db
