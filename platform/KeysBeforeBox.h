#pragma once
// Keys typed before a box is shown are no answer to it: the user typing on
// has not read it yet. Two rules keep them from it:
//
// - What already waits in the application's queues when a box is about to
//   be shown (posted events, and the window system's once a round trip to it
//   has brought in everything it sent) is handled with the input dropped:
//   key presses and releases, shortcuts, input-method text, and the mouse's
//   presses, releases and wheel turns (once the box is up its modality would
//   drop those; handled now they would act on the window in the middle of the
//   action that asks). Everything else (timers, posted calls, paints, moves)
//   is handled as usual.
// - While the box is up, the keys typed on in the same burst as the last
//   input before it (KeyBurst.h) are dropped too: the first pause ends the
//   burst, and from then on keys answer the box.
//
// None of the keys so dropped reaches the box or, after it closes, the
// window below. The watch is installed on the application once; it keeps
// the time of the last key or mouse button taken. User-interface thread
// only.

#include "platform/KeyBurst.h"

#include <QEvent>
#include <QObject>

#include <optional>

namespace platform {

class KeysBeforeBox final : public QObject {
public:
    // The events the rules drop: keyboard input and mouse buttons.
    static bool isInput(QEvent::Type type);
    static bool isKeyboard(QEvent::Type type);

    // Installs the watch (once; a no-op without an application).
    static void install();

    // Lives around the showing of a box: made just before it is shown (what
    // waits is handled then), it drops the burst's keys until destroyed.
    class Shown {
    public:
        Shown();
        ~Shown();
        Shown(const Shown&) = delete;
        Shown& operator=(const Shown&) = delete;

    private:
        std::optional<KeyBurst> outer_;
    };

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit KeysBeforeBox(QObject* parent);
    static KeysBeforeBox* installed();
    bool drops(QEvent& event, unsigned long time);

    unsigned long lastInput_ = 0;
    int draining_ = 0;
    std::optional<KeyBurst> burst_;
};

} // namespace platform
