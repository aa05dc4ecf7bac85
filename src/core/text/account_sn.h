// An account's serial number as the server keeps it: a positive signed 64-bit
// number, so at most 19 digits (2^63 - 1 is 9223372036854775807). Every field
// and search box that takes one counts its digits against this one limit.
#pragma once

#include <QStringView>

namespace zk {

inline constexpr int kAccountSnMaxDigits = 19;

// 1 to kAccountSnMaxDigits ASCII digits, no leading zero, at most 2^63 - 1;
// nothing around them (the caller trims).
bool accountSnText(QStringView text);

}  // namespace zk
