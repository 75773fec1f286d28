#pragma once
// What the yearly billing summaries (frmFACTURACION_RESUMEN and
// frmFACTURACION_RESUMEN_ESTADOS) compute below their windows: the filter of
// the crosstab rows, the chart's query and its twelve monthly totals.

#include <QString>
#include <QStringList>

#include <array>

namespace platform::db {
class Connection;
}

namespace runs::ResumenFacturacion {

// The year clauses of the twins' filters (they differ by a blank).
inline const QString kClausulaAnyoMeses = QStringLiteral(" AND AÑOP_FACT = ");
inline const QString kClausulaAnyoEstados = QStringLiteral(" AND AÑOP_FACT= ");

// "COD_EMPRESA = 'E01' AND COD_CTO = 'C0001'" + year clause + the year as a
// whole number (an empty year adds nothing). Quotes in the codes are
// doubled. VbError 13 for a year that is not a number.
QString filtro(const QString& empresa, const QString& contrato, const QString& anyo, const QString& clausulaAnyo);

// The summary's crosstab `fuente` (a TRANSFORM … GROUP BY … PIVOT text)
// with `filtro` as its WHERE clause, so only those rows are read and added.
QString consulta(const QString& fuente, const QString& filtro);

// The chart's rows: every month 1 to 12 with the contract's total of that
// month in that year (0 without runs). The conditions go inside the join,
// so no other contract or year can drop a month.
QString sqlGrafico(const QString& empresa, const QString& contrato, const QString& anyo);

// "ENE" … "DIC".
const QStringList& meses();

struct Grafico {
    QStringList categorias;
    std::array<double, 12> importes{};
};

// Runs the chart's query on the connection.
Grafico cargaGrafico(platform::db::Connection& cn, const QString& empresa, const QString& contrato,
                     const QString& anyo);

} // namespace runs::ResumenFacturacion
