// The platform's fee rules as the console reads them: one record per version
// of a rule, grouped by rule (newest version first, the rule whose newest
// version starts last first), each version live, upcoming or past at a given
// time, and what an edit of a rule starts its approval form with.
#pragma once

#include "core/json.h"

#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace zk {

// Asset code -> amount in minor units, in the reply's order.
using AdminShopFeeMap = QList<QPair<QString, QString>>;

struct AdminShopFeeRule {
    QString ruleid;
    QString instid;  // the approval that made this version, "" for none
    qint64 ver = 0;
    qint64 catid = 0;       // 0: every category
    qint64 storeKind = 0;   // 0: every store kind
    qint64 creditTier = 0;  // 0: every tier
    qint64 method = 0;      // 0: every pay method
    qint64 rateBps = 0;
    qint64 fromMs = 0;
    qint64 toMs = 0;  // 0: open-ended
    AdminShopFeeMap minFee;
    AdminShopFeeMap maxFee;

    // None, so that the item is dropped, without a valid rule id; negative numbers read as 0.
    static std::optional<AdminShopFeeRule> maybe(const Json& item);
    // The entries whose key is an asset code and whose value is 1 to 40 ASCII digits.
    static AdminShopFeeMap fees(const Json& value);
    bool operator==(const AdminShopFeeRule&) const = default;
};

enum class AdminShopFeeRuleLive { live, future, past };

// Live from the start (inclusive) to the end (exclusive, none below 1),
// future before the start, else past.
AdminShopFeeRuleLive adminShopFeeRuleLive(const AdminShopFeeRule& rule, qint64 nowMs);
QString adminShopFeeRuleStateKey(AdminShopFeeRuleLive live);
// Versions by rule, each group highest version first; groups by the start of
// their newest version, latest first, then by rule id as text, greater first.
QList<QList<AdminShopFeeRule>> adminShopFeeRuleGroups(const QList<AdminShopFeeRule>& rules);
// Each entry's amount in its asset's unit ("MYR 0.20", "900 points"), else
// "amount asset", joined by " · ".
QString adminShopFeeText(const AdminShopFeeMap& fees);
// The fee map as a JSON object, in order.
Json adminShopFeeJson(const AdminShopFeeMap& fees);
// The rule id as a signed 64-bit integer; none past that range (19 digits
// read as an id may not fit).
std::optional<qint64> adminShopFeeRuleIdNumber(const QString& ruleid);
// A new version's form data from the rule's newest version: the id as a
// number, the dimensions, the rate and both fee maps. None when the id does
// not fit a signed 64-bit integer: such a rule offers no edit, so no wrapped
// or cut id is ever sent.
std::optional<Json> adminShopFeeRulePrefill(const AdminShopFeeRule& rule);

}  // namespace zk
