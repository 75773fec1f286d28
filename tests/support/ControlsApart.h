#pragma once
// Whether a bar of controls is laid out whole: every control its layouts
// place inside area (through plain container widgets) at least as large as
// its size hint, inside area and clear of every other.

#include <QStringList>

class QWidget;

namespace testsupport {

// One line per fault, e.g. "CmdHacer overlaps lblAccion",
// "cmbAccion 150x22 is below its size hint 200x22"; empty when none.
QStringList crowdedControls(const QWidget& area);

} // namespace testsupport
