// A month's billing run of a firm of 1,000, 5,000 and 20,000 service users
// (three payers for every four users, four concepts each: one invoice and
// four lines per user), as the program runs it: the run driver with the
// progress window offscreen, the numbering dialog answered by script and the
// summary and edit questions answered No. Each size gets its own database,
// made once per process; every run starts from a fresh copy of it, and one
// untimed run comes first.
//
// bench/generation_anchor.py runs these one at a time, interleaved with the
// plainest insert loop SQLite allows (../shared/tools/anchor-insert.c, the
// same number of invoices and lines), and prints the ratio.

#include "billing/GeneraFacturacion.h"
#include "billing/NumeracionDialogo.h"
#include "billing/PideNumFacturacion.h"

#include "app/DataEnv.h"
#include "app/Globales.h"
#include "schema/DatabaseBuilder.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/Prompts.h"
#include "platform/ScriptedPromptService.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/db/Connection.h"
#include "platform/db/SqliteDatabase.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

constexpr int kConceptsPerUser = 4;

QString connectionStringFor(const QString& path)
{
    return QStringLiteral("Provider=MSDataShape.1;Persist Security Info=False;Data Source=") + path +
           QStringLiteral(";Data Provider=MICROSOFT.JET.OLEDB.4.0");
}

// The company, its contract and concepts, the payers, the users and their
// concepts for a firm of `users` service users.
QString makeFirm(const QString& path, int users)
{
    schema::createDatabase(path, {});
    platform::db::SqliteDatabase db;
    db.open(path);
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
    const char* concepts[kConceptsPerUser] = {"COM", "DES", "TRN", "LAV"};
    for (int c = 0; c < kConceptsPerUser; ++c)
        db.execute(QStringLiteral("INSERT INTO CONCEPTOS (COD_EMPRESA, COD_CTO, COD_CONCEPTO, NOMBRE_CONCEPTO, "
                                  "PRECIO_CONCEPTO, ORDEN_CONCEPTO, TIVA_CONCEPTO) VALUES ('E01', 'C0001', ?1, ?2, "
                                  "?3, ?4, 7)"),
                   {platform::Variant(concepts[c]), platform::Variant(QStringLiteral("SERVICIO %1").arg(c)),
                    platform::Variant(5.5 + c), platform::Variant(c)});
    const auto nifOf = [](int payer) { return QStringLiteral("%1P").arg(payer, 8, 10, QLatin1Char('0')); };
    const int payers = (users * 3 + 3) / 4;
    for (int p = 0; p < payers; ++p)
        db.execute(QStringLiteral("INSERT INTO PAGADORES (COD_EMPRESA, COD_CTO, NIF_PAG, APELLIDO1_PAG, "
                                  "APELLIDO2_PAG, NOMBRE_PAG) VALUES ('E01', 'C0001', ?1, ?2, 'GIL', 'ANA')"),
                   {platform::Variant(nifOf(p)),
                    platform::Variant(QStringLiteral("APELLIDO%1").arg(p, 5, 10, QLatin1Char('0')))});
    for (int u = 0; u < users; ++u) {
        const int user = 100001 + u;
        db.execute(QStringLiteral("INSERT INTO USUARIOS (COD_EMPRESA, COD_CTO, COD_USU, NIF_PAG, APELLIDO1_USU, "
                                  "NOMBRE_USU, FALTA_USU, EST_USU, FORPAGO_USU) VALUES ('E01', 'C0001', ?1, ?2, ?3, "
                                  "'LUCIA', '2012-01-01', 'A', 'AC')"),
                   {platform::Variant(user), platform::Variant(nifOf(u * 3 / 4)),
                    platform::Variant(QStringLiteral("USUARIO%1").arg(u, 5, 10, QLatin1Char('0')))});
        for (int c = 0; c < kConceptsPerUser; ++c)
            db.execute(QStringLiteral("INSERT INTO USUARIOS_CONCEPTOS (COD_EMPRESA, COD_CTO, COD_USU, COD_CONCEPTO, "
                                      "NUNID_CONCEPTOUSU, FECHAINI_CONCEPTOUSU) VALUES ('E01', 'C0001', ?1, ?2, ?3, "
                                      "'2012-01-01')"),
                       {platform::Variant(user), platform::Variant(concepts[c]), platform::Variant(1.0 + c)});
    }
    db.execute(QStringLiteral("COMMIT"));
    db.close();
    return path;
}

const QString& firmDatabase(int users)
{
    static QTemporaryDir dir;
    static std::map<int, QString> made;
    auto found = made.find(users);
    if (found == made.end())
        found = made.emplace(users, makeFirm(dir.filePath(QStringLiteral("firm-%1.mdb").arg(users)), users)).first;
    return found->second;
}

QString freshCopy(const QTemporaryDir& dir, int users)
{
    const QString path = dir.filePath(QStringLiteral("run.mdb"));
    for (const char* suffix : {"", "-wal", "-shm"})
        QFile::remove(path + QLatin1String(suffix));
    if (!QFile::copy(firmDatabase(users), path))
        throw std::runtime_error("cannot copy the benchmark database");
    return path;
}

// The program's connection on a fresh copy of the firm.
void openFreshCopy(const QTemporaryDir& dir, int users)
{
    const QString path = freshCopy(dir, users);
    app::DataEnv::Reset();
    app::Globales::CadenaConexion = connectionStringFor(path);
    app::DataEnv::TARVO().setConnectionString(app::Globales::CadenaConexion);
    app::DataEnv::TARVO().Open();
}

void GenerationUsers(benchmark::State& state)
{
    const int users = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    platform::ScopedClock clock(platform::DateValue(QDate(2012, 2, 5), QTime(10, 0)));
    auto prompts = std::make_shared<platform::ScriptedPromptService>();
    const auto previous = platform::setPrompts(prompts);
    billing::setDialogoNumeracion([](const billing::PeticionNumeracion& request) {
        app::Globales::AnyoFacturaSeleccionado = request.anyo;
        app::Globales::NumFacturaSeleccionado = request.numFactura;
        app::Globales::NumFacturaUsuarioSeleccionado = QStringLiteral("-1");
    });
    firmDatabase(users);
    int invoices = 0;
    // One run from a fresh copy; false when it did not bill every user.
    const auto generate = [&](const std::function<void()>& start, const std::function<void()>& stop) {
        openFreshCopy(dir, users);
        prompts->clear();
        prompts->answer(platform::mb::No); // the summary
        prompts->answer(platform::mb::No); // the run window
        std::int16_t year = 2012;
        std::uint8_t month = 1;
        start();
        const bool generated = billing::GeneraFacturacion(QStringLiteral("E01"), QStringLiteral("C0001"),
                                                          QStringLiteral("MENSUAL"), year, month);
        stop();
        invoices = platform::CLng(app::DataEnv::TARVO()
                                      .query(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_PAGADORES"))
                                      .value(0, 0));
        app::DataEnv::Reset();
        return generated && invoices == users && prompts->pendingAnswers() == 0;
    };
    // A run first, untimed: what a process does once (fonts for the
    // progress window, the collation's tables) is not the run's cost, as
    // the program runs it long after it started.
    if (!generate([] {}, [] {}))
        state.SkipWithError("the run was not generated");
    for (auto _ : state) {
        state.PauseTiming();
        if (!generate([&] { state.ResumeTiming(); }, [&] { state.PauseTiming(); }))
            state.SkipWithError("the run was not generated");
        state.ResumeTiming();
    }
    billing::setDialogoNumeracion({});
    platform::setPrompts(previous);
    state.counters["invoices"] = invoices;
}

// Months 1 to 7 of 2012 billed one after the other on one copy of the firm,
// as the program bills them: each month's run with the dialog's proposed
// numbers, the clock on the 5th of the month after. Every box is answered
// its safe button (No, OK) and recorded; a month that does not bill every
// user is reported with the last box it showed, and the later months are
// still tried. Counters per month k: month<k>_ms and month<k>_invoices.
void GenerationMonths(benchmark::State& state)
{
    const int users = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    platform::ScopedClock clock;
    QStringList boxes;
    auto prompts = std::make_shared<platform::ScriptedPromptService>();
    prompts->setUnexpectedHandler([](const QString&) {});
    const auto previous = platform::setPrompts(prompts);
    billing::setDialogoNumeracion([](const billing::PeticionNumeracion& request) {
        app::Globales::AnyoFacturaSeleccionado = request.anyo;
        app::Globales::NumFacturaSeleccionado = request.numFactura;
        app::Globales::NumFacturaUsuarioSeleccionado = QStringLiteral("-1");
    });
    for (auto _ : state) {
        openFreshCopy(dir, users);
        int before = 0;
        for (int m = 1; m <= 7; ++m) {
            clock.set(platform::DateValue(QDate(2012, m + 1, 5), QTime(10, 0)));
            prompts->clear();
            std::int16_t year = 2012;
            auto month = static_cast<std::uint8_t>(m);
            QElapsedTimer timer;
            timer.start();
            const bool generated = billing::GeneraFacturacion(QStringLiteral("E01"), QStringLiteral("C0001"),
                                                              QStringLiteral("MENSUAL"), year, month);
            const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            const int invoices = platform::CLng(app::DataEnv::TARVO()
                                                    .query(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_PAGADORES"))
                                                    .value(0, 0));
            const QString highest = platform::CStr(
                app::DataEnv::TARVO()
                    .query(QStringLiteral("SELECT MAX(NUMFACT_FACTPAG) FROM FACTURAS_PAGADORES"))
                    .value(0, 0));
            const auto shown = prompts->messageBoxes();
            const QString last = shown.empty() ? QString() : shown.back().text;
            std::fprintf(stderr, "month %d: %s, %d invoices (highest number %s) in %.0f ms%s%s\n", m,
                         generated && invoices - before == users ? "generated" : "NOT generated", invoices - before,
                         qPrintable(highest), ms, last.isEmpty() ? "" : "; last box: ", qPrintable(last));
            state.counters[QStringLiteral("month%1_ms").arg(m).toStdString()] = ms;
            state.counters[QStringLiteral("month%1_invoices").arg(m).toStdString()] = invoices - before;
            if (!generated || invoices - before != users)
                boxes << QStringLiteral("month %1").arg(m);
            before = invoices;
        }
        app::DataEnv::Reset();
    }
    if (!boxes.isEmpty())
        state.SkipWithError(("not generated: " + boxes.join(QStringLiteral(", "))).toUtf8().constData());
    billing::setDialogoNumeracion({});
    platform::setPrompts(previous);
}

// A year of 2012 billed month by month on one copy of the firm through the
// real numbering dialog (offscreen), its proposal accepted as shown. A month
// whose numbers would pass the five digits of kind 1 must be refused with
// nothing written; every month before it must bill every user. Prints each
// month's outcome, the proposal shown, the highest number and the time.
void GenerationYear(benchmark::State& state)
{
    const int users = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    platform::ScopedClock clock;
    auto prompts = std::make_shared<platform::ScriptedPromptService>();
    prompts->setUnexpectedHandler([](const QString&) {});
    const auto previous = platform::setPrompts(prompts);
    billing::setDialogoNumeracion({});
    QString proposal;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<billing::NumeracionDialogo*>(widget); dialog && dialog->isVisible()) {
                proposal = dialog->MkNumFactCli()->Text();
                dialog->cmdOK()->click();
            }
        }
    });
    QStringList wrong;
    // A number the program's SQL answers; Null reads as 0.
    const auto count = [](const char* sql) {
        const platform::Variant value = app::DataEnv::TARVO().query(QString::fromLatin1(sql)).value(0, 0);
        return value.isNull() ? 0 : static_cast<int>(platform::Val(platform::CStr(value)));
    };
    for (auto _ : state) {
        openFreshCopy(dir, users);
        bool refusedOnce = false;
        for (int m = 1; m <= 12; ++m) {
            clock.set(platform::DateValue(QDate(2012, m, 28), QTime(10, 0)));
            prompts->clear();
            proposal = QStringLiteral("<none>");
            const int runsBefore = count("SELECT COUNT(*) FROM FACTURACION");
            const int invoicesBefore = count("SELECT COUNT(*) FROM FACTURAS_PAGADORES");
            const int linesBefore = count("SELECT COUNT(*) FROM FACTURAS_PAGADORES_DETALLES");
            const int counterBefore = count("SELECT MAX(ULTNUMFACT_NUMFACT) FROM NUMFACT");
            std::int16_t year = 2012;
            auto month = static_cast<std::uint8_t>(m);
            QElapsedTimer timer;
            timer.start();
            answerer.start(1);
            const bool generated = billing::GeneraFacturacion(QStringLiteral("E01"), QStringLiteral("C0001"),
                                                              QStringLiteral("MENSUAL"), year, month);
            answerer.stop();
            const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
            const int invoices = count("SELECT COUNT(*) FROM FACTURAS_PAGADORES") - invoicesBefore;
            const int highest = count("SELECT MAX(NUMFACT_FACTPAG) FROM FACTURAS_PAGADORES");
            const bool fits = counterBefore + users <= 99999;
            const bool nothingWritten = count("SELECT COUNT(*) FROM FACTURACION") == runsBefore && invoices == 0 &&
                                        count("SELECT COUNT(*) FROM FACTURAS_PAGADORES_DETALLES") == linesBefore &&
                                        count("SELECT MAX(ULTNUMFACT_NUMFACT) FROM NUMFACT") ==
                                            counterBefore;
            const auto shown = prompts->messageBoxes();
            const QString last = shown.empty() ? QString() : shown.back().text;
            const bool right = fits ? generated && invoices == users : !generated && nothingWritten;
            std::fprintf(stderr, "month %2d: %s, proposal %s, %d invoices (highest number %d) in %.0f ms%s%s\n", m,
                         generated ? "generated" : (nothingWritten ? "refused, nothing written" : "NOT generated"),
                         qPrintable(proposal), invoices, highest, ms, last.isEmpty() ? "" : "; last box: ",
                         qPrintable(QString(last).replace(QLatin1Char('\r'), QLatin1Char(' '))));
            state.counters[QStringLiteral("month%1_ms").arg(m, 2, 10, QLatin1Char('0')).toStdString()] = ms;
            if (!right)
                wrong << QStringLiteral("month %1").arg(m);
            refusedOnce = refusedOnce || !fits;
            if (refusedOnce)
                break; // the first month that would pass the width is the last one tried
        }
        app::DataEnv::Reset();
    }
    if (!wrong.isEmpty())
        state.SkipWithError(("wrong: " + wrong.join(QStringLiteral(", "))).toUtf8().constData());
    platform::setPrompts(previous);
}

BENCHMARK(GenerationUsers)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Registers a benchmark of many runs for the firm sizes given, only when the
// environment variable is set: they take a while at 20,000 users.
bool registerOnDemand(const char* variable, const char* name, void (*run)(benchmark::State&),
                      std::initializer_list<int> sizes)
{
    if (qEnvironmentVariableIsEmpty(variable))
        return false;
    auto* bench = benchmark::RegisterBenchmark(name, run);
    for (int size : sizes)
        bench->Arg(size);
    bench->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
    return true;
}

// Seven months: with TARVO_BENCH_MONTHS set.
const bool kMonthsRegistered =
    registerOnDemand("TARVO_BENCH_MONTHS", "GenerationMonths", GenerationMonths, {1000, 5000, 20000});
// A year through the real dialog: with TARVO_BENCH_YEAR set.
const bool kYearRegistered = registerOnDemand("TARVO_BENCH_YEAR", "GenerationYear", GenerationYear, {5000, 9000, 20000});

} // namespace
