// A field its own check refuses, left by a click on "Guardar" or " Cerrar"
// on a real screen, where the box comes up while the button is pressed and
// Return answers it: the check's box once, the caret back in the field, no
// save and no save question after it; the window stays open.

#include "masterdata/frmCLIENTES.h"
#include "platform/Forms.h"
#include "platform/controls/MaskedEdit.h"
#include "regista/RegistaReg1.h"
#include "shell/frmMain.h"
#include "tests/windowmanager/DemoOnScreen.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace screensession;

namespace {

class RefusedFieldOnce : public DemoOnScreen {};

TEST_F(RefusedFieldOnce, AClientNifOfEightCharactersIsToldOnceByGuardarAndByCerrar)
{
    ReturnOnEveryBox keyboard;
    shell::frmMain& main = showMain();
    masterdata::frmCLIENTES* clients = showClients(main);
    ASSERT_NE(clients, nullptr);
    QLineEdit* nif = clients->MkCIF()->lineEdit();
    ASSERT_NE(nif, nullptr);

    const struct {
        const char* name;
        QWidget* button;
    } ways[] = {
        {"Guardar", clients->NavegadorReg1()->findChild<QWidget*>(QStringLiteral("CmdSave"))},
        {"Cerrar", clients->cmdClose()},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_NE(way.button, nullptr);
        boxes_->boxes.clear();
        click(nif);
        QTest::keyClick(nif, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(nif, QStringLiteral("12345678"));
        handleQueuedEvents();
        click(way.button);
        EXPECT_TRUE(waitFor("the box answered and the caret back in the NIF", [&] {
            return !boxes_->boxes.isEmpty() && !QApplication::activeModalWidget() && inFront(main, clients)
                && focusIn(*clients->MkCIF());
        }));
        handleQueuedEvents();
        ASSERT_EQ(boxes_->boxes.size(), 1);
        EXPECT_EQ(boxes_->boxes.first().text, QStringLiteral("Escriba el dato correctamente."));
        EXPECT_TRUE(platform::isFormLoaded(QStringLiteral("frmCLIENTES")));
        EXPECT_TRUE(clients->rowChanged());
        EXPECT_TRUE(focusIn(*clients->MkCIF()));
    }
}

} // namespace
