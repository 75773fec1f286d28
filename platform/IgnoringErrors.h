#pragma once
// On Error Resume Next over one step: run a body and pass over the errors it
// is allowed to raise.
//
//   platform::ignoringErrors({vberr::FileNotFound}, [&] { Kill(path); });
//   platform::ignoringErrors(platform::anyError, [&] { rs->Close(); });
//
// Both return true when the body ran to its end, false when an error was
// passed over.

#include "platform/VbError.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <utility>

namespace platform {

struct AnyError {};
inline constexpr AnyError anyError{};

// Passes over a VbError whose number is in `numbers`; any other error goes on.
template <class F>
bool ignoringErrors(std::initializer_list<std::int32_t> numbers, F&& body)
{
    try {
        std::forward<F>(body)();
        return true;
    } catch (const VbError& error) {
        if (std::find(numbers.begin(), numbers.end(), error.number()) == numbers.end())
            throw;
    }
    return false;
}

// Passes over every std::exception; others (not ours) go on.
template <class F>
bool ignoringErrors(AnyError, F&& body)
{
    try {
        std::forward<F>(body)();
        return true;
    } catch (const std::exception&) {
        // Every error of ours was asked to be passed over.
    }
    return false;
}

} // namespace platform
