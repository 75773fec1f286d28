/*
 * Holds the transaction begun for a new user's code between reserve() and saved(), so reading the
 * code and inserting the row share one write transaction.
 */
#include "users/CodigoUsuarioNuevo.h"

#include "app/FBDatos.h"
#include "platform/db/Connection.h"

namespace users {

CodigoUsuarioNuevo::CodigoUsuarioNuevo() = default;

CodigoUsuarioNuevo::~CodigoUsuarioNuevo() = default;

QString CodigoUsuarioNuevo::reserve(platform::db::Connection& writer, const QString& company, const QString& contract)
{
    // Any earlier reservation still pending is dropped first, ending its guard before a new one
    // begins on writer.
    transaction_.reset();
    auto transaction = std::make_unique<platform::db::TransactionGuard>(writer);
    const QString code = app::FBDatos::SiguienteCOD_USU(QStringLiteral("USUARIOS"), QStringLiteral("COD_USU"), company,
                                                        contract, QStringLiteral("#####0000"));
    // An empty code leaves the local guard to end at return, so pending() stays false.
    if (!code.isEmpty())
        transaction_ = std::move(transaction);
    return code;
}

void CodigoUsuarioNuevo::saved(bool ok)
{
    // saved() without a pending reservation does nothing.
    if (!transaction_)
        return;
    if (ok)
        transaction_->commit();
    // After a commit the guard is released too; after false, the reset alone ends it without a
    // commit.
    transaction_.reset();
}

} // namespace users
