// The person lists' exports on a database of N payers with one service user
// each, offscreen:
// - UserListExport/N: the user list (frmUSUARIOS_LISTADO) loaded on the N
//   users and its action "Exportar Usuarios a Excel" run, every shown column
//   written;
// - CustomerMasterExport/N: the customer-master export of the N payers.
// Sizes 1,000, 5,000 and 10,000; the time should grow linearly (the fitted
// complexity is printed). Counters: the rows, the peak resident memory the
// export reached above what the process held before it (peak_growth_MiB)
// and the process's peak (peak_rss_MiB).

#include "app/DataEnv.h"
#include "app/Globales.h"
#include "payers/ConsultaPagadores.h"
#include "payers/ExportaClientesAlta.h"
#include "platform/Forms.h"
#include "platform/IniFile.h"
#include "platform/ScriptedPromptService.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/Connection.h"
#include "platform/db/SqliteDatabase.h"
#include "schema/DatabaseBuilder.h"
#include "users/frmUSUARIOS_LISTADO.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>

namespace {

double statusMiB(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith(key))
                return line.mid(static_cast<int>(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// n payers with one user each in contract C0001; made once per size.
const QString& peopleDatabase(int n)
{
    static QTemporaryDir dir;
    static std::map<int, QString> paths;
    QString& path = paths[n];
    if (!path.isEmpty())
        return path;
    path = dir.filePath(QStringLiteral("people-%1.mdb").arg(n));
    schema::createDatabase(path, {});
    platform::db::SqliteDatabase db;
    db.open(path);
    db.execute(QStringLiteral("BEGIN"));
    db.execute(QStringLiteral("INSERT INTO EMPRESAS (COD_EMPRESA, NOMBRE_EMPRESA, CIF_EMPRESA) "
                              "VALUES ('E01', 'SERVICIOS DEL NORTE, S.L.', 'B50812346')"));
    db.execute(QStringLiteral("INSERT INTO CLIENTES (COD_EMPRESA, NIF_CLIENTE, NOMBRE_CLIENTE, FALTA_CLIENTE) "
                              "VALUES ('E01', 'P2800000H', 'AYUNTAMIENTO', '2012-01-01')"));
    db.execute(QStringLiteral(
        "INSERT INTO CONTRATOS (COD_EMPRESA, NIF_CLIENTE, COD_CTO, OBJ_CTO, PREFIJOCODUSU_CTO, FECINI_CTO, "
        "PERFACT_CTO, TIVA_CTO, TIPONUMFACT_CTO, TIPONUMFACTUSUS_CTO, FORPAG_CTO) "
        "VALUES ('E01', 'P2800000H', 'C0001', 'COMEDOR ESCOLAR', 1, '2012-01-01', 1, 7, 1, 1, 'AC')"));
    const QString numbers =
        QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(n);
    db.execute(numbers + QStringLiteral(
        "INSERT INTO PAGADORES (COD_EMPRESA, COD_CTO, NIF_PAG, APELLIDO1_PAG, APELLIDO2_PAG, NOMBRE_PAG, "
        "DOMICILIO_PAG, LOCALIDAD_PAG, MUNICIPIO_PAG, CP_PAG, PROVINCIA_PAG, TLF1_PAG) "
        "SELECT 'E01', 'C0001', printf('%08dP', i), printf('APELLIDO%05d', i), 'GIL', 'ANA', 'CALLE MAYOR, 1', "
        "'MADRID', 28079, '28001', 28, '915550000' FROM n"));
    db.execute(numbers + QStringLiteral(
        "INSERT INTO USUARIOS (COD_EMPRESA, COD_CTO, COD_USU, NIF_PAG, APELLIDO1_USU, APELLIDO2_USU, NOMBRE_USU, "
        "SEXO_USU, DOMICILIO_USU, LOCALIDAD_USU, MUNICIPIO_USU, CP_USU, PROVINCIA_USU, FALTA_USU, EST_USU, "
        "FORPAGO_USU, CCCPAG_USU, GRUPO_USU) "
        "SELECT 'E01', 'C0001', 10000 + i, printf('%08dP', i), printf('APELLIDO%05d', i), 'RUIZ', 'LUCIA', '2', "
        "'CALLE MAYOR, 1', 'MADRID', 28079, '28001', 28, '2012-01-01', 'A', 'AC', '21000418450200051332', '' "
        "FROM n"));
    db.execute(QStringLiteral("COMMIT"));
    db.close();
    return path;
}

// The program on the database, an export folder and prompts that keep the
// proposed name and open nothing.
struct Setting {
    explicit Setting(int n)
    {
        qputenv("TARVO_HOME", home.path().toUtf8());
        app::Globales::ResetWorkingState();
        folder = home.filePath(QStringLiteral("EXPORT"));
        QDir().mkpath(folder);
        platform::writeIniValue(app::Globales::IniFilePath(), QStringLiteral("General"),
                                QStringLiteral("PATHEXPORT"), folder);
        prompts = std::make_shared<platform::ScriptedPromptService>();
        previous = platform::setPrompts(prompts);
        app::DataEnv::Reset();
        app::Globales::CadenaConexion = QStringLiteral("Provider=MSDataShape.1;Data Source=") + peopleDatabase(n)
            + QStringLiteral(";Data Provider=MICROSOFT.JET.OLEDB.4.0");
        app::Globales::EMPRESA = QStringLiteral("E01");
        app::Globales::CONTRATO = QStringLiteral("C0001");
        app::DataEnv::TARVO().setConnectionString(app::Globales::CadenaConexion);
        app::DataEnv::TARVO().Open();
    }
    ~Setting()
    {
        app::DataEnv::Reset();
        platform::setPrompts(previous);
    }
    QStringList files() const { return QDir(folder).entryList(QDir::Files); }
    void clearFolder() const
    {
        for (const QString& name : files())
            QFile::remove(folder + QLatin1Char('/') + name);
    }

    QTemporaryDir home;
    QString folder;
    std::shared_ptr<platform::ScriptedPromptService> prompts;
    std::shared_ptr<platform::PromptService> previous;
};

template <class Export>
void measure(benchmark::State& state, int rows, Setting& setting, const Export& exporta)
{
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        setting.prompts->clear();
        setting.prompts->answer(platform::mb::No); // keep the name
        setting.prompts->answer(platform::mb::No); // open nothing
        const double before = statusMiB("VmRSS:");
        resetPeak();
        state.ResumeTiming();
        exporta();
        state.PauseTiming();
        growth = std::max(growth, statusMiB("VmHWM:") - before);
        if (setting.files().size() != 1)
            state.SkipWithError("the export saved nothing");
        setting.clearFolder();
        state.ResumeTiming();
    }
    state.SetComplexityN(rows);
    state.counters["rows"] = rows;
    state.counters["peak_growth_MiB"] = growth;
    state.counters["peak_rss_MiB"] = statusMiB("VmHWM:");
}

void UserListExport(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Setting setting(n);
    auto& list = platform::form<users::frmUSUARIOS_LISTADO>();
    platform::loadForm(list);
    if (list.filas() != n)
        state.SkipWithError("the list does not hold every user");
    list.cmbAccion()->setListIndex(1);
    measure(state, n, setting, [&] { list.CmdHacer_Click(); });
    platform::unloadForm(&list);
}
BENCHMARK(UserListExport)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2)
    ->Complexity(benchmark::oN);

void CustomerMasterExport(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Setting setting(n);
    const users::ConsultaListado consulta =
        payers::consultaPagadores(QStringLiteral("E01"), QStringLiteral("C0001"), {});
    measure(state, n, setting, [&] {
        payers::ExportaPagadoresAExcelDeVorne(QStringLiteral("E01"), QStringLiteral("C0001"), consulta.where,
                                              consulta.filtro);
    });
}
BENCHMARK(CustomerMasterExport)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2)
    ->Complexity(benchmark::oN);

} // namespace
