#pragma once
// Keys a grid cell's own key filter (lengths, numbers) lets through: Escape
// undoes and Return ends the cell's edit, as in a cell with no filter.
// Neither is a character typed into the cell.

namespace forms {

inline constexpr int kCellReturn = 13;
inline constexpr int kCellEscape = 27;

inline bool passesCellFilters(int keyAscii)
{
    return keyAscii == kCellReturn || keyAscii == kCellEscape;
}

} // namespace forms
