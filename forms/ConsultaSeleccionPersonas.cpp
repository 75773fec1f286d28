/*
 * Builds the person pickers' SELECT from a table description: company, contract, key, and the
 * suffixed surname and name columns, plus a composed PAGADOR column. For users it adds the joining
 * date, state name and leaving date. Rows are limited to one company's contract and sorted by
 * surnames, then name.
 */
#include "forms/ConsultaSeleccionPersonas.h"

#include "app/FBDatos.h"

namespace forms {

QString consultaSeleccionPersonas(const TablaPersonas& tabla, const QString& company, const QString& contract)
{
    const QString& s = tabla.suffix;
    // PAGADOR is composed for both tables. Its second-surname part is replaced by '' when that
    // column is Null.
    QString columns = QStringLiteral("COD_EMPRESA, COD_CTO, ") + tabla.keyField + QStringLiteral(", APELLIDO1") + s
                      + QStringLiteral(", APELLIDO2") + s + QStringLiteral(", NOMBRE") + s + QStringLiteral(", [APELLIDO1")
                      + s + QStringLiteral("] & ' ' & IIf([APELLIDO2") + s + QStringLiteral("] Is Null,'',' ' & [APELLIDO2")
                      + s + QStringLiteral("]) & ', ' & [NOMBRE") + s + QStringLiteral("] AS PAGADOR");
    if (tabla.withState)
        columns += QStringLiteral(", FALTA_USU, IIF(EST_USU='A','ALTA',IIF(EST_USU='B','BAJA',EST_USU)) AS ESTADO, "
                                  "FBAJA_USU");
    return QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + tabla.table + QStringLiteral(" WHERE ")
           + app::FBDatos::CriterioEmpresaContrato(company, contract) + QStringLiteral(" ORDER BY APELLIDO1") + s
           + QStringLiteral(", APELLIDO2") + s + QStringLiteral(", NOMBRE") + s;
}

} // namespace forms
