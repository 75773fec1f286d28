#pragma once
// Data combo: a combo box whose list is the rows of a RowSource
// (RowSourceList.h), showing ListField and standing for BoundColumn, and
// that may itself be bound to a field (DataSource, DataField) which holds
// the bound value.
//
// BoundText is the bound value, as text, of the row the text matches
// (compared without regard to case); "" when the text matches no row.
// MatchedWithList tells whether it matches one. Typing or choosing sets the
// text; when BoundText changes the bound field gets the row's bound value
// (Null when no row matches). Loading a field value selects the row whose
// bound value it is and shows that row's text ("" when none).
// Setting BoundText by code selects its row the same way; a value no row
// has leaves the text empty and is written as it is.
//
// When the list is read again (ReFill, the row source's changes), a combo
// bound to a field keeps the field's value and shows its row ("" when the
// new list lacks it), writing nothing. An unbound combo keeps its value only
// when the new list has a row for it; otherwise the value goes with the
// text. A source closed and opened again (a Refresh) counts as one reading,
// and while it is closed the value waits. Change() when the shown text
// differs from the one before.
//
// Style: dbcDropdownCombo (typing allowed, with completion against the
// list) or dbcDropdownList (a choice of the list only). F4 and DropDown()
// open the list. Change() on every change of the text (loads included),
// userChanged() for the user's typing and choices, Click() when the user
// chooses a row in the list.

#include "platform/controls/BoundWidget.h"
#include "platform/controls/LockableComboBox.h"
#include "platform/controls/RowSourceList.h"

#include <QString>

#include <optional>

namespace platform::controls {

inline constexpr int dbcDropdownCombo = 0;
inline constexpr int dbcDropdownList = 2;

class DataCombo : public BoundWidget {
    Q_OBJECT
public:
    explicit DataCombo(QWidget* parent = nullptr);

    // --- List ------------------------------------------------------------------
    void setRowSource(db::DataControl* dataControl) { list_.setRowSource(dataControl); }
    void setRowSource(std::shared_ptr<db::Recordset> recordset) { list_.setRowSource(std::move(recordset)); }
    db::DataControl* RowSource() const { return list_.RowSource(); }
    const QString& ListField() const { return list_.ListField(); }
    void setListField(const QString& name) { list_.setListField(name); }
    const QString& BoundColumn() const { return list_.BoundColumn(); }
    void setBoundColumn(const QString& name) { list_.setBoundColumn(name); }
    void ReFill() { list_.ReFill(); }
    void Refresh() { list_.ReFill(); }
    const RowSourceList& list() const { return list_; }

    int Style() const { return style_; }
    void setStyle(int style);

    // --- Value -------------------------------------------------------------------
    QString Text() const override;
    // Set by code.
    void setText(const QString& text);
    const QString& BoundText() const { return boundText_; }
    // Set by code.
    void setBoundText(const QString& boundText);
    // The default property: BoundText.
    Variant Value() const override { return boundText_; }
    bool MatchedWithList() const override { return matchedRow_ >= 0; }
    // The row the text matches; -1 when none.
    int SelectedRow() const { return matchedRow_; }
    int ListCount() const override { return list_.count(); }
    void DropDown() override;
    int MaxLength() const override { return maxLength_; }
    void setMaxLength(int length);

    LockableComboBox* comboBox() const { return combo_; }

signals:
    void Click();

protected:
    void loadValue(const Variant& value) override;
    Variant fieldValueOfControl() const override;
    void applyLocked(bool locked) override;

private:
    void fillItems();
    // Shows row (-1: none) with text, raising nothing.
    void putRow(int row, const QString& text);
    // putRow; Change when the text then differs from before.
    void showRow(int row, const QString& text, const QString& before);
    void textEdited(const QString& text, EditSource source);
    void matchText(const QString& text);

    LockableComboBox* combo_;
    RowSourceList list_;
    int style_ = dbcDropdownCombo;
    int maxLength_ = 0;
    QString boundText_;
    Variant boundValue_ = Variant::null();
    int matchedRow_ = -1;
    bool showing_ = false;
    // The text shown when the row source closed, until it opens again.
    std::optional<QString> textBeforeClose_;
    bool sourceWasOpen_ = false;
};

} // namespace platform::controls
