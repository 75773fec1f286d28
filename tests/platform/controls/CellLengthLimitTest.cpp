// A cell's length limit on a plain line edit (10 characters here): a paste
// that would pass it is refused whole and told once, with the pasted
// text's own length and the cell's characters it would have kept, whatever
// the pasted text shares with the text around it and whichever way it came;
// a paste that fits is taken; keys past the limit and text set by code are
// never told.

#include "platform/controls/CellLengthLimit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

using platform::controls::CellLengthLimit;

namespace {

constexpr int kLimit = 10;

class CellLengthLimitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        editor_ = new QLineEdit(&window_);
        new CellLengthLimit(*editor_, kLimit, [this](int pasted, int kept) { told_.emplace_back(pasted, kept); });
        window_.resize(300, 60);
        editor_->resize(280, 30);
        window_.show();
        QApplication::setActiveWindow(&window_);
        editor_->setFocus();
        QApplication::processEvents();
    }

    // The editor holding text, with length characters from start selected
    // (the caret at start when length is 0).
    void prepare(const QString& text, int start, int length)
    {
        editor_->setText(text);
        if (length > 0)
            editor_->setSelection(start, length);
        else
            editor_->setCursorPosition(start);
        told_.clear();
    }

    // What was told once the event loop turned.
    std::vector<std::pair<int, int>> told()
    {
        QApplication::processEvents();
        return told_;
    }

    // The "Paste" of the editor's own context menu, chosen.
    void pasteFromContextMenu()
    {
        const QPoint at = editor_->rect().center();
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, editor_->mapToGlobal(at));
        QApplication::sendEvent(editor_, &event);
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        QAction* paste = nullptr;
        for (QAction* action : menu->actions()) {
            if (action->text().startsWith(QLatin1String("&Paste")))
                paste = action;
        }
        ASSERT_NE(paste, nullptr);
        ASSERT_TRUE(paste->isEnabled());
        paste->trigger();
        menu->close();
        QApplication::processEvents();
    }

    QWidget window_;
    QLineEdit* editor_ = nullptr;
    std::vector<std::pair<int, int>> told_;
};

// Every way of pasting the clipboard, over every kind of text it meets:
// the pasted text's own length is told, however much of it the cell's
// text begins or ends with, and what the cell keeps beside it.
TEST_F(CellLengthLimitTest, ARefusedPasteIsToldOnceWithThePastedTextsOwnLength)
{
    struct Route {
        const char* name;
        std::function<void()> paste;
    };
    const Route routes[] = {
        {"Ctrl+V", [this] { QTest::keyClick(editor_, Qt::Key_V, Qt::ControlModifier); }},
        {"Shift+Insert", [this] { QTest::keyClick(editor_, Qt::Key_Insert, Qt::ShiftModifier); }},
        {"context menu", [this] { pasteFromContextMenu(); }},
        {"code", [this] { CellLengthLimit::paste(*editor_); }},
    };
    struct Case {
        const char* name;
        QString text;
        int start;
        int length; // selected
        QString clipboard;
        std::optional<std::pair<int, int>> told; // none: taken
    };
    const Case cases[] = {
        {"begins like the selection", QStringLiteral("COM DE DIA"), 0, 3, QStringLiteral("COMIDA"), {{6, 7}}},
        {"ends like the selection", QStringLiteral("COM DE DIA"), 7, 3, QStringLiteral("MEDIODIA"), {{8, 7}}},
        {"all alike", QStringLiteral("AAAAAAAAAA"), 0, 1, QStringLiteral("AA"), {{2, 9}}},
        {"one character, no selection", QStringLiteral("COM DE DIA"), 10, 0, QStringLiteral("S"), {{1, 10}}},
        {"alone too long", QStringLiteral(""), 0, 0, QStringLiteral("MENU DEL DIA"), {{12, 0}}},
        {"all the text selected", QStringLiteral("COM DE DIA"), 0, 10, QStringLiteral("COMIDA DE DIA"), {{13, 0}}},
        {"fits the selection", QStringLiteral("COM DE DIA"), 0, 3, QStringLiteral("PAN"), std::nullopt},
        {"fits the limit", QStringLiteral("COM"), 3, 0, QStringLiteral("IDA SAL"), std::nullopt},
    };
    for (const Route& route : routes) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(route.name) + ", " + c.name);
            QApplication::clipboard()->setText(c.clipboard);
            prepare(c.text, c.start, c.length);
            route.paste();
            if (c.told) {
                EXPECT_EQ(told(), (std::vector<std::pair<int, int>>{*c.told}));
                EXPECT_EQ(editor_->text(), c.text);
            } else {
                EXPECT_TRUE(told().empty());
                EXPECT_EQ(editor_->text(), QString(c.text).replace(c.start, c.length, c.clipboard));
            }
        }
    }
}

// Dropped text and, where the system has a selection clipboard, the
// middle click's paste: inserted where they land, nothing replaced, so the
// whole text is kept beside them.
TEST_F(CellLengthLimitTest, ADropAndAMiddleClickAreToldAsPastes)
{
    prepare(QStringLiteral("COM DE DIA"), 3, 0);
    auto* data = new QMimeData;
    data->setText(QStringLiteral("IDA"));
    const QPoint at = editor_->rect().center();
    // Dragged in, over, and let go.
    QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor_, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor_, &move);
    QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor_, &drop);
    EXPECT_EQ(told(), (std::vector<std::pair<int, int>>{{3, 10}}));
    EXPECT_EQ(editor_->text(), "COM DE DIA");
    delete data;

    QClipboard* clipboard = QApplication::clipboard();
    if (!clipboard->supportsSelection())
        return; // no middle-click paste on this system
    clipboard->setText(QStringLiteral("COMIDA"), QClipboard::Selection);
    prepare(QStringLiteral("COM DE DIA"), 0, 3);
    QTest::mouseClick(editor_, Qt::MiddleButton, Qt::NoModifier, at);
    EXPECT_EQ(told(), (std::vector<std::pair<int, int>>{{6, 10}}));
    EXPECT_EQ(editor_->text(), "COM DE DIA");
}

// Keys typed past the limit are dropped untold, as a text box drops them;
// text set by code is shown as it is, untold, and a key that shortens it is
// taken.
TEST_F(CellLengthLimitTest, KeysAndCodeAreNoPastes)
{
    prepare(QStringLiteral("COM DE DIA"), 10, 0);
    QTest::keyClicks(editor_, QStringLiteral("SAL"));
    EXPECT_EQ(editor_->text(), "COM DE DIA");
    editor_->setText(QStringLiteral("COMIDA DE DIA"));
    EXPECT_EQ(editor_->text(), "COMIDA DE DIA");
    QTest::keyClick(editor_, Qt::Key_Backspace);
    EXPECT_EQ(editor_->text(), "COMIDA DE DI");
    EXPECT_TRUE(told().empty());
}

} // namespace
