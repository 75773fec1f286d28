#pragma once
// The texts a window paints, read as its picture shows them (the picture a
// window print puts on paper): each run of text with the rectangle it takes
// and the part of that rectangle left to show by the clips of the widget and
// of the painter, in the window's pixels. And what a person would find wrong
// with the figures among them (texts with a digit and no letter): a figure
// cut by a clip, by the window's edge or by an ellipsis, or two figures
// drawn over each other; one line per fault, empty when they read well.

#include <QFont>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

class QWidget;

namespace testsupport {

struct PaintedText {
    QString text;
    QRectF rect;  // advance by ascent + descent, from the baseline's start
    QRectF shown; // the part of rect that is not clipped away
    QFont font;
};

std::vector<PaintedText> paintedTexts(QWidget& window);

QStringList paintedFigureFaults(const std::vector<PaintedText>& texts, const QRectF& window);

} // namespace testsupport
