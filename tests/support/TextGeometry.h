#pragma once
// What the checks of printed and painted texts share: which texts are
// figures, and when two rectangles overlap or one lies within another, with
// a tolerance in the rectangles' own unit.

#include <QRectF>
#include <QRegularExpression>
#include <QString>

namespace testsupport {

// A text with a digit and no letter: an amount, a number, a date.
inline bool isFigure(const QString& text)
{
    static const QRegularExpression figure(QStringLiteral("^\\P{L}*\\d\\P{L}*$"));
    return figure.match(text).hasMatch();
}

inline bool overlap(const QRectF& a, const QRectF& b, double tolerance)
{
    return a.left() < b.right() - tolerance && b.left() < a.right() - tolerance && a.top() < b.bottom() - tolerance
           && b.top() < a.bottom() - tolerance;
}

inline bool within(const QRectF& inner, const QRectF& outer, double tolerance)
{
    return inner.left() >= outer.left() - tolerance && inner.right() <= outer.right() + tolerance
           && inner.top() >= outer.top() - tolerance && inner.bottom() <= outer.bottom() + tolerance;
}

} // namespace testsupport
