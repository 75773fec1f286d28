#pragma once
// The windows' font. Their sizes in twips were drawn for "MS Sans Serif" at
// 8 points, so text is shown in a face of the same metrics at that size:
// "Liberation Sans" (metric-compatible with Arial, whose widths the screen
// face shares at this size), 8 points on the screen's resolution rounded to
// whole pixels as the screen rounds it (11 pixels, 8.25 points, at 96 dpi),
// with full hinting so its widths are the screen's whole-pixel ones. When
// that face is not installed the platform's default face is kept, at the
// same size.

#include <QFont>

namespace platform {

// The font windows are drawn in.
QFont designFont();

// Makes designFont() the application's font; call before any window is made.
void useDesignFont();

} // namespace platform
