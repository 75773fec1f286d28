// Two program instances on one database file. Desk A's remittance stops at
// its update question (or its charge-date prompt, or between its count and
// its read); meanwhile desk B, a process of its own or a connection of its
// own, runs the run's remittance to its end, or deletes, cancels, unmarks,
// sends or regenerates invoices of A's file. A's file would charge what no
// invoice says: it is removed, nothing is marked and one box tells what
// changed. No box of A waits while A holds the database's write lock.
// Each case runs with the database on a local disk (WAL) and in a folder of
// a network share (the rollback journal, where a reader holds off a commit).

#include "tests/support/CarpetaDeRed.h"
#include "tests/support/GeneraRemesaPrueba.h"
#include "tests/support/MomentoDeLaRemesa.h"
#include "tests/support/OtroPuesto.h"
#include "tests/support/PreguntasPuestoA.h"
#include "tests/support/Tuberias.h"

#include "invoices/GeneraRecibos.h"
#include "invoices/PuntosRemesa.h"

#include "platform/ErrorReport.h"
#include "platform/ScriptedPromptService.h"

#include <QDataStream>
#include <QFileInfo>

#include <sqlite3.h>

#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

using namespace generaremesa;

namespace {

const QString kGroupedName = QStringLiteral("00123_REC20120405.PR1");

// Whether another desk could write now: a third connection takes the write
// lock and lets it go at once.
bool otroPuestoPuedeEscribir(const QString& cadena)
{
    platform::db::Connection tercero(cadena);
    tercero.Open();
    tercero.database().setBusyTimeout(50);
    const bool libre = sqlite3_exec(tercero.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (libre)
        sqlite3_exec(tercero.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
    return libre;
}

// Desk A's boxes, each checked to leave the database free for other desks;
// `alPreguntar` runs once, as the box `cuando` (the update question unless
// told) comes up.
class PuestoAVigilado : public platform::ScriptedPromptService {
public:
    explicit PuestoAVigilado(QString cadena) : cadena_(std::move(cadena)) {}
    std::function<void()> alPreguntar;
    QString cuando = kUpdateQuestion;
    QStringList conBloqueo; // boxes shown while no other desk could write

    int messageBox(const platform::MessageBoxRequest& request) override
    {
        if (!otroPuestoPuedeEscribir(cadena_))
            conBloqueo << request.text;
        if (request.text == cuando && alPreguntar)
            std::exchange(alPreguntar, nullptr)();
        return ScriptedPromptService::messageBox(request);
    }

private:
    QString cadena_;
};

// What desk B saw.
struct InformePuestoB {
    bool refresca = false;
    QStringList inesperadas;
    QStringList sinUsar;
};

class RemesaDosPuestos : public GeneraRemesaTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override
    {
        if (GetParam())
            enRed_.emplace();
        GeneraRemesaTest::SetUp();
        threeReceipts();
        aprilRun();
    }
    void TearDown() override
    {
        // A desk B never let go ends without doing anything.
        if (hijo_ > 0) {
            close(adelante_);
            close(informe_);
            waitpid(hijo_, nullptr, 0);
        }
        if (aviso_ >= 0)
            close(aviso_);
        if (GetParam()) {
            QFile file(db.path());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            EXPECT_EQ(file.read(20).mid(18), QByteArray("\x01\x01", 2)) << "the file kept its rollback journal";
        }
        GeneraRemesaTest::TearDown();
    }

    QString groupedPath() const { return folder() + kGroupedName; }

    // Desk B's process, forked before desk A opens the database; it waits.
    // With `antesDeRenombrar` it stops again once its marks are committed,
    // its file not yet renamed (puestoBHastaAntesDeRenombrar).
    void arrancaPuestoB(bool antesDeRenombrar = false)
    {
        // No SQLite connection crosses the fork; desk A opens its own again.
        if (app::DataEnv::TARVO().State() != platform::db::adStateClosed)
            app::DataEnv::TARVO().Close();
        db.connection().Close();
        int adelante[2];
        int informe[2];
        int aviso[2];
        ASSERT_EQ(pipe(adelante), 0);
        ASSERT_EQ(pipe(informe), 0);
        ASSERT_EQ(pipe(aviso), 0);
        hijo_ = fork();
        ASSERT_GE(hijo_, 0);
        if (hijo_ == 0) {
            close(adelante[1]);
            close(informe[0]);
            close(aviso[0]);
            if (antesDeRenombrar) {
                invoices::Recibos::setAlLlegarA([adelante, aviso](invoices::Recibos::PuntoRemesa punto) {
                    char c = 0;
                    if (punto == invoices::Recibos::PuntoRemesa::MarcasConfirmadas &&
                        (write(aviso[1], "m", 1) != 1 || read(adelante[0], &c, 1) < 0))
                        _exit(4);
                });
            }
            puestoB(adelante[0], informe[1]);
        }
        close(adelante[0]);
        close(informe[1]);
        close(aviso[1]);
        adelante_ = adelante[1];
        informe_ = informe[0];
        aviso_ = aviso[0];
        db.connection().Open();
    }

    // Desk B: the clerk runs the March run's remittance from the run window,
    // keeps the proposed name and marks the receipts.
    [[noreturn]] void puestoB(int adelante, int informe)
    {
        char c = 0;
        if (read(adelante, &c, 1) != 1)
            _exit(2);
        auto guion = std::make_shared<platform::ScriptedPromptService>();
        QStringList inesperadas;
        guion->setUnexpectedHandler([&](const QString& description) { inesperadas << description; });
        guion->expect(informationQuestion(folder()), mb::YesNo + mb::Information, kTitle, mb::Yes);
        guion->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
        guion->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
        guion->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
        guion->expect(createdBox(finalPath()), mb::Information, kTitle, mb::OK);
        guion->expect(updatedBox(3), mb::Information, kTitle, mb::OK);
        platform::setPrompts(guion);
        app::Globales::COMPRIMIR_REMESA = false; // B's own setting
        const bool refresca = invoices::GeneraRecibos(run(), services());
        QByteArray datos;
        QDataStream salida(&datos, QIODevice::WriteOnly);
        salida << refresca << inesperadas << guion->pendingDescriptions();
        _exit(testsupport::escribeTodo(informe, datos) ? 0 : 3);
    }

    // Lets desk B run until its marks are committed, its file still under
    // its temporary name.
    void puestoBHastaAntesDeRenombrar()
    {
        char c = 0;
        ASSERT_EQ(write(adelante_, "g", 1), 1);
        ASSERT_EQ(read(aviso_, &c, 1), 1);
    }

    // Lets desk B run to its end and reads what it saw.
    InformePuestoB puestoBHastaElFinal()
    {
        InformePuestoB visto;
        EXPECT_EQ(write(adelante_, "g", 1), 1);
        close(adelante_);
        const QByteArray datos = testsupport::leeHastaElFinal(informe_);
        close(informe_);
        int status = 0;
        waitpid(hijo_, &status, 0);
        hijo_ = -1;
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "desk B ended with status " << status;
        QDataStream entrada(datos);
        entrada >> visto.refresca >> visto.inesperadas >> visto.sinUsar;
        return visto;
    }

    void resetReceipts()
    {
        db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = CASE NUMFACT_FACTPAG WHEN '00002' THEN "
                                  "'D2' WHEN '00003' THEN 'D3' ELSE 'PE' END, PROXREM_FACTPAG = -1"));
    }

    // The invoices of run 0001 as stored: "00001:PE/1 00002:D2/1".
    QString runInvoices()
    {
        return platform::CStr(db.scalar(QStringLiteral(
            "SELECT COALESCE(group_concat(N, ' '), '') FROM (SELECT NUMFACT_FACTPAG || ':' || ESTRECIBO_FACTPAG || '/' || "
            "(PROXREM_FACTPAG <> 0) AS N FROM FACTURAS_PAGADORES WHERE NUM_FACT = '0001' ORDER BY NUMFACT_FACTPAG)")));
    }
    // Run 0001 as SetUp left it.
    void freshRun()
    {
        db.execute(QStringLiteral("DELETE FROM FACTURAS_PAGADORES WHERE NUM_FACT = '0001'"));
        generateRun(10.00, 25.50, 5.25);
        db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'D2' WHERE NUMFACT_FACTPAG = '00002'"));
        db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'D3' WHERE NUMFACT_FACTPAG = '00003'"));
    }
    // Run 0001's three invoices as a generation writes them: pending, marked.
    void generateRun(double first, double second, double third)
    {
        addInvoice({.number = QStringLiteral("00001"), .amount = first, .payer = QStringLiteral("11111111H"), .user = 10001});
        addInvoice({.number = QStringLiteral("00002"), .amount = second, .payer = QStringLiteral("22222222J"), .user = 10002});
        addInvoice({.number = QStringLiteral("00003"), .amount = third, .payer = QStringLiteral("33333333P"), .user = 10003});
    }
    std::shared_ptr<PuestoAVigilado> puestoA()
    {
        auto puesto = std::make_shared<PuestoAVigilado>(db.connectionString());
        puesto->setUnexpectedHandler([](const QString& description) {
            ADD_FAILURE() << "Unexpected prompt at desk A: " << description.toStdString();
        });
        return puesto;
    }

    std::optional<testsupport::CarpetaDeRed> enRed_;
    pid_t hijo_ = -1;
    int adelante_ = -1;
    int informe_ = -1;
    int aviso_ = -1;
};

TEST_P(RemesaDosPuestos, ReceiptsSentByTheOtherDeskMeanwhileRemoveTheFileAndMarkNothing)
{
    const QString threeOfFive = QStringLiteral("han cambiado 3 de las 5 facturas que incluye:");
    struct Case {
        const char* what;
        bool grouped;
        bool packed; // desk A's
        int answer;  // to desk A's update question
        QString box;
    } cases[] = {
        // Nothing of the run is left to send.
        // B's file of that very name stands: A names it as B's, not as removed.
        {"A's run remittance of the same run", false, false, mb::Yes,
         changedBox(QStringLiteral("han cambiado las 3 facturas que incluye:"), {kThreeSent}, fileOfAnotherDesk(kFileName),
                    false)},
        // April's two are.
        {"A's grouped remittance, kept unmarked", true, false, mb::No,
         changedBox(threeOfFive, {kThreeSent}, removedFile(kGroupedName), true)},
        {"A's grouped remittance, packed and marked", true, true, mb::Yes,
         changedBox(threeOfFive, {kThreeSent}, removedFile(kGroupedName, true), true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetReceipts();
        QFile::remove(finalPath());
        QFile::remove(groupedPath());
        summaries.clear();
        app::Globales::COMPRIMIR_REMESA = c.packed;
        arrancaPuestoB();

        auto puestoA = std::make_shared<PreguntasPuestoA>();
        puestoA->setUnexpectedHandler([](const QString& description) {
            ADD_FAILURE() << "Unexpected prompt at desk A: " << description.toStdString();
        });
        InformePuestoB visto;
        puestoA->alPreguntar = [&] {
            // A's file (and archive) complete and still unnamed; B's run goes through.
            EXPECT_EQ(folderFiles().size(), c.packed ? 2u : 1u);
            visto = puestoBHastaElFinal();
        };
        puestoA->expect(nameQuestion(c.grouped ? groupedPath() : finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
        puestoA->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, c.answer);
        if (c.answer == mb::Yes)
            puestoA->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
        puestoA->expect(c.box, mb::Critical, kTitle, mb::OK);
        const std::shared_ptr<platform::PromptService> anterior = platform::setPrompts(puestoA);
        const std::uint8_t resultado = invoices::Recibos::FicheroRecibosUsuarios(c.grouped, run(), services());
        platform::setPrompts(anterior);
        app::Globales::COMPRIMIR_REMESA = false;

        EXPECT_EQ(resultado, 0);
        EXPECT_EQ(puestoA->pendingAnswers(), 0u) << puestoA->pendingDescriptions().join(u'\n').toStdString();
        EXPECT_TRUE(visto.refresca);
        EXPECT_TRUE(visto.inesperadas.isEmpty()) << visto.inesperadas.join(u'\n').toStdString();
        EXPECT_TRUE(visto.sinUsar.isEmpty()) << visto.sinUsar.join(u'\n').toStdString();
        // B's file alone, its receipts marked by B; April's left as they were.
        EXPECT_EQ(folderFiles(), QStringList{kFileName});
        EXPECT_EQ(receiptStates(), (QStringList{"EM/0", "R2/0", "R3/0", "PE/1", "PE/1"}));
        EXPECT_TRUE(summaries.empty());
    }

    // Generated again, A's grouped file holds what is still pending.
    expectNamedAndMarked(groupedPath(), 2);
    EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(true, run(), services()), 2);
    EXPECT_EQ(summaries, (std::vector<std::pair<std::int32_t, std::int64_t>>{{2, 1400}}));
    EXPECT_EQ(receiptStates(), (QStringList{"EM/0", "R2/0", "R3/0", "EM/0", "EM/0"}));
    EXPECT_EQ(folderFiles(), (QStringList{kGroupedName, kFileName}));
}

// Both desks remit the run at once. B's marks commit first and B stops
// before its file takes its name, as A comes to mark: A finds the receipts
// sent, names the file of that name as B's (never as removed) and removes
// only its own temporary. Let go, B's file stands alone.
TEST_P(RemesaDosPuestos, TwoDesksReachingTheRenameTogetherLeaveOneFileAndTheLoserNamesItAsTheOthers)
{
    arrancaPuestoB(true);
    const auto puesto = puestoA();
    puesto->cuando = kUpdateNotice;
    QStringList mientras;
    puesto->alPreguntar = [&] {
        puestoBHastaAntesDeRenombrar();
        mientras = folderFiles();
    };
    puesto->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
    puesto->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
    puesto->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
    puesto->expect(changedBox(QStringLiteral("han cambiado las 3 facturas que incluye:"), {kThreeSent},
                              fileOfAnotherDesk(kFileName), false),
                   mb::Critical, kTitle, mb::OK);
    const std::shared_ptr<platform::PromptService> anterior = platform::setPrompts(puesto);
    const std::uint8_t resultado = remit();
    platform::setPrompts(anterior);

    EXPECT_EQ(resultado, 0);
    EXPECT_EQ(puesto->pendingAnswers(), 0u) << puesto->pendingDescriptions().join(u'\n').toStdString();
    EXPECT_TRUE(puesto->conBloqueo.isEmpty()) << puesto->conBloqueo.join(u'\n').toStdString();
    // Both temporaries while they met; A's own gone after its box, B's kept.
    EXPECT_EQ(mientras.size(), 2) << mientras.join(u' ').toStdString();
    const QStringList deB = folderFiles();
    ASSERT_EQ(deB.size(), 1);
    EXPECT_TRUE(mientras.contains(deB.first()));
    EXPECT_TRUE(deB.first().endsWith(QStringLiteral(".tmp")));

    const InformePuestoB visto = puestoBHastaElFinal();
    EXPECT_TRUE(visto.refresca);
    EXPECT_TRUE(visto.inesperadas.isEmpty()) << visto.inesperadas.join(u'\n').toStdString();
    EXPECT_TRUE(visto.sinUsar.isEmpty()) << visto.sinUsar.join(u'\n').toStdString();
    EXPECT_EQ(folderFiles(), QStringList{kFileName});
    EXPECT_EQ(receiptStates(), (QStringList{"EM/0", "R2/0", "R3/0", "PE/1", "PE/1"}));
    EXPECT_EQ(platform::CLng(db.scalar(QStringLiteral("SELECT COUNT(*) FROM REMESAS_EN_CURSO"))), 0);
}

// Desk B saves as desk A's marking begins: as A's transaction begins, or
// as A's marks are about to be written. B writes on A's thread with the
// program's own wait for a lock: kept waiting by A it would fail as locked.
// It gets in at once; A checks again what it is about to mark and marks it
// only while it still stands as the file charges it. In the rollback
// journal A's check reads outside any transaction and its one transaction
// holds the write lock for its marks from its start: B, kept waiting on
// A's thread, is refused with the plain lock text, and A marks the file as
// it stands (a desk of its own would wait for the marks alone).
TEST_P(RemesaDosPuestos, ADeskSavingAsTheMarkingBeginsGetsInAndWhatItChangedIsTold)
{
    struct Case {
        const char* what;
        bool atTheMarks; // else as the transaction begins
        QString save;    // desk B's
        bool touchesTheFile;
    } cases[] = {
        {"April's invoice unmarked as the transaction begins", false,
         QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = 0 WHERE NUMFACT_FACTPAG = '00004'"), false},
        {"April's invoice unmarked as the marks are written", true,
         QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = 0 WHERE NUMFACT_FACTPAG = '00004'"), false},
        {"one of the file's receipts sent as the transaction begins", false,
         QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'EM', PROXREM_FACTPAG = 0 "
                        "WHERE NUMFACT_FACTPAG = '00001'"),
         true},
        {"one of the file's receipts sent as the marks are written", true,
         QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'EM', PROXREM_FACTPAG = 0 "
                        "WHERE NUMFACT_FACTPAG = '00001'"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool heldOff = GetParam();
        const bool touchesTheFile = c.touchesTheFile && !heldOff;
        resetReceipts();
        QFile::remove(finalPath());
        summaries.clear();
        bool saved = false;
        QString refused;
        const auto deskB = [&] {
            if (std::exchange(saved, true))
                return;
            platform::db::Connection b(db.connectionString());
            b.Open();
            if (heldOff)
                b.database().setBusyTimeout(200); // it would wait in vain
            try {
                b.executeAction(c.save);
            } catch (const std::exception& error) {
                refused = platform::asVbError(error).description();
            }
        };
        platform::db::Connection& a = app::DataEnv::openedTARVO();
        std::function<void()> alEscribir;
        if (c.atTheMarks) {
            alEscribir = deskB;
            sqlite3_trace_v2(
                a.handle(), SQLITE_TRACE_STMT,
                [](unsigned, void* hook, void* stmt, void*) {
                    if (QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)))
                            .contains(QLatin1String("UPDATE \"FACTURAS_PAGADORES\" SET \"ESTRECIBO_FACTPAG\"")))
                        (*static_cast<std::function<void()>*>(hook))();
                    return 0;
                },
                &alEscribir);
        } else {
            a.events().beginTransComplete = [&](int level, const platform::db::ConnectionError* error) {
                if (level == 1 && !error)
                    deskB();
            };
        }
        prompts->clear();
        prompts->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
        prompts->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
        prompts->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
        if (touchesTheFile) {
            prompts->expect(
                changedBox(QStringLiteral("ha cambiado 1 de las 3 facturas que incluye:"),
                           {QStringLiteral("1 ya figura como enviada al banco (otra remesa ha enviado su recibo, o se ha "
                                           "cambiado el estado del recibo): este fichero la cobraría por segunda vez.")},
                           removedFile(kFileName), true),
                mb::Critical, kTitle, mb::OK);
        } else {
            prompts->expect(createdBox(finalPath()), mb::Information, kTitle, mb::OK);
            prompts->expect(updatedBox(3), mb::Information, kTitle, mb::OK);
        }
        const std::uint8_t resultado = remit();
        sqlite3_trace_v2(a.handle(), 0, nullptr, nullptr);
        a.events().beginTransComplete = nullptr;

        EXPECT_TRUE(saved);
        if (heldOff)
            EXPECT_EQ(refused, QStringLiteral("No se pudo actualizar; bloqueado actualmente."));
        else
            EXPECT_TRUE(refused.isEmpty()) << "desk B: " << refused.toStdString();
        EXPECT_EQ(prompts->pendingAnswers(), 0u) << prompts->pendingDescriptions().join(u'\n').toStdString();
        if (touchesTheFile) {
            EXPECT_EQ(resultado, 0);
            EXPECT_TRUE(folderFiles().isEmpty());
            EXPECT_EQ(receiptStates(), (QStringList{"EM/0", "D2/1", "D3/1", "PE/1", "PE/1"}));
        } else {
            EXPECT_EQ(resultado, 2);
            EXPECT_EQ(folderFiles(), QStringList{kFileName});
            EXPECT_EQ(receiptStates(),
                      (QStringList{"EM/0", "R2/0", "R3/0", heldOff ? "PE/1" : "PE/0", "PE/1"}));
        }
    }
}

} // namespace

namespace {

const QString kEliminadas3 = QStringLiteral("3 se han eliminado.");
const QString kImporte1 =
    QStringLiteral("1 tiene ahora otro importe a cobrar (u otro pagador) que el que cobraría este fichero.");

// Desk B, on its own connection, changes run 0001 while desk A waits at its
// update question. A's run remittance keeps no file, marks nothing and says
// what changed; no box of A waits with the database locked.
TEST_P(RemesaDosPuestos, AnotherDesksChangesToTheRunRemoveTheFileAndMarkNothing)
{
    const QString all = QStringLiteral("han cambiado las 3 facturas que incluye:");
    const QString unmarked =
        QStringLiteral("3 se han quitado de la remesa (se ha borrado su marca de \"Próx. Remesa\").");
    struct Case {
        const char* what;
        std::function<void()> deskB;
        int answer; // to desk A's update question
        QString box;
        QString after; // run 0001 as desk B left it
    } cases[] = {
        {"\"Eliminar Todas\"", [&] { db.execute(QStringLiteral("DELETE FROM FACTURAS_PAGADORES WHERE NUM_FACT = '0001'")); },
         mb::Yes, changedBox(all, {kEliminadas3}, removedFile(kFileName), false), QString()},
        {"the receipts set to ANULADO",
         [&] {
             db.execute(QStringLiteral(
                 "UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'AN', PROXREM_FACTPAG = 0 WHERE NUM_FACT = '0001'"));
         },
         mb::Yes,
         changedBox(all,
                    {QStringLiteral(
                        "3 se han anulado, o ya no tienen un estado de factura o de recibo que entre en la remesa.")},
                    removedFile(kFileName), false),
         QStringLiteral("00001:AN/0 00002:AN/0 00003:AN/0")},
        {"one invoice deleted, the next renumbered",
         [&] {
             db.execute(QStringLiteral("DELETE FROM FACTURAS_PAGADORES WHERE NUMFACT_FACTPAG = '00002'"));
             db.execute(QStringLiteral(
                 "UPDATE FACTURAS_PAGADORES SET NUMFACT_FACTPAG = '00002' WHERE NUMFACT_FACTPAG = '00003'"));
         },
         mb::Yes,
         changedBox(QStringLiteral("han cambiado 2 de las 3 facturas que incluye:"),
                    {QStringLiteral("1 se ha eliminado."), kImporte1}, removedFile(kFileName), true),
         QStringLiteral("00001:PE/1 00002:D3/1")},
        {"the \"Próx. Rem.\" marks cleared",
         [&] { db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = 0 WHERE NUM_FACT = '0001'")); },
         mb::Yes, changedBox(all, {unmarked}, removedFile(kFileName), false),
         QStringLiteral("00001:PE/0 00002:D2/0 00003:D3/0")},
        {"the marks cleared, the file kept unmarked",
         [&] { db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = 0 WHERE NUM_FACT = '0001'")); },
         mb::No, changedBox(all, {unmarked}, removedFile(kFileName), false),
         QStringLiteral("00001:PE/0 00002:D2/0 00003:D3/0")},
        {"the receipts set to EMITIDO by hand",
         [&] {
             db.execute(QStringLiteral(
                 "UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'EM', PROXREM_FACTPAG = 0 WHERE NUM_FACT = '0001'"));
         },
         mb::Yes, changedBox(all, {kThreeSent}, removedFile(kFileName), false),
         QStringLiteral("00001:EM/0 00002:EM/0 00003:EM/0")},
        // Same numbers, new amounts: the file charges what they said before.
        {"\"Eliminar Todas\", a new price, the run generated again",
         [&] {
             db.execute(QStringLiteral("DELETE FROM FACTURAS_PAGADORES WHERE NUM_FACT = '0001'"));
             generateRun(11.00, 27.50, 5.75);
         },
         mb::Yes,
         changedBox(all,
                    {QStringLiteral("3 tienen ahora otro importe a cobrar (u otro pagador) que el que cobraría este "
                                    "fichero.")},
                    removedFile(kFileName), true),
         QStringLiteral("00001:PE/1 00002:PE/1 00003:PE/1")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshRun();
        summaries.clear();
        const auto puesto = puestoA();
        puesto->alPreguntar = c.deskB;
        puesto->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
        puesto->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, c.answer);
        if (c.answer == mb::Yes)
            puesto->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
        puesto->expect(c.box, mb::Critical, kTitle, mb::OK);
        // The charge-date prompt leaves the database free too.
        invoices::Recibos::ServiciosRemesa servicios = services();
        const auto pideFecha = servicios.pideFecha;
        servicios.pideFecha = [&](const QString& mensaje, const QString& titulo, DateValue& defecto) {
            if (!otroPuestoPuedeEscribir(db.connectionString()))
                puesto->conBloqueo << mensaje;
            return pideFecha(mensaje, titulo, defecto);
        };
        const std::shared_ptr<platform::PromptService> anterior = platform::setPrompts(puesto);
        const std::uint8_t resultado = invoices::Recibos::FicheroRecibosUsuarios(false, run(), servicios);
        platform::setPrompts(anterior);

        EXPECT_EQ(resultado, 0);
        EXPECT_EQ(puesto->pendingAnswers(), 0u) << puesto->pendingDescriptions().join(u'\n').toStdString();
        EXPECT_TRUE(puesto->conBloqueo.isEmpty()) << puesto->conBloqueo.join(u'\n').toStdString();
        EXPECT_TRUE(folderFiles().isEmpty());
        EXPECT_TRUE(summaries.empty());
        EXPECT_EQ(runInvoices(), c.after);
    }
}

// Desk B saves a user's account as it was while desk A waits at its update
// question, then changes an amount while A's first round of checks reads
// that user's invoice again (after the round began, so that it cannot see
// it): A's marks are refused as stale and the next round, reading only
// what changed since, finds the amount. The file is removed and nothing is
// marked.
TEST_P(RemesaDosPuestos, AChangeCommittedWhileARoundChecksIsFoundByTheNextRound)
{
    if (GetParam())
        GTEST_SKIP() << "in the rollback journal the rounds read outside any transaction: there is no stale round "
                        "(AChangeCommittedBetweenTheChecksReadsByAnotherProcessIsFound)";
    freshRun();
    summaries.clear();
    const auto puesto = puestoA();
    bool cambiado = false;
    puesto->alPreguntar = [&] {
        db.execute(QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = CCCPAG_USU WHERE COD_USU = 10003"));
        app::DataEnv::TARVO().events().willExecute = [&](const QString& sql) {
            if (cambiado || !sql.contains(QStringLiteral("CONS_RECIBO_DETALLES-AGRUPADO")))
                return;
            ASSERT_TRUE(app::DataEnv::TARVO().database().inTransaction());
            cambiado = true;
            db.execute(QStringLiteral(
                "UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = 11 WHERE NUMFACT_FACTPAG = '00001'"));
        };
    };
    puesto->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
    puesto->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
    puesto->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
    puesto->expect(changedBox(QStringLiteral("ha cambiado 1 de las 3 facturas que incluye:"), {kImporte1},
                              removedFile(kFileName), true),
                   mb::Critical, kTitle, mb::OK);
    const std::shared_ptr<platform::PromptService> anterior = platform::setPrompts(puesto);
    const std::uint8_t resultado = invoices::Recibos::FicheroRecibosUsuarios(false, run(), services());
    platform::setPrompts(anterior);
    app::DataEnv::TARVO().events().willExecute = nullptr;

    EXPECT_TRUE(cambiado);
    EXPECT_EQ(resultado, 0);
    EXPECT_EQ(puesto->pendingAnswers(), 0u) << puesto->pendingDescriptions().join(u'\n').toStdString();
    EXPECT_TRUE(puesto->conBloqueo.isEmpty()) << puesto->conBloqueo.join(u'\n').toStdString();
    EXPECT_TRUE(folderFiles().isEmpty());
    EXPECT_TRUE(summaries.empty());
    EXPECT_EQ(runInvoices(), QStringLiteral("00001:PE/1 00002:D2/1 00003:D3/1"));
}

// Desk B, a process of its own, saves at one moment of desk A's check: as
// A's round reads the change log (its position already taken), as it reads
// an invoice again, or once its reads are over, as its marks take the
// write lock. A holds no lock there in the rollback journal (each read is a
// transaction of its own) and B's save goes in at once; in WAL it goes in
// beside A's snapshot. Either way what B committed between A's reads is
// found: the file is removed, nothing is marked and the box tells it.
TEST_P(RemesaDosPuestos, AChangeCommittedBetweenTheChecksReadsByAnotherProcessIsFound)
{
    using Momento = testsupport::MomentoDeLaRemesa;
    const QString one = QStringLiteral("ha cambiado 1 de las 3 facturas que incluye:");
    const QString unmarked =
        QStringLiteral("1 se ha quitado de la remesa (se ha borrado su marca de \"Próx. Remesa\").");
    const QString account = QStringLiteral("1 tiene ahora otra cuenta de cargo que la que cargaría este fichero (se ha "
                                           "cambiado la cuenta bancaria de su usuario).");
    const QString amount =
        QStringLiteral("UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = 11 WHERE NUMFACT_FACTPAG = '00001'");
    const auto desmarca = [&] {
        db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = 0 WHERE NUMFACT_FACTPAG = '00002'"));
    };
    struct Case {
        const char* what;
        Momento momento;
        std::function<void()> save; // desk B's, in its process
        QString change;             // the box's line
    } cases[] = {
        {"an amount, as the round reads the log", Momento::LeyendoElRegistro, [&] { db.execute(amount); }, kImporte1},
        {"an amount, as the round reads an invoice", Momento::LeyendoUnaFactura, [&] { db.execute(amount); }, kImporte1},
        {"an amount, as the marks begin", Momento::AlMarcar, [&] { db.execute(amount); }, kImporte1},
        {"a mark cleared, as the round reads an invoice", Momento::LeyendoUnaFactura, desmarca, unmarked},
        {"a mark cleared, as the marks begin", Momento::AlMarcar, desmarca, unmarked},
        {"a line added (not logged), as the marks begin", Momento::AlMarcar,
         [&] {
             db.addInvoiceLine(
                 {.contract = kCto, .number = QStringLiteral("00002"), .order = 2, .unitPrice = 3, .units = 1});
         },
         kImporte1},
        {"a user's account, as the marks begin", Momento::AlMarcar,
         [&] {
             db.execute(QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = '01820508336148290738' WHERE COD_USU = 10002"));
         },
         account},
        {"an invoice deleted, as the round reads the log", Momento::LeyendoElRegistro,
         [&] { db.execute(QStringLiteral("DELETE FROM FACTURAS_PAGADORES WHERE NUMFACT_FACTPAG = '00003'")); },
         QStringLiteral("1 se ha eliminado.")},
        // The log cannot tell what changed across a change of the schema:
        // the marks let the lock go and every invoice is read again first.
        {"an amount and the schema, as the marks begin", Momento::AlMarcar,
         [&] {
             db.execute(amount);
             db.execute(QStringLiteral("CREATE TABLE OTRA_TABLA (A)"));
         },
         kImporte1},
        {"the schema alone, as the marks begin: the file is marked", Momento::AlMarcar,
         [&] { db.execute(QStringLiteral("CREATE TABLE OTRA_TABLA (A)")); }, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshRun();
        db.execute(QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = '21000418450200051332'"));
        db.execute(QStringLiteral("DROP TABLE IF EXISTS OTRA_TABLA"));
        QFile::remove(finalPath());

        // Desk B waits for its moment, saves on a connection of its own and
        // says whether the save went in.
        testsupport::OtroPuesto puestoB(db, c.save);

        // Desk A, from its update question on.
        const auto puesto = puestoA();
        std::unique_ptr<testsupport::EnElMomento> momento;
        puesto->alPreguntar = [&] {
            // A save that touches none of the file's amounts, so that the
            // round reads the log and invoice 00003 again.
            db.execute(QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = CCCPAG_USU WHERE COD_USU = 10003"));
            momento = std::make_unique<testsupport::EnElMomento>(app::DataEnv::openedTARVO().handle(), c.momento,
                                                                 [&] { puestoB.actua(); });
        };
        puesto->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
        puesto->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
        puesto->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
        if (c.change.isEmpty()) {
            puesto->expect(createdBox(finalPath()), mb::Information, kTitle, mb::OK);
            puesto->expect(updatedBox(3), mb::Information, kTitle, mb::OK);
        } else {
            puesto->expect(changedBox(one, {c.change}, removedFile(kFileName), true), mb::Critical, kTitle, mb::OK);
        }
        const std::shared_ptr<platform::PromptService> anterior = platform::setPrompts(puesto);
        const std::uint8_t resultado = invoices::Recibos::FicheroRecibosUsuarios(false, run(), services());
        platform::setPrompts(anterior);
        momento.reset();

        EXPECT_EQ(puestoB.termina(), '1') << "desk B's save did not go in at once";
        EXPECT_EQ(puesto->pendingAnswers(), 0u) << puesto->pendingDescriptions().join(u'\n').toStdString();
        EXPECT_TRUE(puesto->conBloqueo.isEmpty()) << puesto->conBloqueo.join(u'\n').toStdString();
        const bool marcada = c.change.isEmpty();
        EXPECT_EQ(resultado, marcada ? 2 : 0);
        EXPECT_EQ(folderFiles(), marcada ? QStringList{kFileName} : QStringList());
        if (marcada)
            EXPECT_EQ(runInvoices(), QStringLiteral("00001:EM/0 00002:R2/0 00003:R3/0"));
        else
            EXPECT_EQ(platform::CLng(db.scalar(QStringLiteral("SELECT COUNT(*) FROM FACTURAS_PAGADORES WHERE NUM_FACT = "
                                                              "'0001' AND ESTRECIBO_FACTPAG IN ('EM', 'R1', 'R2', 'R3')"))),
                      0)
                << "nothing is marked";
    }
}

// Another desk holding the database when desk A marks its receipts: A's
// marks wait for it and give up, the box says so plainly, no file is kept
// and nothing is marked.
TEST_P(RemesaDosPuestos, AnotherDeskHoldingTheDatabaseAtTheMarksIsSaidPlainly)
{
    freshRun();
    summaries.clear();
    platform::db::Connection tercero(db.connectionString());
    tercero.Open();
    const auto puesto = puestoA();
    puesto->alPreguntar = [&] {
        ASSERT_EQ(sqlite3_exec(tercero.handle(), "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    };
    QStringList inesperadas;
    puesto->setUnexpectedHandler([&](const QString& description) { inesperadas << description; });
    puesto->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
    puesto->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
    puesto->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
    puesto->expect(QStringLiteral("Otro puesto está guardando cambios en la base de datos en este momento y no se ha "
                                  "podido escribir en ella.\r\rEspere un momento y repita la operación.\r\rNo se ha "
                                  "cambiado nada."),
                   mb::OKOnly + mb::Exclamation, kTitle, mb::OK);
    puesto->expect(QStringLiteral("Error al actualizar las \"Facturas de Pagadores\".\r\rNo se ha efectuado ningún cambio "
                                  "en la Base de Datos.\r\rNo se ha generado el fichero de remesa \"") +
                       kFileName +
                       QStringLiteral("\": sin marcar sus recibos como emitidos, la próxima remesa volvería a cobrarlos. "
                                      "Resuelva el problema y genere la remesa de nuevo."),
                   mb::Critical, kTitle, mb::OK);
    const std::shared_ptr<platform::PromptService> anterior = platform::setPrompts(puesto);
    const std::uint8_t resultado = invoices::Recibos::FicheroRecibosUsuarios(false, run(), services());
    platform::setPrompts(anterior);
    sqlite3_exec(tercero.handle(), "ROLLBACK", nullptr, nullptr, nullptr);

    EXPECT_EQ(resultado, 0);
    EXPECT_EQ(puesto->pendingAnswers(), 0u) << puesto->pendingDescriptions().join(u'\n').toStdString();
    EXPECT_EQ(inesperadas, QStringList{}) << inesperadas.join(u'\n').toStdString();
    EXPECT_TRUE(folderFiles().isEmpty());
    EXPECT_TRUE(summaries.empty());
    EXPECT_EQ(runInvoices(), QStringLiteral("00001:PE/1 00002:D2/1 00003:D3/1"));
}

// Every kind of change at once, in the grouped remittance of both runs:
// one box counts each.
TEST_P(RemesaDosPuestos, OneBoxTellsEachKindOfChange)
{
    const auto puesto = puestoA();
    puesto->alPreguntar = [&] {
        db.execute(QStringLiteral("DELETE FROM FACTURAS_PAGADORES WHERE NUMFACT_FACTPAG = '00001'"));
        db.execute(QStringLiteral(
            "UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'AN', PROXREM_FACTPAG = 0 WHERE NUMFACT_FACTPAG = '00002'"));
        db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = 0 WHERE NUMFACT_FACTPAG = '00003'"));
        db.execute(QStringLiteral(
            "UPDATE FACTURAS_PAGADORES_DETALLES SET PRECUNID_FACTPAGDET = 8 WHERE NUMFACT_FACTPAG = '00004'"));
        db.execute(QStringLiteral(
            "UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'EM', PROXREM_FACTPAG = 0 WHERE NUMFACT_FACTPAG = '00005'"));
    };
    puesto->expect(nameQuestion(groupedPath()), mb::YesNo + mb::Question, kTitle, mb::No);
    puesto->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
    puesto->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
    puesto->expect(
        changedBox(QStringLiteral("han cambiado las 5 facturas que incluye:"),
                   {QStringLiteral("1 ya figura como enviada al banco (otra remesa ha enviado su recibo, o se ha cambiado "
                                   "el estado del recibo): este fichero la cobraría por segunda vez."),
                    QStringLiteral("1 se ha eliminado."),
                    QStringLiteral(
                        "1 se ha anulado, o ya no tiene un estado de factura o de recibo que entre en la remesa."),
                    QStringLiteral("1 se ha quitado de la remesa (se ha borrado su marca de \"Próx. Remesa\")."),
                    kImporte1},
                   removedFile(kGroupedName), true),
        mb::Critical, kTitle, mb::OK);
    const std::shared_ptr<platform::PromptService> anterior = platform::setPrompts(puesto);
    const std::uint8_t resultado = invoices::Recibos::FicheroRecibosUsuarios(true, run(), services());
    platform::setPrompts(anterior);

    EXPECT_EQ(resultado, 0);
    EXPECT_EQ(puesto->pendingAnswers(), 0u) << puesto->pendingDescriptions().join(u'\n').toStdString();
    EXPECT_TRUE(puesto->conBloqueo.isEmpty()) << puesto->conBloqueo.join(u'\n').toStdString();
    EXPECT_TRUE(folderFiles().isEmpty());
    EXPECT_EQ(runInvoices(), QStringLiteral("00002:AN/0 00003:D3/0"));
    EXPECT_EQ(receiptOf(QStringLiteral("00004")), QStringLiteral("PE/1"));
    EXPECT_EQ(receiptOf(QStringLiteral("00005")), QStringLiteral("EM/0"));
}

// Desk B changes, in the user or payer window, the bank account a file
// charges while desk A waits at one of its prompts: the service user's for
// a run's file, the payer's for a grouped one. A's file is removed, nothing
// is marked and the box says so. An account the file does not charge
// changes nothing.
TEST_P(RemesaDosPuestos, AnAccountChangedMeanwhileRemovesTheFileAndMarksNothing)
{
    const QString usuario =
        QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = '01820508336148290738' WHERE COD_USU = 10002");
    const QString pagador =
        QStringLiteral("UPDATE PAGADORES SET CCC_PAG = '01820508336148290738' WHERE NIF_PAG = '11111111H'");
    const QString kFecha = QStringLiteral("(date prompt)");
    const QString runBox = changedBox(
        QStringLiteral("ha cambiado 1 de las 3 facturas que incluye:"),
        {QStringLiteral("1 tiene ahora otra cuenta de cargo que la que cargaría este fichero (se ha cambiado la cuenta "
                        "bancaria de su usuario).")},
        removedFile(kFileName), true);
    struct Case {
        const char* what;
        bool grouped;
        QString save; // desk B's
        QString at;   // where desk A waits
        int answer;   // to the update question
        QString box;  // empty: the file kept and marked
    } cases[] = {
        {"the user's account, at the update question", false, usuario, kUpdateQuestion, mb::Yes, runBox},
        {"the user's account, the file kept unmarked", false, usuario, kUpdateQuestion, mb::No, runBox},
        {"the user's account, at the notice before the marks", false, usuario, kUpdateNotice, mb::Yes, runBox},
        {"the user's account, at the charge date", false, usuario, kFecha, mb::Yes, runBox},
        {"the payer's account, grouped", true, pagador, kUpdateQuestion, mb::Yes,
         changedBox(QStringLiteral("han cambiado 2 de las 5 facturas que incluye:"),
                    {QStringLiteral("2 tienen ahora otra cuenta de cargo que la que cargaría este fichero (se ha "
                                    "cambiado la cuenta bancaria de sus pagadores).")},
                    removedFile(kGroupedName), true)},
        {"the payer's account, in a run's file", false, pagador, kUpdateQuestion, mb::Yes, QString()},
        {"the user's account, in a grouped file", true, usuario, kUpdateQuestion, mb::Yes, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetReceipts();
        db.execute(QStringLiteral("UPDATE USUARIOS SET CCCPAG_USU = '21000418450200051332'"));
        db.execute(QStringLiteral("UPDATE PAGADORES SET CCC_PAG = '21000418450200051332'"));
        QFile::remove(finalPath());
        QFile::remove(groupedPath());
        const QString path = c.grouped ? groupedPath() : finalPath();
        const auto puesto = puestoA();
        const auto deskB = [&] { db.execute(c.save); };
        puesto->cuando = c.at;
        puesto->alPreguntar = deskB;
        invoices::Recibos::ServiciosRemesa servicios = services();
        const auto pideFecha = servicios.pideFecha;
        servicios.pideFecha = [&](const QString& mensaje, const QString& titulo, DateValue& defecto) {
            if (c.at == kFecha)
                deskB();
            return pideFecha(mensaje, titulo, defecto);
        };
        puesto->expect(nameQuestion(path), mb::YesNo + mb::Question, kTitle, mb::No);
        puesto->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, c.answer);
        if (c.answer == mb::Yes)
            puesto->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
        if (!c.box.isEmpty()) {
            puesto->expect(c.box, mb::Critical, kTitle, mb::OK);
        } else {
            puesto->expect(createdBox(path), mb::Information, kTitle, mb::OK);
            puesto->expect(updatedBox(c.grouped ? 5 : 3), mb::Information, kTitle, mb::OK);
        }
        const std::shared_ptr<platform::PromptService> anterior = platform::setPrompts(puesto);
        const std::uint8_t resultado = invoices::Recibos::FicheroRecibosUsuarios(c.grouped, run(), servicios);
        platform::setPrompts(anterior);

        EXPECT_EQ(puesto->pendingAnswers(), 0u) << puesto->pendingDescriptions().join(u'\n').toStdString();
        EXPECT_TRUE(puesto->conBloqueo.isEmpty()) << puesto->conBloqueo.join(u'\n').toStdString();
        if (!c.box.isEmpty()) {
            EXPECT_EQ(resultado, 0);
            EXPECT_TRUE(folderFiles().isEmpty());
            EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D2/1", "D3/1", "PE/1", "PE/1"}));
        } else {
            EXPECT_EQ(resultado, 2);
            EXPECT_EQ(folderFiles(), QStringList{QFileInfo(path).fileName()});
            EXPECT_EQ(receiptStates(), c.grouped ? (QStringList{"EM/0", "R2/0", "R3/0", "EM/0", "EM/0"})
                                                 : (QStringList{"EM/0", "R2/0", "R3/0", "PE/1", "PE/1"}));
        }
    }
}

// Desk A's grouped remittance waits at its charge-date prompt while desk B
// remits the March run: the receipts B sent are told as such, not as a
// payer or user missing from the contract.
TEST_P(RemesaDosPuestos, TheGroupedRemittanceHeldAtItsChargeDateTellsTheReceiptsSentMeanwhile)
{
    arrancaPuestoB();
    const auto puesto = puestoA();
    puesto->expect(nameQuestion(groupedPath()), mb::YesNo + mb::Question, kTitle, mb::No);
    puesto->expect(changedBox(QStringLiteral("han cambiado 3 de las 5 facturas que incluye:"), {kThreeSent},
                              QStringLiteral("No se ha generado ningún fichero de remesa."), true),
                   mb::Critical, kTitle, mb::OK);
    InformePuestoB visto;
    invoices::Recibos::ServiciosRemesa servicios = services();
    const auto pideFecha = servicios.pideFecha;
    servicios.pideFecha = [&](const QString& mensaje, const QString& titulo, DateValue& defecto) {
        if (hijo_ > 0)
            visto = puestoBHastaElFinal();
        return pideFecha(mensaje, titulo, defecto);
    };
    const std::shared_ptr<platform::PromptService> anterior = platform::setPrompts(puesto);
    const std::uint8_t resultado = invoices::Recibos::FicheroRecibosUsuarios(true, run(), servicios);
    platform::setPrompts(anterior);

    EXPECT_EQ(resultado, 0);
    EXPECT_EQ(puesto->pendingAnswers(), 0u) << puesto->pendingDescriptions().join(u'\n').toStdString();
    EXPECT_TRUE(puesto->conBloqueo.isEmpty()) << puesto->conBloqueo.join(u'\n').toStdString();
    EXPECT_TRUE(visto.refresca);
    EXPECT_TRUE(visto.inesperadas.isEmpty()) << visto.inesperadas.join(u'\n').toStdString();
    EXPECT_TRUE(visto.sinUsar.isEmpty()) << visto.sinUsar.join(u'\n').toStdString();
    EXPECT_EQ(folderFiles(), QStringList{kFileName});
    EXPECT_EQ(receiptStates(), (QStringList{"EM/0", "R2/0", "R3/0", "PE/1", "PE/1"}));
}

// Desk B takes the "Próx. Remesa" mark off invoice 00002 as desk A's grouped
// remittance reads by payer, and puts it back before A checks that every
// invoice it counted went into a receipt. A tells that an invoice changed
// meanwhile, as for any other change, and nothing else (not that its payer
// or user is missing, nor a failure to write): no file, nothing marked.
TEST_P(RemesaDosPuestos, AMarkTakenOffAndPutBackWhileTheGroupedRemittanceReadsIsToldAsAChange)
{
    int paso = 0;
    auto gancho = std::make_unique<testsupport::AlEmpezarSentencia>(
        app::DataEnv::openedTARVO().handle(), [&](const QString& sql) {
            const bool porPagador = sql.contains(QLatin1String("P.NIF_PAG = ?3"));
            if (paso == 0 && porPagador) {
                ++paso;
                db.execute(
                    QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = 0 WHERE NUMFACT_FACTPAG = '00002'"));
            } else if (paso == 1 && !porPagador) {
                ++paso;
                db.execute(
                    QStringLiteral("UPDATE FACTURAS_PAGADORES SET PROXREM_FACTPAG = -1 WHERE NUMFACT_FACTPAG = '00002'"));
            }
        });
    const auto puesto = puestoA();
    puesto->expect(nameQuestion(groupedPath()), mb::YesNo + mb::Question, kTitle, mb::No);
    puesto->expect(changedBox(QStringLiteral("ha cambiado 1 de las 5 facturas que incluye:"), {kImporte1},
                              QStringLiteral("No se ha generado ningún fichero de remesa."), true),
                   mb::Critical, kTitle, mb::OK);
    const std::shared_ptr<platform::PromptService> anterior = platform::setPrompts(puesto);
    const std::uint8_t resultado = invoices::Recibos::FicheroRecibosUsuarios(true, run(), services());
    platform::setPrompts(anterior);
    gancho.reset();

    EXPECT_EQ(paso, 2);
    EXPECT_EQ(resultado, 0);
    EXPECT_EQ(puesto->pendingAnswers(), 0u) << puesto->pendingDescriptions().join(u'\n').toStdString();
    EXPECT_TRUE(puesto->conBloqueo.isEmpty()) << puesto->conBloqueo.join(u'\n').toStdString();
    EXPECT_TRUE(folderFiles().isEmpty());
    EXPECT_EQ(receiptStates(), (QStringList{"PE/1", "D2/1", "D3/1", "PE/1", "PE/1"}));
    EXPECT_TRUE(summaries.empty());

    // Generated again as it stands, every receipt goes.
    expectNamedAndMarked(groupedPath(), 5);
    EXPECT_EQ(invoices::Recibos::FicheroRecibosUsuarios(true, run(), services()), 2);
    EXPECT_EQ(receiptStates(), (QStringList{"EM/0", "R2/0", "R3/0", "EM/0", "EM/0"}));
}

// Desk A counts the run's invoices; desk B marks their receipts sent before
// A reads them. A says they changed, not that they are of zero amount.
TEST_P(RemesaDosPuestos, InvoicesSentBetweenTheCountAndTheReadAreToldAsChanged)
{
    bool marcadas = false;
    app::DataEnv::openTARVO();
    app::DataEnv::TARVO().events().willExecute = [&](const QString& sql) {
        if (marcadas || !sql.contains(QStringLiteral("CONS_RECIBO_DETALLES-AGRUPADO")))
            return;
        marcadas = true;
        db.execute(QStringLiteral(
            "UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'EM', PROXREM_FACTPAG = 0 WHERE NUM_FACT = '0001'"));
    };
    const auto puesto = puestoA();
    puesto->expect(
        QStringLiteral("La operación no se puede realizar: mientras se preparaba esta remesa, en otro puesto han "
                       "cambiado las 3 facturas que cumplían los requisitos para incluirse en ella (otra remesa ha "
                       "enviado sus recibos al banco, o se han eliminado, anulado o quitado de la remesa). Ya no queda "
                       "ninguna que incluir.\r\rNo se ha generado ningún fichero de remesa."),
        mb::Critical, kTitle, mb::OK);
    const std::shared_ptr<platform::PromptService> anterior = platform::setPrompts(puesto);
    const std::uint8_t resultado = remit();
    platform::setPrompts(anterior);
    app::DataEnv::TARVO().events().willExecute = nullptr;

    EXPECT_TRUE(marcadas);
    EXPECT_EQ(resultado, 0);
    EXPECT_EQ(puesto->pendingAnswers(), 0u) << puesto->pendingDescriptions().join(u'\n').toStdString();
    EXPECT_TRUE(folderFiles().isEmpty());
}

} // namespace

INSTANTIATE_TEST_SUITE_P(Diarios, RemesaDosPuestos, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("CarpetaDeRed") : std::string("DiscoLocal");
                         });
