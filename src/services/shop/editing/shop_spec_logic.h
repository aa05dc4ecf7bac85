// The SKU list a product's option dimensions make: how many, in which order, and
// how an edit of the dimensions keeps every SKU whose combination survives. The
// SKUs are shared objects: the matrix and its sheets edit them in place, and a
// rebuild hands the surviving ones back as the very same objects.
#pragma once

#include "models/shop/common/shop_product.h"

#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <utility>

namespace zk {

using ShopSkuRef = std::shared_ptr<ShopSku>;
using ShopSpecMap = QMap<QString, QString>;  // dimension ref -> value ref

class ShopSpecLogic {
public:
    // The product of the value counts of the dimensions that have values; 1 without any.
    // Saturates rather than overflows, so a caller can compare it with the SKU limit first.
    static qint64 count(const QList<ShopSpecDim>& dims);
    // Every combination, the first dimension varying slowest; one empty map without values.
    // Ask count() first: the list has that many entries.
    static QList<ShopSpecMap> combos(const QList<ShopSpecDim>& dims);
    // The SKUs of the combinations in order: an existing SKU with the same key is kept
    // as it is (of two with one key, the later), a missing one is new at price. Without
    // values: one SKU, the first with no option values, else the first (its option values emptied),
    // else a new one. skus is not changed; the caller replaces its list with the result.
    static QList<ShopSkuRef> rebuild(const QList<ShopSpecDim>& dims, const QList<ShopSkuRef>& skus,
                                     const QString& price);
    // A dimension that just got its first value: every SKU without an entry for it takes
    // that value, so the next rebuild keeps them all.
    static void attachNewDim(const ShopSpecDim& dim, const QList<ShopSkuRef>& skus);
    // The saved SKUs (id not "0") that hold value under dim: what removing it drops.
    static QList<ShopSkuRef> lostSkus(const ShopSpecDim& dim, const ShopSpecValue& value,
                                      const QList<ShopSkuRef>& skus);
    // The names of the SKU's values in dimension and value order, joined with " / ".
    static QString label(const QList<ShopSpecDim>& dims, const ShopSku& sku, const QString& lang);

    // A product's SKUs as shared objects, and back as the record keeps them.
    static QList<ShopSkuRef> share(const QList<ShopSku>& skus);
    static QList<ShopSku> values(const QList<ShopSkuRef>& skus);
};

// ShopSpecLogic::label for many SKUs of the same dimensions: each value's ref
// is made once, not once per SKU (a table of 200 SKUs over 30 values).
class ShopSpecLabeller {
public:
    ShopSpecLabeller(const QList<ShopSpecDim>& dims, const QString& lang);
    QString label(const ShopSku& sku) const;

private:
    struct Dim {
        QString ref;
        QList<std::pair<QString, QString>> values;  // ref, name
    };
    QList<Dim> m_dims;
};

}  // namespace zk
