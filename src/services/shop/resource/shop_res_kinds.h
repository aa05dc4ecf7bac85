// The texts of a resource's kind, of a group's allocation mode and of a
// resource's line in a list.
#pragma once

#include "models/shop/resource/shop_resource.h"

#include <QList>
#include <QString>

namespace zk {

struct ShopResKinds {
    // The kinds in the order the resources page offers them.
    static const QList<qint64>& all();
    // "shopres_kind_1" to "_3"; every other kind "shopres_kind_4".
    static QString labelKey(qint64 kind);
    static QString label(qint64 kind);
};

struct ShopResAlloc {
    static const QList<qint64>& all();
    // "shopres_alloc_1", "_2"; every other value "shopres_alloc_3".
    static QString labelKey(qint64 alloc);
    static QString descKey(qint64 alloc);
    static QString label(qint64 alloc);
    static QString desc(qint64 alloc);
};

// A list row's secondary line: the staff member's name (kind 2, when known)
// or the seats, then whether it follows the opening hours, joined by " · ".
QString shopResRowLine(const ShopResource& r);

}  // namespace zk
