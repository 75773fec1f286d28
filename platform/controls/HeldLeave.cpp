#include "platform/controls/HeldLeave.h"

#include <QApplication>
#include <QFocusEvent>
#include <QPointer>

namespace platform::controls {

namespace {

// The one leave held, watching the focus leave the control it stands on.
class LeaveHolder : public QObject {
public:
    void hold(QWidget& control, QWidget& discarding, std::function<void(Qt::FocusReason)> leave,
              std::function<void()> letGo)
    {
        release(true);
        control_ = &control;
        discarding_ = &discarding;
        leave_ = std::move(leave);
        letGo_ = std::move(letGo);
        discarding.installEventFilter(this);
    }

    // Forgets the held leave; with tell, its control hears it was let go.
    void release(bool tell)
    {
        if (discarding_)
            discarding_->removeEventFilter(this);
        auto letGo = std::move(letGo_);
        control_ = nullptr;
        discarding_ = nullptr;
        leave_ = nullptr;
        letGo_ = nullptr;
        if (tell && letGo)
            letGo();
    }

    bool holdsOn(const QWidget& discarding) const { return discarding_ == &discarding; }

    QWidget* control() const
    {
        return discarding_ && QApplication::focusWidget() == discarding_ ? control_.data() : nullptr;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != discarding_ || event->type() != QEvent::FocusOut)
            return false;
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason
            || reason == Qt::MenuBarFocusReason)
            return false;
        auto leave = std::move(leave_);
        release(false);
        // The leave may hold itself again (the focus went to another such
        // control).
        if (leave)
            leave(reason);
        return false;
    }

private:
    QPointer<QWidget> control_;
    QPointer<QWidget> discarding_;
    std::function<void(Qt::FocusReason)> leave_;
    std::function<void()> letGo_;
};

LeaveHolder& holder()
{
    static LeaveHolder* one = new LeaveHolder;
    return *one;
}

} // namespace

void holdLeave(QWidget& control, QWidget& discarding, std::function<void(Qt::FocusReason)> leave,
               std::function<void()> letGo)
{
    holder().hold(control, discarding, std::move(leave), std::move(letGo));
}

void editThrownAway(const QWidget& discarding)
{
    if (holder().holdsOn(discarding))
        holder().release(true);
}

QWidget* controlWithHeldLeave()
{
    return holder().control();
}

QWidget* typingWidget()
{
    if (QWidget* held = controlWithHeldLeave())
        return held;
    return QApplication::focusWidget();
}

} // namespace platform::controls
