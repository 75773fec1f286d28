// A clerk's first keys in the empty NIF box of a new row: "Nuevo" clicked
// with the mouse in the client, payer and user windows, the box reached as
// the window leaves it (its own focus, or a click at the box's end), the NIF
// typed into the focused widget, then Tab. The NIF is kept, shown and in
// the row.

#include "program/WindowCatalog.h"

#include "platform/Conversions.h"
#include "platform/controls/MaskedEdit.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"
#include "tests/support/WindowHarness.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

using platform::controls::MaskedEdit;
using testsupport::WindowHarness;

namespace {

void clickAtEnd(QWidget& widget)
{
    QTest::mouseClick(&widget, Qt::LeftButton, {}, QPoint(widget.width() - 3, widget.height() / 2));
    QApplication::processEvents();
}

TEST(MaskedNifTyping, TheNifTypedAfterNuevoIsKeptInEveryWindow)
{
    struct Case {
        const char* window;
        const char* box;
        const char* nif;
    };
    const std::vector<Case> cases = {
        {"frmCLIENTES", "MkCIF", "G50123454"},
        {"frmPagadores", "MkNIF", "11111111H"},
        {"frmUSUARIOS", "MkNIF", "22222222J"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        WindowHarness harness;
        harness.db().addUser({});
        program::registerWindows();
        QWidget* window = harness.open(QString::fromLatin1(c.window));
        ASSERT_NE(window, nullptr);
        window->activateWindow();
        QApplication::setActiveWindow(window);
        QApplication::processEvents();

        auto* nuevo = harness.control<QAbstractButton>(QStringLiteral("NavegadorReg1/CmdNew"));
        ASSERT_NE(nuevo, nullptr);
        QTest::mouseClick(nuevo, Qt::LeftButton);
        QApplication::processEvents();
        auto* box = harness.control<MaskedEdit>(QString::fromLatin1(c.box));
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->ClipText(), "");
        if (QApplication::focusWidget() != box->lineEdit())
            clickAtEnd(*box->lineEdit());
        ASSERT_EQ(QApplication::focusWidget(), box->lineEdit());

        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.nif));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_NE(QApplication::focusWidget(), box->lineEdit());
        EXPECT_EQ(box->ClipText(), QString::fromLatin1(c.nif));
        EXPECT_EQ(platform::CStr(box->DataSource()->Recordset()->value(box->DataField())),
                  QString::fromLatin1(c.nif));
    }
}

} // namespace
