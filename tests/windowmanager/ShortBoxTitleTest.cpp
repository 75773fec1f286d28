// A message box whose text is short, framed by a real window manager: it is
// wide enough for the frame to show its whole title beside the frame's icon
// and buttons.

#include "platform/Prompts.h"
#include "platform/QtPromptService.h"
#include "tests/windowmanager/ScreenSession.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// The frame's title as the window manager of these tests draws it (openbox's
// default: sans, bold, 8 points).
int frameTitleWidth(const QString& title)
{
    QFont font(QStringLiteral("Sans"));
    font.setPointSize(8);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(title);
}

TEST(ShortBoxTitle, TheBoxIsWideEnoughForItsWholeTitle)
{
    const QString title = QStringLiteral("Gestión de Facturación");
    const struct {
        const char* text;
        int flags;
    } boxes[] = {
        {"Registro guardado.", platform::mb::Information},
        {"¡El registro ha sido eliminado!", platform::mb::Information},
        {"¿Desea eliminar el registro actual?", platform::mb::YesNo + platform::mb::Question},
    };
    platform::QtPromptService screen;
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.text);
        QRect frame;
        QRect inside;
        // Measured once the window manager has framed and activated the box.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isActiveWindow() || box->frameGeometry() == box->geometry())
                return;
            frame = box->frameGeometry();
            inside = box->geometry();
            QTest::keyClick(box, Qt::Key_Escape);
            if (box->isVisible())
                box->done(0);
        });
        watch.start(50);
        platform::MessageBoxRequest request;
        request.text = QString::fromUtf8(b.text);
        request.flags = b.flags;
        request.title = title;
        screen.messageBox(request);
        watch.stop();
        ASSERT_TRUE(frame.isValid()) << "the box was never framed";
        // The bar's height above the box; the frame's icon and its three
        // buttons take as much each.
        const int bar = inside.top() - frame.top();
        ASSERT_GT(bar, 0);
        EXPECT_GE(frame.width(), frameTitleWidth(title) + 4 * bar)
            << "frame " << frame.width() << " px, bar " << bar << " px, title " << frameTitleWidth(title) << " px";
    }
}

} // namespace
