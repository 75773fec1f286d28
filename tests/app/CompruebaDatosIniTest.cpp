// The working-context check at the end of start-up.

#include "app/AppTitle.h"
#include "app/CompruebaDatosIni.h"
#include "app/DataEnv.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "app/Sesion.h"

#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QTimer>
#include <gtest/gtest.h>

namespace G = app::Globales;
namespace mb = platform::mb;

namespace {

// Carriage return that separates the lines of the expected message texts.
const QString CR = QStringLiteral("\r");

// Registered as frmMain. It records, in call order, the status-bar refreshes made after the
// options window closes. Q_INVOKABLE makes them callable by name through the meta-object system,
// and the list is static so the test can read it without the window.
class RecordingMain : public QMainWindow {
    Q_OBJECT
public:
    static inline QStringList calls;
    Q_INVOKABLE void BarraEstadoActualizaEmprActual() { calls << QStringLiteral("empresa"); }
    Q_INVOKABLE void BarraEstadoActualizaCtoActual() { calls << QStringLiteral("contrato"); }
};

// Registered as frmOptions. It counts each showing, remembers its parent, and then accepts itself.
class ClosingOptions : public QDialog {
    Q_OBJECT
public:
    static inline QWidget* owner = nullptr;
    static inline int shown = 0;

protected:
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        ++shown;
        owner = parentWidget();
        // The accept is deferred by a zero timer so it runs from the event loop after showing
        // ends, letting a modal run return with no one closing it.
        QTimer::singleShot(0, this, [this] { accept(); });
    }
};

class ContextCheck : public ::testing::Test {
protected:
    // Seeded once per test object: a contract, jefa in group admin, and pepe in group USUARIO.
    ContextCheck()
    {
        db_.addContract({});
        db_.addApplicationUser(QStringLiteral("jefa"), QStringLiteral("x"), QStringLiteral("admin"));
        db_.addApplicationUser(QStringLiteral("pepe"), QStringLiteral("x"), QStringLiteral("USUARIO"));
    }
    void SetUp() override { setState(); }
    void TearDown() override { clearState(); }

    // A complete context for user "pepe", stand-ins for the two windows.
    void setState()
    {
        // Globals are reset first, then the data environment, so the connection string set next is
        // not wiped.
        G::ResetWorkingState();
        app::DataEnv::Reset();
        G::CadenaConexion = db_.connectionString();
        // As the main window leaves it: the connection set up, closed.
        app::DataEnv::TARVO().setConnectionString(G::CadenaConexion);
        // Every expected prompt names this title.
        app::Objetos::clsMensajes().setAppOrigen(app::appTitle());
        G::EMPRESA = testsupport::kCompany;
        G::CLIENTE = testsupport::kClient;
        G::CONTRATO = testsupport::kContract;
        G::PATHRECIBOS = QStringLiteral("/datos/RECIBOS/");
        G::PATHBACKUP = QStringLiteral("/datos/BACKUP/");
        G::USER = QStringLiteral("pepe");
        app::Sesion::Inicia(QStringLiteral("pepe"), QStringLiteral("USUARIO"));
        // Registered again on each call, because clearState unregisters both makers.
        platform::registerFormMakerAs<RecordingMain>(QStringLiteral("frmMain"));
        platform::registerFormMakerAs<ClosingOptions>(QStringLiteral("frmOptions"));
        // The static recorders outlive the windows, so they are cleared for every case.
        RecordingMain::calls.clear();
        ClosingOptions::shown = 0;
        ClosingOptions::owner = nullptr;
    }
    void clearState()
    {
        // Windows are unloaded before their makers are unregistered. processEvents then runs
        // whatever the unloading or a queued accept left pending.
        for (QWidget* window : platform::loadedForms())
            platform::unloadForm(window);
        QApplication::processEvents();
        platform::unregisterFormMaker(QStringLiteral("frmMain"));
        platform::unregisterFormMaker(QStringLiteral("frmOptions"));
        app::DataEnv::Reset();
        G::ResetWorkingState();
        app::Objetos::LiberaObjetosLibreria();
    }

    static QString line(const char* label)
    {
        // For example, line("Carpeta BackUp") gives three spaces, then - Falta el dato "Carpeta
        // BackUp". and a CR.
        return QStringLiteral("   - Falta el dato \"") + QString::fromUtf8(label) + QStringLiteral("\".") + CR;
    }
    static QString userBox(const QString& lines)
    {
        // The box for a non-administrator: the heading, two CRs, the lines, one more CR, then the
        // contact sentence. No question is asked.
        return QStringLiteral("La información de la ventana \"Opciones\" está incompleta:") + CR + CR + lines + CR
            + QStringLiteral("Póngase en contacto con el \"Administrador\" de la aplicación.");
    }

    testsupport::DatabaseFixture db_;
};

TEST_F(ContextCheck, ReportsWhatIsMissingInOrder)
{
    struct Case {
        const char* name;
        std::function<void()> change;
        QString lines; // empty: nothing shown
    };
    // Each case starts from a complete context, applies its change, and expects either no prompt
    // or one exclamation box listing the gaps. Gaps are listed in the order Empresa, Cliente,
    // Contrato, Carpeta Recibos, Carpeta BackUp. Company E02 leaves the contract unmatched, and a
    // code holding quotes is compared as a value, so both report only Contrato Actual.
    const std::vector<Case> cases = {
        {"complete", [] {}, {}},
        {"contract not in CONTRATOS", [] { G::CONTRATO = QStringLiteral("C9999"); }, line("Contrato Actual")},
        {"contract of another company", [] { G::EMPRESA = QStringLiteral("E02"); }, line("Contrato Actual")},
        {"a quote in the code stays a value", [] { G::CONTRATO = QStringLiteral("C' OR ''='"); },
         line("Contrato Actual")},
        {"all five",
         [] {
             G::EMPRESA.clear();
             G::CLIENTE.clear();
             G::CONTRATO.clear();
             G::PATHRECIBOS.clear();
             G::PATHBACKUP.clear();
         },
         line("Empresa Actual") + line("Cliente Actual") + line("Contrato Actual") + line("Carpeta Recibos")
             + line("Carpeta BackUp")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called again although SetUp already ran, because clearState at the end of each case
        // undoes it.
        setState();
        c.change();
        ScriptedPrompts prompts;
        if (!c.lines.isEmpty())
            prompts->expect(userBox(c.lines), mb::Exclamation, app::appTitle(), mb::OK);
        G::CompruebaDatosIni();
        EXPECT_EQ(prompts->messageBoxes().size(), c.lines.isEmpty() ? 0u : 1u);
        // An ordinary user never gets the options window, whatever is missing.
        EXPECT_EQ(ClosingOptions::shown, 0);
        clearState();
    }
}

TEST_F(ContextCheck, AnAdministratorOfAnyCaseMayOpenTheOptionsWindow)
{
    // Group admin in lower case still counts as administrator. Only the backup folder is missing.
    G::USER = QStringLiteral("jefa");
    app::Sesion::Inicia(QStringLiteral("jefa"), QStringLiteral("admin"));
    G::PATHBACKUP.clear();
    // Loaded here so the options window's parent can be compared with it.
    QWidget* main = platform::formByName(QStringLiteral("frmMain"));
    ASSERT_NE(main, nullptr);
    const QString question = QStringLiteral("La información de la ventana \"Opciones\" está incompleta.") + CR
        + QStringLiteral("Compruebe los siguientes datos: ") + CR + CR + line("Carpeta BackUp") + CR
        + QStringLiteral("¿Desea modificar estos datos ahora?");
    {
        ScriptedPrompts prompts;
        prompts->expect(question, mb::YesNo + mb::Question, app::appTitle(), mb::Yes);
        G::CompruebaDatosIni();
        // Two prompts: a beep first, then the yes/no question.
        ASSERT_EQ(prompts->shown().size(), 2u);
        EXPECT_EQ(prompts->shown().front().kind, platform::ShownPrompt::Kind::Beep);
    }
    // Answering Yes opens the options window once, owned by the main window. The status bar then
    // refreshes company before contract.
    EXPECT_EQ(ClosingOptions::shown, 1);
    EXPECT_EQ(ClosingOptions::owner, main);
    EXPECT_EQ(RecordingMain::calls, (QStringList{QStringLiteral("empresa"), QStringLiteral("contrato")}));

    ScriptedPrompts prompts;
    // The same gap answered No: the showing count stays at 1.
    prompts->expect(question, mb::YesNo + mb::Question, app::appTitle(), mb::No);
    G::CompruebaDatosIni();
    EXPECT_EQ(ClosingOptions::shown, 1) << "No opens nothing";
}

} // namespace

#include "CompruebaDatosIniTest.moc"
