/*
 * Reads notices and category digests from JSON, maps categories to their wire names and label
 * keys, and lays a fresh first page over a cached one. The readers look each field up through at,
 * which turns a missing field into a null, and then convert it with the shop_notice_read helpers,
 * so absent and null fields end the same way. The merge leans on shopNoticeIdCmp to decide which
 * cached notices are older than the fresh page.
 */
#include "models/shop/common/shop_notice.h"
#include "core/json.h"

#include <QSet>

#include <cmath>
#include <limits>

namespace zk {

namespace shop_notice_detail {

// The shared static null lets a miss return a reference like a hit does. A hit points into the
// value passed in, so that value must outlive the result.
const Json& at(const Json& value, const char* key) {
    static const Json none;
    if (!value.is_object()) return none;
    auto it = value.find(key);
    return it == value.end() ? none : *it;
}

}  // namespace shop_notice_detail

namespace shop_notice_read {

QString text(const Json& value) {
    if (value.is_null()) return {};
    return jsonText(value);
}

bool flag(const Json& value) {
    return value.is_boolean() && value.get<bool>();
}

qint64 integer(const Json& value) {
    if (value.is_number_integer()) {
        // An unsigned number also counts as an integer, so it is sorted out first: one above the
        // qint64 maximum gives 0 instead of wrapping to a negative.
        if (value.is_number_unsigned()) {
            const auto u = value.get<std::uint64_t>();
            return u > static_cast<std::uint64_t>(std::numeric_limits<qint64>::max()) ? 0 : static_cast<qint64>(u);
        }
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        // Cuts toward zero, so -2.7 gives -2. The bound sits just under 2^63, since casting a
        // double outside the qint64 range is undefined; infinities and NaN give 0 as well.
        const double d = std::trunc(value.get<double>());
        if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return 0;
        return static_cast<qint64>(d);
    }
    if (value.is_string()) {
        bool ok = false;
        // The whole text has to be an integer: "12" gives 12, while "12.5" and "12a" give 0.
        const qint64 n = toQString(value.get<std::string>()).toLongLong(&ok);
        return ok ? n : 0;
    }
    return 0;
}

QList<Json> maps(const Json& value) {
    QList<Json> out;
    if (!value.is_array()) return out;
    for (const Json& e : value) {
        if (e.is_object()) out.append(e);
    }
    return out;
}

QStringList strs(const Json& value) {
    QStringList out;
    if (!value.is_array()) return out;
    // A null element becomes "" and is not skipped, so positions match the list sent.
    for (const Json& e : value) out.append(text(e));
    return out;
}

}  // namespace shop_notice_read

QString shopMsgCatName(ShopMsgCat cat) {
    switch (cat) {
        case ShopMsgCat::order:
            return QStringLiteral("order");
        case ShopMsgCat::ship:
            return QStringLiteral("ship");
        case ShopMsgCat::promo:
            return QStringLiteral("promo");
        case ShopMsgCat::bcast:
            return QStringLiteral("bcast");
    }
    // Reached only by a value outside the enum. With no default label above, a compiler can warn
    // when a new category lacks its case.
    return {};
}

std::optional<ShopMsgCat> shopMsgCatOf(const QString& name) {
    // Searches the names shopMsgCatName gives, so both directions share one table and a new
    // category must also be added to kShopMsgCats.
    for (ShopMsgCat cat : kShopMsgCats) {
        if (shopMsgCatName(cat) == name) return cat;
    }
    return std::nullopt;
}

QString shopMsgCatLabelKey(ShopMsgCat cat) {
    switch (cat) {
        case ShopMsgCat::order:
            return QStringLiteral("shop_msg_order");
        case ShopMsgCat::ship:
            return QStringLiteral("shop_msg_ship");
        case ShopMsgCat::promo:
            return QStringLiteral("shop_msg_promo");
        case ShopMsgCat::bcast:
            return QStringLiteral("shop_msg_bcast");
    }
    return {};
}

bool shopNoticeIdOk(const QString& id) {
    // The empty test has to come before front(), which needs at least one character. The leading
    // zero rule refuses "0" itself too.
    if (id.isEmpty() || id.size() > 20 || id.front() == QLatin1Char('0')) return false;
    for (QChar c : id) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
    }
    return true;
}

int shopNoticeIdCmp(const QString& a, const QString& b) {
    // Length decides first because plain text order would put "10" before "9". This holds only for
    // ids without leading zeros: "007" would rank above "10".
    if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
    const int c = QString::compare(a, b);
    return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

QString ShopNoticeLandTo::id(const Json& value) {
    const QString t = shop_notice_read::text(value);
    return t == QLatin1String("0") ? QString() : t;
}

ShopNoticeLandTo ShopNoticeLandTo::fromJson(const Json& value) {
    using shop_notice_detail::at;
    ShopNoticeLandTo out;
    out.kind = shop_notice_read::text(at(value, "kind"));
    out.merchantid = id(at(value, "merchantid"));
    out.orderid = id(at(value, "orderid"));
    out.refid = id(at(value, "refid"));
    return out;
}

ShopNoticeItem ShopNoticeItem::fromJson(const Json& value) {
    using shop_notice_detail::at;
    namespace r = shop_notice_read;
    ShopNoticeItem out;
    out.noticeid = r::text(at(value, "noticeid"));
    out.cat = r::text(at(value, "cat"));
    out.key = r::text(at(value, "key"));
    out.title = r::text(at(value, "title"));
    out.body = r::text(at(value, "body"));
    out.atMs = r::integer(at(value, "at_ms"));
    out.unread = r::flag(at(value, "unread"));
    const Json& land = at(value, "land");
    out.land = ShopNoticeLandTo::fromJson(land.is_object() ? land : Json::object());
    out.unsub = r::text(at(value, "unsub"));
    out.tr = r::flag(at(value, "tr"));
    out.srcid = ShopNoticeLandTo::id(at(value, "srcid"));
    return out;
}

ShopNoticeItem ShopNoticeItem::asRead() const {
    ShopNoticeItem out = *this;
    out.unread = false;
    return out;
}

ShopNoticeCatDigest ShopNoticeCatDigest::fromJson(const Json& value) {
    using shop_notice_detail::at;
    namespace r = shop_notice_read;
    ShopNoticeCatDigest out;
    out.cat = r::text(at(value, "cat"));
    out.unread = r::integer(at(value, "unread"));
    out.more = r::flag(at(value, "more"));
    const Json& latest = at(value, "latest");
    if (latest.is_object()) out.latest = ShopNoticeItem::fromJson(latest);
    return out;
}

ShopNoticePage mergeShopNotice(const ShopNoticePage& old, const ShopNoticePage& fresh) {
    // An empty cursor means the fresh page already reaches the oldest notice, so anything else in
    // the cache no longer exists on the server's side of the list.
    if (fresh.items.isEmpty() || fresh.next.isEmpty()) return fresh;
    QSet<QString> ids;
    for (const ShopNoticeItem& i : fresh.items) ids.insert(i.noticeid);
    bool overlap = false;
    // Without a shared id there may be notices between the two pages that neither holds, and
    // joining them would hide that gap.
    for (const ShopNoticeItem& i : old.items) {
        if (ids.contains(i.noticeid)) {
            overlap = true;
            break;
        }
    }
    if (!overlap) return fresh;
    // Finds the smallest id by comparing them all, so the result does not depend on the order of
    // the page.
    QString oldest = fresh.items.front().noticeid;
    for (const ShopNoticeItem& i : fresh.items) {
        if (shopNoticeIdCmp(i.noticeid, oldest) < 0) oldest = i.noticeid;
    }
    ShopNoticePage out;
    out.items = fresh.items;
    bool tail = false;
    // Only cached notices older than the whole fresh page are kept. With fresh 30, 20 and cached
    // 25, 20, 10, the result is 30, 20, 10: 20 is already there, and 25 lies within the fresh
    // range yet was not sent, so it goes.
    for (const ShopNoticeItem& i : old.items) {
        if (shopNoticeIdCmp(i.noticeid, oldest) < 0 && !ids.contains(i.noticeid)) {
            out.items.append(i);
            tail = true;
        }
    }
    // The cursor must belong to the last notices in the list: the cached one if older notices were
    // appended, else the fresh one. The wrong one would load a stretch twice or skip it.
    out.next = tail ? old.next : fresh.next;
    return out;
}

}  // namespace zk
