#include "platform/db/SnapshotWrite.h"

#include "platform/db/Connection.h"

namespace platform::db {

namespace {

// Runs work in the transaction begun as `start`: committed when it gives
// true, rolled back otherwise (also when it throws).
bool runIn(Connection& connection, TransactionStart start, const std::function<bool()>& work)
{
    TransactionGuard transaction(connection, start);
    if (!work()) {
        transaction.rollback();
        return false;
    }
    transaction.commit();
    return true;
}

} // namespace

bool writeFromSnapshot(Connection& connection, const std::function<bool()>& work, int snapshots)
{
    if (connection.transactionLevel() > 0)
        return runIn(connection, TransactionStart::Immediate, work);
    for (int refused = 0;; ++refused) {
        const TransactionStart start = refused < snapshots ? TransactionStart::Snapshot : TransactionStart::Immediate;
        try {
            return runIn(connection, start, work);
        } catch (const VbError& error) {
            if (start != TransactionStart::Snapshot || !isSnapshotRefusal(error))
                throw;
            if (!isStaleSnapshot(error)) {
                // Another connection is writing: its lock is waited for
                // with the connection's own patience, then let go at once.
                TransactionGuard wait(connection);
                wait.rollback();
            }
        }
    }
}

} // namespace platform::db
