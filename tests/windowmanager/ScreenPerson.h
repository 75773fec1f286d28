#pragma once
// A person at a real screen, for the tests under a window manager: real
// message boxes recorded and shown, Return pressed on each box once it is
// the active window (clicks and waits: ScreenSession.h).

#include "platform/Prompts.h"
#include "platform/QtPromptService.h"
#include "tests/windowmanager/ScreenSession.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace screensession {

// Real boxes on the screen, every one recorded; once the watch is over a
// box is recorded and answered without showing it, so that a box that kept
// coming back ends with the test.
class BoxesOnScreen : public platform::PromptService {
public:
    QList<platform::MessageBoxRequest> boxes;
    bool onScreen = true;

    int messageBox(const platform::MessageBoxRequest& request) override
    {
        boxes.append(request);
        return onScreen ? screen_.messageBox(request) : platform::mb::OK;
    }
    QString inputBox(const platform::InputBoxRequest& request) override
    {
        ADD_FAILURE() << platform::describe(request).toStdString();
        return {};
    }
    QString openFile(const platform::FileDialogRequest& request) override
    {
        ADD_FAILURE() << platform::describe(request, false).toStdString();
        return {};
    }
    QString saveFile(const platform::FileDialogRequest& request) override
    {
        ADD_FAILURE() << platform::describe(request, true).toStdString();
        return {};
    }
    QString browseForFolder(const platform::FolderRequest& request) override
    {
        ADD_FAILURE() << platform::describe(request).toStdString();
        return {};
    }
    void beep() override {}

private:
    platform::QtPromptService screen_;
};

// Presses Return on each box once the window manager has made it the
// active window, on the widget that has the focus there (its default
// button), as a person at the keyboard does.
class ReturnOnEveryBox : public QObject {
public:
    ReturnOnEveryBox()
    {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] { answer(); });
        timer_.start();
    }

private:
    void answer()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == answered_)
            return;
        if (box != waitingFor_) {
            waitingFor_ = box;
            clock_.start();
        }
        if (!box->isActiveWindow() && clock_.elapsed() < 3000)
            return;
        answered_ = box;
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused && box->isAncestorOf(focused) ? focused : box, Qt::Key_Return);
    }

    QTimer timer_;
    QPointer<QMessageBox> answered_;
    QPointer<QMessageBox> waitingFor_;
    QElapsedTimer clock_;
};

} // namespace screensession
