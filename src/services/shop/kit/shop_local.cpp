/*
 * Turns each owner's browsing trail and search texts into JSON arrays in the device store and
 * back. Each operation asks the owner function for the current owner, derives the key from it, and
 * does nothing or answers an empty list when no owner comes back. Changes work on the whole list:
 * it is read with unusable entries left out, rebuilt in memory, cut to its limit where it can
 * grow, and written in one go. A list that becomes empty is written as null instead of an empty
 * array.
 */
#include "services/shop/kit/shop_local.h"

#include "models/shop/common/shop_read.h"

#include <QHash>

#include <algorithm>
#include <limits>

namespace zk {

namespace shop_local_detail {

QString ownerOf(const std::function<QString()>& signedInSn) {
    const QString sn = signedInSn ? signedInSn() : QString();
    return sn.isEmpty() ? QString::fromLatin1(ShopLocalKeys::kGuest) : sn;
}

QString pairKey(const QString& merchantid, const QString& productid) {
    return merchantid + QLatin1Char(':') + productid;
}

}  // namespace shop_local_detail

// Integers above the signed 64-bit maximum give 0, because converting them would wrap to a
// negative time. Text may have spaces around it but must be a whole decimal number: " 1700 " gives
// 1700, "12x" gives 0.
qint64 shopLocalMs(const Json& value) {
    if (value.is_number_integer()) {
        if (value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max())) return 0;
        return value.get<qint64>();
    }
    bool ok = false;
    const qint64 v = shop_read::str(value).trimmed().toLongLong(&ok, 10);
    return ok ? v : 0;
}

// --- keys

QString ShopLocalKeys::owner() const { return shop_local_detail::ownerOf(m_signedInSn); }

ShopOwner ShopLocalKeys::ownerFn() const {
    // Captures a copy of the function and not this, which is what lets the result outlive the
    // object.
    return [signedInSn = m_signedInSn] { return shop_local_detail::ownerOf(signedInSn); };
}

void ShopLocalKeys::clearAccount(const QString& sn, const ShopStoreOf& storeOf) {
    // An empty serial number never names an owner, since ownerOf() turns it into the guest
    // segment, and the guest's lists belong to no account.
    if (sn.isEmpty() || sn == QLatin1String(kGuest)) return;
    for (const QString& key : {searchKey(sn), placeKey(sn), trailKey(sn)}) storeOf(key).write(nullptr);
}

// --- trail

std::optional<ShopTrailItem> ShopTrailItem::fromJson(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    ShopTrailItem item;
    item.merchantid = shop_read::str(shop_read::at(value, "merchantid"));
    item.productid = shop_read::str(shop_read::at(value, "productid"));
    item.atMs = shopLocalMs(shop_read::at(value, "at_ms"));
    // A time of 0 is also what shopLocalMs() answers for unreadable input, so an entry with a
    // damaged time is dropped here too.
    if (item.merchantid.isEmpty() || item.productid.isEmpty() || item.atMs <= 0) return std::nullopt;
    return item;
}

Json ShopTrailItem::toJson() const {
    return Json{{"merchantid", toStd(merchantid)}, {"productid", toStd(productid)}, {"at_ms", atMs}};
}

std::optional<ShopLocalStore> ShopTrail::slot() const {
    const QString owner = m_owner ? m_owner() : QString();
    if (owner.isEmpty()) return std::nullopt;
    return m_storeOf(ShopLocalKeys::trailKey(owner));
}

void ShopTrail::write(const ShopLocalStore& slot, const QList<ShopTrailItem>& items) const {
    if (items.isEmpty()) {
        slot.write(nullptr);
        return;
    }
    Json list = Json::array();
    for (const ShopTrailItem& item : items) list.push_back(item.toJson());
    slot.write(list);
}

QList<ShopTrailItem> ShopTrail::read() const {
    const auto s = slot();
    if (!s) return {};
    const Json stored = s->read();
    QList<ShopTrailItem> out;
    if (!stored.is_array()) return out;
    // Taken once, so the whole list is measured against the same instant. The limit is inclusive:
    // an entry exactly 90 days old stays.
    const qint64 from = cutoff();
    for (const Json& e : stored) {
        auto item = ShopTrailItem::fromJson(e);
        if (item && item->atMs >= from) out.append(std::move(*item));
    }
    return out;
}

void ShopTrail::add(const QString& merchantid, const QString& productid) {
    const auto s = slot();
    if (!s || merchantid.isEmpty() || productid.isEmpty()) return;
    // The new entry goes first and the loop skips the held one for the same product, so reopening
    // a product moves it to the front with a new time.
    QList<ShopTrailItem> items{{merchantid, productid, m_clock->nowMs()}};
    for (ShopTrailItem& held : read()) {
        if (held.merchantid == merchantid && held.productid == productid) continue;
        items.append(std::move(held));
    }
    // The cut takes from the end: with 200 held entries and a new product the list has 201, and
    // the last one goes.
    write(*s, items.mid(0, kMax));
}

void ShopTrail::remove(const QString& merchantid, const QString& productid) {
    const auto s = slot();
    if (!s) return;
    QList<ShopTrailItem> items = read();
    items.removeIf([&](const ShopTrailItem& i) { return i.merchantid == merchantid && i.productid == productid; });
    write(*s, items);
}

void ShopTrail::clear() {
    if (const auto s = slot()) s->write(nullptr);
}

// Collects the entries in kept while at maps each product to its index there. With a at 5 and b at
// 3 held, an incoming b at 7 overwrites index 1, and the sort then puts b before a.
void ShopTrail::mergeAll(const QList<ShopTrailItem>& items) {
    const auto s = slot();
    if (!s || items.isEmpty()) return;
    const qint64 from = cutoff();
    QList<ShopTrailItem> kept;
    QHash<QString, qsizetype> at;
    auto take = [&](const ShopTrailItem& item) {
        // The incoming items need not have come through fromJson(), so the ids and the age are
        // checked here as well.
        if (item.merchantid.isEmpty() || item.productid.isEmpty() || item.atMs < from) return;
        const QString key = shop_local_detail::pairKey(item.merchantid, item.productid);
        const auto it = at.constFind(key);
        if (it == at.cend()) {
            at.insert(key, kept.size());
            kept.append(item);
        } else if (item.atMs > kept[*it].atMs) {
            kept[*it] = item;
        }
    };
    // This owner's entries must go first: take() replaces only on a strictly later time, which is
    // how a tie keeps the held one.
    for (const ShopTrailItem& item : read()) take(item);
    for (const ShopTrailItem& item : items) take(item);
    // Sorting has to wait until both lists are taken, because at holds positions in kept. It also
    // has to come before the cut, so that the oldest entries are the ones lost.
    std::stable_sort(kept.begin(), kept.end(), [](const ShopTrailItem& a, const ShopTrailItem& b) { return a.atMs > b.atMs; });
    write(*s, kept.mid(0, kMax));
}

// --- search history

std::optional<ShopLocalStore> ShopSearchHistory::slot() const {
    const QString owner = m_owner ? m_owner() : QString();
    if (owner.isEmpty()) return std::nullopt;
    return m_storeOf(ShopLocalKeys::searchKey(owner));
}

QStringList ShopSearchHistory::read() const {
    const auto s = slot();
    if (!s) return {};
    const Json stored = s->read();
    QStringList out;
    if (!stored.is_array()) return out;
    for (const Json& e : stored) {
        QString text = shop_read::str(e);
        if (!text.isEmpty()) out.append(std::move(text));
    }
    return out;
}

QStringList ShopSearchHistory::add(const QString& text) {
    const auto s = slot();
    if (!s || text.isEmpty()) return read();
    // With a, b, c held, adding c gives c, a, b: the text leads and its old copy is skipped below.
    QStringList list{text};
    for (QString& held : read())
        if (held != text) list.append(std::move(held));
    list = list.mid(0, kMax);
    Json stored = Json::array();
    for (const QString& t : list) stored.push_back(toStd(t));
    s->write(stored);
    return list;
}

QStringList ShopSearchHistory::remove(const QString& text) {
    const auto s = slot();
    if (!s) return {};
    QStringList rest = read();
    rest.removeAll(text);
    if (rest.isEmpty()) {
        s->write(nullptr);
        return rest;
    }
    Json stored = Json::array();
    for (const QString& t : rest) stored.push_back(toStd(t));
    s->write(stored);
    return rest;
}

void ShopSearchHistory::clear() {
    if (const auto s = slot()) s->write(nullptr);
}

}  // namespace zk
