/*
 * Maps a layout font onto the face and QFont it is drawn with; substituteFace is looked up first,
 * so a bold-forcing face such as "Arial Black" turns on bold even when the layout font does not
 * ask for it.
 */
#include "platform/report/Fonts.h"

#include <cmath>

namespace platform::report {

FontFace substituteFace(const QString& face)
{
    struct Entry {
        const char* face;
        const char* family;
        bool bold;
    };
    static const Entry table[] = {
        {"Arial", "Liberation Sans", false},
        {"Arial Narrow", "Liberation Sans Narrow", false},
        {"Arial Black", "Liberation Sans", true},
        {"Courier", "Liberation Mono", false},
        {"Courier New", "Liberation Mono", false},
        {"MS Sans Serif", "Liberation Sans", false},
        {"Times New Roman", "Liberation Serif", false},
    };
    // Leading and trailing blanks are dropped, so " Arial " matches its entry, and a face that
    // matches none is returned trimmed.
    const QString wanted = face.trimmed();
    for (const Entry& e : table)
        if (wanted.compare(QLatin1String(e.face), Qt::CaseInsensitive) == 0)
            return {QString::fromLatin1(e.family), e.bold};
    return {wanted, false};
}

QFont reportFont(const FontSpec& wanted)
{
    const FontFace face = substituteFace(wanted.face);
    QFont font(face.family);
    // Points to design pixels: size 10 gives 10 × 20 / 15 = 13.3, which rounds to 13; a size of
    // zero or less still gets 1 pixel.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(wanted.size * 20.0 / DesignTwipsPerPixel))));
    font.setBold(wanted.bold || face.forceBold);
    font.setItalic(wanted.italic);
    font.setUnderline(wanted.underline);
    font.setHintingPreference(QFont::PreferFullHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

} // namespace platform::report
