// What the price rule editor holds of a rule: every field as the form shows it
// (texts as typed, the scope, conditions, switches and the period), apart from
// the rule the server last sent. The rule to send is built from it over that
// copy's ruleid, version and seq.
//
// A save answered "shop.conflict" merges the server's fresh copy in field by
// field over three forms: the one the edits started from (base), the server's
// now (theirs) and the edited one (mine). What this user left alone takes their
// value, what this user changed stays, and a field both changed to different
// values stays this user's and is listed, so it is shown before the next save
// and never overwritten unseen.
#pragma once

#include "models/shop/common/shop_price.h"
#include "models/shop/common/shop_values.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct ShopPriceRuleForm {
    // A priority is digits only, at most this many (leading zeros counted), as its field takes it.
    static constexpr int kPriorityDigits = 4;

    ShopLabels name;  // each language trimmed
    QString scopeKind = QStringLiteral("all");
    QStringList scopeIds;
    QList<ShopPriceCond> conds;
    QString act = QStringLiteral("pct");
    QString actText;  // the action value as typed
    QString priorityText = QStringLiteral("100");
    QString exclText;
    QString floorText;  // empty for a floor of "0"
    bool stop = false;
    bool on = true;
    qint64 startMs = 0;  // 0: not set
    qint64 endMs = 0;

    // The form a rule opens with; amounts in the store currency.
    static ShopPriceRuleForm of(const ShopPriceRule& rule, const QString& currency);
    // The rule to send: ruleid, version and seq from orig; a value that does
    // not parse goes as what the rule check refuses ("" for the action, -1 for
    // the priority, "-1" for the floor).
    ShopPriceRule rule(const ShopPriceRule& orig, const QString& currency) const;

    // The text an action value is edited as: basis points as a percentage
    // without "%", points as stored, money in the currency's decimals.
    static QString actInput(const ShopPriceAction& action, const QString& currency);
    // The typed value by kind; none when it does not parse.
    static std::optional<QString> actParsed(const QString& kind, const QString& text, const QString& currency);

    bool operator==(const ShopPriceRuleForm& o) const;
};

// The fields a merge compares, in the form's order: "name", "scope", "conds",
// "action", "priority", "excl", "floor", "stop", "start", "end", "state".
const QStringList& shopPriceRuleMergeFields();

struct ShopPriceRuleMerged {
    ShopPriceRuleForm form;
    QStringList clashes;  // fields both changed, in shopPriceRuleMergeFields() order
};

ShopPriceRuleMerged shopPriceRuleMerge(const ShopPriceRuleForm& base, const ShopPriceRuleForm& theirs,
                                       const ShopPriceRuleForm& mine);
// Puts their value of one merge field into form.
void shopPriceRuleTakeTheirs(ShopPriceRuleForm& form, const ShopPriceRuleForm& theirs, const QString& field);
// Whether two forms hold the same value of one merge field.
bool shopPriceRuleSame(const ShopPriceRuleForm& a, const ShopPriceRuleForm& b, const QString& field);

}  // namespace zk
