// Two program instances on one database file. Desk A's remittance stops at
// its update question; meanwhile desk B, a process of its own with its own
// connection, runs the run's remittance from the run window to its end and
// marks its receipts. A's file would charge them again: it is removed and
// nothing is marked.

#include "tests/support/GeneraRemesaPrueba.h"

#include "invoices/GeneraRecibos.h"

#include "platform/ErrorReport.h"
#include "platform/ScriptedPromptService.h"

#include <QDataStream>

#include <cerrno>
#include <functional>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>

using namespace generaremesa;

namespace {

const QString kGroupedName = QStringLiteral("00123_REC20120405.PR1");

// Desk A's boxes: `alPreguntar` runs once, as the update question comes up.
class PreguntasPuestoA : public platform::ScriptedPromptService {
public:
    std::function<void()> alPreguntar;

    int messageBox(const platform::MessageBoxRequest& request) override
    {
        if (request.text == kUpdateQuestion && alPreguntar)
            std::exchange(alPreguntar, nullptr)();
        return ScriptedPromptService::messageBox(request);
    }
};

// What desk B saw.
struct InformePuestoB {
    bool refresca = false;
    QStringList inesperadas;
    QStringList sinUsar;
};

bool escribeTodo(int fd, const QByteArray& datos)
{
    qsizetype hecho = 0;
    while (hecho < datos.size()) {
        const ssize_t n = write(fd, datos.constData() + hecho, static_cast<size_t>(datos.size() - hecho));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        hecho += n;
    }
    return true;
}

class RemesaDosPuestos : public GeneraRemesaTest {
protected:
    void SetUp() override
    {
        GeneraRemesaTest::SetUp();
        threeReceipts();
        // April's run, still to be remitted: only the grouped remittance takes it.
        db.addRun({.contract = kCto, .number = QStringLiteral("0002"), .month = 4, .pricesIncludeVat = true});
        for (const auto& [number, payer, user] : {std::tuple{"00004", "11111111H", 10001}, {"00005", "22222222J", 10002}}) {
            db.addInvoice({.contract = kCto, .number = QString::fromLatin1(number), .run = QStringLiteral("0002"),
                           .payer = QString::fromLatin1(payer), .user = user});
            db.addInvoiceLine({.contract = kCto, .number = QString::fromLatin1(number), .unitPrice = 7, .units = 1});
        }
        db.execute(QStringLiteral("UPDATE FACTURACION SET DESCRIPCION_FACT = 'COMEDOR ESCOLAR'"));
        numbers << QStringLiteral("00004") << QStringLiteral("00005");
    }
    void TearDown() override
    {
        // A desk B never let go ends without doing anything.
        if (hijo_ > 0) {
            close(adelante_);
            close(informe_);
            waitpid(hijo_, nullptr, 0);
        }
        GeneraRemesaTest::TearDown();
    }

    QString groupedPath() const { return folder() + kGroupedName; }

    // Desk B's process, forked before desk A opens the database; it waits.
    void arrancaPuestoB()
    {
        // No SQLite connection crosses the fork; desk A opens its own again.
        if (app::DataEnv::TARVO().State() != platform::db::adStateClosed)
            app::DataEnv::TARVO().Close();
        db.connection().Close();
        int adelante[2];
        int informe[2];
        ASSERT_EQ(pipe(adelante), 0);
        ASSERT_EQ(pipe(informe), 0);
        hijo_ = fork();
        ASSERT_GE(hijo_, 0);
        if (hijo_ == 0) {
            close(adelante[1]);
            close(informe[0]);
            puestoB(adelante[0], informe[1]);
        }
        close(adelante[0]);
        close(informe[1]);
        adelante_ = adelante[1];
        informe_ = informe[0];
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
        _exit(escribeTodo(informe, datos) ? 0 : 3);
    }

    // Lets desk B run to its end and reads what it saw.
    InformePuestoB puestoBHastaElFinal()
    {
        InformePuestoB visto;
        EXPECT_EQ(write(adelante_, "g", 1), 1);
        close(adelante_);
        QByteArray datos;
        char trozo[4096];
        for (ssize_t n; (n = read(informe_, trozo, sizeof trozo)) != 0;) {
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0)
                break;
            datos.append(trozo, n);
        }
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

    pid_t hijo_ = -1;
    int adelante_ = -1;
    int informe_ = -1;
};

TEST_F(RemesaDosPuestos, ReceiptsSentByTheOtherDeskMeanwhileRemoveTheFileAndMarkNothing)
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
        {"A's run remittance of the same run", false, false, mb::Yes,
         changedBox(QStringLiteral("han cambiado las 3 facturas que incluye:"), {kThreeSent}, removedFile(kFileName),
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

// From the moment desk A starts checking its receipts until its marks are
// in, a third desk cannot mark any of them: check and marks are one write.
TEST_F(RemesaDosPuestos, NoThirdDeskSlipsBetweenTheCheckAndTheMarks)
{
    bool tried = false;
    QString refused;
    app::DataEnv::TARVO().events().beginTransComplete = [&](int level, const platform::db::ConnectionError* error) {
        if (tried || level != 1 || error)
            return;
        tried = true;
        platform::db::Connection third(db.connectionString());
        third.Open();
        third.database().setBusyTimeout(50);
        try {
            third.executeAction(QStringLiteral(
                "UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'EM', PROXREM_FACTPAG = 0 WHERE NUMFACT_FACTPAG = '00001'"));
        } catch (const std::exception& error) {
            refused = platform::asVbError(error).description();
        }
    };
    expectNamedAndMarked(finalPath(), 3);
    EXPECT_EQ(remit(), 2);
    app::DataEnv::TARVO().events().beginTransComplete = nullptr;

    EXPECT_TRUE(tried);
    EXPECT_EQ(refused, QStringLiteral("No se pudo actualizar; bloqueado actualmente."));
    EXPECT_EQ(receiptStates(), (QStringList{"EM/0", "R2/0", "R3/0", "PE/1", "PE/1"}));
}

} // namespace
