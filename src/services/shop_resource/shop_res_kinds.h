// The texts of a resource's kind and of a group's allocation mode.
#pragma once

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

}  // namespace zk
