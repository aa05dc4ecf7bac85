// The product moderation's records: the list's filter, one row of a page, an
// item of the audit queue, one revision of a product and a product's detail.
// Every reader is lenient: a reply of the wrong shape reads as defaults.
#pragma once

#include "core/json.h"
#include "models/shop/common/shop_media.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct AdminProductFilter {
    QString merchantid;    // one store's products; "" all stores
    QString merchantName;  // shown only, never sent
    QString tab = QStringLiteral("all");
    QString category;
    qint64 sample = 0;
    bool queue = false;

    // The fields given replace this filter's; the others stay.
    AdminProductFilter copy(std::optional<QString> merchantid = {}, std::optional<QString> merchantName = {},
                            std::optional<QString> tab = {}, std::optional<QString> category = {},
                            std::optional<qint64> sample = {}, std::optional<bool> queue = {}) const;
    // Groups away from the default, 0 to 4; the store restriction does not count.
    int count() const;
    bool operator==(const AdminProductFilter&) const = default;
};

// The list's tabs in the order they are offered.
const QStringList& adminProductTabs();

// The audit queue's source of a platform catalogue entry.
inline constexpr qint64 kAuditSourceCatalog = 4;

struct AdminAuditItem {
    QString auditid;
    qint64 source = 0;
    qint64 createMs = 0;
    QString libId;

    // None when the value is not a map.
    static std::optional<AdminAuditItem> orNull(const Json& value);
    bool operator==(const AdminAuditItem&) const = default;
};

struct AdminProductRow {
    QString merchantid;
    QString productid;
    QString merchantName;
    QString title;
    std::optional<ShopMedia> thumb;
    qint64 state = 0;
    qint64 audit = 0;
    qint64 ban = 0;
    qint64 hold = 0;
    bool official = false;
    qint64 updateMs = 0;
    std::optional<AdminAuditItem> auditItem;
    // "catalogid" unless empty or "0", else a source-4 audit item's "lib_id" unless "0".
    QString catalogId;

    bool isCatalog() const { return !catalogId.isEmpty(); }
    static AdminProductRow fromJson(const Json& value);
    bool operator==(const AdminProductRow&) const = default;
};

struct AdminProductPage {
    QList<AdminProductRow> rows;
    QString next;  // "" on the last page
};

struct AdminProductRev {
    qint64 rev = 0;
    qint64 createMs = 0;
    QString actorSn;
    QString actorName;
    bool live = false;
};

struct AdminProductReport {
    qint64 reason = 0;
    qint64 createMs = 0;
    QString createTime;
};

// A product's detail as the server sent it, read on each use.
class AdminProductDetail {
public:
    AdminProductDetail() = default;
    explicit AdminProductDetail(Json map);

    const Json& map() const { return m_map; }
    Json& map() { return m_map; }
    // A top-level key read as text.
    QString text(const char* key) const;

    qint64 rev() const;
    qint64 liveRev() const;
    qint64 state() const;
    qint64 audit() const;
    qint64 ban() const;
    qint64 hold() const;
    bool official() const;
    qint64 reports() const;
    qint64 kyc() const;
    qint64 age() const;
    QString subtitle() const;
    QList<ShopMedia> media() const;
    // The pictures and videos among the description blocks, in order.
    QList<ShopMedia> descMedia() const;
    // The texts of the paragraph, heading and quote blocks, empty ones kept.
    QStringList texts() const;
    // (name, value): "label" else "key"; "value" and "unit" joined by a blank.
    QList<QPair<QString, QString>> attrs() const;
    QList<AdminProductReport> reportList() const;
    int skuCount() const;
    QList<AdminProductRev> revs() const;
    Json priceRange() const;
    Json merchant() const;
    Json move() const;

private:
    Json m_map = Json::object();
};

}  // namespace zk
