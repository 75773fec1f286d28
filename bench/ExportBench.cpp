// Spreadsheet export of a data grid, offscreen:
// - ExportGrid/10000/12: a 10,000-row, 12-column grid (texts, amounts,
//   dates, whole numbers) exported by modExport::ExportaGridAExcel: the
//   workbook filled in memory, fitted and written as .xlsx. Counters: the
//   milliseconds of an export, nanoseconds per exported cell, the file's
//   size, the peak resident memory of the process and how far the export
//   raised it above what the grid alone held (run this benchmark alone,
//   with --benchmark_filter=ExportGrid/10000/12, to see its own peak).
// - ExportGridScaling: the same for several sizes; the time per cell stays
//   flat, so the time grows linearly with rows × columns.

#include "app/Globales.h"
#include "platform/IniFile.h"
#include "platform/ScriptedPromptService.h"
#include "platform/controls/DataGrid.h"
#include "platform/db/Recordset.h"
#include "platform/db/ResultTable.h"
#include "shell/modExport.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sys/resource.h>
#include <unistd.h>

namespace {

using platform::DateValue;
using platform::Variant;
using platform::controls::DataGrid;

double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

double currentResidentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

std::unique_ptr<DataGrid> makeGrid(int rows, int columns)
{
    std::vector<platform::db::ColumnInfo> info(static_cast<size_t>(columns));
    for (int c = 0; c < columns; ++c)
        info[static_cast<size_t>(c)].name = QStringLiteral("CAMPO_%1").arg(c);
    platform::db::ResultTable table(std::move(info));
    table.reserveRows(rows);
    const QDate start(2012, 1, 1);
    for (int r = 0; r < rows; ++r) {
        std::vector<Variant> row;
        row.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            switch (c % 4) {
            case 0: row.emplace_back(QStringLiteral("PAGADOR %1 APELLIDO %2").arg(r).arg(c)); break;
            case 1: row.emplace_back(r * 1.25 + c); break;
            case 2: row.emplace_back(DateValue(start.addDays(r % 365))); break;
            default: row.emplace_back(r * 100 + c); break;
            }
        }
        table.appendRow(std::move(row));
    }
    auto grid = std::make_unique<DataGrid>();
    grid->setDataSource(platform::db::Recordset::fromRows(QStringLiteral("PAGADORES"), std::move(table)));
    return grid;
}

// A program folder with an export folder, and prompts that keep the
// proposed name.
struct ExportSetting {
    ExportSetting()
    {
        qputenv("TARVO_HOME", home.path().toUtf8());
        app::Globales::ResetWorkingState();
        folder = home.filePath(QStringLiteral("EXPORT"));
        QDir().mkpath(folder);
        platform::writeIniValue(app::Globales::IniFilePath(), QStringLiteral("General"), QStringLiteral("PATHEXPORT"),
                                folder);
        prompts = std::make_shared<platform::ScriptedPromptService>();
        previous = platform::setPrompts(prompts);
    }
    ~ExportSetting() { platform::setPrompts(previous); }

    QTemporaryDir home;
    QString folder;
    std::shared_ptr<platform::ScriptedPromptService> prompts;
    std::shared_ptr<platform::PromptService> previous;
};

void runExports(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const int columns = static_cast<int>(state.range(1));
    ExportSetting setting;
    auto grid = makeGrid(rows, columns);
    const double gridMegabytes = currentResidentMegabytes();

    double totalMs = 0;
    double fileBytes = 0;
    for (auto _ : state) {
        setting.prompts->clear();
        setting.prompts->answer(platform::mb::No);
        QElapsedTimer timer;
        timer.start();
        const QString saved = shell::modExport::ExportaGridAExcel(*grid, QStringLiteral("E01"),
                                                                  QStringLiteral("C0001"), QStringLiteral("BENCH_"),
                                                                  QString(), true);
        totalMs += static_cast<double>(timer.nsecsElapsed()) / 1e6;
        if (saved.isEmpty()) {
            state.SkipWithError("the export saved nothing");
            break;
        }
        state.PauseTiming();
        fileBytes = static_cast<double>(QFileInfo(saved).size());
        QFile::remove(saved);
        state.ResumeTiming();
    }
    const double n = static_cast<double>(state.iterations());
    const double cells = static_cast<double>(rows) * (columns + 2);
    state.counters["export_ms"] = totalMs / n;
    state.counters["ns_per_cell"] = totalMs * 1e6 / n / cells;
    state.counters["cells"] = cells;
    state.counters["file_KB"] = fileBytes / 1024.0;
    state.counters["peak_rss_MB"] = peakResidentMegabytes();
    state.counters["grid_rss_MB"] = gridMegabytes;
    state.counters["export_extra_MB"] = peakResidentMegabytes() - gridMegabytes;
    state.SetComplexityN(static_cast<benchmark::IterationCount>(cells));
}

void ExportGrid(benchmark::State& state)
{
    runExports(state);
}
BENCHMARK(ExportGrid)->Args({10000, 12})->Unit(benchmark::kMillisecond)->Iterations(3);

void ExportGridScaling(benchmark::State& state)
{
    runExports(state);
}
BENCHMARK(ExportGridScaling)
    ->Args({2500, 12})
    ->Args({5000, 12})
    ->Args({10000, 6})
    ->Args({10000, 24})
    ->Args({20000, 12})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2)
    ->Complexity(benchmark::oN);

} // namespace
