// The remittance file of one billing run: RemittanceFile/N writes the file
// of a run of N receipts (one payer and one invoice each, a third of them
// with a down payment, so 56-80, 56-81 and for those 56-82) as the driver
// writes it: company block, both headers, the run's debit records and
// totals, commit. Sizes 1,000, 5,000 and 10,000; the time should grow
// linearly (the fitted complexity is printed). Counters: the receipts, and
// the peak resident memory the write reached above what the process held
// before it (peak_growth_MiB), besides the process's peak (peak_rss_MiB).
//
// RemittanceRun/10000 runs the whole remittance of that run, its boxes
// answered by script: counts, name, charge date, the file and the update of
// the 10,000 receipt states in one transaction. Same counters, and how
// long the program's connection held the database's write lock
// (WriteLockWatch.h): lock_ms, lock_cpu_ms, lock_holds per remittance and
// lock_share_pct of its time.

#include "bench/WriteLockWatch.h"

#include "invoices/FicheroRecibosUsuarios.h"
#include "invoices/FicheroRemesa.h"
#include "invoices/GrabaRecibosFacturacion.h"
#include "invoices/Recibos.h"

#include "app/DataEnv.h"
#include "app/Globales.h"
#include "schema/DatabaseBuilder.h"

#include "platform/Clock.h"
#include "platform/Prompts.h"
#include "platform/ScriptedPromptService.h"
#include "platform/db/Connection.h"
#include "platform/db/SqliteDatabase.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <map>
#include <stdexcept>

namespace {

QString remittanceConnectionString(const QString& path)
{
    return QStringLiteral("Provider=MSDataShape.1;Persist Security Info=False;Data Source=") + path +
           QStringLiteral(";Data Provider=MICROSOFT.JET.OLEDB.4.0");
}

// The process's peak resident set in MiB; resettable on Linux through
// /proc/self/clear_refs, so a peak can be taken for one stretch of work.
double peakResidentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// A database with run 12/0001 of contract C0001 and `receipts` qualifying
// invoices; made once per size.
const QString& remittanceDatabase(int receipts)
{
    static QTemporaryDir dir;
    static std::map<int, QString> paths;
    QString& path = paths[receipts];
    if (!path.isEmpty())
        return path;
    path = dir.filePath(QStringLiteral("remesa-%1.mdb").arg(receipts));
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
        "VALUES ('E01', 'P2800000H', 'C0001', 'COMEDOR ESCOLAR', 1, '2012-01-01', 1, 7, 0, 0, 1, 1, 'AC')"));
    db.execute(QStringLiteral("INSERT INTO CONCEPTOS (COD_EMPRESA, COD_CTO, COD_CONCEPTO, NOMBRE_CONCEPTO, "
                              "PRECIO_CONCEPTO, ORDEN_CONCEPTO, TIVA_CONCEPTO) VALUES ('E01', 'C0001', 'COM', "
                              "'COMIDA', 5.5, 1, 7)"));
    db.execute(QStringLiteral(
        "INSERT INTO FACTURACION (COD_EMPRESA, COD_CTO, ANYO_FACT, NUM_FACT, COD_CEJER, TPERFACT_FACT, AÑOP_FACT, "
        "MES_FACT, FECINI_FACT, FECFIN_FACT, TIPONUMFACTUSUS_FACT, DESCRIPCION_FACT, ESTADO_FACT, FECEMI_FACT, "
        "EXENTOIVA_FACT, TIVA_FACT, TEXTEXENTOIVA_FACT, GENFACTUSUS_FACT, GENFACTCERO_FACT, NUMFACTCLI_FACT, "
        "NUMFACTPAG_FACT, PRECIOIVAINC_FACT, METODOFACTURA_FACT, TIPONUMFACT_FACT, TIPODOCUMENTOCLI_FACT, "
        "TIPODOCUMENTOUSU_FACT) VALUES ('E01', 'C0001', '12', '0001', 1, 1, 2012, 3, '2012-03-01', '2012-03-31', 1, "
        "'COMEDOR ESCOLAR MARZO 2012', 'Pendiente', '2012-04-01', 0, 7, '', 0, 0, '0001', '0001', 0, 1, 1, 1, 1)"));
    const QString numbers =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(receipts);
    // Payer i's NIF, with the check letter that goes with its number.
    const QString nif = QStringLiteral("printf('%08d', i) || substr('TRWAGMYFPDXBNJZSQVHLCKE', i % 23 + 1, 1)");
    db.execute(numbers + QStringLiteral(
        "INSERT INTO PAGADORES (COD_EMPRESA, COD_CTO, NIF_PAG, APELLIDO1_PAG, APELLIDO2_PAG, NOMBRE_PAG, "
        "DOMICILIO_PAG, LOCALIDAD_PAG, MUNICIPIO_PAG, CP_PAG, PROVINCIA_PAG, CCC_PAG) "
        "SELECT 'E01', 'C0001', ") + nif + QStringLiteral(", printf('APELLIDO%05d', i), 'GIL', 'ANA', "
        "'CALLE MAYOR, 1', 'MADRID', 28079, '28001', 28, '21000418450200051332' FROM n"));
    db.execute(numbers + QStringLiteral(
        "INSERT INTO USUARIOS (COD_EMPRESA, COD_CTO, COD_USU, NIF_PAG, APELLIDO1_USU, NOMBRE_USU, DOMICILIO_USU, "
        "MUNICIPIO_USU, CP_USU, FALTA_USU, EST_USU, FORPAGO_USU, CCCPAG_USU) "
        "SELECT 'E01', 'C0001', 10000 + i, ") + nif + QStringLiteral(", printf('APELLIDO%05d', i), 'LUCIA', "
        "'CALLE MAYOR, 1', 28079, '28001', '2012-01-01', 'A', 'AC', '21000418450200051332' FROM n"));
    db.execute(numbers + QStringLiteral(
        "INSERT INTO FACTURAS_PAGADORES (COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, NUMFACT_FACTPAG, "
        "LETRA_FACTPAG, NUMFACTUSU_FACTPAG, NUM_FACT, NIF_PAG, ESTADO_FACTPAG, FECEMI_FACTPAG, FORPAGO_FACTPAG, "
        "TIPOIVA_FACTPAG, ESTRECIBO_FACTPAG, PROXREM_FACTPAG, MODIF_FACTPAG, COD_USU, ACUENTAIMP_FACTPAG, "
        "ACUENTADESC_FACTPAG, ACUENTAFORPAGO_FACTPAG) "
        "SELECT 'E01', 'C0001', 'FACT', '12', printf('%05d', i), 'U', '0000', '0001', ") + nif + QStringLiteral(
        ", 'EM', '2012-04-01', 'AC', 7, 'PE', -1, 0, 10000 + i, CASE WHEN i % 3 = 0 THEN 5 ELSE 0 END, "
        "CASE WHEN i % 3 = 0 THEN 'ENTREGA A CUENTA' ELSE '' END, '' FROM n"));
    db.execute(numbers + QStringLiteral(
        "INSERT INTO FACTURAS_PAGADORES_DETALLES (COD_EMPRESA, COD_CTO, TFACT_FACTPAG, ANYO_FACTPAG, "
        "NUMFACT_FACTPAG, LETRA_FACTPAG, NUMFACTUSU_FACTPAG, COD_CONCEPTO, COD_USU, DESCRIPCION_FACTPAGDET, "
        "PRECUNID_FACTPAGDET, NUNID_FACTPAGDET, NORECIBO_FACTPAGDET, OBSV_FACTPAGDET, DESCUENTO_FACTPAGDET, "
        "ORDEN_FACTPAGDET, TIVA_FACTPAGDET) "
        "SELECT 'E01', 'C0001', 'FACT', '12', printf('%05d', i), 'U', '0000', 'COM', 10000 + i, 'COMIDA', 5.5, "
        "20, 0, NULL, 0, 1, 7 FROM n"));
    db.execute(QStringLiteral("COMMIT"));
    db.close();
    return path;
}

void RemittanceFile(benchmark::State& state)
{
    const int receipts = static_cast<int>(state.range(0));
    const QString path = remittanceDatabase(receipts);
    QTemporaryDir dir;
    platform::ScopedClock clock(platform::DateValue(QDate(2012, 4, 5), QTime(9, 0)));
    app::DataEnv::Reset();
    app::Globales::CadenaConexion = remittanceConnectionString(path);
    app::DataEnv::TARVO().setConnectionString(app::Globales::CadenaConexion);
    app::DataEnv::TARVO().Open();
    const QString target = dir.filePath(QStringLiteral("C0001_REC20120405_MAR2012.PR1"));
    std::int32_t written = 0;
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const double before = residentMiB();
        resetPeak();
        state.ResumeTiming();
        invoices::FicheroRemesa file(target);
        file.abre();
        invoices::Recibos::CargaDatosEmpresaRemesa(QStringLiteral("E01"));
        invoices::Recibos::CargaCabeceraPresentador();
        file.escribe(invoices::Recibos::RegistroPresentador());
        invoices::Recibos::CargaCabeceraOrdenante(QStringLiteral("100412"));
        file.escribe(invoices::Recibos::RegistroOrdenante());
        const auto result = invoices::Recibos::GrabaRecibosFacturacion(
            QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("12"), QStringLiteral("0001"), file, false);
        written = result.recibos;
        if (written != receipts || !file.commit())
            state.SkipWithError("the remittance was not written");
        state.PauseTiming();
        growth = std::max(growth, peakResidentMiB() - before);
        state.ResumeTiming();
    }
    app::DataEnv::Reset();
    state.SetComplexityN(receipts);
    state.counters["receipts"] = written;
    state.counters["peak_growth_MiB"] = growth;
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}
BENCHMARK(RemittanceFile)
    ->Arg(1000)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

void RemittanceRun(benchmark::State& state)
{
    const int receipts = static_cast<int>(state.range(0));
    const QString path = remittanceDatabase(receipts);
    QTemporaryDir home;
    QTemporaryDir dir;
    const QByteArray previousHome = qgetenv("TARVO_HOME");
    qputenv("TARVO_HOME", home.path().toUtf8());
    platform::ScopedClock clock(platform::DateValue(QDate(2012, 4, 5), QTime(9, 0)));
    app::Globales::ResetWorkingState();
    app::DataEnv::Reset();
    app::Globales::CargarValoresIniDefecto();
    app::Globales::PATHRECIBOS = dir.path() + QStringLiteral("/");
    app::Globales::CadenaConexion = remittanceConnectionString(path);
    platform::db::Connection& tarvo = app::DataEnv::TARVO();
    tarvo.setConnectionString(app::Globales::CadenaConexion);
    tarvo.Open();
    const auto prompts = std::make_shared<platform::ScriptedPromptService>();
    const auto previousPrompts = platform::setPrompts(prompts);
    invoices::Recibos::ServiciosRemesa services;
    services.pideFecha = [](const QString&, const QString&, platform::DateValue& preset) { return preset; };
    services.muestraResumen = [](std::int32_t, std::int64_t) {};
    const QString target = dir.filePath(QStringLiteral("C0001_REC20120405_MAR2012.PR1"));
    const invoices::Recibos::ClaveFacturacion run{QStringLiteral("E01"), QStringLiteral("C0001"), QStringLiteral("12"),
                                                  QStringLiteral("0001")};
    double growth = 0;
    double remittanceMs = 0;
    benchsupport::WriteLockWatch lock(tarvo.handle());
    for (auto _ : state) {
        state.PauseTiming();
        lock.pause();
        tarvo.executeAction(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'PE', PROXREM_FACTPAG = True"));
        QFile::remove(target);
        prompts->clear();
        prompts->answer(platform::mb::No);  // keep the proposed name
        prompts->answer(platform::mb::Yes); // update the receipts
        prompts->answer(platform::mb::OK);  // the notice
        prompts->answer(platform::mb::OK);  // file written
        prompts->answer(platform::mb::OK);  // rows updated
        const double before = residentMiB();
        resetPeak();
        lock.resume();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        if (invoices::Recibos::FicheroRecibosUsuarios(false, run, services) != 2)
            state.SkipWithError("the remittance was not completed");
        remittanceMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        growth = std::max(growth, peakResidentMiB() - before);
        if (tarvo.query(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_PAGADORES WHERE ESTRECIBO_FACTPAG = 'EM'"))
                .value(0, 0) != platform::Variant(receipts))
            state.SkipWithError("not every receipt was updated");
        state.ResumeTiming();
    }
    lock.pause();
    benchsupport::reportWriteLock(state, lock, remittanceMs);
    platform::setPrompts(previousPrompts);
    app::DataEnv::Reset();
    app::Globales::ResetWorkingState();
    qputenv("TARVO_HOME", previousHome);
    state.SetComplexityN(receipts);
    state.counters["receipts"] = receipts;
    state.counters["peak_growth_MiB"] = growth;
    state.counters["peak_rss_MiB"] = peakResidentMiB();
}
BENCHMARK(RemittanceRun)
    ->Arg(5000)
    ->Arg(10000)
    ->Arg(20000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

} // namespace
