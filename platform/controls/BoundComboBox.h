#pragma once
// The plain combo box with a fixed list of its own (AddItem): its value is
// its text, typed or chosen, whether the list holds it or not.
//
// Bound to a field it shows the field's value as text (Null and Empty as
// "") and writes its text ("" as Null; the recordset converts the text to
// the field's type). Change() on every change of the text, userChanged()
// for the user's typing and choices, Click() when the user chooses a row of
// the list (or code sets ListIndex). MaxLength limits typing.

#include "platform/controls/BoundWidget.h"
#include "platform/controls/LockableComboBox.h"

#include <QString>

namespace platform::controls {

class BoundComboBox : public BoundWidget {
    Q_OBJECT
public:
    explicit BoundComboBox(QWidget* parent = nullptr);

    Variant Value() const override { return Text(); }
    QString Text() const override;
    // Set by code: written to the field when bound.
    void setText(const QString& text);
    int MaxLength() const override { return maxLength_; }
    void setMaxLength(int length);

    void AddItem(const QString& text);
    void Clear();
    int ListCount() const override;
    QString List(int index) const;
    // The row whose text the box shows; -1 when none.
    int ListIndex() const;
    void setListIndex(int index);
    // True when the text is a row of the list.
    bool MatchedWithList() const override { return ListIndex() >= 0; }
    void DropDown() override;

    LockableComboBox* comboBox() const { return combo_; }

signals:
    void Click();

protected:
    void loadValue(const Variant& value) override;
    Variant fieldValueOfControl() const override;
    void applyLocked(bool locked) override;

private:
    void showText(const QString& text);

    LockableComboBox* combo_;
    int maxLength_ = 0;
    bool showing_ = false;
};

} // namespace platform::controls
