// The marketplace search index's figures as the store moderation shows them.
// Counts stay the server's text and are never parsed.
#pragma once

#include "core/json.h"

#include <QString>

#include <optional>

namespace zk {

namespace shop_index_read {
// Absent or null: "0"; anything else its text form.
QString count(const Json& value);
// An integer unchanged; anything else (a real number too) its text form read
// as a decimal integer, 0 when that fails: 2.0 reads 0, "42" reads 42.
qint64 millis(const Json& value);
}  // namespace shop_index_read

struct ShopIndexProgress {
    QString done;
    QString total;
    qint64 startMs = 0;
};

struct ShopIndexStatus {
    QString stores, products, tombstones, backlog;
    qint64 oldestMs = 0;  // 0: nothing pending
    QString aggDirty;
    qint64 reconcileMs = 0;  // 0: never
    QString fixed;
    std::optional<ShopIndexProgress> rebuild;  // a full rebuild is running
    bool canRebuild = false;

    static ShopIndexStatus fromJson(const Json& value);
};

}  // namespace zk
