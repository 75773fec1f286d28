#include "platform/controls/CellLengthLimit.h"

#include <QLineEdit>
#include <QTimer>

#include <algorithm>

namespace platform::controls {

namespace {

// The characters after holds in place of those of before (what a change
// put in): all but the common beginning and end.
int insertedLength(const QString& before, const QString& after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype head = 0;
    while (head < shorter && before[head] == after[head])
        ++head;
    qsizetype tail = 0;
    while (tail < shorter - head && before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    return static_cast<int>(after.size() - head - tail);
}

} // namespace

CellLengthLimit::CellLengthLimit(QLineEdit& editor, int limit, std::function<void(int, int)> refused)
    : QValidator(&editor), limit_(limit), refused_(std::move(refused)), editor_(&editor), shown_(editor.text())
{
    editor.setValidator(this);
    // Changes the limit let through, and text set by code.
    QObject::connect(&editor, &QLineEdit::textChanged, this, [this](const QString& text) { shown_ = text; });
}

QValidator::State CellLengthLimit::validate(QString& input, int&) const
{
    const int length = static_cast<int>(input.size());
    if (length <= limit_ || length <= shown_.size())
        return Acceptable;
    // More than one character put in at once: a paste or a drop, refused by
    // name.
    if (const int inserted = insertedLength(shown_, input); inserted > 1 && refused_) {
        QPointer<QLineEdit> editor = editor_;
        auto refused = refused_;
        const int kept = length - inserted;
        QTimer::singleShot(0, editor, [editor, refused, inserted, kept] {
            if (editor)
                refused(inserted, kept);
        });
    }
    return Invalid;
}

} // namespace platform::controls
