// What the visibility area offers the store console, the location editor and
// the new-store form: the visibility page of a store, one location or one
// product, and the audience picker. The window phase fills both.
#pragma once

#include "core/extension_point.h"
#include "page_parts/shop/widgets/shop_audience_picker.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_place.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

struct ShopVisPages : ExtensionBag {
    ShopVisPages() : ExtensionBag(QStringLiteral("shopVisPages")) {}

    // No location and no product: the whole store. True after a save; ends when the page closed.
    Ext<QCoro::Task<bool>(ShopManage store, std::optional<ShopLocation> location, QString productid)> visibility{
        this, "visibility"};
    // The picker over args (no source: the user's friends and groups); none when left without confirming.
    Ext<QCoro::Task<std::optional<QList<ShopAudienceItem>>>(ShopAudiencePickerArgs args)> audience{this, "audience"};
};

}  // namespace zk
