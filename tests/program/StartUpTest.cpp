// Start-up and sign-in, scripted and offscreen: a temporary program folder
// with its ini file, a database made from the schema with the program's own
// password and control value, and stand-ins for the main and options windows.

#include "app/AppTitle.h"
#include "app/DataEnv.h"
#include "app/Globales.h"
#include "app/FBDatos.h"
#include "program/Inicio.h"
#include "app/LibraryObjects.h"
#include "app/SecuritySettings.h"
#include "app/Sesion.h"
#include "app/SignIn.h"
#include "app/frmLogin.h"
#include "app/frmSplash.h"
#include "schema/DatabaseBuilder.h"
#include "schema/ChangeLog.h"
#include "schema/RemesasEnCurso.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/IniFile.h"
#include "platform/VbError.h"
#include "platform/db/Connection.h"
#include "tests/support/ClerkKeys.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/Inmutable.h"
#include "tests/support/KeysAtOnce.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/SteppingClock.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <optional>

#include <fcntl.h>
#include <unistd.h>

namespace G = app::Globales;
namespace mb = platform::mb;
using testsupport::DatabaseFixture;

namespace {

// Runs the program's start-up routine, Inicio::Main, and its sign-in window offscreen against a
// fixture database, then checks the message boxes shown, the ini file, the session's rights and
// how an interrupted remittance is finished. Each test's fixture points TARVO_HOME at a fresh
// temporary folder, fixes the clock, registers StandInMain and StandInOptions as the makers of
// frmMain and frmOptions, and adds the admin user and a contract. TearDown unloads every window
// and restores each global it changed. ScriptedPrompts answers and checks boxes and file dialogs
// in order, while a LoginDriver fills in or cancels the sign-in window from a timer while Main is
// running.
const QString CR = QStringLiteral("\r");
// The refusal shown for a wrong password. Lines are joined with carriage returns, and two in a row
// leave a blank line. Tests compare it character for character against what the sign-in window
// shows.
const QString kWrongPassword = QStringLiteral("La contraseña no es válida") + CR + CR + QStringLiteral("¡Vuelva a intentarlo!");

// Records what start-up asks of the main window.
class StandInMain : public QMainWindow, public platform::FormBase {
    Q_OBJECT
public:
    // Counts formLoad calls across the whole test. SetUp sets it back to zero, so a test that
    // stops before the main window can expect 0.
    static inline int loads = 0;
    // Records, in order, which status-bar update was asked for. SetUp clears it.
    static inline QStringList calls;
    // Opens the database as the program's main window does as it loads.
    static inline bool opensDatabase = false;

    // Q_INVOKABLE puts both updates in Qt's meta-object table, so code that calls them by name on
    // the loaded main window finds them on this class.
    Q_INVOKABLE void BarraEstadoActualizaEmprActual() { calls << QStringLiteral("empresa"); }
    Q_INVOKABLE void BarraEstadoActualizaCtoActual() { calls << QStringLiteral("contrato"); }

protected:
    // Counts the load and, only when the flag is set, opens the shared TARVO connection. The
    // remittance tests rely on this, because they need start-up to find the database opened by the
    // main window.
    void formLoad() override
    {
        ++loads;
        if (opensDatabase)
            app::DataEnv::openTARVO();
    }
};

// The options window answered at once.
class StandInOptions : public QDialog {
    Q_OBJECT
public:
    // Counts how often the options dialog is shown. SetUp sets it back to zero.
    static inline int shown = 0;

protected:
    // Accepting on a zero-delay timer lets the show finish first. The dialog then closes as
    // Accepted as soon as the event loop runs, and nobody has to press a button.
    void showEvent(QShowEvent* event) override
    {
        QDialog::showEvent(event);
        ++shown;
        QTimer::singleShot(0, this, [this] { accept(); });
    }
};

// Plays the sign-in window: each step runs once the window is up.
class LoginDriver : public QObject {
public:
    // One attempt at the sign-in window. When cancel is true the user and password are ignored and
    // Cancel is pressed instead.
    struct Step {
        QString user;
        QString password;
        bool cancel = false;
    };
    // The 5 ms timer starts at once. The driver must therefore exist before Main is called, and it
    // must live until Main returns. Steps are only used up while the sign-in window is visible.
    explicit LoginDriver(std::deque<Step> steps) : steps_(std::move(steps))
    {
        connect(&timer_, &QTimer::timeout, this, [this] { tick(); });
        timer_.start(5);
    }
    // Focus and offered name, as the window showed them the first time.
    QString offeredUser;
    // objectName of the widget that had focus when the window was first seen. It is empty if
    // nothing had focus.
    QString focused;

private:
    // Looks up the loaded frmLogin by name on every tick. It does nothing while the window is
    // missing or hidden, or once every step is used, so extra ticks are harmless. Each tick plays
    // exactly one step. After a refused password the window's message box is answered by
    // ScriptedPrompts, and the next attempt waits for a later tick.
    void tick()
    {
        auto* login = qobject_cast<app::frmLogin*>(platform::findForm(QStringLiteral("frmLogin")));
        if (!login || !login->isVisible() || steps_.empty())
            return;
        // The first visible tick records the offered name and the focus once, before any step
        // changes them. Later checks therefore see the window as it first opened.
        if (!seen_) {
            // Let the activation put the focus first.
            QApplication::processEvents();
            seen_ = true;
            offeredUser = login->txtUserName()->text();
            QWidget* focus = QApplication::focusWidget();
            focused = focus ? focus->objectName() : QString();
        }
        // Copied by value before pop_front, because a reference to the front element would not
        // survive the pop.
        const Step step = steps_.front();
        steps_.pop_front();
        if (step.cancel) {
            login->cmdCancel_Click();
            return;
        }
        // Both boxes are set and OK is clicked directly, with no keys pressed. Key handling is
        // tested separately in EnterInEitherBoxSignsInAndEscapeCancels.
        login->txtUserName()->setText(step.user);
        login->txtPassword()->setText(step.password);
        login->cmdOK_Click();
    }

    std::deque<Step> steps_;
    QTimer timer_;
    // Keeps offeredUser and focused from being overwritten on later attempts.
    bool seen_ = false;
};

// A script with a single Cancel. It is for tests that only need Main to reach the sign-in window
// and then stop.
std::deque<LoginDriver::Step> cancelOnly()
{
    LoginDriver::Step cancel;
    cancel.cancel = true;
    return {cancel};
}

// Builds the fixture with the password and control value the program itself uses, so the
// connection string the sign-in builds can open it. NamesMatchExactlyAndOnlyMarkedRowsSignIn shows
// that users added through the fixture carry that control value.
DatabaseFixture::Options programDatabase()
{
    DatabaseFixture::Options options;
    options.databasePassword = app::defaultDatabasePassword();
    options.controlValue = app::controlValue();
    return options;
}

class StartUp : public ::testing::Test {
protected:
    // TARVO_HOME is saved and pointed at the temporary folder before anything reads the ini path.
    // Working state and DataEnv are reset so that nothing from an earlier test carries over. The
    // clock is replaced by a stepping clock starting at a fixed date and time, and the previous
    // clock is kept for TearDown.
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        previousHome_ = qgetenv("TARVO_HOME");
        qputenv("TARVO_HOME", home_.path().toUtf8());
        G::ResetWorkingState();
        app::DataEnv::Reset();
        previousClock_ = platform::setClock(
            std::make_shared<testsupport::SteppingClock>(QDateTime(QDate(2026, 3, 2), QTime(9, 0))));
        platform::registerFormMakerAs<StandInMain>(QStringLiteral("frmMain"));
        platform::registerFormMakerAs<StandInOptions>(QStringLiteral("frmOptions"));
        StandInMain::loads = 0;
        StandInMain::calls.clear();
        StandInMain::opensDatabase = false;
        StandInOptions::shown = 0;
        // The version-check hook only records whether frmMain was loaded at the moment start-up
        // called it. Tests can then check both that it ran and when it ran.
        program::Inicio::setVersionCheck([this] {
            versionChecks_ << (platform::findForm(QStringLiteral("frmMain")) ? "main loaded" : "no main");
        });
        // Every test starts with an ADMIN-group user and one contract. writeCompleteIni names the
        // company, client and contract given by the test support constants.
        db_.addApplicationUser(QStringLiteral("admin"), QStringLiteral("s3creta"), QStringLiteral("ADMIN"));
        db_.addContract({});
    }

    // Windows are unloaded first and pending events processed, so deferred deletions finish while
    // the hooks, form makers and clock they may use still exist. Only after that are the hooks
    // cleared and the globals restored.
    void TearDown() override
    {
        for (QWidget* window : platform::loadedForms())
            platform::unloadForm(window);
        QApplication::processEvents();
        program::Inicio::setVersionCheck({});
        program::Inicio::setLibraryCheck({});
        platform::unregisterFormMaker(QStringLiteral("frmMain"));
        platform::unregisterFormMaker(QStringLiteral("frmOptions"));
        platform::setClock(previousClock_);
        app::DataEnv::Reset();
        G::ResetWorkingState();
        // Frees the library objects created during start-up, so the next test's Main starts
        // without them.
        app::Objetos::LiberaObjetosLibreria();
        qputenv("TARVO_HOME", previousHome_);
    }

    // The ini file lives in the temporary home, so each test starts with none until it writes one.
    QString ini() const { return home_.filePath(QStringLiteral("tarvo.ini")); }
    // A remittance killed after its receipts were marked: its record, and
    // its bank file 00001_REC20260302.PR1 whole in `carpeta` under its
    // temporary name, which is given.
    QString remesaAMedias(const QString& carpeta)
    {
        // The folder and the file are both made with EXPECT rather than ASSERT, because this
        // helper returns a value and gtest's ASSERT macros only work in functions returning void.
        EXPECT_TRUE(QDir().mkpath(carpeta));
        const QString final = carpeta + QStringLiteral("/00001_REC20260302.PR1");
        // The temporary name is the final name plus a suffix. Start-up is expected to rename this
        // file to `final`, as ARemittanceLeftHalfDoneIsFinishedAsTheProgramStarts checks.
        const QString temporal = final + QStringLiteral(".Ab12Cd.tmp");
        // 164 bytes of content. The INSERT below records the same size, and the SHA-256 of these
        // same bytes as lowercase hex, so the record describes exactly this file.
        const QByteArray contenido(164, 'x');
        QFile f(temporal);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.write(contenido) == contenido.size());
        f.close();
        schema::useRemittanceRecords(db_.connection().database());
        // Where the change log stood after its marks, as a remittance keeps it.
        schema::keepChangeLog(db_.connection().database());
        // CAMBIO_REMCUR is taken from the highest NUM_CAMBIO in the change log, or 0 when the log
        // is empty. FACTURAS_REMCUR is an empty list, '[]'.
        db_.connection().database().execute(
            QStringLiteral("INSERT INTO REMESAS_EN_CURSO (FICHERO_REMCUR, TEMPORAL_REMCUR, BYTES_REMCUR, HUELLA_REMCUR, "
                           "FACTURAS_REMCUR, CAMBIO_REMCUR) VALUES (?1, ?2, 164, ?3, '[]', (SELECT ifnull(max(NUM_CAMBIO), "
                           "0) FROM REGISTRO_CAMBIOS))"),
            {platform::Variant(final), platform::Variant(temporal),
             platform::Variant(QString::fromLatin1(QCryptographicHash::hash(contenido, QCryptographicHash::Sha256).toHex()))});
        // Returns the temporary path, so a test can check that the file is still there under that
        // name when start-up could not finish it.
        return temporal;
    }
    QString iniValue(const QString& section, const QString& key) const
    {
        return platform::readIniValue(ini(), section, key, QStringLiteral("<none>"));
    }
    // An ini naming the database and a complete working context.
    void writeCompleteIni(bool checkVersion = false)
    {
        // An ASSERT inside this lambda only returns from the lambda. A failed write is reported,
        // but the remaining puts still run.
        const auto put = [this](const char* section, const char* key, const QString& value) {
            ASSERT_TRUE(platform::writeIniValue(ini(), QString::fromLatin1(section), QString::fromLatin1(key), value));
        };
        // PATHBD is the fixture's database file. The receipts and backup folders are given with a
        // trailing slash inside the temporary home.
        put("General", "PATHBD", db_.path());
        put("General", "EMPRESA", testsupport::kCompany);
        put("General", "CLIENTE", testsupport::kClient);
        put("General", "CONTRATO", testsupport::kContract);
        put("General", "PATHRECIBOS", home_.path() + QStringLiteral("/RECIBOS/"));
        put("Seguridad", "PATHBACKUP", home_.path() + QStringLiteral("/BACKUP/"));
        // -1 switches the version check on and 0 switches it off, as
        // VersionCheckRunsOnlyWhenSwitchedOn and the successful sign-in test rely on.
        put("Seguridad", "COMPROBAR_VERSION", checkVersion ? QStringLiteral("-1") : QStringLiteral("0"));
        put("Seguridad", "CSAUTOMATICA", QStringLiteral("0"));
    }

    // Removed together with everything in it when the fixture is destroyed, after TearDown has
    // restored TARVO_HOME.
    QTemporaryDir home_;
    QByteArray previousHome_;
    std::shared_ptr<platform::Clock> previousClock_;
    // As a member it is built when the fixture object is constructed, before SetUp adds its admin
    // user and contract.
    DatabaseFixture db_{programDatabase()};
    // Filled by the version-check hook set in SetUp, one entry per call.
    QStringList versionChecks_;
};

// With no ini file, Main creates an empty one and asks for the database with a file dialog.
// Cancelling that dialog shows one message and ends start-up, returning false.
TEST_F(StartUp, FirstRunMakesAnEmptyIniAndProposesTheDataFolder)
{
    // The dialog's proposed file name is expected to point into this folder.
    ASSERT_TRUE(QDir(home_.path()).mkdir(QStringLiteral("data")));
    ScriptedPrompts prompts;
    prompts->answerOpenFile(QString()); // cancelled
    prompts->expect(QStringLiteral("Operación cancelada por el usuario."), mb::Exclamation, app::appTitle(), mb::OK);
    // The driver cancels in case a sign-in window appears. The checks below expect start-up to end
    // before that.
    LoginDriver driver(cancelOnly());

    EXPECT_FALSE(program::Inicio::Main());

    // The ini exists but is empty, because nothing was chosen.
    EXPECT_TRUE(QFileInfo::exists(ini()));
    EXPECT_EQ(QFileInfo(ini()).size(), 0);
    const auto& shown = prompts->shown();
    ASSERT_FALSE(shown.empty());
    const platform::FileDialogRequest& dialog = shown.front().file;
    EXPECT_EQ(dialog.title, QStringLiteral("Abrir base de datos de Microsoft Access"));
    EXPECT_EQ(dialog.filter, QStringLiteral("MDB de Microsoft Access (*.mdb)|*.mdb|Todos los archivos (*.*)|*.*"));
    EXPECT_EQ(dialog.fileName, home_.filePath(QStringLiteral("data/tarvo33.mdb")));
    EXPECT_EQ(StandInMain::loads, 0) << "cancelling ends before the main window";
    EXPECT_TRUE(G::PATHBD.isEmpty()) << "nor are the settings loaded";
}

// The first two refusals each show a box. The third wrong password ends the program without a
// third box.
TEST_F(StartUp, ThreeWrongPasswordsEndTheProgramAfterTwoMessages)
{
    writeCompleteIni();
    ScriptedPrompts prompts;
    prompts->expect(kWrongPassword, mb::Critical, QStringLiteral("Inicio de sesión"), mb::OK);
    prompts->expect(kWrongPassword, mb::Critical, QStringLiteral("Inicio de sesión"), mb::OK);
    LoginDriver driver({{QStringLiteral("admin"), QStringLiteral("uno")},
                        {QStringLiteral("admin"), QStringLiteral("dos")},
                        {QStringLiteral("admin"), QStringLiteral("tres")}});

    EXPECT_FALSE(program::Inicio::Main());

    // Exactly the two expected refusals appear, and after the third attempt the main window never
    // loads.
    EXPECT_EQ(prompts->messageBoxes().size(), 2u);
    EXPECT_EQ(StandInMain::loads, 0);
    // A failed sign-in leaves USER out of the ini and the TARVO connection closed.
    EXPECT_EQ(iniValue(QStringLiteral("General"), QStringLiteral("USER")), QStringLiteral("<none>"));
    EXPECT_EQ(app::DataEnv::TARVO().State(), platform::db::adStateClosed);
}

// With the version check switched on, one correct sign-in shows no box, stores USER and shows the
// main window. A second start offers that user.
TEST_F(StartUp, ASuccessfulSignInShowsTheMainWindowAndIsOfferedNextTime)
{
    writeCompleteIni(true);
    {
        // Scoped so that the first run's prompts and driver are gone before the second start makes
        // its own.
        ScriptedPrompts prompts;
        LoginDriver driver({{QStringLiteral("admin"), QStringLiteral("s3creta")}});
        EXPECT_TRUE(program::Inicio::Main());
        EXPECT_EQ(prompts->messageBoxes().size(), 0u) << "a complete context shows nothing";
        // No user is remembered yet, so focus starts on the name box.
        EXPECT_EQ(driver.focused, QStringLiteral("txtUserName")) << "no user offered the first time";
    }
    EXPECT_EQ(iniValue(QStringLiteral("General"), QStringLiteral("USER")), QStringLiteral("admin"));
    EXPECT_EQ(G::USER, QStringLiteral("admin"));
    EXPECT_EQ(G::PATHBD, db_.path()) << "settings loaded";
    EXPECT_EQ(StandInMain::loads, 1);
    QWidget* main = platform::findForm(QStringLiteral("frmMain"));
    ASSERT_NE(main, nullptr);
    EXPECT_TRUE(main->isVisible());
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmLogin")));
    EXPECT_FALSE(platform::isFormLoaded(QStringLiteral("frmSplash")));
    // The version check ran once, and frmMain was already loaded when it did.
    EXPECT_EQ(versionChecks_, QStringList{QStringLiteral("main loaded")}) << "checked with the main window loaded";

    // The next start offers the user and puts the focus on the password.
    platform::unloadForm(main);
    QApplication::processEvents();
    G::ResetWorkingState();
    ScriptedPrompts prompts;
    LoginDriver driver(cancelOnly());
    EXPECT_FALSE(program::Inicio::Main());
    EXPECT_EQ(driver.offeredUser, QStringLiteral("admin"));
    // A remembered name moves the focus to the password box.
    EXPECT_EQ(driver.focused, QStringLiteral("txtPassword"));
}

// A remittance killed after its receipts were marked, its bank file still
// under its temporary name: the start gives the file its name and says so
// over the main window, before the clerk acts.
TEST_F(StartUp, ARemittanceLeftHalfDoneIsFinishedAsTheProgramStarts)
{
    // The ini makes RECIBOS in the home folder the receipts folder, which is the same folder the
    // half-done remittance is put in below.
    writeCompleteIni();
    const QString carpeta = home_.path() + QStringLiteral("/RECIBOS");
    remesaAMedias(carpeta);
    // Start-up must find the database opened by the main window's load before it settles the
    // remittance.
    StandInMain::opensDatabase = true;

    ScriptedPrompts prompts;
    prompts->expect(QStringLiteral("Una remesa generada en esta base de datos quedó sin terminar (el programa se cerró o "
                                   "no pudo terminar de guardar su fichero) cuando sus recibos ya estaban marcados como "
                                   "emitidos.\r\rSe ha completado ahora: el fichero de remesa \"00001_REC20260302.PR1\" "
                                   "está listo para enviarlo al banco, en la carpeta \"") +
                        carpeta + QStringLiteral("\"."),
                    mb::Information, app::appTitle(), mb::OK);
    LoginDriver driver({{QStringLiteral("admin"), QStringLiteral("s3creta")}});
    EXPECT_TRUE(program::Inicio::Main());

    // On failure, prints the descriptions of any scripted answers left unused.
    EXPECT_EQ(prompts->pendingAnswers(), 0u) << prompts->pendingDescriptions().join(u'\n').toStdString();
    EXPECT_EQ(prompts->messageBoxes().size(), 1u);
    // Only the final name is left in the folder. The temporary file has been renamed.
    EXPECT_EQ(QDir(carpeta).entryList(QDir::Files), QStringList{QStringLiteral("00001_REC20260302.PR1")});
    // The finished remittance's record has been removed.
    EXPECT_EQ(platform::CLng(db_.scalar(QStringLiteral("SELECT COUNT(*) FROM REMESAS_EN_CURSO"))), 0);
}

TEST_F(StartUp, VersionCheckRunsOnlyWhenSwitchedOn)
{
    // COMPROBAR_VERSION is 0, so the hook set in SetUp must never run.
    writeCompleteIni(false);
    ScriptedPrompts prompts;
    LoginDriver driver({{QStringLiteral("admin"), QStringLiteral("s3creta")}});
    EXPECT_TRUE(program::Inicio::Main());
    EXPECT_TRUE(versionChecks_.isEmpty());
}

// The library check throws error 429. Start-up reports it, then asks whether to go on, with No as
// the default button. Answering No ends Main before any window is loaded. No ini is written first,
// because start-up stops earlier.
TEST_F(StartUp, ALibraryThatDoesNotAnswerAsksAndNoEndsBeforeAnyWindow)
{
    program::Inicio::setLibraryCheck([] { throw platform::VbError(429, QStringLiteral("El componente ActiveX no puede crear el objeto")); });
    ScriptedPrompts prompts;
    prompts->expect(QStringLiteral("Error al acceder a la librería tarvolib.dll") + CR + CR
                        + QStringLiteral("Nº error 429: El componente ActiveX no puede crear el objeto (en procedimiento "
                                         "Main del Módulo Inicio).")
                        + CR + QStringLiteral("¡Consulte con el proveedor de la aplicación!"),
                    mb::Critical, app::appTitle(), mb::OK);
    prompts->expect(QStringLiteral("El error anterior puede hacer que la aplicación funcione incorrectamente.") + CR
                        + QStringLiteral("¿Desea continuar con la ejecución de la aplicación bajo su responsabilidad?"),
                    mb::YesNo + mb::Question + mb::DefaultButton2, app::appTitle(), mb::No);

    EXPECT_FALSE(program::Inicio::Main());
    // Not even the splash window is loaded.
    EXPECT_TRUE(platform::loadedForms().isEmpty());
}

// Answering OK to the error and Yes to the question lets start-up go on to the sign-in window,
// which is then cancelled. AppOrigen on clsMensajes is left empty on this path.
TEST_F(StartUp, YesAfterALibraryErrorGoesOnWithUntitledObjects)
{
    writeCompleteIni();
    program::Inicio::setLibraryCheck([] { throw platform::VbError(429, QStringLiteral("No")); });
    ScriptedPrompts prompts;
    prompts->answer(mb::OK);
    prompts->answer(mb::Yes);
    LoginDriver driver(cancelOnly());
    EXPECT_FALSE(program::Inicio::Main());
    EXPECT_TRUE(app::Objetos::clsMensajes().AppOrigen().isEmpty());
}

// The sign-in window on its own.
class SignInWindow : public StartUp {
protected:
    void SetUp() override
    {
        StartUp::SetUp();
        app::Objetos::clsMensajes().setAppOrigen(app::appTitle());
    }
};

// ana gets a correctly hashed password but a different control value than the program's. Her right
// password must still be refused.
TEST_F(SignInWindow, NamesMatchExactlyAndOnlyMarkedRowsSignIn)
{
    db_.execute(QStringLiteral("INSERT INTO USUS_APLI (Usuario, Clave, Grupo, Cv2) VALUES ('ana', ?1, 'USUARIO', "
                               "'0000-0000-000000-000000-0')"),
                {platform::Variant(schema::hashPassword(QStringLiteral("clave-ana")))});
    // The database path is given with blanks around it.
    G::CadenaConexion = app::SignIn::CadenaConexionDe(QStringLiteral("  ") + db_.path() + QStringLiteral(" "));
    app::DataEnv::TARVO().setConnectionString(G::CadenaConexion);
    app::DataEnv::TARVO().Open(QString());
    auto& cn = app::DataEnv::TARVO();
    using R = app::SignIn::Resultado;
    struct Case {
        const char* user;
        const char* password;
        R expected;
    };
    // Both the user name and the password have to match exactly. A different case, a trailing
    // blank or an empty password are all refused.
    const Case cases[] = {
        {"admin", "s3creta", R::Correcto},
        {"Admin", "s3creta", R::Incorrecto},
        {"admin ", "s3creta", R::Incorrecto},
        {"admin", "S3creta", R::Incorrecto},
        {"admin", "", R::Incorrecto},
        {"ana", "clave-ana", R::Incorrecto}, // right password, no marker
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password);
        EXPECT_EQ(app::SignIn::ComprobarUsuario(cn, QString::fromUtf8(c.user), QString::fromUtf8(c.password)),
                  c.expected);
    }
    // The stored Clave for admin never contains the plain password.
    EXPECT_FALSE(db_.scalar(QStringLiteral("SELECT Clave FROM USUS_APLI WHERE Usuario='admin'"))
                     .stringValue()
                     .contains(QStringLiteral("s3creta")));

    // Deleting every row with the program's control value leaves ana's row in place. The result is
    // still SinUsuarios, not Incorrecto.
    db_.execute(QStringLiteral("DELETE FROM USUS_APLI WHERE Cv2 = ?1"), {platform::Variant(app::controlValue())});
    EXPECT_EQ(app::SignIn::ComprobarUsuario(cn, QStringLiteral("admin"), QStringLiteral("s3creta")), R::SinUsuarios);
}

// When no user is marked, OK never counts as a failed attempt. Four tries, more than the three
// that end the program, leave the count at zero and nobody signed in.
TEST_F(SignInWindow, NobodyMarkedCountsNoAttempt)
{
    db_.execute(QStringLiteral("DELETE FROM USUS_APLI"));
    writeCompleteIni();
    ScriptedPrompts prompts;
    // Loaded but not shown. The clicks below call the handler directly.
    app::frmLogin& login = platform::form<app::frmLogin>();
    ASSERT_TRUE(platform::loadForm(login));
    for (int i = 0; i < 4; ++i) {
        login.txtUserName()->setText(QStringLiteral("admin"));
        login.txtPassword()->setText(QStringLiteral("s3creta"));
        login.cmdOK_Click();
    }
    EXPECT_EQ(login.intentosFallidos(), 0);
    EXPECT_FALSE(login.LoginCorrecto);
}

// Choosing another file and then cancelling the confirmation leaves PATHBD, the connection string
// and the ini's PATHBD as they were.
TEST_F(SignInWindow, CancellingTheConfirmationKeepsThePreviousDatabase)
{
    writeCompleteIni();
    ScriptedPrompts prompts;
    app::frmLogin& login = platform::form<app::frmLogin>();
    ASSERT_TRUE(platform::loadForm(login));
    // Taken after the window has loaded, so it is the connection string start-up built from the
    // ini.
    const QString before = G::CadenaConexion;
    ASSERT_TRUE(before.contains(db_.path()));

    prompts->answerOpenFile(home_.filePath(QStringLiteral("otra.mdb")));
    prompts->expect(QStringLiteral("Se va a enlazar esta Base de Datos: ") + CR + CR + home_.filePath(QStringLiteral("otra.mdb"))
                        + CR + CR + QStringLiteral("¿Desea continuar?"),
                    mb::OKCancel + mb::Question, QStringLiteral("CONFORMIDAD"), mb::Cancel);
    prompts->expect(QStringLiteral("Operación cancelada por el usuario."), mb::Exclamation, app::appTitle(), mb::OK);
    login.cmd_config_Click();

    EXPECT_EQ(G::PATHBD, db_.path());
    EXPECT_EQ(G::CadenaConexion, before);
    EXPECT_EQ(iniValue(QStringLiteral("General"), QStringLiteral("PATHBD")), db_.path());
}

// A confirmed file is stored without the leading blank it was given with. The ini is written and
// the TARVO connection opened, and a success box follows.
TEST_F(SignInWindow, AConfirmedDatabaseIsWrittenAndConnected)
{
    writeCompleteIni();
    ScriptedPrompts prompts;
    app::frmLogin& login = platform::form<app::frmLogin>();
    ASSERT_TRUE(platform::loadForm(login));
    DatabaseFixture other(programDatabase());
    prompts->answerOpenFile(QStringLiteral(" ") + other.path());
    // Answers OK to the confirmation box, whose wording this test does not check.
    prompts->answer(mb::OK);
    prompts->expect(QStringLiteral("¡Base de Datos conectada con éxito!") + CR + CR
                        + QStringLiteral("Escriba su nombre de usuario y contraseña..."),
                    mb::Information, app::appTitle(), mb::OK);
    login.cmd_config_Click();

    EXPECT_EQ(G::PATHBD, other.path());
    EXPECT_EQ(iniValue(QStringLiteral("General"), QStringLiteral("PATHBD")), other.path());
    EXPECT_EQ(app::DataEnv::TARVO().State(), platform::db::adStateOpen);
    // Closed before `other`, whose file this connection uses, is destroyed at the end of the test.
    app::DataEnv::TARVO().Close();
}

// When the database file is missing, or refuses the database password, OK shows one box and opens
// the database dialog. Cancelling that dialog costs no attempt.
TEST_F(SignInWindow, AMissingOrRefusedDatabaseLeadsToTheDatabaseDialog)
{
    struct Case {
        const char* name;
        QString connection;
    };
    // A connection string written out with a database password other than the program's, for the
    // fixture's file.
    const QString wrongPassword = QStringLiteral("Provider=MSDataShape.1;Extended Properties=Jet OLEDB:Database "
                                                 "Password=otra;Persist Security Info=False;Data Source=")
        + db_.path();
    const Case cases[] = {
        {"missing file", app::SignIn::CadenaConexionDe(home_.filePath(QStringLiteral("no-existe.mdb")))},
        {"wrong database password", wrongPassword},
    };
    writeCompleteIni();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        app::frmLogin& login = platform::form<app::frmLogin>();
        ASSERT_TRUE(platform::loadForm(login));
        // Set after loading, so OK uses this connection and not the one built from the ini.
        G::CadenaConexion = c.connection;
        prompts->expect(QStringLiteral("No se encuetra la base de datos. ") + CR
                            + QStringLiteral("Por favor seleccione la base de datos pulsando el botón de "
                                             "configuración..."),
                        mb::Exclamation, app::appTitle(), mb::OK);
        prompts->answerOpenFile(QString());
        prompts->answer(mb::OK); // "Operación cancelada por el usuario."
        login.txtUserName()->setText(QStringLiteral("admin"));
        login.txtPassword()->setText(QStringLiteral("s3creta"));
        login.cmdOK_Click();
        EXPECT_EQ(login.intentosFallidos(), 0);
        // Unloaded at the end of each case, so the next case loads the window afresh.
        platform::unloadForm(&login);
        QApplication::processEvents();
    }
}

// A folder beside the database under the name of the file its journal
// needs: the sign-in names it rather than saying the file is missing, and
// offers no other database; once it is gone, the same OK signs in.
TEST_F(SignInWindow, AFolderInTheWayOfTheDatabasesJournalIsNamed)
{
    // The message names the blocking folder and offers no file dialog. Once the folder is removed,
    // the same window signs in with no further box.
    writeCompleteIni();
    const QString inTheWay = db_.path() + QStringLiteral("-wal");
    db_.connection().Close(); // its -wal file goes with the last connection
    ASSERT_TRUE(QDir().mkdir(inTheWay));
    ScriptedPrompts prompts;
    app::frmLogin& login = platform::form<app::frmLogin>();
    ASSERT_TRUE(platform::loadForm(login));
    // Points the connection at the database whose journal is blocked.
    G::CadenaConexion = app::SignIn::CadenaConexionDe(db_.path());
    prompts->expect(QStringLiteral("No se puede abrir la base de datos '") + db_.path()
                        + QStringLiteral("': junto a ella hay una carpeta llamada 'tarvo33.mdb-wal' donde se tiene que "
                                         "crear un archivo de trabajo de la base de datos. Quite esa carpeta o cámbiele "
                                         "el nombre."),
                    mb::Exclamation + mb::OKOnly, app::appTitle(), mb::OK);
    login.txtUserName()->setText(QStringLiteral("admin"));
    login.txtPassword()->setText(QStringLiteral("s3creta"));
    login.cmdOK_Click();
    EXPECT_EQ(prompts->pendingAnswers(), 0u);
    EXPECT_EQ(prompts->messageBoxes().size(), 1u);
    EXPECT_FALSE(login.LoginCorrecto);
    // The connection string is kept, so the second OK below tries the same database.
    EXPECT_EQ(G::CadenaConexion, app::SignIn::CadenaConexionDe(db_.path()));

    ASSERT_TRUE(QDir().rmdir(inTheWay));
    login.cmdOK_Click();
    EXPECT_TRUE(login.LoginCorrecto);
    // Still one box, so the successful try showed none.
    EXPECT_EQ(prompts->messageBoxes().size(), 1u);
    platform::unloadForm(&login);
    QApplication::processEvents();
}

// The clerk's keys, to the focused widget: Enter in either box is the
// default button (a wrong password refused, the right one signs in), and
// Escape in either box is the cancel button.
TEST_F(SignInWindow, EnterInEitherBoxSignsInAndEscapeCancels)
{
    // Each Enter key, with its modifiers, acts as OK from the name box. With a wrong password, one
    // refusal is shown, the window stays up, one failure is counted and focus goes to the
    // password. With the right password, Enter signs in and hides the window. Escape from either
    // box cancels without a box.
    writeCompleteIni();
    ScriptedPrompts prompts;
    // Loads, shows and fills the window afresh for each key tried.
    auto shown = [](const QString& password) -> app::frmLogin& {
        app::frmLogin& login = platform::form<app::frmLogin>();
        EXPECT_TRUE(platform::loadForm(login));
        login.show();
        login.txtUserName()->setText(QStringLiteral("admin"));
        login.txtPassword()->setText(password);
        return login;
    };
    auto unload = [](app::frmLogin& login) {
        platform::unloadForm(&login);
        QApplication::processEvents();
    };
    for (const auto& [enter, modifiers] : testsupport::kEnterKeys) {
        SCOPED_TRACE(enter);
        app::frmLogin& login = shown(QStringLiteral("mala"));
        prompts->expect(kWrongPassword, mb::Critical + mb::OKOnly, QStringLiteral("Inicio de sesión"), mb::OK);
        ASSERT_TRUE(testsupport::focusAsClerk(*login.txtUserName()));
        ASSERT_TRUE(testsupport::pressInFocused(enter, modifiers));
        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_TRUE(login.isVisible());
        EXPECT_EQ(login.intentosFallidos(), 1);
        // After a refusal, focus goes to the password box, which is why the second press below
        // goes there.
        EXPECT_EQ(QApplication::focusWidget(), login.txtPassword());
        login.txtPassword()->setText(QStringLiteral("s3creta"));
        ASSERT_TRUE(testsupport::pressInFocused(enter, modifiers));
        EXPECT_TRUE(login.LoginCorrecto);
        EXPECT_FALSE(login.isVisible());
        unload(login);
    }
    for (const bool inPassword : {false, true}) {
        SCOPED_TRACE(inPassword ? "password" : "user name");
        app::frmLogin& login = shown(QStringLiteral("s3creta"));
        ASSERT_TRUE(testsupport::focusAsClerk(inPassword ? *login.txtPassword() : *login.txtUserName()));
        // Escape signs nobody in and counts no failed attempt.
        ASSERT_TRUE(testsupport::pressInFocused(Qt::Key_Escape));
        EXPECT_FALSE(login.LoginCorrecto);
        EXPECT_FALSE(login.isVisible());
        EXPECT_EQ(login.intentosFallidos(), 0);
        unload(login);
    }
    // Escape shows no box, so every box counted here comes from the Enter loop.
    EXPECT_EQ(prompts->messageBoxes().size(), 2u);
}

// No name remembered: the system's user name is proposed in its box, which
// has the focus. A name typed at once replaces it, never goes on after it.
TEST_F(SignInWindow, ANameTypedOverTheProposedOneReplacesIt)
{
    // With no USER in the ini, the name box holds a proposed name and has focus. Typing the name,
    // a tab, the password and Enter straight away must sign in as exactly "admin".
    writeCompleteIni();
    ScriptedPrompts prompts;
    app::frmLogin& login = platform::form<app::frmLogin>();
    ASSERT_TRUE(platform::loadForm(login));
    // The proposed name is read before the window is shown and must not be empty, or the test
    // would prove nothing about replacing it.
    const QString proposed = login.txtUserName()->text();
    ASSERT_FALSE(proposed.isEmpty());
    login.show();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::focusWidget(), login.txtUserName());
    // The typed name must replace the proposed one, not be appended to it.
    testsupport::typeAtOnce(QStringLiteral("admin\ts3creta\n"));
    // On failure, prints what the name box ended up holding.
    EXPECT_TRUE(login.LoginCorrecto) << login.txtUserName()->text().toStdString();
    EXPECT_EQ(app::Globales::USER, QStringLiteral("admin"));
    EXPECT_TRUE(prompts->messageBoxes().empty());
    platform::unloadForm(&login);
    QApplication::processEvents();
}

// Every sign-in attempt calls the password verifier exactly once. For an unknown name, a name in a
// different case, an empty name or a plain-text Clave, the hash that is checked is not the stored
// admin hash, but it shares its leading fields.
TEST_F(SignInWindow, AnUnknownNameCostsOnePasswordVerificationAsAWrongPasswordDoes)
{
    db_.addApplicationUser(QStringLiteral("pepe"), QStringLiteral("clave-pepe"), QStringLiteral("USUARIO"));
    // pepa is inserted directly with the program's control value but with a Clave that is not a
    // hash.
    db_.execute(QStringLiteral("INSERT INTO USUS_APLI (Usuario, Clave, Grupo, Cv2) VALUES ('pepa', 'clara', "
                               "'ADMIN', ?1)"),
                {platform::Variant(app::controlValue())});
    G::CadenaConexion = app::SignIn::CadenaConexionDe(db_.path());
    app::DataEnv::TARVO().setConnectionString(G::CadenaConexion);
    app::DataEnv::TARVO().Open(QString());
    auto& cn = app::DataEnv::TARVO();
    // admin's stored hash, which the unknown-name cases are compared against.
    const QString stored = db_.scalar(QStringLiteral("SELECT Clave FROM USUS_APLI WHERE Usuario='admin'")).stringValue();

    QStringList verified;
    // The verifier hook records each hash it is given, then calls the real check. It returns the
    // verifier it replaced, and that one is put back at the end of the test.
    const auto previous = app::SignIn::setPasswordVerifier([&](const QString& hash, const QString& clave) {
        verified << hash;
        return schema::verifyPassword(hash, clave);
    });
    using R = app::SignIn::Resultado;
    struct Case {
        const char* user;
        const char* password;
        R expected;
        const char* group;
        bool knownName;
    };
    // The group is filled in only on Correcto. On every refusal it stays empty.
    const Case cases[] = {
        {"admin", "s3creta", R::Correcto, "ADMIN", true},
        {"pepe", "clave-pepe", R::Correcto, "USUARIO", true},
        {"admin", "mala", R::Incorrecto, "", true},
        {"nadie", "mala", R::Incorrecto, "", false},
        {"Admin", "s3creta", R::Incorrecto, "", false}, // another name: case counts
        {"", "", R::Incorrecto, "", false},
        {"pepa", "clara", R::Incorrecto, "", false}, // a password kept in the clear is no hash
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user) + "/" + c.password);
        verified.clear();
        QString group;
        EXPECT_EQ(app::SignIn::ComprobarUsuario(cn, QString::fromUtf8(c.user), QString::fromUtf8(c.password), &group),
                  c.expected);
        EXPECT_EQ(group, QString::fromUtf8(c.group));
        ASSERT_EQ(verified.size(), 1) << "exactly one verification, known name or not";
        if (c.knownName)
            continue;
        // The stand-in hash costs what a stored one costs: same algorithm and limits.
        EXPECT_NE(verified.front(), stored);
        // Compares the first four '$'-separated fields of the two hashes, which must be equal even
        // though the whole strings differ.
        EXPECT_EQ(verified.front().section(QLatin1Char('$'), 0, 3), stored.section(QLatin1Char('$'), 0, 3));
    }
    app::SignIn::setPasswordVerifier(previous);
}

// Makes a file unwritable, for root too where the file system allows it
// (the immutable flag); undone when it goes.
class UnwritableFile {
public:
    // The file is made read-only. The folder's write permission is removed, so the file cannot be
    // replaced either. Then the immutable flag is set where possible. The folder's previous
    // permissions are saved so they can be put back.
    explicit UnwritableFile(const QString& path) : path_(path), folder_(QFileInfo(path).absolutePath())
    {
        folderPermissions_ = QFile::permissions(folder_);
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::ReadUser);
        QFile::setPermissions(folder_, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadUser | QFile::ExeUser);
        setImmutable(true);
    }
    // Clears the immutable flag first, since while it is set the permission changes below can
    // fail. The folder gets its saved permissions back. The file gets owner read and write, not
    // whatever it had before.
    ~UnwritableFile()
    {
        setImmutable(false);
        QFile::setPermissions(folder_, folderPermissions_);
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner);
    }

private:
    void setImmutable(bool on) { testsupport::poneInmutable(path_, on); }

    QString path_;
    QString folder_;
    // Saved by the constructor and put back on the folder by the destructor.
    QFile::Permissions folderPermissions_;
};

// A user of group USUARIO signed in; what the ini file says afterwards,
// and how the name reads back from it, never gives ADMIN rights.
TEST_F(StartUp, RightsFollowTheSignedInUserWhateverTheIniSays)
{
    // Each case signs in as a USUARIO-group user and then changes the ini, or uses a name that
    // looks like ADMIN. After the settings are reloaded, the session, the group and G::USER must
    // still be that user, never an administrator.
    const auto setIniUser = [this](const QString& user) {
        ASSERT_TRUE(platform::writeIniValue(ini(), QStringLiteral("General"), QStringLiteral("USER"), user));
    };
    // Rewrites one piece of the ini's text. The spaces around '=' in the new line are part of the
    // case.
    const auto editIniLine = [this](const QString& from, const QString& to) {
        QFile file(ini());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(file.readAll());
        file.close();
        ASSERT_TRUE(text.contains(from));
        text.replace(from, to);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    };
    struct Case {
        const char* name;
        QString user;
        std::function<void()> after; // what happens to the ini once signed in
    };
    const std::vector<Case> cases = {
        {"another session signs in as ADMIN", QStringLiteral("pepe"), [&] { setIniUser(QStringLiteral("ADMIN")); }},
        {"the ini line is edited", QStringLiteral("pepe"),
         [&] { editIniLine(QStringLiteral("USER=pepe"), QStringLiteral("USER = ADMIN")); }},
        {"name in single quotes", QStringLiteral("'ADMIN'"), {}},
        {"name in double quotes", QStringLiteral("\"ADMIN\""), {}},
        {"name with a leading blank", QStringLiteral(" ADMIN"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The user name is added exactly as written, quotes and leading blank included.
        db_.addApplicationUser(c.user, QStringLiteral("clave"), QStringLiteral("USUARIO"));
        writeCompleteIni();
        {
            ScriptedPrompts prompts;
            LoginDriver driver({{c.user, QStringLiteral("clave")}});
            ASSERT_TRUE(program::Inicio::Main());
        }
        if (c.after)
            c.after();
        // What the "Usuarios" and "Pagadores" buttons do before they open.
        G::CargarValoresIniciales(QString());

        EXPECT_EQ(app::Sesion::Usuario(), c.user);
        EXPECT_FALSE(app::Sesion::EsAdministrador());
        EXPECT_EQ(app::FBDatos::GrupoDeUsuario(), QStringLiteral("USUARIO"));
        EXPECT_EQ(G::USER, c.user) << "the panel shows who signed in";

        // Everything is undone per case. The ini is deleted, so the next writeCompleteIni starts
        // from nothing, and the case's user is removed from the database.
        for (QWidget* window : platform::loadedForms())
            platform::unloadForm(window);
        QApplication::processEvents();
        G::ResetWorkingState();
        app::DataEnv::Reset();
        QFile::remove(ini());
        db_.execute(QStringLiteral("DELETE FROM USUS_APLI WHERE Usuario = ?1"), {platform::Variant(c.user)});
    }
}

// An ini that says USER=ADMIN and cannot be written to. The sign-in offers ADMIN, the new name is
// not written, and after reloading, the session is still the signed-in USUARIO user.
TEST_F(StartUp, AnUnwritableIniSayingAdminGivesNoRights)
{
    db_.addApplicationUser(QStringLiteral("pepe"), QStringLiteral("clave"), QStringLiteral("USUARIO"));
    writeCompleteIni();
    ASSERT_TRUE(platform::writeIniValue(ini(), QStringLiteral("General"), QStringLiteral("USER"), QStringLiteral("ADMIN")));
    // VERSIONINI is written while the file can still be changed.
    ASSERT_TRUE(platform::writeIniValue(ini(), QStringLiteral("General"), QStringLiteral("VERSIONINI"), QStringLiteral("2.0.03")));
    UnwritableFile readOnly(ini());
    // A probe write. If it succeeds, for example as root on a file system without the immutable
    // flag, the file is not really unwritable, and the test is skipped.
    if (platform::writeIniValue(ini(), QStringLiteral("General"), QStringLiteral("PRUEBA"), QStringLiteral("1")))
        GTEST_SKIP() << "the ini file cannot be made unwritable here";
    {
        ScriptedPrompts prompts;
        LoginDriver driver({{QStringLiteral("pepe"), QStringLiteral("clave")}});
        ASSERT_TRUE(program::Inicio::Main());
        // The offered name comes from the unwritable ini.
        EXPECT_EQ(driver.offeredUser, QStringLiteral("ADMIN"));
    }
    EXPECT_EQ(iniValue(QStringLiteral("General"), QStringLiteral("USER")), QStringLiteral("ADMIN")) << "not written";
    G::CargarValoresIniciales(QString());
    EXPECT_EQ(G::USER, QStringLiteral("pepe"));
    EXPECT_FALSE(app::Sesion::EsAdministrador());
    EXPECT_EQ(app::FBDatos::GrupoDeUsuario(), QStringLiteral("USUARIO"));
}

// A remittance left half done where the start cannot settle it: its
// receipts folder cannot be changed from this desk, or the database cannot
// be written. The program starts, one plain box says what waits and what
// to do (no error box), and the record stays for a start that can settle
// it.
TEST_F(StartUp, ARemittanceLeftHalfDoneThatCannotBeSettledHereIsSaidAndKept)
{
    // The two cases share one half-done remittance. One makes the receipts folder unchangeable and
    // the other makes the database read-only. Each case expects start-up to show its single box,
    // and the record and the temporary file to stay.
    const QString carpeta = home_.path() + QStringLiteral("/RECIBOS");
    const QString interrumpida = QStringLiteral(
        "Una remesa generada en esta base de datos quedó sin terminar (el programa se cerró o no pudo terminar de "
        "guardar su fichero) cuando sus recibos ya estaban marcados como emitidos.\r\r");
    struct Case {
        const char* what;
        bool baseDeSoloLectura; // else the folder cannot be changed
        QString box;
    } cases[] = {
        {"a receipts folder that cannot be changed", false,
         interrumpida + QStringLiteral("No se puede completar desde este puesto: la carpeta \"") + carpeta +
             QStringLiteral("\" no admite cambios (es de sólo lectura o falta permiso para escribir en ella). En ella "
                            "espera, completo con un nombre provisional, el fichero de remesa \"00001_REC20260302.PR1\": "
                            "falta darle su nombre para enviarlo al banco. Sus recibos ya figuran como emitidos.\r\rDé a "
                            "este puesto permiso para escribir en esa carpeta, o abra la base de datos en un puesto que lo "
                            "tenga: se completará la próxima vez que se abra la base de datos o se genere una remesa.")},
        {"a database that cannot be written", true,
         interrumpida + QStringLiteral("No se puede completar ahora: la base de datos es de sólo lectura. Mientras tanto "
                                       "sus recibos figuran como emitidos, pero el fichero de remesa "
                                       "\"00001_REC20260302.PR1\", en la carpeta \"") +
             carpeta +
             QStringLiteral("\", no está listo para enviarlo al banco.\r\rSe completará en cuanto se abra la base de "
                            "datos con permiso para escribir en ella: compruebe que el archivo de la base de datos y su "
                            "carpeta admiten cambios (permisos, unidad protegida contra escritura) y ábrala de nuevo.")},
    };
    writeCompleteIni();
    const QString temporal = remesaAMedias(carpeta);
    // A file that cannot be written keeps its rollback journal: no WAL files
    // are needed beside it.
    db_.connection().database().executeScript(QStringLiteral("PRAGMA journal_mode=DELETE"));
    // Closed, so no connection of the fixture holds the file while start-up opens it.
    db_.connection().Close();
    StandInMain::opensDatabase = true;

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        {
            // Only one of the two is set per case, and it is undone when the block ends, before
            // the checks after it reopen the database.
            std::optional<UnwritableFile> base;
            std::optional<testsupport::CarpetaInmutable> cerrada;
            if (c.baseDeSoloLectura)
                base.emplace(db_.path());
            else
                cerrada.emplace(carpeta);
            // puesta() reports whether the folder could really be made immutable. If not, the
            // folder case cannot be tested here.
            if (cerrada && !cerrada->puesta())
                GTEST_SKIP() << "the file system does not let a folder be made immutable here";
            ScriptedPrompts prompts;
            prompts->expect(c.box, mb::Exclamation, app::appTitle(), mb::OK);
            LoginDriver driver({{QStringLiteral("admin"), QStringLiteral("s3creta")}});
            EXPECT_TRUE(program::Inicio::Main());
            EXPECT_EQ(prompts->pendingAnswers(), 0u) << prompts->pendingDescriptions().join(u'\n').toStdString();
            EXPECT_EQ(prompts->messageBoxes().size(), 1u);
            for (QWidget* window : platform::loadedForms())
                platform::unloadForm(window);
            // Releases the program's connection before the permissions are restored.
            app::DataEnv::Reset();
        }
        // Only the temporary file is left in the folder, under its temporary name.
        EXPECT_EQ(QDir(carpeta).entryList(QDir::Files), QStringList{QFileInfo(temporal).fileName()});
        // Reopened just to count the remaining record, then closed again for the next case.
        db_.connection().Open();
        EXPECT_EQ(platform::CLng(db_.scalar(QStringLiteral("SELECT COUNT(*) FROM REMESAS_EN_CURSO"))), 1);
        db_.connection().Close();
    }
}

// Shows the splash and sign-in windows without a modal wait, checks the version label, and saves a
// picture of each into a folder under the system's temporary directory. The folder is printed at
// the end.
TEST_F(SignInWindow, PicturesOfTheSplashAndTheSignInWindow)
{
    writeCompleteIni();
    ScriptedPrompts prompts;
    const QString folder = QDir::temp().filePath(QStringLiteral("tarvo-screens"));
    ASSERT_TRUE(QDir().mkpath(folder));
    app::frmSplash& splash = platform::form<app::frmSplash>();
    platform::showModeless(splash);
    EXPECT_TRUE(splash.grab().save(QDir(folder).filePath(QStringLiteral("frmSplash.png"))));
    // The splash window's version label must read exactly this text.
    EXPECT_EQ(splash.lblVersion()->text(), QStringLiteral("Versión 3.3.1"));
    app::frmLogin& login = platform::form<app::frmLogin>();
    platform::showModeless(login);
    login.txtUserName()->setText(QStringLiteral("admin"));
    login.txtPassword()->setText(QStringLiteral("s3creta"));
    EXPECT_TRUE(login.grab().save(QDir(folder).filePath(QStringLiteral("frmLogin.png"))));
    std::printf("pictures in %s\n", qPrintable(folder));
}

} // namespace

#include "StartUpTest.moc"
