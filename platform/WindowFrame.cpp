#include "platform/WindowFrame.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include <algorithm>

namespace platform {

namespace {

constexpr char PlacementName[] = "platform_framePlacement";

// The frame the window manager declares for the window (none yet: empty).
// Read from the native window, not from frameGeometry(), whose corner may
// lag behind while the window manager is still placing the window.
QMargins realMargins(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return handle ? handle->frameMargins() : QMargins();
}

// The sub-window that frames a child of a multiple-document area; it is
// what the user moves and sizes.
QWidget* mdiFrameOf(const QWidget& window)
{
    return qobject_cast<QMdiSubWindow*>(window.parentWidget());
}

// A frame read while the window manager is still reparenting the window
// may come out negative.
bool isWhole(const QMargins& frame)
{
    return frame.left() >= 0 && frame.top() >= 0 && frame.right() >= 0 && frame.bottom() >= 0;
}

// Framed once the window manager shows the window: before that it may
// still be reparenting it, and the frame read then may be a passing one
// (the window at the frame's corner, the frame's width and height already
// around it).
bool isFramed(const QWidget& window)
{
    const QWindow* handle = window.windowHandle();
    return window.isWindow() && window.isVisible() && handle && handle->isExposed() && !realMargins(window).isNull();
}

// The frame of a framed window on screen; none there: the one the window
// declares so far, if it is whole (a platform that frames windows itself
// declares it at once).
QMargins guessedMargins(const QWidget& window)
{
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != &window && isFramed(*other) && !other->windowFlags().testFlag(Qt::FramelessWindowHint))
            return realMargins(*other);
    const QMargins declared = realMargins(window);
    return isWhole(declared) ? declared : QMargins();
}

bool inPlainState(const QWidget& window)
{
    return !(window.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen));
}

struct Wanted {
    std::optional<QPoint> corner;
    std::optional<int> width;
    std::optional<int> height;
};

// Places the window by the frame it has or is guessed to have.
void apply(QWidget& window, const Wanted& wanted)
{
    const QMargins frame = frameMarginsOf(window);
    QRect inner = window.geometry();
    if (wanted.width)
        inner.setWidth(std::max(0, *wanted.width - frame.left() - frame.right()));
    if (wanted.height)
        inner.setHeight(std::max(0, *wanted.height - frame.top() - frame.bottom()));
    if (!window.testAttribute(Qt::WA_WState_Created)) {
        // No native window yet: Qt takes move() for the frame's corner.
        if (wanted.corner)
            window.move(*wanted.corner);
        if (inner.size() != window.size())
            window.resize(inner.size());
        return;
    }
    // A native window is placed by its inner rectangle.
    if (wanted.corner)
        inner.moveTopLeft(*wanted.corner + QPoint(frame.left(), frame.top()));
    if (inner != window.geometry())
        window.setGeometry(inner);
}

// What was asked of a window not framed yet: asked again once its frame is
// known, then it goes.
class Placement final : public QObject {
public:
    explicit Placement(QWidget& window) : QObject(&window), window_(&window)
    {
        setObjectName(QString::fromLatin1(PlacementName));
        window.installEventFilter(this);
        // The frame may come without a move or resize of the window itself,
        // and the window manager may still place the window by the request
        // it had when mapping it: look again until the window is where it
        // was asked to be.
        poll_.setInterval(20);
        connect(&poll_, &QTimer::timeout, this, [this] { check(); });
        if (window.isVisible())
            startPolling();
    }

    Wanted wanted;

    // Asks nothing more of the window.
    void drop() { done(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            startPolling();
            [[fallthrough]];
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            check();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void startPolling()
    {
        if (!poll_.isActive())
            poll_.start();
    }

    bool inPlace() const
    {
        const QRect outer = window_->geometry().marginsAdded(realMargins(*window_));
        return (!wanted.corner || outer.topLeft() == *wanted.corner) && (!wanted.width || outer.width() == *wanted.width)
            && (!wanted.height || outer.height() == *wanted.height);
    }

    void check()
    {
        if (!window_ || objectName().isEmpty())
            return;
        if (!inPlainState(*window_)) {
            done();
            return;
        }
        if (!isFramed(*window_) || !isWhole(realMargins(*window_)))
            return;
        // The window manager is given its time from when the frame is
        // known: on a busy machine the showing itself may take long.
        if (!framed_.isValid())
            framed_.start();
        if (inPlace() || framed_.elapsed() > 5000) {
            done();
            return;
        }
        apply(*window_, wanted);
    }

    void done()
    {
        poll_.stop();
        window_->removeEventFilter(this);
        setObjectName(QString());
        deleteLater();
    }

    QPointer<QWidget> window_;
    QTimer poll_;
    QElapsedTimer framed_;
};

// The placement still waiting for the window's frame or for the window
// manager to follow it, if any: what it asks is where the window goes.
Placement* pendingOf(const QWidget& window)
{
    if (!window.isWindow())
        return nullptr;
    return window.findChild<Placement*>(QString::fromLatin1(PlacementName), Qt::FindDirectChildrenOnly);
}

void place(QWidget& window, const Wanted& now)
{
    if (QWidget* frame = mdiFrameOf(window)) {
        if (now.corner)
            frame->move(*now.corner);
        if (now.width || now.height)
            frame->resize(now.width.value_or(frame->width()), now.height.value_or(frame->height()));
        return;
    }
    // A placement still pending takes the new wish before the window moves:
    // it looks at every move.
    Placement* pending = pendingOf(window);
    if (!pending && window.isWindow() && !isFramed(window) && inPlainState(window))
        pending = new Placement(window);
    if (pending) {
        if (now.corner)
            pending->wanted.corner = now.corner;
        if (now.width)
            pending->wanted.width = now.width;
        if (now.height)
            pending->wanted.height = now.height;
    }
    apply(window, now);
}

} // namespace

QMargins frameMarginsOf(const QWidget& window)
{
    if (isFramed(window))
        return realMargins(window);
    if (!window.isWindow() || window.windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    return guessedMargins(window);
}

bool framePlacementPending(const QWidget& window)
{
    return window.findChild<Placement*>(QString::fromLatin1(PlacementName), Qt::FindDirectChildrenOnly) != nullptr;
}

QSize outerSizeOf(const QWidget& window)
{
    if (const QWidget* frame = mdiFrameOf(window))
        return frame->size();
    if (const Placement* pending = pendingOf(window)) {
        const QSize outer = window.size().grownBy(frameMarginsOf(window));
        return {pending->wanted.width.value_or(outer.width()), pending->wanted.height.value_or(outer.height())};
    }
    if (isFramed(window))
        return window.size().grownBy(realMargins(window));
    return window.frameGeometry().size();
}

QPoint frameCornerOf(const QWidget& window)
{
    if (const QWidget* frame = mdiFrameOf(window))
        return frame->pos();
    if (const Placement* pending = pendingOf(window); pending && pending->wanted.corner)
        return *pending->wanted.corner;
    if (isFramed(window)) {
        const QMargins frame = realMargins(window);
        return window.geometry().topLeft() - QPoint(frame.left(), frame.top());
    }
    return window.pos();
}

void moveFrame(QWidget& window, std::optional<int> left, std::optional<int> top)
{
    const QPoint corner = frameCornerOf(window);
    moveFrame(window, QPoint(left.value_or(corner.x()), top.value_or(corner.y())));
}

void moveFrame(QWidget& window, QPoint corner)
{
    place(window, Wanted{corner, std::nullopt, std::nullopt});
}

void resizeFrame(QWidget& window, std::optional<int> outerWidth, std::optional<int> outerHeight)
{
    place(window, Wanted{std::nullopt, outerWidth, outerHeight});
}

void handPlacementToFrame(QWidget& window)
{
    QWidget* frame = mdiFrameOf(window);
    auto* pending = window.findChild<Placement*>(QString::fromLatin1(PlacementName), Qt::FindDirectChildrenOnly);
    if (!frame || !pending)
        return;
    const Wanted wanted = pending->wanted;
    pending->drop();
    place(window, wanted);
}

int leftKeepingInside(const QWidget& window, int left)
{
    const QRect area = window.parentWidget() ? window.parentWidget()->rect() : window.screen()->availableGeometry();
    return std::max(area.left(), std::min(left, area.right() + 1 - outerSizeOf(window).width()));
}

} // namespace platform
