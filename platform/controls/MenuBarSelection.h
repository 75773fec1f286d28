#pragma once
// Keeps a line edit's selection while the menu bar holds the focus.
//
// Qt drops a line edit's selection when the focus leaves it for the menu bar
// (the menu bar taken by the keyboard: Alt, a menu's mnemonic), though it
// keeps it when a menu pops up over it (the menu bar clicked). Once
// installed, the selection of a line edit losing the focus for the menu bar
// is put back as it was (its caret end included), so that a menu's order
// reached by the keyboard acts on it as one reached by the mouse does. The
// line edit is the focused widget itself or the text part of a composite
// one that passes its focus events on (an editable combo box, a spin box).
// Once per application; user-interface thread only.

namespace platform::controls::MenuBarSelection {

void install();

} // namespace platform::controls::MenuBarSelection
