#pragma once
// The person lists' foot bar in the program's font: at the window's least
// width every control whole and clear of the others, the action list on a
// row of its own; wide, the action list on the buttons' row.

#include "platform/Twips.h"
#include "tests/support/ControlsApart.h"
#include "tests/support/ScopedDesignFont.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace testsupport {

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
    EXPECT_GT(top(hacer), top(editar));

    window.resize(1400, window.height());
    QApplication::processEvents();
    EXPECT_EQ(crowdedControls(*bar).join(QStringLiteral("; ")).toStdString(), "");
    EXPECT_EQ(top(hacer), top(editar));

    window.resize(window.minimumSize());
    QApplication::processEvents();
    EXPECT_EQ(crowdedControls(*bar).join(QStringLiteral("; ")).toStdString(), "");
}

} // namespace testsupport
