#pragma once
// Printing on paper: where printed pages go, and the window image print.
//
// Every print asks the installed PrinterService for a paged device. The
// program keeps the default service (QtPrinterService: CUPS printers, the
// printer dialog); tests install one that hands out PDF writers or refuses.
// A print that the user cancels in the printer dialog, or that fails,
// raises VbError 482 (printer error) to the caller.

#include "platform/report/Document.h"

#include <QPageLayout>
#include <QString>

#include <memory>

class QPagedPaintDevice;
class QWidget;

namespace platform {
class VbError;
}

namespace platform::report {

struct PrintJob {
    QString documentName;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    int pageCount = 1;
    // Show the printer dialog (printer, copies, page range) first.
    bool askUser = false;
    QWidget* parent = nullptr;
    // The pages to print, 1-based; 0 in toPage means to the last. The
    // service may change them from the dialog.
    int fromPage = 1;
    int toPage = 0;
};

class PrinterService {
public:
    virtual ~PrinterService() = default;
    // The device the job's pages are painted on (A4, no margins, the page's
    // paper corner as origin), or null when the user cancelled. Throws
    // VbError 482 when there is no printer to print on. The job is sent
    // when the device is destroyed.
    virtual std::unique_ptr<QPagedPaintDevice> begin(PrintJob& job) = 0;
};

// QPrinter at high resolution on the default printer; with askUser a
// QPrintDialog (the wait cursor lifted meanwhile) chooses printer and range.
// Without a printer the dialog is always shown, offering a PDF file (the
// document's name in the home folder) for the pages.
class QtPrinterService : public PrinterService {
public:
    std::unique_ptr<QPagedPaintDevice> begin(PrintJob& job) override;
};

// The installed service (a QtPrinterService until one is installed).
PrinterService& printerService();
// Installs `service` (null puts the default back); returns the previous one.
std::shared_ptr<PrinterService> setPrinterService(std::shared_ptr<PrinterService> service);

// Prints the document (pages fromPage..toPage, 1-based, 0 = to the last);
// with askUser the printer dialog comes first. VbError 482 when cancelled or
// when printing fails.
void printDocument(const Document& document, bool askUser, QWidget* parent = nullptr, int fromPage = 1,
                   int toPage = 0);

// Whether a printer error (482) came from the user's cancelling the printer
// dialog rather than from a failure.
bool printCancelled(const VbError& error);

// The run time's PrintForm: the window's image (its grab) on the default
// printer at its size on the screen, 1 cm from the paper's top left corner,
// shrunk to fit the page when larger (keeping its proportions), on an A4
// page turned sideways when that shrinks it less. VbError 482 when it cannot
// be printed.
void PrintForm(QWidget& window);

} // namespace platform::report
