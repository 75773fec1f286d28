#pragma once
// Keys as a hurried clerk (or a keyboard wedge) types them: all of them
// reach the program's queue before it handles the first, and each goes to
// whatever has the focus when its turn comes, as the window system hands
// keys over. Anything the program queues while handling one key comes
// after the keys already waiting. A box put up while keys wait drops them
// all, as the screen's prompt service does (platform/KeysBeforeBox.h): a
// scripted box shows nothing, so the keys queued before it are dropped
// here when their turn comes after it.
//
// In the text: '\t' is Tab, '\b' Backspace, '\n' Return, '\x1b' Escape,
// '\x19' Shift+Tab; any other character is typed as itself.

#include "platform/ScriptedPromptService.h"

#include <QApplication>
#include <QEvent>
#include <QObject>
#include <QString>
#include <QTest>
#include <QWidget>

namespace testsupport {

namespace keysatonce {

// The scripted prompts asked so far (0 with another service installed).
inline std::size_t promptsAsked()
{
    const auto* scripted = dynamic_cast<const platform::ScriptedPromptService*>(&platform::prompts());
    return scripted ? scripted->asked() : 0;
}

// One queued key: pressed and released in the focused widget on its turn.
class QueuedKey : public QObject {
public:
    explicit QueuedKey(QChar c) : c_(c), promptsBefore_(promptsAsked()) {}

    bool event(QEvent* event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        QWidget* focused = QApplication::focusWidget();
        if (focused && promptsAsked() == promptsBefore_) {
            switch (c_.unicode()) {
            case '\t': QTest::keyClick(focused, Qt::Key_Tab); break;
            case 0x19: QTest::keyClick(focused, Qt::Key_Backtab, Qt::ShiftModifier); break;
            case '\b': QTest::keyClick(focused, Qt::Key_Backspace); break;
            case '\n': QTest::keyClick(focused, Qt::Key_Return); break;
            case 0x1b: QTest::keyClick(focused, Qt::Key_Escape); break;
            default: QTest::keyClick(focused, c_.toLatin1()); break;
            }
        }
        deleteLater();
        return true;
    }

private:
    QChar c_;
    std::size_t promptsBefore_;
};

} // namespace keysatonce

// Queues every key of text; nothing is handled yet.
inline void queueKeys(const QString& text)
{
    for (const QChar c : text)
        QCoreApplication::postEvent(new keysatonce::QueuedKey(c), new QEvent(QEvent::User));
}

// Queues every key of text, then lets the program handle them all.
inline void typeAtOnce(const QString& text)
{
    queueKeys(text);
    QApplication::processEvents();
    // What the keys queued in turn (a deferred delete, say).
    QApplication::processEvents();
}

} // namespace testsupport
