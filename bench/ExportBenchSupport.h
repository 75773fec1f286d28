#pragma once
// What the export benchmarks on a database share: the contract rows a
// database starts with, the program connected to it with an export folder
// and scripted prompts, and the measuring loop with its memory counters.

#include "app/DataEnv.h"
#include "app/Globales.h"
#include "platform/IniFile.h"
#include "platform/ScriptedPromptService.h"
#include "platform/db/Connection.h"
#include "platform/db/SqliteDatabase.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>

namespace benchsupport {

inline double statusMiB(const char* key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith(key))
                return line.mid(static_cast<int>(qstrlen(key))).trimmed().split(' ').first().toDouble() / 1024.0;
    }
    return 0;
}

inline void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

// Company E01, its client and contract C0001.
inline void addContract(platform::db::SqliteDatabase& db)
{
    db.execute(QStringLiteral("INSERT INTO EMPRESAS (COD_EMPRESA, NOMBRE_EMPRESA, CIF_EMPRESA) "
                              "VALUES ('E01', 'SERVICIOS DEL NORTE, S.L.', 'B50812346')"));
    db.execute(QStringLiteral("INSERT INTO CLIENTES (COD_EMPRESA, NIF_CLIENTE, NOMBRE_CLIENTE, FALTA_CLIENTE) "
                              "VALUES ('E01', 'P2800000H', 'AYUNTAMIENTO', '2012-01-01')"));
    db.execute(QStringLiteral(
        "INSERT INTO CONTRATOS (COD_EMPRESA, NIF_CLIENTE, COD_CTO, OBJ_CTO, PREFIJOCODUSU_CTO, FECINI_CTO, "
        "PERFACT_CTO, TIVA_CTO, TIPONUMFACT_CTO, TIPONUMFACTUSUS_CTO, FORPAG_CTO) "
        "VALUES ('E01', 'P2800000H', 'C0001', 'COMEDOR ESCOLAR', 1, '2012-01-01', 1, 7, 1, 1, 'AC')"));
}

// "WITH RECURSIVE n(i) …": the numbers 1 to n, for INSERT … SELECT … FROM n.
inline QString numbers(int n)
{
    return QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) ").arg(n);
}

// The program on a database, an export folder and scripted prompts.
struct ProgramOn {
    explicit ProgramOn(const QString& database)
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
        app::Globales::CadenaConexion = QStringLiteral("Provider=MSDataShape.1;Data Source=") + database
            + QStringLiteral(";Data Provider=MICROSOFT.JET.OLEDB.4.0");
        app::DataEnv::TARVO().setConnectionString(app::Globales::CadenaConexion);
        app::DataEnv::TARVO().Open();
    }
    ~ProgramOn()
    {
        app::DataEnv::Reset();
        platform::setPrompts(previous);
    }
    ProgramOn(const ProgramOn&) = delete;
    ProgramOn& operator=(const ProgramOn&) = delete;

    QTemporaryDir home;
    QString folder;
    std::shared_ptr<platform::ScriptedPromptService> prompts;
    std::shared_ptr<platform::PromptService> previous;
};

// Times exporta on each iteration, the prompts answering No `noes` times
// (keep the proposed name, open nothing); exporta gives the saved file ("":
// nothing saved), which is removed. Counters: the rows, the peak resident
// memory the export reached above what the process held before it
// (peak_growth_MiB) and the process's peak (peak_rss_MiB).
inline void measure(benchmark::State& state, int rows, ProgramOn& program, int noes,
                    const std::function<QString()>& exporta)
{
    double growth = 0;
    for (auto _ : state) {
        state.PauseTiming();
        program.prompts->clear();
        for (int i = 0; i < noes; ++i)
            program.prompts->answer(platform::mb::No);
        const double before = statusMiB("VmRSS:");
        resetPeak();
        state.ResumeTiming();
        const QString saved = exporta();
        state.PauseTiming();
        growth = std::max(growth, statusMiB("VmHWM:") - before);
        if (saved.isEmpty())
            state.SkipWithError("the export saved nothing");
        QFile::remove(saved);
        state.ResumeTiming();
    }
    state.SetComplexityN(rows);
    state.counters["rows"] = rows;
    state.counters["peak_growth_MiB"] = growth;
    state.counters["peak_rss_MiB"] = statusMiB("VmHWM:");
}

} // namespace benchsupport
