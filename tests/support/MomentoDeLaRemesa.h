#pragma once
// The moments of a remittance's check at which another desk may commit
// between its reads: as a round reads the change log (its position already
// taken), as it reads an invoice again, or, once an invoice was read again,
// as the marks take the write lock (BEGIN IMMEDIATE in the rollback
// journal, their UPDATE in WAL's snapshot).

#include "tests/support/AlEmpezarSentencia.h"

#include <functional>
#include <memory>

namespace testsupport {

enum class MomentoDeLaRemesa { LeyendoElRegistro, LeyendoUnaFactura, AlMarcar };

// While it lives, `enElMomento` runs at the start of each statement of the
// remittance's connection `db` that comes at `momento`.
class EnElMomento {
public:
    EnElMomento(sqlite3* db, MomentoDeLaRemesa momento, std::function<void()> enElMomento)
        : gancho_(db, [this, momento, enElMomento = std::move(enElMomento)](const QString& sql) {
              const bool registro = sql.contains(QLatin1String("FROM main.REGISTRO_CAMBIOS WHERE NUM_CAMBIO >"));
              const bool factura = sql.contains(QLatin1String("FROM [CONS_RECIBO_DETALLES-AGRUPADO]")) ||
                                   sql.contains(QLatin1String("FROM \"CONS_RECIBO_DETALLES-AGRUPADO\""));
              if (factura)
                  releyendo_ = true;
              const bool marcas = releyendo_ && (sql.startsWith(QLatin1String("BEGIN IMMEDIATE")) ||
                                                 sql.contains(QLatin1String("UPDATE \"FACTURAS_PAGADORES\" SET "
                                                                            "\"ESTRECIBO_FACTPAG\"")));
              if ((momento == MomentoDeLaRemesa::LeyendoElRegistro && registro) ||
                  (momento == MomentoDeLaRemesa::LeyendoUnaFactura && factura) ||
                  (momento == MomentoDeLaRemesa::AlMarcar && marcas))
                  enElMomento();
          })
    {
    }

private:
    bool releyendo_ = false;
    AlEmpezarSentencia gancho_;
};

} // namespace testsupport
