#pragma once
// The program's font, as its start-up sets it, for the life of the scope;
// the application's font before it comes back afterwards.

#include "platform/DesignFont.h"

#include <QApplication>
#include <QFont>

namespace testsupport {

class ScopedDesignFont {
public:
    ScopedDesignFont() { platform::useDesignFont(); }
    ~ScopedDesignFont() { QApplication::setFont(previous_); }
    ScopedDesignFont(const ScopedDesignFont&) = delete;
    ScopedDesignFont& operator=(const ScopedDesignFont&) = delete;

private:
    QFont previous_ = QApplication::font();
};

} // namespace testsupport
