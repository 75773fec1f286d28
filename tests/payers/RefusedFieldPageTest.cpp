// The tabbed record windows (company, contract, service user, payer) when a
// save is refused for a field of a page behind the one shown: the box names
// the field, that page comes forward and the focus is in the field, as the
// clerk reaches it: the field's page clicked, the field typed in, another
// page clicked, then the navigator's save. The boxes behave as on a real
// screen: a box takes the activation while it is up, and the window gets it
// back only after the call that showed the box returned. (Here because this
// program links the libraries of all four windows.)

#include "masterdata/frmCONTRATOS.h"
#include "masterdata/frmEMPRESAS.h"
#include "payers/frmPagadores.h"
#include "users/frmUSUARIOS.h"

#include "app/Globales.h"
#include "platform/Prompts.h"
#include "platform/controls/BoundWidget.h"
#include "platform/controls/TabbedPages.h"
#include "tests/support/FieldMessages.h"
#include "tests/support/WindowHarness.h"

#include <QApplication>
#include <QPointer>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace mb = platform::mb;
using testsupport::WindowHarness;
using testsupport::emptyDatum;
using testsupport::wrongDatum;

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");

// While installed, every message box deactivates the active window, and the
// activation comes back from the event loop once the box has been answered,
// as a window manager hands it back.
class BoxesTakeTheActivation : public platform::PromptService {
public:
    BoxesTakeTheActivation() = default;
    ~BoxesTakeTheActivation() override = default;

    // Installs itself in front of the service in place; the destructor of
    // the returned holder puts that one back.
    static std::shared_ptr<void> install()
    {
        auto self = std::make_shared<BoxesTakeTheActivation>();
        self->inner_ = platform::setPrompts(self);
        return std::shared_ptr<void>(nullptr, [inner = self->inner_](void*) { platform::setPrompts(inner); });
    }

    int messageBox(const platform::MessageBoxRequest& request) override
    {
        QPointer<QWidget> active = QApplication::activeWindow();
        QApplication::setActiveWindow(nullptr);
        const int answer = inner_->messageBox(request);
        QTimer::singleShot(0, [active] {
            if (active)
                QApplication::setActiveWindow(active);
        });
        return answer;
    }
    QString inputBox(const platform::InputBoxRequest& request) override { return inner_->inputBox(request); }
    QString openFile(const platform::FileDialogRequest& request) override { return inner_->openFile(request); }
    QString saveFile(const platform::FileDialogRequest& request) override { return inner_->saveFile(request); }
    QString browseForFolder(const platform::FolderRequest& request) override
    {
        return inner_->browseForFolder(request);
    }
    void beep() override { inner_->beep(); }

private:
    std::shared_ptr<platform::PromptService> inner_;
};

// A window of the table: its rows, and how it is opened.
struct Window {
    const char* name;
    std::function<void(WindowHarness&)> rows;
    std::function<QWidget*(WindowHarness&)> open;
};

const Window kCompany{
    "frmEMPRESAS",
    [](WindowHarness& h) {
        h.registerWindow<masterdata::frmEMPRESAS>();
        h.db().addCompany();
        // The first page complete; the representation page empty.
        h.db().execute(QStringLiteral(
            "UPDATE EMPRESAS SET NOMBLARG_EMPRESA='ZONA NORTE', DOMICILIO_EMPRESA='CALLE MAYOR 1', "
            "LOCALIDAD_EMPRESA='MADRID', CP_EMPRESA='28001', PROVINCIA_EMPRESA=28, TLF1_EMPRESA='912345678'"));
    },
    [](WindowHarness& h) -> QWidget* { return h.open(QStringLiteral("frmEMPRESAS")); }};

const Window kContract{
    "frmCONTRATOS",
    [](WindowHarness& h) {
        h.registerWindow<masterdata::frmCONTRATOS>();
        h.db().addContract({});
        // No end date; the payment term set.
        h.db().execute(QStringLiteral("UPDATE CONTRATOS SET VENCPAG_CTO = 30"));
    },
    [](WindowHarness& h) -> QWidget* { return h.open(QStringLiteral("frmCONTRATOS")); }};

const Window kUser{
    "frmUSUARIOS",
    [](WindowHarness& h) {
        h.registerWindow<users::frmUSUARIOS>();
        app::Globales::USUARIOSFILTROESTADO = QStringLiteral("TODOS");
        h.db().addUser({});
    },
    [](WindowHarness& h) -> QWidget* {
        return h.open(QStringLiteral("frmUSUARIOS"), [](QWidget& w) {
            w.setProperty("CodEmpresa", testsupport::kCompany);
            w.setProperty("CodContrato", testsupport::kContract);
        });
    }};

const Window kPayer{
    "frmPagadores",
    [](WindowHarness& h) {
        h.registerWindow<payers::frmPagadores>();
        h.db().addUser({});
    },
    [](WindowHarness& h) -> QWidget* { return h.open(QStringLiteral("frmPAGADORES")); }};

struct Case {
    const Window* window;
    int shown;       // the page clicked before saving
    QString typed;   // the field typed in, on its page (the row's change)
    QString text;
    QString refused; // the field the save stops at
    QString message;
    int pageAfter;
};

void clickPage(platform::controls::TabbedPages& pages, int page)
{
    QTabBar* bar = pages.tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(page).center());
    QApplication::processEvents();
}

TEST(RefusedFieldPage, ThePageOfTheRefusedFieldComesForwardWithTheFocusInIt)
{
    const std::vector<Case> cases = {
        {&kCompany, 0, "txtNSS_EMPRESA", "280012345678", "TxtREGMERC_EMPRESA", emptyDatum("Datos Reg. Mercantil"), 1},
        {&kContract, 1, "txtOBJ_CTO", "LIMPIEZA", "DTP_FECFIN_CTO", emptyDatum("Fecha de Finalización"), 0},
        {&kUser, 1, "txtDOMICILIO", "", "txtDOMICILIO", emptyDatum("Domicilio"), 0},
        {&kUser, 2, "txtDOMICILIO", "", "txtDOMICILIO", emptyDatum("Domicilio"), 0},
        {&kUser, 0, "MkCCC", "", "MkCCC", emptyDatum("Código de la Cuenta Bancaria"), 1},
        {&kPayer, 1, "MkTLF1", "91234567", "MkTLF1", wrongDatum("Teléfono 1"), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.window->name) + ", page " + std::to_string(c.shown) + ", "
                     + c.refused.toStdString());
        WindowHarness harness;
        c.window->rows(harness);
        QWidget* window = c.window->open(harness);
        ASSERT_NE(window, nullptr);
        QApplication::setActiveWindow(window);
        const auto realBoxes = BoxesTakeTheActivation::install();
        auto* pages = window->findChild<platform::controls::TabbedPages*>(QStringLiteral("SSTab1"));
        ASSERT_NE(pages, nullptr);

        const int typedPage = pages->pageOf(harness.control(c.typed));
        if (typedPage >= 0)
            clickPage(*pages, typedPage);
        harness.type(c.typed, c.text);
        clickPage(*pages, c.shown);
        ASSERT_EQ(pages->Tab(), c.shown);

        harness.expect(c.message, mb::Exclamation, kTitle, mb::OK);
        harness.click(QStringLiteral("NavegadorReg1/CmdSave"));
        QApplication::processEvents();
        ASSERT_EQ(QApplication::activeWindow(), window);
        EXPECT_EQ(pages->Tab(), c.pageAfter);
        EXPECT_EQ(testsupport::focusedField(*window), c.refused);
    }
}

} // namespace
