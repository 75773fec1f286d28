#pragma once
// The ADO-like connection: opens the SQLite file named by an ADO/Jet
// connection string, runs Jet SQL (translated, JetSqlTranslator.h) and keeps
// ADO's Errors collection and transactions.
//
// Opening: "Data Source" names an existing database file (never created
// here); a missing file, an empty file or one that is no database fails with
// Jet's errors (&H80004005). The database password comes from the
// connection string ("Jet OLEDB:Database Password", also inside "Extended
// Properties"); a wrong one fails with &H80040E4D "No es una contraseña
// válida.". A Mode naming Read without Write opens read-only. The user and
// password arguments of Open are Jet's workgroup sign-in, which has no
// counterpart: they are accepted and ignored, as are the options.
//
// Errors: an operation that fails in the provider (open, translation,
// execution, transactions) replaces the Errors collection with its one error
// and throws it as VbError; operations that succeed leave the collection as
// it is; Errors().Clear() empties it. Misuse of the object itself (Open
// when open: 3705; using it closed: 3704) throws without touching Errors.
//
// Transactions: BeginTrans returns the new nesting level (1 for the
// outermost); nested levels are savepoints. An outermost transaction takes
// the write lock as it begins (waiting for it), or, begun as a snapshot,
// only reads until its first write (TransactionStart). Close rolls back what
// is pending. TransactionGuard commits only when commit() was called and rolls
// back on every other way out; given a lock wait, its BEGIN waits at most
// that long for another connection's lock (the connection's own wait is
// back in force once it has begun or failed).
//
// Set-up: a function set for the whole process (setConnectionSetup) runs on
// every connection Open makes, once the file and its password are accepted
// and before its column types are read and ConnectComplete; an error it
// throws fails the Open as the provider's (recorded, the file closed).
//
// Events: ADO's nine connection events as callbacks, called synchronously
// inside the call: WillConnect then ConnectComplete (Open), Disconnect
// (Close), WillExecute then ExecuteComplete (executeAction, query,
// queryRows; also when they fail), BeginTransComplete, CommitTransComplete,
// RollbackTransComplete. The error argument is null when the operation
// succeeded. InfoMessage is never raised: SQLite sends no informational
// messages.

#include "platform/Variant.h"
#include "platform/VbError.h"
#include "platform/db/ColumnTypes.h"
#include "platform/db/ResultTable.h"
#include "platform/db/SqliteDatabase.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct sqlite3;

namespace platform::db {

inline constexpr int adStateClosed = 0;
inline constexpr int adStateOpen = 1;

struct ConnectionError {
    std::int32_t number = 0;
    QString description;
    QString source;
    // The SQLite extended result code behind it (ADO's NativeError); 0 when
    // the failure did not come from the engine.
    int nativeError = 0;
};

class ConnectionErrors {
public:
    int Count() const { return static_cast<int>(errors_.size()); }
    // 0-based, as ADO's collection.
    const ConnectionError& Item(int index) const { return errors_.at(static_cast<size_t>(index)); }
    const ConnectionError& operator[](int index) const { return Item(index); }
    void Clear() { errors_.clear(); }

    // Replaces the collection with error.
    void setError(const VbError& error);

private:
    std::vector<ConnectionError> errors_;
};

struct ConnectionEvents {
    std::function<void(const QString& connectionString)> willConnect;
    std::function<void(const ConnectionError* error)> connectComplete;
    std::function<void()> disconnect;
    std::function<void(const QString& jetSql)> willExecute;
    std::function<void(int recordsAffected, const ConnectionError* error, const QString& jetSql)> executeComplete;
    std::function<void(int level, const ConnectionError* error)> beginTransComplete;
    std::function<void(const ConnectionError* error)> commitTransComplete;
    std::function<void(const ConnectionError* error)> rollbackTransComplete;
    std::function<void(const ConnectionError* error)> infoMessage;
};

class Recordset;

// How an outermost transaction begins. Immediate takes the write lock at
// once, waiting for another connection's as long as the busy timeout.
// Snapshot takes nothing: its first read fixes the state every read of it
// sees, and its first write takes the write lock then; the engine refuses
// that write at once, without waiting (isSnapshotRefusal), when another
// connection holds the lock or has committed since that first read. A
// nested level is a savepoint either way.
enum class TransactionStart { Immediate, Snapshot };

// Whether error is the engine refusing a snapshot's first write (another
// connection holds the write lock, or committed since the snapshot began).
bool isSnapshotRefusal(const VbError& error);
// Of those, whether another connection committed since the snapshot began
// (reading again in a new snapshot is what helps).
bool isStaleSnapshot(const VbError& error);

// What every connection opened from now on runs once its file is open (see
// above); an empty function for nothing. Returns the one it replaces.
using ConnectionSetup = std::function<void(SqliteDatabase&)>;
ConnectionSetup setConnectionSetup(ConnectionSetup setup);

class Connection {
public:
    Connection() = default;
    explicit Connection(const QString& connectionString) : connectionString_(connectionString) {}
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    QString ConnectionString() const { return connectionString_; }
    // Error 3705 while open.
    void setConnectionString(const QString& connectionString);

    // An empty connectionString keeps the one already set.
    void Open(const QString& connectionString = {}, const QString& user = {}, const QString& password = {},
              int options = -1);
    void Close();
    int State() const { return database_.isOpen() ? adStateOpen : adStateClosed; }

    // Runs an INSERT, UPDATE or DELETE (any statement that returns no rows);
    // the records it affected.
    int executeAction(const QString& jetSql, const std::vector<Variant>& params = {});
    // Runs a statement and reads its rows; params fill the statement's
    // parameters in order.
    ResultTable query(const QString& jetSql, const std::vector<Variant>& params = {});
    // The same, its rows handed to onRow one at a time as they are read and
    // none kept (SqliteDatabase::queryRows); the same events and errors.
    void queryRows(const QString& jetSql, const SqliteDatabase::RowReader& onRow,
                   const std::vector<Variant>& params = {});

    // ADO's Execute: a statement returning rows gives an open client-side
    // recordset over them (updatable where its source allows); any other
    // statement gives a closed recordset, its affected rows in
    // recordsAffected. The options are accepted and ignored.
    std::shared_ptr<Recordset> Execute(const QString& jetSql, int* recordsAffected = nullptr, int options = -1);

    ConnectionErrors& Errors() { return errors_; }
    const ConnectionErrors& Errors() const { return errors_; }

    int BeginTrans(TransactionStart start = TransactionStart::Immediate);
    void CommitTrans();
    void RollbackTrans();
    int transactionLevel() const { return level_; }

    ConnectionEvents& events() { return events_; }

    const SqliteDatabase& database() const { return database_; }
    SqliteDatabase& database() { return database_; }
    sqlite3* handle() const { return database_.handle(); }
    // The open database's column types (null while closed), for translating.
    const ColumnTypes* columnTypes() const { return columnTypes_.get(); }

private:
    void requireOpen() const;
    // Records error in Errors; returns the recorded entry.
    const ConnectionError* record(const VbError& error);
    void syncLevel();
    // Runs a query through read (given the SQLite text and the computed
    // columns) between WillExecute and ExecuteComplete; a failure is recorded
    // and thrown as a provider error.
    void readTranslated(const QString& jetSql,
                        const std::function<void(const QString& sqliteSql, const std::vector<int>& computed)>& read);

    QString connectionString_;
    SqliteDatabase database_;
    std::shared_ptr<const ColumnTypes> columnTypes_;
    ConnectionErrors errors_;
    ConnectionEvents events_;
    int level_ = 0;
};

class TransactionGuard {
public:
    explicit TransactionGuard(Connection& connection, TransactionStart start = TransactionStart::Immediate);
    TransactionGuard(Connection& connection, int lockWaitMs);
    ~TransactionGuard();
    TransactionGuard(const TransactionGuard&) = delete;
    TransactionGuard& operator=(const TransactionGuard&) = delete;

    int level() const { return level_; }
    void commit();
    void rollback();

private:
    Connection& connection_;
    int level_;
    bool done_ = false;
};

} // namespace platform::db
