// The marketplace's store list as the store administration reads it: the
// filter it posts and one store of a page.
#pragma once

#include "core/json.h"

#include <QList>
#include <QString>

namespace zk {

// Kind 0 is every kind, state -1 every state, sample 0 no sampling, and
// restricted false every visibility: the store administration's default.
struct ShopStoreFilter {
    qint64 kind = 0;
    qint64 state = -1;
    qint64 sample = 0;
    bool restricted = false;
};

struct ShopStoreRow {
    QString merchantid;
    QString name;
    qint64 kind = 0;
    QString ownerSn;
    qint64 state = 0;
    qint64 vis = 0;
    QString country;
    qint64 createMs = 0;

    static ShopStoreRow fromJson(const Json& value);
};

struct ShopStorePage {
    QList<ShopStoreRow> rows;
    QString next;  // "" on the last page
};

}  // namespace zk
