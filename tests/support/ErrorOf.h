#pragma once
// The number of the VbError an action raises, 0 when it raises none:
//
//   EXPECT_EQ(errorOf([&] { rs->MoveNext(); }), 3021);

#include "platform/VbError.h"

#include <cstdint>
#include <functional>

namespace testsupport {

inline std::int32_t errorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const platform::VbError& error) {
        return error.number();
    }
    return 0;
}

} // namespace testsupport
