#pragma once
// A date as typed into a date box, read day first: eight digits as day,
// month and year ("31122027"), and the texts parseDateText reads ("31/12/2027",
// "31-12-27", "31.12.2027", "31/12" in the current year, "2027-12-31").
// Leading and trailing blanks are ignored. nullopt for anything else: an
// impossible date ("31022027"), another count of digits ("311227"), letters,
// a year outside 100-9999, a time of day.

#include <QDate>
#include <QString>
#include <optional>

namespace platform::controls {

std::optional<QDate> readTypedDate(const QString& text);

// True when text is the whole of a date typed without separators: eight
// digits that readTypedDate reads.
bool isEightDigitDate(const QString& text);

} // namespace platform::controls
