// The change log after a year of a busy office, on a copy of its own of the
// firm of FirmSizeBench.cpp (N service users, the measured run 12/0001 of N
// invoices and 4N lines):
// - Firm_LogYear/N: twelve monthly runs of the year 13, each of N invoices
//   and 4N lines: generated, deleted as "Facturas: Eliminar Todas" deletes
//   them and generated again, moved from EMITIDA to PRESENTADA as the bulk
//   invoice-state change moves them, remitted (the remittance's marks, as
//   its driver writes them), their receipts returned (EMITIDO to DEVUELTO
//   1ª) as the bulk receipt-state change returns them and marked for the
//   next remittance as action 16 marks them; and 200,000 clerk's saves of a
//   line's units over the year. A generation is the run's row inserted and
//   its invoices and lines copied from the measured run, a letter of their
//   own for each month: the log keeps no inserted invoice or line, only the
//   run's row (changelog.sql), as for the program's own generation. Each
//   save is one statement, a thousand to a transaction (the log keeps a row
//   per save either way). Counters: log_rows (rows the log gained),
//   log_runs ('R' rows), log_invoices ('F' and 'D' rows), log_kept (what
//   the log keeps, schema::kChangesKept, where this build has it) and the
//   same by action: bulk_rows (every bulk action of the year), saves_rows.
// Registered only with TARVO_BENCH_FIRM set.

#include "bench/FirmBench.h"

#include "app/DataEnv.h"
#include "billing/FacturasPagadorAcciones.h"
#include "billing/RegeneraFacturas.h"
#include "invoices/ActualizaEstadoRecibos.h"
#include "runs/EstadosFacturaReglas.h"
#include "runs/EstadosReciboReglas.h"

#include "platform/Conversions.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteDatabase.h"

#if __has_include("schema/ChangeLog.h")
#include "schema/ChangeLog.h"
#define TARVO_BENCH_CHANGE_LOG 1
#endif

#include <QDate>
#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

using benchfirm::Firm;
using platform::Variant;

constexpr int kMonths = 12;
constexpr int kSaves = 200000;

qint64 scalar(platform::db::SqliteDatabase& db, const QString& sql, const std::vector<Variant>& params = {})
{
    const Variant v = db.query(sql, params).value(0, 0);
    return v.isNull() ? 0 : static_cast<qint64>(platform::CDbl(v));
}

qint64 lastChange(platform::db::SqliteDatabase& db)
{
    return scalar(db, QStringLiteral("SELECT ifnull(max(NUM_CAMBIO), 0) FROM REGISTRO_CAMBIOS"));
}

QString runCriterion(const QString& number)
{
    return QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001' AND ANYO_FACTPAG='13' AND NUM_FACT='") + number +
           QStringLiteral("'");
}

std::shared_ptr<platform::db::Recordset> runInvoices(platform::db::Connection& tarvo, const QString& number)
{
    auto rs = std::make_shared<platform::db::Recordset>();
    rs->Open(QStringLiteral("SELECT * FROM FACTURAS_PAGADORES WHERE ") + runCriterion(number), tarvo,
             platform::db::adOpenStatic, platform::db::adLockOptimistic);
    return rs;
}

// Month `month`'s invoices and lines, copied from the measured run as a
// generation writes them: issued, receipts pending and marked.
void generate(platform::db::SqliteDatabase& db, int month, const QString& number)
{
    const QString letter(QChar(u'A' + month - 1));
    db.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
    db.execute(QStringLiteral("UPDATE temp.YEAR_INVOICES SET ANYO_FACTPAG = '13', NUM_FACT = ?1, LETRA_FACTPAG = ?2, "
                              "ESTADO_FACTPAG = 'EM', ESTRECIBO_FACTPAG = 'PE', PROXREM_FACTPAG = -1, "
                              "FECPRE_FACTPAG = NULL, FECVENC_FACTPAG = NULL, FECCOBR_FACTPAG = NULL"),
               {Variant(number), Variant(letter)});
    db.execute(QStringLiteral("UPDATE temp.YEAR_LINES SET ANYO_FACTPAG = '13', LETRA_FACTPAG = ?1"), {Variant(letter)});
    db.execute(QStringLiteral("INSERT INTO main.FACTURAS_PAGADORES SELECT * FROM temp.YEAR_INVOICES"));
    db.execute(QStringLiteral("INSERT INTO main.FACTURAS_PAGADORES_DETALLES SELECT * FROM temp.YEAR_LINES"));
    db.executeScript(QStringLiteral("COMMIT"));
}

void Firm_LogYear(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Firm firm(benchfirm::copy(n));
    platform::db::Connection& tarvo = app::DataEnv::TARVO();
    platform::db::SqliteDatabase& db = tarvo.database();
    db.executeScript(QStringLiteral(
        "CREATE TEMP TABLE YEAR_RUN AS SELECT * FROM main.FACTURACION WHERE COD_EMPRESA = 'E01' AND COD_CTO = "
        "'C0001' AND ANYO_FACT = '12' AND NUM_FACT = '0001';"
        "CREATE TEMP TABLE YEAR_INVOICES AS SELECT * FROM main.FACTURAS_PAGADORES WHERE COD_EMPRESA = 'E01' AND "
        "COD_CTO = 'C0001' AND ANYO_FACTPAG = '12' AND NUM_FACT = '0001';"
        "CREATE TEMP TABLE YEAR_LINES AS SELECT D.* FROM main.FACTURAS_PAGADORES_DETALLES AS D JOIN "
        "temp.YEAR_INVOICES AS F USING (COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, NUMFACT_FACTPAG, "
        "LETRA_FACTPAG, NUMFACTUSU_FACTPAG);"));
    const qint64 lines = scalar(db, QStringLiteral("SELECT max(rowid) FROM main.FACTURAS_PAGADORES_DETALLES"));
    qint64 bulkRows = 0;
    qint64 savesRows = 0;
    qint64 first = 0;
    int failed = 0;
    for (auto _ : state) {
        first = lastChange(db);
        int saved = 0;
        for (int month = 1; month <= kMonths; ++month) {
            const QString number = QStringLiteral("%1").arg(month, 4, 10, QLatin1Char('0'));
            const qint64 beforeBulk = lastChange(db);
            db.execute(QStringLiteral("UPDATE temp.YEAR_RUN SET ANYO_FACT = '13', NUM_FACT = ?1, MES_FACT = ?2"),
                       {Variant(number), Variant(static_cast<double>(month))});
            db.execute(QStringLiteral("INSERT INTO main.FACTURACION SELECT * FROM temp.YEAR_RUN"));
            generate(db, month, number);
            if (billing::EliminaFacturasPag(QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("13"), number,
                                            tarvo, false) != n)
                ++failed;
            generate(db, month, number);

            runs::EstadosFactura::Cambio presented;
            presented.codigoActual = QStringLiteral("EM");
            presented.codigoNuevo = QStringLiteral("PR");
            presented.presentacion = {QDate(2013, month, 10), true};
            presented.vencimiento = {QDate(2013, month, 10).addDays(30), true};
            if (runs::EstadosFactura::cambiaFacturas(*runInvoices(tarvo, number), presented) != n)
                ++failed;

            // The remittance's marks, in their transaction, as its driver writes them.
            const QString rows = QStringLiteral("[") +
                                 platform::CStr(db.query(QStringLiteral("SELECT group_concat(rowid, ',') FROM "
                                                                        "main.FACTURAS_PAGADORES WHERE ") +
                                                         runCriterion(number))
                                                    .value(0, 0)) +
                                 QStringLiteral("]");
            db.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
            const std::int64_t marked = invoices::Recibos::MarcaRecibos(
                tarvo, rows, {{QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("13"), number}});
            db.executeScript(QStringLiteral("COMMIT"));
            if (marked != n)
                ++failed;

            if (runs::EstadosRecibo::cambiaRecibos(*runInvoices(tarvo, number), false, QStringLiteral("EM"),
                                                   QStringLiteral("D1")) != n)
                ++failed;
            if (billing::MarcaProximaRemesa(*runInvoices(tarvo, number), true) != n)
                ++failed;
            bulkRows += lastChange(db) - beforeBulk;

            // This month's share of the year's saves, each a line's units.
            const qint64 beforeSaves = lastChange(db);
            const int upTo = kSaves * month / kMonths;
            while (saved < upTo) {
                db.executeScript(QStringLiteral("BEGIN IMMEDIATE"));
                for (const int end = std::min(upTo, saved + 1000); saved < end; ++saved)
                    db.execute(QStringLiteral("UPDATE main.FACTURAS_PAGADORES_DETALLES SET NUNID_FACTPAGDET = "
                                              "NUNID_FACTPAGDET + 0.25 WHERE rowid = ?1"),
                               {Variant(static_cast<double>(1 + (static_cast<qint64>(saved) * 7919) % lines))});
                db.executeScript(QStringLiteral("COMMIT"));
            }
            savesRows += lastChange(db) - beforeSaves;
        }
    }
    const auto since = [&](const QString& where) {
        return static_cast<double>(scalar(db, QStringLiteral("SELECT COUNT(*) FROM REGISTRO_CAMBIOS WHERE NUM_CAMBIO > ?1") +
                                                  where,
                                          {Variant(static_cast<double>(first))}));
    };
    state.counters["log_rows"] = since(QString());
    state.counters["log_runs"] = since(QStringLiteral(" AND TABLA_CAMBIO = 'R'"));
    state.counters["log_invoices"] = since(QStringLiteral(" AND TABLA_CAMBIO IN ('F', 'D')"));
    state.counters["bulk_rows"] = static_cast<double>(bulkRows);
    state.counters["saves_rows"] = static_cast<double>(savesRows);
#ifdef TARVO_BENCH_CHANGE_LOG
    state.counters["log_kept"] = static_cast<double>(schema::kChangesKept);
#endif
    state.counters["rows"] = n;
    if (failed > 0)
        state.SkipWithError("a bulk action did not change every invoice of its run");
}

const bool kRegistered = [] {
    if (qEnvironmentVariableIsEmpty("TARVO_BENCH_FIRM"))
        return false;
    benchmark::RegisterBenchmark("Firm_LogYear", Firm_LogYear)
        ->Arg(1000)
        ->Arg(5000)
        ->Arg(20000)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->UseRealTime();
    return true;
}();

} // namespace
