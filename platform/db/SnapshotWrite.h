#pragma once
// Writes decided on what one read snapshot saw, with the write lock held
// only for the writes themselves.
//
// writeFromSnapshot runs `work` in a snapshot transaction
// (TransactionStart::Snapshot): its reads take no lock and all see the
// state its first read found; its first write takes the write lock. When
// the engine refuses that write (another connection holds the lock, or has
// committed since the snapshot began), everything `work` did is rolled
// back, the other connection's lock is waited for (as long as the
// connection's busy timeout at most; past it the locked error reaches the
// caller) and `work` runs again from its start, in a new snapshot that sees
// what the other connection wrote. After `snapshots` refused runs the next
// one begins with the write lock held (waiting for it as above), so that a
// database other connections write without pause still lets it through.
//
// `work` gives true to commit what it wrote and false to roll it back;
// what it throws rolls back and reaches the caller, but for the refusal of
// its first write, which sends it round again. Inside a transaction already
// open it runs once, in a savepoint of that transaction. The result is
// what its last run gave.

#include <functional>

namespace platform::db {

class Connection;

bool writeFromSnapshot(Connection& connection, const std::function<bool()>& work, int snapshots = 3);

} // namespace platform::db
