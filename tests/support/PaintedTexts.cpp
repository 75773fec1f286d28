/*
 * Renders a widget onto a paint device whose engine ignores everything but text, so each run of
 * text the widget paints becomes a PaintedText in the caller's vector, in painting order.
 * paintedTexts owns that vector while render runs and hands it back; paintedFigureFaults reads
 * such a vector afterwards and turns what it finds into fault lines, using isFigure, within and
 * overlap.
 */
#include "tests/support/PaintedTexts.h"
#include "tests/support/TextGeometry.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QTextItem>
#include <QWidget>

namespace testsupport {

namespace {

// Keeps the texts; draws nothing else.
class TextRecorder : public QPaintEngine {
public:
    explicit TextRecorder(std::vector<PaintedText>& texts) : QPaintEngine(QPaintEngine::AllFeatures), texts_(texts) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    Type type() const override { return QPaintEngine::User; }

    // The rect is built from the baseline's start: ascent above it, descent below. For at (10,
    // 20), ascent 12, descent 4 and width 30, it is (10, 8) 30×16 before mapping. It is mapped to
    // device pixels, and shown is then narrowed by each clip in turn.
    void drawTextItem(const QPointF& at, const QTextItem& item) override
    {
        const QPainter& p = *painter();
        const QTransform toDevice = p.deviceTransform();
        const QRectF rect(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        PaintedText text{item.text(), toDevice.mapRect(rect), {}, item.font()};
        text.shown = text.rect;
        // An empty system clip means no widget clip; intersecting with its empty bounding rect
        // would wrongly blank shown.
        if (!systemClip().isEmpty())
            text.shown &= QRectF(systemClip().boundingRect());
        if (p.hasClipping())
            text.shown &= toDevice.mapRect(p.clipBoundingRect());
        texts_.push_back(text);
    }

private:
    std::vector<PaintedText>& texts_;
};

class RecordingDevice : public QPaintDevice {
public:
    RecordingDevice(const QWidget& window, std::vector<PaintedText>& texts)
        : size_(window.size()), dpi_(window.logicalDpiX()), engine_(texts)
    {
    }
    // engine_ is mutable because this const override must hand out a non-const engine.
    QPaintEngine* paintEngine() const override { return &engine_; }

protected:
    // Size and dpi come from the window, with a device pixel ratio of 1, so device pixels are the
    // window's pixels. Millimetres follow: 800 px at 96 dpi is 800 × 25.4 / 96 ≈ 211.67, rounded
    // to 212.
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            return qRound(size_.width() * 25.4 / dpi_);
        case PdmHeightMM:
            return qRound(size_.height() * 25.4 / dpi_);
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi_;
        case PdmDepth:
            return 32;
        case PdmNumColors:
            return INT_MAX;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize size_;
    int dpi_;
    mutable TextRecorder engine_;
};

constexpr double Tolerance = 0.5; // pixels

QString describe(const PaintedText& t)
{
    return QStringLiteral("\"%1\" at (%2, %3) %4×%5")
        .arg(t.text)
        .arg(t.rect.x())
        .arg(t.rect.y())
        .arg(t.rect.width())
        .arg(t.rect.height());
}

} // namespace

std::vector<PaintedText> paintedTexts(QWidget& window)
{
    // The vector must outlive the device, whose engine holds a reference to it and fills it during
    // render.
    std::vector<PaintedText> texts;
    RecordingDevice device(window, texts);
    window.render(&device);
    return texts;
}

// The ellipsis check runs on every text, before the figure filter, so a text with letters, a digit
// and an ellipsis is reported too. A figure's clip check comes first; only an unclipped figure is
// checked against the window, so each figure gets at most one of those two faults.
QStringList paintedFigureFaults(const std::vector<PaintedText>& texts, const QRectF& window)
{
    QStringList faults;
    std::vector<const PaintedText*> figures;
    for (const PaintedText& t : texts) {
        if (t.text.contains(QChar(0x2026)) && t.text.contains(QRegularExpression(QStringLiteral("\\d"))))
            faults << QStringLiteral("%1 is cut short").arg(describe(t));
        if (!isFigure(t.text))
            continue;
        // Pointers into texts, valid only while the caller's vector is unchanged.
        figures.push_back(&t);
        if (!within(t.rect, t.shown, Tolerance))
            faults << QStringLiteral("%1 shows only (%2, %3) %4×%5")
                          .arg(describe(t))
                          .arg(t.shown.x())
                          .arg(t.shown.y())
                          .arg(t.shown.width())
                          .arg(t.shown.height());
        else if (!within(t.rect, window, Tolerance))
            faults << QStringLiteral("%1 runs out of the window").arg(describe(t));
    }
    // Each pair of figures is compared once: 4 figures give 6 checks.
    for (std::size_t i = 0; i < figures.size(); ++i)
        for (std::size_t j = i + 1; j < figures.size(); ++j)
            if (overlap(figures[i]->rect, figures[j]->rect, Tolerance))
                faults << QStringLiteral("%1 and %2 overlap").arg(describe(*figures[i]), describe(*figures[j]));
    return faults;
}

} // namespace testsupport
