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

#include <algorithm>

namespace platform::report {

namespace {

constexpr double LineWidth = 15.0;   // twips
constexpr double TextInset = 15.0;   // twips left and right of a text

struct FontCacheEntry {
    QFont font;
    double lineSpacing = 0;
};

Qt::Alignment alignmentOf(Alignment a)
{
    switch (a) {
    case Alignment::Right: return Qt::AlignRight;
    case Alignment::Center: return Qt::AlignHCenter;
    case Alignment::Left: break;
    }
    return Qt::AlignLeft;
}

QPen thinPen(const QColor& color)
{
    QPen pen(color);
    pen.setWidthF(LineWidth);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void paintText(QPainter& painter, const PageItem& item, QHash<const FontSpec*, FontCacheEntry>& fonts)
{
    const Control& control = *item.control;
    const QRectF rect(item.rect);
    if (control.fillColor)
        painter.fillRect(rect, *control.fillColor);
    if (!item.text.isEmpty() && item.font) {
        auto it = fonts.find(item.font);
        if (it == fonts.end()) {
            FontCacheEntry entry;
            entry.font = reportFont(*item.font);
            entry.lineSpacing = QFontMetricsF(entry.font).lineSpacing();
            it = fonts.insert(item.font, entry);
        }
        const bool wrap = rect.height() >= 2 * it->lineSpacing;
        const int flags = int(alignmentOf(control.alignment)) | Qt::AlignTop
                          | (wrap ? Qt::TextWordWrap : Qt::TextSingleLine);
        painter.save();
        painter.setClipRect(rect, Qt::IntersectClip);
        painter.setFont(it->font);
        painter.setPen(control.foreColor);
        painter.drawText(rect.adjusted(TextInset, 0, -TextInset, 0), flags, item.text);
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
    const QRectF rect(item.rect);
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
    const QRectF box(item.rect);
    const QSizeF size = QSizeF(item.image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.left() + (box.width() - size.width()) / 2, box.top() + (box.height() - size.height()) / 2,
                        size.width(), size.height());
    painter.drawImage(target, item.image);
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
    QHash<const FontSpec*, FontCacheEntry> fonts;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PageItem& item : document.page(index).items) {
        switch (item.kind) {
        case PageItem::Kind::Text: paintText(painter, item, fonts); break;
        case PageItem::Kind::Line: {
            painter.setPen(thinPen(QColor(0, 0, 0)));
            const QRectF r(item.rect);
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

} // namespace platform::report
