#pragma once
// The library's own application title. Error boxes of caught errors are
// always titled with this title, never with a class's AppOrigen.

#include "platform/ErrorReport.h"

#include <QString>

namespace tarvolib {

inline QString libraryTitle()
{
    return QStringLiteral("tarvolib");
}

} // namespace tarvolib
