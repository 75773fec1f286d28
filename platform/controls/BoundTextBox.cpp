#include "platform/controls/BoundTextBox.h"

#include "platform/ControlCharacters.h"
#include "platform/controls/ControlText.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>

namespace platform::controls {

BoundTextBox::BoundTextBox(QWidget* parent) : BoundWidget(parent)
{
    setMultiLine(false);
}

void BoundTextBox::setMultiLine(bool multiLine)
{
    if (multiLine == multiLine_ && (line_ || memo_))
        return;
    const QString text = (line_ || memo_) ? Text() : QString();
    multiLine_ = multiLine;
    line_ = nullptr;
    memo_ = nullptr;
    if (multiLine) {
        memo_ = new QPlainTextEdit(this);
        memo_->setTabChangesFocus(true);
        memo_->setPlainText(text);
        connect(memo_, &QPlainTextEdit::textChanged, this, [this] {
            if (!dropControlCharacters() && !cutToMaxLength())
                controlChanged();
        });
        setEditor(memo_);
    } else {
        line_ = new QLineEdit(this);
        line_->setText(text);
        line_->setAlignment(alignment_);
        if (maxLength_ > 0)
            line_->setMaxLength(maxLength_);
        if (!passwordChar_.isNull())
            line_->setEchoMode(QLineEdit::Password);
        connect(line_, &QLineEdit::textChanged, this, [this] {
            if (!dropControlCharacters())
                controlChanged();
        });
        setEditor(line_);
    }
    applyLocked(Locked());
}

QString BoundTextBox::Text() const
{
    return line_ ? line_->text() : memo_->toPlainText();
}

void BoundTextBox::showText(const QString& text)
{
    if (text == Text())
        return;
    if (line_) {
        line_->setText(text);
        // Shown from its beginning, as a text set by code is; the box being
        // typed into keeps its cursor, also while a box holds its window's
        // activation.
        if (!line_->hasFocus() && line_->window()->focusWidget() != line_)
            line_->setCursorPosition(0);
    } else {
        memo_->setPlainText(text);
    }
}

void BoundTextBox::setText(const QString& text)
{
    CodeEdit code(*this);
    showText(text);
}

bool BoundTextBox::dropControlCharacters()
{
    const QString text = Text();
    const bool keepLineFeeds = memo_ != nullptr;
    if (loading() || withoutControlCharacters(text, keepLineFeeds).size() == text.size())
        return false;
    // The cursor stays after what was typed or pasted. Setting the clean
    // text raises textChanged again.
    const int cursor = line_ ? line_->cursorPosition() : memo_->textCursor().position();
    const int position = static_cast<int>(withoutControlCharacters(text.left(cursor), keepLineFeeds).size());
    const QString clean = withoutControlCharacters(text, keepLineFeeds);
    if (line_) {
        line_->setText(clean);
        line_->setCursorPosition(position);
    } else {
        memo_->setPlainText(clean);
        QTextCursor moved = memo_->textCursor();
        moved.setPosition(position);
        memo_->setTextCursor(moved);
    }
    return true;
}

bool BoundTextBox::cutToMaxLength()
{
    const int extra = maxLength_ > 0 ? static_cast<int>(memo_->toPlainText().size()) - maxLength_ : 0;
    if (extra <= 0 || loading())
        return false;
    // What the user just typed or pasted stands before the cursor; a text
    // set by code loses its end. The cut raises textChanged again.
    QTextCursor cursor = memo_->textCursor();
    const int end = cursor.position();
    if (currentSource() == EditSource::User && end >= extra) {
        cursor.setPosition(end - extra);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
        cursor.removeSelectedText();
    } else {
        memo_->setPlainText(memo_->toPlainText().left(maxLength_));
        memo_->moveCursor(QTextCursor::End);
    }
    return true;
}

void BoundTextBox::setMaxLength(int length)
{
    maxLength_ = std::max(0, length);
    if (line_)
        line_->setMaxLength(maxLength_ > 0 ? maxLength_ : 32767);
}

void BoundTextBox::setDataFormat(const QString& pattern)
{
    dataFormat_ = pattern;
    if (!DataField().isEmpty())
        binding().reload();
}

void BoundTextBox::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    if (line_)
        line_->setAlignment(alignment);
}

void BoundTextBox::setPasswordChar(QChar c)
{
    passwordChar_ = c;
    if (line_)
        line_->setEchoMode(c.isNull() ? QLineEdit::Normal : QLineEdit::Password);
}

int BoundTextBox::SelStart() const
{
    if (line_)
        return line_->hasSelectedText() ? line_->selectionStart() : line_->cursorPosition();
    return memo_->textCursor().selectionStart();
}

int BoundTextBox::SelLength() const
{
    if (line_)
        return static_cast<int>(line_->selectedText().size());
    return static_cast<int>(memo_->textCursor().selectedText().size());
}

void BoundTextBox::setSelection(int start, int length)
{
    if (line_) {
        line_->setSelection(start, length);
        return;
    }
    QTextCursor cursor = memo_->textCursor();
    cursor.setPosition(start);
    cursor.setPosition(start + length, QTextCursor::KeepAnchor);
    memo_->setTextCursor(cursor);
}

QString BoundTextBox::SelText() const
{
    return line_ ? line_->selectedText() : memo_->textCursor().selectedText();
}

void BoundTextBox::loadValue(const Variant& value)
{
    showText(displayText(value, dataFormat_));
}

Variant BoundTextBox::fieldValueOfControl() const
{
    const QString text = Text();
    return text.isEmpty() ? Variant::null() : Variant(text);
}

void BoundTextBox::applyLocked(bool locked)
{
    if (line_)
        line_->setReadOnly(locked);
    if (memo_)
        memo_->setReadOnly(locked);
}

} // namespace platform::controls
