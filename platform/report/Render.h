#pragma once
// Painting the page model: one path on QPainter for every device (page
// images, PDF files, printers).
//
// renderPage paints one page on a painter whose coordinates are twips from
// the paper's top left corner; the other calls set that up for their device
// (the device's resolution divided by 1440). Text is top-aligned, measured
// with the layouts' design metrics (Fonts.h) and drawn from the control's
// edges (15 twips inside a framed control); it wraps over several lines only
// when the control is at least two lines high. Only what fits is drawn: the
// lines wholly inside the control (the first always) and the characters
// wholly inside its width, so a PDF's text is what its page shows. Lines and
// borders are 15 twips (3/4 point) wide.

#include "platform/report/Document.h"

#include <QImage>
#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace platform::report {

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
