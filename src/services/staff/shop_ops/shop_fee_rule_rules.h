// The fee rule form's rules ("shop_fee_rule", form "rule"): what it starts
// from (a new rule, a prefilled new version, or a filed request read back),
// every error of one submit, the data it sends in the server's key order, and
// the read-only rows of a filed request. The editor only draws these.
#pragma once

#include "services/staff/shop_ops/shop_ops_form_rules.h"

#include <QList>
#include <QString>

#include <functional>

namespace zk {

inline const QString kShopFeeRuleType = QStringLiteral("shop_fee_rule");
// Rows an operator may add up to; rows that came with the data all show.
inline constexpr int kShopFeeRowsMax = 8;

// A number cut to an integer, else its text parsed as a decimal integer; 0
// for anything that does not read.
qint64 shopFeeWhole(const Json& value);

struct ShopFeeRow {
    QString asset;
    QString min;
    QString max;
    bool operator==(const ShopFeeRow&) const = default;
};

// What the form holds; read once from the initial data, then edited.
struct ShopFeeRuleValues {
    qint64 ruleid = 0;  // 0: a new rule
    bool del = false;   // only for an existing rule
    qint64 catid = 0;
    int storeKind = 0;  // 0 to 3
    int tier = 0;       // 0 to 5
    int method = 0;     // 0 to 5
    QString rate;       // a percentage as typed
    qint64 fromMs = 0;  // 0: from the execution
    qint64 toMs = 0;    // 0: for ever
    QList<ShopFeeRow> rows;
    bool operator==(const ShopFeeRuleValues&) const = default;
};

ShopFeeRuleValues shopFeeRuleSetup(const Json& initial);
// Errors under "rate", "asset<i>", "fee<i>" and "to"; the data only without any.
ShopOpsCollect shopFeeRuleCollect(const ShopFeeRuleValues& values);
// The translated text of an error key the rules give; "" for "".
QString shopFeeRuleErrorText(const QString& key);
// The categories' names by id ("" leaves the id shown as "#id").
using ShopFeeCategoryName = std::function<QString(qint64 catid)>;
QString shopFeeCategoryText(qint64 catid, const ShopFeeCategoryName& name);
// "shopc_tier" of the tier, "shopops_all" for 0.
QString shopFeeTierText(qint64 tier);
QList<ShopOpsRow> shopFeeRuleRows(const Json& data, const ShopFeeCategoryName& name = {});

}  // namespace zk
