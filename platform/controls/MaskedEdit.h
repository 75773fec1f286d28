#pragma once
// Masked edit box: typing is limited to what the mask's positions take
// (EditMask.h), letters are upper-cased after ">", empty positions show the
// prompt character ("_" unless set).
//
// Text is what the box shows, literals and prompts included
// ("___-___ ___" when empty, "912-345 678"); ClipText (also Value, the
// default property) is the characters typed without literals and prompts
// ("912345678"). MaxLength is the number of mask positions (11 for the
// phone mask), or the limit set for a box without a mask.
//
// Values put in by code or by the binding (setValue, loads) fill the typed
// positions in order (EditMask::layout); Format, when set, is applied to
// them first (a postal code 8001 with "00000" shows 08001). Bound, the box
// writes ClipText, an empty one as Null.
//
// An empty box puts the caret on its first typed position whenever it gets
// the focus (by code, a key or a click) and after a click in it, so what is
// typed next is kept wherever the caret had been. A box holding typed
// characters entered by Tab, Shift+Tab or an access key shows them selected:
// what is typed next replaces them all, never leaving old characters after
// a shorter entry.
//
// As in a text box, what is typed, pasted or set by code loses its control
// characters; a loaded value is shown as it is.

#include "platform/controls/BoundWidget.h"
#include "platform/controls/EditMask.h"

#include <QLineEdit>
#include <QString>

namespace platform::controls {

class MaskedEdit : public BoundWidget {
    Q_OBJECT
public:
    explicit MaskedEdit(QWidget* parent = nullptr);

    const QString& Mask() const { return mask_.mask(); }
    // Clears the box, or shows the bound field again (neither is a change:
    // nothing is written).
    void setMask(const QString& mask);
    const EditMask& editMask() const { return mask_; }
    QChar PromptChar() const { return prompt_; }
    void setPromptChar(QChar prompt);
    const QString& Format() const { return format_; }
    // A bound box shows its field again.
    void setFormat(const QString& pattern);

    int MaxLength() const override;
    void setMaxLength(int length);

    QString Text() const override;
    // Set by code, as shown (literals included) or as typed.
    void setText(const QString& text);
    QString ClipText() const;
    Variant Value() const override { return ClipText(); }
    // Set by code: Null and Empty clear the box.
    void setValue(const Variant& value);

    int SelStart() const;
    int SelLength() const;
    void setSelection(int start, int length);
    QString SelText() const;

    QLineEdit* lineEdit() const { return line_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void loadValue(const Variant& value) override;
    Variant fieldValueOfControl() const override;
    void applyLocked(bool locked) override;

private:
    void show(const QString& valueOrText);
    // Drops the control characters of an edit; true when it did.
    bool dropControlCharacters();
    // Moves the caret of an empty box to its first typed position.
    void caretToFirstPosition();
    QString prepared(const Variant& value) const;

    QLineEdit* line_;
    EditMask mask_;
    QChar prompt_ = QLatin1Char('_');
    QString format_;
    int maxLength_ = 0;
};

} // namespace platform::controls
