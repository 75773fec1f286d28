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
#include <QTransform>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

namespace platform::report {

namespace {

constexpr double LineWidth = 15.0;    // twips
constexpr double TextInset = 15.0;    // twips left and right of a text inside a frame
constexpr double FitTolerance = 0.01; // design pixels
constexpr double FitToleranceTwips = FitTolerance * DesignTwipsPerPixel;
constexpr double RoomGap = 45.0;      // twips between a text that runs out and what stands beside it
constexpr double FloorShare = 0.7;    // of a text's size
constexpr double FloorPoints = 6.0;
constexpr double BandTolerance = 1.0; // twips

struct FontCacheEntry {
    const FontSpec* spec = nullptr;
    QFont font;
    double points = 0;
    double lineSpacing = 0; // twips
    double ascent = 0;      // twips
};

// One line of text as it is drawn: the characters wholly inside the text's
// box, at their place (design pixels from the box's top left corner), and
// their advance.
struct VisibleLine {
    QPointF baseline;
    QString text;
    double width = 0;
};

// The left end of a line `width` wide aligned between `left` and `right`.
double alignedLeft(Alignment alignment, double left, double right, double width)
{
    if (alignment == Alignment::Right)
        return right - width;
    if (alignment == Alignment::Center)
        return left + (right - left - width) / 2;
    return left;
}

// The character boundaries of a laid-out line from `start` to `end` and
// their places (design pixels from the line's start).
struct Edges {
    std::vector<int> stops;
    std::vector<double> xs;
};

Edges edgesOf(const QTextLayout& layout, const QTextLine& line, int start, int end)
{
    Edges edges;
    for (int at = start;;) {
        edges.stops.push_back(at);
        edges.xs.push_back(line.cursorToX(at));
        if (at >= end)
            break;
        at = std::min(end, layout.nextCursorPosition(at));
    }
    return edges;
}

// The first run of characters that lie wholly between `from` and `to` when
// their edges stand at offset + x × scale: the indices of its first and last
// edge (equal when no character does).
std::pair<std::size_t, std::size_t> firstRunInside(const std::vector<double>& xs, double offset, double scale,
                                                   double from, double to)
{
    std::ptrdiff_t first = -1;
    std::size_t last = 0;
    for (std::size_t c = 0; c + 1 < xs.size(); ++c) {
        const double a = offset + xs[c] * scale;
        const double b = offset + xs[c + 1] * scale;
        if (std::min(a, b) >= from && std::max(a, b) <= to) {
            if (first < 0)
                first = static_cast<std::ptrdiff_t>(c);
            last = c + 1;
        } else if (first >= 0) {
            break;
        }
    }
    if (first < 0)
        return {0, 0};
    return {static_cast<std::size_t>(first), last};
}

// Whether no character of `text` is written right to left.
bool isLeftToRight(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x0590; });
}

// Lays `text` out in a box `width` × `height` design pixels, aligned and
// wrapped, and keeps only what fits: lines wholly above the box's bottom
// (the first line always) and, on each, the characters wholly between its
// left and right edges.
std::vector<VisibleLine> visibleLines(const QString& text, const QFont& font, double width, double height,
                                      Alignment alignment)
{
    QString shown = text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator).remove(QLatin1Char('\r'));
    QTextLayout layout(shown, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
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

    // Characters that run left to right stand between the ends of their line.
    const bool leftToRight = isLeftToRight(shown);
    std::vector<VisibleLine> lines;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        if (i > 0 && line.y() + line.height() > height + FitTolerance)
            break;
        const double offset = alignedLeft(alignment, 0, width, line.naturalTextWidth());
        const int start = line.textStart();
        const int end = start + line.textLength();
        Edges edges;
        if (leftToRight && offset + line.cursorToX(start) >= -FitTolerance
            && offset + line.cursorToX(end) <= width + FitTolerance)
            edges = {{start, end}, {line.cursorToX(start), line.cursorToX(end)}}; // wholly inside
        else
            edges = edgesOf(layout, line, start, end);
        const auto [first, last] = firstRunInside(edges.xs, offset, 1.0, -FitTolerance, width + FitTolerance);
        if (first == last)
            continue;
        QString part = shown.mid(edges.stops[first], edges.stops[last] - edges.stops[first]);
        while (!part.isEmpty() && part.back() == QChar::LineSeparator)
            part.chop(1);
        if (part.isEmpty())
            continue;
        lines.push_back({QPointF(offset + edges.xs[first], line.y() + line.ascent()), part,
                         edges.xs[last] - edges.xs[first]});
    }
    return lines;
}

// A text of one line: its width (design pixels) and, once it is asked for
// (a text wider than its control), its characters' edges.
struct OneLine {
    QString shown;
    QFont font;
    double width = 0;
    Edges edges;

    // Fills edges.
    void findEdges()
    {
        QTextLayout layout(shown, font);
        QTextLine line = layOutLine(layout);
        if (line.isValid())
            edges = edgesOf(layout, line, 0, static_cast<int>(shown.size()));
    }

    static QTextLine layOutLine(QTextLayout& layout)
    {
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid())
            line.setPosition(QPointF(0, 0));
        layout.endLayout();
        return line;
    }
};

QString oneLineText(QStringView text)
{
    QString shown = text.toString();
    shown.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
    return shown;
}

// The width of `shown` on one line, in design pixels: its last edge.
double oneLineWidth(const QString& shown, const QFont& font)
{
    QTextLayout layout(shown, font);
    const QTextLine line = OneLine::layOutLine(layout);
    return line.isValid() ? line.cursorToX(static_cast<int>(shown.size())) : 0.0;
}

// A figure reads as digits with their signs and separators: an amount, a
// number, a date, an account.
bool isFigure(QStringView text)
{
    bool digit = false;
    for (const QChar c : text) {
        if (c.isLetter())
            return false;
        digit = digit || c.isDigit();
    }
    return digit;
}

// The smallest share of its size a text of one line shrinks to before it
// runs out of its control.
double floorScale(double points)
{
    if (points <= FloorPoints)
        return 1.0;
    return std::max(FloorShare, FloorPoints / points);
}

// What the pages of one document share while they are placed: each font
// with its metrics and the widths of the texts of one line it measured
// lately (the captions and the texts repeated on every page are measured
// once).
class TextMeasures {
public:
    const FontCacheEntry& fontOf(const Document& frame, const Control& control)
    {
        const FontSpec* wanted = control.font ? &*control.font : &frame.layout().font;
        auto it = fonts_.find(wanted);
        if (it == fonts_.end()) {
            FontCacheEntry entry;
            entry.spec = wanted;
            entry.font = reportFont(*wanted);
            entry.points = wanted->size;
            const QFontMetricsF metrics(entry.font);
            entry.lineSpacing = metrics.lineSpacing() * DesignTwipsPerPixel;
            entry.ascent = metrics.ascent() * DesignTwipsPerPixel;
            it = fonts_.emplace(wanted, Font{entry, {}}).first;
        }
        return it->second.entry;
    }

    // The width of `shown` on one line in a font given by fontOf (design
    // pixels).
    double widthOf(const FontCacheEntry& font, const QString& shown)
    {
        QHash<QString, double>& known = fonts_.at(font.spec).widths;
        auto it = known.constFind(shown);
        if (it != known.constEnd())
            return *it;
        if (known.size() >= MaxWidths)
            known.clear(); // the texts that keep coming back come back soon
        return *known.insert(shown, oneLineWidth(shown, font.font));
    }

private:
    static constexpr qsizetype MaxWidths = 4096; // a font
    struct Font {
        FontCacheEntry entry;
        QHash<QString, double> widths;
    };
    std::unordered_map<const FontSpec*, Font> fonts_;
};

struct PlacedLine {
    QPointF origin; // the baseline's left end, twips on the page
    QString text;
    double width = 0; // twips
};

struct PlacedText {
    const PageItem* item = nullptr;
    QFont font;
    double scale = 1.0;
    std::vector<PlacedLine> lines;
    QRectF bounds; // twips on the page
    QRectF band;   // the height the text's line takes (one line), twips
    std::optional<OneLine> pending; // a line wider than its control, until it is placed in its room

    // Draws `text` as the only line, `width` wide from `left`, over the band.
    void placeLine(double left, double baseline, const QString& text, double width)
    {
        lines = {{QPointF(left, baseline), text, width}};
        bounds = QRectF(left, band.top(), width, band.height());
    }
};

// Something drawn that a text running out of its control stops before. A
// text's own drawing has `text` set: it stands at its owner's bounds, which
// change when that text is placed in its room.
struct Obstacle {
    QRectF rect;
    std::size_t owner;
    bool text = false;
};

// Places the texts of a page as the header says: each text item's lines,
// indexed as the page's items (others stay empty).
class TextPlacer {
public:
    TextPlacer(const Document& frame, const Page& page, TextMeasures& measures)
        : frame_(frame), page_(page), measures_(measures)
    {
    }

    std::vector<PlacedText> place()
    {
        placed_.resize(page_.items.size());
        for (std::size_t i = 0; i < page_.items.size(); ++i) {
            const PageItem& item = page_.items[i];
            if (item.kind() == PageItem::Kind::Text && !item.textView().isEmpty())
                placeOwn(i);
        }
        if (std::none_of(placed_.begin(), placed_.end(), [](const PlacedText& p) { return p.pending.has_value(); }))
            return std::move(placed_);
        collectObstacles();
        for (std::size_t i = 0; i < placed_.size(); ++i)
            if (placed_[i].pending)
                placeInRoom(i);
        return std::move(placed_);
    }

private:
    const FontCacheEntry& fontOf(const Control& control) { return measures_.fontOf(frame_, control); }

    static QRectF textBox(const PageItem& item)
    {
        // A frame's line would cover text that touches it.
        const double inset = item.control->frameColor ? TextInset : 0.0;
        return QRectF(item.rect()).adjusted(inset, 0, -inset, 0);
    }

    // Places a text that fits its control, or a text of several lines; a
    // text of one line that does not fit is left pending.
    void placeOwn(std::size_t index)
    {
        const PageItem& item = page_.items[index];
        const Control& control = *item.control;
        const FontCacheEntry& font = fontOf(control);
        PlacedText& placed = placed_[index];
        placed.item = &item;
        placed.font = font.font;
        const QRectF rect(item.rect());
        const QRectF box = textBox(item);
        if (rect.height() >= 2 * font.lineSpacing && !isFigure(item.textView())) {
            for (const VisibleLine& line : visibleLines(item.text(), font.font, box.width() / DesignTwipsPerPixel,
                                                        box.height() / DesignTwipsPerPixel, control.alignment)) {
                const QPointF origin = box.topLeft() + line.baseline * DesignTwipsPerPixel;
                placed.lines.push_back({origin, line.text, line.width * DesignTwipsPerPixel});
                placed.bounds |= QRectF(origin.x(), origin.y() - font.ascent, line.width * DesignTwipsPerPixel,
                                        font.lineSpacing);
            }
            return;
        }
        // A text that fits at its own size needs no more than its width.
        OneLine line;
        line.shown = oneLineText(item.textView());
        line.font = font.font;
        line.width = measures_.widthOf(font, line.shown);
        const double natural = line.width * DesignTwipsPerPixel;
        placed.band = QRectF(rect.left(), rect.top(), rect.width(), std::min(rect.height(), font.lineSpacing));
        if (natural <= box.width() + FitToleranceTwips) {
            placed.placeLine(alignedLeft(control.alignment, box.left(), box.right(), natural),
                             box.top() + font.ascent, line.shown, natural);
            return;
        }
        placed.pending = std::move(line);
        placed.bounds = QRectF(box.left(), placed.band.top(), box.width(), placed.band.height());
    }

    void collectObstacles()
    {
        const auto edge = [](double x1, double y1, double x2, double y2) {
            return QRectF(QPointF(std::min(x1, x2) - LineWidth / 2, std::min(y1, y2) - LineWidth / 2),
                          QPointF(std::max(x1, x2) + LineWidth / 2, std::max(y1, y2) + LineWidth / 2));
        };
        for (std::size_t i = 0; i < page_.items.size(); ++i) {
            const PageItem& item = page_.items[i];
            const QRectF r(item.rect());
            switch (item.kind()) {
            case PageItem::Kind::Text:
                if (item.control->fillColor || item.control->frameColor)
                    obstacles_.push_back({r, i});
                if (!placed_[i].lines.empty() || placed_[i].pending)
                    obstacles_.push_back({QRectF(), i, true});
                break;
            case PageItem::Kind::Line:
                obstacles_.push_back({edge(r.left(), r.top(), r.left() + r.width(), r.top() + r.height()), i});
                break;
            case PageItem::Kind::Box:
                obstacles_.push_back({edge(r.left(), r.top(), r.right(), r.top()), i});
                obstacles_.push_back({edge(r.left(), r.bottom(), r.right(), r.bottom()), i});
                obstacles_.push_back({edge(r.left(), r.top(), r.left(), r.bottom()), i});
                obstacles_.push_back({edge(r.right(), r.top(), r.right(), r.bottom()), i});
                break;
            case PageItem::Kind::Image: obstacles_.push_back({r, i}); break;
            }
        }
    }

    // Places a text of one line that does not fit its control.
    void placeInRoom(std::size_t index)
    {
        PlacedText& placed = placed_[index];
        OneLine line = std::move(*placed.pending);
        placed.pending.reset();
        line.findEdges();
        const PageItem& item = *placed.item;
        const Control& control = *item.control;
        const FontCacheEntry& font = fontOf(control);
        const QRectF box = textBox(item);
        const Layout& layout = frame_.layout();
        double leftLimit = std::min<double>(layout.leftMargin, box.left());
        double rightLimit = std::max<double>(frame_.pageSize().width() - layout.rightMargin, box.right());
        const QRectF band = placed.band;
        for (const Obstacle& o : obstacles_) {
            const QRectF rect = o.text ? placed_[o.owner].bounds : o.rect;
            if (o.owner == index || rect.top() >= band.bottom() - BandTolerance
                || rect.bottom() <= band.top() + BandTolerance)
                continue;
            if (rect.left() < box.left() && rect.right() > box.right())
                continue; // crosses the whole control
            if (rect.left() < box.left())
                leftLimit = std::max(leftLimit, rect.right() + RoomGap);
            if (rect.right() > box.right())
                rightLimit = std::min(rightLimit, rect.left() - RoomGap);
        }
        // The control's own room, less what its neighbours need, then the
        // room beside it on the side it may run to; the edge it is aligned
        // to stays where it is.
        double innerLeft = std::max(box.left(), leftLimit);
        double innerRight = std::min(box.right(), rightLimit);
        double outerLeft = leftLimit;
        double outerRight = rightLimit;
        if (control.alignment == Alignment::Right)
            innerRight = outerRight = box.right();
        else if (control.alignment == Alignment::Left)
            innerLeft = outerLeft = box.left();
        if (innerRight < innerLeft)
            innerLeft = innerRight = std::clamp(innerLeft, box.left(), box.right());
        outerLeft = std::min(outerLeft, innerLeft);
        outerRight = std::max(outerRight, innerRight);
        const double natural = line.width * DesignTwipsPerPixel;
        const double floor = floorScale(font.points);
        double scale = std::min(1.0, (innerRight - innerLeft) / natural);
        double roomLeft = innerLeft;
        double roomRight = innerRight;
        bool whole = true;
        if (scale < floor) {
            scale = floor;
            roomLeft = outerLeft;
            roomRight = outerRight;
            if (natural * scale > roomRight - roomLeft + FitToleranceTwips) {
                whole = isFigure(item.textView());
                if (whole && roomRight > roomLeft)
                    scale = (roomRight - roomLeft) / natural;
            }
        }
        const double width = natural * scale;
        double left = alignedLeft(control.alignment, box.left(), box.right(), width);
        if (whole)
            left = std::clamp(left, roomLeft, std::max(roomLeft, roomRight - width));
        placed.scale = scale;
        placed.lines.clear();
        placed.bounds = QRectF();
        const double baseline = box.top() + font.ascent;
        if (whole) {
            placed.placeLine(left, baseline, line.shown, width);
            return;
        }
        // Cut: the characters wholly inside the room.
        const double k = DesignTwipsPerPixel * scale;
        const auto [first, last] =
            firstRunInside(line.edges.xs, left, k, roomLeft - FitToleranceTwips, roomRight + FitToleranceTwips);
        if (first == last)
            return;
        const Edges& edges = line.edges;
        placed.placeLine(left + edges.xs[first] * k, baseline,
                         line.shown.mid(edges.stops[first], edges.stops[last] - edges.stops[first]),
                         (edges.xs[last] - edges.xs[first]) * k);
    }

    const Document& frame_;
    const Page& page_;
    TextMeasures& measures_;
    std::vector<PlacedText> placed_;
    std::vector<Obstacle> obstacles_;
};

QPen thinPen(const QColor& color)
{
    QPen pen(color);
    pen.setWidthF(LineWidth);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    return pen;
}

void paintText(QPainter& painter, const PageItem& item, const PlacedText& placed)
{
    const Control& control = *item.control;
    const QRectF rect(item.rect());
    if (control.fillColor)
        painter.fillRect(rect, *control.fillColor);
    if (!placed.lines.empty()) {
        painter.save();
        // A glyph's ink may stand a little outside its advance: one design
        // pixel either side is left to it.
        const double left = std::min(rect.left(), placed.bounds.left()) - DesignTwipsPerPixel;
        const double right = std::max(rect.right(), placed.bounds.right()) + DesignTwipsPerPixel;
        painter.setClipRect(QRectF(left, rect.top(), right - left, rect.height()), Qt::IntersectClip);
        painter.setFont(placed.font);
        painter.setPen(control.foreColor);
        const double k = DesignTwipsPerPixel * placed.scale;
        const QTransform page = painter.worldTransform();
        for (const PlacedLine& line : placed.lines) {
            painter.setWorldTransform(QTransform(k, 0, 0, k, line.origin.x(), line.origin.y()) * page);
            painter.drawText(QPointF(0, 0), line.text);
        }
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
    const QImage& image = *item.image();
    const QSizeF size = QSizeF(image.size()).scaled(box.size(), Qt::KeepAspectRatio);
    const QRectF target(box.left() + (box.width() - size.width()) / 2, box.top() + (box.height() - size.height()) / 2,
                        size.width(), size.height());
    painter.drawImage(target, image);
}

QPageLayout pageLayoutOf(const Document& document)
{
    return QPageLayout(QPageSize(QPageSize::A4),
                       document.orientation() == Orientation::Landscape ? QPageLayout::Landscape
                                                                        : QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0));
}

void paintPage(const Document& frame, const Page& page, QPainter& painter, TextMeasures& measures);

} // namespace

void renderPage(const Document& document, int index, QPainter& painter)
{
    renderPage(document, document.page(index), painter);
}

void renderPage(const Document& frame, const Page& page, QPainter& painter)
{
    TextMeasures measures;
    paintPage(frame, page, painter, measures);
}

namespace {

void paintPage(const Document& frame, const Page& page, QPainter& painter, TextMeasures& measures)
{
    const std::vector<PlacedText> texts = TextPlacer(frame, page, measures).place();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (std::size_t i = 0; i < page.items.size(); ++i) {
        const PageItem& item = page.items[i];
        switch (item.kind()) {
        case PageItem::Kind::Text: paintText(painter, item, texts[i]); break;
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

} // namespace

std::vector<DrawnText> drawnTexts(const Document& document, int index)
{
    std::vector<DrawnText> result;
    TextMeasures measures;
    for (const PlacedText& placed : TextPlacer(document, document.page(index), measures).place()) {
        if (!placed.item || placed.lines.empty())
            continue;
        DrawnText drawn;
        drawn.item = placed.item;
        for (const PlacedLine& line : placed.lines)
            drawn.lines << line.text;
        drawn.scale = placed.scale;
        drawn.bounds = placed.bounds;
        result.push_back(drawn);
    }
    return result;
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
    TextMeasures measures;
    for (int page = first; page <= last; ++page) {
        if (page > first && !device.newPage()) {
            ok = false;
            break;
        }
        paintPage(document, document.page(page - 1), painter, measures);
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
        TextMeasures measures;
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
                paintPage(frame, page, painter, measures);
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
