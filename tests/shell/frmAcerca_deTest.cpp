/*
 * Tests for the about window. Each test starts from a clean working state on the test database,
 * with a temporary machine-registry file, and opens the window by name through the form registry.
 * The fixture swaps the window's program starter for a lambda that records each program it is
 * given and returns startSucceeds_, so no real process ever runs. ScriptedPrompts catches every
 * message box, and each case scripts its answer before the click that raises the box. Between
 * cases the window is deleted and deferred deletes are flushed, so the next open() builds a fresh
 * instance.
 */
#include "shell/frmAcerca_de.h"

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/Globales.h"
#include "app/LibraryObjects.h"
#include "platform/Clock.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/MachineRegistry.h"
#include "platform/Prompts.h"
#include "platform/VbError.h"
#include "shell/MainWindows.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace G = app::Globales;
namespace mb = platform::mb;
using shell::frmAcerca_de;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");
const QString kNotAvailable = QStringLiteral("La información del sistema no está disponible en este momento.");

class frmAcerca_deTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry file lives in this temporary folder, so every later path in the test
        // depends on it being valid.
        ASSERT_TRUE(dir_.isValid());
        // Points the machine registry at a file inside the temporary folder, so GetKeyValue and
        // the system-information button read only what a test writes there.
        platform::setMachineRegistryFile(dir_.filePath(QStringLiteral("machine-registry.ini")));
        // Globals and the data environment are reset before the connection string is set, so no
        // state from an earlier test leaks into this one.
        G::ResetWorkingState();
        app::DataEnv::Reset();
        G::CadenaConexion = db_.connectionString();
        app::DataEnv::TARVO().setConnectionString(db_.connectionString());
        // The path lblPathBD must show after "Ubicación BD: " in the load test.
        G::PATHBD = QStringLiteral("/srv/tarvo/tarvo33.mdb");
        // Registers the shell's window makers, so formByName can build frmAcerca_de from its name.
        shell::registerMainWindows();
    }
    void TearDown() override
    {
        // window_ is a QPointer, so it is null when a test already destroyed the window, and
        // deleting null does nothing.
        delete window_.data();
        // Flushes objects queued with deleteLater before the makers are unregistered and the
        // globals reset.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        platform::unregisterFormMaker(QStringLiteral("frmMain"));
        platform::unregisterFormMaker(QStringLiteral("frmAcerca_de"));
        // An empty path undoes the redirection set in SetUp.
        platform::setMachineRegistryFile(QString());
        app::DataEnv::Reset();
        app::Objetos::LiberaObjetosLibreria();
        G::ResetWorkingState();
    }

    // The window by its name, loaded, with the program starter recorded.
    frmAcerca_de& open()
    {
        // formByName returns the base form, and the cast reaches frmAcerca_de's own members
        // (labels, buttons, hooks).
        window_ = dynamic_cast<frmAcerca_de*>(platform::formByName(QStringLiteral("frmAcerca_de")));
        EXPECT_NE(window_, nullptr);
        // Replaced before loadForm, so nothing the window does while loading can start a real
        // program. Each call appends the program to started_ and returns startSucceeds_.
        window_->lanzaPrograma = [this](const QString& program) {
            started_.push_back(program);
            return startSucceeds_;
        };
        // Loading fills the labels, and every test reads them after this call.
        platform::loadForm(*window_);
        return *window_;
    }

    // Writes raw text as the registry file. An ASSERT failure here returns only from this helper.
    void writeRegistry(const QByteArray& text)
    {
        QFile file(platform::machineRegistryFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    QTemporaryDir dir_;
    testsupport::DatabaseFixture db_;
    ScriptedPrompts prompts_;
    // Becomes null on its own when the window is destroyed elsewhere, for example when cmdOK
    // unloads it, so later deletes never touch a dead object.
    QPointer<frmAcerca_de> window_;
    // Programs given to the starter, in call order. Cleared per case in the system-information
    // test.
    std::vector<QString> started_;
    // The starter's return value, standing for whether the program could be launched.
    bool startSucceeds_ = true;
};

TEST_F(frmAcerca_deTest, LoadShowsTitleVersionsPlaceAndYear)
{
    platform::ScopedClock clock(platform::DateValue(QDate(2031, 5, 4), QTime(10, 0)));
    struct Case {
        const char* name;
        std::optional<QString> version; // the VERSION row's VALOR; nullopt: no row
        QString shown;
    };
    // Three ways the version can be absent or present. A NULL VALOR and a missing row both give
    // the prefix with nothing after it.
    const std::vector<Case> cases = {
        {"version row", QStringLiteral("3.3.1"), QStringLiteral("Versión BD 3.3.1")},
        {"version row without a value", QString(), QStringLiteral("Versión BD ")},
        {"no version row", std::nullopt, QStringLiteral("Versión BD ")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the table first gives each case zero rows before it inserts its own.
        db_.execute(QStringLiteral("DELETE FROM VERSION_TARVO"));
        // An empty optional value is bound as SQL NULL, so the second case stores a VERSION row
        // whose VALOR is null.
        if (c.version)
            db_.execute(QStringLiteral("INSERT INTO VERSION_TARVO (TITULO, VALOR) VALUES ('VERSION', ?1)"),
                        {c.version->isEmpty() ? platform::Variant::null() : platform::Variant(*c.version)});
        frmAcerca_de& window = open();
        EXPECT_EQ(window.windowTitle(), QStringLiteral("Acerca de Tarvo"));
        EXPECT_EQ(window.lblTitle->text(), kTitle);
        // The program's own version is fixed and does not come from the database row.
        EXPECT_EQ(window.lblVersion->text(), QStringLiteral("Versión 3.3.1"));
        EXPECT_EQ(window.lblVerBD->text(), c.shown);
        EXPECT_EQ(window.lblPathBD->text(), QStringLiteral("Ubicación BD: /srv/tarvo/tarvo33.mdb"));
        EXPECT_EQ(window.lblDescription->text(),
                  QStringLiteral("Aplicación para la gestión de facturación y emisión de recibos bancarios."));
        EXPECT_TRUE(window.lblCopyright->text().contains(QStringLiteral("2031"))) << window.lblCopyright->text().toStdString();
        EXPECT_EQ(window.cmdOK->text(), QStringLiteral("&Aceptar"));
        EXPECT_EQ(window.cmdSysInfo->text(), QStringLiteral("Info. del &sistema..."));
        EXPECT_EQ(window.cmdVersComp->text(), QStringLiteral("&Versiones comp."));
        EXPECT_EQ(window.cmdVersComp->toolTip(), QStringLiteral("Versiones componentes"));
        // Deleting here lets the next case's open() build and load a new window against the
        // changed table.
        delete window_.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(frmAcerca_deTest, ComponentVersionsNameEachLibraryOrSayItIsMissing)
{
    // The first line of the component box is this program description, so its prefix is pinned
    // here.
    const QString program = G::ArchiInformacion();
    ASSERT_TRUE(program.startsWith(kTitle + QStringLiteral(" - Versión: 3.3.1 [Rev. 002] (")));
    struct Case {
        const char* name;
        bool tarvolibReachable;
        bool registaReachable;
    };
    const std::vector<Case> cases = {
        {"both libraries", true, true},
        {"function library missing", false, true},
        {"control library missing", true, false},
        {"neither", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        frmAcerca_de& window = open();
        if (!c.tarvolibReachable)
            window.informacionTarvolib = []() -> QString { throw platform::VbError(429); };
        if (!c.registaReachable)
            window.informacionRegista = []() -> QString { throw platform::VbError(429); };

        // The answer is queued before the click, because the box is modal and only ScriptedPrompts
        // can close it.
        prompts_->answer(mb::OK);
        window.cmdVersComp->click();

        const auto boxes = prompts_->messageBoxes();
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].flags, mb::Information + mb::OKOnly);
        EXPECT_EQ(boxes[0].title, QStringLiteral("Versiones componentes de Gestión de Facturación"));
        // The box text joins its lines with carriage returns: the program, tarvolib, then Regista,
        // always three lines.
        const QStringList lines = boxes[0].text.split(QLatin1Char('\r'));
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines[0], program);
        if (c.tarvolibReachable)
            EXPECT_TRUE(lines[1].startsWith(QStringLiteral("tarvolib - Versión: 1.0.9 ("))) << lines[1].toStdString();
        else
            EXPECT_EQ(lines[1], QStringLiteral("Error: ¡tarvolib.dll no se ha encontrado!"));
        if (c.registaReachable) {
            EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Regista - Versión: 1.0.9 ("))) << lines[2].toStdString();
            // The Regista line ends with the control file's path inside the parentheses.
            EXPECT_TRUE(lines[2].endsWith(QStringLiteral("/Regista.ocx)"))) << lines[2].toStdString();
        } else {
            EXPECT_EQ(lines[2], QStringLiteral("Error: ¡Regista.ocx no se ha encontrado!"));
        }
        // Clearing the recorded boxes lets the next case assert exactly one box again.
        prompts_->clear();
        delete window_.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_F(frmAcerca_deTest, SystemInformationStartsTheToolTheRegistryNamesOrSaysItIsNotAvailable)
{
    // Only the file's existence counts for the folder cases, so an empty file is enough.
    ASSERT_TRUE(QDir().mkpath(dir_.filePath(QStringLiteral("tools"))));
    QFile tool(dir_.filePath(QStringLiteral("tools/MSINFO32.EXE")));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.close();
    const QByteArray toolsFolder = dir_.filePath(QStringLiteral("tools")).toUtf8();
    const QByteArray emptyFolder = dir_.path().toUtf8();
    const QByteArray pathKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools\\MSINFO]\n";
    const QByteArray locationKey = "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Microsoft\\Shared Tools Location]\n";
    struct Case {
        const char* name;
        std::optional<QByteArray> registry; // nullopt: no file
        bool startWorks;
        std::vector<QString> started;
        bool message;
    };
    // A PATH value is started exactly as written, without checking the file exists. A failed start
    // still shows the message. A location folder is used only when the tool file is inside it. A
    // missing value or one of 1100 characters starts nothing and shows the message.
    const std::vector<Case> cases = {
        {"no registry values", std::nullopt, true, {}, true},
        {"tool path started unchanged, unchecked", pathKey + "PATH=/no/existe/msinfo32\n", true,
         {QStringLiteral("/no/existe/msinfo32")}, false},
        {"tool path that fails to start", pathKey + "PATH=/no/existe/msinfo32\n", false,
         {QStringLiteral("/no/existe/msinfo32")}, true},
        {"folder holding the tool", locationKey + "MSINFO=" + toolsFolder + "\n", true,
         {dir_.filePath(QStringLiteral("tools/MSINFO32.EXE"))}, false},
        {"folder without the tool", locationKey + "MSINFO=" + emptyFolder + "\n", true, {}, true},
        {"path key without the value", pathKey + "OTRO=x\n", true, {}, true},
        {"value longer than the buffer", pathKey + "PATH=/" + QByteArray(1100, 'a') + "\n", true, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removing the file makes the first case run with no registry values at all.
        QFile::remove(platform::machineRegistryFile());
        if (c.registry)
            writeRegistry(*c.registry);
        started_.clear();
        startSucceeds_ = c.startWorks;
        frmAcerca_de& window = open();
        // Only cases that end in the not-available box expect it, with OK as the scripted answer.
        if (c.message)
            prompts_->expect(kNotAvailable, mb::OKOnly, kTitle, mb::OK);
        window.cmdSysInfo->click();
        // Compares the exact list of programs started, so an extra or missing launch fails the
        // case.
        EXPECT_EQ(started_, c.started);
        delete window_.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The value buffer is cut at the first NUL. A dword of 1 therefore reads back as the single
// character 0x01, and the method still returns true for that type.
TEST_F(frmAcerca_deTest, KeyValuesAreReadUpToTheirFirstNul)
{
    writeRegistry("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Prueba]\n"
                  "Texto=/usr/bin/herramienta\n"
                  "Numero=dword:00000001\n");
    frmAcerca_de& window = open();
    struct Case {
        const char* name;
        QString key;
        QString value;
        bool found;
        QString text;
    };
    const std::vector<Case> cases = {
        {"string", QStringLiteral("SOFTWARE\\Prueba"), QStringLiteral("Texto"), true, QStringLiteral("/usr/bin/herramienta")},
        {"another type still answers true", QStringLiteral("SOFTWARE\\Prueba"), QStringLiteral("Numero"), true,
         QStringLiteral("\x01")},
        {"missing value", QStringLiteral("SOFTWARE\\Prueba"), QStringLiteral("Nada"), false, QString()},
        {"missing key", QStringLiteral("SOFTWARE\\Otra"), QStringLiteral("Texto"), false, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Prefilled so the missing cases prove that out is emptied even when the method returns
        // false.
        QString out = QStringLiteral("previo");
        EXPECT_EQ(window.GetKeyValue(platform::RegistryRoot::LocalMachine, c.key, c.value, out), c.found);
        EXPECT_EQ(out, c.text);
    }
}

TEST_F(frmAcerca_deTest, AcceptUnloadsTheWindow)
{
    frmAcerca_de& window = open();
    // The zero-delay timer fires inside showModal's own event loop. Without it the click would
    // come before the modal loop starts and the call would never return.
    QTimer::singleShot(0, &window, [&window] { window.cmdOK->click(); });
    platform::showModal(window);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmAcerca_de")));
    // A null QPointer shows the object itself was destroyed, not just marked unloaded.
    EXPECT_TRUE(window_.isNull());
}

// Shows the loaded window, saves a grab of it in a fixed temp subfolder and prints the path. Only
// the save is asserted.
TEST_F(frmAcerca_deTest, SavesAPictureOfTheWindow)
{
    frmAcerca_de& window = open();
    window.show();
    QApplication::processEvents();
    const QString folder = QDir::temp().filePath(QStringLiteral("tarvo-screens"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString file = QDir(folder).filePath(QStringLiteral("frmAcerca_de.png"));
    ASSERT_TRUE(window.grab().save(file));
    std::printf("About window: %s\n", qPrintable(file));
}

} // namespace
