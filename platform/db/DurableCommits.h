#pragma once
// While a DurableCommits lives, every commit on its database has reached the
// disk when it returns, whatever the journal: a power cut right after cannot
// take it back. PRAGMA synchronous=EXTRA: in WAL the log is synced at the
// commit (as FULL does); with the rollback journal the commit is the
// journal's deletion, and the folder holding it is synced after it (FULL
// leaves the deletion in the folder's cache, and a power cut that loses it
// brings back a hot journal, which undoes the commit). The connection's own
// setting comes back when it goes. Made and ended outside a transaction;
// errors setting it reach the maker, those restoring it are passed over.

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
