// Merging a price list another staff member saved meanwhile into the editor's
// fields. Three copies: the list the fields started from (base), the server's
// now (theirs) and what the fields hold (mine). A field this user left as it
// was takes their value, a field this user changed keeps it, and a field both
// changed to different values stays mine and is listed, so the next save never
// overwrites the other person's change unseen.
#pragma once

#include "models/shop/common/shop_price.h"

#include <QString>
#include <QStringList>

namespace zk {

// What the editor's fields hold, as typed.
struct ShopPriceListFields {
    QString name;
    QString adjust;  // percent text, "100" for 10000 bp
    QString round;   // money text in the store currency
    bool on = true;
    QStringList bound;  // location ids

    bool operator==(const ShopPriceListFields&) const = default;
};

struct ShopPriceListMerged {
    ShopPriceListFields fields;
    // Fields both changed, in shopPriceListMergeFields() order.
    QStringList clashes;
};

// "name", "adjust_bp", "round_to", "state", "locations".
const QStringList& shopPriceListMergeFields();
// The fields as a list shows them when nobody has typed.
ShopPriceListFields shopPriceListFieldsOf(const ShopPriceList& list, const QString& currency);
// Whether the fields differ from list in field (typed values compared by what they mean:
// "100.0" is 10000 bp like "100"; an unreadable text always differs).
bool shopPriceListFieldChanged(const ShopPriceListFields& fields, const ShopPriceList& list, const QString& field,
                               const QString& currency);
ShopPriceListMerged shopPriceListMerge(const ShopPriceList& base, const ShopPriceList& theirs,
                                       const ShopPriceListFields& mine, const QString& currency);
// Puts their value of field into fields.
void shopPriceListTakeTheirs(ShopPriceListFields& fields, const ShopPriceList& theirs, const QString& field,
                             const QString& currency);

}  // namespace zk
