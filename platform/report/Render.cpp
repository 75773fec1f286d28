#include "platform/report/Render.h"

#include "platform/VbError.h"
#include "platform/report/Fonts.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <vector>

namespace platform::report {

namespace {

constexpr double LineWidth = 15.0;   // twips
constexpr double TextInset = 15.0;   // twips left and right of a text inside a frame
constexpr double FitTolerance = 0.01; // design pixels

struct FontCacheEntry {
    QFont font;
    double lineSpacing = 0; // twips
};

// One line of text as it is drawn: the characters wholly inside the text's
// box, at their place (design pixels from the box's top left corner).
struct VisibleLine {
    QPointF baseline;
    QString text;
};

// Lays `text` out in a box `width` × `height` design pixels, aligned and
// wrapped as the control asks, and keeps only what fits: lines wholly above
// the box's bottom (the first line always) and, on each, the characters
// wholly between its left and right edges. What is drawn is then exactly
// what can be seen, and so what a PDF's text layer holds.
std::vector<VisibleLine> visibleLines(const QString& text, const QFont& font, double width, double height,
                                      Alignment alignment, bool wrap)
{
    QString shown = text;
    if (!wrap)
        shown.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    else
        shown.replace(QLatin1Char('\n'), QChar::LineSeparator).remove(QLatin1Char('\r'));
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(wrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::max(0.0, width));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();

    std::vector<VisibleLine> lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (i > 0 && line.y() + line.height() > height + FitTolerance)
            break;
        const double natural = line.naturalTextWidth();
        double offset = 0;
        if (alignment == Alignment::Right)
            offset = width - natural;
        else if (alignment == Alignment::Center)
            offset = (width - natural) / 2;
        const int start = line.textStart();
        const int end = start + line.textLength();
        int first = -1;
        int last = start;
        for (int at = start; at < end;) {
            const int next = std::min(end, layout.nextCursorPosition(at));
            const double left = offset + line.cursorToX(at);
            const double right = offset + line.cursorToX(next);
            const bool inside = std::min(left, right) >= -FitTolerance && std::max(left, right) <= width + FitTolerance;
            if (inside) {
                if (first < 0)
                    first = at;
                last = next;
            } else if (first >= 0) {
                break;
            }
            at = next;
        }
        if (first < 0)
            continue;
        QString part = shown.mid(first, last - first);
        while (!part.isEmpty() && part.back() == QChar::LineSeparator)
            part.chop(1);
        if (part.isEmpty())
            continue;
        lines.push_back({QPointF(offset + line.cursorToX(first), line.y() + line.ascent()), part});
    }
    return lines;
}

QPen thinPen(const QColor& color)
{
    QPen pen(color);
    pen.setWidthF(LineWidth);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void paintText(QPainter& painter, const PageItem& item, const FontSpec& layoutFont,
               QHash<const FontSpec*, FontCacheEntry>& fonts)
{
    const Control& control = *item.control;
    const QRectF rect(item.rect());
    if (control.fillColor)
        painter.fillRect(rect, *control.fillColor);
    if (!item.text.isEmpty()) {
        const FontSpec* wanted = control.font ? &*control.font : &layoutFont;
        auto it = fonts.find(wanted);
        if (it == fonts.end()) {
            FontCacheEntry entry;
            entry.font = reportFont(*wanted);
            entry.lineSpacing = QFontMetricsF(entry.font).lineSpacing() * DesignTwipsPerPixel;
            it = fonts.insert(wanted, entry);
        }
        const bool wrap = rect.height() >= 2 * it->lineSpacing;
        // A frame's line would cover text that touches it.
        const double inset = control.frameColor ? TextInset : 0.0;
        const QRectF box = rect.adjusted(inset, 0, -inset, 0);
        const std::vector<VisibleLine> lines =
            visibleLines(item.text, it->font, box.width() / DesignTwipsPerPixel, box.height() / DesignTwipsPerPixel,
                         control.alignment, wrap);
        painter.save();
        // A glyph's ink may stand a little outside its advance: one design
        // pixel either side is left to it.
        painter.setClipRect(rect.adjusted(-DesignTwipsPerPixel, 0, DesignTwipsPerPixel, 0), Qt::IntersectClip);
        painter.translate(box.topLeft());
        painter.scale(DesignTwipsPerPixel, DesignTwipsPerPixel);
        painter.setFont(it->font);
        painter.setPen(control.foreColor);
        for (const VisibleLine& line : lines)
            painter.drawText(line.baseline, line.text);
        painter.restore();
    }
    if (control.frameColor) {
        painter.setPen(thinPen(*control.frameColor));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect);
    }
}

void paintBox(QPainter& painter, const PageItem& item)
{
    const Control& control = *item.control;
    const QRectF rect(item.rect());
    painter.setPen(thinPen(control.frameColor.value_or(QColor(0, 0, 0))));
    painter.setBrush(control.fillColor ? QBrush(*control.fillColor) : QBrush(Qt::NoBrush));
    if (control.shape == BoxShape::RoundedRectangle) {
        const double radius = std::min(150.0, std::min(rect.width(), rect.height()) / 6.0);
        painter.drawRoundedRect(rect, radius, radius);
    } else {
        painter.drawRect(rect);
    }
    painter.setBrush(Qt::NoBrush);
}

void paintImage(QPainter& painter, const PageItem& item)
{
    const QRectF box(item.rect());
    const QSizeF size = QSizeF(item.image->size()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.left() + (box.width() - size.width()) / 2, box.top() + (box.height() - size.height()) / 2,
                        size.width(), size.height());
    painter.drawImage(target, *item.image);
}

QPageLayout pageLayoutOf(const Document& document)
{
    return QPageLayout(QPageSize(QPageSize::A4),
                       document.orientation() == Orientation::Landscape ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

} // namespace

void renderPage(const Document& document, int index, QPainter& painter)
{
    renderPage(document, document.page(index), painter);
}

void renderPage(const Document& frame, const Page& page, QPainter& painter)
{
    QHash<const FontSpec*, FontCacheEntry> fonts;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PageItem& item : page.items) {
        switch (item.kind()) {
        case PageItem::Kind::Text: paintText(painter, item, frame.layout().font, fonts); break;
        case PageItem::Kind::Line: {
            painter.setPen(thinPen(QColor(0, 0, 0)));
            const QRectF r(item.rect());
            painter.drawLine(QPointF(r.left(), r.top()), QPointF(r.left() + r.width(), r.top() + r.height()));
            break;
        }
        case PageItem::Kind::Box: paintBox(painter, item); break;
        case PageItem::Kind::Image: paintImage(painter, item); break;
        }
    }
    painter.restore();
}

QImage pageImage(const Document& document, int index, double dpi)
{
    const double scale = dpi / 1440.0;
    const QSize size(std::max(1, qRound(document.pageSize().width() * scale)),
                     std::max(1, qRound(document.pageSize().height() * scale)));
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    const int dotsPerMeter = qRound(dpi / 0.0254);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    QPainter painter(&image);
    painter.scale(scale, scale);
    renderPage(document, index, painter);
    painter.end();
    return image;
}

bool paintDocument(const Document& document, QPagedPaintDevice& device, int fromPage, int toPage)
{
    const int last = toPage <= 0 ? document.pageCount() : std::min(toPage, document.pageCount());
    const int first = std::max(fromPage, 1);
    device.setPageLayout(pageLayoutOf(document));
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    painter.scale(device.logicalDpiX() / 1440.0, device.logicalDpiY() / 1440.0);
    bool ok = true;
    for (int page = first; page <= last; ++page) {
        if (page > first && !device.newPage()) {
            ok = false;
            break;
        }
        renderPage(document, page - 1, painter);
    }
    return painter.end() && ok;
}

void writePdf(const Document& document, const QString& path)
{
    bool ok = false;
    {
        QPdfWriter writer(path);
        writer.setResolution(1440);
        writer.setTitle(document.isNull() ? QString() : document.layout().title);
        ok = paintDocument(document, writer);
    }
    if (!ok)
        throw runtimeError(vberr::PathFileAccessError, QStringLiteral("no se puede escribir \"%1\".").arg(path));
}

int writePdf(const Layout& layout, const db::HierarchicalResult& data, const QString& path)
{
    bool ok = true;
    int pages = 0;
    {
        QPdfWriter writer(path);
        writer.setResolution(1440);
        writer.setTitle(layout.title);
        QPainter painter;
        pages = layOutPages(layout, data, [&](const Document& frame, int index, Page& page) {
            if (!ok)
                return;
            if (index == 0) {
                writer.setPageLayout(pageLayoutOf(frame));
                ok = painter.begin(&writer);
                if (ok)
                    painter.scale(writer.logicalDpiX() / 1440.0, writer.logicalDpiY() / 1440.0);
            } else {
                ok = writer.newPage();
            }
            if (ok)
                renderPage(frame, page, painter);
        });
        if (painter.isActive())
            ok = painter.end() && ok;
        else
            ok = false;
    }
    if (!ok)
        throw runtimeError(vberr::PathFileAccessError, QStringLiteral("no se puede escribir \"%1\".").arg(path));
    return pages;
}

} // namespace platform::report
