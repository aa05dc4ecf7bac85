#include "core/util/int_range.h"

#include <gtest/gtest.h>

#include <limits>

namespace zk {
namespace {

constexpr qint64 kMax = std::numeric_limits<qint64>::max();
constexpr qint64 kMin = std::numeric_limits<qint64>::min();

// A server's times may be any 64-bit number: distances and scalings of them
// stop at the ends instead of wrapping to a value of the other sign.
TEST(IntRange, DistancesAndProductsSaturateAtTheEnds) {
    struct Case {
        qint64 a, b, distance, product;
    } cases[] = {
        {100, 40, 60, 4000},
        {40, 100, -60, 4000},
        {kMin, 1'710'000'000, kMin, kMin},
        {kMax, -1, kMax, -kMax},
        {kMax, 1000, kMax - 1000, kMax},
        {-kMax, 1000, kMin, kMin},
        {kMin, -1, kMin + 1, kMax},
        {0, kMin, kMax, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(saturatedDistance(c.a, c.b), c.distance) << c.a << " - " << c.b;
        EXPECT_EQ(saturatedProduct(c.a, c.b), c.product) << c.a << " * " << c.b;
    }
    EXPECT_EQ(saturatedInt(4'294'967'298), std::numeric_limits<int>::max());
}

}  // namespace
}  // namespace zk
