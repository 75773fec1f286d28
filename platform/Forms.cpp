#include "platform/Forms.h"

#include "platform/VbError.h"
#include "platform/WaitCursor.h"
#include "platform/WindowFrame.h"

#include <QDialog>
#include <QEvent>
#include <QEventLoop>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVariant>

#include <algorithm>
#include <vector>

namespace platform {

namespace {

// Marks a window that was unloaded but is not deleted yet, so that it is
// never registered or shown again.
constexpr char UnloadedProperty[] = "platform_unloaded";

struct Entry {
    QWidget* window;          // for lookups after the QPointer is cleared
    QPointer<QWidget> guard;
    bool loaded = false;
};

// A multi-document child and the child it was opened from.
struct Opening {
    QPointer<QMdiSubWindow> frame;
    QPointer<QMdiSubWindow> opener;
};

struct Registry {
    std::vector<Entry> entries;                 // load order
    std::vector<QPointer<QWidget>> modal;       // windows of running showModal calls
    QPointer<QMdiArea> mdiArea;
    std::vector<Opening> openings;
    std::vector<QPointer<QWidget>> closing;     // windows inside their closeEvent
};

// Never destroyed: windows may still be deleted during static destruction.
Registry& registry()
{
    static Registry* r = new Registry;
    return *r;
}

Entry* entryOf(const QObject* window)
{
    for (Entry& entry : registry().entries)
        if (entry.window == window)
            return &entry;
    return nullptr;
}

void forget(const QObject* window)
{
    auto& entries = registry().entries;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [window](const Entry& entry) { return entry.window == window; }),
                  entries.end());
}

bool isUnloaded(const QWidget& window)
{
    return window.property(UnloadedProperty).toBool();
}

void markUnloaded(QWidget& window)
{
    window.setProperty(UnloadedProperty, true);
    forget(&window);
}

bool modalShowing()
{
    for (const QPointer<QWidget>& window : registry().modal)
        if (window && window->isVisible())
            return true;
    return false;
}

// Ends a modal showing when its window is hidden or deleted.
class ModalWatcher final : public QObject {
public:
    ModalWatcher(QWidget& window, QEventLoop& loop) : window_(&window), loop_(loop)
    {
        window.installEventFilter(this);
        connect(&window, &QObject::destroyed, &loop, &QEventLoop::quit);
    }
    ~ModalWatcher() override
    {
        if (window_)
            window_->removeEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A minimised window gets a Hide event but stays visible.
        if (watched == window_ && event->type() == QEvent::Hide && !window_->isVisible())
            loop_.quit();
        return false;
    }

private:
    QPointer<QWidget> window_;
    QEventLoop& loop_;
};

class ModalStackEntry {
public:
    explicit ModalStackEntry(QWidget& window) { registry().modal.emplace_back(&window); }
    ~ModalStackEntry() { registry().modal.pop_back(); }
    ModalStackEntry(const ModalStackEntry&) = delete;
    ModalStackEntry& operator=(const ModalStackEntry&) = delete;
};

// Drops a window that never showed: out of the registry, deleted later.
void discard(QWidget& window)
{
    markUnloaded(window);
    window.deleteLater();
}

bool neverLoaded(const QWidget& window)
{
    const Entry* entry = entryOf(&window);
    return !entry || !entry->loaded;
}

// Loads the window for a showing: false when it unloaded itself while
// loading. A window whose load step fails is discarded.
bool loadForShowing(QWidget& window)
{
    if (isUnloaded(window))
        throw VbError(vberr::ObjectUnloaded);
    QPointer<QWidget> guard(&window);
    try {
        return loadForm(window);
    } catch (...) {
        if (guard && !guard->isVisible())
            discard(*guard);
        throw;
    }
}

// VbError 401 while one of our modal windows is up; a window made for this
// showing goes with it.
void refuseWhileModal(QWidget& window)
{
    if (!modalShowing())
        return;
    if (neverLoaded(window) && !window.isVisible() && !isUnloaded(window))
        discard(window);
    throw VbError(vberr::NonModalWhileModal);
}

Opening* openingOf(const QMdiSubWindow* frame)
{
    auto& openings = registry().openings;
    openings.erase(std::remove_if(openings.begin(), openings.end(),
                                  [](const Opening& opening) { return opening.frame.isNull(); }),
                   openings.end());
    for (Opening& opening : openings)
        if (opening.frame == frame)
            return &opening;
    return nullptr;
}

bool isClosing(const QWidget* window)
{
    const auto& closing = registry().closing;
    return window && std::find(closing.begin(), closing.end(), window) != closing.end();
}

// A child to come back to: still shown, not unloaded, not closing.
bool isUp(const QMdiSubWindow* frame, const QMdiArea& area)
{
    if (!frame || frame->mdiArea() != &area || frame->isHidden())
        return false;
    const QWidget* window = frame->widget();
    return window && !isUnloaded(*window) && !window->isHidden() && !isClosing(window);
}

// How frame came to the front: opened (shown) from another child, or
// brought forward again (its own child closed, a hand-over).
enum class Coming { Opened, BroughtForward };

// The child that was current when frame's showing began (its loading may
// have made frame current already), when it is another and not closing,
// opened frame. Brought forward again, frame keeps the opener it has while
// that one is up.
void noteOpener(QMdiArea& area, QMdiSubWindow& frame, QMdiSubWindow* current, Coming coming)
{
    if (!current || current == &frame || current->mdiArea() != &area || isClosing(current->widget()))
        return;
    Opening* opening = openingOf(&frame);
    if (coming == Coming::BroughtForward && opening && isUp(opening->opener, area))
        return;
    if (opening)
        opening->opener = current;
    else
        registry().openings.push_back(Opening{&frame, current});
}

// The window is closing: when its sub-window is the current one, the child
// it was opened from takes its place, while that one is still up.
void bringBackOpener(QWidget& window)
{
    auto* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget());
    Opening* opening = frame ? openingOf(frame) : nullptr;
    if (!opening)
        return;
    const QPointer<QMdiSubWindow> opener = opening->opener;
    opening->opener.clear();
    QMdiArea* area = frame->mdiArea();
    if (!area || area->currentSubWindow() != frame || !isUp(opener, *area))
        return;
    area->setActiveSubWindow(opener);
}

} // namespace

FormBase::~FormBase() = default;

void FormBase::formLoad() {}

QList<QWidget*> loadedForms()
{
    QList<QWidget*> windows;
    for (const Entry& entry : registry().entries)
        if (entry.guard)
            windows << entry.guard.data();
    return windows;
}

QWidget* findForm(const QString& name)
{
    for (const Entry& entry : registry().entries)
        if (entry.guard && entry.guard->objectName() == name)
            return entry.guard.data();
    return nullptr;
}

bool isFormLoaded(const QString& name)
{
    return findForm(name) != nullptr;
}

void registerForm(QWidget& window)
{
    if (entryOf(&window) || isUnloaded(window))
        return;
    registry().entries.push_back(Entry{&window, QPointer<QWidget>(&window)});
    QObject::connect(&window, &QObject::destroyed, [](QObject* gone) { forget(gone); });
}

bool loadForm(QWidget& window)
{
    if (isUnloaded(window))
        return false;
    registerForm(window);
    Entry* entry = entryOf(&window);
    if (entry->loaded)
        return true;
    entry->loaded = true;
    QPointer<QWidget> guard(&window);
    if (auto* base = dynamic_cast<FormBase*>(&window))
        base->formLoad();
    return guard && !isUnloaded(window);
}

bool unloadForm(QWidget* window)
{
    if (!window)
        return true;
    QPointer<QWidget> guard(window);
    if (!isUnloaded(*window) && !window->close())
        return false;
    if (!guard)
        return true;
    markUnloaded(*window);
    // Deleted later: the window may be unloading itself from one of its own
    // handlers. close() has already scheduled this for WA_DeleteOnClose.
    window->deleteLater();
    return true;
}

bool showModeless(QWidget& window)
{
    refuseWhileModal(window);
    if (!loadForShowing(window))
        return false;
    window.show();
    window.raise();
    window.activateWindow();
    return true;
}

int showModal(QWidget& window, QWidget* owner)
{
    return openModal(window, owner).value_or(0);
}

std::optional<int> openModal(QWidget& window, QWidget* owner)
{
    if (!loadForShowing(window))
        return std::nullopt;
    if (owner && window.parentWidget() != owner)
        window.setParent(owner, window.windowFlags() | Qt::Dialog);
    else if (!window.isWindow())
        window.setWindowFlags(window.windowFlags() | Qt::Dialog);
    auto* dialog = qobject_cast<QDialog*>(&window);
    if (dialog)
        dialog->setResult(0);

    QPointer<QWidget> guard(&window);
    const bool deleteOnClose = window.testAttribute(Qt::WA_DeleteOnClose);
    {
        WaitCursorSuspend normalPointer;
        ModalStackEntry onStack(window);
        QEventLoop loop;
        ModalWatcher watcher(window, loop);
        window.setWindowModality(Qt::ApplicationModal);
        window.show();
        window.raise();
        window.activateWindow();
        if (guard && window.isVisible())
            loop.exec(QEventLoop::DialogExec);
    }
    if (!guard)
        return 0;
    // A dialog's accept() or reject() closes it without a close event of its
    // own; Qt then clears the attribute and deletes the dialog later.
    if (deleteOnClose && !window.testAttribute(Qt::WA_DeleteOnClose))
        markUnloaded(window);
    window.setWindowModality(Qt::NonModal);
    return dialog ? dialog->result() : 0;
}

void setMdiArea(QMdiArea* area)
{
    registry().mdiArea = area;
}

QMdiArea* mdiArea()
{
    return registry().mdiArea.data();
}

bool showMdiChild(QWidget& window)
{
    QMdiArea* area = mdiArea();
    if (!area)
        throw std::logic_error("showMdiChild: no MDI area set");
    refuseWhileModal(window);
    const QPointer<QMdiSubWindow> current = area->currentSubWindow();
    if (!loadForShowing(window))
        return false;
    auto* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget());
    if (!frame || frame->mdiArea() != area) {
        frame = area->addSubWindow(&window);
        frame->setAttribute(Qt::WA_DeleteOnClose);
        handPlacementToFrame(window);
        // The frame goes with its window.
        QObject::connect(&window, &QObject::destroyed, frame, &QObject::deleteLater);
    }
    noteOpener(*area, *frame, current, Coming::Opened);
    window.show();
    frame->show();
    area->setActiveSubWindow(frame);
    return true;
}

namespace detail {

void adoptCreated(QWidget& window, const QString& name)
{
    window.setObjectName(name);
    window.setAttribute(Qt::WA_DeleteOnClose);
    registerForm(window);
}

ClosingScope::ClosingScope(QWidget& window) : window_(window)
{
    registry().closing.emplace_back(&window);
}

ClosingScope::~ClosingScope()
{
    auto& closing = registry().closing;
    closing.erase(std::remove_if(closing.begin(), closing.end(),
                                 [this](const QPointer<QWidget>& w) { return w.isNull() || w == &window_; }),
                  closing.end());
}

void closeAccepted(QWidget& window)
{
    bringBackOpener(window);
    if (window.testAttribute(Qt::WA_DeleteOnClose))
        markUnloaded(window);
}

bool unloadedAlready(const QWidget& window)
{
    return isUnloaded(window);
}

void loadOnShow(QWidget& window)
{
    if (Entry* entry = entryOf(&window); entry && !entry->loaded)
        loadForm(window);
}

} // namespace detail

void bringToFront(QWidget& window)
{
    if (auto* frame = qobject_cast<QMdiSubWindow*>(window.parentWidget()); frame && frame->mdiArea()) {
        noteOpener(*frame->mdiArea(), *frame, frame->mdiArea()->currentSubWindow(), Coming::BroughtForward);
        frame->mdiArea()->setActiveSubWindow(frame);
    } else {
        window.raise();
        window.activateWindow();
    }
    // Back where the window's focus was (the field being typed), else the window.
    QWidget* inside = window.focusWidget();
    if (inside && inside != &window && window.isAncestorOf(inside) && inside->isVisible() && inside->isEnabled())
        inside->setFocus(Qt::OtherFocusReason);
    else
        window.setFocus(Qt::OtherFocusReason);
}

} // namespace platform
