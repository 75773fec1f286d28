#pragma once
// Controls that look and behave alike in every window that has them.
// User-interface thread only.

class QLabel;
class QPushButton;
class QWidget;

namespace platform::controls {
class BoundTextBox;
}

namespace forms {

// "cmdClose": the close picture with the tooltip "Cerrar"; not connected.
QPushButton* closeButton(QWidget* parent);

// The framed, centred label that shows a data control's position.
QLabel* positionLabel(const char* name, QWidget* parent);

// A box that shows a value and takes neither focus nor typing; maxLength 0
// for no limit.
platform::controls::BoundTextBox* lockedBox(const char* name, int maxLength, QWidget* parent);

} // namespace forms
