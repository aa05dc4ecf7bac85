// What the catalogue entry's editors share: the working form of an entry's
// specs and SKUs with their reference prices, the checks of reference-price
// rows and the unsaved-changes choice.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_product.h"

#include <qcoro/qcorotask.h>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace zk {

// Reference prices: currency code -> amount in minor units as decimal text, in order.
using ShopRefPrices = QList<QPair<QString, QString>>;
ShopRefPrices shopRefPricesOf(const Json& value);
Json shopRefPricesJson(const ShopRefPrices& prices);

struct ShopCatalogSpecs {
    QList<ShopSpecDim> dims;
    QList<ShopSku> skus;  // never empty once read
    QMap<QString, ShopRefPrices> refs;  // ShopSku::keyOf(spec) -> the SKU's prices

    static ShopCatalogSpecs fromDoc(const Json& doc, ShopLocalNumbers& numbers);
    bool hasSpecs() const;
    // (skus, specs) for the document. New dimensions and values get ids above
    // the highest held; dimensions without values are left out, with the SKU
    // entries that name them. single: the prices of an entry without specs.
    std::pair<Json, Json> write(const ShopRefPrices& single) const;
};

// The message key of the first failing row, none when every row passes.
std::optional<QString> shopCatalogRefError(const ShopRefPrices& rows);

// The reference-price block's validation of its rows.
struct ShopLibMoneyCheck {
    ShopRefPrices valid;       // the rows that passed, currency -> minor units
    QList<QString> rowErrors;  // per row: a message key, "" when it passed
    int firstError = -1;       // index of the first row in error; -1 when none

    bool ok() const { return firstError < 0; }
};
ShopLibMoneyCheck shopLibMoneyCheck(const ShopRefPrices& typed);
// The amount field's text of a stored amount: the currency's decimals, "" when not an integer.
QString shopLibMoneyInput(const QString& minorUnits, const QString& currency);
// A new row's currency: "MYR" while no row has it, else "".
QString shopLibMoneyNewCurrency(const ShopRefPrices& rows);

// The answer of the unsaved-changes question; none is cancel.
enum class ShopLibDirty { save, discard };
using ShopLibDirtyAsk = std::function<QCoro::Task<std::optional<ShopLibDirty>>()>;

}  // namespace zk
