// The billing menu and the generation window, and the road of one run from
// the menu to the billing-run window.

#include "billing/BillingWindows.h"
#include "billing/NumeracionDialogo.h"
#include "billing/PideNumFacturacion.h"
#include "billing/frmGENERACIONFACTURAS.h"
#include "billing/frmMENU_FACTURACION.h"

#include "app/DataEnv.h"
#include "app/Globales.h"

#include "platform/Clock.h"
#include "platform/Conversions.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/Prompts.h"
#include "platform/UserSettings.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataCombo.h"
#include "platform/controls/FormsComboBox.h"
#include "platform/controls/MaskedEdit.h"
#include "shell/frmMain.h"
#include "tarvolib/frmDialogo.h"
#include "tests/support/ProgramConnection.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/ModalScript.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>
#include <iostream>

namespace B = billing;
using platform::Variant;
using testsupport::DatabaseFixture;
using testsupport::kCompany;
using testsupport::kContract;

namespace {

// Caption that every scripted message box in these tests must carry.
const QString kTitle = QStringLiteral("Gestión de Facturación");

// Empty dialog class registered as the maker of the run list, so the menu test can find the list
// by name and close it.
class ListDialog : public QDialog {};

// Saves a grab of the window as a PNG in a tarvo-screens folder under the temp directory, creating
// the folder if needed, and prints the path so the image can be found after the run.
QString screenshot(QWidget& window, const QString& name)
{
    const QString folder = QDir::temp().filePath(QStringLiteral("tarvo-screens"));
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(name);
    window.grab().save(path);
    std::cout << "Screenshot: " << path.toStdString() << std::endl;
    return path;
}

class frmGENERACIONFACTURASTest : public ::testing::Test {
public:
    // Each test gets its own settings folder and the program connected to a fresh database. The
    // database holds two contracts, the default and C0002 with period 0, and one concept. The
    // billing windows are registered, with plain widgets standing in for the run window and its
    // list, and the MDI area is set and shown.
    void SetUp() override
    {
        platform::setUserSettingsFolder(settings.path());
        testsupport::connectProgram(db);
        app::Globales::EMPRESA = kCompany;
        app::Globales::CONTRATO = kContract;
        db.addContract({});
        db.addContract({.code = "C0002", .object = "AYUDA A DOMICILIO", .period = 0});
        db.addConcept({});
        B::registerBillingWindows();
        platform::registerFormMakerAs<QWidget>("frmFACTURACION");
        platform::registerFormMakerAs<ListDialog>("frmFACTURACION_LISTA");
        platform::setMdiArea(&area);
        area.show();
        // The numbering dialog is replaced by a callback that counts its calls, keeps the proposed
        // year and number as the selection, and sets the user invoice selection to -1.
        B::setDialogoNumeracion([this](const B::PeticionNumeracion& request) {
            ++dialogs;
            app::Globales::AnyoFacturaSeleccionado = request.anyo;
            app::Globales::NumFacturaSeleccionado = request.numFactura;
            app::Globales::NumFacturaUsuarioSeleccionado = QStringLiteral("-1");
        });
    }
    void TearDown() override
    {
        // The hook is cleared first. Loaded windows are unloaded and deferred deletes flushed
        // before the makers are unregistered and the MDI area is cleared, so no window is left
        // holding them.
        B::setDialogoNumeracion({});
        for (const char* name : {"frmFACTURACION", "frmGENERACIONFACTURAS", "frmMENU_FACTURACION"})
            if (QWidget* w = platform::findForm(name))
                platform::unloadForm(w);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (const char* name :
             {"frmFACTURACION", "frmFACTURACION_LISTA", "frmGENERACIONFACTURAS", "frmMENU_FACTURACION"})
            platform::unregisterFormMaker(name);
        platform::setMdiArea(nullptr);
        testsupport::disconnectProgram();
        platform::setUserSettingsFolder(QString());
    }
    // Looks the generation window up by name, loads it and returns it; the reference dynamic_cast
    // throws std::bad_cast if the registered maker built another type.
    B::frmGENERACIONFACTURAS& loaded()
    {
        auto& window = dynamic_cast<B::frmGENERACIONFACTURAS&>(*platform::formByName("frmGENERACIONFACTURAS"));
        platform::loadForm(window);
        return window;
    }

    QTemporaryDir settings;
    // The clock is fixed at 13 December 2026, 09:00, so the window proposes year 2026 and month 12
    // unless a test moves it.
    platform::ScopedClock clock{platform::DateValue(QDate(2026, 12, 13), QTime(9, 0))};
    DatabaseFixture db;
    QMdiArea area;
    int dialogs = 0;
};

TEST_F(frmGENERACIONFACTURASTest, ShowsTheContractPeriodAndTheCurrentYearAndMonth)
{
    ScriptedPrompts prompts;
    B::frmGENERACIONFACTURAS& window = loaded();
    EXPECT_EQ(window.windowTitle(), " Generar Facturación");
    EXPECT_EQ(window.txtCOD_EMPRESA()->Text(), kCompany);
    EXPECT_EQ(window.txtNombreEmpresa()->Text(), "SERVICIOS DEL NORTE, S.L.");
    EXPECT_EQ(window.DCmCOD_CTO()->Text(), kContract);
    // Both contracts added in SetUp are listed.
    EXPECT_EQ(window.DCmCOD_CTO()->ListCount(), 2);
    EXPECT_EQ(window.txtOBJ_CTO()->Text(), "COMEDOR ESCOLAR");
    EXPECT_EQ(window.txtPeriodo()->Text(), "MENSUAL");
    // 2000 to the year after the current one, the current one chosen.
    ASSERT_EQ(window.CmbAño()->ListCount(), 28);
    EXPECT_EQ(platform::CStr(window.CmbAño()->List(0, 0)), "2000");
    EXPECT_EQ(platform::CStr(window.CmbAño()->List(27, 0)), "2027");
    EXPECT_EQ(window.CmbAño()->Text(), "2026");
    EXPECT_EQ(window.DCmMes()->BoundText(), "12");
    EXPECT_EQ(window.DCmMes()->Text(), "DICIEMBRE");

    window.show();
    EXPECT_TRUE(window.DCmMes()->isVisible());
    screenshot(window, "frmGENERACIONFACTURAS.png");

    // A yearly contract hides the month; a monthly one shows it again.
    window.DCmCOD_CTO()->setBoundText("C0002");
    EXPECT_EQ(window.txtOBJ_CTO()->Text(), "AYUDA A DOMICILIO");
    EXPECT_EQ(window.txtPeriodo()->Text(), "ANUAL");
    EXPECT_FALSE(window.DCmMes()->isVisible());
    EXPECT_FALSE(window.lblMes()->isVisible());
    window.DCmCOD_CTO()->setBoundText(kContract);
    EXPECT_TRUE(window.DCmMes()->isVisible());
}

// With no current company the contract list stays empty and the period blank. The month is not
// hidden without a period, which isVisibleTo checks because this window is never shown.
TEST_F(frmGENERACIONFACTURASTest, WithoutCurrentCompanyNoContracts)
{
    app::Globales::EMPRESA.clear();
    app::Globales::CONTRATO.clear();
    ScriptedPrompts prompts;
    B::frmGENERACIONFACTURAS& window = loaded();
    EXPECT_EQ(window.DCmCOD_CTO()->ListCount(), 0);
    EXPECT_TRUE(window.txtPeriodo()->Text().isEmpty());
    EXPECT_TRUE(window.DCmMes()->isVisibleTo(&window)); // no period: the month shows
}

TEST_F(frmGENERACIONFACTURASTest, GenerateRequiresTheYearAndTheMonthOfAMonthlyContract)
{
    struct Case {
        const char* name;
        std::function<void(B::frmGENERACIONFACTURAS&)> arrange;
        const char* missing;
    };
    // Each case empties one required field: the year, or the month while the monthly default
    // contract is chosen. The box names the field, the window stays loaded and visible, and
    // numbering is never reached.
    const std::vector<Case> cases = {
        {"no year", [](B::frmGENERACIONFACTURAS& w) { w.CmbAño()->setListIndex(-1); }, "Año"},
        {"no month of a monthly contract", [](B::frmGENERACIONFACTURAS& w) { w.DCmMes()->setBoundText(""); },
         "Mes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        B::frmGENERACIONFACTURAS& window = loaded();
        window.show();
        c.arrange(window);
        prompts->expect(QString("El dato  \"%1\" no puede quedar vacío.").arg(c.missing),
                        platform::mb::OKOnly + platform::mb::Exclamation, kTitle, platform::mb::OK);
        window.CmdGenerar()->click();
        EXPECT_TRUE(window.isVisible());
        EXPECT_TRUE(platform::isFormLoaded("frmGENERACIONFACTURAS"));
        EXPECT_EQ(dialogs, 0);
        // The window is unloaded and deletes are flushed on each pass, so the next loaded() starts
        // from a new window.
        platform::unloadForm(&window);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A yearly contract needs no month: the driver runs (and finds nobody).
    ScriptedPrompts prompts;
    B::frmGENERACIONFACTURAS& window = loaded();
    window.show();
    window.DCmCOD_CTO()->setBoundText("C0002");
    window.DCmMes()->setBoundText("");
    prompts->expect("No existen Pagadores candidatos para generar esta facturación.",
                    platform::mb::OKOnly + platform::mb::Critical, kTitle, platform::mb::OK);
    window.CmdGenerar()->click();
    // After the driver's message the window is unloaded, unlike after the validation failures
    // above.
    EXPECT_FALSE(platform::isFormLoaded("frmGENERACIONFACTURAS"));
}

// A run stopped by a fault saved nothing: after the one message the window
// comes back, modal, with the same choices, to try again.
TEST_F(frmGENERACIONFACTURASTest, AFaultStopsTheRunAndTheWindowComesBack)
{
    // One user with a concept and a null FORPAGO_USU is the fault that stops this run.
    db.addUser({});
    db.addUserConcept({});
    db.execute("UPDATE USUARIOS SET FORPAGO_USU = NULL");
    ScriptedPrompts prompts;
    prompts->answer(platform::mb::OK);
    B::frmGENERACIONFACTURAS& window = loaded();
    window.show();
    const QString contract = window.DCmCOD_CTO()->BoundText();
    bool shownAgain = false;
    // The click does not return while the window is shown again. A zero-interval timer polls from
    // inside that loop until the window is visible, records whether it is modal with the same
    // contract, and unloads it so the click can return.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!window.isVisible())
            return;
        watch.stop();
        shownAgain = window.isModal() && window.DCmCOD_CTO()->BoundText() == contract;
        platform::unloadForm(&window);
    });
    watch.start(0);
    window.CmdGenerar()->click();
    EXPECT_TRUE(shownAgain);
    ASSERT_EQ(prompts->messageBoxes().size(), 1u);
    EXPECT_TRUE(prompts->messageBoxes()[0].text.startsWith(
        "No se ha generado la facturación: no se ha guardado ningún dato."));
    // After the fault no run row exists.
    EXPECT_EQ(db.count("FACTURACION"), 0);
    EXPECT_FALSE(platform::isFormLoaded("frmGENERACIONFACTURAS"));
}

// A first number typed over the proposal runs into an invoice of the year:
// the run stops, and the year's counter stays where it was, not at the
// numbers in use it is brought up to with a run that goes in.
TEST_F(frmGENERACIONFACTURASTest, ARunStoppedByATypedNumberAlreadyInUseLeavesTheCounters)
{
    // The real numbering dialog is restored so the test can type into it, and the clock moves to
    // February 2012, so the window proposes year 2012 and month 2.
    B::setDialogoNumeracion({});
    clock.set(platform::DateValue(QDate(2012, 2, 10), QTime(9, 0)));
    db.addUser({.code = 1, .surname1 = "ABAD"});
    db.addUser({.code = 2, .surname1 = "BRAVO"});
    db.addUser({.code = 3, .surname1 = "CANO"});
    for (int user : {1, 2, 3})
        db.addUserConcept({.user = user});
    // January's run ended on 00020; 00025 was put in its run by hand.
    db.addRun({.number = "0001"});
    db.addInvoice({.number = "00020", .user = 1});
    db.addInvoice({.number = "00025", .user = 2});
    // The counter stands at 20 although 00025 is already in use.
    db.addCounter({.lastNumber = 20});
    const auto counter = [&] { return platform::CLng(db.scalar("SELECT ULTNUMFACT_NUMFACT FROM NUMFACT")); };

    ScriptedPrompts prompts;
    prompts->expect("No se ha generado la facturación: no se ha guardado ningún dato.\r\rCausa: no se ha podido "
                    "grabar la factura C0001FACT1200025 en la tabla FACTURAS_PAGADORES: "
                    "Los cambios solicitados en la tabla no se realizaron correctamente porque crearían valores "
                    "duplicados en el índice, clave principal o relación. Cambie los datos en el campo o los campos "
                    "que contienen datos duplicados, quite el índice o vuelva a definirlo para permitir entradas "
                    "duplicadas e inténtelo de nuevo. (Error -2147467259)\r\r"
                    "Puede volver a generarla cuando se haya corregido.",
                    platform::mb::OKOnly + platform::mb::Critical, kTitle, platform::mb::OK);
    B::frmGENERACIONFACTURAS& window = loaded();
    window.show();
    ASSERT_EQ(window.CmbAño()->Text(), "2012");
    ASSERT_EQ(window.DCmMes()->BoundText(), "2");
    QString proposal;
    // When the numbering dialog appears, its proposal is recorded and 00023 is typed over it.
    // Numbering the three users from there reaches 00025, which already exists, so the payer
    // insert fails with the duplicate-key text expected above.
    whenShown<B::NumeracionDialogo>([&](B::NumeracionDialogo& numbering) {
        proposal = numbering.MkNumFactCli()->Text();
        numbering.MkNumFactCli()->setText("00023");
        numbering.cmdOK()->click();
    });
    // After the box the window comes back to try again; closed here.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (!window.isVisible())
            return;
        watch.stop();
        platform::unloadForm(&window);
    });
    watch.start(0);
    window.CmdGenerar()->click();

    // The proposal is one past the highest number in use, 00025 + 1 = 00026, not one past the
    // counter's 20.
    EXPECT_EQ(proposal, "00026");
    // No queued answer is left, so the single expected box was shown.
    EXPECT_EQ(prompts->pendingAnswers(), 0u);
    // The counts match the fixture's own rows, one run and two invoices, and the counter is still
    // 20.
    EXPECT_EQ(db.count("FACTURACION"), 1);
    EXPECT_EQ(db.count("FACTURAS_PAGADORES"), 2);
    EXPECT_EQ(counter(), 20);
}

// A zero-delay timer presses the edit button inside the modal menu's loop. A second timer, 20 ms
// later, checks that the list is visible and the menu hidden, then closes the list. After that the
// menu is no longer loaded.
TEST_F(frmGENERACIONFACTURASTest, MenuOpensTheListOfRuns)
{
    ScriptedPrompts prompts;
    QWidget* menu = platform::formByName("frmMENU_FACTURACION");
    ASSERT_NE(menu, nullptr);
    bool listShown = false;
    QTimer::singleShot(0, [&] {
        static_cast<B::frmMENU_FACTURACION*>(menu)->cmdEditar()->click();
    });
    QTimer::singleShot(20, [&] {
        QWidget* list = platform::findForm("frmFACTURACION_LISTA");
        listShown = list && list->isVisible() && !menu->isVisible();
        if (list)
            list->close();
    });
    platform::showModal(*menu);
    QCoreApplication::processEvents();
    EXPECT_TRUE(listShown);
    EXPECT_FALSE(platform::isFormLoaded("frmMENU_FACTURACION"));
}

// The main window's "Facturación" button, the menu, the generation window
// (this year and month), numbering, progress, summary, and the run opened
// in the billing-run window inside the main window.
TEST_F(frmGENERACIONFACTURASTest, FromTheMainWindowToTheRunWindow)
{
    // TARVO_HOME points to a temporary folder for this test and is restored at its end. The main
    // window's copiaSeguridad hook is replaced by a callback that does nothing before the window
    // is loaded.
    QTemporaryDir home;
    const QByteArray previousHome = qgetenv("TARVO_HOME");
    qputenv("TARVO_HOME", home.path().toUtf8());
    app::Globales::USER = QStringLiteral("ANA");
    app::Globales::CLIENTE = testsupport::kClient;
    QPointer<shell::frmMain> main = &platform::form<shell::frmMain>();
    main->copiaSeguridad = [](std::int16_t, bool) {};
    platform::loadForm(*main);
    main->show();
    QCoreApplication::processEvents();

    // January 2012 with two users, each given a concept, so the run makes two invoices and the
    // year's counter ends at 2.
    clock.set(platform::DateValue(QDate(2012, 1, 20), QTime(9, 0)));
    db.addUser({.code = 1, .surname1 = "CANO"});
    db.addUser({.code = 2, .surname1 = "ABAD"});
    for (int user : {1, 2})
        db.addUserConcept({.user = user});

    ScriptedPrompts prompts;
    // Both questions are answered Yes: first to see the summary, then to edit the generated run,
    // which opens it in the run window.
    prompts->expect("Facturas de Pagadores generadas correctamente\r\r¿Desea ver el resumen?",
                    platform::mb::YesNo + platform::mb::Question + platform::mb::DefaultButton2, kTitle,
                    platform::mb::Yes);
    prompts->expect("¿Desea editar la facturación generada?", platform::mb::YesNo + platform::mb::Question, kTitle,
                    platform::mb::Yes);
    QString year;
    QString month;
    QString summary;
    QString summaryCaption;
    // Nested handlers drive each window as it appears. The menu's generate button opens the
    // generation window, whose current year and month are recorded. Its generate button leads
    // through numbering to the summary dialog, which is read, grabbed and closed with OK.
    whenShown<B::frmMENU_FACTURACION>([&](B::frmMENU_FACTURACION& menu) {
        EXPECT_EQ(menu.windowTitle(), " Menú de Facturación");
        whenShown<B::frmGENERACIONFACTURAS>([&](B::frmGENERACIONFACTURAS& generation) {
            year = generation.CmbAño()->Text();
            month = generation.DCmMes()->BoundText();
            whenShown<tarvolib::frmDialogo>([&](tarvolib::frmDialogo& text) {
                summaryCaption = text.windowTitle();
                if (auto* box = text.findChild<QPlainTextEdit*>())
                    summary = box->toPlainText();
                screenshot(text, "ResumenGeneracionFacturas.png");
                text.OKButton()->click();
            });
            generation.CmdGenerar()->click();
        });
        menu.CmdGenerar()->click();
    });
    // The toolbar click starts the whole chain, and the handlers above run inside the modal loops
    // it opens.
    main->Toolbar1_ButtonClick(QStringLiteral("Facturación"));
    QCoreApplication::processEvents();

    EXPECT_EQ(year, "2012");
    EXPECT_EQ(month, "1");
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(summaryCaption, "Resumen Generación \"Facturas Pagadores\"");
    EXPECT_TRUE(summary.startsWith("FACTURACIÓN GENERADA:\n")) << summary.toStdString();
    EXPECT_TRUE(summary.contains("   · Nº Facturas Generadas: ")) << summary.toStdString();
    EXPECT_FALSE(platform::isFormLoaded("frmGENERACIONFACTURAS"));
    EXPECT_FALSE(platform::isFormLoaded("frmMENU_FACTURACION"));

    // The run window carries the run's key as properties: the default company and contract, year
    // 12 and number 0001.
    QWidget* run = platform::findForm("frmFACTURACION");
    ASSERT_NE(run, nullptr);
    EXPECT_TRUE(run->isVisible());
    EXPECT_EQ(run->property("CodEmpresa").toString(), kCompany);
    EXPECT_EQ(run->property("CodContrato").toString(), kContract);
    EXPECT_EQ(run->property("AnyoFacturacion").toString(), "12");
    EXPECT_EQ(run->property("NumFacturacion").toString(), "0001");

    // Two invoices with one detail line each, and the 2012 counter at 2, the last number given.
    EXPECT_EQ(db.count("FACTURACION", "GENFACTUSUS_FACT <> 0 AND MES_FACT = 1 AND AÑOP_FACT = 2012"), 1);
    EXPECT_EQ(db.count("FACTURAS_PAGADORES"), 2);
    EXPECT_EQ(db.count("FACTURAS_PAGADORES_DETALLES"), 2);
    EXPECT_EQ(db.count("NUMFACT", "ANYOFACT_NUMFACT = 2012 AND ULTNUMFACT_NUMFACT = 2"), 1);
    // The run window lies inside the main MDI area: its parent is a subwindow, whose parent is the
    // area's viewport.
    EXPECT_EQ(run->parentWidget() ? run->parentWidget()->parentWidget() : nullptr,
              static_cast<QWidget*>(platform::mdiArea() ? platform::mdiArea()->viewport() : nullptr));

    // The run window is unloaded and the main window deleted before deferred deletes are flushed
    // and TARVO_HOME is restored.
    platform::unloadForm(run);
    delete main.data();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qputenv("TARVO_HOME", previousHome);
}

} // namespace

// The contract object is wider than its box, which the test checks with font metrics. After the
// contract is chosen, the cursor must be at position 0 and its rectangle within the first quarter
// of the box, so the text shows from its beginning.
TEST_F(frmGENERACIONFACTURASTest, ALongContractObjectIsShownFromItsBeginning)
{
    ScriptedPrompts prompts;
    const QString longObject =
        QStringLiteral("SERVICIO DE AYUDA A DOMICILIO MAYORES - DISTRITO CENTRO"); // within the column's 60
    db.addContract({.code = "C0003", .object = longObject});
    B::frmGENERACIONFACTURAS& window = loaded();
    window.show();
    QCoreApplication::processEvents();
    window.DCmCOD_CTO()->setBoundText("C0003");
    QLineEdit* box = window.txtOBJ_CTO()->lineEdit();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), longObject);
    EXPECT_GT(box->fontMetrics().horizontalAdvance(longObject), box->width()) << "the text must not fit";
    EXPECT_EQ(box->cursorPosition(), 0);
    EXPECT_LT(box->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), box->width() / 4)
        << "the beginning is in view";
}
