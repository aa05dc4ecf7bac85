// Value rules of the balance server's replies. Money is a whole number of
// minor units sent as a decimal text (never a JSON number) of at most 38
// digits; ids are decimal texts of at most 20 digits. Every reader is strict:
// a value that breaks its rule raises BalanceFormatError and nothing is repaired.
#pragma once

#include "core/json.h"
#include "core/text/big_int.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>
#include <stdexcept>

namespace zk {

class BalanceFormatError : public std::runtime_error {
public:
    explicit BalanceFormatError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

// "balance." + name.
[[noreturn]] void balanceFail(const QString& name);

QString balanceId(const Json& value, const QString& field);
QString balanceOptId(const Json& value, const QString& field);
BigInt balanceAmount(const Json& value, const QString& field);
std::optional<BigInt> balanceOptAmount(const Json& value);
BigInt balanceDelta(const Json& value, const QString& field);
// "zemko://p/" and 43 base64url characters, the whole text.
bool balanceCodeMatches(const QString& text);

namespace balance_read {

// The value under key; null (read as absent) when missing or not a map.
const Json& at(const Json& map, const char* key);
QString str(const Json& value);
qint64 integer(const Json& value, const QString& field);
qint64 optInteger(const Json& value, const QString& field);
bool boolean(const Json& value, const QString& field);
// True only for the JSON value true.
bool onlyTrue(const Json& value);
const Json& map(const Json& value, const QString& name);
std::optional<Json> optMap(const Json& value);
QList<Json> list(const Json& value, const QString& name);
QStringList strList(const Json& value);

template <typename T>
QList<T> listOf(const Json& value, const QString& name, const std::function<T(const Json&)>& read) {
    QList<T> out;
    const QList<Json> items = list(value, name);
    out.reserve(items.size());
    for (const Json& item : items) out.append(read(item));
    return out;
}

}  // namespace balance_read

// The decimal text of an amount (no sign, no leading zeros).
QString balanceAmountText(const BigInt& amount);

}  // namespace zk
