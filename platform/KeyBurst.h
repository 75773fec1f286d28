#pragma once
// Keys typed on in one burst: a user typing at speed does not stop because a
// box came up; they only see it once their fingers pause. A burst is a run of
// keyboard events each of which comes within the gap of the one before (by
// the window system's event time, in milliseconds); it starts from the last
// input the application took before the box (a key, a mouse button), so the
// keys typed on right after a click on a button belong to it too. The first
// event that comes later than the gap, or earlier than the one before (a
// clock that went back), ends the burst for good. Events without a time
// (0: made up by a program, not typed) are never taken for a burst and end
// nothing.

namespace platform {

class KeyBurst {
public:
    static constexpr unsigned long kGapMs = 250;

    // lastInput: the time of the last input before the box; 0 when unknown.
    explicit KeyBurst(unsigned long lastInput, unsigned long gapMs = kGapMs);

    // True when a keyboard event of this time is typed on in the burst.
    bool typedOn(unsigned long time);
    bool ended() const { return ended_; }

private:
    unsigned long previous_;
    unsigned long gap_;
    bool ended_;
};

} // namespace platform
