#include "platform/controls/KeyAscii.h"

#include <QKeyEvent>

namespace platform::controls {

int keyAsciiOf(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text)
{
    switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return 13;
    case Qt::Key_Escape: return 27;
    case Qt::Key_Backspace: return 8;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Delete: return 0;
    default: break;
    }
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier))
        return 0;
    if (text.size() != 1)
        return 0;
    const char16_t code = text.at(0).unicode();
    if (code < 32 || code == 127)
        return 0;
    return code;
}

int keyAsciiOf(const QKeyEvent& event)
{
    return keyAsciiOf(event.key(), event.modifiers(), event.text());
}

} // namespace platform::controls
