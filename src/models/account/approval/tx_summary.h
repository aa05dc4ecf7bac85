// The server's signed description of a payment that an approval or a step-up
// verification covers: a "|"-separated text the approving device signs, plus
// display fields that must agree with it before anything is signed.
#pragma once

#include "core/json.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct TxSummary {
    QString text;
    QString op;
    QString asset;
    QString amount;
    int decimals = -1;
    QString payee;
    QString payeeName;
    QString payeeSn;
    QString payeeNick;
    QString payeeAvatar;
    QString symbol;

    // Never fails: missing texts are "", any other value becomes its text;
    // decimals is a number truncated or a numeric text, else -1.
    static TxSummary fromJson(const Json& map);
    // A summary when the value is a map, else none.
    static std::optional<TxSummary> maybeFromJson(const Json& value);
    Json toJson() const;

    // The text is a well-formed "tx2" summary and agrees with every display field.
    bool valid() const;

    // Fields 1 to 4 of the text when it has exactly six fields, else "".
    QString signedOp() const { return signedField(1); }
    QString signedAsset() const { return signedField(2); }
    QString signedAmount() const { return signedField(3); }
    QString signedPayee() const { return signedField(4); }

    // A present summary that is not valid blocks its confirmation.
    static bool blocks(const std::optional<TxSummary>& summary);
    // The text to sign: the summary's text when present and valid, else "".
    static QString textOf(const std::optional<TxSummary>& summary);
    // "ab****yz": first and last two characters kept; "*" for each under 5 characters.
    static QString maskSn(const QString& sn);

    bool operator==(const TxSummary&) const = default;

private:
    QString signedField(int index) const;
};

}  // namespace zk
