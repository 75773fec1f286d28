#pragma once
// The demo database (company "SAB", the current one) on the real screen, as
// a clerk meets it: the master-data windows registered, every box shown and
// recorded (BoxesOnScreen), and the clerk's road to a contract: the main
// window, "Clientes", the client's contracts button; the contract window in
// front of the client window, which stays open behind it.

#include "app/Globales.h"
#include "masterdata/MasterDataWindows.h"
#include "masterdata/frmCLIENTES.h"
#include "platform/Forms.h"
#include "shell/frmMain.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/windowmanager/ScreenPerson.h"
#include "tests/windowmanager/ScreenSession.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>

namespace screensession {

class DemoOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
        begin(home_, db_);
        app::Globales::EMPRESA = QStringLiteral("SAB");
        masterdata::registerMasterDataWindows();
        previous_ = platform::setPrompts(boxes_);
    }

    void TearDown() override
    {
        boxes_->onScreen = false;
        deleteLoadedWindows();
        platform::setPrompts(previous_);
        end();
    }

    static QMdiSubWindow* frameOf(QWidget* window)
    {
        return window ? qobject_cast<QMdiSubWindow*>(window->parentWidget()) : nullptr;
    }

    // The main window active again, no modal window up, and the window the
    // active one of the main area, the topmost, with the focus.
    static bool inFront(shell::frmMain& main, QWidget* window)
    {
        QMdiSubWindow* frame = frameOf(window);
        QMdiArea* area = main.areaMdi();
        return frame && !QApplication::activeModalWidget() && main.isActiveWindow()
            && area->activeSubWindow() == frame && area->subWindowList(QMdiArea::StackingOrder).last() == frame
            && focusIn(*window);
    }

    // The client window opened by "Clientes", in front; null when not.
    static masterdata::frmCLIENTES* showClients(shell::frmMain& main)
    {
        main.Toolbar1_ButtonClick(QStringLiteral("Clientes"));
        auto* clients = dynamic_cast<masterdata::frmCLIENTES*>(platform::findForm(QStringLiteral("frmCLIENTES")));
        if (clients) {
            EXPECT_TRUE(waitFor("the client window in front", [&] { return inFront(main, clients); }));
        }
        return clients;
    }

    // The contract window; null when a window did not open.
    static QWidget* openContractFromClient()
    {
        shell::frmMain& main = showMain();
        main.Toolbar1_ButtonClick(QStringLiteral("Clientes"));
        QWidget* clients = platform::findForm(QStringLiteral("frmCLIENTES"));
        if (!clients)
            return nullptr;
        EXPECT_TRUE(waitFor("the client window shown", [&] { return clients->isVisible(); }));
        click(clients->findChild<QPushButton*>(QStringLiteral("CmdContratos")));
        QWidget* contract = platform::findForm(QStringLiteral("frmCONTRATOS"));
        if (contract) {
            EXPECT_TRUE(waitFor("the contract window active with the focus in it", [&] {
                return contract->isVisible() && contract->isActiveWindow() && focusIn(*contract);
            }));
            handleQueuedEvents();
        }
        return contract;
    }

    QTemporaryDir home_;
    testsupport::DatabaseFixture db_{testsupport::DatabaseFixture::Options{.demoData = true}};
    std::shared_ptr<BoxesOnScreen> boxes_ = std::make_shared<BoxesOnScreen>();
    std::shared_ptr<platform::PromptService> previous_;
};

} // namespace screensession
