// The run window's actions on the firm of FirmSizeBench.cpp (N service
// users, the measured run 12/0001 and twelve earlier ones, four a year in
// 2009-2011), each timed from choosing the action ("Hacer") until it is
// done, its boxes answered by script:
// - Firm_NextRemittance/N: action 16 (the "Próx. Rem." mark taken off the
//   run's N invoices), up to the run window's list read again.
// - Firm_SummaryMonths/N, Firm_SummaryStates/N: actions 1 and 2 from the
//   run window on 11/0004 (the year 2011: four runs, 4N invoices and 16N
//   lines), up to the summary window shown with its rows; the window
//   closed untimed. Firm_SummaryRaw/N: the plainest read of the same
//   rows, a raw SELECT on a bare statement of that year's lines through
//   its runs (first) and invoices, added up by month.
// - Firm_ListExportWindow/N, Firm_LinesExportWindow/N: actions 11 and 12
//   (the invoice list and the run's 4N lines to a spreadsheet) from the run
//   window on the measured run (opened untimed), the name kept and the file
//   not opened; beside Firm_ListExport and Firm_LinesExport, the direct
//   calls. peak_rss_MiB: the process's peak during the export, what the
//   open window holds included.
// - Firm_DeleteAll/N: the deletion of the measured run's N invoices and
//   4N lines as "Facturas: Eliminar Todas" deletes them
//   (billing::EliminaFacturasPag, its second's wait included in the time):
//   the write lock's hold (lock_ms, lock_cpu_ms: WriteLockWatch.h) and the
//   thread's processor time (cpu_ms); under callgrind its instructions,
//   those of the hold apart ("hold", bench/log_costs.py).
// Registered only with TARVO_BENCH_FIRM set, like FirmSizeBench.cpp.

#include "bench/ExportBenchSupport.h"
#include "bench/FirmBench.h"
#include "bench/WriteLockWatch.h"

#include "app/DataEnv.h"
#include "billing/RegeneraFacturas.h"
#include "runs/AccionesFacturacion.h"
#include "runs/VentanaResumen.h"
#include "runs/frmFACTURACION.h"
#include "runs/frmFACTURACION_RESUMEN.h"
#include "runs/frmFACTURACION_RESUMEN_ESTADOS.h"

#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/ScriptedPromptService.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteDatabase.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <chrono>

namespace {

using benchfirm::Firm;
using benchfirm::openRunWindow;

void Firm_NextRemittance(benchmark::State& state)
{
    namespace mb = platform::mb;
    const int n = static_cast<int>(state.range(0));
    Firm firm(n);
    runs::frmFACTURACION* window = openRunWindow(QStringLiteral("12"), QStringLiteral("0001"));
    if (!window) {
        state.SkipWithError("the run window did not open");
        return;
    }
    for (auto _ : state) {
        firm.prompts->clear();
        for (int answer : {mb::No, mb::Yes, mb::OK}) // take the mark off; go on; done
            firm.prompts->answer(answer);
        window->CmAccion()->setListIndex(runs::AccionesFacturacion::ProximaRemesa);
        window->CmdHacer()->click();
    }
    const auto rs = app::DataEnv::TARVO().Execute(
        QStringLiteral("SELECT COUNT(*) FROM FACTURAS_PAGADORES WHERE COD_EMPRESA = 'E01' AND COD_CTO = 'C0001' AND "
                       "ANYO_FACTPAG = '12' AND NUM_FACT = '0001' AND PROXREM_FACTPAG = 0"));
    if (platform::CLng(rs->value(0)) != n)
        state.SkipWithError("not every invoice lost its mark");
    if (firm.prompts->pendingAnswers() != 0)
        state.SkipWithError("a prompt was not shown");
    platform::unloadForm(window);
    state.counters["rows"] = n;
}

void Firm_DeleteAll(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Firm firm(n);
    platform::db::Connection& tarvo = app::DataEnv::TARVO();
    benchsupport::WriteLockWatch lock(tarvo.handle());
    lock.countHolding();
    const auto started = std::chrono::steady_clock::now();
    const double cpuStart = benchsupport::threadCpuMs();
    int deleted = 0;
    for (auto _ : state) {
        benchsupport::instructionsStart();
        deleted = billing::EliminaFacturasPag(QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("12"),
                                              QStringLiteral("0001"), tarvo, false);
        benchsupport::instructionsStop("end");
    }
    const double cpuMs = benchsupport::threadCpuMs() - cpuStart;
    lock.pause();
    benchsupport::reportWriteLock(
        state, lock, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count());
    if (deleted != n)
        state.SkipWithError("not every invoice of the run was deleted");
    state.counters["rows"] = n;
    state.counters["cpu_ms"] = cpuMs / std::max<double>(1, static_cast<double>(state.iterations()));
}

// Times action `action` of the run window on 11/0004 until its summary
// window shows its rows; `rows` is how many it must show.
template <class Summary>
void measureSummary(benchmark::State& state, int action, int rows)
{
    const int n = static_cast<int>(state.range(0));
    Firm firm(n);
    platform::registerFormMaker<Summary>();
    runs::frmFACTURACION* window = openRunWindow(QStringLiteral("11"), QStringLiteral("0004"));
    if (!window) {
        state.SkipWithError("the run window did not open");
        return;
    }
    int shown = -1;
    for (auto _ : state) {
        QElapsedTimer sinceAction;
        double ms = -1;
        QTimer user;
        user.setInterval(1);
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* summary = qobject_cast<Summary*>(QApplication::activeModalWidget());
            if (!summary || !summary->isVisible())
                return;
            user.stop();
            ms = static_cast<double>(sinceAction.nsecsElapsed()) / 1e6;
            const auto list = summary->grdDataGridRESUMEN()->Recordset();
            shown = list ? list->RecordCount() : -1;
            platform::unloadForm(summary);
        });
        user.start();
        sinceAction.start();
        window->CmAccion()->setListIndex(action);
        window->CmdHacer()->click();
        state.SetIterationTime(ms / 1000.0);
        if (ms < 0)
            state.SkipWithError("the summary was not shown");
    }
    if (shown != rows)
        state.SkipWithError(QStringLiteral("the summary shows %1 rows").arg(shown).toUtf8().constData());
    platform::unloadForm(window);
    state.counters["invoices"] = 4.0 * n;
}

void Firm_SummaryMonths(benchmark::State& state)
{
    measureSummary<runs::frmFACTURACION_RESUMEN>(state, runs::AccionesFacturacion::Resumen, 1);
}

void Firm_SummaryStates(benchmark::State& state)
{
    measureSummary<runs::frmFACTURACION_RESUMEN_ESTADOS>(state, runs::AccionesFacturacion::ResumenEstados, 4);
}

void Firm_SummaryRaw(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    platform::db::SqliteDatabase db;
    db.open(benchfirm::database(n)); // with the program's collation and functions
    const char* const sql =
        "SELECT F.MES_FACT, COUNT(*), SUM(D.PRECUNID_FACTPAGDET * D.NUNID_FACTPAGDET) "
        "FROM FACTURACION AS F "
        "CROSS JOIN FACTURAS_PAGADORES AS P ON P.COD_EMPRESA = F.COD_EMPRESA AND P.COD_CTO = F.COD_CTO "
        "AND P.ANYO_FACTPAG = F.ANYO_FACT AND P.NUM_FACT = F.NUM_FACT "
        "CROSS JOIN FACTURAS_PAGADORES_DETALLES AS D ON D.COD_EMPRESA = P.COD_EMPRESA AND D.COD_CTO = P.COD_CTO "
        "AND D.TFACT_FACTPAG = P.TFACT_FACTPAG AND D.ANYO_FACTPAG = P.ANYO_FACTPAG "
        "AND D.NUMFACT_FACTPAG = P.NUMFACT_FACTPAG AND D.LETRA_FACTPAG = P.LETRA_FACTPAG "
        "AND D.NUMFACTUSU_FACTPAG = P.NUMFACTUSU_FACTPAG "
        "WHERE F.COD_EMPRESA = 'E01' AND F.COD_CTO = 'C0001' AND F.AÑOP_FACT = 2011 GROUP BY F.MES_FACT";
    int lines = 0;
    for (auto _ : state) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db.handle(), sql, -1, &stmt, nullptr) != SQLITE_OK) {
            state.SkipWithError(sqlite3_errmsg(db.handle()));
            break;
        }
        lines = 0;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            lines += sqlite3_column_int(stmt, 1);
        sqlite3_finalize(stmt);
    }
    if (lines != 16 * n)
        state.SkipWithError(QStringLiteral("%1 lines read raw").arg(lines).toUtf8().constData());
    state.counters["invoices"] = 4.0 * n;
}

// Times action `action` of the run window on 12/0001 until its file is
// written.
void measureExportWindow(benchmark::State& state, int action, int rows)
{
    const int n = static_cast<int>(state.range(0));
    Firm firm(n);
    runs::frmFACTURACION* window = openRunWindow(QStringLiteral("12"), QStringLiteral("0001"));
    if (!window) {
        state.SkipWithError("the run window did not open");
        return;
    }
    benchsupport::measure(state, rows, firm, 2, [&] {
        window->CmAccion()->setListIndex(action);
        window->CmdHacer()->click();
        const QStringList files = QDir(firm.folder).entryList(QDir::Files);
        return files.isEmpty() ? QString() : QDir(firm.folder).filePath(files.first());
    });
    platform::unloadForm(window);
}

void Firm_ListExportWindow(benchmark::State& state)
{
    measureExportWindow(state, runs::AccionesFacturacion::ExportarLista, static_cast<int>(state.range(0)));
}

void Firm_LinesExportWindow(benchmark::State& state)
{
    measureExportWindow(state, runs::AccionesFacturacion::ExportarDetalles, 4 * static_cast<int>(state.range(0)));
}

const bool kRegistered = [] {
    if (qEnvironmentVariableIsEmpty("TARVO_BENCH_FIRM"))
        return false;
    for (auto [name, function] : {std::pair{"Firm_NextRemittance", &Firm_NextRemittance},
                                  std::pair{"Firm_SummaryMonths", &Firm_SummaryMonths},
                                  std::pair{"Firm_SummaryStates", &Firm_SummaryStates},
                                  std::pair{"Firm_SummaryRaw", &Firm_SummaryRaw},
                                  std::pair{"Firm_ListExportWindow", &Firm_ListExportWindow},
                                  std::pair{"Firm_LinesExportWindow", &Firm_LinesExportWindow},
                                  std::pair{"Firm_DeleteAll", &Firm_DeleteAll}}) {
        auto* b = benchmark::RegisterBenchmark(name, function)->Arg(1000)->Arg(5000)->Arg(20000)
                      ->Unit(benchmark::kMillisecond)->Iterations(1);
        if (function != &Firm_SummaryMonths && function != &Firm_SummaryStates)
            b->UseRealTime();
        else
            b->UseManualTime();
    }
    return true;
}();

} // namespace
