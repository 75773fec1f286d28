// One billing run of a contract with 5,000 payers, each paying for one
// service user with four concepts (5,000 invoices, 20,000 lines):
// - GenerationEngine: the run driver as the program runs it (the progress
//   window offscreen, the numbering dialog answered by script, the summary
//   and edit questions answered No);
// - GenerationRaw: the same rows (the run, the invoices, the lines) inserted
//   through one raw prepared statement per table in one transaction, on the
//   connection as the program sets it up;
// - GenerationPlain: the plainest insert loop SQLite allows on the same
//   tables: a bare connection (WAL, foreign keys on, synchronous NORMAL, the
//   text collation a byte comparison without trailing blanks), the run row, then two prepared
//   statements (invoice and line) in one transaction.
// Target: the engine at most 3 times the plain loop (bench/run.sh prints it).
// - GenerationProgress: what the engine's 5,000 progress-window updates cost
//   on their own, for the breakdown.

#include "billing/GeneraFacturacion.h"
#include "billing/PideNumFacturacion.h"

#include "app/DataEnv.h"
#include "app/Globales.h"
#include "schema/DatabaseBuilder.h"
#include "tarvolib/clsFGen.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/Prompts.h"
#include "platform/ScriptedPromptService.h"
#include "platform/db/Connection.h"
#include "platform/db/SqliteDatabase.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <stdexcept>

namespace {

// Each payer gets exactly one invoice, so GenerationEngine expects this many rows in
// FACTURAS_PAGADORES. The progress loop also uses it as the 100% mark.
constexpr int kPayers = 5000;
// Each invoice gets one line per concept, so 5,000 payers give 20,000 lines. Every concept array
// below must have exactly this many entries.
constexpr int kConcepts = 4;

// Builds the string the engine benchmark stores in app::Globales and hands to TARVO; only the
// database path changes between runs.
QString connectionStringFor(const QString& path)
{
    return QStringLiteral("Provider=MSDataShape.1;Persist Security Info=False;Data Source=") + path +
           QStringLiteral(";Data Provider=MICROSOFT.JET.OLEDB.4.0");
}

// The contract, its concepts, payers, users and user concepts; made once.
const QString& pristineDatabase()
{
    // Both statics live for the whole process, so every benchmark copies from one build, and the
    // directory removes the file at exit. An empty path means the database is not built yet.
    static QTemporaryDir dir;
    static QString path;
    if (!path.isEmpty())
        return path;
    path = dir.filePath(QStringLiteral("pristine.mdb"));
    // Runs with empty options: only the schema is created, and the rows below are the only data.
    schema::createDatabase(path, {});
    platform::db::SqliteDatabase db;
    db.open(path);
    // All of the roughly 30,000 inserts go through one transaction (per payer: one payer, one user
    // and four user concepts), so the build does not commit row by row.
    db.execute(QStringLiteral("BEGIN"));
    db.execute(QStringLiteral("INSERT INTO EMPRESAS (COD_EMPRESA, NOMBRE_EMPRESA, CIF_EMPRESA, CCC_EMPRESA, "
                              "SUFIJOREC_EMPRESA) VALUES ('E01', 'SERVICIOS DEL NORTE, S.L.', 'B50812346', "
                              "'20850103960300123456', '001')"));
    db.execute(QStringLiteral("INSERT INTO CLIENTES (COD_EMPRESA, NIF_CLIENTE, NOMBRE_CLIENTE, FALTA_CLIENTE, "
                              "PUBLICO_CLIENTE) VALUES ('E01', 'P2800000H', 'AYUNTAMIENTO', '2012-01-01', 1)"));
    db.execute(QStringLiteral(
        "INSERT INTO CONTRATOS (COD_EMPRESA, NIF_CLIENTE, COD_CTO, OBJ_CTO, PREFIJOCODUSU_CTO, FECINI_CTO, "
        "PERFACT_CTO, TIVA_CTO, EXENTOIVA_CTO, PRECIOIVAINC_CTO, TIPONUMFACT_CTO, TIPONUMFACTUSUS_CTO, FORPAG_CTO) "
        "VALUES ('E01', 'P2800000H', 'C0001', 'AYUDA A DOMICILIO', 1, '2012-01-01', 1, 7, 0, 0, 1, 1, 'AC')"));
    // Same codes in the same order as the padded codes in insertInvoicesAndLines. ORDEN_CONCEPTO
    // takes the index, 0 to 3.
    const char* concepts[kConcepts] = {"COM", "DES", "TRN", "LAV"};
    for (int c = 0; c < kConcepts; ++c)
        db.execute(QStringLiteral("INSERT INTO CONCEPTOS (COD_EMPRESA, COD_CTO, COD_CONCEPTO, NOMBRE_CONCEPTO, "
                                  "PRECIO_CONCEPTO, ORDEN_CONCEPTO, TIVA_CONCEPTO) VALUES ('E01', 'C0001', ?1, ?2, "
                                  "?3, ?4, 7)"),
                   {platform::Variant(concepts[c]), platform::Variant(QStringLiteral("SERVICIO %1").arg(c)),
                    platform::Variant(5.5 + c), platform::Variant(c)});
    for (int p = 0; p < kPayers; ++p) {
        // A zero-padded field of eight digits plus P: payer 42 gives "00000042P", the same NIF the
        // raw inserts bind as the invoice payer.
        const QString nif = QStringLiteral("%1P").arg(p, 8, 10, QLatin1Char('0'));
        const QString surname = QStringLiteral("APELLIDO%1").arg(p, 5, 10, QLatin1Char('0'));
        db.execute(QStringLiteral("INSERT INTO PAGADORES (COD_EMPRESA, COD_CTO, NIF_PAG, APELLIDO1_PAG, "
                                  "APELLIDO2_PAG, NOMBRE_PAG) VALUES ('E01', 'C0001', ?1, ?2, 'GIL', 'ANA')"),
                   {platform::Variant(nif), platform::Variant(surname)});
        // User codes run 10001 to 15000. insertInvoicesAndLines derives the same code from p, so
        // the engine and the raw loops bill the same user.
        const int user = 10001 + p;
        db.execute(QStringLiteral("INSERT INTO USUARIOS (COD_EMPRESA, COD_CTO, COD_USU, NIF_PAG, APELLIDO1_USU, "
                                  "NOMBRE_USU, FALTA_USU, EST_USU, FORPAGO_USU) VALUES ('E01', 'C0001', ?1, ?2, ?3, "
                                  "'LUCIA', '2012-01-01', 'A', 'AC')"),
                   {platform::Variant(user), platform::Variant(nif), platform::Variant(surname)});
        // Every user gets all four concepts, with units 1.0 to 4.0. These match the quantities the
        // raw loops write on the lines.
        for (int c = 0; c < kConcepts; ++c)
            db.execute(QStringLiteral("INSERT INTO USUARIOS_CONCEPTOS (COD_EMPRESA, COD_CTO, COD_USU, COD_CONCEPTO, "
                                      "NUNID_CONCEPTOUSU, FECHAINI_CONCEPTOUSU) VALUES ('E01', 'C0001', ?1, ?2, ?3, "
                                      "'2012-01-01')"),
                       {platform::Variant(user), platform::Variant(concepts[c]), platform::Variant(1.0 + c)});
    }
    db.execute(QStringLiteral("COMMIT"));
    // Closed so the file on disk is complete before QFile::copy reads it.
    db.close();
    return path;
}

// A fresh copy of the pristine database.
QString freshCopy(const QTemporaryDir& dir)
{
    // The same name each time, so each iteration replaces the previous run's database.
    const QString path = dir.filePath(QStringLiteral("run.mdb"));
    // QFile::copy does not overwrite an existing file, so the old copy must go. Its -wal and -shm
    // files go too, so no journal from the last run sits beside the new copy.
    QFile::remove(path);
    QFile::remove(path + QStringLiteral("-wal"));
    QFile::remove(path + QStringLiteral("-shm"));
    // The first call also builds the pristine database. That call happens while timing is paused,
    // so it is never counted.
    if (!QFile::copy(pristineDatabase(), path))
        throw std::runtime_error("cannot copy the benchmark database");
    return path;
}

void GenerationEngine(benchmark::State& state)
{
    QTemporaryDir dir;
    // Fixes "now" at 10:00 on 2012-02-05. The raw loops bind that same date as the invoice date.
    platform::ScopedClock clock(platform::DateValue(QDate(2012, 2, 5), QTime(10, 0)));
    auto prompts = std::make_shared<platform::ScriptedPromptService>();
    // The previous prompt service is kept so it can be restored after the loop.
    const auto previous = platform::setPrompts(prompts);
    // Stands in for the numbering dialog: it accepts the proposed year and invoice number and sets
    // the per-user number to "-1". The raw run row stores that same "-1" in column 22.
    billing::setDialogoNumeracion([](const billing::PeticionNumeracion& request) {
        app::Globales::AnyoFacturaSeleccionado = request.anyo;
        app::Globales::NumFacturaSeleccionado = request.numFactura;
        app::Globales::NumFacturaUsuarioSeleccionado = QStringLiteral("-1");
    });
    int invoices = 0;
    for (auto _ : state) {
        // Copying and opening the database stay outside the timing; only GeneraFacturacion below
        // is measured.
        state.PauseTiming();
        const QString path = freshCopy(dir);
        // Drops the previous connection before pointing TARVO at the new copy.
        app::DataEnv::Reset();
        app::Globales::CadenaConexion = connectionStringFor(path);
        app::DataEnv::TARVO().setConnectionString(app::Globales::CadenaConexion);
        app::DataEnv::TARVO().Open();
        // The answers are cleared and then queued in the order the run asks its questions. The
        // pendingAnswers check after the run proves both were used.
        prompts->clear();
        prompts->answer(platform::mb::No); // the summary
        prompts->answer(platform::mb::No); // the run window
        std::int16_t year = 2012;
        std::uint8_t month = 1;
        state.ResumeTiming();
        if (!billing::GeneraFacturacion(QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("MENSUAL"),
                                        year, month))
            state.SkipWithError("the run was not generated");
        state.PauseTiming();
        // The copy starts with no invoices, so this count is the number this run wrote.
        invoices = platform::CLng(app::DataEnv::TARVO()
                                      .query(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_PAGADORES"))
                                      .value(0, 0));
        if (invoices != kPayers || prompts->pendingAnswers() != 0)
            state.SkipWithError("unexpected run");
        // Closes the connection so the next freshCopy can delete and replace the file and its
        // journals.
        app::DataEnv::Reset();
        state.ResumeTiming();
    }
    billing::setDialogoNumeracion({});
    platform::setPrompts(previous);
    // Reports the count from the last iteration only.
    state.counters["invoices"] = invoices;
}

void bindText(sqlite3_stmt* stmt, int index, const QByteArray& text)
{
    // SQLITE_TRANSIENT makes SQLite copy the bytes. Many callers pass temporaries, such as the
    // concatenated concept name, which die when the call returns.
    sqlite3_bind_text(stmt, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

void stepAndReset(sqlite3* db, sqlite3_stmt* stmt)
{
    // An INSERT must finish in one step; any other result aborts the run with SQLite's message.
    if (sqlite3_step(stmt) != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
    // Reset allows the statement to run again. Bindings survive the reset, but every caller
    // rebinds all parameters anyway.
    sqlite3_reset(stmt);
}

sqlite3_stmt* prepared(sqlite3* db, int values, const char* table)
{
    // Builds positional SQL: values 3 on table T gives "INSERT INTO T VALUES (?1,?2,?3)". The
    // count and order must match the table's columns.
    QByteArray sql = QByteArray("INSERT INTO ") + table + " VALUES (";
    for (int i = 1; i <= values; ++i)
        sql += (i > 1 ? "," : "") + QByteArray("?") + QByteArray::number(i);
    sql += ")";
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return stmt;
}

// The run's 5,000 invoices and 20,000 lines, through one prepared statement
// per table, inside the caller's transaction.
void insertInvoicesAndLines(sqlite3* db)
{
    sqlite3_stmt* invoice = prepared(db, 25, "FACTURAS_PAGADORES");
    sqlite3_stmt* line = prepared(db, 17, "FACTURAS_PAGADORES_DETALLES");
    // Padded with blanks to five characters. In GenerationPlain, byteCompare ignores trailing
    // blanks, so "COM  " still equals the concept "COM".
    const QByteArray concepts[kConcepts] = {"COM  ", "DES  ", "TRN  ", "LAV  "};
    for (int p = 0; p < kPayers; ++p) {
        // Invoice numbers run 1 to 5000 in five digits: payer 0 gets "00001".
        const QByteArray number = QByteArray::number(p + 1).rightJustified(5, '0');
        const QByteArray nif = QByteArray::number(p).rightJustified(8, '0') + "P";
        const int user = 10001 + p;
        // The first seven columns hold the invoice key. Each line rebinds the same key, which ties
        // it to its invoice.
        const QByteArray key[] = {"E01", "C0001", "FACT", "12", number, "U", "0000"};
        for (int i = 0; i < 7; ++i)
            bindText(invoice, i + 1, key[i]);
        bindText(invoice, 8, "0001");
        bindText(invoice, 9, nif);
        bindText(invoice, 10, nif);
        bindText(invoice, 11, "EM");
        bindText(invoice, 12, "2012-02-05");
        for (int i = 13; i <= 15; ++i)
            sqlite3_bind_null(invoice, i);
        bindText(invoice, 16, "AC");
        sqlite3_bind_double(invoice, 17, 7);
        bindText(invoice, 18, "PE");
        sqlite3_bind_int(invoice, 19, -1);
        sqlite3_bind_int(invoice, 20, 0);
        sqlite3_bind_null(invoice, 21);
        sqlite3_bind_int(invoice, 22, user);
        sqlite3_bind_double(invoice, 23, 0);
        bindText(invoice, 24, "");
        bindText(invoice, 25, "");
        stepAndReset(db, invoice);
        // The four lines go in after their invoice within the same transaction.
        for (int c = 0; c < kConcepts; ++c) {
            for (int i = 0; i < 7; ++i)
                bindText(line, i + 1, key[i]);
            bindText(line, 8, concepts[c]);
            sqlite3_bind_int(line, 9, user);
            // The description, price, units and order match the concept and user-concept rows of
            // the pristine database: c 2 gives "SERVICIO 2", 7.5, 3.0 and order 3.
            bindText(line, 10, QByteArray("SERVICIO ") + QByteArray::number(c));
            sqlite3_bind_double(line, 11, 5.5 + c);
            sqlite3_bind_double(line, 12, 1.0 + c);
            sqlite3_bind_int(line, 13, 0);
            sqlite3_bind_null(line, 14);
            sqlite3_bind_int(line, 15, 0);
            sqlite3_bind_int(line, 16, c + 1);
            sqlite3_bind_double(line, 17, 7);
            stepAndReset(db, line);
        }
    }
    sqlite3_finalize(invoice);
    sqlite3_finalize(line);
}

void GenerationRaw(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshCopy(dir);
        platform::db::SqliteDatabase database; // the connection set up as the program's
        database.open(path);
        // Raw handle of the connection as SqliteDatabase sets it up, so the program's settings are
        // measured without the engine.
        sqlite3* db = database.handle();
        state.ResumeTiming();

        // BEGIN IMMEDIATE takes the write lock at once. The run row, 5,000 invoices and 20,000
        // lines commit together at the COMMIT below.
        sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        // The run row has 27 columns, bound by position. The values match those GenerationPlain
        // writes as literal SQL.
        sqlite3_stmt* run = prepared(db, 27, "FACTURACION");
        const QByteArray runText[] = {"E01", "C0001", "12", "0001"};
        for (int i = 0; i < 4; ++i)
            bindText(run, i + 1, runText[i]);
        sqlite3_bind_int(run, 5, 1);
        sqlite3_bind_int(run, 6, 1);
        sqlite3_bind_int(run, 7, 2012);
        sqlite3_bind_int(run, 8, 1);
        bindText(run, 9, "2012-01-01");
        bindText(run, 10, "2012-01-31");
        sqlite3_bind_int(run, 11, 1);
        bindText(run, 12, "C0001 - AYUDA A DOMICILIO");
        bindText(run, 13, "Pendiente");
        bindText(run, 14, "2012-02-05");
        sqlite3_bind_int(run, 15, 0);
        sqlite3_bind_double(run, 16, 7);
        bindText(run, 17, "");
        sqlite3_bind_int(run, 18, -1);
        sqlite3_bind_int(run, 19, 0);
        sqlite3_bind_null(run, 20);
        bindText(run, 21, "0001");
        bindText(run, 22, "-1");
        sqlite3_bind_int(run, 23, 0);
        for (int i = 24; i <= 27; ++i)
            sqlite3_bind_int(run, i, 1);
        stepAndReset(db, run);
        sqlite3_finalize(run);

        insertInvoicesAndLines(db);
        sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);

        state.PauseTiming();
        // Closing happens untimed, so any WAL checkpoint at close is not counted.
        database.close();
        state.ResumeTiming();
    }
}

// Bytes compared as they are, trailing blanks left out (the rows' padded
// concept codes must still find their concepts).
int byteCompare(void*, int n1, const void* s1, int n2, const void* s2)
{
    const auto* a = static_cast<const char*>(s1);
    const auto* b = static_cast<const char*>(s2);
    // Trailing blanks are trimmed from both sides first. "COM  " against "COM" becomes 3 bytes
    // against 3, memcmp gives 0, and 3 - 3 = 0: equal.
    while (n1 > 0 && a[n1 - 1] == ' ')
        --n1;
    while (n2 > 0 && b[n2 - 1] == ' ')
        --n2;
    const int r = std::memcmp(a, b, static_cast<size_t>(std::min(n1, n2)));
    // With equal common bytes the shorter string sorts first: "CO" against "COM" gives 2 - 3 = -1.
    return r != 0 ? r : n1 - n2;
}

void exec(sqlite3* db, const char* sql)
{
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void GenerationPlain(benchmark::State& state)
{
    QTemporaryDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        const QString path = freshCopy(dir);
        sqlite3* db = nullptr;
        // Opened read-write without SQLITE_OPEN_CREATE, so the copy must already exist.
        if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK)
            throw std::runtime_error("cannot open the benchmark database");
        // Registered before any statement runs: SQLite rejects a statement that needs a collation
        // that is not registered.
        sqlite3_create_collation(db, "JETTEXT", SQLITE_UTF8, nullptr, byteCompare);
        exec(db, "PRAGMA journal_mode=WAL");
        exec(db, "PRAGMA synchronous=NORMAL");
        exec(db, "PRAGMA foreign_keys=ON");
        state.ResumeTiming();

        exec(db, "BEGIN IMMEDIATE");
        // The same 27 values GenerationRaw binds, given here as literal SQL.
        exec(db, "INSERT INTO FACTURACION VALUES ('E01','C0001','12','0001',1,1,2012,1,'2012-01-01','2012-01-31',1,"
                 "'C0001 - AYUDA A DOMICILIO','Pendiente','2012-02-05',0,7,'',-1,0,NULL,'0001','-1',0,1,1,1,1)");
        insertInvoicesAndLines(db);
        exec(db, "COMMIT");

        state.PauseTiming();
        sqlite3_close(db);
        state.ResumeTiming();
    }
}

// The progress window as the invoice writer drives it, without the rest.
void GenerationProgress(benchmark::State& state)
{
    // One window object is reused across iterations; each iteration starts and ends it.
    tarvolib::clsFGen fgen;
    for (auto _ : state) {
        fgen.BarraProgresoInicia(QStringLiteral("Generando Facturas..."),
                                 QStringLiteral("Generando Facturas de Pagador..."), false, 400, -1, -1, -1, 90 * 256);
        for (int p = 1; p <= kPayers; ++p) {
            // Events are processed every 50 payers, 100 times per run, with user input excluded.
            if (p % 50 == 0)
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            // Integer percentage: p 50 gives 1, p 2500 gives 50, p 5000 gives 100. So most updates
            // repeat the previous percentage and change only the text.
            fgen.BarraProgresoActualiza(p * 100 / kPayers,
                                        QStringLiteral("Pagador: APELLIDO%1 GIL, ANA").arg(p, 5, 10, QLatin1Char('0')));
        }
        fgen.BarraProgresoFinaliza();
    }
}

} // namespace

// Three iterations each, reported in milliseconds. Every iteration is a full run of 5,000
// invoices.
BENCHMARK(GenerationEngine)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(GenerationRaw)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(GenerationPlain)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(GenerationProgress)->Unit(benchmark::kMillisecond)->Iterations(3);
