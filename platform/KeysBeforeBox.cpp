#include "platform/KeysBeforeBox.h"

#include <QGuiApplication>
#include <QInputEvent>
#include <QPointer>

namespace platform {

namespace {

QPointer<KeysBeforeBox>& watch()
{
    static QPointer<KeysBeforeBox> installed;
    return installed;
}

bool isTimed(QEvent::Type type)
{
    return KeysBeforeBox::isInput(type) && type != QEvent::Shortcut && type != QEvent::InputMethod;
}

} // namespace

bool KeysBeforeBox::isKeyboard(QEvent::Type type)
{
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
        return true;
    default:
        return false;
    }
}

bool KeysBeforeBox::isInput(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    default:
        return isKeyboard(type);
    }
}

KeysBeforeBox::KeysBeforeBox(QObject* parent) : QObject(parent) {}

void KeysBeforeBox::install()
{
    installed();
}

KeysBeforeBox* KeysBeforeBox::installed()
{
    auto* application = QCoreApplication::instance();
    if (!watch() && application) {
        watch() = new KeysBeforeBox(application);
        application->installEventFilter(watch());
    }
    return watch();
}

bool KeysBeforeBox::drops(QEvent& event, unsigned long time)
{
    if (draining_ > 0)
        return true;
    if (!burst_ || !isKeyboard(event.type()))
        return false;
    // Untimed keyboard input (shortcuts fired, input-method text) follows
    // the keys that made it.
    return isTimed(event.type()) ? burst_->typedOn(time) : !burst_->ended();
}

bool KeysBeforeBox::eventFilter(QObject* watched, QEvent* event)
{
    if (!isInput(event->type()))
        return QObject::eventFilter(watched, event);
    const unsigned long time = isTimed(event->type()) ? static_cast<QInputEvent*>(event)->timestamp() : 0;
    const bool dropped = drops(*event, time);
    if (time != 0 && event->type() != QEvent::ShortcutOverride)
        lastInput_ = time;
    if (!dropped)
        return QObject::eventFilter(watched, event);
    // An accepted override keeps the key from firing a shortcut; the key
    // itself is then dropped here too.
    event->accept();
    return true;
}

KeysBeforeBox::Shown::Shown()
{
    KeysBeforeBox* keys = installed();
    if (!keys)
        return;
    outer_ = keys->burst_;
    keys->burst_.reset();
    ++keys->draining_;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::sync();
    else
        QCoreApplication::processEvents();
    --keys->draining_;
    keys->burst_.emplace(keys->lastInput_);
}

KeysBeforeBox::Shown::~Shown()
{
    if (KeysBeforeBox* keys = watch())
        keys->burst_ = outer_;
}

} // namespace platform
