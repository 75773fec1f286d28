#pragma once
// A clock for tests that moves on a fixed step each time it is read, so the
// program's waits (Espera) end without real time passing.

#include "platform/Clock.h"

#include <QDateTime>

namespace testsupport {

class SteppingClock final : public platform::Clock {
public:
    explicit SteppingClock(QDateTime start, qint64 stepMilliseconds = 250)
        : start_(std::move(start)), step_(stepMilliseconds)
    {
    }

    platform::DateValue now() const override
    {
        elapsed_ += step_;
        return platform::DateValue(start_.addMSecs(elapsed_));
    }

private:
    QDateTime start_;
    qint64 step_;
    mutable qint64 elapsed_ = 0;
};

} // namespace testsupport
