#pragma once
// The character code KeyPress reports for a key (KeyAscii), one rule for
// every control that raises KeyPress (ControlEvents, DataGrid):
// - Enter 13, Escape 27, Backspace 8, whatever modifiers are held;
// - a typed character from space up (not Delete, 127);
// - nothing (0) for Tab, Delete, keys without text, control characters, and
//   keys held with Ctrl (Ctrl+A, Ctrl+C are commands, not characters;
//   Ctrl+Alt is AltGr and types its character).

#include <QString>
#include <Qt>

class QKeyEvent;

namespace platform::controls {

int keyAsciiOf(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);
int keyAsciiOf(const QKeyEvent& event);

} // namespace platform::controls
