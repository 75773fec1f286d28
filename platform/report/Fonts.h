#pragma once
// Fonts of report layouts. One substitution table maps the faces layouts
// name onto the Liberation fonts, so a page looks the same on every machine:
//   "Arial" → "Liberation Sans", "Arial Narrow" → "Liberation Sans Narrow",
//   "Arial Black" → "Liberation Sans" bold, "Courier" and "Courier New" →
//   "Liberation Mono", "MS Sans Serif" → "Liberation Sans",
//   "Times New Roman" → "Liberation Serif".
// Faces are matched without regard to case; other faces are kept as named.
//
// Layouts were drawn on a 96 dpi screen, where their labels were sized to
// their captions: report text is measured and placed with the face's metrics
// at that resolution. reportFont answers the font at its design pixel size
// (the point size at 96 dpi, rounded as the screen rounds it) with full
// hinting, whose whole-pixel advances are the widths the layouts were drawn
// for; a painter in twips draws it scaled by DesignTwipsPerPixel, so text
// measures the same at every resolution.

#include "platform/report/Layout.h"

#include <QFont>
#include <QString>

namespace platform::report {

struct FontFace {
    QString family;
    bool forceBold = false;
};

// The face a layout font is drawn with.
FontFace substituteFace(const QString& face);

// Twips per pixel of the screen the layouts were drawn on (96 dpi).
inline constexpr double DesignTwipsPerPixel = 15.0;

// The QFont for a layout font, in design pixels.
QFont reportFont(const FontSpec& wanted);

} // namespace platform::report
