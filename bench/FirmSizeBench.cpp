// A firm of N service users (1,000, 5,000 and 20,000): three payers for every
// four users, four concepts, two runs (January of two years) of one invoice
// per user with four lines each. Each operation against the plainest equivalent, the raw
// SELECT of the same rows on a bare SQLite statement:
// - Firm_RunWindow/N: the billing-run window opened on the first run (its
//   list of N invoices loaded, activation included); Firm_RunWindowRaw/N.
// - Firm_PayerInvoiceWindow/N: the payer-invoice window opened on the run;
//   Firm_PayerInvoiceWindowRaw/N.
// - Firm_UserList/N: the user list loaded on the N users;
//   Firm_UserListRaw/N.
// - Firm_PrintPdf/N: the run's payer invoices read as the invoice printing
//   reads them, laid out and written as PDF; Firm_PrintPdfRaw/N (the run's
//   invoices and lines). The PDF is written page by page as the pages are
//   laid out. Counters: the peak resident memory during the print
//   (peak_rss_MiB), what it added (peak_growth_MiB), what the data read
//   held (data_MiB); untimed afterwards, the preview: what its pages hold
//   (preview_pages_MiB) and the peak of exporting from it
//   (preview_peak_rss_MiB).
// TARVO_BENCH_FIRM_SLOW_MS=n prints the statements slower than n ms with
// their plans. Registered only with TARVO_BENCH_FIRM set: bench/run.sh runs each
// operation and size in a process of its own and prints the growth from
// 5,000 to 20,000 users (linear is 4) and the ratios (bench/growth.py).

#include "bench/ExportBenchSupport.h"

#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/Globales.h"
#include "billing/LecturaFacturasImpresion.h"
#include "invoices/DRFacturasPagador.h"
#include "invoices/frmFACTURASPAGADOR.h"
#include "runs/frmFACTURACION.h"
#include "schema/DatabaseBuilder.h"
#include "users/frmUSUARIOS_LISTADO.h"

#include "platform/Forms.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"
#include "platform/db/SqliteDatabase.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>

namespace {

using platform::Variant;

const QString kRun = QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001' AND ANYO_FACTPAG='12' AND NUM_FACT='0001'");

// The firm's database for n users; made once per size and process.
const QString& firmDatabase(int n)
{
    static QTemporaryDir dir;
    static std::map<int, QString> paths;
    QString& path = paths[n];
    if (!path.isEmpty())
        return path;
    path = dir.filePath(QStringLiteral("firm-%1.mdb").arg(n));
    schema::createDatabase(path, {});
    platform::db::SqliteDatabase db;
    db.open(path);
    db.execute(QStringLiteral("BEGIN"));
    benchsupport::addContract(db);
    const char* concepts[] = {"COM", "DES", "TRN", "LAV"};
    for (int c = 0; c < 4; ++c)
        db.execute(QStringLiteral("INSERT INTO CONCEPTOS (COD_EMPRESA, COD_CTO, COD_CONCEPTO, NOMBRE_CONCEPTO, "
                                  "PRECIO_CONCEPTO, ORDEN_CONCEPTO, TIVA_CONCEPTO) VALUES ('E01', 'C0001', ?1, ?2, "
                                  "5.5, ?3, 7)"),
                   {Variant(QString::fromLatin1(concepts[c])),
                    Variant(QStringLiteral("CONCEPTO %1").arg(QString::fromLatin1(concepts[c]))), Variant(c + 1)});
    const int payers = std::max(1, n * 3 / 4);
    db.execute(benchsupport::numbers(payers) + QStringLiteral(
        "INSERT INTO PAGADORES (COD_EMPRESA, COD_CTO, NIF_PAG, APELLIDO1_PAG, APELLIDO2_PAG, NOMBRE_PAG, "
        "DOMICILIO_PAG, LOCALIDAD_PAG, MUNICIPIO_PAG, CP_PAG, PROVINCIA_PAG, TLF1_PAG) "
        "SELECT 'E01', 'C0001', printf('%08dP', i), printf('PAGADOR%05d', i), 'GIL', 'ANA', 'CALLE MAYOR, 1', "
        "'MADRID', 28079, '28001', 28, '915550000' FROM n"));
    const QString users = benchsupport::numbers(n);
    db.execute(users + QStringLiteral(
        "INSERT INTO USUARIOS (COD_EMPRESA, COD_CTO, COD_USU, NIF_PAG, APELLIDO1_USU, APELLIDO2_USU, NOMBRE_USU, "
        "SEXO_USU, DOMICILIO_USU, LOCALIDAD_USU, MUNICIPIO_USU, CP_USU, PROVINCIA_USU, FALTA_USU, EST_USU, "
        "FORPAGO_USU, CCCPAG_USU, GRUPO_USU) "
        "SELECT 'E01', 'C0001', 10000 + i, printf('%08dP', (i - 1) * 3 / 4 + 1), printf('USUARIO%05d', i), 'RUIZ', "
        "'LUCIA', '2', 'CALLE MAYOR, 1', 'MADRID', 28079, '28001', 28, '2012-01-01', 'A', 'AC', "
        "'21000418450200051332', '' FROM n"));
    // Run 12/0001 and the same month of the year before, 11/0001: each
    // year's invoices are numbered from 1.
    for (const QString& year : {QStringLiteral("12"), QStringLiteral("11")}) {
        const QString number = QStringLiteral("0001");
        db.execute(QStringLiteral(
            "INSERT INTO FACTURACION (COD_EMPRESA, COD_CTO, ANYO_FACT, NUM_FACT, COD_CEJER, TPERFACT_FACT, AÑOP_FACT, "
            "MES_FACT, FECINI_FACT, FECFIN_FACT, TIPONUMFACTUSUS_FACT, DESCRIPCION_FACT, ESTADO_FACT, FECEMI_FACT, "
            "EXENTOIVA_FACT, TIVA_FACT, TEXTEXENTOIVA_FACT, GENFACTUSUS_FACT, GENFACTCERO_FACT, NUMFACTCLI_FACT, "
            "NUMFACTPAG_FACT, PRECIOIVAINC_FACT, METODOFACTURA_FACT, TIPONUMFACT_FACT, TIPODOCUMENTOCLI_FACT, "
            "TIPODOCUMENTOUSU_FACT) VALUES ('E01', 'C0001', ?1, ?2, 1, 1, ?3, 1, ?4, ?5, 1, "
            "'C0001 - COMEDOR ESCOLAR', 'Pendiente', ?6, 0, 7, '', -1, 0, '0001', '0001', 0, 1, 1, 1, 1)"),
            {Variant(year), Variant(number), Variant(2000 + year.toInt()), Variant(QStringLiteral("20%1-01-01").arg(year)),
             Variant(QStringLiteral("20%1-01-31").arg(year)), Variant(QStringLiteral("20%1-02-01").arg(year))});
        db.execute(users + QStringLiteral(
            "INSERT INTO FACTURAS_PAGADORES (COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, NUMFACT_FACTPAG, "
            "LETRA_FACTPAG, NUMFACTUSU_FACTPAG, NUM_FACT, NIF_PAG, CODCONT_PAG, ESTADO_FACTPAG, FECEMI_FACTPAG, "
            "FORPAGO_FACTPAG, TIPOIVA_FACTPAG, ESTRECIBO_FACTPAG, PROXREM_FACTPAG, MODIF_FACTPAG, COD_USU, "
            "ACUENTAIMP_FACTPAG, ACUENTADESC_FACTPAG, ACUENTAFORPAGO_FACTPAG) "
            "SELECT 'E01', 'C0001', 'FACT', '") + year + QStringLiteral("', printf('%05d', i), 'U', '0000', '") + number + QStringLiteral("', "
            "printf('%08dP', (i - 1) * 3 / 4 + 1), printf('%08dP', (i - 1) * 3 / 4 + 1), 'EM', '2012-02-01', 'AC', 7, "
            "'PE', -1, 0, 10000 + i, 0, '', '' FROM n"));
        db.execute(users + QStringLiteral(
            ", c(k, cod) AS (VALUES (1, 'COM'), (2, 'DES'), (3, 'TRN'), (4, 'LAV')) "
            "INSERT INTO FACTURAS_PAGADORES_DETALLES (COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, "
            "NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG, COD_CONCEPTO, COD_USU, DESCRIPCION_FACTPAGDET, "
            "PRECUNID_FACTPAGDET, NUNID_FACTPAGDET, NORECIBO_FACTPAGDET, DESCUENTO_FACTPAGDET, ORDEN_FACTPAGDET, "
            "TIVA_FACTPAGDET) "
            "SELECT 'E01', 'C0001', 'FACT', '") + year + QStringLiteral("', printf('%05d', i), 'U', '0000', cod, "
            " 10000 + i, 'CONCEPTO ' || cod, 5.5, 20, 0, 0, k, 7 FROM n, c"));
    }
    db.execute(QStringLiteral("COMMIT"));
    db.close();
    return path;
}

// The program on the firm's database, in company E01 and contract C0001.
struct Firm : benchsupport::ProgramOn {
    explicit Firm(int n) : ProgramOn(firmDatabase(n))
    {
        app::Globales::EMPRESA = QStringLiteral("E01");
        app::Globales::CONTRATO = QStringLiteral("C0001");
    }
};

// Rows of a raw SELECT, every column read, on a bare statement.
int rawRows(sqlite3* db, const char* sql)
{
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) != SQLITE_OK)
        return -1;
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        for (int c = 0; c < sqlite3_column_count(stmt); ++c)
            benchmark::DoNotOptimize(sqlite3_column_value(stmt, c));
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

// Times `sqls` read raw on the firm's database; each must give n rows.
void measureRaw(benchmark::State& state, std::initializer_list<const char*> sqls)
{
    const int n = static_cast<int>(state.range(0));
    platform::db::SqliteDatabase db;
    db.open(firmDatabase(n)); // with the program's collation and functions
    for (auto _ : state) {
        for (const char* sql : sqls) {
            const int rows = rawRows(db.handle(), sql);
            if (rows < n)
                state.SkipWithError(QStringLiteral("%1 rows read raw").arg(rows).toUtf8().constData());
        }
    }
    state.counters["rows"] = n;
}

// Times open() on each iteration and closes what it opened untimed.
void measureWindow(benchmark::State& state, const std::function<QWidget*()>& open, const std::function<int()>& rows)
{
    const int n = static_cast<int>(state.range(0));
    for (auto _ : state) {
        QWidget* window = open();
        QApplication::processEvents();
        state.PauseTiming();
        if (!window || rows() != n)
            state.SkipWithError(QStringLiteral("the window does not list %1 rows").arg(n).toUtf8().constData());
        if (window)
            platform::unloadForm(window);
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["rows"] = n;
}

const char* const kRawInvoices =
    "SELECT F.*, P.APELLIDO1_PAG, P.APELLIDO2_PAG, P.NOMBRE_PAG, U.APELLIDO1_USU, U.APELLIDO2_USU, U.NOMBRE_USU, "
    "(SELECT SUM(D.PRECUNID_FACTPAGDET * D.NUNID_FACTPAGDET) FROM FACTURAS_PAGADORES_DETALLES AS D "
    " WHERE D.COD_EMPRESA = F.COD_EMPRESA AND D.COD_CTO = F.COD_CTO AND D.TFACT_FACTPAG = F.TFACT_FACTPAG "
    " AND D.ANYO_FACTPAG = F.ANYO_FACTPAG AND D.NUMFACT_FACTPAG = F.NUMFACT_FACTPAG "
    " AND D.LETRA_FACTPAG = F.LETRA_FACTPAG AND D.NUMFACTUSU_FACTPAG = F.NUMFACTUSU_FACTPAG) AS IMPORTE "
    "FROM FACTURAS_PAGADORES AS F "
    "JOIN PAGADORES AS P ON P.COD_EMPRESA = F.COD_EMPRESA AND P.COD_CTO = F.COD_CTO AND P.NIF_PAG = F.NIF_PAG "
    "LEFT JOIN USUARIOS AS U ON U.COD_EMPRESA = F.COD_EMPRESA AND U.COD_CTO = F.COD_CTO AND U.COD_USU = F.COD_USU "
    "WHERE F.COD_EMPRESA = 'E01' AND F.COD_CTO = 'C0001' AND F.ANYO_FACTPAG = '12' AND F.NUM_FACT = '0001' "
    "ORDER BY F.NUMFACT_FACTPAG";

// Times opening Window on the firm's first run (its year under yearProperty)
// until list(window) gives the run's rows.
template <class Window, class ListOf>
void measureRunOpen(benchmark::State& state, const char* yearProperty, ListOf list)
{
    Firm firm(static_cast<int>(state.range(0)));
    Window* window = nullptr;
    measureWindow(
        state,
        [&] {
            window = &platform::form<Window>();
            window->setProperty("CodEmpresa", QStringLiteral("E01"));
            window->setProperty("CodContrato", QStringLiteral("C0001"));
            window->setProperty(yearProperty, QStringLiteral("12"));
            window->setProperty("NumFacturacion", QStringLiteral("0001"));
            if (!platform::loadForm(*window))
                return static_cast<QWidget*>(nullptr);
            platform::showModeless(*window);
            return static_cast<QWidget*>(window);
        },
        [&] {
            const auto rows = list(*window).Recordset();
            return rows ? rows->RecordCount() : -1;
        });
}

void Firm_RunWindow(benchmark::State& state)
{
    measureRunOpen<runs::frmFACTURACION>(state, "AnyoFacturacion",
                                         [](runs::frmFACTURACION& w) -> auto& { return w.datFacturasPagadorRS(); });
}

void Firm_RunWindowRaw(benchmark::State& state)
{
    measureRaw(state, {kRawInvoices});
}

void Firm_PayerInvoiceWindow(benchmark::State& state)
{
    measureRunOpen<invoices::frmFACTURASPAGADOR>(state, "AnyoFactura",
                                                 [](invoices::frmFACTURASPAGADOR& w) -> auto& { return w.DatPrimaryRs(); });
}

void Firm_PayerInvoiceWindowRaw(benchmark::State& state)
{
    measureRaw(state, {kRawInvoices});
}

void Firm_UserList(benchmark::State& state)
{
    Firm firm(static_cast<int>(state.range(0)));
    users::frmUSUARIOS_LISTADO* window = nullptr;
    double growth = 0;
    const double before = benchsupport::statusMiB("VmRSS:");
    benchsupport::resetPeak();
    measureWindow(
        state,
        [&] {
            window = &platform::form<users::frmUSUARIOS_LISTADO>();
            if (!platform::loadForm(*window))
                return static_cast<QWidget*>(nullptr);
            platform::showModeless(*window);
            growth = std::max(growth, benchsupport::statusMiB("VmHWM:") - before);
            return static_cast<QWidget*>(window);
        },
        [&] { return window->filas(); });
    state.counters["peak_growth_MiB"] = growth;
}

void Firm_UserListRaw(benchmark::State& state)
{
    measureRaw(state, {"SELECT U.*, P.APELLIDO1_PAG, P.APELLIDO2_PAG, P.NOMBRE_PAG FROM USUARIOS AS U "
                       "LEFT JOIN PAGADORES AS P ON P.COD_EMPRESA = U.COD_EMPRESA AND P.COD_CTO = U.COD_CTO "
                       "AND P.NIF_PAG = U.NIF_PAG WHERE U.COD_EMPRESA = 'E01' AND U.COD_CTO = 'C0001' "
                       "ORDER BY U.APELLIDO1_USU"});
}

void Firm_PrintPdf(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Firm firm(n);
    const QString command = QStringLiteral("CONS_INF_FACTURASPAGADOR_Grouping");
    const QString path = firm.home.filePath(QStringLiteral("facturas.pdf"));
    double growth = 0;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = benchsupport::statusMiB("VmRSS:");
        benchsupport::resetPeak();
        state.ResumeTiming();
        {
            // As the invoice printing reads, filters and sorts the run.
            billing::LecturaFacturasImpresion lectura(kRun);
            if (!app::FBDatos::AbreComandoPorNombreTARVODataEnv(command, 100, 90, 50, 210)) {
                state.SkipWithError("the invoice command did not open");
                break;
            }
            platform::db::Recordset& rs = app::DataEnv::rs(command);
            rs.setFilter(Variant(kRun));
            rs.setSort(QStringLiteral("ANYO_FACTPAG, NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG"));
        }
        const double read = benchsupport::statusMiB("VmRSS:");
        auto& report = platform::form<invoices::DRFacturasPagador>();
        // Written page by page as it is laid out.
        const int pages = report.exportReport(path);
        state.PauseTiming();
        growth = std::max(growth, benchsupport::statusMiB("VmHWM:") - before);
        peak = std::max(peak, benchsupport::statusMiB("VmHWM:"));
        if (pages < n)
            state.SkipWithError(QStringLiteral("%1 pages for %2 invoices").arg(pages).arg(n).toUtf8().constData());
        state.counters["pages"] = pages;
        state.counters["data_MiB"] = read - before;
        state.counters["pdf_MiB"] = QFile(path).size() / (1024.0 * 1024.0);
        QFile::remove(path);
        // The preview, untimed: the pages it keeps, and the peak of
        // exporting from it.
        const double beforePreview = benchsupport::statusMiB("VmRSS:");
        report.refresh();
        state.counters["preview_pages_MiB"] = benchsupport::statusMiB("VmRSS:") - beforePreview;
        report.exportReport(path);
        state.counters["preview_peak_rss_MiB"] = benchsupport::statusMiB("VmHWM:");
        QFile::remove(path);
        platform::unloadForm(&report);
        app::DataEnv::Close(command);
        state.ResumeTiming();
    }
    state.counters["rows"] = n;
    state.counters["peak_growth_MiB"] = growth;
    state.counters["peak_rss_MiB"] = peak;
}

void Firm_PrintPdfRaw(benchmark::State& state)
{
    measureRaw(state, {"SELECT * FROM CONS_INF_FACTURASPAGADOR WHERE COD_EMPRESA = 'E01' AND COD_CTO = 'C0001' "
                       "AND ANYO_FACTPAG = '12' AND NUM_FACT = '0001'",
                       "SELECT * FROM CONS_INF_FACTURASPAGADOR_DETALLES WHERE COD_EMPRESA = 'E01' "
                       "AND COD_CTO = 'C0001' AND ANYO_FACTPAG = '12' AND NUM_FACT = '0001'"});
}

// With TARVO_BENCH_FIRM_SLOW_MS set, every statement of every connection that
// runs longer than that many milliseconds is printed with its plan.
int traceSlow(unsigned, void* limit, void* stmt, void* nanoseconds)
{
    const double ms = static_cast<double>(*static_cast<sqlite3_int64*>(nanoseconds)) / 1e6;
    if (ms < *static_cast<double*>(limit))
        return 0;
    auto* statement = static_cast<sqlite3_stmt*>(stmt);
    const QByteArray sql = sqlite3_sql(statement);
    std::fprintf(stderr, "-- %.0f ms\n%s\n", ms, sql.constData());
    sqlite3_stmt* plan = nullptr;
    if (sqlite3_prepare_v2(sqlite3_db_handle(statement), ("EXPLAIN QUERY PLAN " + sql).constData(), -1, &plan,
                           nullptr) == SQLITE_OK) {
        while (sqlite3_step(plan) == SQLITE_ROW)
            std::fprintf(stderr, "   %s\n", reinterpret_cast<const char*>(sqlite3_column_text(plan, 3)));
    }
    sqlite3_finalize(plan);
    return 0;
}

int traceConnection(sqlite3* db, char**, const sqlite3_api_routines*)
{
    static double limit = qEnvironmentVariable("TARVO_BENCH_FIRM_SLOW_MS").toDouble();
    sqlite3_trace_v2(db, SQLITE_TRACE_PROFILE, traceSlow, &limit);
    return SQLITE_OK;
}

const bool kRegistered = [] {
    if (qEnvironmentVariableIsEmpty("TARVO_BENCH_FIRM"))
        return false;
    if (!qEnvironmentVariableIsEmpty("TARVO_BENCH_FIRM_SLOW_MS"))
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(traceConnection));
    const std::pair<const char*, void (*)(benchmark::State&)> families[] = {
        {"Firm_RunWindow", Firm_RunWindow},
        {"Firm_RunWindowRaw", Firm_RunWindowRaw},
        {"Firm_PayerInvoiceWindow", Firm_PayerInvoiceWindow},
        {"Firm_PayerInvoiceWindowRaw", Firm_PayerInvoiceWindowRaw},
        {"Firm_UserList", Firm_UserList},
        {"Firm_UserListRaw", Firm_UserListRaw},
        {"Firm_PrintPdf", Firm_PrintPdf},
        {"Firm_PrintPdfRaw", Firm_PrintPdfRaw},
    };
    for (const auto& [name, function] : families)
        benchmark::RegisterBenchmark(name, function)
            ->Arg(1000)
            ->Arg(5000)
            ->Arg(20000)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(1)
            ->UseRealTime();
    return true;
}();

} // namespace
