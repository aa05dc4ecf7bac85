// Merging a product another staff member saved meanwhile. Three copies: the one
// the editor loaded (base), the server's now (theirs) and the edited one
// (mine). Field by field, what only they changed takes their value, what only
// this user changed keeps it, and what both changed differently stays mine and
// is listed, so the user picks before the next save and no edit is lost unseen.
// A SKU given a stock change here whose stock the server changed meanwhile (a
// pool made, stock sold) makes "skus" a clash too: sending the change again
// would undo what happened there.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_product_edit.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zk {

struct ShopEditClash {
    QString field;  // one of shopEditMergeFields()
    Json theirs;    // the field's part of each save form, key by key
    Json mine;
};

struct ShopEditMerged {
    ShopProductEdit product;  // mine with their changes and the server's own fields
    QList<ShopEditClash> clashes;
};

// The content fields a merge compares, each a set of save-form keys changed together
// ("skus" holds the dimensions and their SKUs, "unit" its name and quantity rule).
const QStringList& shopEditMergeFields();
ShopEditMerged shopEditMerge(const ShopProductEdit& base, const ShopProductEdit& theirs, const ShopProductEdit& mine);
// The user picked their value of a clashing field.
void shopEditTakeTheirs(ShopProductEdit& product, const ShopProductEdit& theirs, const QString& field);

}  // namespace zk
