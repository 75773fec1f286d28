#pragma once
// A key a control took for an action that put the focus elsewhere (a list
// opened by a grid's button, a row chosen in a list, a record begun) goes
// on to where the focus went, as if typed there.

#include <QString>

class QKeyEvent;
class QWidget;

namespace platform::controls {

// The widget with the focus now, when it is outside control; null when the
// focus stayed in control or is nowhere.
QWidget* focusOutside(const QWidget& control);

// Sends key to the widget again, with text as what it types.
void sendKeyAgain(QWidget& to, const QKeyEvent& key, const QString& text);

} // namespace platform::controls
