/*
 * A preview dialog for a report: it holds the design it was built with, a working copy that
 * callers edit through layout() and the margin, orientation and caption calls, and the pages last
 * laid out from that copy over the data source. Every access through layout() marks the pages
 * stale, and the next window activation lays them out again. showModal lays out, runs the dialog
 * and then restores the working copy to the state after formLoad, dropping the pages. The page
 * shown is rendered as an image at a resolution taken from the zoom. Printing and PDF export use
 * the pages held; export without pages streams them straight from the layout.
 */
#include "platform/report/Report.h"

#include "platform/Prompts.h"
#include "platform/Twips.h"
#include "platform/VbError.h"
#include "platform/report/Printing.h"
#include "platform/report/Render.h"

#include <QComboBox>
#include <QEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace platform::report {

namespace {

// A flat (auto-raised) tool button whose object name lets callers find it by name.
QToolButton* navigationButton(QWidget* parent, const char* objectName, const QString& text, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(objectName));
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

Report::Report(Layout design, QWidget* parent)
    : QDialog(parent), design_((design.validate(), std::move(design))), base_(design_), layout_(design_)
{
    setObjectName(design_.name);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
                   | Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(4, 4, 4, 4);
    firstButton_ = navigationButton(this, "btnFirst", QStringLiteral("|<"), QStringLiteral("Primera página"));
    previousButton_ = navigationButton(this, "btnPrevious", QStringLiteral("<"), QStringLiteral("Página anterior"));
    pageLabel_ = new QLabel(this);
    pageLabel_->setObjectName(QStringLiteral("lblPage"));
    pageLabel_->setMinimumWidth(110);
    pageLabel_->setAlignment(Qt::AlignCenter);
    nextButton_ = navigationButton(this, "btnNext", QStringLiteral(">"), QStringLiteral("Página siguiente"));
    lastButton_ = navigationButton(this, "btnLast", QStringLiteral(">|"), QStringLiteral("Última página"));
    zoomBox_ = new QComboBox(this);
    zoomBox_->setObjectName(QStringLiteral("cmbZoom"));
    zoomBox_->setToolTip(QStringLiteral("Zoom"));
    zoomBox_->addItem(QStringLiteral("Página completa"), ZoomWholePage);
    zoomBox_->addItem(QStringLiteral("Ancho de página"), ZoomPageWidth);
    for (int percent : {50, 75, 100, 125, 150, 200})
        zoomBox_->addItem(QStringLiteral("%1%").arg(percent), percent);
    zoomBox_->setCurrentIndex(zoomBox_->findData(zoom_));
    auto* printButton = new QPushButton(QStringLiteral("Imprimir..."), this);
    printButton->setObjectName(QStringLiteral("btnPrint"));
    printButton->setAutoDefault(false);
    auto* exportButton = new QPushButton(QStringLiteral("Exportar..."), this);
    exportButton->setObjectName(QStringLiteral("btnExport"));
    exportButton->setAutoDefault(false);
    auto* closeButton = new QPushButton(QStringLiteral("Cerrar"), this);
    closeButton->setObjectName(QStringLiteral("btnClose"));
    closeButton->setAutoDefault(false);
    for (QWidget* w : std::initializer_list<QWidget*>{firstButton_, previousButton_, pageLabel_, nextButton_, lastButton_})
        bar->addWidget(w);
    bar->addSpacing(12);
    bar->addWidget(zoomBox_);
    bar->addSpacing(12);
    bar->addWidget(printButton);
    bar->addWidget(exportButton);
    bar->addStretch(1);
    bar->addWidget(closeButton);

    scroll_ = new QScrollArea(this);
    scroll_->setObjectName(QStringLiteral("scrPage"));
    scroll_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll_->setBackgroundRole(QPalette::Dark);
    pageView_ = new QLabel;
    pageView_->setObjectName(QStringLiteral("lblPageView"));
    pageView_->setContentsMargins(8, 8, 8, 8);
    scroll_->setWidget(pageView_);
    scroll_->setWidgetResizable(false);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(bar);
    column->addWidget(scroll_, 1);

    connect(firstButton_, &QToolButton::clicked, this, [this] { setCurrentPage(1); });
    connect(previousButton_, &QToolButton::clicked, this, [this] { setCurrentPage(currentPage() - 1); });
    connect(nextButton_, &QToolButton::clicked, this, [this] { setCurrentPage(currentPage() + 1); });
    connect(lastButton_, &QToolButton::clicked, this, [this] { setCurrentPage(document_.pageCount()); });
    connect(zoomBox_, &QComboBox::activated, this, [this](int index) { setZoom(zoomBox_->itemData(index).toInt()); });
    connect(printButton, &QPushButton::clicked, this, &Report::printClicked);
    connect(exportButton, &QPushButton::clicked, this, &Report::exportClicked);
    connect(closeButton, &QPushButton::clicked, this, &QWidget::close);

    applyWindowSettings();
    move(twipsToPixelsX(design_.windowLeft), twipsToPixelsY(design_.windowTop));
    resize(twipsToPixelsX(design_.windowWidth), twipsToPixelsY(design_.windowHeight));
    updateView();
}

Report::~Report() = default;

void Report::initialize() {}

void Report::activate()
{
    // Only stale pages are laid out again, so switching windows back and forth does not repeat the
    // layout.
    if (current_)
        return;
    try {
        refresh();
    } catch (...) {
        // A report that cannot be laid out keeps the pages it had.
    }
}

void Report::terminate() {}

// Runs once; base_ takes the layout as initialize() left it, and endShowing returns to exactly
// that state.
void Report::formLoad()
{
    if (loaded_)
        return;
    loaded_ = true;
    initialize();
    base_ = layout_;
}

void Report::ensureLoaded()
{
    // loadForm is tried first; the direct formLoad covers a report the registry does not load, so
    // the getters below still work.
    if (!loaded_)
        loadForm(*this);
    // A report the registry no longer loads (unloaded) still works as data.
    if (!loaded_)
        formLoad();
}

// Any access, even a read by the getters below, marks the pages stale, because the caller may
// change the returned layout.
Layout& Report::layout()
{
    ensureLoaded();
    current_ = false;
    return layout_;
}

Section& Report::section(const QString& sectionName)
{
    return layout().section(sectionName);
}

Control& Report::control(const QString& sectionName, const QString& controlName)
{
    return section(sectionName).control(controlName);
}

int Report::leftMargin()
{
    return layout().leftMargin;
}

int Report::topMargin()
{
    return layout().topMargin;
}

int Report::rightMargin()
{
    return layout().rightMargin;
}

int Report::bottomMargin()
{
    return layout().bottomMargin;
}

void Report::setLeftMargin(int twips)
{
    layout().leftMargin = twips;
}

void Report::setTopMargin(int twips)
{
    layout().topMargin = twips;
}

void Report::setRightMargin(int twips)
{
    layout().rightMargin = twips;
}

void Report::setBottomMargin(int twips)
{
    layout().bottomMargin = twips;
}

Orientation Report::orientation()
{
    return layout().orientation;
}

void Report::setOrientation(Orientation value)
{
    layout().orientation = value;
}

QString Report::caption()
{
    return layout().caption;
}

void Report::setCaption(const QString& text)
{
    layout().caption = text;
    applyWindowSettings();
}

void Report::setDataSource(db::HierarchicalResult data)
{
    data_ = std::move(data);
    provider_ = nullptr;
    current_ = false;
}

// A provider is called on each refresh and export, so every layout sees fresh data; it replaces
// any data set before, and the other overload clears the provider.
void Report::setDataSource(std::function<db::HierarchicalResult()> provider)
{
    provider_ = std::move(provider);
    data_ = db::HierarchicalResult();
    current_ = false;
}

void Report::refresh()
{
    ensureLoaded();
    // Cleared first so that, if layOut throws, the report stays stale and the next activation
    // tries again.
    current_ = false;
    const db::HierarchicalResult data = provider_ ? provider_() : data_;
    document_ = layOut(layout_, data);
    laidOut_ = true;
    current_ = true;
    // Keeps the 0-based page inside the new document: with 3 pages, page index 5 becomes 2; with
    // none it becomes 0.
    currentPage_ = std::clamp(currentPage_, 0, std::max(0, document_.pageCount() - 1));
    updateView();
}

const Document& Report::document()
{
    if (!laidOut_)
        refresh();
    return document_;
}

int Report::pageCount()
{
    return document().pageCount();
}

int Report::showModal(QWidget* owner)
{
    ensureLoaded();
    if (!laidOut_) {
        try {
            refresh();
        } catch (...) {
            // A report that cannot be laid out keeps the pages it had.
        }
    }
    terminated_ = false;
    // The dialog may be deleted while it runs modally; the guard keeps endShowing from touching a
    // destroyed object.
    QPointer<Report> guard(this);
    const int result = platform::showModal(*this, owner);
    if (guard)
        endShowing();
    return result;
}

void Report::endShowing()
{
    // Edits made while showing are discarded, and the next showing lays out afresh from base_.
    layout_ = base_;
    // The pages of a closed preview are not kept.
    document_ = Document();
    laidOut_ = false;
    current_ = false;
    currentPage_ = 0;
    applyWindowSettings();
}

void Report::printReport(bool askUser, int fromPage, int toPage)
{
    printDocument(document(), askUser, isVisible() ? this : nullptr, fromPage, toPage);
}

int Report::exportReport(const QString& path)
{
    // Pages already laid out are written as they are, so the PDF matches the preview.
    if (laidOut_) {
        writePdf(document_, path);
        return document_.pageCount();
    }
    // Nothing to show: each page is written as soon as it is laid out.
    ensureLoaded();
    return writePdf(layout_, provider_ ? provider_() : data_, path);
}

void Report::setCurrentPage(int page)
{
    // Takes a 1-based page; with no pages count is 1, so any request lands on index 0. For
    // example, page 7 of 5 becomes index 4.
    const int count = std::max(1, document_.pageCount());
    currentPage_ = std::clamp(page, 1, count) - 1;
    updateView();
}

void Report::setZoom(int percent)
{
    // Any value below ZoomPageWidth falls back to 100 %; a percentage missing from the box leaves
    // the box's selection unchanged.
    zoom_ = percent < ZoomPageWidth ? 100 : percent;
    const int index = zoomBox_->findData(zoom_);
    if (index >= 0)
        zoomBox_->setCurrentIndex(index);
    updateView();
}

void Report::applyWindowSettings()
{
    setWindowTitle(layout_.caption);
}

void Report::updateView()
{
    const int count = document_.pageCount();
    // The label and the buttons show 1-based pages; with no pages the label is cleared and every
    // navigation button is disabled.
    pageLabel_->setText(count > 0 ? QStringLiteral("Página %1 de %2").arg(currentPage_ + 1).arg(count) : QString());
    firstButton_->setEnabled(currentPage_ > 0);
    previousButton_->setEnabled(currentPage_ > 0);
    nextButton_->setEnabled(currentPage_ + 1 < count);
    lastButton_->setEnabled(currentPage_ + 1 < count);
    if (count == 0) {
        pageView_->clear();
        pageView_->adjustSize();
        return;
    }
    const double screenDpi = std::max(1, logicalDpiX());
    const QSize page = document_.pageSize();
    // 24 pixels are kept free, which covers the page view's 8-pixel margins on both sides.
    const QSize room = scroll_->viewport()->size() - QSize(24, 24);
    double dpi = screenDpi * zoom_ / 100.0;
    // Twips are 1/1440 inch, so room pixels × 1440 / page twips gives the dpi that fills the room.
    // For example, 776 pixels over an 11906-twip-wide page gives about 93.9 dpi. Whole-page zoom
    // takes the smaller of the width and height fits.
    if (zoom_ == ZoomWholePage)
        dpi = std::min(room.width() * 1440.0 / page.width(), room.height() * 1440.0 / page.height());
    else if (zoom_ == ZoomPageWidth)
        dpi = room.width() * 1440.0 / page.width();
    // A floor of 10 dpi keeps a tiny viewport from asking for an empty image.
    dpi = std::max(dpi, 10.0);
    // Renders at physical pixels and tags the image with the ratio, so it is sharp on high-density
    // screens at the same logical size.
    QImage image = pageImage(document_, currentPage_, dpi * devicePixelRatioF());
    image.setDevicePixelRatio(devicePixelRatioF());
    pageView_->setPixmap(QPixmap::fromImage(image));
    pageView_->adjustSize();
}

void Report::printClicked()
{
    try {
        printReport(true);
    } catch (const VbError& error) {
        // A cancelled print dialog ends quietly; only real failures are reported.
        if (!printCancelled(error))
            MsgBox(QStringLiteral("Error %1: %2").arg(error.number()).arg(error.description()), mb::Critical,
                   windowTitle());
    }
}

void Report::exportClicked()
{
    FileDialogRequest request;
    request.title = QStringLiteral("Exportar informe");
    request.fileName = name() + QStringLiteral(".pdf");
    request.filter = QStringLiteral("Documento PDF (*.pdf)|*.pdf");
    QString path = prompts().saveFile(request);
    if (path.isEmpty())
        return;
    // A name typed without an extension gets .pdf added.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    try {
        exportReport(path);
    } catch (const VbError& error) {
        MsgBox(QStringLiteral("Error %1: %2").arg(error.number()).arg(error.description()), mb::Critical,
               windowTitle());
    }
}

bool Report::event(QEvent* event)
{
    // activating_ keeps an activation that arrives during refresh from starting a second, nested
    // one.
    if (event->type() == QEvent::WindowActivate && !activating_) {
        activating_ = true;
        activate();
        activating_ = false;
    } else if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Page keys turn pages and are consumed, so the dialog's default key handling never sees
        // them.
        if (key->key() == Qt::Key_PageDown || key->key() == Qt::Key_PageUp) {
            setCurrentPage(currentPage() + (key->key() == Qt::Key_PageDown ? 1 : -1));
            return true;
        }
    }
    return QDialog::event(event);
}

void Report::notifyTerminate()
{
    // terminate() runs at most once per showing; showModal and showEvent reset the flag.
    if (terminated_)
        return;
    terminated_ = true;
    try {
        terminate();
    } catch (...) {
        // An event handler's failure must not stop the closing.
    }
}

void Report::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
    // Notifies when the close went through, or when the window is already hidden.
    if (event->isAccepted() || !isVisible())
        notifyTerminate();
}

void Report::done(int result)
{
    // Notifies before QDialog::done hides the dialog and ends the modal run.
    notifyTerminate();
    QDialog::done(result);
}

void Report::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    terminated_ = false;
    updateView();
}

void Report::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Only non-positive zoom values are re-rendered on resize; a fixed percentage does not depend
    // on the viewport's size.
    if (zoom_ <= 0)
        updateView();
}

} // namespace platform::report
