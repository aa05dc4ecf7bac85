// Price rules in words: the one-line text of a condition and of an action, and
// the keys the rule editor and the condition page title and hint kinds with.
// Every text is translated here; the server alone decides what a rule does.
#pragma once

#include "models/shop/common/shop_price.h"

#include <QString>
#include <QStringList>

#include <functional>

namespace zk {

// The display name of a store location id.
using ShopLocNameOf = std::function<QString(const QString& locationid)>;

// The texts joined with the translated "shoppay_sep".
QString shopTextJoin(const QStringList& texts);
// 0 "shopr_pro_no", 1 "shopr_pro_yes", anything else "shopr_pro_any", translated.
QString shopProText(qint64 pro);
// "shopr_cond_" part "_" kind; "location" takes the "_p" variant in personal stores.
QString shopCondKey(const QString& part, const QString& kind, bool personal);
// One line about a condition; a kind the client does not know reads as its kind.
QString shopCondText(const ShopPriceCond& cond, const ShopLocNameOf& locName);
// One line about an action; money in the store's currency.
QString shopActionText(const ShopPriceAction& action, const QString& currency);

}  // namespace zk
