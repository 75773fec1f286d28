// A table line's one placing call puts its field (and label) by pair, by
// column or under the label; a read-only line is locked, skips the focus,
// keeps to the right and is tinted as asked, and only a text box can be
// one; a rule wired apart from the table still runs before the row is
// marked changed.

#include "forms/RecordWindow.h"

#include "platform/controls/BoundCheckBox.h"
#include "platform/controls/BoundTextBox.h"
#include "platform/controls/ControlColors.h"
#include "regista/RegistaReg1.h"
#include "tests/support/WindowHarness.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using namespace forms::campos;
using platform::controls::BoundTextBox;

// Row, column, rows and columns of widget on grid; all -1 when it is not
// on it.
QList<int> cellOf(QGridLayout& grid, QWidget* widget)
{
    int row = -1, column = -1, rows = -1, columns = -1;
    const int index = widget ? grid.indexOf(widget) : -1;
    if (index >= 0)
        grid.getItemPosition(index, &row, &column, &rows, &columns);
    return {row, column, rows, columns};
}

TEST(FieldTableLines, AtPlacesTheFieldByPairByColumnOrUnderItsLabel)
{
    const QList<int> none = {-1, -1, -1, -1};
    const struct {
        const char* name;
        Field line;
        QList<int> label, field;
    } cases[] = {
        {"the first pair", text("TxtA", 5).label("A:").at(1), {1, 0, 1, 1}, {1, 1, 1, 1}},
        {"the second pair, spanning", text("TxtB", 5).label("B:").at(2, 1, 2), {2, 2, 1, 1}, {2, 3, 1, 2}},
        {"a column, no label", check("ChkC", "C").at(0, inColumn(4), 2), none, {0, 4, 1, 2}},
        {"an even column, no label", text("TxtD", 5).at(3, inColumn(0), 4), none, {3, 0, 1, 4}},
        {"a column, its label before", text("TxtE", 5).label("E:").at(4, inColumn(3)), {4, 2, 1, 1}, {4, 3, 1, 1}},
        {"under its label", text("TxtF", 5).label("F").at(6, underLabel(2), 3), {5, 2, 1, 1}, {6, 2, 1, 3}},
    };
    for (const auto& c : cases) {
        QWidget page;
        auto* grid = new QGridLayout(&page);
        QWidget* field = makeField(&page, c.line);
        QLabel* label = placeField(*grid, c.line, field);
        EXPECT_EQ(cellOf(*grid, label), c.label) << c.name;
        EXPECT_EQ(cellOf(*grid, field), c.field) << c.name;
    }
}

TEST(FieldTableLines, AReadOnlyLineIsLockedAndSkipsTheFocusKeepsRightAndIsTintedAsAsked)
{
    QWidget page;
    const Qt::FocusPolicy typing = textBox(&page, QStringLiteral("txtPlain"), 5)->focusPolicy();
    const Qt::Alignment left = textBox(&page, QStringLiteral("txtPlain2"), 5)->Alignment();
    const QColor plain = textBox(&page, QStringLiteral("txtPlain3"), 5)->BackColor();
    const QColor tint = platform::controls::colorFromVb(platform::controls::kDefaultLockedColour);
    const struct {
        const char* name;
        ReadOnly how;
        Qt::FocusPolicy focus;
        Qt::Alignment alignment;
        QColor back;
    } cases[] = {
        {"locked only", {}, typing, left, plain},
        {"shown only", kShownOnly, Qt::NoFocus, left, plain},
        {"a right-aligned amount", {.skipsFocus = true, .right = true}, Qt::NoFocus, Qt::AlignRight | Qt::AlignVCenter,
         plain},
        {"a tinted header box", {.tinted = true}, typing, left, tint},
    };
    for (const auto& c : cases) {
        BoundTextBox* box = nullptr;
        makeField(&page, text(QStringLiteral("txtSHOWN"), 5).readOnly(c.how).into(box));
        ASSERT_NE(box, nullptr) << c.name;
        EXPECT_TRUE(box->Locked()) << c.name;
        EXPECT_EQ(box->focusPolicy(), c.focus) << c.name;
        EXPECT_EQ(box->Alignment(), c.alignment) << c.name;
        EXPECT_EQ(box->BackColor(), c.back) << c.name;
        EXPECT_EQ(box->MaxLength(), 5) << c.name;
    }

    // Only a text box shows only.
    try {
        makeField(&page, check(QStringLiteral("chkPUBLICO"), QStringLiteral("¿Es Público?")).readOnly());
        ADD_FAILURE() << "a read-only check box was made";
    } catch (const std::logic_error& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "The field chkPUBLICO is a platform::controls::BoundCheckBox, not the "
                  "platform::controls::BoundTextBox its table line wants");
    }
}

// A window over CLIENTES whose rules on the name and the NIF clear the
// row's change mark: the name's is wired after its table to run before the
// row is marked changed, the NIF's plainly.
class frmPRUEBA_REGLA : public forms::RecordWindow {
    Q_OBJECT
public:
    frmPRUEBA_REGLA() : RecordWindow(QStringLiteral("frmPRUEBA_REGLA"))
    {
        auto* grid = new QGridLayout;
        addFields(this, *grid, {
            text("TxtNOMBRE_CLIENTE", 40).into(nombre).bind("NOMBRE_CLIENTE").label("Nombre:").at(0),
            text("txtNIF_CLIENTE", 9).into(nif).bind("NIF_CLIENTE").label("NIF:").at(1),
        });
        auto* outer = new QVBoxLayout(this);
        outer->addLayout(grid);
        outer->addWidget(NavegadorReg1());
        outer->addWidget(cmdClose());
        connectEvents();
    }

    bool ValidadoRegistro() override { return true; }
    void ValoresPorDefecto() override {}

    BoundTextBox* nombre = nullptr;
    BoundTextBox* nif = nullptr;

protected:
    void formLoad() override { loadRecordSource(QStringLiteral("SELECT * FROM CLIENTES ORDER BY NIF_CLIENTE")); }

private:
    void connectEvents()
    {
        const auto clearMark = [this] { NavegadorReg1()->Deshacer(false); };
        onUserChangeBeforeMark(*nombre, clearMark);
        connect(nif, &platform::controls::BoundWidget::userChanged, this, clearMark);
    }
};

TEST(FieldTableWiring, ARuleWiredApartRunsBeforeTheRowIsMarkedChanged)
{
    testsupport::WindowHarness harness;
    harness.db().addClient({.nif = QStringLiteral("A11111111"), .name = QStringLiteral("PRIMERO")});
    harness.registerWindow<frmPRUEBA_REGLA>();
    auto* window = harness.open<frmPRUEBA_REGLA>(QStringLiteral("frmPRUEBA_REGLA"));
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->rowChanged());

    harness.type(QStringLiteral("TxtNOMBRE_CLIENTE"), QStringLiteral("X"));
    EXPECT_TRUE(window->rowChanged()) << "the mark came after the rule";

    window->NavegadorReg1()->Deshacer(false);
    harness.type(QStringLiteral("txtNIF_CLIENTE"), QStringLiteral("B"));
    EXPECT_FALSE(window->rowChanged()) << "a plain connection runs after the mark";
}

} // namespace

#include "FieldTableLinesTest.moc"
