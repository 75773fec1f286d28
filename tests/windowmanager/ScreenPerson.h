#pragma once
// A person at a real screen, for the tests under a window manager: real
// message boxes recorded and shown, Return pressed on each box once it is
// the active window (clicks and waits: ScreenSession.h).

#include "platform/Prompts.h"
#include "platform/QtPromptService.h"
#include "tests/windowmanager/ScreenSession.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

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
// active window (however long a busy machine takes), on the widget that has
// the focus there (its default button), as a person at the keyboard does; on a box whose text
// captionFor gives a caption, that button clicked instead. A modal window that is not a box (a date
// asked for, a preview) is left by clicking its button of one of the
// given names; closed lists the windows so left.
class ReturnOnEveryBox : public QObject {
public:
    QStringList closed;

    explicit ReturnOnEveryBox(std::function<QString(const QString& text)> captionFor = {}, QStringList buttons = {})
        : captionFor_(std::move(captionFor)),
          buttons_(std::move(buttons))
    {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] { answer(); });
        timer_.start();
    }

private:
    void answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box && modal && modal->isVisible() && modal->isActiveWindow() && modal != answered_) {
            for (const QString& name : buttons_)
                if (auto* button = modal->findChild<QAbstractButton*>(name); button && button->isVisible()) {
                    answered_ = modal;
                    closed << modal->objectName();
                    button->click();
                    return;
                }
        }
        if (!box || !box->isVisible() || box == answered_)
            return;
        if (box != waitingFor_) {
            waitingFor_ = box;
            clock_.start();
        }
        if (!box->isActiveWindow() && clock_.elapsed() < kPatienceMs)
            return;
        answered_ = box;
        QWidget* focused = QApplication::focusWidget();
        const QString caption = captionFor_ ? captionFor_(box->text()) : QString();
        for (QAbstractButton* button : box->buttons())
            if (!caption.isEmpty() && button->text() == caption) {
                QTest::mouseClick(button, Qt::LeftButton);
                return;
            }
        QTest::keyClick(focused && box->isAncestorOf(focused) ? focused : box, Qt::Key_Return);
    }

    std::function<QString(const QString&)> captionFor_;
    QStringList buttons_;
    QTimer timer_;
    QPointer<QWidget> answered_;
    QPointer<QMessageBox> waitingFor_;
    QElapsedTimer clock_;
};

} // namespace screensession
