// A line edit's selection outlives the focus going to the menu bar (as the
// keyboard sends it there), caret end included, for a plain line edit and
// the text parts of composite controls; other focus moves drop it as
// before.

#include "platform/controls/MenuBarSelection.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QSpinBox>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

TEST(MenuBarSelectionTest, SelectionOutlivesTheFocusGoingToTheMenuBar)
{
    platform::controls::MenuBarSelection::install();
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* bar = new QMenuBar(&window);
    bar->addMenu(QStringLiteral("&Edición"));
    layout->setMenuBar(bar);
    auto* line = new QLineEdit(&window);
    auto* combo = new QComboBox(&window);
    combo->setEditable(true);
    auto* spin = new QSpinBox(&window);
    spin->setRange(0, 99999);
    auto* other = new QLineEdit(&window);
    for (QWidget* w : {static_cast<QWidget*>(line), static_cast<QWidget*>(combo), static_cast<QWidget*>(spin),
                       static_cast<QWidget*>(other)})
        layout->addWidget(w);
    window.show();
    QApplication::setActiveWindow(&window);

    struct Case {
        const char* name;
        QWidget* focused;
        QLineEdit* editor;
        int anchor;
        int caret;
        QWidget* to;
        Qt::FocusReason reason;
        bool kept;
    };
    QLineEdit* spinText = spin->findChild<QLineEdit*>();
    ASSERT_NE(spinText, nullptr);
    const std::vector<Case> cases = {
        {"line edit, caret at the end", line, line, 1, 4, bar, Qt::MenuBarFocusReason, true},
        {"line edit, caret at the start", line, line, 4, 1, bar, Qt::MenuBarFocusReason, true},
        {"editable combo", combo, combo->lineEdit(), 0, 5, bar, Qt::MenuBarFocusReason, true},
        {"spin box", spin, spinText, 1, 3, bar, Qt::MenuBarFocusReason, true},
        {"line edit left by Tab", line, line, 1, 4, other, Qt::TabFocusReason, false},
        {"line edit left by a click", line, line, 1, 4, other, Qt::MouseFocusReason, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.focused->setFocus(Qt::OtherFocusReason);
        QApplication::processEvents();
        c.editor->setText(QStringLiteral("12345"));
        c.editor->setSelection(c.anchor, c.caret - c.anchor);
        const QString selected = c.editor->selectedText();
        ASSERT_FALSE(selected.isEmpty());

        c.to->setFocus(c.reason);
        QApplication::processEvents();
        ASSERT_EQ(QApplication::focusWidget(), c.to);

        if (c.kept) {
            EXPECT_EQ(c.editor->selectedText(), selected);
            EXPECT_EQ(c.editor->cursorPosition(), c.caret);
            // And still when the menu bar gives the focus back.
            c.focused->setFocus(Qt::MenuBarFocusReason);
            QApplication::processEvents();
            EXPECT_EQ(c.editor->selectedText(), selected);
            EXPECT_EQ(c.editor->cursorPosition(), c.caret);
        } else {
            EXPECT_FALSE(c.editor->hasSelectedText());
        }
    }
}

} // namespace
