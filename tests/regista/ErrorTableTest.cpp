// How the button actions report failures: OnError first, the action's own
// box while Mostrar stays True, the numbers each action treats apart, and
// the after-event with False.

#include "tests/regista/NavigatorTestSupport.h"

#include "platform/db/DbErrors.h"
#include "tests/support/CarpetaCerrada.h"
#include "tests/support/CarpetaDeRed.h"
#include "tests/support/DiarioDelFichero.h"
#include "tests/support/DiscoLleno.h"
#include "tests/support/MontajeSoloLectura.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <gtest/gtest.h>

using namespace navtest;
using regista::NavButton;
namespace db = platform::db;
namespace mb = platform::mb;
namespace vberr = platform::vberr;

namespace {

const QString kTitle = QStringLiteral("Personas");
const QString kRegista = QStringLiteral("Regista");
const QString kFails = QStringLiteral("Falla el formulario");

struct Window {
    explicit Window(Kind kind) : rs(people.open(*cn)), window(kind, rs), log(window.nav()) {}

    regista::RecordNavigator& nav() { return window.nav(); }

    PeopleDb people;
    std::shared_ptr<db::Connection> cn = people.connect();
    std::shared_ptr<db::Recordset> rs;
    TestRecordWindow window;
    EventLog log;
};

struct Box {
    QString text;
    int flags;
    QString title;
};

QString searchBox(Kind kind, int number)
{
    return reportBoxText(number, kFails, QStringLiteral("CmdBusq_Click"), kind)
        + (kind == Kind::Reg ? QStringLiteral(".") : QString());
}

} // namespace

class ErrorTable : public ::testing::TestWithParam<Kind> {
protected:
    Kind kind() const { return GetParam(); }
};

TEST_P(ErrorTable, EachActionReportsAFailureOfItsBeforeEvent)
{
    const Kind k = kind();
    const bool reg = k == Kind::Reg;
    auto numberBox = [](int n, const char* title) {
        return std::optional<Box>(Box{numberBoxText(n, kFails), mb::Critical, QString::fromUtf8(title)});
    };
    struct Row {
        NavButton button;
        const char* event;
        const char* procedure;
        int number;
        std::optional<Box> box;
        bool afterOk;             // the action went on after the failure
        std::optional<Box> extra; // a box of the action going on
    };
    const std::vector<Row> table = {
        {NavButton::First, "ClickFirst", "cmdFirst_Click", 5, numberBox(5, "Error al mover al primer registro"),
         false, {}},
        {NavButton::Prev, "ClickPrev", "cmdPrev_Click", 5, numberBox(5, "Error al mover al registro anterior"),
         false, {}},
        {NavButton::Next, "ClickNext", "cmdNext_Click", 5, numberBox(5, "Error al mover al registro siguiente"),
         false, {}},
        {NavButton::Next, "ClickNext", "cmdNext_Click", vberr::ProviderCancelled,
         reg ? numberBox(vberr::ProviderCancelled, "Error al mover al registro siguiente") : std::nullopt, false, {}},
        {NavButton::Last, "ClickLast", "cmdLast_Click", 5, numberBox(5, "Error al mover al último registro"),
         false, {}},
        {NavButton::New, "ClickNew", "CmdNew_Click", 5, numberBox(5, "Error al intentar añadir un registro nuevo"),
         false, {}},
        {NavButton::Undo, "ClickUndo", "CmdUndo_Click", 5, numberBox(5, "Error al Guardar"), false, {}},
        {NavButton::Undo, "ClickUndo", "CmdUndo_Click", vberr::NoCurrentRecord, std::nullopt, true, {}},
        {NavButton::Undo, "ClickUndo", "CmdUndo_Click", vberr::ProviderUnspecified, std::nullopt, true, {}},
        {NavButton::Undo, "ClickUndo", "CmdUndo_Click", vberr::ProviderCancelled, std::nullopt, true, {}},
        {NavButton::Save, "ClickSave", "CmdSave_Click", 5, numberBox(5, "Error al Guardar"), false, {}},
        {NavButton::Save, "ClickSave", "CmdSave_Click", vberr::ProviderMultipleStep, std::nullopt, false, {}},
        {NavButton::Save, "ClickSave", "CmdSave_Click", vberr::ProviderRowChanged,
         Box{QStringLiteral("Error al guardar el registro.\rNº -2147217864\r") + kFails, mb::Critical,
             QStringLiteral("Error al Guardar")},
         false, {}},
        {NavButton::Save, "ClickSave", "CmdSave_Click", vberr::ProviderBadBookmark, std::nullopt, true,
         Box{QStringLiteral("Registro guardado."), mb::Information, kTitle}},
        {NavButton::Del, "ClickDel", "CmdDel_Click", 5,
         numberBox(5, reg ? "Error al Eliminar un registro" : "Error al Eliminar"), false, {}},
        {NavButton::Del, "ClickDel", "CmdDel_Click", vberr::ProviderCancelled, std::nullopt, false, {}},
        {NavButton::Del, "ClickDel", "CmdDel_Click", vberr::ProviderUnspecified,
         numberBox(vberr::ProviderUnspecified, reg ? "Error al Eliminar un registro" : "Error al Eliminar"), false, {}},
        {NavButton::Busq, "ClickBusq", "CmdBusq_Click", 5,
         Box{searchBox(k, 5), reg ? mb::Critical : mb::OKOnly, kRegista}, false, {}},
        {NavButton::Print, "ClickPrint", "CmdPrint_Click", 5,
         Box{reportBoxText(5, kFails, QStringLiteral("CmdPrint_Click"), k), mb::Critical, kRegista}, false, {}},
        {NavButton::Print, "ClickPrint", "CmdPrint_Click", vberr::PrinterError,
         Box{QStringLiteral("Impresión cancelada por el usuario"), mb::Critical, kTitle}, false, {}},
    };
    for (const Row& row : table) {
        for (bool mostrar : {true, false}) {
            SCOPED_TRACE(std::string(row.procedure) + " error " + std::to_string(row.number)
                         + (mostrar ? "" : ", Mostrar set False"));
            Window w(k);
            w.log.mostrar = mostrar;
            const std::string before = std::string(row.event) + "Before";
            const int number = row.number;
            w.log.hook = [&](const std::string& line) {
                if (line == before)
                    throw platform::VbError(number, kFails);
            };
            ScriptedPrompts prompts;
            // The printer error's box shows whatever Mostrar says.
            if (row.box && (mostrar || row.number == vberr::PrinterError))
                prompts->expect(row.box->text, row.box->flags, row.box->title, mb::OK);
            if (row.extra)
                prompts->expect(row.extra->text, row.extra->flags, row.extra->title, mb::OK);

            w.nav().clickButton(row.button);

            const std::string after = std::string(row.event) + (row.afterOk ? "After(1)" : "After(0)");
            EXPECT_EQ(w.log.starting("Click"), (std::vector<std::string>{before, after}));
            EXPECT_TRUE(w.log.has("OnError(" + std::to_string(row.number) + "," + row.procedure + ","
                                  + kindName(k) + ")"));
            if (row.number == vberr::ProviderRowChanged) {
                EXPECT_TRUE(w.nav().RegModif()) << "Deshacer True after the box";
            }
        }
    }
}

TEST_P(ErrorTable, AnAfterEventThatFailsGetsASecondOneWithFalse)
{
    Window w(kind());
    w.log.hook = [](const std::string& line) {
        if (line == "ClickLastAfter(1)")
            throw platform::VbError(5, kFails);
    };
    ScriptedPrompts prompts;
    prompts->expect(numberBoxText(5, kFails), mb::Critical, QStringLiteral("Error al mover al último registro"),
                    mb::OK);
    w.nav().clickButton(NavButton::Last);
    EXPECT_EQ(w.log.starting("Click"),
              (std::vector<std::string>{"ClickLastBefore", "ClickLastAfter(1)", "ClickLastAfter(0)"}));
    EXPECT_EQ(w.rs->AbsolutePosition(), 3);
}

TEST_P(ErrorTable, HostValidationFailures)
{
    struct Row {
        const char* name;
        int error;
        bool mostrar;
        bool box;
    };
    const std::vector<Row> table = {
        {"any error shows the number box", 5, true, true},
        {"a handler that sets Mostrar False suppresses it", 5, false, false},
        {"&H80040E21 is silent", vberr::ProviderMultipleStep, true, false},
    };
    for (const Row& row : table) {
        SCOPED_TRACE(row.name);
        Window w(kind());
        w.window.validationError = row.error;
        w.log.mostrar = row.mostrar;
        w.window.nameBox().setText(QStringLiteral("Anabel"));
        ScriptedPrompts prompts;
        if (row.box)
            prompts->expect(numberBoxText(row.error, QStringLiteral("Fallo en la validación")), mb::Critical,
                            QStringLiteral("Error al Guardar"), mb::OK);
        w.nav().RecordSave();
        EXPECT_TRUE(w.log.has("OnError(" + std::to_string(row.error) + ",CmdSave_Click," + kindName(kind()) + ")"));
        EXPECT_EQ(w.log.starting("ClickSaveAfter"), std::vector<std::string>{"ClickSaveAfter(0)"});
        EXPECT_EQ(w.people.names().at(0), QStringLiteral("Ana"));
        EXPECT_EQ(w.rs->EditMode(), db::adEditInProgress);
    }
}

TEST_P(ErrorTable, AHostWithoutValidadoRegistroFailsTheSave)
{
    Window w(kind());
    QWidget bareHost;
    bareHost.setObjectName(QStringLiteral("frmSinMiembros"));
    w.nav().setFrmParent(&bareHost);
    w.window.nameBox().setText(QStringLiteral("Anabel"));
    ScriptedPrompts prompts;
    prompts->expect(numberBoxText(vberr::ObjectDoesNotSupportMember,
                                  QStringLiteral("El objeto no admite esta propiedad o método")),
                    mb::Critical, QStringLiteral("Error al Guardar"), mb::OK);
    w.nav().RecordSave();
    EXPECT_TRUE(w.log.has("OnError(" + std::to_string(vberr::ObjectDoesNotSupportMember) + ",CmdSave_Click,"
                          + kindName(kind()) + ")"));
    EXPECT_EQ(w.log.starting("ClickSaveAfter"), std::vector<std::string>{"ClickSaveAfter(0)"});
    EXPECT_EQ(w.people.names().at(0), QStringLiteral("Ana"));
}

TEST_P(ErrorTable, ARowChangedMeanwhileIsNotSavedAndStaysChanged)
{
    Window w(kind());
    w.rs->MoveNext();
    w.window.nameBox().setText(QStringLiteral("Carla"));
    w.people.execute(QStringLiteral("UPDATE PERSONAS SET NOMBRE = 'Carmen' WHERE ID = 2"));
    ScriptedPrompts prompts;
    prompts->expect(QStringLiteral("Error al guardar el registro.\rNº -2147217864\r")
                        + platform::db::recordsetError(vberr::ProviderRowChanged).description(),
                    mb::Critical, QStringLiteral("Error al Guardar"), mb::OK);
    w.nav().RecordSave();
    EXPECT_TRUE(w.log.has("OnError(" + std::to_string(vberr::ProviderRowChanged) + ",CmdSave_Click,"
                          + kindName(kind()) + ")"));
    EXPECT_EQ(w.people.names().at(1), QStringLiteral("Carmen"));
    EXPECT_EQ(w.rs->EditMode(), db::adEditInProgress);
    EXPECT_TRUE(w.nav().RegModif());
    EXPECT_TRUE(w.nav().button(NavButton::Save)->isEnabled());
    EXPECT_EQ(w.log.starting("ClickSaveAfter"), std::vector<std::string>{"ClickSaveAfter(0)"});
    w.rs->CancelUpdate();
}

// Another desk holds the write lock longer than the wait: the save says so
// in plain words, under the program's title, and the change stays to save
// again.
TEST_P(ErrorTable, WhileAnotherDeskWritesASaveSaysSoPlainlyAndKeepsTheChange)
{
    Window w(kind());
    w.rs->MoveNext();
    w.window.nameBox().setText(QStringLiteral("Carla"));
    db::Connection otherDesk(w.people.connectionString());
    otherDesk.Open();
    otherDesk.BeginTrans();
    otherDesk.executeAction(QStringLiteral("UPDATE PERSONAS SET NOMBRE = NOMBRE WHERE ID = 3"));
    w.cn->database().setBusyTimeout(20);
    ScriptedPrompts prompts;
    prompts->expect(QStringLiteral("Otro puesto está guardando cambios en la base de datos en este momento y no se ha "
                                   "podido escribir en ella.\r\rEspere un momento y repita la operación.\r\rNo se ha "
                                   "guardado el registro."),
                    mb::OKOnly + mb::Exclamation, kTitle, mb::OK);
    w.nav().RecordSave();
    EXPECT_EQ(prompts->pendingAnswers(), 0u);
    EXPECT_EQ(prompts->messageBoxes().size(), 1u);
    otherDesk.RollbackTrans();
    EXPECT_EQ(w.people.names().at(1), QStringLiteral("Carlos"));
    EXPECT_TRUE(w.nav().RegModif());
    EXPECT_EQ(w.log.starting("ClickSaveAfter"), std::vector<std::string>{"ClickSaveAfter(0)"});
    w.rs->CancelUpdate();
}

// The database's disk is full: the save says so in plain words, with what
// to do, and the change stays to save again once there is room.
TEST_P(ErrorTable, OnAFullDiskASaveSaysSoPlainlyAndKeepsTheChange)
{
    testsupport::DiscoLleno disk;
    Window w(kind());
    w.rs->MoveNext();
    w.window.nameBox().setText(QStringLiteral("Carla"));
    disk.llena();
    ScriptedPrompts prompts;
    prompts->expect(QStringLiteral("No queda espacio libre en el disco donde está la base de datos, y sin él no se "
                                   "puede trabajar con ella.\r\rLibere espacio en esa unidad (borre o lleve a otra "
                                   "unidad lo que no necesite) y repita la operación.\r\rNo se ha guardado el "
                                   "registro."),
                    mb::OKOnly + mb::Exclamation, kTitle, mb::OK);
    w.nav().RecordSave();
    EXPECT_GT(disk.escriturasRechazadas(), 0);
    disk.vacia();
    EXPECT_EQ(prompts->pendingAnswers(), 0u);
    EXPECT_EQ(prompts->messageBoxes().size(), 1u);
    EXPECT_EQ(w.people.names().at(1), QStringLiteral("Carlos"));
    EXPECT_TRUE(w.nav().RegModif());
    w.rs->CancelUpdate();
}

// The database's folder, on a share, lets its file change but takes no new
// file, so that no write can make its journal: the save says so in plain
// words, not that the open file is missing, and the change stays to save
// again once the folder takes files.
TEST_P(ErrorTable, InAFolderThatTakesNoNewFileASaveSaysSoPlainlyAndKeepsTheChange)
{
    testsupport::CarpetaDeRed share;
    testsupport::CarpetaCerrada folder;
    Window w(kind());
    w.rs->MoveNext();
    w.window.nameBox().setText(QStringLiteral("Carla"));
    folder.cierra(QFileInfo(w.cn->database().path()).absolutePath());
    ScriptedPrompts prompts;
    prompts->expect(QStringLiteral("La carpeta de la base de datos no deja crear en ella los archivos que el programa "
                                   "necesita junto a la base de datos: no se puede guardar ningún cambio.\r\rPida a "
                                   "quien administre esa carpeta (o el recurso compartido de la red donde está) que "
                                   "permita crear y borrar archivos en ella, o quite lo que ocupe el lugar de esos "
                                   "archivos, y repita la operación.\r\rNo se ha guardado el registro."),
                    mb::OKOnly + mb::Exclamation, kTitle, mb::OK);
    w.nav().RecordSave();
    EXPECT_GT(folder.archivosRechazados(), 0);
    folder.abre();
    EXPECT_EQ(prompts->pendingAnswers(), 0u);
    EXPECT_EQ(prompts->messageBoxes().size(), 1u);
    EXPECT_EQ(w.people.names().at(1), QStringLiteral("Carlos"));
    EXPECT_TRUE(w.nav().RegModif());
    prompts->expect(QStringLiteral("Registro guardado."), mb::OKOnly + mb::Information, kTitle, mb::OK);
    w.nav().RecordSave();
    EXPECT_EQ(w.people.names().at(1), QStringLiteral("Carla"));
}

// The database on a read-only medium (a write-protected stick, a share
// mounted read-only), in either journal: the save says the database is
// read-only, not that its folder takes no new file, and the change stays.
TEST_P(ErrorTable, OnAReadOnlyMediumASaveSaysTheDatabaseIsReadOnlyAndKeepsTheChange)
{
    for (const bool wal : {true, false}) {
        SCOPED_TRACE(wal ? "WAL" : "the rollback journal");
        PeopleDb people;
        const QString path = people.connect()->database().path();
        testsupport::poneDiario(path, wal);
        const auto visto = testsupport::enSoloLectura(QFileInfo(path).absolutePath(), [&] {
            const auto cn = people.connect();
            const auto rs = people.open(*cn);
            TestRecordWindow window(kind(), rs);
            rs->MoveNext();
            window.nameBox().setText(QStringLiteral("Carla"));
            window.nav().RecordSave();
            return QStringList{window.nav().RegModif() ? QStringLiteral("kept") : QStringLiteral("lost")};
        });
        if (!visto)
            return;
        const QString box = QStringLiteral(
            "La base de datos es de sólo lectura: no se puede guardar ningún cambio.\r\rCompruebe que el archivo de la "
            "base de datos y su carpeta admiten cambios (permisos, unidad protegida contra escritura) y repita la "
            "operación.\r\rNo se ha guardado el registro.");
        EXPECT_EQ(visto->cajas, QStringList{testsupport::caja(mb::OKOnly + mb::Exclamation, box)});
        EXPECT_EQ(visto->dicho, QStringList{QStringLiteral("kept")});
        EXPECT_EQ(people.names().at(1), QStringLiteral("Carlos"));
        EXPECT_EQ(testsupport::enWal(path), wal);
    }
}

// A program on the computer that holds the folder keeps the file open in
// WAL (a process of its own, that knows nothing of the share): a save from
// a desk that sees the folder on a share writes nothing and says why and
// what to do; the change stays, and once that program is closed the same
// save goes through, the file back in the rollback journal.
TEST_P(ErrorTable, WhileTheComputerHoldingTheFolderKeepsTheFileInWalASaveFromTheShareSaysWhatToDo)
{
    testsupport::CarpetaDeRed share;
    Window w(kind());
    w.rs->MoveNext();
    w.window.nameBox().setText(QStringLiteral("Carla"));
    const QString path = w.cn->database().path();
    QProcess holder;
    holder.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sqlite3, sys\n"
                                 "c = sqlite3.connect(sys.argv[1])\n"
                                 "mode = c.execute('PRAGMA journal_mode=WAL').fetchone()[0]\n"
                                 "c.execute('SELECT count(*) FROM PERSONAS').fetchall()\n"
                                 "print(mode, flush=True)\n"
                                 "sys.stdin.read()\n"),
                  path});
    ASSERT_TRUE(holder.waitForReadyRead(10000));
    ASSERT_EQ(holder.readAll().trimmed(), QByteArray("wal"));
    w.cn->database().setBusyTimeout(100);
    ScriptedPrompts prompts;
    prompts->expect(QStringLiteral("La base de datos está abierta en el ordenador que guarda su carpeta de una forma que "
                                   "no deja escribir en ella desde otro ordenador de la red: no se puede guardar ningún "
                                   "cambio desde este puesto mientras siga abierta así.\r\rCierre el programa en el "
                                   "ordenador donde está la carpeta de la base de datos y repita la operación; al volver "
                                   "a abrirlo allí, todos los puestos podrán trabajar a la vez. Si aun así no se puede, "
                                   "cierre también este programa y vuelva a abrirlo.\r\rNo se ha guardado el "
                                   "registro."),
                    mb::OKOnly + mb::Exclamation, kTitle, mb::OK);
    w.nav().RecordSave();
    EXPECT_EQ(prompts->pendingAnswers(), 0u);
    EXPECT_EQ(prompts->messageBoxes().size(), 1u);
    EXPECT_TRUE(w.nav().RegModif());

    holder.closeWriteChannel();
    ASSERT_TRUE(holder.waitForFinished(10000));
    EXPECT_EQ(w.people.names().at(1), QStringLiteral("Carlos"));
    prompts->expect(QStringLiteral("Registro guardado."), mb::OKOnly + mb::Information, kTitle, mb::OK);
    w.nav().RecordSave();
    EXPECT_EQ(w.people.names().at(1), QStringLiteral("Carla"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.read(20).mid(18), QByteArray("\x01\x01", 2));
}

TEST(RegistaRegErrors, PrintThroughTheHost)
{
    // Only RegistaReg calls ImprimeForm.
    struct Row {
        int error;
        bool mostrar;
        std::optional<Box> box;
    };
    const QString printCancelled = QStringLiteral("Impresión cancelada por el usuario");
    const std::vector<Row> table = {
        {vberr::PrinterError, false, Box{printCancelled, mb::Critical, kTitle}},
        {vberr::PrinterError, true, Box{printCancelled, mb::Critical, kTitle}},
        {5, true,
         Box{reportBoxText(5, platform::vbErrorDescription(5), QStringLiteral("CmdPrint_Click"), Kind::Reg),
             mb::Critical, kRegista}},
        {5, false, std::nullopt},
    };
    for (const Row& row : table) {
        SCOPED_TRACE("error " + std::to_string(row.error) + (row.mostrar ? "" : ", Mostrar set False"));
        Window w(Kind::Reg);
        w.nav().setAllowPrint(true);
        w.window.printError = row.error;
        w.log.mostrar = row.mostrar;
        ScriptedPrompts prompts;
        if (row.box)
            prompts->expect(row.box->text, row.box->flags, row.box->title, mb::OK);
        w.nav().clickButton(NavButton::Print);
        EXPECT_EQ(w.window.prints, 1);
        EXPECT_EQ(w.log.starting("Click"), (std::vector<std::string>{"ClickPrintBefore", "ClickPrintAfter(0)"}));
    }
}

TEST_P(ErrorTable, ControlesNavOnADeletedRow)
{
    // RegistaReg1 leaves silently; RegistaReg raises OnError first, and
    // neither shows a box.
    Window w(kind());
    w.rs->MoveNext();
    w.rs->Delete();
    w.log.clear();
    w.nav().setCaption(QStringLiteral("?"));
    w.nav().ControlesNav();
    EXPECT_EQ(w.nav().Caption(), QStringLiteral("?"));
    EXPECT_EQ(w.log.has("OnError(" + std::to_string(vberr::ProviderDeletedRow) + ",ControlesNav,"
                        + kindName(kind()) + ")"),
              kind() == Kind::Reg);
}

TEST_P(ErrorTable, ControlesNavOnAClosedRecordsetReportsWithItsBox)
{
    Window w(kind());
    w.rs->Close();
    const QString description = platform::db::recordsetError(db::dberr::ObjectClosed).description();
    ScriptedPrompts prompts;
    prompts->expect(reportBoxText(db::dberr::ObjectClosed, description, QStringLiteral("ControlesNav"), kind()),
                    mb::Critical, kRegista, mb::OK);
    w.nav().ControlesNav();
    EXPECT_TRUE(w.log.has("OnError(" + std::to_string(db::dberr::ObjectClosed) + ",ControlesNav,"
                          + kindName(kind()) + ")"));
}

INSTANTIATE_TEST_SUITE_P(Navigators, ErrorTable, ::testing::Values(Kind::Reg1, Kind::Reg),
                         [](const auto& info) { return kindName(info.param); });
