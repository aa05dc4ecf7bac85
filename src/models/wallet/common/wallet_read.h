// The field readers every wallet record shares. Readers of server replies
// fail the whole record with a WalletFormatError whose message is "wallet."
// followed by the field's name (or a fixed text such as "wallet amount").
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace zk {

class WalletFormatError : public std::runtime_error {
public:
    explicit WalletFormatError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return toQString(what()); }
};

namespace wallet_read {

// Fails with "wallet." followed by name.
[[noreturn]] void fail(const QString& name);

// The value under key, or null when the map has no such key (or is no map).
const Json& at(const Json& map, const char* key);
// True when the key is missing or holds null.
bool absent(const Json& map, const char* key);

// The empty text for null (a missing value), else the value's text form.
QString str(const Json& value);
// The value trimmed when it is a text, else the empty text.
QString trimmedText(const Json& value);
// The value when it is an object, else an empty object.
Json map(const Json& value);
// The most entries a list of a wallet reply may hold. The longest a server
// sends are the configuration's tokens and the balances of every token of
// every network (20 networks of 50 tokens: 1,000); pages hold far fewer.
inline constexpr size_t kMaxListItems = 10'000;
// The objects of a list, in order; empty when the value is no list. A list
// of more than kMaxListItems entries fails with "wallet.list".
QList<Json> list(const Json& value);
// The value when it is a list of at most kMaxListItems entries; fails with
// "wallet." + name when it is none, "wallet.list" when it is longer.
const Json& array(const Json& value, const QString& name);

// A JSON integer; a finite whole number within ±9007199254740991; a text
// matching ^-?[0-9]{1,15}$. Anything else fails with "wallet." + name.
qint64 integer(const Json& value, const QString& name);
// As integer, none in place of the failure.
std::optional<qint64> integerOrNone(const Json& value);
// 0 when the value is null, else integer.
qint64 integerOrZero(const Json& value, const QString& name);
// A text of digits (any length, leading zeros kept) unchanged; otherwise an
// integer of 0 or more as its decimal text.
QString decimalText(const Json& value, const QString& name);
// Only a JSON boolean.
bool boolean(const Json& value, const QString& name);
// A text matching ^[1-9A-HJ-NP-Za-km-z]{32,44}$ (Base58 of 32 to 44 characters).
QString base58Field(const Json& value, const QString& name);
// None for null or the empty text, else base58Field.
std::optional<QString> optBase58(const Json& value, const QString& name);
bool isBase58Text(const QString& text);

// A JSON number (integer or real) whose value is a whole number within
// ±9007199254740991.
bool safeInteger(const Json& value);
// A JSON integer that fits 64 bits (never a real number).
std::optional<qint64> strictInteger(const Json& value);
// The value when it is a text, else none.
std::optional<QString> textOf(const Json& value);

}  // namespace wallet_read
}  // namespace zk
