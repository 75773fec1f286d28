/*
 * Builds the SQL of the municipality lists, sorted by name: either every municipality or one
 * province's, whose number is spliced in.
 */
#include "forms/ConsultaMunicipios.h"

namespace forms::campos {

QString consultaMunicipios(int province)
{
    return QStringLiteral("SELECT * FROM MUNICIPIOS WHERE COD_PROVINCIA= ") + QString::number(province)
           + QStringLiteral(" ORDER BY NOMBRE_MUNICIPIO;");
}

QString consultaTodosMunicipios() { return QStringLiteral("SELECT * FROM MUNICIPIOS ORDER BY NOMBRE_MUNICIPIO;"); }

} // namespace forms::campos
