#pragma once
// Painting the page model: one path on QPainter for every device (page
// images, PDF files, printers).
//
// renderPage paints one page on a painter whose coordinates are twips from
// the paper's top left corner; the other calls set that up for their device
// (the device's resolution divided by 1440). Text is top-aligned, measured
// with the layouts' design metrics (Fonts.h) and drawn from the control's
// edges (15 twips inside a framed control); it wraps over several lines only
// when the control is at least two lines high and the text is no figure
// (see below). What is drawn is what a PDF's text holds. Lines and borders
// are 15 twips (3/4 point) wide.
//
// A text of several lines keeps the lines wholly inside its control (the
// first always) and, on each, the characters wholly inside its width.
//
// A text of one line wider than its control is not cut while room can be
// found for it. Its room is bounded by the nearest things drawn beside it
// on its line, less one blank (45 twips): another text as drawn (one that
// is wider than its control itself takes its room first, in the page's
// order), a filled or framed text's rectangle, a line, a box's border, a
// picture; and by the page's margins. Lines and borders that cross the
// whole control (a frame's top and bottom) are not in the way.
// 1. It shrinks, on its own baseline, until it fits its control (within
//    its room: a blank from a neighbour that reaches into the control), but
//    not below its floor: 70 % of its size and never under 6 pt (a text of
//    6 pt or less does not shrink). 6 pt is about the smallest print that reads well on paper
//    (the layouts' own fine print is 6.75 pt), and 70 % keeps a total
//    larger than the text around it.
// 2. At its floor it runs out of its control over its room: a right-aligned
//    text to the left, a left-aligned one to the right, a centred one to
//    both sides; the edge it is aligned to stays where it is.
// 3. A figure (a text with a digit and no letter: an amount, a number, a
//    date, an account) that still does not fit shrinks further, until it
//    fits its room whole: a figure is never cut (with no room at all it is
//    drawn at its floor). Any other text is cut at the room's edges,
//    keeping the characters wholly inside (its beginning, its end when
//    right-aligned, its middle when centred).
// drawnTexts answers what is drawn, for a caller to check a page.

#include "platform/report/Document.h"

#include <QImage>
#include <QRectF>
#include <QString>
#include <QStringList>

#include <vector>

class QPainter;
class QPagedPaintDevice;

namespace platform::report {

// A text as renderPage draws it: its lines, its size as a share of its
// control's font size (below 1 when it shrank) and the rectangle its
// characters' advances take on the page, in twips from the paper's corner
// (from the first line's top to the last line's bottom).
struct DrawnText {
    const PageItem* item = nullptr;
    QStringList lines;
    double scale = 1.0;
    QRectF bounds;
};

// The texts of page `index` (0-based) as they are drawn, in the page's order.
std::vector<DrawnText> drawnTexts(const Document& document, int index);

void renderPage(const Document& document, int index, QPainter& painter);
// A page handed over while `frame` is laid out (layOutPages).
void renderPage(const Document& frame, const Page& page, QPainter& painter);

// Page `index` (0-based) at `dpi` dots per inch on white.
QImage pageImage(const Document& document, int index, double dpi = 96.0);

// Paints pages fromPage..toPage (1-based; 0 for the last page) on a paged
// device, one device page each, A4 in the document's orientation without
// margins. False when the device cannot be painted on or fails.
bool paintDocument(const Document& document, QPagedPaintDevice& device, int fromPage = 1, int toPage = 0);

// Writes the whole document as a PDF file (replacing it); VbError 75 when
// the file cannot be written.
void writePdf(const Document& document, const QString& path);
// Lays `layout` out over `data` and writes each page to the PDF file as soon
// as it is laid out, so that one page is held at a time (layOutPages);
// returns the number of pages. VbError 75 when the file cannot be written;
// the layout's and the data's errors reach the caller.
int writePdf(const Layout& layout, const db::HierarchicalResult& data, const QString& path);

} // namespace platform::report
