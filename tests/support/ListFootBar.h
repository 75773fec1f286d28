#pragma once
// The person lists' foot bar in the program's font: at the window's least
// width every control whole and clear of the others, the action list on a
// row of its own; wide, the action list on the buttons' row.

#include "platform/Twips.h"
#include "tests/support/ControlsApart.h"
#include "tests/support/ScopedDesignFont.h"

#include "platform/Forms.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {

// The controls of the list's foot bar that something holding them cuts: a
// control must lie whole inside each of its ancestors up to the screen
// window (the list itself, and the frame it has in the main window).
inline QStringList cutFootBarControls(const QWidget& window)
{
    QStringList cut;
    const auto* bar = window.findChild<QWidget*>(QStringLiteral("PictureBase"));
    if (!bar)
        return {QStringLiteral("no foot bar")};
    for (const QWidget* control : bar->findChildren<QWidget*>()) {
        if (!control->isVisible() || control->objectName().isEmpty())
            continue;
        for (const QWidget* holder = control->parentWidget(); holder; holder = holder->parentWidget()) {
            const QRect inHolder(control->mapTo(holder, QPoint(0, 0)), control->size());
            if (!holder->rect().contains(inHolder)) {
                cut << control->objectName() + QStringLiteral(" by ") + holder->metaObject()->className();
                break;
            }
            if (holder->isWindow())
                break;
        }
    }
    return cut;
}

// window: the list, loaded and shown; leastTwips: its least width.
inline void expectFootBarFitsAtEveryWidth(QWidget& window, int leastTwips)
{
    const auto* bar = window.findChild<QWidget*>(QStringLiteral("PictureBase"));
    ASSERT_NE(bar, nullptr);
    const auto* hacer = window.findChild<QPushButton*>(QStringLiteral("CmdHacer"));
    const auto* editar = window.findChild<QPushButton*>(QStringLiteral("cmdEditar"));
    ASSERT_TRUE(hacer && editar);
    const auto top = [bar](const QWidget* control) { return control->mapTo(bar, QPoint(0, 0)).y(); };

    window.resize(window.minimumSize());
    QApplication::processEvents();
    EXPECT_EQ(window.width(), platform::twipsToPixelsX(leastTwips));
    EXPECT_EQ(crowdedControls(*bar).join(QStringLiteral("; ")).toStdString(), "");
    EXPECT_EQ(cutFootBarControls(window).join(QStringLiteral("; ")).toStdString(), "");
    EXPECT_GT(top(hacer), top(editar));

    window.resize(1400, window.height());
    QApplication::processEvents();
    EXPECT_EQ(crowdedControls(*bar).join(QStringLiteral("; ")).toStdString(), "");
    EXPECT_EQ(top(hacer), top(editar));

    window.resize(window.minimumSize());
    QApplication::processEvents();
    EXPECT_EQ(crowdedControls(*bar).join(QStringLiteral("; ")).toStdString(), "");
    EXPECT_EQ(cutFootBarControls(window).join(QStringLiteral("; ")).toStdString(), "");
}

// As the program opens List: in a frame of the main window, at the size it
// had when closed, its least, the action list on a row of its own; every
// control of the foot bar whole.
template <typename List>
void expectFootBarWholeWhenReopenedAtTheLeastSize()
{
    ScopedDesignFont font;
    QMdiArea area;
    area.resize(1600, 900);
    area.show();
    platform::setMdiArea(&area);
    List* w = &platform::form<List>();
    ASSERT_TRUE(platform::showMdiChild(*w));
    auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
    ASSERT_NE(frame, nullptr);
    frame->resize(400, 300);
    QApplication::processEvents();
    platform::unloadForm(w);
    QApplication::processEvents();
    w = &platform::form<List>();
    ASSERT_TRUE(platform::showMdiChild(*w));
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(w->width(), w->minimumWidth());
    EXPECT_EQ(cutFootBarControls(*w).join(QStringLiteral("; ")).toStdString(), "");
    platform::unloadForm(w);
    platform::setMdiArea(nullptr);
}

} // namespace testsupport
