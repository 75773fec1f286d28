/*
 * Builds the SQL behind the two yearly billing summaries and reads their rows. filtro and consulta
 * turn a crosstab command's text into one that adds up only the chosen company, contract and year,
 * with an extra count of invoices that have no total. lee runs that query on the data
 * environment's connection, and hayTotalesIncalculables scans the result. A single static slot
 * lets rows read by one caller be taken once by the window that shows them. The chart comes either
 * from a crosstab row (graficoDeFila) or from its own month query (cargaGrafico).
 */
#include "runs/ResumenFacturacionReglas.h"

#include "app/DataEnv.h"
#include "platform/Conversions.h"
#include "platform/IgnoringErrors.h"
#include "platform/LineAmounts.h"
#include "platform/Variant.h"
#include "platform/VbError.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqlLiteral.h"
#include "app/FBDatos.h"

#include <cmath>
#include <utility>

namespace runs::ResumenFacturacion {

namespace {

using platform::Variant;

QString anyoEntero(const QString& anyo)
{
    // The year goes into the SQL as the integer CInt reads, never as the caller's text; a text
    // that is not a number raises VbError 13 here.
    return QString::number(platform::CInt(Variant(anyo)));
}

} // namespace

QString filtro(const QString& empresa, const QString& contrato, const QString& anyo, const QString& clausulaAnyo)
{
    // The spaced form the chart's filter has always shown.
    QString texto = QStringLiteral("COD_EMPRESA = ") + platform::db::textLiteral(empresa) + QStringLiteral(" AND COD_CTO = ") +
                    platform::db::textLiteral(contrato);
    // An empty year leaves the filter to company and contract, so the rows of every year are added
    // up.
    if (!anyo.isEmpty())
        texto += clausulaAnyo + anyoEntero(anyo);
    return texto;
}

QString consulta(const QString& fuente, const QString& filtro, const QString& columnaTotal)
{
    // TRANSFORM … SELECT <columns> FROM <source> GROUP BY <groups> [ORDER BY …] PIVOT <pivot> IN (…)
    const qsizetype desde = fuente.indexOf(QStringLiteral(" FROM "));
    // Each search starts at the previous match, so the parts must come in the order FROM, GROUP
    // BY, PIVOT, IN (. A part that is missing or out of order leaves an index at -1 and raises
    // InvalidProcedureCall.
    const qsizetype grupo = fuente.indexOf(QStringLiteral(" GROUP BY "), desde);
    const qsizetype pivote = fuente.indexOf(QStringLiteral(" PIVOT "), grupo);
    const qsizetype en = fuente.indexOf(QStringLiteral(" IN ("), pivote);
    if (desde < 0 || grupo < 0 || pivote < 0 || en < 0)
        throw platform::VbError(platform::vberr::InvalidProcedureCall);
    // An ORDER BY after PIVOT is not part of the grouping, so grupos ends at whichever of ORDER BY
    // or PIVOT comes first.
    qsizetype finGrupos = fuente.indexOf(QStringLiteral(" ORDER BY "), grupo);
    if (finGrupos < 0 || finGrupos > pivote)
        finGrupos = pivote;
    // The offsets are the lengths of the keywords with their spaces (6, 10, 7). For "TRANSFORM
    // Sum(TOTAL) SELECT A FROM T GROUP BY A PIVOT M IN (…)" this gives origen "T", grupos "A" and
    // columnaPivote "M".
    const QString origen = fuente.mid(desde + 6, grupo - desde - 6);
    const QString grupos = fuente.mid(grupo + 10, finGrupos - grupo - 10);
    const QString columnaPivote = fuente.mid(pivote + 7, en - pivote - 7);
    const QString& total = columnaTotal;
    // Each invoice's total is read once, in the rows of the filter with only
    // the columns the crosstab needs; TOP keeps SQLite from merging those
    // rows into the sums, which would compute the total once for the sum and
    // again for the count. The rows are then added up by group and pivot
    // value, with the count of those without a total.
    // The sums get a name of their own: Jet reads a name of the select list
    // as that column wherever it appears.
    const QString suma = QStringLiteral("SUMA_") + total;
    const QString filas = QStringLiteral("(SELECT TOP 2147483647 ") + grupos + QStringLiteral(", ") + columnaPivote +
                          QStringLiteral(", ") + total + QStringLiteral(" FROM ") + origen + QStringLiteral(" WHERE ") +
                          filtro + QStringLiteral(") AS FILAS");
    const QString sumados = QStringLiteral("(SELECT ") + grupos + QStringLiteral(", ") + columnaPivote +
                            QStringLiteral(", Sum(") + total + QStringLiteral(") AS ") + suma +
                            QStringLiteral(", Count(*) - Count(") + total + QStringLiteral(") AS INCALCULABLES FROM ") + filas +
                            QStringLiteral(" GROUP BY ") + grupos + QStringLiteral(", ") + columnaPivote +
                            QStringLiteral(") AS SUMADOS");
    // Only the head before FROM is rewritten. Each Sum(<total>), in any case, becomes
    // Sum(SUMA_<total>), so the crosstab adds the group sums of SUMADOS rather than the raw
    // column.
    QString cabeza = fuente.left(desde);
    cabeza.replace(QStringLiteral("Sum(") + total + u')', QStringLiteral("Sum(") + suma + u')', Qt::CaseInsensitive);
    // The outer query keeps the source's own GROUP BY, ORDER BY and PIVOT text, now over SUMADOS.
    // With the example above it reads "…, Sum(INCALCULABLES) AS TOTALES_INCALCULABLES FROM (SELECT
    // A, M, Sum(TOTAL) AS SUMA_TOTAL, Count(*) - Count(TOTAL) AS INCALCULABLES FROM (…) AS FILAS
    // GROUP BY A, M) AS SUMADOS GROUP BY A PIVOT M IN (…)". Count(*) - Count(TOTAL) is the number
    // of rows whose total is null.
    return cabeza + QStringLiteral(", Sum(INCALCULABLES) AS TOTALES_INCALCULABLES FROM ") + sumados +
           fuente.mid(grupo);
}

bool hayTotalesIncalculables(platform::db::Recordset& resumen)
{
    // A sum past the largest amount an invoice may reach most likely holds
    // one that passes it (no firm of this kind bills that much in a year).
    const auto pasa = [&](int campo) {
        const Variant v = resumen.value(campo);
        // Only Double values are tested; a null or a value of any other type never counts as past
        // the limit.
        return v.type() == platform::VarType::Double && std::abs(v.doubleValue()) > platform::kMoneyLimit;
    };
    bool hay = false;
    // Stops at the first row that has uncounted totals or an oversized figure. Every field of a
    // row is checked, the count column included.
    for (resumen.MoveFirst(); !resumen.isEOF() && !hay; resumen.MoveNext()) {
        hay = platform::CLng(resumen.value(QStringLiteral("TOTALES_INCALCULABLES"))) > 0;
        for (int campo = 0; campo < resumen.fieldCount() && !hay; ++campo)
            hay = pasa(campo);
    }
    // The recordset goes back to its first row, whichever row the scan stopped on, so the caller
    // can show it from the top.
    resumen.MoveFirst();
    return hay;
}

QString sqlGrafico(const QString& empresa, const QString& contrato, const QString& anyo)
{
    QString condiciones = app::FBDatos::CriterioEmpresaContrato(empresa, contrato);
    if (!anyo.isEmpty())
        condiciones += QStringLiteral(" AND AÑOP_FACT=") + anyoEntero(anyo);
    // MESES is the left side, so every month row survives the join even without invoices, and IIf
    // turns its missing TOTAL into 0. N_MES 0 is left out, and the rest come in month order.
    return QStringLiteral("SELECT MESES.NOMBRE_MESC2, IIf([TOTAL] Is Null,0,[TOTAL]) AS [IMPORTE TOTAL] "
                          "FROM MESES LEFT JOIN (SELECT MES_FACT, Sum(TOTAL) AS TOTAL "
                          "FROM CONS_INF_FACTURACION_TOTALES_AÑOMESES WHERE ") +
           condiciones +
           QStringLiteral(" GROUP BY MES_FACT) AS T ON MESES.N_MES = T.MES_FACT "
                          "WHERE MESES.N_MES<>0 ORDER BY MESES.N_MES;");
}

const QStringList& meses()
{
    // Built once on first use and shared by every caller; the order ENE…DIC is the index order
    // that graficoDeFila uses for importes.
    static const QStringList nombres = {QStringLiteral("ENE"), QStringLiteral("FEB"), QStringLiteral("MAR"),
                                        QStringLiteral("ABR"), QStringLiteral("MAY"), QStringLiteral("JUN"),
                                        QStringLiteral("JUL"), QStringLiteral("AGO"), QStringLiteral("SEP"),
                                        QStringLiteral("OCT"), QStringLiteral("NOV"), QStringLiteral("DIC")};
    return nombres;
}

namespace {

// The single slot of kept rows: the key of the read and the rows themselves.
struct Leidas {
    QString clave;
    std::shared_ptr<platform::db::Recordset> filas;
};

Leidas& leidas()
{
    static Leidas guardadas;
    return guardadas;
}

QString claveDe(const Resumen& resumen, const QString& empresa, const QString& contrato, const QString& anyo)
{
    // The parts are joined with a NUL character so they cannot run into each other: company "AB"
    // with contract "C" and company "A" with contract "BC" give different keys.
    return QStringList{resumen.comando, empresa, contrato, anyo}.join(QChar(0));
}

} // namespace

std::shared_ptr<platform::db::Recordset> lee(const Resumen& resumen, const QString& empresa, const QString& contrato,
                                             const QString& anyo)
{
    // filtro and consulta may throw before anything is opened, for a year that is not a number or
    // a command text without its parts.
    const QString sql = consulta(app::DataEnv::command(resumen.comando).source,
                                 filtro(empresa, contrato, anyo, resumen.clausulaAnyo), resumen.columnaTotal);
    auto filas = std::make_shared<platform::db::Recordset>();
    // Any error of the open is swallowed and leaves the recordset closed, so callers tell a failed
    // read by its State.
    platform::ignoringErrors(platform::anyError, [&] {
        filas->Open(sql, app::DataEnv::TARVO(), platform::db::adOpenStatic, platform::db::adLockReadOnly,
                    platform::db::adCmdText);
    });
    return filas;
}

void guardaLeidas(const Resumen& resumen, const QString& empresa, const QString& contrato, const QString& anyo,
                  std::shared_ptr<platform::db::Recordset> filas)
{
    // Replaces whatever was kept, dropping the slot's reference to the earlier rows.
    leidas() = {claveDe(resumen, empresa, contrato, anyo), std::move(filas)};
}

std::shared_ptr<platform::db::Recordset> tomaLeidas(const Resumen& resumen, const QString& empresa,
                                                    const QString& contrato, const QString& anyo)
{
    // The slot is emptied before the key is compared, so a call with other parameters also
    // discards the kept rows.
    Leidas tomadas = std::exchange(leidas(), {});
    if (tomadas.clave != claveDe(resumen, empresa, contrato, anyo))
        return nullptr;
    return tomadas.filas;
}

void olvidaLeidas()
{
    // Releases the kept rows' reference without anyone having taken them.
    leidas() = {};
}

Grafico graficoDeFila(platform::db::Recordset& resumen)
{
    Grafico grafico;
    grafico.categorias = meses();
    for (int mes = 0; mes < 12; ++mes) {
        const Variant importe = resumen.value(meses().at(mes));
        // A month column that is null or empty counts as 0.
        grafico.importes[mes] = importe.isNull() || importe.isEmpty() ? 0.0 : platform::CDbl(importe);
    }
    return grafico;
}

Grafico cargaGrafico(platform::db::Connection& cn, const QString& empresa, const QString& contrato,
                     const QString& anyo)
{
    Grafico grafico;
    std::shared_ptr<platform::db::Recordset> rs = cn.Execute(sqlGrafico(empresa, contrato, anyo));
    int mes = 0;
    // At most twelve rows are read. With fewer, the remaining importes stay 0 and categorias is
    // shorter; a null recordset from Execute gives an empty chart.
    for (; rs && !rs->isEOF() && mes < 12; rs->MoveNext(), ++mes) {
        grafico.categorias << platform::CStr(rs->value(0));
        const Variant importe = rs->value(1);
        grafico.importes[mes] = importe.isNull() || importe.isEmpty() ? 0.0 : platform::CDbl(importe);
    }
    // Errors of the close are ignored, so the figures already read are still returned.
    platform::ignoringErrors(platform::anyError, [&] {
        if (rs)
            rs->Close();
    });
    return grafico;
}

} // namespace runs::ResumenFacturacion
