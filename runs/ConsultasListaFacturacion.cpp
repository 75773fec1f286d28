/*
 * Supplies the list window's choices. The contracts come back as query text, while the run years
 * are read at once from FACTURACION through a recordset on the TARVO connection. That recordset is
 * closed on both the normal path and the error path.
 */
#include "runs/ConsultasListaFacturacion.h"

#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/LibraryObjects.h"
#include "platform/Conversions.h"
#include "platform/IgnoringErrors.h"
#include "platform/db/Recordset.h"

namespace runs::consultasLista {

QString contratosEmpresa(const QString& company)
{
    // The label column joins the code and the object with the SQL's & operator.
    return QStringLiteral("SELECT COD_CTO, COD_CTO & ' - ' & OBJ_CTO AS CONTRATO FROM CONTRATOS WHERE COD_EMPRESA = ")
           + app::Objetos::clsCSQL().Conv_String(company) + QStringLiteral(" ORDER BY COD_CTO;");
}

QList<int> anyosFacturacion()
{
    QList<int> anyos;
    std::shared_ptr<platform::db::Recordset> rs;
    try {
        rs = app::FBDatos::CreaRecordsetADO(
            QStringLiteral("SELECT AÑOP_FACT FROM FACTURACION GROUP BY AÑOP_FACT ORDER BY AÑOP_FACT;"),
            app::DataEnv::TARVO());
        for (; !rs->isEOF(); rs->MoveNext()) {
            if (!rs->value(0).isNull())
                anyos.append(platform::CLng(rs->value(0)));
        }
    } catch (...) {
        // Close errors are ignored here so that throw rethrows the original error. rs is still
        // null when opening the recordset itself failed.
        platform::ignoringErrors(platform::anyError, [&] {
            if (rs)
                rs->Close();
        });
        throw;
    }
    platform::ignoringErrors(platform::anyError, [&] { rs->Close(); });
    return anyos;
}

} // namespace runs::consultasLista
