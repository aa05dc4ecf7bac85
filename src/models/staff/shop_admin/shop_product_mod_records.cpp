/*
 * Turns the server's product moderation replies into records and holds the logic of the list's
 * filter. A list row is parsed once into plain fields, while the detail keeps the whole JSON
 * object and its getters pick values out of it on every call, so an edit made through map() shows
 * in the next read. Lookups go through the shop_admin_read helpers, which deal with missing keys
 * and wrong types.
 */
#include "models/staff/shop_admin/shop_product_mod_records.h"

#include "models/staff/shop_admin/shop_admin_read.h"

namespace zk {

namespace rd = shop_admin_read;

// An absent argument differs from an empty one: an empty merchantid goes back to all stores, while
// leaving it out keeps the current store. The parameters hide the members of the same names, hence
// the writes through f.
AdminProductFilter AdminProductFilter::copy(std::optional<QString> merchantid, std::optional<QString> merchantName,
                                            std::optional<QString> tab, std::optional<QString> category,
                                            std::optional<qint64> sample, std::optional<bool> queue) const {
    AdminProductFilter f = *this;
    if (merchantid) f.merchantid = *merchantid;
    if (merchantName) f.merchantName = *merchantName;
    if (tab) f.tab = *tab;
    if (category) f.category = *category;
    if (sample) f.sample = *sample;
    if (queue) f.queue = *queue;
    return f;
}

int AdminProductFilter::count() const {
    // A bool converts to exactly 0 or 1, so the sum counts groups. Tab "review", category "12",
    // sample 0 and queue on give 1 + 1 + 0 + 1 = 3.
    return int(tab != QStringLiteral("all")) + int(!category.isEmpty()) + int(sample > 0) + int(queue);
}

const QStringList& adminProductTabs() {
    // "all" is also the filter's default tab and the text count() compares with, so the three must
    // stay equal.
    static const QStringList tabs{QStringLiteral("all"), QStringLiteral("on"), QStringLiteral("review"),
                                  QStringLiteral("banned"), QStringLiteral("hold")};
    return tabs;
}

std::optional<AdminAuditItem> AdminAuditItem::orNull(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    AdminAuditItem item;
    item.auditid = rd::text(rd::at(value, "auditid"));
    item.source = rd::integer(rd::at(value, "source"));
    item.createMs = rd::integer(rd::at(value, "create_ms"));
    item.libId = rd::text(rd::at(value, "lib_id"));
    return item;
}

AdminProductRow AdminProductRow::fromJson(const Json& value) {
    const Json& m = rd::map(value);
    AdminProductRow row;
    row.merchantid = rd::text(rd::at(m, "merchantid"));
    row.productid = rd::text(rd::at(m, "productid"));
    row.merchantName = rd::text(rd::at(m, "merchant_name"));
    row.title = rd::text(rd::at(m, "title"));
    row.thumb = ShopMedia::maybe(rd::at(m, "thumb"));
    row.state = rd::integer(rd::at(m, "state"));
    row.audit = rd::integer(rd::at(m, "audit"));
    row.ban = rd::integer(rd::at(m, "ban"));
    row.hold = rd::integer(rd::at(m, "hold"));
    row.official = rd::flag(rd::at(m, "official"));
    row.updateMs = rd::integer(rd::at(m, "update_ms"));
    row.auditItem = AdminAuditItem::orNull(rd::at(m, "audit_item"));
    const QString own = rd::text(rd::at(m, "catalogid"));
    // The product's own id wins over the audit item's. With "catalogid" "0" and an audit item of
    // source 4 and "lib_id" "77" the row gets "77"; with source 2 catalogId stays empty and
    // isCatalog() is false.
    if (!own.isEmpty() && own != QStringLiteral("0")) {
        row.catalogId = own;
    } else if (row.auditItem && row.auditItem->source == kAuditSourceCatalog && row.auditItem->libId != QStringLiteral("0")) {
        row.catalogId = row.auditItem->libId;
    }
    return row;
}

// Anything but an object is replaced by an empty one, so the getters start from a map whatever the
// reply was.
AdminProductDetail::AdminProductDetail(Json map) : m_map(map.is_object() ? std::move(map) : Json::object()) {}

QString AdminProductDetail::text(const char* key) const { return rd::text(rd::at(m_map, key)); }

qint64 AdminProductDetail::rev() const { return rd::integer(rd::at(m_map, "rev")); }
qint64 AdminProductDetail::liveRev() const { return rd::integer(rd::at(m_map, "live_rev")); }
qint64 AdminProductDetail::state() const { return rd::integer(rd::at(m_map, "state")); }
qint64 AdminProductDetail::audit() const { return rd::integer(rd::at(m_map, "audit")); }
qint64 AdminProductDetail::ban() const { return rd::integer(rd::at(m_map, "ban")); }
qint64 AdminProductDetail::hold() const { return rd::integer(rd::at(m_map, "hold")); }
bool AdminProductDetail::official() const { return rd::flag(rd::at(m_map, "official")); }
qint64 AdminProductDetail::reports() const { return rd::integer(rd::at(m_map, "reports")); }
qint64 AdminProductDetail::kyc() const { return rd::integer(rd::at(m_map, "kyc")); }
qint64 AdminProductDetail::age() const { return rd::integer(rd::at(m_map, "age")); }
QString AdminProductDetail::subtitle() const { return text("subtitle"); }

QList<ShopMedia> AdminProductDetail::media() const {
    QList<ShopMedia> out;
    for (const Json& m : rd::list(rd::at(m_map, "media"))) out.append(ShopMedia::fromJson(m));
    return out;
}

// Walks the same "desc" blocks as texts(), picking by the block type "t". The two results are
// separate lists, so how pictures and paragraphs alternate can't be rebuilt from them.
QList<ShopMedia> AdminProductDetail::descMedia() const {
    QList<ShopMedia> out;
    for (const Json& b : rd::list(rd::at(m_map, "desc"))) {
        const QString t = rd::text(rd::at(b, "t"));
        if (t == QStringLiteral("img") || t == QStringLiteral("video")) out.append(ShopMedia::fromJson(rd::map(b)));
    }
    return out;
}

QStringList AdminProductDetail::texts() const {
    QStringList out;
    for (const Json& b : rd::list(rd::at(m_map, "desc"))) {
        const QString t = rd::text(rd::at(b, "t"));
        if (t == QStringLiteral("p") || t == QStringLiteral("h") || t == QStringLiteral("q"))
            out.append(rd::text(rd::at(b, "text")));
    }
    return out;
}

QList<QPair<QString, QString>> AdminProductDetail::attrs() const {
    QList<QPair<QString, QString>> out;
    for (const Json& a : rd::list(rd::at(m_map, "attrs"))) {
        const QString label = rd::text(rd::at(a, "label"));
        QStringList parts;
        for (const char* k : {"value", "unit"}) {
            const QString part = rd::text(rd::at(a, k));
            // Empty parts are left out before joining, so "5" without a unit gives "5" and not "5
            // " with a trailing blank. An attribute with neither part still yields a pair, with an
            // empty value.
            if (!part.isEmpty()) parts.append(part);
        }
        out.append({label.isEmpty() ? rd::text(rd::at(a, "key")) : label, parts.join(QLatin1Char(' '))});
    }
    return out;
}

QList<AdminProductReport> AdminProductDetail::reportList() const {
    QList<AdminProductReport> out;
    for (const Json& r : rd::list(rd::at(m_map, "report_list")))
        out.append({rd::integer(rd::at(r, "reason")), rd::integer(rd::at(r, "create_ms")), rd::text(rd::at(r, "create_time"))});
    return out;
}

int AdminProductDetail::skuCount() const { return int(rd::list(rd::at(m_map, "skus")).size()); }

QList<AdminProductRev> AdminProductDetail::revs() const {
    QList<AdminProductRev> out;
    for (const Json& r : rd::list(rd::at(m_map, "revs"))) {
        // Positional as well; the order must follow AdminProductRev, where neighbouring members
        // share a type.
        out.append({rd::integer(rd::at(r, "rev")), rd::integer(rd::at(r, "create_ms")), rd::text(rd::at(r, "actor_sn")),
                    rd::text(rd::at(r, "actor_name")), rd::flag(rd::at(r, "live"))});
    }
    return out;
}

// These three return copies, so changing a result leaves m_map as it was.
Json AdminProductDetail::priceRange() const { return rd::map(rd::at(m_map, "price_range")); }
Json AdminProductDetail::merchant() const { return rd::map(rd::at(m_map, "merchant")); }
Json AdminProductDetail::move() const { return rd::map(rd::at(m_map, "move")); }

}  // namespace zk
