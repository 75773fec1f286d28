/*
 * Collects the distinct billing runs named by an invoice recordset's rows and wraps a bulk write
 * so it is logged once per run. facturacionesDe reads four key columns from the recordset's stored
 * rows and keeps each key combination once. escribeEnBloque passes those runs and the caller's
 * write to schema::logWholeRuns. When no run is found, it calls the write alone.
 */
#include "billing/FacturacionesEnBloque.h"

#include "platform/ValueText.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/ResultTable.h"

#include <QSet>
#include <array>

namespace billing {

std::vector<schema::WholeRun> facturacionesDe(const platform::db::Recordset& facturas)
{
    const platform::db::ResultTable& filas = facturas.storeRows();
    // Positions of the four key columns, in the order of nombres. If any column is missing, its
    // index is negative and the function returns no runs.
    std::array<int, 4> columnas{};
    const char* nombres[] = {"COD_EMPRESA", "COD_CTO", "ANYO_FACTPAG", "NUM_FACT"};
    for (std::size_t i = 0; i < columnas.size(); ++i) {
        columnas[i] = filas.columnIndex(QString::fromLatin1(nombres[i]));
        if (columnas[i] < 0)
            return {};
    }
    std::vector<schema::WholeRun> runs;
    QSet<QString> vistas;
    for (int f = 0; f < filas.rowCount(); ++f) {
        schema::WholeRun run{platform::textOrEmpty(filas.value(f, columnas[0])),
                             platform::textOrEmpty(filas.value(f, columnas[1])),
                             platform::textOrEmpty(filas.value(f, columnas[2])),
                             platform::textOrEmpty(filas.value(f, columnas[3]))};
        // The unit-separator character keeps the four texts apart in the key. For example, company
        // "1" with contract "23" and company "12" with contract "3" give different keys, where
        // plain joining would give the same one.
        const QString clave = run.company + u'\x1f' + run.contract + u'\x1f' + run.year + u'\x1f' + run.number;
        if (vistas.contains(clave))
            continue;
        vistas.insert(clave);
        runs.push_back(std::move(run));
    }
    return runs;
}

void escribeEnBloque(const platform::db::Recordset& facturas, platform::db::Connection& cn,
                     const std::function<void()>& escribe)
{
    const std::vector<schema::WholeRun> runs = facturacionesDe(facturas);
    if (runs.empty()) {
        escribe();
        return;
    }
    schema::logWholeRuns(cn.database(), runs, escribe);
}

} // namespace billing
