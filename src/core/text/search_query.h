// What a search box refuses, where it keeps what was typed instead of
// dropping or cutting characters: a number query ("1001,2" is no account,
// never 10012) and a text query past the server's length. Each answers the
// box's error text, none for a query it takes and for a blank one.
#pragma once

#include <QString>

#include <optional>

namespace zk {

// A trimmed text of 1 to maxDigits digits, a positive 64-bit number without
// a leading zero, is a number query.
std::optional<QString> idSearchError(const QString& typed, int maxDigits);
// A trimmed text of at most maxLength characters (UTF-16 code units) is a text query.
std::optional<QString> textSearchError(const QString& typed, int maxLength);

}  // namespace zk
