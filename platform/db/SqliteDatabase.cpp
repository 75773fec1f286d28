#include "platform/db/SqliteDatabase.h"

#include "platform/db/DbErrors.h"
#include "platform/db/FilesBesideDatabase.h"
#include "platform/db/FoldersAreNotFiles.h"
#include "platform/db/JetFunctions.h"
#include "platform/db/SharedFileSystem.h"
#include "platform/db/StorageFormat.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>
#include <QUrl>
#include <QVarLengthArray>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>
#include <optional>
#include <algorithm>
#include <sqlite3.h>

#include <array>

namespace platform::db {

namespace {

const char* const kSetup[] = {
    "PRAGMA foreign_keys=ON",
    "SELECT 1 FROM sqlite_schema LIMIT 1", // reads the file: a non-database fails here
    "PRAGMA synchronous=NORMAL",
    // Savepoints inside a long transaction (one per invoice of a billing
    // run) journal in memory instead of a temporary file.
    "PRAGMA temp_store=MEMORY",
};

// BEGIN and SAVEPOINT count as writes: the journal cannot change inside the
// transaction they open.
bool startsTransaction(sqlite3_stmt* stmt)
{
    const char* sql = sqlite3_sql(stmt);
    if (!sql)
        return false;
    while (*sql == ' ' || *sql == '\t' || *sql == '\r' || *sql == '\n')
        ++sql;
    return sqlite3_strnicmp(sql, "BEGIN", 5) == 0 || sqlite3_strnicmp(sql, "SAVEPOINT", 9) == 0;
}

// Steps one statement without values; its result code.
int runPragma(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    return rc;
}

// Whether a new file can be made beside db's file: one is made through the
// connection's own file layer, under a name the engine gives its own files
// there (a super-journal's, which no journal names), and removed at once.
bool fileCanBeMadeBeside(sqlite3* db)
{
    sqlite3_vfs* vfs = nullptr;
    const char* main = sqlite3_db_filename(db, "main");
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_VFS_POINTER, &vfs) != SQLITE_OK || !vfs || !main || !*main)
        return true;
    unsigned int random = 0;
    sqlite3_randomness(sizeof random, &random);
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "-mj%08X", random);
    const QByteArray name = QByteArray(main) + suffix;
    std::vector<std::max_align_t> space(static_cast<std::size_t>(vfs->szOsFile) / sizeof(std::max_align_t) + 1);
    auto* file = reinterpret_cast<sqlite3_file*>(space.data());
    file->pMethods = nullptr;
    int opened = 0;
    const int rc = vfs->xOpen(vfs, name.constData(), file,
                              SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_EXCLUSIVE
                                  | SQLITE_OPEN_SUPER_JOURNAL,
                              &opened);
    if (file->pMethods)
        file->pMethods->xClose(file);
    if (rc != SQLITE_OK)
        return false;
    vfs->xDelete(vfs, name.constData(), 0);
    return true;
}

// Whether db's file can go over to WAL: WAL's two files can be made or used
// beside it, and so can the rollback journal the change itself is written
// through (no folder stands under any of their names), and the folder takes
// new files.
bool walFilesCanBeMade(sqlite3* db)
{
    const char* main = sqlite3_db_filename(db, "main");
    if (!main || !*main)
        return false;
    return folderBesideDatabase(QString::fromUtf8(main)).isEmpty() && fileCanBeMadeBeside(db);
}

// The file's application_id: whether it carries kReachedOverShareMark.
bool carriesShareMark(sqlite3* db)
{
    sqlite3_stmt* stmt = nullptr;
    bool marked = false;
    if (sqlite3_prepare_v2(db, "PRAGMA application_id", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        marked = sqlite3_column_int(stmt, 0) == SqliteDatabase::kReachedOverShareMark;
    sqlite3_finalize(stmt);
    return marked;
}

VbError trailingTextError()
{
    return VbError(dberr::SyntaxError,
                   QStringLiteral("Se encontraron caracteres después del final de la instrucción SQL."),
                   kJetErrorSource);
}

// True when only blanks, ";" and comments follow.
bool onlyFillerLeft(const char* tail)
{
    const char* p = tail;
    while (p && *p) {
        if (*p == ' ' || *p == '\t' || *p == '\r' || *p == '\n' || *p == ';') {
            ++p;
        } else if (p[0] == '-' && p[1] == '-') {
            while (*p && *p != '\n')
                ++p;
        } else if (p[0] == '/' && p[1] == '*') {
            p += 2;
            while (*p && !(p[0] == '*' && p[1] == '/'))
                ++p;
            if (*p)
                p += 2;
        } else {
            return false;
        }
    }
    return true;
}

inline int digit(const unsigned char* s, int i) { return s[i] - '0'; }
inline bool isDigit(const unsigned char* s, int i) { return s[i] >= '0' && s[i] <= '9'; }

// "YYYY-MM-DD" or "YYYY-MM-DD HH:MM:SS" read without building a QString;
// other shapes go through the general reader.
std::optional<DateValue> readIsoDate(const unsigned char* s, int n)
{
    if ((n == 10 || n == 19) && isDigit(s, 0) && isDigit(s, 1) && isDigit(s, 2) && isDigit(s, 3) && s[4] == '-'
        && isDigit(s, 5) && isDigit(s, 6) && s[7] == '-' && isDigit(s, 8) && isDigit(s, 9)) {
        const QDate date(digit(s, 0) * 1000 + digit(s, 1) * 100 + digit(s, 2) * 10 + digit(s, 3),
                         digit(s, 5) * 10 + digit(s, 6), digit(s, 8) * 10 + digit(s, 9));
        if (!date.isValid())
            return std::nullopt;
        if (n == 10)
            return DateValue(date);
        if ((s[10] == ' ' || s[10] == 'T') && isDigit(s, 11) && isDigit(s, 12) && s[13] == ':' && isDigit(s, 14)
            && isDigit(s, 15) && s[16] == ':' && isDigit(s, 17) && isDigit(s, 18)) {
            const QTime time(digit(s, 11) * 10 + digit(s, 12), digit(s, 14) * 10 + digit(s, 15),
                             digit(s, 17) * 10 + digit(s, 18));
            if (!time.isValid())
                return std::nullopt;
            return DateValue(date, time);
        }
        return std::nullopt;
    }
    if (n < 10 || n > 32 || !isDigit(s, 0))
        return std::nullopt;
    return parseIsoDateText(QString::fromUtf8(reinterpret_cast<const char*>(s), n));
}

// The ISO text of a date (isoDateText), written from its calendar fields
// without a trip through local time; returns its length.
int writeIsoDate(DateValue value, char (&out)[24])
{
    const QDate date = value.date();
    const QTime time = value.time();
    if (time == QTime(0, 0))
        return std::snprintf(out, sizeof out, "%04d-%02d-%02d", date.year(), date.month(), date.day());
    return std::snprintf(out, sizeof out, "%04d-%02d-%02d %02d:%02d:%02d", date.year(), date.month(), date.day(),
                         time.hour(), time.minute(), time.second());
}

inline QString columnText(sqlite3_stmt* stmt, int col)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, col));
    return storedText(text, sqlite3_column_bytes(stmt, col));
}

inline QByteArray columnBlob(sqlite3_stmt* stmt, int col)
{
    const auto* data = static_cast<const char*>(sqlite3_column_blob(stmt, col));
    return QByteArray(data, sqlite3_column_bytes(stmt, col));
}

inline Variant integerOrWider(sqlite3_int64 value, bool sixteenBits)
{
    if (sixteenBits && value >= std::numeric_limits<std::int16_t>::min()
        && value <= std::numeric_limits<std::int16_t>::max())
        return Variant(static_cast<std::int16_t>(value));
    if (value >= std::numeric_limits<std::int32_t>::min() && value <= std::numeric_limits<std::int32_t>::max())
        return Variant(static_cast<int>(value));
    return Variant(static_cast<double>(value));
}

Variant readStored(sqlite3_stmt* stmt, int col, int storage)
{
    switch (storage) {
    case SQLITE_INTEGER: return integerOrWider(sqlite3_column_int64(stmt, col), false);
    case SQLITE_FLOAT: return Variant(sqlite3_column_double(stmt, col));
    case SQLITE_TEXT: return Variant(columnText(stmt, col));
    case SQLITE_BLOB: return Variant(columnBlob(stmt, col));
    default: return Variant::null();
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Binding and reading

namespace {

// The texts of one use of a statement, written once, terminated, into one
// block that SQLite reads in place: no copy and no allocation per value, and
// no copy later to add the terminator that length() in the size checks wants.
// The block outlives the bindings: made before the statement's use, which
// clears them, it is destroyed after it.
class BoundTexts {
public:
    void reserve(const std::vector<Variant>& values)
    {
        qsizetype room = 0;
        for (const Variant& value : values) {
            if (value.type() == VarType::String)
                room += 3 * value.stringValue().size() + 1; // UTF-8 at most
        }
        bytes_.resize(room);
    }

    // text written terminated at the next free place; nullptr when it holds
    // a NUL, which a terminated text cannot carry.
    const char* add(const QString& text)
    {
        char* start = bytes_.data() + used_;
        QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        char* end = encoder.appendToBuffer(start, text);
        if (std::memchr(start, 0, static_cast<std::size_t>(end - start)))
            return nullptr;
        *end = '\0';
        used_ = end + 1 - bytes_.data();
        return start;
    }

private:
    QVarLengthArray<char, 1024> bytes_;
    qsizetype used_ = 0;
};

void bindOne(sqlite3* db, sqlite3_stmt* stmt, int index, const Variant& value, BoundTexts& texts)
{
    int rc = SQLITE_OK;
    switch (value.type()) {
    case VarType::Empty:
    case VarType::Null:
    case VarType::Error: rc = sqlite3_bind_null(stmt, index); break;
    case VarType::Boolean: rc = sqlite3_bind_int(stmt, index, value.boolValue() ? kJetTrue : kJetFalse); break;
    case VarType::Integer: rc = sqlite3_bind_int(stmt, index, value.integerValue()); break;
    case VarType::Long: rc = sqlite3_bind_int(stmt, index, value.longValue()); break;
    case VarType::Double: rc = sqlite3_bind_double(stmt, index, value.doubleValue()); break;
    case VarType::Date: {
        char text[24];
        const int length = writeIsoDate(value.dateValue(), text);
        rc = sqlite3_bind_text(stmt, index, text, length, SQLITE_TRANSIENT);
        break;
    }
    case VarType::String: {
        // UTF-8 (UTF-16 would lose a leading U+FEFF, read as a byte-order
        // mark): in the statement's block, or, holding a NUL, written once
        // into memory SQLite takes over.
        const QString& text = value.stringValue();
        if (const char* bytes = texts.add(text)) {
            rc = sqlite3_bind_text(stmt, index, bytes, -1, SQLITE_STATIC);
            break;
        }
        QStringEncoder encoder(QStringEncoder::Utf8, QStringConverter::Flag::Stateless);
        const qsizetype room = encoder.requiredSpace(text.size());
        char* bytes = static_cast<char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(room) + 1));
        if (!bytes) {
            rc = SQLITE_NOMEM;
            break;
        }
        const qsizetype length = encoder.appendToBuffer(bytes, text) - bytes;
        rc = sqlite3_bind_text64(stmt, index, bytes, static_cast<sqlite3_uint64>(length), sqlite3_free, SQLITE_UTF8);
        break;
    }
    case VarType::Binary: {
        const QByteArray& bytes = value.binaryValue();
        rc = sqlite3_bind_blob(stmt, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
        break;
    }
    }
    if (rc == SQLITE_NOMEM)
        throw sqliteError(rc, {});
    if (rc != SQLITE_OK)
        throw lastSqliteError(db);
}

// Binds values to ?1, ?2, … in order; fewer values than the statement's
// parameters is Jet's missing-parameters error, more is an error too.
void bindAll(sqlite3* db, sqlite3_stmt* stmt, const std::vector<Variant>& values, BoundTexts& texts)
{
    const int expected = sqlite3_bind_parameter_count(stmt);
    if (static_cast<int>(values.size()) < expected)
        throw missingParametersError();
    if (static_cast<int>(values.size()) > expected)
        throw VbError(dberr::Unspecified,
                      QStringLiteral("Se han especificado más valores que parámetros tiene la instrucción SQL."),
                      kJetErrorSource);
    texts.reserve(values);
    for (int i = 0; i < expected; ++i)
        bindOne(db, stmt, i + 1, values[static_cast<size_t>(i)], texts);
}

} // namespace

Variant readColumn(sqlite3_stmt* stmt, int col, ColumnKind kind)
{
    const int storage = sqlite3_column_type(stmt, col);
    if (storage == SQLITE_NULL)
        return Variant::null();
    switch (kind) {
    case ColumnKind::Text:
    case ColumnKind::Memo:
        if (storage == SQLITE_BLOB)
            return Variant(columnBlob(stmt, col));
        return Variant(columnText(stmt, col));
    case ColumnKind::Boolean:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return Variant(sqlite3_column_double(stmt, col) != 0.0);
        break;
    case ColumnKind::Byte:
    case ColumnKind::Integer:
        if (storage == SQLITE_INTEGER)
            return integerOrWider(sqlite3_column_int64(stmt, col), true);
        break;
    case ColumnKind::Long:
        if (storage == SQLITE_INTEGER)
            return integerOrWider(sqlite3_column_int64(stmt, col), false);
        break;
    case ColumnKind::Double:
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return Variant(sqlite3_column_double(stmt, col));
        break;
    case ColumnKind::Date:
        if (storage == SQLITE_TEXT) {
            const auto* text = sqlite3_column_text(stmt, col);
            const int bytes = sqlite3_column_bytes(stmt, col);
            if (const auto date = readIsoDate(text, bytes))
                return Variant(*date);
            return Variant(storedText(reinterpret_cast<const char*>(text), bytes));
        }
        if (storage == SQLITE_INTEGER || storage == SQLITE_FLOAT)
            return Variant(DateValue(sqlite3_column_double(stmt, col)));
        break;
    case ColumnKind::Binary:
    case ColumnKind::Unknown: break;
    }
    return readStored(stmt, col, storage);
}

ColumnInfo describeColumn(sqlite3* db, sqlite3_stmt* stmt, int col)
{
    ColumnInfo info;
    info.name = QString::fromUtf8(sqlite3_column_name(stmt, col));
    if (const char* declared = sqlite3_column_decltype(stmt, col))
        info.declaredType = QString::fromUtf8(declared);
    info.kind = columnKindFromDeclaredType(info.declaredType);
    info.definedSize = definedSizeFor(info.kind, info.declaredType);
    const char* table = sqlite3_column_table_name(stmt, col);
    const char* origin = sqlite3_column_origin_name(stmt, col);
    if (table && origin) {
        info.baseTable = QString::fromUtf8(table);
        info.baseColumn = QString::fromUtf8(origin);
        // Read through a parenthesised join, SQLite makes repeated names
        // unique as "NAME:1"; the result keeps the plain name, as Jet does.
        const qsizetype colon = info.name.lastIndexOf(QLatin1Char(':'));
        if (colon > 0 && colon + 1 < info.name.size()
            && std::all_of(info.name.cbegin() + colon + 1, info.name.cend(), [](QChar c) { return c.isDigit(); })
            && info.name.left(colon).compare(info.baseColumn, Qt::CaseInsensitive) == 0)
            info.name.truncate(colon);
        int notNull = 0;
        int primaryKey = 0;
        int autoIncrement = 0;
        if (sqlite3_table_column_metadata(db, sqlite3_column_database_name(stmt, col), table, origin, nullptr,
                                          nullptr, &notNull, &primaryKey, &autoIncrement)
            == SQLITE_OK) {
            info.notNull = notNull != 0;
            info.primaryKey = primaryKey != 0;
            info.autoIncrement = autoIncrement != 0;
        }
    }
    return info;
}

// ---------------------------------------------------------------------------
// Statement use: a cached statement is reset and its bindings cleared when
// the call ends (also by an exception); a statement of its own is finalized.

class SqliteDatabase::StatementUse {
public:
    StatementUse(sqlite3_stmt* stmt, bool owned) : stmt_(stmt), owned_(owned) {}
    StatementUse(StatementUse&& other) noexcept : stmt_(other.stmt_), owned_(other.owned_) { other.stmt_ = nullptr; }
    StatementUse(const StatementUse&) = delete;
    StatementUse& operator=(const StatementUse&) = delete;
    StatementUse& operator=(StatementUse&&) = delete;
    ~StatementUse()
    {
        if (!stmt_)
            return;
        if (owned_) {
            sqlite3_finalize(stmt_);
        } else {
            sqlite3_reset(stmt_);
            sqlite3_clear_bindings(stmt_);
        }
    }
    sqlite3_stmt* get() const { return stmt_; }

private:
    sqlite3_stmt* stmt_;
    bool owned_;
};

// ---------------------------------------------------------------------------

SqliteDatabase::~SqliteDatabase() { close(); }

void SqliteDatabase::open(const QString& path, OpenMode mode)
{
    close();
    if (mode != OpenMode::Create) {
        const QFileInfo file(path);
        if (!file.exists() || !file.isFile())
            throw openError(SQLITE_CANTOPEN, path);
        if (file.size() == 0) // SQLite would take it for a new database
            throw openError(SQLITE_NOTADB, path);
    }

    int flags = SQLITE_OPEN_NOMUTEX;
    switch (mode) {
    case OpenMode::ReadWrite: flags |= SQLITE_OPEN_READWRITE; break;
    case OpenMode::ReadOnly: flags |= SQLITE_OPEN_READONLY; break;
    case OpenMode::Create: flags |= SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE; break;
    }
    try {
        openWith(path, QFile::encodeName(path), flags);
    } catch (const VbError&) {
        if (const QString inTheWay = folderBesideItsJournal(path); !inTheWay.isEmpty())
            throw fileBesideInTheWayError(path, inTheWay);
        // A WAL file in a folder that cannot take its -shm file: read it as
        // it stands, when nothing waits in a -wal file; every write is then
        // refused as the folder's doing.
        if (mode == OpenMode::Create || !folderTakesNoNewFile(path))
            throw;
        // On a read-only medium, or with the file itself read-only, the
        // database is read-only and is told so: its folder is not the cause.
        const bool readOnly = fileCannotBeWritten(path);
        if (!readableAsItStands(path))
            throw readOnly ? openError(SQLITE_READONLY, path) : folderRefusesFilesError(path);
        try {
            openWith(path, asItStandsUri(path), SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
        } catch (const VbError&) {
            // The first open's error is the one rethrown below.
        }
        if (!db_)
            throw;
        readAsItStands_ = mode == OpenMode::ReadWrite && !readOnly;
    }
}

bool folderTakesNoNewFile(const QString& path)
{
    return !QFileInfo(QFileInfo(path).absolutePath()).isWritable();
}

bool readableAsItStands(const QString& path)
{
    const QFileInfo wal(path + QStringLiteral("-wal"));
    return !(wal.exists() && wal.size() > 0);
}

QByteArray asItStandsUri(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded() + "?immutable=1";
}

void SqliteDatabase::openWith(const QString& path, const QByteArray& name, int flags)
{
    installFoldersAreNotFiles();
    sqlite3* db = nullptr;
    const int rc = sqlite3_open_v2(name.constData(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
        const int code = db ? failureCode(db) : rc;
        sqlite3_close_v2(db);
        throw openError(code, path);
    }
    static std::atomic<quint64> openings{0};
    db_ = db;
    path_ = path;
    opening_ = ++openings;
    try {
        configure();
    } catch (...) {
        close();
        throw;
    }
}

void SqliteDatabase::configure()
{
    sqlite3_extended_result_codes(db_, 1);
    busyTimeoutMs_ = kBusyTimeoutMs;
    sqlite3_busy_timeout(db_, busyTimeoutMs_);
    // A double-quoted name is always a name: a misspelt column must fail,
    // not turn into a text.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db_, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
    for (const char* statement : kSetup) {
        if (sqlite3_exec(db_, statement, nullptr, nullptr, nullptr) != SQLITE_OK)
            throw openError(failureCode(db_), path_);
    }
    registerJetExtensions(db_);
    // The journal can only change in a writable file.
    journalPending_ = sqlite3_db_readonly(db_, "main") == 0;
    sharedFileSystem_ = journalPending_ && onSharedFileSystem(path_);
    // Reached over a share, the file leaves WAL and takes the mark at once
    // when nobody else holds it, before other connections of this program
    // open it too; otherwise at the first write.
    if (sharedFileSystem_)
        settleForShare(0);
}

void SqliteDatabase::beforeWriting(sqlite3_stmt* stmt)
{
    if (!journalPending_ || sqlite3_get_autocommit(db_) == 0)
        return;
    if (sqlite3_stmt_readonly(stmt) && !startsTransaction(stmt))
        return;
    // On a share the journal is checked before every write transaction:
    // another computer's program may have put the file in WAL meanwhile.
    journalPending_ = !chooseJournal() || sharedFileSystem_;
}

bool SqliteDatabase::inWal() const
{
    sqlite3_stmt* stmt = nullptr;
    bool wal = false;
    if (sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &stmt, nullptr) == SQLITE_OK
        && sqlite3_step(stmt) == SQLITE_ROW)
        wal = sqlite3_stricmp(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal") == 0;
    sqlite3_finalize(stmt);
    return wal;
}

std::optional<VbError> SqliteDatabase::settleForShare(int waitMs)
{
    // Leaving WAL needs the file to itself: it fails at once while another
    // connection has it open, so it is tried again until the wait is over.
    QElapsedTimer waited;
    waited.start();
    // Read first: the header tells the connection which journal the file
    // keeps now.
    const bool marked = carriesShareMark(db_);
    while (inWal()) {
        runPragma(db_, "PRAGMA journal_mode=DELETE");
        if (!inWal())
            break;
        // Leaving WAL writes the header through the rollback journal: a
        // folder under its name keeps the file in WAL however long it waits.
        if (const QString inTheWay = folderBesideDatabase(path_, Journal::Rollback); !inTheWay.isEmpty())
            return writeBesideInTheWayError(path_, inTheWay);
        if (waited.elapsed() >= waitMs)
            return walHeldElsewhereError(path_);
        sqlite3_sleep(kShareRetryMs);
    }
    if (marked)
        return std::nullopt;
    const int before = busyTimeoutMs_;
    sqlite3_busy_timeout(db_, waitMs);
    const QByteArray mark = "PRAGMA application_id=" + QByteArray::number(kReachedOverShareMark);
    const int rc = runPragma(db_, mark.constData());
    std::optional<VbError> failed;
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        failed = lastSqliteError(db_, QString::fromLatin1(mark));
    sqlite3_busy_timeout(db_, before);
    return failed;
}

bool SqliteDatabase::chooseJournal()
{
    if (sharedFileSystem_) {
        // Nothing is written in WAL from here, nor without the mark.
        if (std::optional<VbError> failed = settleForShare(busyTimeoutMs_))
            throw *failed;
        return true;
    }
    const bool wal = inWal();
    if (carriesShareMark(db_)) {
        // Reached over a share once: the rollback journal for good. A WAL
        // file (an older program's doing) leaves WAL when nobody else holds
        // it; until then its writes go on as they are.
        if (!wal)
            return true;
        runPragma(db_, "PRAGMA journal_mode=DELETE");
        return !inWal();
    }
    if (wal || !walFilesCanBeMade(db_))
        return true;
    // Busy or locked: try again with the next write. Any other outcome
    // (WAL set, or a file that cannot take it) is final.
    const int primary = runPragma(db_, "PRAGMA journal_mode=WAL") & 0xFF;
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED)
        return false;
    // A desk on a share may have marked the file meanwhile.
    if (carriesShareMark(db_))
        runPragma(db_, "PRAGMA journal_mode=DELETE");
    return true;
}

void SqliteDatabase::setBusyTimeout(int milliseconds)
{
    busyTimeoutMs_ = milliseconds;
    if (db_)
        sqlite3_busy_timeout(db_, milliseconds);
}

void SqliteDatabase::close()
{
    journalPending_ = false;
    sharedFileSystem_ = false;
    readAsItStands_ = false;
    clearStatementCache();
    if (db_) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
    path_.clear();
}

void SqliteDatabase::clearStatementCache()
{
    for (auto& entry : cache_)
        sqlite3_finalize(entry.stmt);
    cache_.clear();
    cacheIndex_.clear();
}

void SqliteDatabase::requireOpen() const
{
    if (!db_)
        throw objectClosedError();
}

sqlite3_stmt* SqliteDatabase::prepare(const QString& sql, unsigned flags)
{
    const QByteArray text = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    const char* tail = nullptr;
    if (sqlite3_prepare_v3(db_, text.constData(), static_cast<int>(text.size() + 1), flags, &stmt, &tail)
        != SQLITE_OK)
        throw lastSqliteError(db_, sql);
    if (!onlyFillerLeft(tail)) {
        sqlite3_finalize(stmt);
        throw trailingTextError();
    }
    return stmt;
}

SqliteDatabase::StatementUse SqliteDatabase::acquire(const QString& sql)
{
    requireOpen();
    const auto found = cacheIndex_.constFind(sql);
    if (found != cacheIndex_.constEnd()) {
        const auto entry = found.value();
        if (sqlite3_stmt_busy(entry->stmt)) // already stepping further up the stack
            return StatementUse(prepare(sql, 0), true);
        cache_.splice(cache_.begin(), cache_, entry);
        return StatementUse(entry->stmt, false);
    }
    sqlite3_stmt* stmt = prepare(sql, SQLITE_PREPARE_PERSISTENT);
    if (!stmt) // blank text or only comments
        return StatementUse(nullptr, true);
    while (cache_.size() >= kStatementCacheSize) {
        cacheIndex_.remove(cache_.back().sql);
        sqlite3_finalize(cache_.back().stmt);
        cache_.pop_back();
    }
    cache_.push_front(CachedStatement{sql, stmt});
    cacheIndex_.insert(sql, cache_.begin());
    return StatementUse(stmt, false);
}

int SqliteDatabase::execute(const QString& sqliteSql, const std::vector<Variant>& params)
{
    BoundTexts texts; // outlives the use's bindings
    const StatementUse use = acquire(sqliteSql);
    sqlite3_stmt* stmt = use.get();
    if (!stmt)
        return 0;
    bindAll(db_, stmt, params, texts);
    beforeWriting(stmt);
    const sqlite3_int64 before = sqlite3_total_changes64(db_);
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE)
        throw failure(stmt, sqliteSql);
    // sqlite3_changes keeps the count of the last INSERT/UPDATE/DELETE; only
    // a statement that changed rows is counted by it.
    return sqlite3_total_changes64(db_) != before ? static_cast<int>(sqlite3_changes64(db_)) : 0;
}

namespace {

// The last distinct values of a column.
class RecentValues {
public:
    // Makes value share an equal recent one's memory, or remembers it.
    void share(Variant& value)
    {
        for (const Variant& known : values_) {
            if (known == value) {
                value = known;
                return;
            }
        }
        values_[next_] = value;
        next_ = (next_ + 1) % values_.size();
    }

private:
    std::array<Variant, 4> values_;
    std::size_t next_ = 0;
};

} // namespace

void SqliteDatabase::readRows(sqlite3_stmt* stmt, const QString& sql, const std::vector<Variant>& params,
                              ResultTable& columns, const std::function<bool(std::vector<Variant>& row)>& onRow)
{
    BoundTexts texts; // outlives the bindings
    bindAll(db_, stmt, params, texts);
    beforeWriting(stmt);
    int rc = sqlite3_step(stmt);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw failure(stmt, sql);

    // Described after the first step: a statement re-prepared by it may
    // describe its columns differently.
    const int count = sqlite3_column_count(stmt);
    std::vector<ColumnInfo> described;
    std::vector<ColumnKind> kinds;
    described.reserve(static_cast<size_t>(count));
    kinds.reserve(static_cast<size_t>(count));
    for (int c = 0; c < count; ++c) {
        described.push_back(describeColumn(db_, stmt, c));
        kinds.push_back(described.back().kind);
    }
    columns = ResultTable(std::move(described));
    if (count == 0) {
        while (rc == SQLITE_ROW)
            rc = sqlite3_step(stmt);
    } else {
        // A text or a picture equal to one of the last few read in its column
        // shares that one's memory: what a join repeats down its rows, and
        // the few values a column cycles through, are held once.
        std::vector<RecentValues> recent(static_cast<size_t>(count));
        std::vector<Variant> row(static_cast<size_t>(count));
        while (rc == SQLITE_ROW) {
            for (int c = 0; c < count; ++c) {
                Variant& value = row[static_cast<size_t>(c)];
                value = readColumn(stmt, c, kinds[static_cast<size_t>(c)]);
                const VarType type = value.type();
                if (type == VarType::String || type == VarType::Binary)
                    recent[static_cast<size_t>(c)].share(value);
            }
            if (!onRow(row))
                return;
            rc = sqlite3_step(stmt);
        }
    }
    if (rc != SQLITE_DONE)
        throw failure(stmt, sql);
}

ResultTable SqliteDatabase::query(const QString& sqliteSql, const std::vector<Variant>& params)
{
    const StatementUse use = acquire(sqliteSql);
    ResultTable table;
    if (!use.get())
        return table;
    readRows(use.get(), sqliteSql, params, table, [&](std::vector<Variant>& row) {
        CellVector& cells = table.cells();
        if (cells.empty())
            cells.reserve(row.size() * 64);
        for (Variant& value : row)
            cells.push_back(std::move(value));
        return true;
    });
    return table;
}

void SqliteDatabase::queryRows(const QString& sqliteSql, const std::vector<Variant>& params, const RowReader& onRow)
{
    requireOpen();
    const StatementUse use(prepare(sqliteSql, 0), true);
    if (!use.get())
        return;
    ResultTable columns;
    readRows(use.get(), sqliteSql, params, columns, [&](std::vector<Variant>& row) { return onRow(columns, row); });
}

QStringList SqliteDatabase::statementsOf(const QString& script)
{
    QStringList statements;
    QString pending;
    for (const QString& line : script.split(u'\n')) {
        const QString trimmed = line.trimmed();
        if (pending.isEmpty() && (trimmed.isEmpty() || trimmed.startsWith(QStringLiteral("--"))))
            continue;
        pending += line + u'\n';
        if (!sqlite3_complete(pending.toUtf8().constData()))
            continue;
        QString statement = pending.trimmed();
        pending.clear();
        statements << statement.left(statement.lastIndexOf(u';')).trimmed();
    }
    return statements;
}

void SqliteDatabase::executeScript(const QString& script)
{
    requireOpen();
    const QByteArray text = script.toUtf8();
    const char* next = text.constData();
    const char* end = next + text.size();
    while (next < end && *next) {
        sqlite3_stmt* stmt = nullptr;
        const char* tail = nullptr;
        if (sqlite3_prepare_v3(db_, next, static_cast<int>(end - next), 0, &stmt, &tail) != SQLITE_OK)
            throw lastSqliteError(db_, QString::fromUtf8(next, static_cast<int>(end - next)));
        const QString statementText = QString::fromUtf8(next, static_cast<int>(tail - next));
        next = tail;
        if (!stmt)
            continue; // blanks or comments
        const StatementUse use(stmt, true);
        beforeWriting(stmt);
        int rc;
        while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        }
        if (rc != SQLITE_DONE)
            throw lastError(statementText);
    }
}

VbError SqliteDatabase::failure(sqlite3_stmt* stmt, const QString& sql) const
{
    if (sqlite3_extended_errcode(db_) == SQLITE_CONSTRAINT_FOREIGNKEY)
        return foreignKeyError(db_, stmt, sql);
    return lastError(sql);
}

VbError SqliteDatabase::lastError(const QString& sql) const
{
    // Read as it stands, the file is not read-only: its folder is the cause.
    if (readAsItStands_ && (sqlite3_extended_errcode(db_) & 0xFF) == SQLITE_READONLY)
        return folderRefusesFilesError(path_);
    return lastSqliteError(db_, sql);
}

qint64 SqliteDatabase::lastInsertRowId() const
{
    requireOpen();
    return sqlite3_last_insert_rowid(db_);
}

bool SqliteDatabase::inTransaction() const { return db_ && sqlite3_get_autocommit(db_) == 0; }

bool SqliteDatabase::isReadOnly() const
{
    if (!db_)
        return false;
    if (sqlite3_db_readonly(db_, "main") == 1)
        return true;
    bool queryOnly = false;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA query_only", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        queryOnly = sqlite3_column_int(stmt, 0) != 0;
    sqlite3_finalize(stmt);
    return queryOnly;
}

bool SqliteDatabase::folderRefusesNewFiles() const
{
    if (!db_)
        return false;
    if (readAsItStands_)
        return true;
    if (isReadOnly() || inWal())
        return false;
    // Only the rollback journal's file is made beside the file from here.
    return !folderBesideDatabase(path_, Journal::Rollback).isEmpty() || !fileCanBeMadeBeside(db_);
}

SqliteDatabase::ChangeMark SqliteDatabase::changeMark() const
{
    ChangeMark mark;
    if (!db_)
        return mark;
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db_, "PRAGMA data_version", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW)
        mark.committedElsewhere = sqlite3_column_int64(stmt, 0);
    sqlite3_finalize(stmt);
    mark.changedHere = sqlite3_total_changes64(db_);
    mark.opening = opening_;
    return mark;
}

QString quotedName(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

} // namespace platform::db
