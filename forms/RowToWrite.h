#pragma once
// Whether a data control stands on a row its fields may be written to: the
// recordset open, on a row (one being added included), and that row not
// the one just deleted, which stays current until the next move and takes
// no value.

namespace platform::db {
class DataControl;
} // namespace platform::db

namespace forms {

bool onRowToWrite(platform::db::DataControl& dat);

} // namespace forms
