// A user number typed into a staff search box.
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace zk {

// The positive 64-bit number typed; none for a blank box and, with the box's
// error toasted, for anything else ("+5", "10,01", "0", past 2^63 - 1).
std::optional<qint64> sysSearchSn(const QString& typed, int maxDigits);

}  // namespace zk
