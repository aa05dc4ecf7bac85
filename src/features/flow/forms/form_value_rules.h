// What the staff request forms share when they read a field or a saved value:
// integers read leniently, lengths in code points, and the outcome of one
// check of every field.
#pragma once

#include "core/json.h"

#include <QMap>
#include <QString>

#include <optional>

namespace zk {

// Unicode code points of the text (a surrogate pair counts once).
int codePointCount(const QString& text);

// A number's integer part; anything else as its trimmed text parsed as a
// decimal integer (null reads as ""); none when that fails or leaves the 64-bit range.
std::optional<qint64> formIntOf(const Json& value);
// The trimmed text as a decimal integer; none when it is not one or leaves the 64-bit range.
std::optional<qint64> formIntOfText(const QString& text);

// One collect of a form: the errors by field name (translation keys, or ready
// texts where a form says so) and the data, set only when there is no error.
struct FormCheck {
    QMap<QString, QString> errors;
    std::optional<Json> data;
};

}  // namespace zk
