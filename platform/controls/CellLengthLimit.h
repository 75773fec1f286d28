#pragma once
// The most characters a grid cell's editor takes: those its field holds.
// A key typed past the limit is dropped, as a record window's text box
// drops it; a longer insertion of several characters at once (a paste, a
// drop) is refused whole, and refused(inserted, kept) is told afterwards (on
// the next turn of the event loop) with the length of what was put in and
// the number of the cell's own characters it would have kept beside it.
// Text set by code is shown as it is. Nothing is ever cut.

#include <QPointer>
#include <QValidator>

#include <functional>

class QLineEdit;

namespace platform::controls {

class CellLengthLimit : public QValidator {
public:
    // Watches editor, which owns it.
    CellLengthLimit(QLineEdit& editor, int limit, std::function<void(int inserted, int kept)> refused);

    State validate(QString& input, int& pos) const override;

private:
    int limit_;
    std::function<void(int, int)> refused_;
    QPointer<QLineEdit> editor_;
    // The editor's text before the change being checked.
    QString shown_;
};

} // namespace platform::controls
