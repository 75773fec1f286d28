#pragma once
// The writing side of one recordset view: its edit buffer (the row being
// edited or added, and which fields were assigned) and the statements that
// save it to the write target's table (WriteTarget.h): UPDATE of an edited
// row, INSERT of an added one, DELETE of a row. Recordset.h states their
// rules; the recordset raises the events and keeps its position.
//
// A failed statement leaves the buffer as it was and also fills the
// connection's Errors collection.

#include "platform/Variant.h"
#include "platform/db/RecordsetTypes.h"

#include <cstdint>
#include <vector>

namespace platform::db {

struct RecordsetShared;

class RecordsetWriter {
public:
    // adEditNone, adEditInProgress or adEditAdd.
    EditModeEnum mode() const { return mode_; }
    // A field of the pending row (only while editing or adding).
    const Variant& value(int column) const { return buffer_[static_cast<size_t>(column)]; }
    bool anyAssigned() const;
    // The row that was current when adding began; -1 when none.
    int returnSlot() const { return returnSlot_; }

    // Starts editing the row of columnCount values at row.
    void beginEdit(const Variant* row, int columnCount);
    // Starts adding a row of Nulls, from the row in returnSlot.
    void beginAdd(int columnCount, int returnSlot);
    void assign(int column, const Variant& value);
    // Forgets the pending row.
    void clear();

    // Saves the edit of the row in slot: UPDATE, then the store holds the
    // new values.
    void saveEdit(RecordsetShared& shared, int slot);
    // Saves the row being added: INSERT, then the row is read again through
    // the source and appended to the store. Returns its slot.
    int saveAdd(RecordsetShared& shared);
    // DELETE of the row in slot, then marked deleted in the store.
    static void deleteRow(RecordsetShared& shared, int slot);

private:
    EditModeEnum mode_ = adEditNone;
    std::vector<Variant> buffer_;
    std::vector<std::uint8_t> changed_;
    int returnSlot_ = -1;
};

} // namespace platform::db
