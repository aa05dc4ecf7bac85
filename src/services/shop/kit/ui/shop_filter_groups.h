// The groups of a storefront filter sheet for one filter and one page's
// ShopFilterSpec, in a fixed order: the caller's lead groups (the attribute
// groups), wholesale, price, distance (or, without a position, its note and
// the place picker's button), open now, delivery and sort. Every group
// reports a change as a new filter made from the one it was built for. Also
// the two small texts the listing pages share.
//
// Object names: groups "shop_filter_wholesale", "shop_filter_price",
// "shop_filter_distance", "shop_filter_opennow", "shop_filter_delivery",
// "shop_filter_sort"; chips their prefixes ("shop_filter_wholesale_",
// "shop_filter_dist_", "shop_filter_opennow_", "shop_filter_dlv_",
// "shop_filter_sort_") and the value; "shop_filter_price_low",
// "shop_filter_price_high", "shop_filter_dist_need_loc", "shop_filter_pick_loc".
#pragma once

#include "services/shop/browse/shop_browse_filter.h"

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace zk {

class ClampedLabel;

QList<QWidget*> shopFilterGroups(QWidget* sheet, const ShopBrowseFilter& filter,
                                 const std::function<void(ShopBrowseFilter)>& change, const ShopFilterSpec& spec,
                                 const QList<QWidget*>& lead = {});

// The muted note "shopb_sort_need_loc" above a listing sent with "default"
// because the buyer's "distance" sort has no place; key chosen by the page.
QWidget* shopSortFallbackHint(const QString& key, QWidget* parent = nullptr);
// A muted 12-point text, elided after lines lines.
ClampedLabel* shopInfoLine(const QString& text, int lines, QWidget* parent = nullptr);

}  // namespace zk
