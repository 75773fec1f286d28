// The size rules of the person lists.

#include "forms/ListadoPersonasMedidas.h"

#include <gtest/gtest.h>

namespace {

TEST(ListadoPersonasMedidas, SizesHeldToTheMinimumAndTheRestoringWidth)
{
    using forms::medidaListado;
    const QSize last(14000, 9000);
    EXPECT_EQ(medidaListado({15000, 9500}, last), QSize(15000, 9500));
    // One under the minimum width, 11969, is raised to 11970; the height is kept.
    EXPECT_EQ(medidaListado({11969, 9500}, last), QSize(11970, 9500));
    EXPECT_EQ(medidaListado({15000, 8000}, last), QSize(15000, 8310));
    EXPECT_EQ(medidaListado({11970, 8310}, last), QSize(11970, 8310));
    // A width of exactly 25440 gives back the last size, whatever height is asked.
    EXPECT_EQ(medidaListado({25440, 20000}, last), last);
    // One wider, 25441, is an ordinary size and kept as asked.
    EXPECT_EQ(medidaListado({25441, 20000}, last), QSize(25441, 20000));
}

} // namespace
