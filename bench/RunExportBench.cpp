// The two spreadsheet files of a billing run, offscreen:
// - RunLinesExport/N: the run's N invoice lines read from the lines query
//   and written by runs::ExportaDetallesAExcel;
// - RunLinesExportLongInvoices/N/K: the same with N invoices of K lines
//   each (each line's share reads the lines before it in its invoice);
// - RunListExport/N: a grid of the run's N invoices written by
//   runs::ExportaListaAExcel.
// Sizes 1,000, 5,000 and 10,000; the time should grow linearly (the fitted
// complexity is printed). Counters: the rows, the peak resident memory the
// export reached above what the process held before it (peak_growth_MiB)
// and the process's peak (peak_rss_MiB).

#include "runs/ExportaFacturacion.h"

#include "bench/ExportBenchSupport.h"
#include "app/DataEnv.h"
#include "app/Globales.h"
#include "platform/IniFile.h"
#include "platform/ScriptedPromptService.h"
#include "platform/controls/DataGrid.h"
#include "platform/db/Connection.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteDatabase.h"
#include "schema/DatabaseBuilder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>

namespace {

// Run 12/0001 of contract C0001 with n invoices of perInvoice lines each
// (ordered 1, 2, …, their prices varying); made once per size.
const QString& runDatabase(int n, int perInvoice = 1)
{
    // The static directory and map live for the whole process, so each (n, perInvoice) database is
    // built once and reused by every benchmark that asks for it.
    static QTemporaryDir dir;
    static std::map<std::pair<int, int>, QString> paths;
    // For a new key, operator[] inserts an empty string, so an empty path means "not built yet".
    // The reference stays valid because std::map nodes never move.
    QString& path = paths[{n, perInvoice}];
    if (!path.isEmpty())
        return path;
    // The file name carries both sizes; for example, n = 1000 and perInvoice = 4 gives
    // export-1000-4.mdb in the temporary directory.
    path = dir.filePath(QStringLiteral("export-%1-%2.mdb").arg(n).arg(perInvoice));
    schema::createDatabase(path, {});
    platform::db::SqliteDatabase db;
    db.open(path);
    // All inserts go into one transaction, committed at the end, rather than one transaction per
    // statement.
    db.execute(QStringLiteral("BEGIN"));
    benchsupport::addContract(db);
    db.execute(QStringLiteral("INSERT INTO CONCEPTOS (COD_EMPRESA, COD_CTO, COD_CONCEPTO, NOMBRE_CONCEPTO, "
                              "PRECIO_CONCEPTO, ORDEN_CONCEPTO, TIVA_CONCEPTO) "
                              "VALUES ('E01', 'C0001', 'COM', 'COMIDA', 5.5, 1, 7)"));
    db.execute(QStringLiteral(
        "INSERT INTO FACTURACION (COD_EMPRESA, COD_CTO, ANYO_FACT, NUM_FACT, COD_CEJER, TPERFACT_FACT, AÑOP_FACT, "
        "MES_FACT, FECINI_FACT, FECFIN_FACT, TIPONUMFACTUSUS_FACT, ESTADO_FACT, FECEMI_FACT, EXENTOIVA_FACT, "
        "TIVA_FACT, GENFACTUSUS_FACT, PRECIOIVAINC_FACT, TIPONUMFACT_FACT, TIPODOCUMENTOUSU_FACT) "
        "VALUES ('E01', 'C0001', '12', '0001', 1, 1, 2012, 3, '2012-03-01', '2012-03-31', 1, 'Pendiente', "
        "'2012-04-01', 0, 7, 1, 0, 1, 1)"));
    // The numbers prefix goes in front of each bulk insert. It supplies the row source n and its
    // column i, which give one payer, user and invoice per row.
    const QString numbers = benchsupport::numbers(n);
    // The payer's NIF printf('%08dP', i) turns i = 7 into 00000007P. The user and invoice rows
    // build the same value, so the three tables join on it.
    db.execute(numbers + QStringLiteral(
        "INSERT INTO PAGADORES (COD_EMPRESA, COD_CTO, NIF_PAG, APELLIDO1_PAG, NOMBRE_PAG) "
        "SELECT 'E01', 'C0001', printf('%08dP', i), printf('APELLIDO%05d', i), 'ANA' FROM n"));
    db.execute(numbers + QStringLiteral(
        "INSERT INTO USUARIOS (COD_EMPRESA, COD_CTO, COD_USU, NIF_PAG, APELLIDO1_USU, NOMBRE_USU, FALTA_USU, "
        "EST_USU, FORPAGO_USU) "
        "SELECT 'E01', 'C0001', 10000 + i, printf('%08dP', i), printf('APELLIDO%05d', i), 'LUCIA', "
        "'2012-01-01', 'A', 'AC' FROM n"));
    // Each invoice gets its own NUMFACT_FACTPAG (i = 7 gives 00007) and NUM_FACT '0001', which
    // ties it to the run inserted above.
    db.execute(numbers + QStringLiteral(
        "INSERT INTO FACTURAS_PAGADORES (COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, NUMFACT_FACTPAG, "
        "LETRA_FACTPAG, NUMFACTUSU_FACTPAG, NUM_FACT, NIF_PAG, ESTADO_FACTPAG, FECEMI_FACTPAG, FORPAGO_FACTPAG, "
        "TIPOIVA_FACTPAG, ESTRECIBO_FACTPAG, COD_USU) "
        "SELECT 'E01', 'C0001', 'FACT', '12', printf('%05d', i), 'U', '0000', '0001', printf('%08dP', i), 'EM', "
        "'2012-04-01', 'AC', 7, 'PE', 10000 + i FROM n"));
    // The recursive k yields j = 1 to perInvoice, and crossing it with n gives n × perInvoice
    // lines. Each line has ORDEN j and price 5.5 + (j − 1) × 0.0137: j = 1 gives 5.5, j = 3 gives
    // 5.5274.
    db.execute(numbers + QStringLiteral(
        ", k(j) AS (SELECT 1 UNION ALL SELECT j + 1 FROM k WHERE j < %1) "
        "INSERT INTO FACTURAS_PAGADORES_DETALLES (COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, "
        "NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG, COD_CONCEPTO, COD_USU, DESCRIPCION_FACTPAGDET, "
        "PRECUNID_FACTPAGDET, NUNID_FACTPAGDET, ORDEN_FACTPAGDET, TIVA_FACTPAGDET) "
        "SELECT 'E01', 'C0001', 'FACT', '12', printf('%05d', i), 'U', '0000', 'COM', 10000 + i, 'COMIDA', "
        "5.5 + (j - 1) * 0.0137, 20, j, 7 FROM n, k")
                   .arg(perInvoice));
    db.execute(QStringLiteral("COMMIT"));
    db.close();
    return path;
}

// This key matches the run inserted in runDatabase: company E01, contract C0001, year 12, run
// 0001.
const runs::ClaveFacturacion kClave{QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("12"),
                                    QStringLiteral("0001")};

// The program on the run's database.
struct Setting : benchsupport::ProgramOn {
    // Always one line per invoice, so the row count equals n.
    explicit Setting(int n) : ProgramOn(runDatabase(n)) {}
};

template <class Export>
void measure(benchmark::State& state, int rows, Setting& setting, const Export& exporta)
{
    // Forwards to the shared helper with the fixed argument 1 so that the three benchmarks read
    // alike.
    benchsupport::measure(state, rows, setting, 1, exporta);
}

void RunLinesExport(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Setting setting(n);
    // The counted rows are n because each invoice here has exactly one line.
    measure(state, n, setting, [] { return runs::ExportaDetallesAExcel(kClave, 1); });
}
// Two iterations per size, and the O(N) fit is taken over the three sizes.
BENCHMARK(RunLinesExport)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2)
    ->Complexity(benchmark::oN);

void RunLinesExportLongInvoices(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int perInvoice = static_cast<int>(state.range(1));
    // Uses ProgramOn directly, since Setting only builds databases with one line per invoice.
    benchsupport::ProgramOn setting(runDatabase(n, perInvoice));
    // Rows are invoices times lines per invoice: 1000 × 4 = 4,000 and 200 × 50 = 10,000.
    benchsupport::measure(state, n * perInvoice, setting, 1, [] { return runs::ExportaDetallesAExcel(kClave, 1); });
}
// Two shapes with different line counts; no complexity fit is requested.
BENCHMARK(RunLinesExportLongInvoices)->Args({1000, 4})->Args({200, 50})->Unit(benchmark::kMillisecond)
    ->Iterations(2);

void RunListExport(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Setting setting(n);
    platform::db::DataControl data;
    data.setConnectionString(app::Globales::CadenaConexion);
    data.setCursorLocation(platform::db::adUseClient);
    data.setCursorType(platform::db::adOpenStatic);
    data.setCommandType(platform::db::adCmdText);
    data.setRecordSource(QStringLiteral("SELECT * FROM FACTURAS_PAGADORES WHERE NUM_FACT = '0001'"));
    // The invoice list is loaded here, outside measure, so only the export itself is timed.
    data.Refresh();
    platform::controls::DataGrid grid;
    grid.setDataSource(&data);
    measure(state, n, setting, [&] {
        return runs::ExportaListaAExcel(grid, kClave, QStringLiteral("MARZO/2012"), 1, true);
    });
    // Unbinds the grid from the data control before the locals are destroyed.
    grid.setDataSource(nullptr);
}
BENCHMARK(RunListExport)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2)
    ->Complexity(benchmark::oN);

} // namespace
