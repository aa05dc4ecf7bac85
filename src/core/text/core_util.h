// Checks of what users type into password, account-name and code fields.
#pragma once

#include "core/json.h"

#include <QString>
#include <QVariant>

namespace zk {

class CoreUtil {
public:
    // All but the isNullOrEmpty overloads give false for a text that is empty
    // after trimming white space, and otherwise test the untrimmed text.

    // At least 8 UTF-16 code units and no line break.
    static bool isContainEightChars(const QString& text);
    // One of ! @ # $ % ^ & * ( ) _ + - = [ ] { } \ | ; : " , < > . / ?
    static bool isContainSpecial(const QString& text);
    static bool isContainNumber(const QString& text);
    static bool isContainLowercase(const QString& text);
    static bool isContainUppercase(const QString& text);
    // Six digits in a row anywhere in the text.
    static bool isVerifyCode(const QString& text);
    static bool isMaybeEmail(const QString& text);
    // A letter followed by letters, digits or "_".
    static bool isMaybeUserName(const QString& text);
    // As isMaybeUserName, 3 to 32 characters in all.
    static bool isValidbeUserName(const QString& text);

    // Absent (null), or an empty text, list or map. Anything else is false.
    static bool isNullOrEmpty(const Json& value);
    // Invalid, or an empty string, string list, list, map, hash or set-like
    // sequence (QSet registered as a sequential container). Numbers are false.
    static bool isNullOrEmpty(const QVariant& value);
};

}  // namespace zk
