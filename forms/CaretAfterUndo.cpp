/*
 * Puts the caret after the text of a field's focused part once an undo has put its value back. A
 * line edit goes to its end, unless it is the editor of a masked box with a mask; then it goes
 * just after the last position that is both typed and not showing the prompt character. Plain and
 * rich notes boxes move their cursor to the end. Every climb through parent widgets stops at the
 * window.
 */
#include "forms/CaretAfterUndo.h"

#include "platform/controls/EditMask.h"
#include "platform/controls/MaskedEdit.h"

#include <QLineEdit>

#include <algorithm>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace forms {

namespace {

// After the last typed character of box, as it shows now.
int endOfTyping(const platform::controls::MaskedEdit& box)
{
    // Scans backwards from the last index that both the mask and the shown text reach. It returns
    // one past the first typed, non-prompt character it finds. Example: four typed positions
    // showing "12__" with prompt '_' give 2.
    const platform::controls::EditMask& mask = box.editMask();
    const QString shown = box.lineEdit()->displayText();
    const auto& positions = mask.positions();
    for (int i = std::min(static_cast<int>(positions.size()), static_cast<int>(shown.size())) - 1; i >= 0; --i) {
        if (positions[static_cast<std::size_t>(i)].kind != platform::controls::EditMask::Kind::Literal
            && shown.at(i) != box.PromptChar())
            return i + 1;
    }
    // With every typed position showing the prompt, the caret goes to the mask's first typed
    // position rather than to 0.
    return mask.firstTypedPosition();
}

} // namespace

void caretToEndOfText(QWidget* widget)
{
    if (!widget)
        return;
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        // Deselects first, so the next key adds to the restored text instead of replacing a
        // selection.
        line->deselect();
        platform::controls::MaskedEdit* box = nullptr;
        // Looks for the masked box among the line edit's ancestors, stopping at the first one
        // found or at the window.
        for (QWidget* w = line->parentWidget(); w && !box && !w->isWindow(); w = w->parentWidget())
            box = qobject_cast<platform::controls::MaskedEdit*>(w);
        // The mask rule applies only when the line edit is that box's own editor and the mask is
        // not empty; otherwise the caret goes to the plain end.
        if (box && box->lineEdit() == line && !box->editMask().isEmpty())
            line->setCursorPosition(endOfTyping(*box));
        else
            line->end(false);
        return;
    }
    // Other widgets are checked themselves, then their ancestors up to the window, for a notes
    // box. Anything else gets no caret move.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* notes = qobject_cast<QPlainTextEdit*>(w)) {
            notes->moveCursor(QTextCursor::End);
            return;
        }
        if (auto* notes = qobject_cast<QTextEdit*>(w)) {
            notes->moveCursor(QTextCursor::End);
            return;
        }
        if (w->isWindow())
            return;
    }
}

} // namespace forms
