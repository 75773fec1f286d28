#pragma once
// Cut, copy and paste of the main window's edit menu: they act on the
// selection of the focused editable widget of the active child window,
// through the widget's own cut, copy and paste (line edits, the editable
// part of combo boxes, masked and date boxes, a grid's cell editor, notes
// boxes). With nothing selected, cut and copy do nothing and paste inserts at
// the cursor. Reached by the keyboard, the menu bar takes the focus from the
// editor: its selection is kept through that (MenuBarSelection, installed
// with the main window's menus), so the orders act on it all the same. A window without a focused text editor does nothing; errors
// are ignored.

class QWidget;

namespace shell::EditCommands {

enum class Orden { Cortar, Copiar, Pegar };

// The text editor that receives the orders for the focused widget of a
// window (its focus proxy, its line edit, its cell editor), or null.
QWidget* editorDe(QWidget* focused);

// Runs the order on the focused widget of `window` (null: nothing).
void ejecuta(Orden orden, QWidget* window);

} // namespace shell::EditCommands
