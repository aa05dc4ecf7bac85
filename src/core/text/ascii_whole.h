// A whole number as a field's rule takes it: the trimmed text is 1 to
// maxDigits ASCII digits, nothing else (no sign, no separator, no other
// script's digits, nothing after a U+0000 that a C-string read would stop at).
#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace zk {

// maxDigits is 1 to 18, so the value always fits.
inline std::optional<qint64> asciiWhole(const QString& typed, int maxDigits = 18) {
    const QString t = typed.trimmed();
    if (t.isEmpty() || t.size() > qBound(1, maxDigits, 18)) return std::nullopt;
    qint64 n = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        n = n * 10 + (c.unicode() - u'0');
    }
    return n;
}

}  // namespace zk
