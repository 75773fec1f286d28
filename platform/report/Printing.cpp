#include "platform/report/Printing.h"

#include "platform/VbError.h"
#include "platform/WaitCursor.h"
#include "platform/report/Render.h"

#include <QDir>
#include <QPageSize>
#include <QPainter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

#include <algorithm>

namespace platform::report {

namespace {

std::shared_ptr<PrinterService>& installed()
{
    static std::shared_ptr<PrinterService> service = std::make_shared<QtPrinterService>();
    return service;
}

const QString& cancelledText()
{
    static const QString text = QStringLiteral("Impresión cancelada por el usuario.");
    return text;
}

[[noreturn]] void printerError(const QString& why = {})
{
    throw VbError(vberr::PrinterError, why);
}

// A file name for a document's PDF: its name without the characters a file
// name cannot hold.
QString pdfFileName(const QString& documentName)
{
    QString name = documentName.trimmed();
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    if (name.isEmpty() || name.startsWith(QLatin1Char('.')))
        name.prepend(QStringLiteral("Documento"));
    return name + QStringLiteral(".pdf");
}

// A window's picture stands this far from the paper's edges.
constexpr double PictureMarginMm = 10.0;

// The share of its size a picture is printed at on a page, with `margin`
// all round (all in one unit): below 1 when the page is too small for it.
double pictureShrink(const QSizeF& picture, const QSizeF& page, double margin)
{
    return std::min(
        {1.0, (page.width() - 2 * margin) / picture.width(), (page.height() - 2 * margin) / picture.height()});
}

} // namespace

std::unique_ptr<QPagedPaintDevice> QtPrinterService::begin(PrintJob& job)
{
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // Without a printer the pages go to a PDF file that the dialog offers.
    const bool toFile = printer->outputFormat() == QPrinter::PdfFormat || !printer->isValid();
    if (toFile) {
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QDir(QDir::homePath()).filePath(pdfFileName(job.documentName)));
    }
    if (!printer->isValid())
        printerError(QStringLiteral("No hay ninguna impresora disponible."));
    printer->setDocName(job.documentName);
    printer->setFullPage(true);
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setPageOrientation(job.orientation);
    if (job.askUser || toFile) {
        QPrintDialog dialog(printer.get(), job.parent);
        dialog.setMinMax(1, std::max(1, job.pageCount));
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
        dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
        WaitCursorSuspend normalPointer;
        if (dialog.exec() != QDialog::Accepted)
            return nullptr;
        if (printer->outputFormat() == QPrinter::PdfFormat && printer->outputFileName().isEmpty())
            printerError(QStringLiteral("No se ha indicado el fichero PDF."));
        if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
            job.fromPage = printer->fromPage();
            job.toPage = printer->toPage();
        }
    }
    return printer;
}

PrinterService& printerService()
{
    return *installed();
}

std::shared_ptr<PrinterService> setPrinterService(std::shared_ptr<PrinterService> service)
{
    std::shared_ptr<PrinterService> previous = installed();
    installed() = service ? std::move(service) : std::make_shared<QtPrinterService>();
    return previous;
}

void printDocument(const Document& document, bool askUser, QWidget* parent, int fromPage, int toPage)
{
    PrintJob job;
    job.documentName = document.isNull() ? QString() : document.layout().title;
    job.orientation = document.orientation() == Orientation::Landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
    job.pageCount = document.pageCount();
    job.askUser = askUser;
    job.parent = parent;
    job.fromPage = fromPage;
    job.toPage = toPage;
    std::unique_ptr<QPagedPaintDevice> device = printerService().begin(job);
    if (!device)
        printerError(cancelledText());
    if (!paintDocument(document, *device, job.fromPage, job.toPage))
        printerError();
}

bool printCancelled(const VbError& error)
{
    return error.number() == vberr::PrinterError && error.description() == cancelledText();
}

void PrintForm(QWidget& window)
{
    const QPixmap image = window.grab();
    if (image.isNull())
        printerError();
    PrintJob job;
    job.documentName = window.windowTitle();
    job.pageCount = 1;
    // A picture wider than the upright page holds is shrunk less on a page
    // turned sideways.
    const double windowDpi = std::max(1.0, double(window.logicalDpiX()));
    const QSizeF picture = QSizeF(image.size() / image.devicePixelRatio());
    const QSizeF a4 = QPageSize(QPageSize::A4).size(QPageSize::Millimeter);
    const QSizeF pictureMm = picture * 25.4 / windowDpi;
    if (pictureShrink(pictureMm, a4.transposed(), PictureMarginMm) > pictureShrink(pictureMm, a4, PictureMarginMm))
        job.orientation = QPageLayout::Landscape;
    std::unique_ptr<QPagedPaintDevice> device = printerService().begin(job);
    if (!device)
        printerError(cancelledText());
    device->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), job.orientation, QMarginsF(0, 0, 0, 0)));
    QPainter painter;
    if (!painter.begin(device.get()))
        printerError();
    // The window at its size on the screen, a margin from the paper's
    // corner, shrunk when the page is smaller.
    const double dpi = device->logicalDpiX();
    const double margin = PictureMarginMm * dpi / 25.4;
    const QSizeF size = picture * (dpi / windowDpi);
    const double shrink = pictureShrink(size, QSizeF(device->width(), device->height()), margin);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawPixmap(QRectF(QPointF(margin, margin), size * shrink), image, QRectF(image.rect()));
    if (!painter.end())
        printerError();
}

} // namespace platform::report
