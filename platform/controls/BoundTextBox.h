#pragma once
// Text box, bound to a field or not.
//
// Shows a loaded field value as text: Null and Empty as "", others through
// Format with DataFormat (their default text when it is empty: a date
// "dd/mm/yyyy", a number with a decimal comma). Writes the text: "" as Null,
// other texts as they are (the recordset converts them to the field's type:
// "12,5" into a Double column is 12.5); a text that does not convert yet is
// held (BoundWidget.h).
//
// A single-line box by default (QLineEdit); MultiLine makes it a notes box
// (QPlainTextEdit). MaxLength limits what is typed, pasted or set by code
// (a notes box drops what goes beyond it, but shows a loaded value whole).
// PasswordChar hides what is typed.
//
// Control characters (ControlCharacters.h) never get in: what is typed,
// pasted or set by code loses them (a notes box keeps its line breaks); a
// loaded value is shown as it is until it is edited.

#include "platform/controls/BoundWidget.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>

namespace platform::controls {

class BoundTextBox : public BoundWidget {
    Q_OBJECT
public:
    explicit BoundTextBox(QWidget* parent = nullptr);

    Variant Value() const override { return Text(); }
    QString Text() const override;
    // Set by code: written to the field when bound.
    void setText(const QString& text);
    int MaxLength() const override { return maxLength_; }
    // 0: no limit.
    void setMaxLength(int length);

    bool MultiLine() const { return multiLine_; }
    void setMultiLine(bool multiLine);
    const QString& DataFormat() const { return dataFormat_; }
    // A bound box shows its field again with the pattern.
    void setDataFormat(const QString& pattern);
    Qt::Alignment Alignment() const { return alignment_; }
    void setAlignment(Qt::Alignment alignment);
    QChar PasswordChar() const { return passwordChar_; }
    // A null character shows the text.
    void setPasswordChar(QChar c);

    int SelStart() const;
    int SelLength() const;
    void setSelection(int start, int length);
    QString SelText() const;

    // The single-line editor, or null for a notes box; the notes editor.
    QLineEdit* lineEdit() const { return line_; }
    QPlainTextEdit* textEdit() const { return memo_; }

protected:
    void loadValue(const Variant& value) override;
    Variant fieldValueOfControl() const override;
    void applyLocked(bool locked) override;

private:
    void showText(const QString& text);
    // Drops the control characters of an edit; true when it did.
    bool dropControlCharacters();
    // Cuts a notes box's text to MaxLength; true when it did.
    bool cutToMaxLength();

    QLineEdit* line_ = nullptr;
    QPlainTextEdit* memo_ = nullptr;
    bool multiLine_ = false;
    int maxLength_ = 0;
    QString dataFormat_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
    QChar passwordChar_;
};

} // namespace platform::controls
