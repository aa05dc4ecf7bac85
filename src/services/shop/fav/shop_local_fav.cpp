/*
 * Keeps a guest's favourites as one JSON value in the device store, with one list for products and
 * one for stores. Nothing is cached: each public call reads the stored value afresh and repairs it
 * through rawOf(). set() and removeAll() change that repaired copy and pass it to write(), so a
 * repair is saved only along with such a change. same() decides for lookup and removal alike what
 * counts as the same favourite.
 */
#include "services/shop/fav/shop_local_fav.h"

#include "models/shop/common/shop_read.h"
#include "services/shop/kit/shop_local.h"

namespace zk {

namespace shop_local_fav_detail {

namespace rd = shop_read;

const char* listKey(int kind) { return kind == ShopGuestFavItem::kStore ? "s" : "p"; }

// A stored list with every entry repaired: non-maps and entries without "m" dropped.
Json normalised(const Json& list) {
    Json out = Json::array();
    if (!list.is_array()) return out;
    for (const Json& e : list) {
        if (!e.is_object()) continue;
        const QString m = rd::str(rd::at(e, "m"));
        if (m.isEmpty()) continue;
        Json entry = Json::object();
        entry["m"] = toStd(m);
        // Copied only when present, so store entries stay without a "p".
        if (rd::has(e, "p")) entry["p"] = toStd(rd::str(rd::at(e, "p")));
        entry["at"] = shopLocalMs(rd::at(e, "at"));
        out.push_back(std::move(entry));
    }
    return out;
}

Json rawOf(const Json& stored) {
    // Both keys exist afterwards even if nothing was stored. write() relies on that, since it
    // indexes a const Json, where a missing key is not allowed.
    return Json{{"p", normalised(rd::at(stored, "p"))}, {"s", normalised(rd::at(stored, "s"))}};
}

bool same(const Json& entry, int kind, const QString& merchantid, const QString& productid) {
    if (rd::str(rd::at(entry, "m")) != merchantid) return false;
    return kind == ShopGuestFavItem::kStore || rd::str(rd::at(entry, "p")) == productid;
}

void dropSame(Json& list, int kind, const QString& merchantid, const QString& productid) {
    Json kept = Json::array();
    // An entry is compared before it is moved, and the emptied list is replaced right after the
    // loop.
    for (Json& e : list)
        if (!same(e, kind, merchantid, productid)) kept.push_back(std::move(e));
    list = std::move(kept);
}

}  // namespace shop_local_fav_detail

void ShopGuestFav::write(const Json& raw) const {
    if (raw["p"].empty() && raw["s"].empty()) m_store.write(nullptr);
    else m_store.write(raw);
}

QList<ShopGuestFavItem> ShopGuestFav::items(int kind) const {
    namespace d = shop_local_fav_detail;
    const Json raw = d::rawOf(m_store.read());
    QList<ShopGuestFavItem> out;
    for (const Json& e : raw[d::listKey(kind)]) {
        out.append({kind, shop_read::str(shop_read::at(e, "m")), shop_read::str(shop_read::at(e, "p")),
                    e["at"].get<qint64>()});
    }
    return out;
}

bool ShopGuestFav::isOn(int kind, const QString& merchantid, const QString& productid) const {
    namespace d = shop_local_fav_detail;
    const Json raw = d::rawOf(m_store.read());
    for (const Json& e : raw[d::listKey(kind)])
        if (d::same(e, kind, merchantid, productid)) return true;
    return false;
}

bool ShopGuestFav::set(int kind, const QString& merchantid, const QString& productid, bool on) {
    namespace d = shop_local_fav_detail;
    Json raw = d::rawOf(m_store.read());
    Json& list = raw[d::listKey(kind)];
    // Dropping first keeps one entry per favourite and frees its place: with 200 stored, adding
    // one of them again finds 199, passes the limit and moves it to the front with a new time.
    d::dropSame(list, kind, merchantid, productid);
    if (on) {
        // Returns before write(), so a refused add leaves the store as it was.
        if (list.size() >= size_t(kMax)) return false;
        Json entry = Json::object();
        entry["m"] = toStd(merchantid);
        if (kind != ShopGuestFavItem::kStore) entry["p"] = toStd(productid);
        entry["at"] = m_clock->nowMs();
        // Inserted at the front to keep the list newest first.
        list.insert(list.begin(), std::move(entry));
    }
    write(raw);
    return true;
}

void ShopGuestFav::removeAll(const QList<ShopGuestFavItem>& items) {
    namespace d = shop_local_fav_detail;
    if (items.isEmpty()) return;
    Json raw = d::rawOf(m_store.read());
    // The items may mix kinds, as each one picks its own list, and a single write follows. atMs is
    // not compared, so an entry goes whatever its time.
    for (const ShopGuestFavItem& item : items) d::dropSame(raw[d::listKey(item.kind)], item.kind, item.merchantid, item.productid);
    write(raw);
}

}  // namespace zk
