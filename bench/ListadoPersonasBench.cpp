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

#include "bench/ExportBenchSupport.h"
#include "app/Globales.h"
#include "payers/ConsultaPagadores.h"
#include "payers/ExportaClientesAlta.h"
#include "platform/Forms.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/db/SqliteDatabase.h"
#include "schema/DatabaseBuilder.h"
#include "users/frmUSUARIOS_LISTADO.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <map>

namespace {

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
    benchsupport::addContract(db);
    const QString numbers = benchsupport::numbers(n);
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

// The program on the database of n people, in company E01 and contract C0001.
struct Setting : benchsupport::ProgramOn {
    explicit Setting(int n) : ProgramOn(peopleDatabase(n))
    {
        app::Globales::EMPRESA = QStringLiteral("E01");
        app::Globales::CONTRATO = QStringLiteral("C0001");
    }
    // The one file an export left in the folder ("" when none).
    QString saved() const
    {
        const QStringList files = QDir(folder).entryList(QDir::Files);
        return files.size() == 1 ? folder + QLatin1Char('/') + files.first() : QString();
    }
};

void UserListExport(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Setting setting(n);
    auto& list = platform::form<users::frmUSUARIOS_LISTADO>();
    platform::loadForm(list);
    if (list.filas() != n)
        state.SkipWithError("the list does not hold every user");
    list.cmbAccion()->setListIndex(1);
    benchsupport::measure(state, n, setting, 2, [&] {
        list.CmdHacer_Click();
        return setting.saved();
    });
    platform::unloadForm(&list);
}
BENCHMARK(UserListExport)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2)
    ->Complexity(benchmark::oN);

void CustomerMasterExport(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    Setting setting(n);
    const forms::ConsultaListado consulta =
        payers::consultaPagadores(QStringLiteral("E01"), QStringLiteral("C0001"), {});
    benchsupport::measure(state, n, setting, 1, [&] {
        return payers::ExportaPagadoresAExcelDeVorne(QStringLiteral("E01"), QStringLiteral("C0001"),
                                                     consulta.where, consulta.filtro);
    });
}
BENCHMARK(CustomerMasterExport)->Arg(1000)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(2)
    ->Complexity(benchmark::oN);

} // namespace
