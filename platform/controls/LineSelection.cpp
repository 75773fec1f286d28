#include "platform/controls/LineSelection.h"

#include <QLineEdit>

namespace platform::controls {

LineSelection LineSelection::of(const QLineEdit& line)
{
    const int caret = line.cursorPosition();
    if (!line.hasSelectedText())
        return {caret, caret};
    const int start = line.selectionStart();
    return {caret == start ? line.selectionEnd() : start, caret};
}

void LineSelection::putBack(QLineEdit& line) const
{
    if (empty())
        line.setCursorPosition(caret);
    else
        line.setSelection(anchor, caret - anchor);
}

} // namespace platform::controls
