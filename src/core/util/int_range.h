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

}  // namespace zk
