// The progress window of the grouped remittance: shown while it reads the
// contract's receipts, prepares the payers' receipts and marks them, closed
// before every box and the date prompt, and gone at the end, whichever way
// the remittance ends. A run's remittance shows none.

#include "tests/support/GeneraRemesaPrueba.h"

#include "app/DataEnv.h"
#include "app/LibraryObjects.h"
#include "platform/db/Connection.h"
#include "tarvolib/frmBarraProgreso.h"

#include <QApplication>
#include <QLabel>

#include <map>
#include <utility>

using namespace generaremesa;

namespace {

// The grouped remittance's file name, joined to folder() in the tests; the run's remittance writes
// under finalPath() instead, so one name cannot stand for both.
const QString kGroupedPath = QStringLiteral("00123_REC20120405.PR1");

// The progress window on screen: caption and message; empty when none.
QStringList progressShown()
{
    // Every visible frmBarraProgreso among the top-level widgets adds two entries, its caption and
    // then its message, so one window on screen gives a two-item list and none gives an empty one.
    QStringList shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* bar = qobject_cast<tarvolib::frmBarraProgreso*>(widget); bar && bar->isVisible())
            shown << bar->windowTitle() << bar->lbl_mensaje()->text();
    return shown;
}

// Boxes answered by script; each one notes the progress window it found,
// and `alPreguntar` runs as the box of that text comes up.
class BoxesSeeingTheWindow : public platform::ScriptedPromptService {
public:
    // One snapshot for each box shown, in the order the boxes came up; an empty snapshot means no
    // progress window was visible when that box appeared.
    std::vector<QStringList> windowAtBox;
    // Keyed by the exact text of a box: the function stands in for something that happens while
    // the user is looking at that box.
    std::map<QString, std::function<void()>> alPreguntar;

    int messageBox(const platform::MessageBoxRequest& request) override
    {
        windowAtBox.push_back(progressShown());
        // The hook is swapped out for an empty function before it runs, so it fires once for that
        // text, and it fires before the scripted answer, so what it changes is in place when the
        // remittance goes on after the box.
        if (const auto hook = alPreguntar.find(request.text); hook != alPreguntar.end())
            std::exchange(hook->second, nullptr)();
        // The snapshot and the hook come first; the base class then gives the answer scripted for
        // this box.
        return ScriptedPromptService::messageBox(request);
    }
};

// Statements of the remittance, by a text they hold, and the progress
// window on screen when each first ran.
const std::pair<const char*, const char*> kReads[] = {
    {"receipts", "CONS_RECIBO_DETALLES-AGRUPADO"},
    {"invoices", "-- One row per invoice of one payer"},
    {"marks", "UPDATE \"FACTURAS_PAGADORES\" SET \"ESTRECIBO_FACTPAG\""},
};

// Three pending receipts with an account on every payer, the program's boxes routed through
// `boxes`, and every statement on TARVO traced so the window on screen can be noted at the reads
// named in kReads.
class RemesaConProgreso : public GeneraRemesaTest {
protected:
    void SetUp() override
    {
        GeneraRemesaTest::SetUp();
        threeReceipts();
        db.execute(QStringLiteral("UPDATE PAGADORES SET CCC_PAG = '21000418450200051332'"));
        app::DataEnv::openTARVO();
        // setPrompts returns the service it replaces, and TearDown puts that service back.
        previous = platform::setPrompts(boxes);
        // Each statement is checked against all of kReads. try_emplace keeps only the first run of
        // each named read, so later runs of the same statement (the marks, one per receipt) do not
        // overwrite what was on screen when it began.
        sqlite3_trace_v2(
            app::DataEnv::TARVO().handle(), SQLITE_TRACE_STMT,
            [](unsigned, void* seen, void* stmt, void*) {
                const QString sql = QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(stmt)));
                for (const auto& [name, text] : kReads)
                    if (sql.contains(QLatin1String(text)))
                        static_cast<std::map<QString, QStringList>*>(seen)->try_emplace(QString::fromLatin1(name),
                                                                                          progressShown());
                return 0;
            },
            &windowAtRead);
    }
    void TearDown() override
    {
        // The trace is removed first, so the callback can no longer write into windowAtRead once
        // the fixture is being torn down.
        sqlite3_trace_v2(app::DataEnv::TARVO().handle(), 0, nullptr, nullptr);
        platform::setPrompts(previous);
        // An answer left unused means a box the test expected never came up.
        EXPECT_EQ(boxes->pendingAnswers(), 0u) << boxes->pendingDescriptions().join(u'\n').toStdString();
        GeneraRemesaTest::TearDown();
    }

    // Runs the remittance with the fixture's services, changing only the date prompt, and returns
    // what FicheroRecibosUsuarios returns.
    std::uint8_t remitWatched(bool grouped)
    {
        invoices::Recibos::ServiciosRemesa watched = services();
        // The original pideFecha is captured by value as `asked`, so the wrapper calls the old
        // function and not itself. It notes the window on screen at the prompt and then defers to
        // it.
        watched.pideFecha = [asked = watched.pideFecha, this](const QString& m, const QString& t, DateValue& d) {
            windowAtDate = progressShown();
            return asked(m, t, d);
        };
        return invoices::Recibos::FicheroRecibosUsuarios(grouped, run(), watched);
    }
    // No box and no date prompt had the window on screen, and it is gone.
    void expectClosedAtEveryBoxAndAtTheEnd()
    {
        // The failure message names the box by its index in the order shown, with the caption and
        // message it found.
        for (std::size_t i = 0; i < boxes->windowAtBox.size(); ++i)
            EXPECT_TRUE(boxes->windowAtBox[i].isEmpty()) << "box " << i << ": " << boxes->windowAtBox[i].join(u'|').toStdString();
        EXPECT_TRUE(windowAtDate.isEmpty()) << windowAtDate.join(u'|').toStdString();
        EXPECT_TRUE(progressShown().isEmpty());
        // Apart from the screen, the library's clsFGen must no longer hold a progress window
        // either.
        EXPECT_EQ(app::Objetos::clsFGen().progressWindow(), nullptr);
    }

    // "read: caption | message" of each read, by name.
    std::vector<std::string> readsSeen() const
    {
        std::vector<std::string> seen;
        // windowAtRead is a std::map, so the lines come sorted by read name (invoices, marks,
        // receipts), not in the order the reads ran.
        for (const auto& [read, shown] : windowAtRead)
            seen.push_back((read + QStringLiteral(": ") + shown.join(QStringLiteral(" | "))).toStdString());
        return seen;
    }

    // The same object is given to setPrompts in SetUp, so the expectations and snapshots set here
    // are the ones the program's boxes use.
    std::shared_ptr<BoxesSeeingTheWindow> boxes = std::make_shared<BoxesSeeingTheWindow>();
    std::shared_ptr<platform::PromptService> previous;
    std::map<QString, QStringList> windowAtRead;
    QStringList windowAtDate;
};

} // namespace

TEST_F(RemesaConProgreso, TheGroupedRemittanceShowsItsStepsAndClosesTheWindowBeforeEachBox)
{
    const QString path = folder() + kGroupedPath;
    boxes->expect(nameQuestion(path), mb::YesNo + mb::Question, kTitle, mb::No);
    boxes->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
    boxes->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
    boxes->expect(createdBox(path), mb::Information, kTitle, mb::OK);
    boxes->expect(updatedBox(3), mb::Information, kTitle, mb::OK);

    // With No to the name question, Yes to the update and OK to every notice, the remittance
    // returns 2.
    EXPECT_EQ(remitWatched(true), 2);

    // Sorted by name, not by time: every read ran with the window showing the message of its step.
    EXPECT_EQ(readsSeen(), (std::vector<std::string>{
                               "invoices: Generando Remesa... | Preparando los recibos de los pagadores...",
                               "marks: Generando Remesa... | Actualizando el estado de los recibos...",
                               "receipts: Generando Remesa... | Leyendo los recibos de las facturas...",
                           }));
    // Five snapshots, one for each scripted box, and expectClosedAtEveryBoxAndAtTheEnd requires
    // all five to be empty.
    EXPECT_EQ(boxes->windowAtBox.size(), 5u);
    expectClosedAtEveryBoxAndAtTheEnd();
    EXPECT_EQ(receiptStates(), (QStringList{"EM/0", "R2/0", "R3/0"}));
}

TEST_F(RemesaConProgreso, TheRunsRemittanceShowsNoWindow)
{
    boxes->expect(nameQuestion(finalPath()), mb::YesNo + mb::Question, kTitle, mb::No);
    boxes->expect(kUpdateQuestion, mb::YesNo + mb::Question, kTitle, mb::Yes);
    boxes->expect(kUpdateNotice, mb::OKCancel + mb::Information, kTitle, mb::OK);
    boxes->expect(createdBox(finalPath()), mb::Information, kTitle, mb::OK);
    boxes->expect(updatedBox(3), mb::Information, kTitle, mb::OK);

    EXPECT_EQ(remitWatched(false), 2);

    // The run's remittance never runs the per-payer invoice read. Its receipts and marks ran with
    // nothing on screen, which gives the empty text after the colon.
    EXPECT_EQ(readsSeen(), (std::vector<std::string>{"marks: ", "receipts: "}));
    expectClosedAtEveryBoxAndAtTheEnd();
}

// Each way out of the grouped remittance from inside a step: its boxes come
// with the window closed, and no window is left.
TEST_F(RemesaConProgreso, EveryWayOutClosesTheWindowBeforeItsBoxes)
{
    const QString path = folder() + kGroupedPath;
    const QString attention = rows(
        {QStringLiteral("¡Atención!"), QString(),
         QStringLiteral("Existen 1 Facturas de usuario marcadas para incluir en la remesa cuyo estado es \"Pendiente\"."),
         QStringLiteral("¡Si continua con el proceso estas facturas NO SERÁN INCLUIDAS EN LA REMESA!"), QString(),
         QStringLiteral("¿Desea continuar?")});
    const QString sent = changedBox(QStringLiteral("han cambiado las 3 facturas que incluye:"), {kThreeSent},
                                    removedFile(kGroupedPath), false);
    // Sets every receipt to EM and PROXREM_FACTPAG to 0 at once, as another desk sending them
    // while the update notice is open would leave them.
    const auto sentMeanwhile = [this] {
        db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = 'EM', PROXREM_FACTPAG = 0"));
    };
    struct Box {
        QString text;
        int flags;
        int answer;
    };
    struct Case {
        const char* what;
        std::function<void()> prepare;
        std::vector<Box> boxes;
        std::uint8_t result;
    };
    // Every case ends with a result of 0 and its own list of boxes, in order, with the answer
    // given to each.
    const std::vector<Case> cases = {
        {"a flagged invoice still pending, and No to go on",
         [this] { addInvoice({.number = QStringLiteral("00009"), .state = QStringLiteral("PE")}); },
         {{attention, mb::YesNo + mb::Exclamation + mb::DefaultButton2, mb::No},
          {QStringLiteral("Operación cancelada por el usuario"), mb::Critical, mb::OK}},
         0},
        {"an invoice without its payer's NIF",
         [this] {
             // As a tool other than the program may leave it.
             sqlite3* raw = db.connection().handle();
             // Foreign keys are switched off only for the UPDATE that blanks NIF_PAG, and switched
             // back on before the remittance runs.
             ASSERT_EQ(sqlite3_exec(raw, "PRAGMA foreign_keys = OFF", nullptr, nullptr, nullptr), SQLITE_OK);
             db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET NIF_PAG = NULL WHERE NUMFACT_FACTPAG = '00002'"));
             ASSERT_EQ(sqlite3_exec(raw, "PRAGMA foreign_keys = ON", nullptr, nullptr, nullptr), SQLITE_OK);
         },
         {{nameQuestion(path), mb::YesNo + mb::Question, mb::No},
          {QStringLiteral("Revise la Factura Nº 00002 (Nº usuario 0000): falta el dato \"NIF del pagador\" (NIF_PAG)."),
           mb::Critical, mb::OK},
          {kWriteFailed, mb::Critical, mb::OK}},
         0},
        {"a database that refuses the marks",
         [this] { boxes->alPreguntar[kUpdateNotice] = [this] { readOnlyDatabase(); }; },
         {{nameQuestion(path), mb::YesNo + mb::Question, mb::No},
          {kUpdateQuestion, mb::YesNo + mb::Question, mb::Yes},
          {kUpdateNotice, mb::OKCancel + mb::Information, mb::OK},
          {kReadOnlyUpdate, mb::OKOnly + mb::Exclamation, mb::OK},
          {noFileBox(kUpdateFailed).replace(kFileName, kGroupedPath), mb::Critical, mb::OK}},
         0},
        {"the receipts sent by another desk meanwhile",
         [&] { boxes->alPreguntar[kUpdateNotice] = sentMeanwhile; },
         {{nameQuestion(path), mb::YesNo + mb::Question, mb::No},
          {kUpdateQuestion, mb::YesNo + mb::Question, mb::Yes},
          {kUpdateNotice, mb::OKCancel + mb::Information, mb::OK},
          {sent, mb::Critical, mb::OK}},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's rows and hooks are prepared before its boxes are scripted and before the
        // remittance starts.
        c.prepare();
        for (const Box& box : c.boxes)
            boxes->expect(box.text, box.flags, kTitle, box.answer);
        EXPECT_EQ(remitWatched(true), c.result);
        // One snapshot per scripted box: an extra or missing box changes the count even when the
        // window was closed.
        EXPECT_EQ(boxes->windowAtBox.size(), c.boxes.size());
        expectClosedAtEveryBoxAndAtTheEnd();
        // Whichever way the remittance ended, no file of it is left in the folder.
        EXPECT_TRUE(folderFiles().isEmpty()) << folderFiles().join(u' ').toStdString();
        EXPECT_EQ(boxes->pendingAnswers(), 0u);
        // The next case starts from the three receipts pending.
        readOnlyDatabase(false);
        // Snapshots, hooks and expectations are all cleared, so the next case counts only its own
        // boxes.
        boxes->windowAtBox.clear();
        boxes->alPreguntar.clear();
        boxes->clear();
        windowAtDate.clear();
        // The lines of invoice 00009 are deleted before the invoice itself.
        db.execute(QStringLiteral("DELETE FROM FACTURAS_PAGADORES_DETALLES WHERE NUMFACT_FACTPAG = '00009'"));
        db.execute(QStringLiteral("DELETE FROM FACTURAS_PAGADORES WHERE NUMFACT_FACTPAG = '00009'"));
        db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET NIF_PAG = '22222222J' WHERE NUMFACT_FACTPAG = '00002'"));
        // One statement puts back 00002 as D2, 00003 as D3 and every other invoice as PE, with
        // PROXREM_FACTPAG at -1 on all of them, undoing whatever marks the last case left.
        db.execute(QStringLiteral("UPDATE FACTURAS_PAGADORES SET ESTRECIBO_FACTPAG = CASE NUMFACT_FACTPAG WHEN '00002' "
                                  "THEN 'D2' WHEN '00003' THEN 'D3' ELSE 'PE' END, PROXREM_FACTPAG = -1"));
    }
}
