/*
 * Reads and writes what operators keep per category, the mall scope and the minimum age field.
 * ShopMetaList indexes the reply by category id and turns an entry into a ShopMeta either at once
 * (fromJson) or on first request (fromJsonShared with find). Copies of a list share that store, so
 * a result read through one serves them all. Bans and the image base are read up front in both
 * cases.
 */
#include "models/staff/shop_admin/shop_meta_records.h"

#include "models/staff/shop_admin/shop_admin_read.h"

#include <QRegularExpression>

namespace zk {

namespace shop_meta_records_detail {

namespace rd = shop_admin_read;

Json textList(const QStringList& texts) {
    Json out = Json::array();
    for (const QString& t : texts) out.push_back(toStd(t));
    return out;
}

}  // namespace shop_meta_records_detail

// The range is checked on the full 64 bits before narrowing: 4294967297 gives 0, where a bare cast
// would leave 1. Codes such as -1 and 3 also read as 0.
int ShopCatStatus::of(qint64 code) { return code >= 0 && code <= 2 ? int(code) : 0; }

int ShopCatStatus::of(const Json& value) { return of(shop_admin_read::integer(value)); }

// Goes through of, so an unknown code such as 7 yields the existing key "shop_cat_status_0".
QString ShopCatStatus::label(qint64 code) { return QStringLiteral("shop_cat_status_") + QString::number(of(code)); }

int shopViewModeValue(qint64 value) { return value >= 0 && value <= 3 ? int(value) : 0; }

ShopMeta ShopMeta::fromJson(const Json& value) {
    namespace rd = shop_meta_records_detail::rd;
    const Json& m = rd::map(value);
    ShopMeta meta;
    meta.dictitem = rd::text(rd::at(m, "dictitem"));
    meta.image = rd::text(rd::at(m, "image"));
    meta.tmpl = rd::text(rd::at(m, "template"));
    if (meta.tmpl == QLatin1String("0")) meta.tmpl.clear();
    meta.version = rd::text(rd::at(m, "version"));
    if (meta.version.isEmpty()) meta.version = QStringLiteral("0");
    meta.capPack = rd::text(rd::at(m, "cap_pack"));
    meta.status = ShopCatStatus::of(rd::at(m, "status"));
    meta.viewMode = shopViewModeValue(rd::integer(rd::at(m, "view_mode")));
    meta.banned = rd::flag(rd::at(m, "banned"));
    meta.sensitive = rd::flag(rd::at(m, "sensitive"));
    meta.minAge = rd::integer(rd::at(m, "min_age"));
    meta.forms = rd::texts(rd::at(m, "forms"));
    meta.capsDeny = rd::texts(rd::at(m, "caps_deny"));
    return meta;
}

ShopMeta ShopMeta::copyWith(QString newVersion, std::optional<QString> newTemplate,
                            std::optional<QStringList> newCapsDeny, std::optional<QString> newCapPack) const {
    ShopMeta m = *this;
    m.version = std::move(newVersion);
    // An empty text or list that is given does replace the old value; only an argument left out
    // keeps it.
    if (newTemplate) m.tmpl = *newTemplate;
    if (newCapsDeny) m.capsDeny = *newCapsDeny;
    if (newCapPack) m.capPack = *newCapPack;
    return m;
}

Json ShopMeta::saveBody(bool statusChanged) const {
    Json body = Json::object();
    // Left out altogether, not sent as null, when unchanged. The template, the denied capabilities
    // and the pack are not part of this body either.
    if (statusChanged) body["status"] = status;
    body["dictitem"] = toStd(dictitem);
    body["image"] = toStd(image);
    body["sensitive"] = sensitive;
    body["min_age"] = minAge;
    body["forms"] = shop_meta_records_detail::textList(forms);
    body["banned"] = banned;
    body["view_mode"] = viewMode;
    body["version"] = toStd(version);
    return body;
}

ShopBan ShopBan::fromJson(const Json& value) {
    namespace rd = shop_meta_records_detail::rd;
    // A ban without a side reads 0 here, not the member's default of 1.
    return ShopBan{rd::text(rd::at(value, "country")), rd::integer(rd::at(value, "side"))};
}

Json ShopBan::toJson() const {
    Json j = Json::object();
    j["country"] = toStd(country);
    j["side"] = side;
    return j;
}

// Covers the same two fields as ==. A field added to the comparison may be left out here, but one
// hashed and not compared would break lookups.
size_t qHash(const ShopBan& ban, size_t seed) { return qHashMulti(seed, ban.country, ban.side); }

ShopMetaList ShopMetaList::fromJson(const Json& value) {
    namespace rd = shop_meta_records_detail::rd;
    // No owner is passed, so the entries point into the caller's value for the moment. The loop
    // below reads each one and drops its pointer, after which the list no longer depends on value.
    ShopMetaList list = fromJsonShared(nullptr, value);
    for (Entry& entry : list.m_store->byId) {
        entry.meta = std::make_shared<const ShopMeta>(ShopMeta::fromJson(*entry.item));
        entry.item = nullptr;
    }
    return list;
}

ShopMetaList ShopMetaList::fromJsonShared(std::shared_ptr<const void> owner, const Json& value) {
    namespace rd = shop_meta_records_detail::rd;
    const Json& m = rd::map(value);
    ShopMetaList list;
    list.m_store = std::make_shared<Store>();
    // The entries below hold bare pointers into value, so the store keeps the owner for as long as
    // any copy of the list lives.
    list.m_store->owner = std::move(owner);
    list.imageBase = rd::text(rd::at(m, "image_base"));
    const Json& metas = rd::list(rd::at(m, "metas"));
    list.m_store->byId.reserve(qsizetype(metas.size()));
    // The last one of an id counts, as the reply's order has it.
    for (const Json& item : metas) list.m_store->byId.insert(rd::text(rd::at(item, "dictitem")), Entry{&item, {}});
    for (const Json& item : rd::list(rd::at(m, "bans"))) {
        // Grouped by category in the reply's order; repeated bans are kept.
        list.bans[rd::text(rd::at(item, "dictitem"))].append(ShopBan::fromJson(item));
    }
    return list;
}

ShopMeta ShopMetaList::metaOf(const QString& id) const {
    if (const ShopMeta* meta = find(id)) return *meta;
    ShopMeta meta;
    meta.dictitem = id;
    return meta;
}

const ShopMeta* ShopMetaList::find(const QString& id) const {
    if (!m_store) return nullptr;
    const auto it = m_store->byId.find(id);
    if (it == m_store->byId.end()) return nullptr;
    // An entry has either its unread item or its finished meta. The item is read before its
    // pointer is dropped, and later calls return the same object. This fills the shared store from
    // a const method without a lock, so lists sharing a store must not be used from several
    // threads at once.
    if (!it->meta) {
        it->meta = std::make_shared<const ShopMeta>(ShopMeta::fromJson(*it->item));
        it->item = nullptr;
    }
    return it->meta.get();
}

bool ShopMetaList::hasBans(const QString& id) const {
    const auto it = bans.constFind(id);
    // A category whose ban list is present but empty counts as having none.
    return it != bans.constEnd() && !it->isEmpty();
}

ShopMallScope ShopMallScope::fromJson(const Json& value) {
    namespace rd = shop_meta_records_detail::rd;
    const Json& m = rd::map(value);
    ShopMallScope scope;
    scope.rootCatid = rd::text(rd::at(m, "root_catid")).trimmed();
    // Compared after trimming, so " 0 " also means the whole tree.
    if (scope.rootCatid == QLatin1String("0")) scope.rootCatid.clear();
    scope.version = rd::at(m, "version");
    scope.rootBanned = rd::trueOnly(rd::at(m, "root_banned"));
    scope.rootMissing = rd::trueOnly(rd::at(m, "root_missing"));
    return scope;
}

std::optional<QString> shopMinAgeError(const QString& text) {
    // At most nine digits, so the conversion below cannot overflow. "+18" and "-0" pass, "-1" and
    // "100" fit the shape but fail the range, and "0000000018" is refused for its ten digits.
    static const QRegularExpression shape(QRegularExpression::anchoredPattern(QStringLiteral("[+-]?[0-9]{1,9}")));
    const QString t = text.trimmed();
    if (shape.match(t).hasMatch()) {
        const qint64 n = t.toLongLong(nullptr, 10);
        if (n >= 0 && n <= 99) return std::nullopt;
    }
    return QStringLiteral("shop_err_min_age");
}

}  // namespace zk
