#pragma once
// The ways text reaches a line edit other than a typed key, with Qt's real
// events: a drop of text, an input method's text (composed letters, an
// emoji), the line edit's own right-button menu and a middle click with the
// X11 selection.

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

namespace testsupport {

// Drags text over the middle of the line edit and drops it there.
inline void dropText(QLineEdit& line, const QString& text)
{
    QMimeData data;
    data.setText(text);
    const QPoint at(line.width() / 2, line.height() / 2);
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&line, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&line, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&line, &drop);
    QApplication::processEvents();
}

// An input method composing (a dead key's accent shown first) and then
// committing text.
inline void composeText(QLineEdit& line, const QString& text)
{
    QInputMethodEvent preedit(QStringLiteral("´"), {});
    QApplication::sendEvent(&line, &preedit);
    QInputMethodEvent commit;
    commit.setCommitString(text);
    QApplication::sendEvent(&line, &commit);
    QApplication::processEvents();
}

// The text of a menu item without its accelerator mark and shortcut:
// "&Pegar\tCtrl+V" is "Pegar".
inline QString itemText(const QAction& action)
{
    return action.text().section(QLatin1Char('\t'), 0, 0).remove(QLatin1Char('&'));
}

// Right-clicks the line edit and chooses the item of its menu that reads
// item (in Spanish once Qt's translation is installed) with a left click.
// False when the menu or the item was missing or the item disabled; the
// menu is closed then.
inline bool chooseFromMenu(QLineEdit& line, const QString& item)
{
    const QPoint at(line.width() / 2, line.height() / 2);
    QTest::mousePress(&line, Qt::RightButton, {}, at);
    QContextMenuEvent request(QContextMenuEvent::Mouse, at, line.mapToGlobal(at));
    QApplication::sendEvent(&line, &request);
    QTest::mouseRelease(&line, Qt::RightButton, {}, at);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!menu)
        return false;
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions()) {
        if (itemText(*action) == item)
            chosen = action;
    }
    if (!chosen || !chosen->isEnabled()) {
        menu->close();
        QApplication::processEvents();
        return false;
    }
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(chosen).center());
    QApplication::processEvents();
    return true;
}

// Whether a middle click can paste the X11 selection here (not off screen).
inline bool middleClickPastes()
{
    return QGuiApplication::clipboard()->supportsSelection();
}

// Puts text in the X11 selection and middle-clicks the line edit.
inline void middleClickText(QLineEdit& line, const QString& text)
{
    QGuiApplication::clipboard()->setText(text, QClipboard::Selection);
    QTest::mouseClick(&line, Qt::MiddleButton, {}, QPoint(line.width() / 2, line.height() / 2));
    QApplication::processEvents();
}

} // namespace testsupport
