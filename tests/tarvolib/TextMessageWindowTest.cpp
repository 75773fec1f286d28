// The text message window shown by clsMensajes::MsgFormA.

#include "tarvolib/clsMensajes.h"
#include "tarvolib/frmDialogo.h"

#include "tests/support/ModalScript.h"

#include <QFontInfo>
#include <QPointer>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdlib>

using namespace tarvolib;

namespace {

// Drives the window MsgFormA opens. whenShown runs a callback once the frmDialogo appears; the
// callback reads the window's state into a Seen and closes it with OK or the frame so MsgFormA
// returns. Tests cover the Courier text box, the sans-serif flag and default caption, closing by
// the frame, which clears the window's values, and the layout after resizing.
struct Seen {
    QString caption;
    QString text;
    QString family;
    bool fixedPitch = false;
    bool readOnly = false;
    bool wraps = true;
};

Seen look(frmDialogo& window)
{
    Seen seen;
    seen.caption = window.windowTitle();
    seen.text = window.TxtMensaje()->toPlainText();
    seen.family = window.TxtMensaje()->font().family();
    seen.fixedPitch = QFontInfo(window.TxtMensaje()->font()).fixedPitch();
    seen.readOnly = window.TxtMensaje()->isReadOnly();
    seen.wraps = window.TxtMensaje()->lineWrapMode() != QPlainTextEdit::NoWrap;
    return seen;
}

} // namespace

TEST(TextMessageWindow, ShowsCaptionAndTextInCourierUntilOk)
{
    clsMensajes mensajes;
    Seen seen;
    bool abiertoWhileShown = false;
    whenShown<frmDialogo>([&](frmDialogo& window) {
        seen = look(window);
        abiertoWhileShown = window.Abierto;
        window.OKButton()->click();
    });
    // Lines padded to line up, with the run time's line breaks.
    mensajes.MsgFormA(QStringLiteral("Resumen"), QStringLiteral("Pagadores:    12\r\nFacturas:    340\rTotal"));

    EXPECT_EQ(seen.caption, QStringLiteral("Resumen"));
    EXPECT_EQ(seen.text, QStringLiteral("Pagadores:    12\nFacturas:    340\nTotal"));
    EXPECT_EQ(seen.family, QStringLiteral("Courier"));
    EXPECT_TRUE(seen.fixedPitch);
    EXPECT_TRUE(seen.readOnly);
    EXPECT_FALSE(seen.wraps);
    EXPECT_TRUE(abiertoWhileShown);
}

TEST(TextMessageWindow, EmptyCaptionShowsInformacionAndFlagChoosesSansSerif)
{
    clsMensajes mensajes;
    Seen seen;
    whenShown<frmDialogo>([&](frmDialogo& window) {
        seen = look(window);
        window.OKButton()->click();
    });
    // An empty caption is replaced by "Información", and true picks the sans-serif face instead of
    // Courier.
    mensajes.MsgFormA(QString(), QStringLiteral("Hecho."), true);

    EXPECT_EQ(seen.caption, QStringLiteral("Información"));
    EXPECT_EQ(seen.family, QStringLiteral("MS Sans Serif"));
}

TEST(TextMessageWindow, ClosingByTheFrameReturnsAsOkDoesAndEmptiesTheValues)
{
    clsMensajes mensajes;
    QPointer<frmDialogo> shown;
    // Starts true so that a callback that never runs fails the checks below.
    bool afterClose[4] = {true, true, true, true};
    whenShown<frmDialogo>([&](frmDialogo& window) {
        shown = &window;
        EXPECT_TRUE(window.close());
        afterClose[0] = window.Abierto;
        afterClose[1] = !window.Titulo.isEmpty();
        afterClose[2] = !window.Mensaje.isEmpty();
        afterClose[3] = window.FuenteTT;
    });
    mensajes.MsgFormA(QStringLiteral("Aviso"), QStringLiteral("Texto"), true);

    for (bool value : afterClose)
        EXPECT_FALSE(value);
    // Each call makes its own window and releases it.
    EXPECT_TRUE(shown.isNull());
}

TEST(TextMessageWindow, ResizingKeepsTheTextAboveTheStripAndTheButtonCentred)
{
    clsMensajes mensajes;
    whenShown<frmDialogo>([&](frmDialogo& window) {
        // The strip's own height is read first; the expected geometry below is derived from it.
        const int strip = window.PictureBase()->height();

        window.resize(640, 400);
        EXPECT_EQ(window.TxtMensaje()->geometry(), QRect(0, 0, 640, 400 - strip));
        EXPECT_EQ(window.PictureBase()->geometry(), QRect(0, 400 - strip, 640, strip));
        const QRect button = window.OKButton()->geometry();
        // The button's centre must be within one pixel of 320, half of 640, allowing for rounding
        // of odd widths.
        EXPECT_LE(std::abs(button.center().x() - 320), 1);

        // Below the strip's height the text box keeps height 0 and OK still
        // closes the window.
        window.setMinimumSize(0, 0);
        window.resize(640, strip / 2);
        EXPECT_EQ(window.TxtMensaje()->height(), 0);
        window.OKButton()->click();
    });
    mensajes.MsgFormA(QStringLiteral("Resumen"), QStringLiteral("Texto"));
}
