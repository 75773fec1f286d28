/*
 * Checks one laid-out page's drawn texts, as the report engine gives them, for faults a reader
 * would see. Each text is checked alone for figures drawn in part and for the margins, then
 * against every later text, then against each vertical line among the page's items.
 */
#include "tests/support/PrintedTexts.h"

#include "platform/report/Render.h"
#include "tests/support/TextGeometry.h"

namespace testsupport {

namespace {

using platform::report::DrawnText;
using platform::report::PageItem;

constexpr double Tolerance = 0.5; // twips
// Blank is added on each side of a fitted text before testing it against its neighbour.
constexpr double Blank = 40.0;    // twips a fitted text keeps from the texts beside it

// A text the engine had to fit: it shrank or runs out of its control.
bool fitted(const DrawnText& text)
{
    // Fitted means shrunk below scale 1, or drawn more than Tolerance past either side of its
    // control.
    const QRectF control(text.item->rect());
    return text.scale < 1.0 || text.bounds.left() < control.left() - Tolerance
           || text.bounds.right() > control.right() + Tolerance;
}

QString describe(const DrawnText& text)
{
    return QStringLiteral("%1 \"%2\"").arg(text.item->control->name, text.lines.join(u'|'));
}

} // namespace

QStringList printedTextFaults(const platform::report::Document& document, int page)
{
    QStringList faults;
    const std::vector<DrawnText> texts = platform::report::drawnTexts(document, page);
    const auto& layout = document.layout();
    const double left = layout.leftMargin;
    const double right = document.pageSize().width() - layout.rightMargin;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const DrawnText& t = texts[i];
        // The drawn lines are joined with no separator; a figure split across lines still matches,
        // a clipped one does not.
        if (isFigure(t.item->text()) && t.lines.join(QString()) != t.item->text())
            faults << QStringLiteral("%1 is part of \"%2\"").arg(describe(t), t.item->text());
        if (t.bounds.left() < left - Tolerance || t.bounds.right() > right + Tolerance)
            faults << QStringLiteral("%1 runs out of the page's margins (%2 to %3)")
                          .arg(describe(t))
                          .arg(t.bounds.left())
                          .arg(t.bounds.right());
        for (std::size_t j = i + 1; j < texts.size(); ++j) {
            const DrawnText& u = texts[j];
            if (overlap(t.bounds, u.bounds, Tolerance))
                faults << QStringLiteral("%1 and %2 overlap").arg(describe(t), describe(u));
            else if ((fitted(t) || fitted(u)) && overlap(t.bounds.adjusted(-Blank, 0, Blank, 0), u.bounds, Tolerance))
                faults << QStringLiteral("%1 and %2 run into each other").arg(describe(t), describe(u));
        }
        for (const PageItem& item : document.page(page).items) {
            // A line control with width 0 is vertical; its extent is a zero-width rect at the
            // item's left, as tall as the control.
            if (item.kind() != PageItem::Kind::Line || item.control->width != 0)
                continue;
            const QRectF line(item.left, item.top, 0, item.control->height);
            if (overlap(line, t.bounds, Tolerance))
                faults << QStringLiteral("%1 crosses the line %2").arg(describe(t), item.control->name);
        }
    }
    return faults;
}

} // namespace testsupport
