/*
 * Holds the rows of a row source as pairs of display text and bound value, read through a
 * RecordsetLink. The setters, ReFill, the link's callback and both recordset events all end in
 * read. read rebuilds the whole vector and then calls the owner's refilled callback. The find
 * methods scan the rows in order and return the first match or -1.
 */
#include "platform/controls/RowSourceList.h"

#include "platform/VbError.h"
#include "platform/controls/ControlText.h"
#include "platform/db/Connection.h"
#include "platform/db/DataControl.h"
#include "platform/db/Recordset.h"

namespace platform::controls {

// The link is given a callback that rereads the rows, so changes the link signals rebuild the list
// without the owner calling ReFill.
RowSourceList::RowSourceList(std::function<void()> refilled)
    : link_(this, [this] { read(false); }), refilled_(std::move(refilled))
{
}

RowSourceList::~RowSourceList() = default;

void RowSourceList::setRowSource(db::DataControl* dataControl)
{
    link_.setDataControl(dataControl);
}

void RowSourceList::setRowSource(std::shared_ptr<db::Recordset> recordset)
{
    link_.setRecordset(std::move(recordset));
}

void RowSourceList::setListField(const QString& name)
{
    listField_ = name;
    read(false);
}

void RowSourceList::setBoundColumn(const QString& name)
{
    boundColumn_ = name;
    read(false);
}

void RowSourceList::ReFill()
{
    read(false);
}

QString RowSourceList::boundText(int row) const
{
    return displayText(bound(row));
}

int RowSourceList::findText(const QString& text) const
{
    for (int i = 0; i < count(); ++i) {
        if (sameListText(rows_[static_cast<size_t>(i)].text, text))
            return i;
    }
    return -1;
}

int RowSourceList::findBoundText(const QString& boundText) const
{
    for (int i = 0; i < count(); ++i) {
        if (sameListText(this->boundText(i), boundText))
            return i;
    }
    return -1;
}

int RowSourceList::findPrefix(const QString& prefix) const
{
    // An empty prefix would match the first row, so it is refused with -1.
    if (prefix.isEmpty())
        return -1;
    for (int i = 0; i < count(); ++i) {
        if (startsWithListText(rows_[static_cast<size_t>(i)].text, prefix))
            return i;
    }
    return -1;
}

void RowSourceList::read(bool closing)
{
    rows_.clear();
    // closing is true only for a Close event, so the list then ends empty and marked closed,
    // whatever the link reports.
    sourceOpen_ = !closing && link_.isOpen();
    if (sourceOpen_) {
        try {
            const auto& source = link_.recordset();
            const int textIndex = listField_.isEmpty() ? 0 : source->fieldIndex(listField_);
            const int boundIndex = boundColumn_.isEmpty() ? textIndex : source->fieldIndex(boundColumn_);
            // A read-only clone is walked so the source's current record stays put. The clone
            // takes the source's Filter (only when it is a string) and its Sort, so the rows come
            // in the order the source shows them.
            auto reader = source->Clone(db::adLockReadOnly);
            const Variant filter = source->Filter();
            if (filter.type() == VarType::String)
                reader->setFilter(filter);
            if (!source->Sort().isEmpty())
                reader->setSort(source->Sort());
            const int fields = reader->fieldCount();
            for (; !reader->isEOF(); reader->MoveNext()) {
                Row row;
                // A field index outside 0..fields-1, as an unknown ListField or BoundColumn may
                // give, leaves the text empty and makes the bound value Null.
                if (textIndex >= 0 && textIndex < fields)
                    row.text = displayText(reader->value(textIndex));
                row.bound = boundIndex >= 0 && boundIndex < fields ? reader->value(boundIndex) : Variant::null();
                rows_.push_back(std::move(row));
            }
        } catch (const VbError&) {
            // A VbError part way through discards the rows read so far, so the list is either
            // complete or empty, while sourceOpen_ stays true.
            rows_.clear();
        }
    }
    if (refilled_)
        refilled_();
}

void RowSourceList::RecordChangeComplete(db::EventReasonEnum adReason, int, const VbError* pError,
                                         db::EventStatusEnum&, db::Recordset&)
{
    // Only saved updates and deletions change the listed rows; a change that failed (pError set)
    // leaves them as they were.
    if (!pError && (adReason == db::adRsnUpdate || adReason == db::adRsnDelete))
        read(false);
}

void RowSourceList::RecordsetChangeComplete(db::EventReasonEnum adReason, const VbError*, db::EventStatusEnum&,
                                            db::Recordset&)
{
    read(adReason == db::adRsnClose);
}

} // namespace platform::controls
