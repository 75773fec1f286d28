#pragma once
// Where the caret stands in a field after an undo put back what the record
// holds: at the end of its text, so what is typed next goes on after it.

class QWidget;

namespace forms {

// The caret at the end of the text of widget (a field's focused part): a
// text box's or a combo's text, a notes box, a masked box after its last
// typed character (its first typed position when it holds none). Nothing
// for any other widget or null.
void caretToEndOfText(QWidget* widget);

} // namespace forms
