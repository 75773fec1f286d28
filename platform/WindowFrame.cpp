#include "platform/WindowFrame.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace platform {

namespace {

constexpr char PlacementName[] = "platform_framePlacement";

bool isFramed(const QWidget& window)
{
    return window.isWindow() && window.isVisible() && window.frameGeometry() != window.geometry();
}

QMargins realMargins(const QWidget& window)
{
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

QMargins guessedMargins(const QWidget& except)
{
    for (QWidget* other : QApplication::topLevelWidgets())
        if (other != &except && isFramed(*other) && !other->windowFlags().testFlag(Qt::FramelessWindowHint))
            return realMargins(*other);
    return {};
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
    if (wanted.corner) {
        // A window that has a native one takes move() for its inner corner
        // until it is framed.
        const bool asInner = window.testAttribute(Qt::WA_WState_Created) && !isFramed(window);
        window.move(asInner ? *wanted.corner + QPoint(frame.left(), frame.top()) : *wanted.corner);
    }
    if (wanted.width || wanted.height) {
        const int w = wanted.width ? std::max(0, *wanted.width - frame.left() - frame.right()) : window.width();
        const int h = wanted.height ? std::max(0, *wanted.height - frame.top() - frame.bottom()) : window.height();
        if (QSize(w, h) != window.size())
            window.resize(w, h);
    }
}

// What was asked of a window not framed yet: asked again once its frame is
// known, then it goes.
class Placement final : public QObject {
public:
    explicit Placement(QWidget& window) : QObject(&window), window_(&window)
    {
        setObjectName(QString::fromLatin1(PlacementName));
        window.installEventFilter(this);
        // The frame may come without a move or resize of the window itself.
        poll_.setInterval(20);
        connect(&poll_, &QTimer::timeout, this, [this] {
            if (++ticks_ > 250)
                poll_.stop();
            check();
        });
        if (window.isVisible())
            poll_.start();
    }

    Wanted wanted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != window_)
            return false;
        switch (event->type()) {
        case QEvent::Show:
            if (!poll_.isActive()) {
                ticks_ = 0;
                poll_.start();
            }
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
    void check()
    {
        if (!window_ || objectName().isEmpty())
            return;
        if (!inPlainState(*window_)) {
            done();
        } else if (isFramed(*window_)) {
            const Wanted last = wanted;
            done();
            apply(*window_, last);
        }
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
    int ticks_ = 0;
};

// The placement still waiting for the window's frame, if any.
const Placement* pendingOf(const QWidget& window)
{
    if (!window.isWindow() || isFramed(window))
        return nullptr;
    return window.findChild<Placement*>(QString::fromLatin1(PlacementName), Qt::FindDirectChildrenOnly);
}

void place(QWidget& window, const Wanted& now)
{
    apply(window, now);
    if (!window.isWindow() || isFramed(window) || !inPlainState(window))
        return;
    auto* pending = const_cast<Placement*>(pendingOf(window));
    if (!pending)
        pending = new Placement(window);
    if (now.corner)
        pending->wanted.corner = now.corner;
    if (now.width)
        pending->wanted.width = now.width;
    if (now.height)
        pending->wanted.height = now.height;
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

QSize outerSizeOf(const QWidget& window)
{
    QSize outer = window.frameGeometry().size();
    if (const Placement* pending = pendingOf(window)) {
        outer.setWidth(pending->wanted.width.value_or(outer.width()));
        outer.setHeight(pending->wanted.height.value_or(outer.height()));
    }
    return outer;
}

QPoint frameCornerOf(const QWidget& window)
{
    if (const Placement* pending = pendingOf(window); pending && pending->wanted.corner)
        return *pending->wanted.corner;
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

} // namespace platform
