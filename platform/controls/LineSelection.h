#pragma once
// A line edit's selection and caret, kept to be put back as they were: the
// selected text again (the caret at the same end of it), or the caret alone
// where nothing was selected.

class QLineEdit;

namespace platform::controls {

struct LineSelection {
    int anchor = 0; // the end of the selection away from the caret
    int caret = 0;

    static LineSelection of(const QLineEdit& line);
    bool empty() const { return anchor == caret; }
    void putBack(QLineEdit& line) const;
};

} // namespace platform::controls
