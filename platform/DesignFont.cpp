#include "platform/DesignFont.h"

#include "platform/Twips.h"

#include <QApplication>
#include <QFontDatabase>

#include <algorithm>

namespace platform {

namespace {

constexpr int DesignPointsInTwips = 8 * 20;

} // namespace

QFont designFont()
{
    QFont font = QApplication::font();
    const QString face = QStringLiteral("Liberation Sans");
    if (QFontDatabase::hasFamily(face))
        font.setFamilies({face});
    // Whole pixels, given in points so that fonts derived from it can scale
    // their point size.
    const int pixels = std::max(1, twipsToPixelsY(DesignPointsInTwips));
    font.setPointSizeF(pixelsToTwipsY(pixels) / 20.0);
    font.setHintingPreference(QFont::PreferFullHinting);
    // Screen text of that era was not kerned: "A A" keeps its blank.
    font.setKerning(false);
    return font;
}

void useDesignFont()
{
    QApplication::setFont(designFont());
}

} // namespace platform
