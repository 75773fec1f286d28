#include "billing/CambioEnBloque.h"

#include "platform/IgnoringErrors.h"
#include "platform/VbError.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace billing {

int cambiaEnBloque(platform::db::Recordset& facturas, const std::function<int()>& recorre)
{
    platform::db::Connection* cn = facturas.ActiveConnection();
    if (!cn)
        throw platform::runtimeError(3704);
    try {
        platform::db::TransactionGuard transaccion(*cn);
        const int cambiadas = recorre();
        transaccion.commit();
        return cambiadas;
    } catch (...) {
        // Rolled back by now: the rows in memory hold values that were not kept.
        platform::ignoringErrors(platform::anyError, [&] { facturas.Requery(); });
        throw;
    }
}

} // namespace billing
