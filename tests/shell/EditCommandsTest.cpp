#include "shell/EditCommands.h"

#include "platform/Prompts.h"
#include "platform/controls/DataGrid.h"
#include "platform/controls/DatePicker.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/controls/MenuBarSelection.h"
#include "platform/db/Recordset.h"
#include "tests/support/DatabaseFixture.h"
#include "tests/support/ScriptedPrompts.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCoreApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using shell::EditCommands::Orden;
using platform::controls::DataGrid;

namespace {

QClipboard& clipboard() { return *QApplication::clipboard(); }

enum class Kind { LineEdit, EditableCombo, MaskedBox, GridCellEditor };

const char* kindName(Kind kind)
{
    switch (kind) {
    case Kind::LineEdit:
        return "line edit";
    case Kind::EditableCombo:
        return "editable combo";
    case Kind::MaskedBox:
        return "masked box";
    case Kind::GridCellEditor:
        return "grid cell editor";
    }
    return "";
}

// A window holding one control of the kind, focused; editor() is the line
// edit that holds its text.
class Window {
public:
    Window(Kind kind, testsupport::DatabaseFixture& db)
    {
        window_.resize(420, 220);
        auto* layout = new QVBoxLayout(&window_);
        switch (kind) {
        case Kind::LineEdit: {
            auto* edit = new QLineEdit(&window_);
            layout->addWidget(edit);
            focus_ = edit;
            editor_ = [edit] { return edit; };
            break;
        }
        case Kind::EditableCombo: {
            auto* combo = new QComboBox(&window_);
            combo->setEditable(true);
            combo->addItem(QStringLiteral("otro"));
            layout->addWidget(combo);
            focus_ = combo;
            editor_ = [combo] { return combo->lineEdit(); };
            break;
        }
        case Kind::MaskedBox: {
            auto* masked = new platform::controls::MaskedEdit(&window_);
            layout->addWidget(masked);
            focus_ = masked;
            editor_ = [masked] { return masked->lineEdit(); };
            break;
        }
        case Kind::GridCellEditor: {
            auto* grid = new DataGrid(&window_);
            layout->addWidget(grid);
            grid->Columns().Add(QStringLiteral("NOMBRE_EMPRESA"), QStringLiteral("Nombre"), 3000);
            recordset_ = std::make_shared<platform::db::Recordset>();
            recordset_->Open(QStringLiteral("SELECT NOMBRE_EMPRESA FROM EMPRESAS"), db.connection(),
                             platform::db::adOpenStatic, platform::db::adLockOptimistic, platform::db::adCmdText);
            grid->setDataSource(recordset_);
            grid_ = grid;
            editor_ = [grid] { return grid->cellEditor(); };
            break;
        }
        }
        window_.show();
        QApplication::setActiveWindow(&window_);
        if (grid_) {
            grid_->setFocus();
            grid_->edit(grid_->model()->index(0, 0));
            QApplication::processEvents();
            focus_ = grid_->cellEditor();
        }
        if (focus_)
            focus_->setFocus();
        QApplication::processEvents();
    }

    QWidget& widget() { return window_; }
    QLineEdit* editor() const { return editor_(); }
    // The widget the focus stands on.
    QWidget* focused() const { return focus_; }

private:
    QWidget window_;
    QWidget* focus_ = nullptr;
    DataGrid* grid_ = nullptr;
    std::shared_ptr<platform::db::Recordset> recordset_;
    std::function<QLineEdit*()> editor_;
};

class EditCommandsTest : public ::testing::Test {
protected:
    void SetUp() override { db_.addCompany(); }
    testsupport::DatabaseFixture db_;
};

TEST_F(EditCommandsTest, OrdersActOnTheSelectionOfTheFocusedEditor)
{
    struct Case {
        const char* name;
        Orden orden;
        int selStart; // -1: no selection, the cursor at cursorAt
        int selLength;
        int cursorAt;
        QString text;      // expected afterwards
        QString clipboard; // expected afterwards
    };
    const QString start = QStringLiteral("hola mundo feliz");
    const std::vector<Case> cases = {
        {"cut the selected word", Orden::Cortar, 5, 5, 0, QStringLiteral("hola  feliz"), QStringLiteral("mundo")},
        {"copy the selected word", Orden::Copiar, 5, 5, 0, start, QStringLiteral("mundo")},
        {"paste over the selection", Orden::Pegar, 5, 5, 0, QStringLiteral("hola XY feliz"), QStringLiteral("XY")},
        {"cut without a selection", Orden::Cortar, -1, 0, 4, start, QStringLiteral("XY")},
        {"copy without a selection", Orden::Copiar, -1, 0, 4, start, QStringLiteral("XY")},
        {"paste at the cursor", Orden::Pegar, -1, 0, 4, QStringLiteral("holaXY mundo feliz"), QStringLiteral("XY")},
    };
    for (Kind kind : {Kind::LineEdit, Kind::EditableCombo, Kind::MaskedBox, Kind::GridCellEditor}) {
        Window window(kind, db_);
        ASSERT_NE(window.editor(), nullptr) << kindName(kind);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kindName(kind)) + ": " + c.name);
            QLineEdit* editor = window.editor();
            ASSERT_NE(editor, nullptr);
            ASSERT_EQ(shell::EditCommands::editorDe(window.widget().focusWidget()), editor);
            editor->setText(start);
            if (c.selStart >= 0)
                editor->setSelection(c.selStart, c.selLength);
            else
                editor->setCursorPosition(c.cursorAt);
            clipboard().setText(QStringLiteral("XY"));

            shell::EditCommands::ejecuta(c.orden, &window.widget());

            EXPECT_EQ(editor->text(), c.text);
            EXPECT_EQ(clipboard().text(), c.clipboard);
        }
    }
}

// Reached by the keyboard, the menu bar takes the focus from the field and
// gives it back when an item is chosen, before the item's order runs: the
// order acts on the selection the field had, as when reached by the mouse.
TEST_F(EditCommandsTest, OrdersReachedByTheKeyboardActOnTheSelectionTheFieldHad)
{
    platform::controls::MenuBarSelection::install();
    struct Case {
        const char* name;
        Orden orden;
        QString text;      // expected afterwards
        QString clipboard; // expected afterwards
    };
    const QString start = QStringLiteral("hola mundo feliz");
    const std::vector<Case> cases = {
        {"cut", Orden::Cortar, QStringLiteral("hola  feliz"), QStringLiteral("mundo")},
        {"copy", Orden::Copiar, start, QStringLiteral("mundo")},
        {"paste", Orden::Pegar, QStringLiteral("hola ZZ feliz"), QStringLiteral("ZZ")},
    };
    for (Kind kind : {Kind::LineEdit, Kind::EditableCombo, Kind::MaskedBox, Kind::GridCellEditor}) {
        Window window(kind, db_);
        auto* bar = new QMenuBar(&window.widget());
        bar->addMenu(QStringLiteral("&Edición"));
        static_cast<QVBoxLayout*>(window.widget().layout())->setMenuBar(bar);
        bar->show();
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(kindName(kind)) + ": " + c.name);
            QLineEdit* editor = window.editor();
            ASSERT_NE(editor, nullptr);
            editor->setText(start);
            editor->setSelection(5, 5);
            clipboard().setText(QStringLiteral("ZZ"));

            bar->setFocus(Qt::MenuBarFocusReason);
            QApplication::processEvents();
            ASSERT_EQ(QApplication::focusWidget(), bar);
            window.focused()->setFocus(Qt::MenuBarFocusReason);
            QApplication::processEvents();
            ASSERT_EQ(window.editor(), editor);
            shell::EditCommands::ejecuta(c.orden, &window.widget());

            EXPECT_EQ(editor->text(), c.text);
            EXPECT_EQ(clipboard().text(), c.clipboard);
        }
    }
}

// On that route a grid cell's limit (35 characters for the company's name)
// still weighs a paste against the selection the cell had: one that fits
// over it is taken, one that does not is refused and told once, with the
// pasted text's own length and what the cell keeps beside the selection.
TEST_F(EditCommandsTest, AGridCellsLimitWeighsAPasteByTheKeyboardMenuAgainstItsSelection)
{
    platform::controls::MenuBarSelection::install();
    Window window(Kind::GridCellEditor, db_);
    auto* bar = new QMenuBar(&window.widget());
    bar->addMenu(QStringLiteral("&Edición"));
    static_cast<QVBoxLayout*>(window.widget().layout())->setMenuBar(bar);
    bar->show();
    const QString full = QStringLiteral("COM") + QString(32, QLatin1Char('x'));

    struct Case {
        QString pasted;
        QString text; // expected afterwards
        QString box;  // empty: none
    };
    const Case cases[] = {
        {QStringLiteral("ABC"), QStringLiteral("ABC") + QString(32, QLatin1Char('x')), {}},
        {QStringLiteral("COMIDA"), full,
         QStringLiteral("El texto pegado tiene 6 caracteres y la columna \"Nombre\" admite como máximo 35 (la celda ya "
                        "tiene 32): no se ha pegado.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        QLineEdit* editor = window.editor();
        ASSERT_NE(editor, nullptr);
        editor->setText(full);
        editor->setSelection(0, 3);
        clipboard().setText(c.pasted);
        ScriptedPrompts prompts;
        if (!c.box.isEmpty())
            prompts->expect(c.box, platform::mb::Exclamation, QCoreApplication::applicationName(), platform::mb::OK);

        bar->setFocus(Qt::MenuBarFocusReason);
        QApplication::processEvents();
        window.focused()->setFocus(Qt::MenuBarFocusReason);
        QApplication::processEvents();
        shell::EditCommands::ejecuta(Orden::Pegar, &window.widget());
        QApplication::processEvents();

        EXPECT_EQ(prompts->pendingAnswers(), 0u);
        EXPECT_EQ(prompts->messageBoxes().size(), c.box.isEmpty() ? 0u : 1u);
        EXPECT_EQ(editor->text(), c.text);
    }
}

TEST_F(EditCommandsTest, WidgetsWithoutTextEditingDoNothing)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* fixedCombo = new QComboBox(&window);
    fixedCombo->addItems({QStringLiteral("uno"), QStringLiteral("dos")});
    auto* check = new QCheckBox(QStringLiteral("Activo"), &window);
    layout->addWidget(fixedCombo);
    layout->addWidget(check);
    window.show();
    QApplication::setActiveWindow(&window);

    for (QWidget* focused : {static_cast<QWidget*>(fixedCombo), static_cast<QWidget*>(check)}) {
        SCOPED_TRACE(focused->metaObject()->className());
        focused->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(shell::EditCommands::editorDe(window.focusWidget()), nullptr);
        for (Orden orden : {Orden::Cortar, Orden::Copiar, Orden::Pegar}) {
            clipboard().setText(QStringLiteral("previo"));
            shell::EditCommands::ejecuta(orden, &window);
            EXPECT_EQ(clipboard().text(), QStringLiteral("previo"));
            EXPECT_EQ(fixedCombo->currentText(), QStringLiteral("uno"));
        }
    }
    // No window at all.
    shell::EditCommands::ejecuta(Orden::Pegar, nullptr);
}

TEST_F(EditCommandsTest, DateBoxHandsTheOrdersToItsTextPart)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* date = new platform::controls::DatePicker(&window);
    layout->addWidget(date);
    window.show();
    QApplication::setActiveWindow(&window);
    date->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(shell::EditCommands::editorDe(date), date->lineEdit());
    EXPECT_EQ(shell::EditCommands::editorDe(window.focusWidget()), date->lineEdit());
}

} // namespace
