#pragma once
// Data list: the list part of a data combo, always open (RowSourceList.h).
// The selected row gives Text (its ListField text) and BoundText (its bound
// value as text); no row selected gives "" for both and MatchedWithList
// false. Bound to a field, it selects the row whose bound value the field
// holds, and a choice writes the row's bound value.
//
// Click() when the user chooses a row with the arrow keys (userChanged()
// and Change() come with it) and on every mouse click or double click on a
// row, once that row is selected; Change() also when code or a load changes
// the selection.
//
// Picking by typing: characters typed into the list (after KeyPress) make
// up a search text, and the row whose text is it, else the first whose text
// begins with it (case ignored), is selected without being chosen yet (no
// Click, nothing written). A character after which no row would match is
// dropped and raises NoMatch with the text it would have made. Backspace
// takes the last character back. Return or Tab then chooses the row
// selected, as a click on it would (Click, also when it was chosen
// already; ChoosingByKey() is true meanwhile), and the key goes on to
// whatever has the focus afterwards, unless that is still the list. Moving
// with the arrow keys or the mouse, or hiding the list, forgets the search
// text.

#include "platform/controls/BoundWidget.h"
#include "platform/controls/RowSourceList.h"

#include <QListWidget>

class QKeyEvent;

namespace platform::controls {

class DataList : public BoundWidget {
    Q_OBJECT
public:
    explicit DataList(QWidget* parent = nullptr);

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

    QString Text() const override;
    // Set by code: selects the row with that text (none when no row has it).
    void setText(const QString& text);
    QString BoundText() const;
    // Set by code: selects the row with that bound value.
    void setBoundText(const QString& boundText);
    Variant Value() const override { return BoundText(); }
    bool MatchedWithList() const override { return SelectedRow() >= 0; }
    int SelectedRow() const;
    int ListCount() const override { return list_.count(); }

    QListWidget* listWidget() const { return view_; }
    // What has been typed to pick a row (see above).
    const QString& SearchText() const { return search_; }
    // True while Click is raised for Return or Tab.
    bool ChoosingByKey() const { return choosingByKey_; }

signals:
    void Click();
    void NoMatch(const QString& typed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void loadValue(const Variant& value) override;
    Variant fieldValueOfControl() const override;
    void applyLocked(bool locked) override;

private:
    void fillItems();
    void select(int row);
    void selectionMoved();
    // The key typed into the list, when picking by typing takes it.
    bool pickByTyping(const QKeyEvent& key);
    int rowMatching(const QString& typed) const;
    void chooseByKey(const QKeyEvent& key);

    QListWidget* view_;
    RowSourceList list_;
    QString wantedBound_;
    bool showing_ = false;
    bool pressing_ = false;
    int chosenRow_ = -1;
    QString search_;
    bool searching_ = false;
    bool choosingByKey_ = false;
};

} // namespace platform::controls
