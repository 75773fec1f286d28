// Which keys raise KeyPress and with what code: the rule itself, and the
// grid (idle and with its cell editor open) and the text box following it
// alike, each key raised once.

#include "tests/platform/controls/ControlsTestSupport.h"

#include "platform/controls/BoundTextBox.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/KeyAscii.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <vector>

using namespace platform;
using namespace platform::controls;

namespace {

struct KeyCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    int keyAscii; // 0: no KeyPress
};

// Keys as the keyboard sends them (Ctrl+letter as a control character, as
// X11 does) and as test tools send them (Ctrl with the plain letter).
const std::vector<KeyCase>& keyCases()
{
    static const std::vector<KeyCase> cases = {
        {"letter", Qt::Key_A, Qt::NoModifier, QStringLiteral("a"), 'a'},
        {"shifted letter with accent", Qt::Key_Ntilde, Qt::ShiftModifier, QStringLiteral("Ñ"), 0xD1},
        {"space", Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "), ' '},
        {"keypad digit", Qt::Key_5, Qt::KeypadModifier, QStringLiteral("5"), '5'},
        {"AltGr as Ctrl+Alt", Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, QStringLiteral("@"), '@'},
        {"Backspace", Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"), 8},
        {"Ctrl+A as control character", Qt::Key_A, Qt::ControlModifier, QStringLiteral("\x01"), 0},
        {"Ctrl+C as control character", Qt::Key_C, Qt::ControlModifier, QStringLiteral("\x03"), 0},
        {"Ctrl+A with its letter", Qt::Key_A, Qt::ControlModifier, QStringLiteral("a"), 0},
        {"Ctrl+V with its letter", Qt::Key_V, Qt::ControlModifier, QStringLiteral("v"), 0},
        {"Ctrl+B, which no editor takes", Qt::Key_B, Qt::ControlModifier, QStringLiteral("\x02"), 0},
        {"Delete", Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"), 0},
        {"function key", Qt::Key_F5, Qt::NoModifier, QString(), 0},
        {"arrow", Qt::Key_Left, Qt::NoModifier, QString(), 0},
    };
    return cases;
}

std::vector<int> expectedPresses(const KeyCase& c)
{
    return c.keyAscii != 0 ? std::vector<int>{c.keyAscii} : std::vector<int>{};
}

} // namespace

TEST(KeyAscii, Rule)
{
    struct Extra {
        const char* name;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        int keyAscii;
    };
    // Keys that close an editor or move the focus, checked on the rule only.
    const std::vector<Extra> extra = {
        {"Enter", Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), 13},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, QStringLiteral("\r"), 13},
        {"Ctrl+Enter", Qt::Key_Return, Qt::ControlModifier, QStringLiteral("\n"), 13},
        {"Escape", Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"), 27},
        {"Tab", Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"), 0},
        {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, QStringLiteral("\t"), 0},
        {"two characters", Qt::Key_unknown, Qt::NoModifier, QStringLiteral("ab"), 0},
    };
    for (const KeyCase& c : keyCases())
        EXPECT_EQ(keyAsciiOf(c.key, c.modifiers, c.text), c.keyAscii) << c.name;
    for (const Extra& c : extra)
        EXPECT_EQ(keyAsciiOf(c.key, c.modifiers, c.text), c.keyAscii) << c.name;
}

TEST(KeyAscii, GridAndTextBoxRaiseKeyPressAlikeAndOnce)
{
    controls_test::TestDb db;
    db::DataControl dc;
    db.setUp(dc, QStringLiteral("SELECT * FROM CONCEPTOS ORDER BY COD_CONCEPTO"));
    DataGrid grid;
    grid.resize(400, 200);
    grid.Columns().Add(QStringLiteral("NOMBRE_CONCEPTO"), QStringLiteral("Nombre"));
    grid.setDataSource(&dc);
    controls_test::showActive(grid);
    grid.setFocus();
    std::vector<int> gridPresses;
    int gridDowns = 0;
    int gridUps = 0;
    QObject::connect(&grid, &DataGrid::KeyPress, [&](int& k) { gridPresses.push_back(k); });
    QObject::connect(&grid, &DataGrid::KeyDown, [&](int&, int) { ++gridDowns; });
    QObject::connect(&grid, &DataGrid::KeyUp, [&](int&, int) { ++gridUps; });

    // Idle, Ctrl+letters neither raise KeyPress nor start editing.
    for (const char* text : {"\x01", "a", "\x03", "c"}) {
        controls_test::pressKey(&grid, text[0] == 'c' || text[0] == 3 ? Qt::Key_C : Qt::Key_A,
                                QString::fromLatin1(text), Qt::ControlModifier);
        EXPECT_EQ(gridPresses, std::vector<int>{}) << "idle " << int(text[0]);
        EXPECT_FALSE(grid.EditActive());
    }

    // The cell editor open: every key raises its events once, whether the
    // editor takes it or leaves it to the grid.
    controls_test::typeText(&grid, QStringLiteral("x"));
    ASSERT_TRUE(grid.EditActive());
    ASSERT_NE(grid.cellEditor(), nullptr);
    QLineEdit* editor = grid.cellEditor();

    BoundTextBox box;
    controls_test::showActive(box);
    box.SetFocus();
    std::vector<int> boxPresses;
    QObject::connect(&box, &BoundWidget::KeyPress, [&](int& k) { boxPresses.push_back(k); });

    for (const KeyCase& c : keyCases()) {
        SCOPED_TRACE(c.name);
        gridPresses.clear();
        gridDowns = gridUps = 0;
        boxPresses.clear();
        controls_test::pressKey(editor, c.key, c.text, c.modifiers);
        controls_test::pressKey(box.lineEdit(), c.key, c.text, c.modifiers);
        EXPECT_EQ(gridPresses, expectedPresses(c));
        EXPECT_EQ(boxPresses, expectedPresses(c));
        // KeyDown and KeyUp once (none for keys without a run-time code).
        EXPECT_LE(gridDowns, 1);
        EXPECT_EQ(gridUps, gridDowns);
        ASSERT_TRUE(grid.EditActive());
    }
}
