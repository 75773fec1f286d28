/*
 * Wraps every occurrence of each listed field, in any letter case, in CDbl. For example,
 * [FACTURAS_PAGADORES].[TIPOIVA_FACTPAG] becomes CDbl([FACTURAS_PAGADORES].[TIPOIVA_FACTPAG]).
 */
#include "runs/ImportesIlegibles.h"

namespace runs {

QString leeImportesIlegiblesComoNulos(const QString& consulta)
{
    static const char* const campos[] = {
        "[FACTURAS_PAGADORES].[TIPOIVA_FACTPAG]",
        "[FACTURAS_PAGADORES_DETALLES].[PRECUNID_FACTPAGDET]",
        "[FACTURAS_PAGADORES_DETALLES].[NUNID_FACTPAGDET]",
    };
    QString resultado = consulta;
    for (const char* campo : campos) {
        const QString nombre = QString::fromLatin1(campo);
        resultado.replace(nombre, QStringLiteral("CDbl(") + nombre + QStringLiteral(")"), Qt::CaseInsensitive);
    }
    return resultado;
}

} // namespace runs
