#pragma once
// While a DurableCommits lives, every commit on its database has reached the
// disk when it returns (PRAGMA synchronous=FULL), whatever the journal
// (WAL or rollback): a power cut right after cannot take it back. The
// connection's own setting comes back when it goes. Made and ended outside
// a transaction; errors setting it reach the maker, those restoring it are
// passed over.

namespace platform::db {

class SqliteDatabase;

class DurableCommits {
public:
    explicit DurableCommits(SqliteDatabase& database);
    ~DurableCommits();
    DurableCommits(const DurableCommits&) = delete;
    DurableCommits& operator=(const DurableCommits&) = delete;

private:
    SqliteDatabase& database_;
    int previous_;
};

} // namespace platform::db
