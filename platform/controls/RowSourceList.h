#pragma once
// The list of a data combo or data list: the rows of its RowSource (a data
// control, or a recordset such as a command's result), each with the text
// of ListField and the value of BoundColumn. No widget.
//
// Rows are read in the recordset's order, its Filter and Sort applied,
// through a clone: reading moves nothing and raises no event on the row
// source. ListField empty: the first field; BoundColumn empty: ListField.
// A name the recordset lacks gives empty texts and Null values.
//
// The list reads its rows again (and tells its owner) when set up, on
// ReFill, when the data control's recordset is replaced (Refresh), and after
// the row source's Requery, Resync, Filter, Sort, Close, saved rows and
// deletions.
//
// Texts compare without regard to case; bound values compare as their
// texts (so a bound text "28" finds the numeric code 28).

#include "platform/Variant.h"
#include "platform/controls/RecordsetLink.h"
#include "platform/db/RecordsetEvents.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace platform::db {
class DataControl;
class Recordset;
} // namespace platform::db

namespace platform::controls {

class RowSourceList : private db::RecordsetListener {
public:
    // refilled: called after every reading of the rows.
    explicit RowSourceList(std::function<void()> refilled = {});
    ~RowSourceList() override;
    RowSourceList(const RowSourceList&) = delete;
    RowSourceList& operator=(const RowSourceList&) = delete;

    void setRowSource(db::DataControl* dataControl);
    void setRowSource(std::shared_ptr<db::Recordset> recordset);
    db::DataControl* RowSource() const { return link_.dataControl(); }
    const std::shared_ptr<db::Recordset>& recordset() const { return link_.recordset(); }

    const QString& ListField() const { return listField_; }
    void setListField(const QString& name);
    const QString& BoundColumn() const { return boundColumn_; }
    void setBoundColumn(const QString& name);

    void ReFill();
    // Whether the latest reading found its row source open: false while it
    // is closed (for a moment during a Refresh, or for good) or missing,
    // when the list is empty for want of a source.
    bool sourceOpen() const { return sourceOpen_; }

    int count() const { return static_cast<int>(rows_.size()); }
    const QString& text(int row) const { return rows_.at(static_cast<size_t>(row)).text; }
    const Variant& bound(int row) const { return rows_.at(static_cast<size_t>(row)).bound; }
    QString boundText(int row) const;

    // -1 when none.
    int findText(const QString& text) const;
    int findBoundText(const QString& boundText) const;
    // The first row whose text begins with prefix (not empty).
    int findPrefix(const QString& prefix) const;

private:
    struct Row {
        QString text;
        Variant bound;
    };

    void RecordChangeComplete(db::EventReasonEnum adReason, int cRecords, const VbError* pError,
                              db::EventStatusEnum& adStatus, db::Recordset& pRecordset) override;
    void RecordsetChangeComplete(db::EventReasonEnum adReason, const VbError* pError,
                                 db::EventStatusEnum& adStatus, db::Recordset& pRecordset) override;

    void read(bool closing);

    RecordsetLink link_;
    std::function<void()> refilled_;
    QString listField_;
    QString boundColumn_;
    std::vector<Row> rows_;
    bool sourceOpen_ = false;
};

} // namespace platform::controls
