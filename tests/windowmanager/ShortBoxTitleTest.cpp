// A message box whose text is short, framed by a real window manager, in the
// program's font: the frame shows its title whole, drawn as in a box whose
// long text makes it wide, not cut short with an ellipsis.

#include "platform/Prompts.h"
#include "platform/QtPromptService.h"
#include "tests/support/ScopedDesignFont.h"
#include "tests/windowmanager/ScreenSession.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

const QString kTitle = QStringLiteral("Gestión de Facturación");

struct Framed {
    int width = 0;
    int titleInk = -1; // the near-white pixels of the title bar: its text and the frame's buttons
};

// The box shown by the screen's prompt service, measured once the window
// manager has framed and activated it, then closed.
Framed showAndMeasure(platform::QtPromptService& screen, const QString& text, int flags)
{
    Framed framed;
    QTimer watch;
    int activeTicks = 0;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isActiveWindow() || box->frameGeometry() == box->geometry())
            return;
        // The frame drawn as active first.
        if (++activeTicks < 5)
            return;
        const QRect frame = box->frameGeometry();
        const int bar = box->geometry().top() - frame.top();
        const QImage image =
            box->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), bar).toImage().convertToFormat(QImage::Format_RGB32);
        framed.width = frame.width();
        framed.titleInk = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QRgb p = image.pixel(x, y);
                if (qRed(p) > 225 && qGreen(p) > 225 && qBlue(p) > 225)
                    ++framed.titleInk;
            }
        box->done(0);
    });
    watch.start(50);
    screen.messageBox({.text = text, .title = kTitle, .flags = flags});
    return framed;
}

TEST(ShortBoxTitle, TheFrameShowsTheWholeTitleAsInAWideBox)
{
    // The program's own font, as it starts.
    const testsupport::ScopedDesignFont programFont;
    platform::QtPromptService screen;
    const Framed wide = showAndMeasure(
        screen, QStringLiteral("Un texto largo que hace la caja mucho más ancha que su título, de lado a lado."),
        platform::mb::Information);
    ASSERT_GT(wide.titleInk, 0) << "the box was never framed";
    const struct {
        const char* text;
        int flags;
    } boxes[] = {
        {"Registro guardado.", platform::mb::Information},
        {"¡El registro ha sido eliminado!", platform::mb::Information},
        {"¿Desea eliminar el registro actual?", platform::mb::YesNo + platform::mb::Question},
    };
    for (const auto& b : boxes) {
        SCOPED_TRACE(b.text);
        const Framed box = showAndMeasure(screen, QString::fromUtf8(b.text), b.flags);
        ASSERT_GT(box.titleInk, 0) << "the box was never framed";
        // The same title and buttons: the same ink, give or take the blending of its edges.
        EXPECT_NEAR(box.titleInk, wide.titleInk, wide.titleInk / 50)
            << "a box " << box.width << " px wide beside one of " << wide.width << " px";
    }
}

} // namespace
