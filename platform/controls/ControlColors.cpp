/*
 * Converts colour numbers to Qt colours and back, and reads and sets a widget's background and
 * text colours through its palette. A number with the top bit set names a system colour, read from
 * the application palette by its low byte; any other number packs red, green and blue in its low
 * three bytes. Palette roles are chosen by whether the widget is an editor, which paints its field
 * with Base and Text rather than Window and WindowText.
 */
#include "platform/controls/ControlColors.h"

#include "platform/Conversions.h"
#include "platform/VbError.h"

#include <QApplication>
#include <QPalette>
#include <QWidget>

namespace platform::controls {

namespace {

constexpr std::uint32_t kSystemFlag = 0x80000000u;

std::uint32_t asUnsigned(std::int64_t value)
{
    // Keeps the low 32 bits, so a negative 32-bit value held in 64 bits keeps its flag:
    // -2147483643 becomes 0x80000005.
    return static_cast<std::uint32_t>(value & 0xFFFFFFFF);
}

QColor systemColor(int index)
{
    const QPalette palette = QApplication::palette();
    switch (index) {
    case 0: return palette.color(QPalette::Button);                        // scroll bars
    case 1: return palette.color(QPalette::Window);                        // desktop
    case 2: return palette.color(QPalette::Active, QPalette::Highlight);   // active caption
    case 3: return palette.color(QPalette::Inactive, QPalette::Highlight); // inactive caption
    case 4: return palette.color(QPalette::Window);                        // menu
    case 5: return palette.color(QPalette::Base);                          // window background
    case 6: return palette.color(QPalette::Shadow);                        // window frame
    case 7: return palette.color(QPalette::WindowText);                    // menu text
    case 8: return palette.color(QPalette::Text);                          // window text
    case 9: return palette.color(QPalette::HighlightedText);               // caption text
    case 10:
    case 11: return palette.color(QPalette::Window);                       // borders
    case 12: return palette.color(QPalette::Dark);                         // application workspace
    case 13: return palette.color(QPalette::Highlight);
    case 14: return palette.color(QPalette::HighlightedText);
    case 15: return palette.color(QPalette::Button);                       // button face
    case 16: return palette.color(QPalette::Dark);                         // button shadow
    case 17: return palette.color(QPalette::Disabled, QPalette::Text);     // grey text
    case 18: return palette.color(QPalette::ButtonText);
    case 19: return palette.color(QPalette::Inactive, QPalette::Text);     // inactive caption text
    case 20: return palette.color(QPalette::Light);                        // button highlight
    case 21: return palette.color(QPalette::Shadow);                       // 3D dark shadow
    case 22: return palette.color(QPalette::Midlight);                     // 3D light
    case 23: return palette.color(QPalette::ToolTipText);
    case 24: return palette.color(QPalette::ToolTipBase);
    // Indices outside the table fall back to the window colour.
    default: return palette.color(QPalette::Window);
    }
}

QColor fromSetting(const Variant& value)
{
    try {
        // An Empty setting takes the default rather than being converted; a setting CDbl cannot
        // convert also reaches the default through the catch.
        if (IsNumeric(value) && !value.isEmpty())
            return colorFromVb(static_cast<std::int64_t>(CDbl(value)));
    } catch (const VbError&) {
        // Not a colour: the default below.
    }
    return colorFromVb(kDefaultLockedColour);
}

bool isEditor(const QWidget& widget)
{
    // QAbstractScrollArea covers the notes editor (QPlainTextEdit) as well.
    return widget.inherits("QLineEdit") || widget.inherits("QAbstractScrollArea") || widget.inherits("QComboBox")
        || widget.inherits("QAbstractSpinBox");
}

} // namespace

bool isSystemColor(std::int64_t value)
{
    return (asUnsigned(value) & kSystemFlag) != 0;
}

QColor colorFromVb(std::int64_t value)
{
    const std::uint32_t bits = asUnsigned(value);
    // Only the low byte picks the system colour: 0x80000005 gives the palette's Base; bits 8 to 30
    // are ignored.
    if (bits & kSystemFlag)
        return systemColor(static_cast<int>(bits & 0xFF));
    // Red is the lowest byte: 0x0000FF is pure red, 0xFF0000 pure blue.
    const int red = static_cast<int>(bits & 0xFF);
    const int green = static_cast<int>((bits >> 8) & 0xFF);
    const int blue = static_cast<int>((bits >> 16) & 0xFF);
    return QColor(red, green, blue);
}

std::int32_t vbFromColor(const QColor& color)
{
    return vbRGB(color.red(), color.green(), color.blue());
}

std::int32_t vbRGB(int red, int green, int blue)
{
    // Each component is masked to a byte: vbRGB(1, 2, 3) is 1 + 2*256 + 3*65536 = 197121, and 256
    // for red wraps to 0.
    return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

LockedColors::LockedColors() : LockedColors(Variant(kDefaultLockedColour), Variant(kDefaultLockedColour)) {}

LockedColors::LockedColors(const Variant& controlColour, const Variant& gridColour)
    : control_(fromSetting(controlColour)), grid_(fromSetting(gridColour))
{
}

void setBackColor(QWidget& widget, const QColor& color)
{
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Base, color);
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::Button, color);
    widget.setPalette(palette);
    // All three background roles are set so editors (Base), plain widgets (Window) and buttons
    // (Button) all show the colour; a plain widget also needs autofill, or its Window colour is
    // never painted.
    if (!isEditor(widget))
        widget.setAutoFillBackground(true);
}

void setForeColor(QWidget& widget, const QColor& color)
{
    QPalette palette = widget.palette();
    // Text, WindowText and ButtonText are all set, matching the roles that foreColor and the
    // various widgets read.
    palette.setColor(QPalette::Text, color);
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::ButtonText, color);
    widget.setPalette(palette);
}

QColor backColor(const QWidget& widget)
{
    // Reads the role setBackColor affects for this kind of widget, Base for editors, Window
    // otherwise.
    return widget.palette().color(isEditor(widget) ? QPalette::Base : QPalette::Window);
}

QColor foreColor(const QWidget& widget)
{
    return widget.palette().color(isEditor(widget) ? QPalette::Text : QPalette::WindowText);
}

} // namespace platform::controls
