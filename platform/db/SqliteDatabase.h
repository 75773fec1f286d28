#pragma once
// Owner of one SQLite connection, set up the same way wherever it is opened:
// foreign keys on, a busy timeout, WAL journal on a local disk, synchronous
// NORMAL, and the Jet collation and functions (registerJetExtensions).
//
// Opening and reading change nothing in a file on a local disk: the journal
// is chosen just before the connection's first write (a statement that
// changes the database, or BEGIN or SAVEPOINT outside a transaction). On a
// local disk the file goes over to WAL, where WAL's two files (-wal, -shm)
// can be made beside it; where they cannot (a read-only file or folder, a
// folder that takes no new file, a folder under one of their names) the
// file keeps its rollback journal and stays as writable as it was.
//
// WAL keeps its index in one computer's memory, so a file that any desk
// reaches over a file system other computers share (onSharedFileSystem) is
// never written in WAL again, by any desk: such a desk takes it out of WAL
// and marks it (application_id kReachedOverShareMark) as it opens it
// writable, or at its first write when another connection held it then;
// every desk keeps the rollback journal in a file with that mark (one an
// older program put back in WAL leaves it once nobody else holds it). A
// desk on a share checks before every write transaction; one that still
// finds the file in WAL after the busy timeout (another computer keeps it
// open so) writes nothing: the write fails with walHeldElsewhereError, and
// is tried again with the next one.
//
// A WAL file in a folder where its -shm file cannot be made (and with no
// -wal file waiting) is opened read-only, as it stands; its writes are
// refused as the folder's doing (folderRefusesFilesError), and so is the
// open when a -wal file waits. An open that meets a folder under the name
// of a file made beside the database says so (fileBesideInTheWayError).
//
// Statements run here are SQLite SQL (already translated). Prepared
// statements are kept in a bounded cache keyed by their text, so running the
// same text again skips the parse. Every statement is reset as soon as its
// rows are read, so no read snapshot outlives a call: a row committed on
// another connection is seen by the next query.
//
// Values bound: Empty, Null and Error → NULL; Boolean → -1/0; Integer and
// Long → integer; Double → real; Date → ISO text; String → text;
// Binary → blob.
// Values read follow the column's declared type (columnKindFromDeclaredType):
// Text/Memo → String; Boolean → Boolean (non-zero is true); Byte/Integer →
// Integer; Long → Long; Double → Double; Date → Date from ISO text (a text
// that is no ISO date stays String, a number is a date serial); Binary →
// Binary; NULL → Null. Columns without a declared type (expressions) read
// by what is stored: an integer → Long (Double beyond 32 bits), a real →
// Double, text → String, a blob → Binary. A stored value that does not fit
// its declared type (text in a numeric column, 70000 in a SMALLINT) reads
// as stored rather than being cut.
//
// Values bound: texts go as UTF-8, unchanged (a leading U+FEFF and NUL
// characters included).
// Failures throw VbError with the Jet number and text (DbErrors.h); a
// foreign-key refusal is judged by running the statement again
// (foreignKeyError).
// A connection is used by one thread at a time.

#include "platform/Variant.h"
#include "platform/VbError.h"
#include "platform/db/ResultTable.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <list>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::db {

enum class OpenMode {
    ReadWrite, // an existing database file
    ReadOnly,  // an existing database file, not written
    Create,    // created when missing
};

class SqliteDatabase {
public:
    static constexpr int kBusyTimeoutMs = 5000;
    // The application_id of a file a desk has reached over a share ("RJNL").
    static constexpr int kReachedOverShareMark = 0x524A4E4C;
    // How often a desk on a share tries again to take the file out of WAL.
    static constexpr int kShareRetryMs = 50;
    static constexpr std::size_t kStatementCacheSize = 128;

    SqliteDatabase() = default;
    ~SqliteDatabase();
    SqliteDatabase(const SqliteDatabase&) = delete;
    SqliteDatabase& operator=(const SqliteDatabase&) = delete;

    // A missing file, an empty file or a file that is no database is an
    // error unless mode is Create; nothing is created then.
    void open(const QString& path, OpenMode mode = OpenMode::ReadWrite);
    void close();
    bool isOpen() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }
    const QString& path() const { return path_; }

    // Runs one statement; the rows it changed (0 for statements that change
    // none, such as SELECT or CREATE).
    int execute(const QString& sqliteSql, const std::vector<Variant>& params = {});
    // Runs one statement and reads every row it returns.
    ResultTable query(const QString& sqliteSql, const std::vector<Variant>& params = {});
    // Runs one statement and hands its rows to onRow one at a time, as they
    // are read, keeping none: the values query() gives, with the result's
    // columns as query() names them (a table without rows). onRow returns
    // false to stop. The statement is one of its own, not the cache's, so
    // onRow may run other statements, this text included.
    using RowReader = std::function<bool(const ResultTable& columns, std::vector<Variant>& row)>;
    void queryRows(const QString& sqliteSql, const std::vector<Variant>& params, const RowReader& onRow);
    // Runs several statements separated by ";" (schema files). Not cached.
    void executeScript(const QString& script);
    // The statements of such a script as SQLite keeps a schema object's text:
    // each from its first word to its last character before the ";", with
    // the comments and blank lines before it dropped and those inside kept.
    static QStringList statementsOf(const QString& script);

    qint64 lastInsertRowId() const;
    bool inTransaction() const;
    // Whether a write would be refused: the file opened for reading only
    // (a read-only file, a read mode) or the connection kept to queries.
    bool isReadOnly() const;
    // Whether a write would be refused because the folder of the file takes
    // no new file, while the file itself can be written: outside WAL each
    // write transaction makes its rollback journal there. Found by making a
    // file beside the database through the connection's own file layer and
    // removing it at once, or by a folder under the name of one of those
    // files (folderBesideDatabase). True for a WAL file read as it stands because its
    // folder could not take its -shm file; false when closed, read-only or
    // in WAL (whose files are made already).
    bool folderRefusesNewFiles() const;

    // Where the content stands for this connection: a later mark differs
    // once this connection changed rows or another connection committed,
    // and a mark taken while another opening was in place never equals it.
    // Inside a transaction, the first read of which fixed what it sees, the
    // mark is that state's (it begins that read when none was made yet).
    struct ChangeMark {
        qint64 committedElsewhere = -1; // PRAGMA data_version
        qint64 changedHere = -1;        // rows this connection changed
        quint64 opening = 0;            // which opening of any connection
        bool operator==(const ChangeMark&) const = default;
    };
    ChangeMark changeMark() const;

    // How long a statement waits for another connection's lock before it
    // fails as locked; kBusyTimeoutMs from every open.
    int busyTimeout() const { return busyTimeoutMs_; }
    void setBusyTimeout(int milliseconds);

    int cachedStatementCount() const { return static_cast<int>(cache_.size()); }
    void clearStatementCache();

private:
    struct CachedStatement {
        QString sql;
        sqlite3_stmt* stmt = nullptr;
    };
    class StatementUse;

    void requireOpen() const;
    void openWith(const QString& path, const QByteArray& name, int flags);
    void configure();
    void beforeWriting(sqlite3_stmt* stmt);
    // On a share: takes the file out of WAL (trying for up to waitMs) and
    // marks it; the error to throw when it is still in WAL or the mark
    // could not be written.
    std::optional<VbError> settleForShare(int waitMs);
    // The last failure, a read-only refusal of a file read as it stands
    // told as its folder's.
    VbError lastError(const QString& sql) const;
    // Sets the journal this connection's writes go through; false to try
    // again with the next write (another connection held the lock).
    bool chooseJournal();
    bool inWal() const;
    StatementUse acquire(const QString& sql);
    // Steps stmt (running sql) to its end or until onRow gives false: fills
    // columns before the first row, then hands each row to onRow.
    void readRows(sqlite3_stmt* stmt, const QString& sql, const std::vector<Variant>& params, ResultTable& columns,
                  const std::function<bool(std::vector<Variant>& row)>& onRow);
    sqlite3_stmt* prepare(const QString& sql, unsigned flags);
    // The error for the failed step of stmt (running sql).
    VbError failure(sqlite3_stmt* stmt, const QString& sql) const;

    sqlite3* db_ = nullptr;
    QString path_;
    bool journalPending_ = false;
    bool sharedFileSystem_ = false;
    bool readAsItStands_ = false; // writable, but its folder refused the -shm file
    int busyTimeoutMs_ = kBusyTimeoutMs;
    quint64 opening_ = 0;
    std::list<CachedStatement> cache_; // most recently used first
    QHash<QString, std::list<CachedStatement>::iterator> cacheIndex_;
};

// Whether the folder of the database file at path refuses new files (its
// write permission is denied to this program).
bool folderTakesNoNewFile(const QString& path);
// Whether a WAL file at path can be read as it stands: no -wal file with
// commits waits beside it.
bool readableAsItStands(const QString& path);
// The URI that opens the file at path read-only as it stands (immutable).
QByteArray asItStandsUri(const QString& path);

// Column col of the current row of stmt, read as a column of that kind.
Variant readColumn(sqlite3_stmt* stmt, int col, ColumnKind kind);
// What is known of column col of a prepared statement (name not yet
// disambiguated: ResultTable does that).
ColumnInfo describeColumn(sqlite3* db, sqlite3_stmt* stmt, int col);
// A table, column or index name in double quotes, for SQLite's own syntax.
QString quotedName(const QString& name);

} // namespace platform::db
