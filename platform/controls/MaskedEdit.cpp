#include "platform/controls/MaskedEdit.h"

#include "platform/ControlCharacters.h"
#include "platform/controls/ControlText.h"

#include <QEvent>
#include <QFocusEvent>
#include <QSignalBlocker>

#include <functional>

namespace platform::controls {

namespace {

// Entered by Tab, Shift+Tab or an access key, a box that holds typed
// characters shows them selected, as a text box does: what is typed next
// replaces them all. (A masked line edit would put the caret on the first
// position and let a shorter entry leave the old characters after it.)
class MaskedLine : public QLineEdit {
public:
    MaskedLine(QWidget* parent, std::function<bool()> holdsTyped)
        : QLineEdit(parent), holdsTyped_(std::move(holdsTyped))
    {
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        const Qt::FocusReason reason = event->reason();
        if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason)
            && !inputMask().isEmpty() && holdsTyped_())
            selectAll();
    }

private:
    std::function<bool()> holdsTyped_;
};

} // namespace

MaskedEdit::MaskedEdit(QWidget* parent)
    : BoundWidget(parent), line_(new MaskedLine(this, [this] { return !ClipText().isEmpty(); }))
{
    connect(line_, &QLineEdit::textChanged, this, [this] {
        if (!dropControlCharacters())
            controlChanged();
    });
    setEditor(line_);
    line_->installEventFilter(this);
}

bool MaskedEdit::eventFilter(QObject* watched, QEvent* event)
{
    // The line edit places the caret on a click's press; the release comes
    // after it.
    if (watched == line_ && (event->type() == QEvent::FocusIn || event->type() == QEvent::MouseButtonRelease))
        caretToFirstPosition();
    return BoundWidget::eventFilter(watched, event);
}

void MaskedEdit::caretToFirstPosition()
{
    if (mask_.isEmpty() || !ClipText().isEmpty() || line_->hasSelectedText())
        return;
    line_->setCursorPosition(mask_.firstTypedPosition());
}

bool MaskedEdit::dropControlCharacters()
{
    const QString text = line_->text();
    if (loading() || !hasControlCharacters(text))
        return false;
    // The cursor stays after what was typed or pasted. Setting the clean
    // text raises textChanged again.
    const int cursor = line_->cursorPosition();
    const qsizetype dropped = cursor - withoutControlCharacters(line_->displayText().left(cursor)).size();
    line_->setText(mask_.layout(withoutControlCharacters(ClipText()), prompt_));
    line_->setCursorPosition(static_cast<int>(cursor - dropped));
    return true;
}

void MaskedEdit::setMask(const QString& mask)
{
    mask_ = EditMask(mask);
    const QSignalBlocker quiet(line_);
    line_->setInputMask(mask_.qtInputMask(prompt_));
    if (mask_.isEmpty())
        line_->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
    line_->setText(QString());
    if (!DataField().isEmpty())
        binding().reload();
}

void MaskedEdit::setFormat(const QString& pattern)
{
    format_ = pattern;
    if (!DataField().isEmpty())
        binding().reload();
}

void MaskedEdit::setPromptChar(QChar prompt)
{
    if (prompt == prompt_)
        return;
    const QString value = ClipText();
    prompt_ = prompt;
    const QSignalBlocker quiet(line_);
    line_->setInputMask(mask_.qtInputMask(prompt_));
    line_->setText(mask_.layout(value, prompt_));
}

int MaskedEdit::MaxLength() const
{
    return mask_.isEmpty() ? maxLength_ : mask_.length();
}

void MaskedEdit::setMaxLength(int length)
{
    maxLength_ = std::max(0, length);
    if (mask_.isEmpty())
        line_->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

QString MaskedEdit::Text() const
{
    return mask_.isEmpty() ? line_->text() : line_->displayText();
}

QString MaskedEdit::ClipText() const
{
    return mask_.clipText(Text(), prompt_);
}

void MaskedEdit::show(const QString& valueOrText)
{
    const QString shown = mask_.layout(valueOrText, prompt_);
    if (shown == Text())
        return;
    line_->setText(shown);
}

void MaskedEdit::setText(const QString& text)
{
    CodeEdit code(*this);
    show(text);
}

QString MaskedEdit::prepared(const Variant& value) const
{
    return displayText(value, value.isNull() || value.isEmpty() ? QString() : format_);
}

void MaskedEdit::setValue(const Variant& value)
{
    CodeEdit code(*this);
    show(prepared(value));
}

int MaskedEdit::SelStart() const
{
    return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
}

int MaskedEdit::SelLength() const
{
    return static_cast<int>(line_->selectedText().size());
}

void MaskedEdit::setSelection(int start, int length)
{
    line_->setSelection(start, length);
}

QString MaskedEdit::SelText() const
{
    return line_->selectedText();
}

void MaskedEdit::loadValue(const Variant& value)
{
    show(prepared(value));
}

Variant MaskedEdit::fieldValueOfControl() const
{
    const QString value = ClipText();
    return value.isEmpty() ? Variant::null() : Variant(value);
}

void MaskedEdit::applyLocked(bool locked)
{
    line_->setReadOnly(locked);
}

} // namespace platform::controls
