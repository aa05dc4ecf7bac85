// A 64-bit count as an int, for the APIs (Qt's lengths, counts of widgets) that
// take one: saturated at int's ends, so 4294967297 stays a large limit instead of
// wrapping to 1.
#pragma once

#include <QtGlobal>

#include <algorithm>
#include <limits>

namespace zk {

constexpr int saturatedInt(qint64 value) {
    return static_cast<int>(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// to - from, saturated at qint64's ends: a server's time may be any 64-bit
// number, and the distance to it never wraps.
constexpr qint64 saturatedDistance(qint64 to, qint64 from) {
    qint64 out = 0;
    if (!__builtin_sub_overflow(to, from, &out)) return out;
    return to > from ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

// a * b, saturated at qint64's ends (a server's seconds as milliseconds).
constexpr qint64 saturatedProduct(qint64 a, qint64 b) {
    qint64 out = 0;
    if (!__builtin_mul_overflow(a, b, &out)) return out;
    return (a < 0) == (b < 0) ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

}  // namespace zk
