#include "platform/KeyBurst.h"

namespace platform {

KeyBurst::KeyBurst(unsigned long lastInput, unsigned long gapMs)
    : previous_(lastInput), gap_(gapMs), ended_(lastInput == 0)
{
}

bool KeyBurst::typedOn(unsigned long time)
{
    if (ended_ || time == 0)
        return false;
    if (time < previous_ || time - previous_ > gap_) {
        ended_ = true;
        return false;
    }
    previous_ = time;
    return true;
}

} // namespace platform
