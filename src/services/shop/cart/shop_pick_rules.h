// The rules of picking a product: which SKU the dimension values mean, which option
// groups, combo items and inputs apply, what a fresh pick holds, what a pick
// sends and what is wrong with it, and whether the product can be ordered.
// Pure functions over the buyer's product detail; the detail's nested entries
// are read leniently (a wrong type is an empty list, "" or 0), so no detail
// makes them fail. The pick sheet, the pick panel and the product page share
// them.
//
// Lists of entries are pointers into the detail (or the group or item given);
// they live as long as it does.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_detail.h"
#include "models/shop/cart/shop_pick_state.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace zk {

// Dimension id -> the picked value id ("" for none).
using ShopSpecPick = QMap<QString, QString>;

// What is wrong with a pick, in the order it was checked: the error's key
// ("og:<ogid>", "co:<cgid>:<skuid>:<ogid>", "cg:<cgid>", "in:<inid>") and its
// translated message. Empty for a valid pick.
struct ShopPickErrors {
    QList<std::pair<QString, QString>> entries;

    bool isEmpty() const { return entries.isEmpty(); }
    bool contains(const QString& key) const;
    // The message under key, "" when there is none.
    QString value(const QString& key) const;
    QStringList keys() const;
};

// The SKU the dimension pick names: the first SKU agreeing on every dimension (a
// product without dimensions: its first SKU); none while a dimension is unpicked.
std::optional<Json> shopPickSku(const ShopProductDetail& detail, const ShopSpecPick& spec);
// The matched SKU's id ("0" when there is no SKU or its id is empty); none when
// the product has dimensions and nothing matched.
std::optional<QString> shopPickSkuId(const ShopProductDetail& detail, const ShopSpecPick& spec);
// The dimension pick after tapping a value: the tapped value with the others when
// they make a SKU, else the values of the first SKU with the tapped value
// (in stock first); the others unchanged when no SKU has it.
ShopSpecPick shopSpecPick(const ShopProductDetail& detail, const ShopSpecPick& spec, const QString& dimid,
                          const QString& valid);
// Whether any SKU has that value for that dimension.
bool shopSpecValueOk(const ShopProductDetail& detail, const QString& dimid, const QString& valid);

// The option groups with options that apply to the SKU (no SKU list, an empty
// one, or one naming it), in the product's order.
QList<const Json*> shopPickGroups(const ShopProductDetail& detail, const QString& skuid);
// A group's options that are not marked unavailable.
QList<const Json*> shopPickOptions(const Json& group);
// A combo group's items that are not unavailable and have a title.
QList<const Json*> shopPickItems(const Json& comboGroup);
// A combo item's option groups with options, only when it takes options.
QList<const Json*> shopPickItemGroups(const Json& item);
// The product's combo groups; none without a combo map.
QList<const Json*> shopPickComboGroups(const ShopProductDetail& detail);
// The text, number and date inputs (pictures cannot be given in a pick).
QList<const Json*> shopPickInputs(const ShopProductDetail& detail);
// Most options of a group that may be chosen (1 for a single choice).
qint64 shopOgMax(const Json& group);
// Most of one option.
qint64 shopOgUnitMax(const Json& group);

// A fresh pick: the default options of the groups that apply, the default
// combo items, and the default options of every combo item (chosen or not).
ShopPickState shopPickInitial(const ShopProductDetail& detail, const QString& skuid);
// After a dimension change: defaults for the groups of the new SKU that hold no choice.
void shopPickFillDefaults(const ShopProductDetail& detail, const QString& skuid, ShopPickState& state);
// The picks sent to the server: "options", "combo" and "inputs", each only when
// not empty; an empty map when nothing is chosen.
Json shopPicksJson(const ShopProductDetail& detail, const QString& skuid, const ShopPickState& state);
// today: the buyer's local date that date inputs count from.
ShopPickErrors shopPickErrors(const ShopProductDetail& detail, const QString& skuid, const ShopPickState& state,
                              const QDate& today);
// As above, today by the registered clock.
ShopPickErrors shopPickErrors(const ShopProductDetail& detail, const QString& skuid, const ShopPickState& state);
// "yyyy-MM-dd" of a date that exists; none otherwise.
std::optional<QDate> shopPickDate(const QString& text);
// Some delivery this app offers (express, city, pickup) or no restriction, and not blocked.
bool shopPickOrderable(const ShopProductDetail& detail, const std::optional<Json>& sku);
// A required picture input: such a product cannot be ordered through a pick.
bool shopPickBlocked(const ShopProductDetail& detail);
// The SKU's "price" map's "unit_price"; "" when there is none.
QString shopPickUnitPrice(const std::optional<Json>& sku);

}  // namespace zk
