#pragma once
// A report at run time: a layout bound to its data, laid out into pages and
// shown in its preview window, from which the user prints or exports it.
// The report is its preview window (a QDialog of the window registry, named
// after the layout), so a layout class derives from it and is created,
// shown and unloaded like any other window:
//
//   class DRListado : public platform::report::Report {
//       Q_OBJECT
//   public:
//       DRListado() : Report(listadoLayout()) {}
//   protected:
//       void initialize() override { setOrientation(Orientation::Portrait); }
//   };
//   auto& r = platform::form<DRListado>();
//   r.setDataSource([] { return listadoRows(); });  // any db::HierarchicalResult
//   r.control("PageFooter", "lblPie").caption = "…";
//   r.refresh();
//   r.showModal();
//
// Notifications (protected virtuals):
// - initialize(): once, when the report is created: at the first use of any
//   member below (or when the window registry loads it), before the caller's
//   settings. The layout as it stands afterwards is what every showing
//   starts from.
// - activate(): each time the window is activated; the default refreshes
//   (lays the pages out again from the data) with errors ignored, unless
//   the pages are those of the last refresh and neither the layout (any use
//   of layout(), section(), control() or a setter) nor the data source has
//   been touched since: an unchanged report is not laid out twice.
// - terminate(): once per showing, when the window is closed.
//
// Showing: showModal() shows the preview application-modal and returns when
// it is closed. What callers changed on the layout (captions, margins,
// orientation, window caption, …) holds for that showing only: afterwards
// the report goes back to its layout as it was after initialize().
//
// The preview: the layout's caption, position and size (twips) for the
// window, which has minimise and maximise buttons; first, previous, next and
// last page, "Página n de N", zoom (whole page, page width, percentages),
// "Imprimir" (printer dialog; a cancelled dialog does nothing, a failed print
// shows its error) and "Exportar" (save-file dialog through the prompt
// service, then a PDF file).

#include "platform/Forms.h"
#include "platform/db/Hierarchy.h"
#include "platform/report/Document.h"
#include "platform/report/Layout.h"

#include <QDialog>
#include <QString>

#include <functional>

class QComboBox;
class QLabel;
class QScrollArea;
class QToolButton;

namespace platform::report {

class Report : public QDialog, public FormBase {
    Q_OBJECT

public:
    // Throws std::invalid_argument for an invalid layout.
    explicit Report(Layout design, QWidget* parent = nullptr);
    ~Report() override;

    QString name() const { return design_.name; }
    // The layout as defined, and as this showing has it.
    const Layout& design() const { return design_; }
    Layout& layout();

    // Sections and their controls by name, without regard to case; VbError 9
    // for an unknown name.
    Section& section(const QString& sectionName);
    Control& control(const QString& sectionName, const QString& controlName);

    int leftMargin();
    int topMargin();
    int rightMargin();
    int bottomMargin();
    void setLeftMargin(int twips);
    void setTopMargin(int twips);
    void setRightMargin(int twips);
    void setBottomMargin(int twips);
    Orientation orientation();
    void setOrientation(Orientation value);
    // The preview window's caption.
    QString caption();
    void setCaption(const QString& text);

    // The data: a hierarchical result read at every refresh, or one that a
    // provider gives afresh at every refresh (the data environment's
    // command, with the filter and sort its launcher set).
    void setDataSource(db::HierarchicalResult data);
    void setDataSource(std::function<db::HierarchicalResult()> provider);

    // Lays the pages out again from the data; the data's and the layout's
    // errors reach the caller.
    void refresh();
    // Shows the preview modally (over owner when given) and returns when it
    // is closed; lays the pages out first when they are not.
    int showModal(QWidget* owner = nullptr);

    // The pages as last laid out (laid out now when they are not).
    const Document& document();
    int pageCount();

    // Prints pages fromPage..toPage (1-based, 0 = to the last), after the
    // printer dialog when askUser. VbError 482 when cancelled or failed.
    void printReport(bool askUser = true, int fromPage = 1, int toPage = 0);
    // Writes the pages to a PDF file and returns how many; VbError 75 when
    // it cannot be written. Pages laid out for the preview are written as
    // they are; otherwise each page is written as soon as it is laid out and
    // none is kept.
    int exportReport(const QString& path);

    // The preview: current page (1-based) and zoom (percent; ZoomWholePage,
    // ZoomPageWidth).
    static constexpr int ZoomWholePage = 0;
    static constexpr int ZoomPageWidth = -1;
    int currentPage() const { return currentPage_ + 1; }
    void setCurrentPage(int page);
    int zoom() const { return zoom_; }
    void setZoom(int percent);

protected:
    virtual void initialize();
    virtual void activate();
    virtual void terminate();

    void formLoad() final;
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void done(int result) override;

private:
    void ensureLoaded();
    void applyWindowSettings();
    void endShowing();
    void notifyTerminate();
    void updateView();
    void printClicked();
    void exportClicked();

    const Layout design_;
    Layout base_;
    Layout layout_;
    db::HierarchicalResult data_;
    std::function<db::HierarchicalResult()> provider_;
    Document document_;
    bool laidOut_ = false;
    bool current_ = false; // laid out, and nothing changed since
    bool loaded_ = false;
    bool terminated_ = false;
    bool activating_ = false;
    int currentPage_ = 0;
    int zoom_ = 100;

    QToolButton* firstButton_ = nullptr;
    QToolButton* previousButton_ = nullptr;
    QToolButton* nextButton_ = nullptr;
    QToolButton* lastButton_ = nullptr;
    QLabel* pageLabel_ = nullptr;
    QComboBox* zoomBox_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QLabel* pageView_ = nullptr;
};

} // namespace platform::report
