#pragma once
// The code of a service user being added, taken inside the write
// transaction of its save: reserve() begins the transaction on the
// connection that will write the row (BEGIN IMMEDIATE: no other session
// writes until it ends) and reads the contract's next code through TARVO
// ("#####0000": highest + 1, or the contract's prefix × 10000 + 1); the
// insert then runs inside that transaction, and saved() commits it or
// rolls it back. So two sessions adding users at once cannot take the same
// code. Destroying the object with a transaction open rolls it back.

#include <QString>
#include <memory>

namespace platform::db {
class Connection;
class TransactionGuard;
} // namespace platform::db

namespace users {

class CodigoUsuarioNuevo {
public:
    CodigoUsuarioNuevo();
    ~CodigoUsuarioNuevo();
    CodigoUsuarioNuevo(const CodigoUsuarioNuevo&) = delete;
    CodigoUsuarioNuevo& operator=(const CodigoUsuarioNuevo&) = delete;

    // The next code, with the transaction begun on writer; "" (nothing
    // begun) when the code could not be read (the error was shown). Errors
    // of the transaction itself reach the caller.
    QString reserve(platform::db::Connection& writer, const QString& company, const QString& contract);
    // Whether a reserved code waits for its save.
    bool pending() const { return static_cast<bool>(transaction_); }
    // The save's outcome: true commits, false rolls back. Nothing when no
    // code is pending.
    void saved(bool ok);

private:
    std::unique_ptr<platform::db::TransactionGuard> transaction_;
};

} // namespace users
