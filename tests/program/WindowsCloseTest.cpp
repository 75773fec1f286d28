// Every kind of window opens on a small firm's data and goes away cleanly
// with the focus in one of its fields: closed as the user closes it, and
// deleted while shown. The windows own their controls and data controls in
// no particular order; run this test under valgrind (or the address
// sanitizer) to see that nothing is used after it is gone (from the build
// folder; about ten minutes):
//
//   QT_QPA_PLATFORM=offscreen TARVO_TESTING=1 valgrind --error-exitcode=1
//       bin/program_tests --gtest_filter='*WindowsClose*'

#include "program/WindowCatalog.h"

#include "app/Sesion.h"
#include "payers/frmPagadores.h"
#include "platform/FormFactory.h"
#include "platform/Forms.h"
#include "platform/controls/BoundWidget.h"
#include "runs/frmFACTURACION_RESUMEN.h"
#include "users/frmUSUARIOS.h"
#include "users/frmUSUARIOS_CONCEPTOS.h"
#include "users/frmUSUARIOS_CONSULTA.h"
#include "invoices/frmFACTURASPAGADOR.h"
#include "tests/support/ModalScript.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QPointer>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::WindowHarness;
using Prepare = std::function<void(QWidget&)>;

// Wraps a prepare step written for one window class into the QWidget form that harness.open takes.
// When the opened window is not a W, the cast gives null and the step does nothing, so the window
// opens unprepared instead of crashing.
template <class W>
Prepare as(std::function<void(W&)> prepare)
{
    return [prepare](QWidget& window) {
        if (auto* typed = dynamic_cast<W*>(&window))
            prepare(*typed);
    };
}

// Sets company and contract as properties by name, for windows prepared through setProperty rather
// than typed members. The run window's step reuses it and then adds its year and run number.
Prepare companyAndContract()
{
    return [](QWidget& window) {
        window.setProperty("CodEmpresa", testsupport::kCompany);
        window.setProperty("CodContrato", testsupport::kContract);
    };
}

// One parameter of the suite. what labels failures, name is the catalogue name that is opened and
// also names the test instance, and prepare is run on the new window (empty when the kind needs
// nothing).
struct Kind {
    const char* what;
    const char* name;
    Prepare prepare;
};

// The list is built on the first call, so it already exists when INSTANTIATE_TEST_SUITE_P reads it
// during static initialisation.
const std::vector<Kind>& kinds()
{
    static const std::vector<Kind> all = {
        {"record window", "frmEMPRESAS", {}},
        {"record window", "frmCLIENTES", {}},
        {"record window with grids and navigators", "frmCONTRATOS", {}},
        {"record window with a grid", "frmPERFILES", {}},
        {"picker", "frmCONTRATOS_CONSULTA", {}},
        {"person picker", "frmUSUARIOS_CONSULTA", as<users::frmUSUARIOS_CONSULTA>([](auto& w) {
             w.CodEmpresa = testsupport::kCompany;
             w.CodContrato = testsupport::kContract;
         })},
        {"grid editor", "FrmTIPOS_IVA", {}},
        {"grid editor of a contract", "FrmUSUARIOS_GRUPOS", companyAndContract()},
        {"run window", "frmFACTURACION",
         [](QWidget& w) {
             companyAndContract()(w);
             w.setProperty("AnyoFacturacion", QStringLiteral("12"));
             w.setProperty("NumFacturacion", QStringLiteral("0001"));
         }},
        {"list of runs", "frmFACTURACION_LISTA", {}},
        {"state dialog", "frmESTADOSFACTURA", {}},
        {"yearly summary", "frmFACTURACION_RESUMEN", as<runs::frmFACTURACION_RESUMEN>([](auto& w) {
             w.CodEmpresa = testsupport::kCompany;
             w.CodContrato = testsupport::kContract;
             w.AnyoPeriodo = QStringLiteral("2012");
         })},
        {"user window with its pages", "frmUSUARIOS", as<users::frmUSUARIOS>([](auto& w) {
             w.CodEmpresa = testsupport::kCompany;
             w.CodContrato = testsupport::kContract;
         })},
        {"user's concepts", "frmUSUARIOS_CONCEPTOS", as<users::frmUSUARIOS_CONCEPTOS>([](auto& w) {
             w.CodEmpresa = testsupport::kCompany;
             w.CodContrato = testsupport::kContract;
             w.CodUsuario = 10001;
         })},
        {"list of users", "frmUSUARIOS_LISTADO", {}},
        {"payer window with its pages", "frmPAGADORES",
         as<payers::frmPagadores>([](auto& w) { w.NifPagador = testsupport::kPayer; })},
        {"list of payers", "frmPAGADORES_LISTADO", {}},
        {"payer invoice with its lines", "frmFACTURASPAGADOR", as<invoices::frmFACTURASPAGADOR>([](auto& w) {
             w.CodEmpresa = testsupport::kCompany;
             w.CodContrato = testsupport::kContract;
             w.AnyoFactura = QStringLiteral("12");
             w.NumFacturacion = QStringLiteral("0001");
         })},
        {"application users", "frmUsuariosApliLista", {}},
        {"application user", "frmUsuariosApli", {}},
    };
    return all;
}

// Each kind gets a fresh fixture, so its database rows and its session are built anew for every
// window.
class WindowsCloseTest : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override
    {
        program::registerWindows();
        auto& db = harness.db();
        db.addCompany();
        db.addUserConcept({});
        db.addProfileConcept({});
        db.addGroup({});
        db.addRun({});
        db.addInvoice({});
        db.addInvoiceLine({});
        // The application user is added before Sesion::Inicia, so the session starts for a user
        // that exists in the data.
        db.addApplicationUser(QStringLiteral("ANA"), QStringLiteral("Clave-Ana"));
        app::Sesion::Inicia(QStringLiteral("ANA"), QStringLiteral("ADMIN"));
    }
    // The session is ended after every kind so the next one starts its own.
    void TearDown() override { app::Sesion::Termina(); }

    // The window, opened and active, with the focus in its first field
    // that takes it.
    QPointer<QWidget> open(const Kind& kind)
    {
        QPointer<QWidget> window = harness.open(QString::fromLatin1(kind.name), kind.prepare);
        // A null window from harness.open stays null here, and the caller's ASSERT_TRUE stops the
        // test.
        if (!window)
            return nullptr;
        activate(*window);
        // Focus goes to the first BoundWidget in findChildren order that is visible, enabled and
        // takes focus. If none qualifies, the focus stays where activation put it.
        for (auto* field : window->findChildren<platform::controls::BoundWidget*>()) {
            if (field->isVisible() && field->isEnabled() && field->focusPolicy() != Qt::NoFocus) {
                field->setFocus();
                break;
            }
        }
        // Lets the activation and focus events land before the caller closes or deletes the
        // window.
        QApplication::processEvents();
        return window;
    }

    WindowHarness harness;
};

// The two ways out are checked in turn, each on its own fresh opening of the same kind.
TEST_P(WindowsCloseTest, ClosesAndIsDeletedWhileShown)
{
    const Kind& kind = GetParam();
    SCOPED_TRACE(kind.what);
    QPointer<QWidget> window = open(kind);
    ASSERT_TRUE(window);
    EXPECT_TRUE(platform::unloadForm(window));
    // unloadForm leaves the window for deferred deletion. Flushing DeferredDelete events destroys
    // it here, and the QPointer turns null once the widget is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());

    window = open(kind);
    ASSERT_TRUE(window);
    // The shown window is deleted outright with no close first. After the events it leaves are
    // processed, the catalogue must no longer report the name as loaded, so destruction alone has
    // to take it off the loaded list.
    delete window.data();
    QApplication::processEvents();
    EXPECT_FALSE(platform::isFormLoaded(QString::fromLatin1(kind.name)));
}

// Each instance is named after its window's catalogue name. These names are distinct and hold only
// letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(EveryKind, WindowsCloseTest, ::testing::ValuesIn(kinds()),
                         [](const ::testing::TestParamInfo<Kind>& info) { return std::string(info.param.name); });

} // namespace
