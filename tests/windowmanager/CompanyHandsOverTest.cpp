// The company window and its client window on a real screen, inside the
// main window: while the client window is open, however it was opened (the
// company window's clients button, or the toolbar before or after the
// company window), a click on the company window brings the client window
// back to the front with the focus in it.

#include "masterdata/frmEMPRESAS.h"
#include "platform/Forms.h"
#include "shell/frmMain.h"
#include "tests/windowmanager/DemoOnScreen.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace screensession;

namespace {

enum class Opening { CompanyButton, ToolbarFirst, ToolbarAfter };

struct Route {
    const char* name;
    Opening opening;
};

void PrintTo(const Route& route, std::ostream* out)
{
    *out << route.name;
}

class CompanyHandsOver : public DemoOnScreen, public ::testing::WithParamInterface<Route> {
protected:
    static std::string frontName(shell::frmMain& main)
    {
        QMdiSubWindow* front = main.areaMdi()->activeSubWindow();
        return front && front->widget() ? front->widget()->objectName().toStdString() : std::string("none");
    }

    static QWidget* openFromToolbar(shell::frmMain& main, const QString& button, const QString& window)
    {
        main.Toolbar1_ButtonClick(button);
        QWidget* opened = platform::findForm(window);
        if (opened) {
            EXPECT_TRUE(waitFor("the window shown", [&] { return opened->isVisible(); })) << window.toStdString();
        }
        return opened;
    }
};

TEST_P(CompanyHandsOver, AClickOnTheCompanyWindowBringsTheClientWindowForward)
{
    shell::frmMain& main = showMain();
    QWidget* company = nullptr;
    QWidget* clients = nullptr;
    switch (GetParam().opening) {
    case Opening::CompanyButton:
        company = openFromToolbar(main, QStringLiteral("Empresa"), QStringLiteral("frmEMPRESAS"));
        ASSERT_NE(company, nullptr);
        ASSERT_TRUE(waitFor("the company window in front", [&] { return inFront(main, company); }));
        click(company->findChild<QPushButton*>(QStringLiteral("CmdClientes")));
        clients = platform::findForm(QStringLiteral("frmCLIENTES"));
        break;
    case Opening::ToolbarFirst:
        clients = openFromToolbar(main, QStringLiteral("Clientes"), QStringLiteral("frmCLIENTES"));
        ASSERT_NE(clients, nullptr);
        // The company window opened next hands over to the client window.
        company = openFromToolbar(main, QStringLiteral("Empresa"), QStringLiteral("frmEMPRESAS"));
        break;
    case Opening::ToolbarAfter:
        company = openFromToolbar(main, QStringLiteral("Empresa"), QStringLiteral("frmEMPRESAS"));
        ASSERT_NE(company, nullptr);
        ASSERT_TRUE(waitFor("the company window in front", [&] { return inFront(main, company); }));
        clients = openFromToolbar(main, QStringLiteral("Clientes"), QStringLiteral("frmCLIENTES"));
        break;
    }
    ASSERT_NE(company, nullptr);
    ASSERT_NE(clients, nullptr);
    EXPECT_TRUE(waitFor("the client window in front", [&] { return inFront(main, clients); }))
        << "in front: " << frontName(main);
    handleQueuedEvents();

    // The client window set off below and to the right of the company
    // window, whose title bar is clicked where nothing covers it.
    QMdiSubWindow* companyFrame = frameOf(company);
    QMdiSubWindow* clientFrame = frameOf(clients);
    ASSERT_NE(companyFrame, nullptr);
    ASSERT_NE(clientFrame, nullptr);
    clientFrame->move(companyFrame->pos() + QPoint(80, 80));
    const QPoint titleBar(30, companyFrame->widget()->geometry().top() / 2);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        QTest::mouseClick(companyFrame, Qt::LeftButton, {}, titleBar);
        EXPECT_TRUE(waitFor("the client window back in front", [&] { return inFront(main, clients); }))
            << "in front: " << frontName(main);
        handleQueuedEvents();
        EXPECT_TRUE(inFront(main, clients)) << "in front: " << frontName(main);
    }

    // With the client window closed the company window keeps the click.
    clients->close();
    handleQueuedEvents();
    ASSERT_FALSE(platform::isFormLoaded(QStringLiteral("frmCLIENTES")));
    QTest::mouseClick(companyFrame, Qt::LeftButton, {}, titleBar);
    EXPECT_TRUE(waitFor("the company window in front", [&] { return inFront(main, company); }))
        << "in front: " << frontName(main);
    EXPECT_TRUE(boxes_->boxes.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Routes, CompanyHandsOver,
                         ::testing::Values(Route{"ClientesDeLaEmpresa", Opening::CompanyButton},
                                           Route{"ClientesDesdeLaBarraAntes", Opening::ToolbarFirst},
                                           Route{"ClientesDesdeLaBarraDespues", Opening::ToolbarAfter}),
                         [](const ::testing::TestParamInfo<Route>& info) { return std::string(info.param.name); });

} // namespace
