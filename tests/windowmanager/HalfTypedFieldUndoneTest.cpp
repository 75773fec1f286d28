// A new client's NIF half typed and the new client given up on a real
// screen, by the main window's "Edición" > "Deshacer" opened with the mouse,
// by Escape and by a click on "Deshacer": the undo's note alone, never the
// NIF's check; the client shown again as stored, and the keys typed next
// begin another new client.

#include "masterdata/frmCLIENTES.h"
#include "platform/Conversions.h"
#include "platform/Forms.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"
#include "regista/RegistaReg1.h"
#include "shell/frmMain.h"
#include "tests/windowmanager/DemoOnScreen.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QStringList>
#include <QTest>
#include <gtest/gtest.h>

using namespace screensession;

namespace {

class HalfTypedFieldUndone : public DemoOnScreen {};

// "Edición" opened on the menu bar and "Deshacer" chosen in it, by mouse.
void undoFromTheMenu(shell::frmMain& main)
{
    QMenuBar* bar = main.menuBar();
    ASSERT_NE(bar, nullptr);
    QAction* undo = main.findChild<QAction*>(QStringLiteral("mnuEditUndo"));
    ASSERT_NE(undo, nullptr);
    QAction* edit = nullptr;
    for (QAction* item : bar->actions())
        if (item->menu() && item->menu()->actions().contains(undo))
            edit = item;
    ASSERT_NE(edit, nullptr);
    click(bar, bar->actionGeometry(edit).center());
    QMenu* menu = edit->menu();
    ASSERT_TRUE(waitFor("the Edición menu open", [&] { return menu->isVisible(); }));
    click(menu, menu->actionGeometry(undo).center());
}

TEST_F(HalfTypedFieldUndone, TheNifIsThrownAwayUncheckedByTheMenuEscapeAndTheButton)
{
    const QString kUndone = QStringLiteral("¡Cambios deshechos por el usuario!");
    const QString stored = platform::CStr(db_.scalar(QStringLiteral(
        "SELECT group_concat(NIF_CLIENTE || '|' || NOMBRE_CLIENTE, ';') FROM (SELECT * FROM CLIENTES ORDER BY 1)")));
    ReturnOnEveryBox keyboard;
    shell::frmMain& main = showMain();
    masterdata::frmCLIENTES* clients = showClients(main);
    ASSERT_NE(clients, nullptr);
    QLineEdit* nif = clients->MkCIF()->lineEdit();
    QWidget* nuevo = clients->NavegadorReg1()->findChild<QWidget*>(QStringLiteral("CmdNew"));
    QWidget* deshacer = clients->NavegadorReg1()->findChild<QWidget*>(QStringLiteral("CmdUndo"));
    ASSERT_TRUE(nif && nuevo && deshacer);
    const QString shownNif = clients->MkCIF()->ClipText();

    for (const char* route : {"menu", "Escape", "click"}) {
        SCOPED_TRACE(route);
        click(nuevo);
        handleQueuedEvents();
        ASSERT_EQ(clients->DatPrimaryRs().Recordset()->EditMode(), platform::db::adEditAdd);
        click(nif);
        QTest::keyClicks(nif, QStringLiteral("B12"));
        handleQueuedEvents();
        ASSERT_TRUE(clients->rowChanged());
        boxes_->boxes.clear();
        if (qstrcmp(route, "menu") == 0)
            undoFromTheMenu(main);
        else if (qstrcmp(route, "Escape") == 0)
            QTest::keyClick(nif, Qt::Key_Escape);
        else
            click(deshacer);
        EXPECT_TRUE(waitFor("the note answered and the client shown again", [&] {
            return !boxes_->boxes.isEmpty() && inFront(main, clients) && !clients->rowChanged();
        }));
        handleQueuedEvents();
        QStringList texts;
        for (const auto& box : boxes_->boxes)
            texts << box.text;
        ASSERT_EQ(boxes_->boxes.size(), 1) << texts.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(boxes_->boxes.first().text, kUndone);
        EXPECT_EQ(clients->MkCIF()->ClipText(), shownNif);

        // Typed on at once: a new client again, the one shown kept.
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        QTest::keyClicks(focused, QStringLiteral("A1"));
        handleQueuedEvents();
        EXPECT_EQ(clients->DatPrimaryRs().Recordset()->EditMode(), platform::db::adEditAdd);
        EXPECT_EQ(clients->MkCIF()->ClipText(), QStringLiteral("A1"));
        boxes_->boxes.clear();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        EXPECT_TRUE(waitFor("the new client given up", [&] {
            return !boxes_->boxes.isEmpty() && inFront(main, clients) && !clients->rowChanged();
        }));
        handleQueuedEvents();
    }
    EXPECT_EQ(platform::CStr(db_.scalar(QStringLiteral("SELECT group_concat(NIF_CLIENTE || '|' || NOMBRE_CLIENTE, ';') "
                                                       "FROM (SELECT * FROM CLIENTES ORDER BY 1)"))),
              stored);
}

} // namespace
