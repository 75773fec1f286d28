/*
 * Checks ignoringErrors, which runs a callable and returns true if it finished, or false if it
 * threw a VbError whose number is in the given list. Unlisted numbers and other exception types
 * propagate. With anyError a VbError or a standard exception such as std::out_of_range is passed
 * over, but a thrown int still propagates.
 */
#include "platform/IgnoringErrors.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace platform;

TEST(IgnoringErrors, PassesOverOnlyTheListedNumbers)
{
    int after = 0;
    EXPECT_FALSE(ignoringErrors({vberr::FileNotFound, vberr::PathNotFound}, [&] {
        throw VbError(vberr::PathNotFound);
        ++after;
    }));
    // The throw left the callable before ++after, so after is still 0.
    EXPECT_EQ(after, 0);
    EXPECT_TRUE(ignoringErrors({vberr::FileNotFound}, [&] { ++after; }));
    EXPECT_EQ(after, 1);

    try {
        ignoringErrors({vberr::FileNotFound}, [] { throw VbError(vberr::PathFileAccessError); });
        FAIL() << "an unlisted number must go on";
    } catch (const VbError& error) {
        EXPECT_EQ(error.number(), vberr::PathFileAccessError);
    }
    EXPECT_THROW(ignoringErrors({vberr::InvalidProcedureCall}, [] { throw std::runtime_error("x"); }),
                 std::runtime_error);
}

TEST(IgnoringErrors, AnyErrorPassesOverEveryStandardException)
{
    EXPECT_FALSE(ignoringErrors(anyError, [] { throw VbError(vberr::ObjectRequired); }));
    EXPECT_FALSE(ignoringErrors(anyError, [] { throw std::out_of_range("at"); }));
    EXPECT_TRUE(ignoringErrors(anyError, [] {}));
    EXPECT_THROW(ignoringErrors(anyError, [] { throw 42; }), int);
}
