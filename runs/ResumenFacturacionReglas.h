#pragma once
// What the yearly billing summaries (frmFACTURACION_RESUMEN and
// frmFACTURACION_RESUMEN_ESTADOS) compute below their windows: the filter of
// the crosstab rows, the chart's query and its twelve monthly totals.

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

namespace platform::db {
class Connection;
class Recordset;
}

namespace runs::ResumenFacturacion {

// The year clauses of the twins' filters (they differ by a blank).
inline const QString kClausulaAnyoMeses = QStringLiteral(" AND AÑOP_FACT = ");
inline const QString kClausulaAnyoEstados = QStringLiteral(" AND AÑOP_FACT= ");

// "COD_EMPRESA = 'E01' AND COD_CTO = 'C0001'" + year clause + the year as a
// whole number (an empty year adds nothing). Quotes in the codes are
// doubled. VbError 13 for a year that is not a number.
QString filtro(const QString& empresa, const QString& contrato, const QString& anyo, const QString& clausulaAnyo);

// The summary's crosstab `fuente` (a TRANSFORM … SELECT … FROM … GROUP BY
// … PIVOT … IN (…) text adding up `columnaTotal`) over the rows `filtro`
// picks alone, with the column TOTALES_INCALCULABLES: how many of a row's
// invoices have no total (a value that cannot be read or computed). The
// same figures as the crosstab filtered.
QString consulta(const QString& fuente, const QString& filtro, const QString& columnaTotal);

// Whether a row of that crosstab counts such an invoice or adds up to more
// than 999.999.999,99 in a figure.
bool hayTotalesIncalculables(platform::db::Recordset& resumen);

// A summary: its crosstab command of the data environment, its filter's
// year clause and the invoice total its crosstab adds up.
struct Resumen {
    QString comando;
    QString clausulaAnyo;
    QString columnaTotal;
};
inline const Resumen kMeses{QStringLiteral("CONS_INF_FACTURACION_TOTALES_RC_MESES"), kClausulaAnyoMeses,
                            QStringLiteral("TOTAL")};
inline const Resumen kEstados{QStringLiteral("CONS_INF_FACTURACIONCONIMPORTE_RC_ESTADO"), kClausulaAnyoEstados,
                              QStringLiteral("IMPORTE_TOTAL")};

// The summary's rows of company, contract and year (every year when
// empty), read on the data environment's connection; a closed recordset
// when they cannot be read. VbError 13 for a year that is not a number.
std::shared_ptr<platform::db::Recordset> lee(const Resumen& resumen, const QString& empresa, const QString& contrato,
                                             const QString& anyo);

// Rows read before the summary's window opens (for the check of their
// totals) are kept for it: the window takes them once, for the same
// summary, company, contract and year; nothing otherwise. Kept rows that no
// window took are dropped by the next keep or by olvidaLeidas.
void guardaLeidas(const Resumen& resumen, const QString& empresa, const QString& contrato, const QString& anyo,
                  std::shared_ptr<platform::db::Recordset> filas);
std::shared_ptr<platform::db::Recordset> tomaLeidas(const Resumen& resumen, const QString& empresa,
                                                    const QString& contrato, const QString& anyo);
void olvidaLeidas();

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

// The chart of the monthly crosstab's current row (its columns "ENE" …
// "DIC"): the same figures as the chart's query, without reading them again.
Grafico graficoDeFila(platform::db::Recordset& resumen);

// Runs the chart's query on the connection.
Grafico cargaGrafico(platform::db::Connection& cn, const QString& empresa, const QString& contrato,
                     const QString& anyo);

} // namespace runs::ResumenFacturacion
