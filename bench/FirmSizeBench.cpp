// A firm of N service users (1,000, 5,000 and 20,000): three payers for every
// four users, four concepts, and its history: the measured run (January
// 2012) and twelve earlier ones (four a year, 2009 to 2011;
// TARVO_BENCH_FIRM_HISTORY=k for k), each of one invoice per user with four
// lines. Amounts vary as a firm's do: prices of two to four decimals,
// fractional units, four VAT rates. With TARVO_BENCH_FIRM_CACHE=folder each
// size's database is made once in that folder and copied from there. Each operation against the
// plainest equivalent, the raw SELECT of the same rows on a bare SQLite
// statement:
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
// - Firm_PrintPreview/N: the run's invoices printed as a user prints them,
//   through billing::ImprimirFacturas and its preview, exported to PDF from
//   the preview and closed; peak_rss_MiB.
// - Firm_PrintRunWindow/N: the same as the clerk prints them: the run
//   window open on the run, its action "Facturas: Imprimir Facturas", the
//   preview exported to PDF and closed; peak_rss_MiB (the process's peak
//   from before the window opened), window_MiB (what the open window holds),
//   preview_MiB (what the shown preview added), preview_heap_MiB (the heap
//   in use then).
// - Firm_InvoiceStates/N, Firm_ReceiptStates/N: the run window's bulk
//   change of every invoice's state (EMITIDA to PRESENTADA) and receipt
//   state (to DEVUELTO 1ª), timed from the dialog's Aceptar to the run
//   window's list read again (whole_ms: from choosing the action); under
//   callgrind the instructions of that last Aceptar (Instructions.h).
// - Firm_LinesExport/N: the run's 4N lines exported to a spreadsheet
//   (runs::ExportaDetallesAExcel, called directly); peak_growth_MiB and the
//   time per line (s_per_line).
// - Firm_ListExport/N: the run window's list of N invoices exported to a
//   spreadsheet (runs::ExportaListaAExcel on its grid, the window opened
//   untimed); peak_growth_MiB.
// - Firm_UserSave/N: 200 service users' rows saved one after the other as
//   the user window saves one (read, address changed, Update).
// - Firm_Remittance/N, Firm_RemittanceSent/N: the run's remittance as the
//   driver makes it (its boxes answered by script, the proposed charge
//   date): counts, file of N receipts and the receipt-state update. The
//   earlier runs' receipts still pending and marked for the next
//   remittance, or (Sent) already remitted.
// - Firm_RemittanceGrouped/N: the grouped remittance of the contract (one
//   receipt per payer, 3N/4 payers) through the same driver, with the
//   receipts of the measured run and of the last four earlier runs (2011)
//   pending and marked, the eight before them remitted (untimed): 5N
//   invoices and 20N lines carried. Firm_RemittanceGroupedRaw/N: those
//   invoices with their lines read raw in payer order.
//   The three remittances count how long the program's connection held
//   the database's write lock (WriteLockWatch.h): lock_ms, lock_cpu_ms
//   (processor time meanwhile), lock_share_pct (of the remittance's own
//   time) and lock_holds, per remittance. With TARVO_BENCH_SECOND_DESK set,
//   another desk (a thread with a connection of its own, waiting for a lock
//   as the program does) saves as the marking transaction begins:
//   second_desk_ms (how long its save took) and second_desk_locked (1 when
//   the lock refused it). With TARVO_BENCH_BUSY_DESK_MS=p another desk
//   saves a service user's address every p ms through a program connection
//   of its own, from the remittance's start to its end: busy_desk_saves,
//   busy_desk_refused and busy_desk_longest_ms (its longest save). Every
//   remittance also gives rounds (the transactions its connection began:
//   the marks' rounds), lock_longest_ms (its longest write-lock hold),
//   cpu_ms (its thread's processor time) and the marks' one statement's
//   marks_ms and marks_cpu_ms; under callgrind (bench/log_costs.py) its
//   instructions, that statement's apart. Each remittance works on a copy
//   of its own of the firm as made. With TARVO_BENCH_FIRM_JOURNAL=rollback
//   that copy stands in a folder of a network share: every connection
//   keeps the rollback journal, where a reader holds off other commits.
// TARVO_BENCH_FIRM_SLOW_MS=n prints the statements slower than n ms with
// their plans. Registered only with TARVO_BENCH_FIRM set: bench/run.sh runs each
// operation and size in a process of its own and prints the growth from
// 5,000 to 20,000 users (linear is 4) and the ratios (bench/growth.py).

#include "bench/ExportBenchSupport.h"
#include "bench/BusyDesk.h"
#include "bench/FirmBench.h"
#include "bench/Instructions.h"
#include "bench/WriteLockWatch.h"

#include "app/DataEnv.h"
#include "app/FBDatos.h"
#include "app/Globales.h"
#include "billing/ImprimirFacturas.h"
#include "billing/LecturaFacturasImpresion.h"
#include "invoices/DRFacturasPagador.h"
#include "invoices/FicheroRecibosUsuarios.h"
#include "invoices/frmFACTURASPAGADOR.h"
#include "runs/AccionesFacturacion.h"
#include "runs/ExportaFacturacion.h"
#include "runs/frmESTADOSFACTURA.h"
#include "runs/frmESTADOSRECIBO.h"
#include "runs/frmFACTURACION.h"
#include "schema/DatabaseBuilder.h"
#include "users/frmUSUARIOS_LISTADO.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/ScriptedPromptService.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"
#include "platform/db/SharedFileSystem.h"
#include "platform/db/SqliteDatabase.h"
#include "platform/report/Report.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

using benchfirm::Firm;

using platform::Variant;

const QString kRun = QStringLiteral("COD_EMPRESA='E01' AND COD_CTO='C0001' AND ANYO_FACTPAG='12' AND NUM_FACT='0001'");

// An invoice's VAT rate, by its user i: 21, 10, 7 or 4 %.
const QString kRate = QStringLiteral("CASE i % 4 WHEN 0 THEN 21 WHEN 1 THEN 10 WHEN 2 THEN 7 ELSE 4 END");

// A payer's NIF for the whole number x (SQL): eight digits and the check
// letter that goes with them, as the payer window and the remittances
// take it.
QString nif(const QString& x)
{
    return QStringLiteral("printf('%08d', %1) || substr('TRWAGMYFPDXBNJZSQVHLCKE', (%1) % 23 + 1, 1)").arg(x);
}

// Earlier runs besides the measured one.
int historyRuns()
{
    static const int runs = qEnvironmentVariableIsSet("TARVO_BENCH_FIRM_HISTORY")
                                ? qEnvironmentVariableIntValue("TARVO_BENCH_FIRM_HISTORY")
                                : 12;
    return runs;
}

// Run year/number of the given month, with one invoice per user numbered
// from first + 1 in its year, four lines each.
void addRun(platform::db::SqliteDatabase& db, int n, int year, int number, int month, int first)
{
    // Amounts as a firm's are: per concept k a price of two, three or four
    // decimals and whole or fractional units, varying with the user and
    // the run; the invoice's VAT rate one of four.
    const QString v = QStringLiteral("(i + %1)").arg(first);
    const QString price = QStringLiteral("CASE k WHEN 1 THEN round(3 + %1 * 37 % 500 / 100.0, 2) "
                                         "WHEN 2 THEN round(1 + %1 * 53 % 4000 / 1000.0, 3) "
                                         "WHEN 3 THEN round(0.5 + %1 * 71 % 30000 / 10000.0, 4) "
                                         "ELSE round(12.5 + %1 % 7 * 0.35, 2) END").arg(v);
    const QString units = QStringLiteral("CASE k WHEN 1 THEN 20 - %1 % 5 WHEN 2 THEN 0.5 + %1 % 8 * 0.25 "
                                         "WHEN 3 THEN 1.5 + %1 % 3 ELSE 1 END").arg(v);
    const QString yy = QStringLiteral("%1").arg(year % 100, 2, 10, QLatin1Char('0'));
    const QString run = QStringLiteral("%1").arg(number, 4, 10, QLatin1Char('0'));
    const QString start = QStringLiteral("%1-%2-01").arg(year).arg(month, 2, 10, QLatin1Char('0'));
    db.execute(QStringLiteral(
        "INSERT INTO FACTURACION (COD_EMPRESA, COD_CTO, ANYO_FACT, NUM_FACT, COD_CEJER, TPERFACT_FACT, AÑOP_FACT, "
        "MES_FACT, FECINI_FACT, FECFIN_FACT, TIPONUMFACTUSUS_FACT, DESCRIPCION_FACT, ESTADO_FACT, FECEMI_FACT, "
        "EXENTOIVA_FACT, TIVA_FACT, TEXTEXENTOIVA_FACT, GENFACTUSUS_FACT, GENFACTCERO_FACT, NUMFACTCLI_FACT, "
        "NUMFACTPAG_FACT, PRECIOIVAINC_FACT, METODOFACTURA_FACT, TIPONUMFACT_FACT, TIPODOCUMENTOCLI_FACT, "
        "TIPODOCUMENTOUSU_FACT) VALUES ('E01', 'C0001', ?1, ?2, 1, 1, ?3, ?4, ?5, date(?5, '+1 month', '-1 day'), 1, "
        "'C0001 - COMEDOR ESCOLAR', 'Pendiente', date(?5, '+1 month'), 0, 7, '', -1, 0, '0001', '0001', 0, 1, 1, "
        "1, 1)"),
        {Variant(yy), Variant(run), Variant(year), Variant(month), Variant(start)});
    const QString users = benchsupport::numbers(n);
    const QString invoice = QStringLiteral("printf('%05d', i + %1)").arg(first);
    db.execute(users + QStringLiteral(
        "INSERT INTO FACTURAS_PAGADORES (COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, NUMFACT_FACTPAG, "
        "LETRA_FACTPAG, NUMFACTUSU_FACTPAG, NUM_FACT, NIF_PAG, CODCONT_PAG, ESTADO_FACTPAG, FECEMI_FACTPAG, "
        "FORPAGO_FACTPAG, TIPOIVA_FACTPAG, ESTRECIBO_FACTPAG, PROXREM_FACTPAG, MODIF_FACTPAG, COD_USU, "
        "ACUENTAIMP_FACTPAG, ACUENTADESC_FACTPAG, ACUENTAFORPAGO_FACTPAG) "
        "SELECT 'E01', 'C0001', 'FACT', '") + yy + QStringLiteral("', ") + invoice + QStringLiteral(", 'U', '0000', '")
        + run + QStringLiteral("', ") + nif(QStringLiteral("(i - 1) * 3 / 4 + 1")) +
        QStringLiteral(", printf('%08dP', (i - 1) * 3 / 4 + 1), 'EM', '")
        + start + QStringLiteral("', 'AC', ") + kRate + QStringLiteral(", 'PE', -1, 0, 10000 + i, 0, '', '' FROM n"));
    db.execute(users + QStringLiteral(
        ", c(k, cod) AS (VALUES (1, 'COM'), (2, 'DES'), (3, 'TRN'), (4, 'LAV')) "
        "INSERT INTO FACTURAS_PAGADORES_DETALLES (COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, "
        "NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG, COD_CONCEPTO, COD_USU, DESCRIPCION_FACTPAGDET, "
        "PRECUNID_FACTPAGDET, NUNID_FACTPAGDET, NORECIBO_FACTPAGDET, DESCUENTO_FACTPAGDET, ORDEN_FACTPAGDET, "
        "TIVA_FACTPAGDET) "
        "SELECT 'E01', 'C0001', 'FACT', '") + yy + QStringLiteral("', ") + invoice + QStringLiteral(", 'U', '0000', cod, "
        " 10000 + i, 'CONCEPTO ' || cod, ") + price + QStringLiteral(", ") + units + QStringLiteral(", 0, 0, k, ")
        + kRate + QStringLiteral(" FROM n, c"));
}

// Makes the firm's database for n users at path.
void makeFirm(const QString& path, int n)
{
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
        "SELECT 'E01', 'C0001', ") + nif(QStringLiteral("i")) + QStringLiteral(", printf('PAGADOR%05d', i), 'GIL', "
        "'ANA', 'CALLE MAYOR, 1', 'MADRID', 28079, '28001', 28, '915550000' FROM n"));
    db.execute(benchsupport::numbers(n) + QStringLiteral(
        "INSERT INTO USUARIOS (COD_EMPRESA, COD_CTO, COD_USU, NIF_PAG, APELLIDO1_USU, APELLIDO2_USU, NOMBRE_USU, "
        "SEXO_USU, DOMICILIO_USU, LOCALIDAD_USU, MUNICIPIO_USU, CP_USU, PROVINCIA_USU, FALTA_USU, EST_USU, "
        "FORPAGO_USU, CCCPAG_USU, GRUPO_USU) "
        "SELECT 'E01', 'C0001', 10000 + i, ") + nif(QStringLiteral("(i - 1) * 3 / 4 + 1")) + QStringLiteral(
        ", printf('USUARIO%05d', i), 'RUIZ', 'LUCIA', '2', 'CALLE MAYOR, 1', 'MADRID', 28079, '28001', 28, "
        "'2009-01-01', 'A', 'AC', '21000418450200051332', '' FROM n"));
    // The measured run, 12/0001; before it, four runs a year (January,
    // April, July, October), each year's invoices numbered from 1.
    addRun(db, n, 2012, 1, 1, 0);
    for (int k = 0; k < historyRuns(); ++k) {
        const int number = 4 - k % 4;
        addRun(db, n, 2011 - k / 4, number, 1 + 3 * (number - 1), (number - 1) * n);
    }
    // What the change log took of the making is of no reader: the firm
    // starts with it empty, as a file of an earlier build gets it (a build
    // before the log has none).
    if (platform::CDbl(db.query(QStringLiteral("SELECT COUNT(*) FROM sqlite_schema WHERE name = 'REGISTRO_CAMBIOS'"))
                           .value(0, 0)) > 0)
        db.execute(QStringLiteral("DELETE FROM REGISTRO_CAMBIOS"));
    db.execute(QStringLiteral("COMMIT"));
    db.close();
}

// The firm's database for n users as made, never written: made once per
// size and process, or the one kept in the cache folder (made there first
// when missing).
const QString& madeFirm(int n)
{
    static QTemporaryDir dir;
    static std::map<int, QString> paths;
    QString& path = paths[n];
    if (!path.isEmpty())
        return path;
    const QString cache = qEnvironmentVariable("TARVO_BENCH_FIRM_CACHE");
    if (cache.isEmpty()) {
        path = dir.filePath(QStringLiteral("firm-%1-made.mdb").arg(n));
        makeFirm(path, n);
        return path;
    }
    QDir().mkpath(cache);
    // "v2": the varied amounts; "v3": NIFs with their check letter.
    path = QDir(cache).filePath(QStringLiteral("firm-%1-h%2-v3.mdb").arg(n).arg(historyRuns()));
    if (!QFile::exists(path)) {
        const QString making = path + QStringLiteral(".%1.part").arg(QCoreApplication::applicationPid());
        makeFirm(making, n);
        QFile::rename(making, path);
    }
    return path;
}

// A copy of its own of the firm as made, for a benchmark that must not see
// what another one wrote (the remittances mark the receipts).
QString firmCopy(int n)
{
    static QTemporaryDir dir;
    static int copies = 0;
    const QString path = dir.filePath(QStringLiteral("firm-%1-%2.mdb").arg(n).arg(++copies));
    QFile::copy(madeFirm(n), path);
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// The firm's database for n users that the benchmarks of one size share in
// a process.
const QString& firmDatabase(int n)
{
    static std::map<int, QString> paths;
    QString& path = paths[n];
    if (path.isEmpty())
        path = firmCopy(n);
    return path;
}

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

// Once a report preview is up, exports it to path (pages: what it wrote)
// and closes it, as the user does; `shown` runs first, with the preview up.
class PreviewUser {
public:
    PreviewUser(const QString& path, const std::function<void()>& shown = {})
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this, path, shown] {
            auto* preview = qobject_cast<platform::report::Report*>(QApplication::activeModalWidget());
            if (!preview || !preview->isVisible())
                return;
            timer_.stop();
            if (shown)
                shown();
            pages = preview->exportReport(path);
            preview->close();
        });
        timer_.start();
    }

    int pages = 0;

private:
    QTimer timer_;
};

void Firm_PrintPreview(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Firm firm(n);
    platform::registerFormMaker<invoices::DRFacturasPagador>();
    const QString path = firm.home.filePath(QStringLiteral("preview.pdf"));
    int pages = 0;
    double peak = 0;
    for (auto _ : state) {
        state.PauseTiming();
        benchsupport::resetPeak();
        state.ResumeTiming();
        PreviewUser user(path);
        QString kind = QStringLiteral("factura");
        QString company = QStringLiteral("E01");
        QString contract = QStringLiteral("C0001");
        QString criterion = kRun;
        QString order;
        billing::ImprimirFacturas(kind, company, contract, criterion, order);
        state.PauseTiming();
        pages = user.pages;
        peak = std::max(peak, benchsupport::statusMiB("VmHWM:"));
        if (pages < n)
            state.SkipWithError(QStringLiteral("%1 pages for %2 invoices").arg(pages).arg(n).toUtf8().constData());
        QFile::remove(path);
        state.ResumeTiming();
    }
    state.counters["rows"] = n;
    state.counters["pages"] = pages;
    state.counters["peak_rss_MiB"] = peak;
}

// The run window open on the measured run.
runs::frmFACTURACION* openMeasuredRun()
{
    return benchfirm::openRunWindow(QStringLiteral("12"), QStringLiteral("0001"));
}

void Firm_PrintRunWindow(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Firm firm(n);
    platform::registerFormMaker<invoices::DRFacturasPagador>();
    const QString path = firm.home.filePath(QStringLiteral("clerk.pdf"));
    benchsupport::resetPeak();
    const double before = benchsupport::statusMiB("VmRSS:");
    runs::frmFACTURACION* window = openMeasuredRun();
    if (!window) {
        state.SkipWithError("the run window did not open");
        return;
    }
    const double withWindow = benchsupport::statusMiB("VmRSS:");
    int pages = 0;
    double preview = 0;
    double heap = 0;
    double heapFree = 0;
    double mapped = 0;
    for (auto _ : state) {
        PreviewUser user(path, [&] {
            preview = benchsupport::statusMiB("VmRSS:") - withWindow;
            const struct mallinfo2 info = mallinfo2();
            heap = static_cast<double>(info.uordblks) / (1024.0 * 1024.0);
            heapFree = static_cast<double>(info.fordblks) / (1024.0 * 1024.0);
            mapped = static_cast<double>(info.hblkhd) / (1024.0 * 1024.0);
        });
        window->CmAccion()->setListIndex(runs::AccionesFacturacion::ImprimirFacturas);
        window->CmdHacer()->click();
        pages = user.pages;
    }
    const double peak = benchsupport::statusMiB("VmHWM:");
    if (pages < n)
        state.SkipWithError(QStringLiteral("%1 pages for %2 invoices").arg(pages).arg(n).toUtf8().constData());
    QFile::remove(path);
    platform::unloadForm(window);
    state.counters["rows"] = n;
    state.counters["pages"] = pages;
    state.counters["window_MiB"] = withWindow - before;
    state.counters["preview_MiB"] = preview;
    state.counters["preview_heap_MiB"] = heap;
    state.counters["preview_heap_free_MiB"] = heapFree;
    state.counters["preview_mapped_MiB"] = mapped;
    state.counters["peak_rss_MiB"] = peak;
}

// Times one bulk change of the run window: action `action`, its dialog
// filled by `choose`, the prompts answered by `answers`, from the dialog's
// last Aceptar (after `clicks` - 1 before it) to the list read again; the
// run's invoices must all meet `changed` afterwards.
template <class Dialog>
void measureStateChange(benchmark::State& state, int action, std::vector<int> answers, int clicks,
                        const std::function<void(Dialog&)>& choose, const char* changed)
{
    const int n = static_cast<int>(state.range(0));
    Firm firm(n);
    platform::registerFormMaker<Dialog>();
    runs::frmFACTURACION* window = openMeasuredRun();
    if (!window) {
        state.SkipWithError("the run window did not open");
        return;
    }
    double whole = 0;
    for (auto _ : state) {
        firm.prompts->clear();
        for (int answer : answers)
            firm.prompts->answer(answer);
        QElapsedTimer sinceAceptar;
        QTimer user;
        user.setInterval(5);
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            user.stop();
            choose(*dialog);
            for (int i = 1; i < clicks; ++i)
                dialog->cmdOK()->click();
            sinceAceptar.start();
            benchsupport::instructionsStart();
            dialog->cmdOK()->click();
            benchsupport::instructionsStop("end");
        });
        user.start();
        QElapsedTimer sinceAction;
        sinceAction.start();
        window->CmAccion()->setListIndex(action);
        window->CmdHacer()->click();
        state.SetIterationTime(sinceAceptar.isValid() ? sinceAceptar.elapsed() / 1000.0 : 0);
        whole = sinceAction.elapsed();
    }
    const QString condition = kRun + QStringLiteral(" AND ") + QString::fromLatin1(changed);
    const auto rs = app::DataEnv::TARVO().Execute(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_PAGADORES WHERE ") +
                                                  condition);
    const int count = platform::CLng(rs->value(0));
    if (count != n)
        state.SkipWithError(QStringLiteral("%1 of %2 invoices changed").arg(count).arg(n).toUtf8().constData());
    if (firm.prompts->pendingAnswers() != 0)
        state.SkipWithError("a prompt was not shown");
    platform::unloadForm(window);
    state.counters["rows"] = n;
    state.counters["whole_ms"] = whole;
}

void Firm_InvoiceStates(benchmark::State& state)
{
    namespace mb = platform::mb;
    // The first Aceptar asks for the due date, which it proposes.
    measureStateChange<runs::frmESTADOSFACTURA>(
        state, runs::AccionesFacturacion::ActualizarEstadosFacturas, {mb::OK, mb::Yes, mb::OK, mb::Yes}, 2,
        [](runs::frmESTADOSFACTURA& dialog) {
            dialog.cmbEstadoIni()->setText(QStringLiteral("EMITIDA"));
            dialog.cmbEstadoFin()->setText(QStringLiteral("PRESENTADA"));
        },
        "ESTADO_FACTPAG = 'PR'");
}

void Firm_ReceiptStates(benchmark::State& state)
{
    namespace mb = platform::mb;
    measureStateChange<runs::frmESTADOSRECIBO>(
        state, runs::AccionesFacturacion::ActualizarEstadosRecibos, {mb::Yes, mb::OK, mb::Yes}, 1,
        [](runs::frmESTADOSRECIBO& dialog) {
            dialog.optTodos()->setChecked(true);
            dialog.cmbEstadoIni()->setText(QStringLiteral("PENDIENTE"));
            dialog.cmbEstadoFin()->setText(QStringLiteral("DEVUELTO 1ª"));
        },
        "ESTRECIBO_FACTPAG = 'D1'");
}

void Firm_LinesExport(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Firm firm(n);
    const runs::ClaveFacturacion run{QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("12"),
                                     QStringLiteral("0001")};
    benchsupport::measure(state, 4 * n, firm, 1, [&] { return runs::ExportaDetallesAExcel(run, 1); });
    // Seconds per line: linear when it stays the same at every size.
    state.counters["s_per_line"] =
        benchmark::Counter(4.0 * n, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Action 11's file: the run window open on the run (untimed), its invoice
// grid of N rows written to a spreadsheet.
void Firm_ListExport(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Firm firm(n);
    runs::frmFACTURACION* window = openMeasuredRun();
    if (!window || !window->grdDataGridFACTURAS()) {
        state.SkipWithError("the run window did not open");
        return;
    }
    const runs::ClaveFacturacion run{QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("12"),
                                     QStringLiteral("0001")};
    benchsupport::measure(state, n, firm, 1, [&] {
        return runs::ExportaListaAExcel(*window->grdDataGridFACTURAS(), run, QStringLiteral("ENERO/2012"), 1, true);
    });
    platform::unloadForm(window);
}

// The earlier runs' receipts in a remittance's benchmark: all still pending
// and marked, all remitted, or (the grouped one's) those of 2009 and 2010
// remitted, every payer with an account.
enum class Earlier { Pending, Sent, LastFourPending };

void setEarlier(platform::db::Connection& tarvo, Earlier earlier)
{
    if (earlier == Earlier::Sent)
        tarvo.executeAction(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'EM', "
                                           "PROXREM_FACTPAG = False WHERE NOT (ANYO_FACTPAG = '12' AND NUM_FACT = '0001')"));
    if (earlier == Earlier::LastFourPending) {
        tarvo.executeAction(QStringLiteral("UPDATE PAGADORES SET CCC_PAG = '21000418450200051332'"));
        tarvo.executeAction(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'EM', "
                                           "PROXREM_FACTPAG = False WHERE ANYO_FACTPAG IN ('09', '10')"));
    }
}

// Another desk that saves once, on a thread and connection of its own, as
// soon as it is told (the remittance's marking transaction beginning),
// waiting for another connection's lock as the program does: how long its
// save took, and whether the lock refused it.
class SecondDesk {
public:
    explicit SecondDesk(const QString& path) : thread_([this, path] { run(path); }) {}
    ~SecondDesk()
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            stop_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    void go()
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            go_ = true;
        }
        changed_.notify_all();
    }
    // Whether it saved (or gave up) within the wait; its time and outcome.
    bool waitDone(double& ms, bool& locked)
    {
        std::unique_lock<std::mutex> guard(mutex_);
        const bool done = changed_.wait_for(guard, std::chrono::seconds(30), [this] { return done_; });
        ms = ms_;
        locked = locked_;
        return done;
    }

private:
    void run(const QString& path)
    {
        platform::db::SqliteDatabase desk;
        desk.open(path);
        std::unique_lock<std::mutex> guard(mutex_);
        changed_.wait(guard, [this] { return go_ || stop_; });
        if (stop_)
            return;
        guard.unlock();
        const auto start = std::chrono::steady_clock::now();
        bool locked = false;
        try {
            desk.execute(QStringLiteral("UPDATE EMPRESAS SET WEB_EMPRESA = 'www.empresa.es' WHERE COD_EMPRESA = 'E01'"));
        } catch (const platform::VbError&) {
            locked = true;
        }
        guard.lock();
        ms_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        locked_ = locked;
        done_ = true;
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool go_ = false;
    bool stop_ = false;
    bool done_ = false;
    double ms_ = 0;
    bool locked_ = false;
    std::thread thread_;
};

// The remittance through the driver, from its counts to the receipt states
// updated (untimed before: the earlier runs' receipts as `earlier` says):
// the run's, or with `grouped` the contract's, one receipt per payer.
void measureRemittance(benchmark::State& state, Earlier earlier, bool grouped = false)
{
    namespace mb = platform::mb;
    const int n = static_cast<int>(state.range(0));
    // With TARVO_BENCH_FIRM_JOURNAL=rollback the firm's folder stands for a
    // network share: every connection keeps the rollback journal.
    const bool rollback = qEnvironmentVariable("TARVO_BENCH_FIRM_JOURNAL") == QLatin1String("rollback");
    std::optional<platform::db::SharedFileSystemProbe> localProbe;
    if (rollback)
        localProbe = platform::db::setSharedFileSystemProbe([](const QString&) { return true; });
    // The firm as made: another remittance of this process marked its own.
    const QString copy = firmCopy(n);
    if (rollback) {
        platform::db::SqliteDatabase bare;
        bare.open(copy);
        bare.executeScript(QStringLiteral("PRAGMA journal_mode=DELETE"));
        bare.close();
    }
    Firm firm(copy);
    platform::ScopedClock clock(platform::DateValue(QDate(2012, 4, 5), QTime(9, 0)));
    app::Globales::CargarValoresIniDefecto();
    app::Globales::PATHRECIBOS = firm.home.path() + QStringLiteral("/");
    platform::db::Connection& tarvo = app::DataEnv::TARVO();
    tarvo.executeAction(QStringLiteral("UPDATE EMPRESAS SET CCC_EMPRESA = '20850103960300123456', "
                                       "SUFIJOREC_EMPRESA = '001' WHERE COD_EMPRESA = 'E01'"));
    setEarlier(tarvo, earlier);
    const auto pending = [&](const QString& where) {
        return platform::CLng(tarvo.Execute(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_PAGADORES WHERE ") + where +
                                            QStringLiteral(" AND ESTRECIBO_FACTPAG = 'PE' AND PROXREM_FACTPAG <> 0"))
                                  ->value(0));
    };
    const QString carried = grouped ? QStringLiteral("1 = 1") : kRun;
    const int invoices = pending(carried);
    invoices::Recibos::ServiciosRemesa services;
    services.pideFecha = [](const QString&, const QString&, platform::DateValue& preset) { return preset; };
    std::int32_t receipts = 0;
    services.muestraResumen = [&](std::int32_t written, std::int64_t) { receipts = written; };
    const invoices::Recibos::ClaveFacturacion run{QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("12"),
                                                  QStringLiteral("0001")};
    benchsupport::WriteLockWatch lock(tarvo.handle());
    // The marks' one statement: its time, and under callgrind its
    // instructions alone.
    lock.watchStatement("UPDATE \"FACTURAS_PAGADORES\" SET \"ESTRECIBO_FACTPAG\"");
    double remittanceMs = 0;
    // With TARVO_BENCH_SECOND_DESK set, another desk saves as the marking
    // transaction begins.
    const bool secondDesk = !qEnvironmentVariableIsEmpty("TARVO_BENCH_SECOND_DESK");
    double deskMs = 0;
    int deskLocked = 0;
    // With TARVO_BENCH_BUSY_DESK_MS=p another desk saves a user's address
    // every p ms from the remittance's start to its end.
    const int busyPeriodMs = qEnvironmentVariableIntValue("TARVO_BENCH_BUSY_DESK_MS");
    int busySaves = 0;
    int busyRefused = 0;
    double busyLongestMs = 0;
    // Transactions the remittance's connection begins: the marks' rounds.
    int rounds = 0;
    tarvo.events().beginTransComplete = [&](int level, const platform::db::ConnectionError*) {
        if (level == 1)
            ++rounds;
    };
    double cpuMs = 0;
    const auto threadCpuMs = [] {
        timespec cpu{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &cpu);
        return static_cast<double>(cpu.tv_sec) * 1e3 + static_cast<double>(cpu.tv_nsec) / 1e6;
    };
    for (auto _ : state) {
        state.PauseTiming();
        firm.prompts->clear();
        for (int answer : {mb::No, mb::Yes, mb::OK, mb::OK, mb::OK}) // name kept; update; notice; written; rows updated
            firm.prompts->answer(answer);
        state.ResumeTiming();
        std::unique_ptr<SecondDesk> desk;
        if (secondDesk) {
            desk = std::make_unique<SecondDesk>(tarvo.database().path());
            tarvo.events().beginTransComplete = [&](int level, const platform::db::ConnectionError* error) {
                if (level == 1)
                    ++rounds;
                if (level == 1 && !error)
                    desk->go();
            };
        }
        std::unique_ptr<benchsupport::BusyDesk> busy;
        if (busyPeriodMs > 0)
            busy = std::make_unique<benchsupport::BusyDesk>(app::Globales::CadenaConexion, n, busyPeriodMs);
        const auto start = std::chrono::steady_clock::now();
        const double cpuStart = threadCpuMs();
        benchsupport::instructionsStart();
        if (invoices::Recibos::FicheroRecibosUsuarios(grouped, run, services) != 2)
            state.SkipWithError("the remittance was not completed");
        benchsupport::instructionsStop("end");
        cpuMs += threadCpuMs() - cpuStart;
        remittanceMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        if (busy) {
            busy->stop();
            busySaves += busy->saves;
            busyRefused += busy->refused;
            busyLongestMs = std::max(busyLongestMs, busy->longestMs);
        }
        if (desk) {
            tarvo.events().beginTransComplete = nullptr;
            double ms = 0;
            bool locked = false;
            if (!desk->waitDone(ms, locked))
                state.SkipWithError("the second desk never saved");
            deskMs += ms;
            deskLocked += locked ? 1 : 0;
        }
    }
    tarvo.events().beginTransComplete = nullptr;
    if (rollback) {
        if (platform::CStr(tarvo.database().query(QStringLiteral("PRAGMA journal_mode")).value(0, 0))
                .compare(QStringLiteral("delete"), Qt::CaseInsensitive) != 0)
            state.SkipWithError("the firm left the rollback journal");
        platform::db::setSharedFileSystemProbe(*localProbe);
    }
    benchsupport::reportWriteLock(state, lock, remittanceMs);
    benchsupport::reportStatement(state, lock, "marks");
    const double iterations = std::max<double>(1, static_cast<double>(state.iterations()));
    state.counters["rounds"] = rounds / iterations;
    state.counters["cpu_ms"] = cpuMs / iterations;
    if (busyPeriodMs > 0) {
        state.counters["busy_desk_saves"] = busySaves;
        state.counters["busy_desk_refused"] = busyRefused;
        state.counters["busy_desk_longest_ms"] = busyLongestMs;
    }
    if (secondDesk) {
        state.counters["second_desk_ms"] = deskMs;
        state.counters["second_desk_locked"] = deskLocked;
    }
    if (pending(carried) != 0 || invoices != (grouped ? 5 * n : n))
        state.SkipWithError("not every carried receipt was updated");
    if (receipts != (grouped ? std::max(1, n * 3 / 4) : n))
        state.SkipWithError("not one receipt per invoice, or per payer");
    state.counters["rows"] = n;
    state.counters["invoices"] = invoices;
    state.counters["receipts"] = receipts;
}

// A clerk's record saves: a service user's row read as the user window
// reads it, its address changed and saved, 200 users one after the other.
void Firm_UserSave(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Firm firm(firmCopy(n));
    platform::db::Connection& tarvo = app::DataEnv::TARVO();
    constexpr int kSaves = 200;
    for (auto _ : state) {
        benchsupport::instructionsStart();
        for (int k = 0; k < kSaves; ++k) {
            platform::db::Recordset rs;
            rs.Open(QStringLiteral("SELECT * FROM USUARIOS WHERE COD_EMPRESA = 'E01' AND COD_CTO = 'C0001' AND "
                                   "COD_USU = %1")
                        .arg(10001 + (k * 7919) % n),
                    tarvo, platform::db::adOpenKeyset, platform::db::adLockOptimistic);
            rs.setValue(QStringLiteral("DOMICILIO_USU"), QStringLiteral("CALLE MAYOR, %1").arg(k + 2));
            rs.Update();
            rs.Close();
        }
        benchsupport::instructionsStop("end");
    }
    state.counters["saves"] = kSaves;
}

void Firm_Remittance(benchmark::State& state)
{
    measureRemittance(state, Earlier::Pending);
}

void Firm_RemittanceSent(benchmark::State& state)
{
    measureRemittance(state, Earlier::Sent);
}

void Firm_RemittanceGrouped(benchmark::State& state)
{
    measureRemittance(state, Earlier::LastFourPending, true);
}

void Firm_RemittanceGroupedRaw(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    {
        Firm firm(n);
        setEarlier(app::DataEnv::TARVO(), Earlier::LastFourPending);
    }
    measureRaw(state, {"SELECT P.*, D.PRECUNID_FACTPAGDET, D.NUNID_FACTPAGDET FROM FACTURAS_PAGADORES AS P "
                       "JOIN FACTURAS_PAGADORES_DETALLES AS D ON D.COD_EMPRESA = P.COD_EMPRESA AND "
                       "D.COD_CTO = P.COD_CTO AND D.TFACT_FACTPAG = P.TFACT_FACTPAG AND "
                       "D.ANYO_FACTPAG = P.ANYO_FACTPAG AND D.NUMFACT_FACTPAG = P.NUMFACT_FACTPAG AND "
                       "D.LETRA_FACTPAG = P.LETRA_FACTPAG AND D.NUMFACTUSU_FACTPAG = P.NUMFACTUSU_FACTPAG "
                       "WHERE P.COD_EMPRESA = 'E01' AND P.COD_CTO = 'C0001' AND P.ESTRECIBO_FACTPAG = 'PE' AND "
                       "P.PROXREM_FACTPAG <> 0 ORDER BY P.NIF_PAG"});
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
    struct Family {
        const char* name;
        void (*function)(benchmark::State&);
        bool manualTime; // the benchmark times itself
    };
    const Family families[] = {
        {"Firm_RunWindow", Firm_RunWindow, false},
        {"Firm_RunWindowRaw", Firm_RunWindowRaw, false},
        {"Firm_PayerInvoiceWindow", Firm_PayerInvoiceWindow, false},
        {"Firm_PayerInvoiceWindowRaw", Firm_PayerInvoiceWindowRaw, false},
        {"Firm_UserList", Firm_UserList, false},
        {"Firm_UserListRaw", Firm_UserListRaw, false},
        {"Firm_PrintPdf", Firm_PrintPdf, false},
        {"Firm_PrintPdfRaw", Firm_PrintPdfRaw, false},
        {"Firm_PrintPreview", Firm_PrintPreview, false},
        {"Firm_PrintRunWindow", Firm_PrintRunWindow, false},
        {"Firm_InvoiceStates", Firm_InvoiceStates, true},
        {"Firm_ReceiptStates", Firm_ReceiptStates, true},
        {"Firm_LinesExport", Firm_LinesExport, false},
        {"Firm_ListExport", Firm_ListExport, false},
        {"Firm_UserSave", Firm_UserSave, false},
        {"Firm_Remittance", Firm_Remittance, false},
        {"Firm_RemittanceSent", Firm_RemittanceSent, false},
        {"Firm_RemittanceGrouped", Firm_RemittanceGrouped, false},
        {"Firm_RemittanceGroupedRaw", Firm_RemittanceGroupedRaw, false},
    };
    for (const Family& family : families) {
        auto* b = benchmark::RegisterBenchmark(family.name, family.function)
                      ->Arg(1000)
                      ->Arg(5000)
                      ->Arg(20000)
                      ->Unit(benchmark::kMillisecond)
                      ->Iterations(1);
        if (family.manualTime)
            b->UseManualTime();
        else
            b->UseRealTime();
    }
    return true;
}();

} // namespace

// For the firm benchmarks of other files.
namespace benchfirm {

const QString& database(int n)
{
    return firmDatabase(n);
}

QString copy(int n)
{
    return firmCopy(n);
}

Firm::Firm(int n) : Firm(firmDatabase(n)) {}

Firm::Firm(const QString& database) : ProgramOn(database)
{
    schema::refreshViews(app::DataEnv::TARVO().database());
    app::Globales::EMPRESA = QStringLiteral("E01");
    app::Globales::CONTRATO = QStringLiteral("C0001");
}

runs::frmFACTURACION* openRunWindow(const QString& year, const QString& number)
{
    auto* window = &platform::form<runs::frmFACTURACION>();
    window->setProperty("CodEmpresa", QStringLiteral("E01"));
    window->setProperty("CodContrato", QStringLiteral("C0001"));
    window->setProperty("AnyoFacturacion", year);
    window->setProperty("NumFacturacion", number);
    if (!platform::loadForm(*window))
        return nullptr;
    platform::showModeless(*window);
    QApplication::processEvents();
    return window;
}

} // namespace benchfirm
