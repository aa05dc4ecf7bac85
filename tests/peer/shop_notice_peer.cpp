/*
 * Answers the notice calls under /api/v1/shop/notice/ from memory, with a separate set of notices
 * for each account number. install() puts one handler on every route; it logs the call, refuses it
 * when the feature is off or the caller is a guest, and otherwise hands it to answer(). There the
 * account is seeded on its first use, syncOrders() adds a notice for each new order of the buyer,
 * and the end of the path picks the action. Ids listed in gone are hidden from the digest, the
 * lists and the detail for all accounts.
 */
#include "peer/shop_notice_peer.h"

#include "core/net/response_code.h"
#include "peer/data_peer.h"
#include "peer/shop_peer.h"

#include <QDateTime>

#include <algorithm>

namespace zk::peer {

namespace shop_notice_peer_detail {

// Numbers come back as their JSON text, so an id sent as 3001 or as "3001" matches the same
// notice. A missing or null field gives an empty string, which callers treat as not sent.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()) : toQString(it->dump());
}

// Anything but an array gives an empty list, so in a read call a malformed "ids" counts as none
// and the category decides.
QStringList texts(const Json& map, const char* key) {
    QStringList out;
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || !it->is_array()) return out;
    for (const Json& v : *it) out << (v.is_string() ? toQString(v.get<std::string>()) : toQString(v.dump()));
    return out;
}

SealedReply failure(const char* key) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), QString::fromLatin1(key));
}

// Newer first: a longer id is newer, equal lengths compare as texts.
bool newer(const QString& a, const QString& b) {
    // Ids are compared as texts because a 20-digit one may not fit a 64-bit number. Length goes
    // first, since plain text order would put "7000" above "10000". This relies on ids without
    // leading zeros.
    return a.size() != b.size() ? a.size() > b.size() : a > b;
}

// Starting from an array makes an empty list go out as [] and not as null.
Json strs(const QStringList& list) {
    Json out = Json::array();
    for (const QString& s : list) out.push_back(toStd(s));
    return out;
}

// The order here is the order of the digest rows, and a list call for a category outside it is
// refused.
const QStringList& cats() {
    static const QStringList names{QStringLiteral("order"), QStringLiteral("ship"), QStringLiteral("promo"),
                                   QStringLiteral("bcast")};
    return names;
}

}  // namespace shop_notice_peer_detail

// The last three fields are left out when unset, so a client can tell by the key alone whether a
// notice can be stopped, translated or traced to a source.
Json ShopNoticePeer::Notice::toJson() const {
    Json out{{"noticeid", toStd(noticeid)}, {"cat", toStd(cat)}, {"key", toStd(key)}, {"title", toStd(title)},
             {"body", toStd(body)},         {"at_ms", atMs},     {"unread", unread},  {"land", land}};
    if (!unsub.isEmpty()) out["unsub"] = toStd(unsub);
    if (tr) out["tr"] = true;
    if (!srcid.isEmpty()) out["srcid"] = toStd(srcid);
    return out;
}

// Going through account() first means the seeds are in place before the new notice. An empty id
// takes the next number and a zero time becomes now. The returned reference points into the
// account's list, so use it before anything else is added or removed there.
ShopNoticePeer::Notice& ShopNoticePeer::add(const QString& sn, Notice notice) {
    Account& a = account(sn);
    if (notice.noticeid.isEmpty()) notice.noticeid = QString::number(++m_nextId);
    if (notice.atMs == 0) notice.atMs = QDateTime::currentMSecsSinceEpoch();
    a.notices.append(std::move(notice));
    return a.notices.last();
}

// Seeds are made once, from the stores and products known at that moment; later changes to the
// shop do not alter them.
ShopNoticePeer::Account& ShopNoticePeer::account(const QString& sn) {
    auto it = m_accounts.find(sn);
    if (it != m_accounts.end()) return *it;
    Account& a = m_accounts[sn];
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    const qint64 hour = 3'600'000;
    const auto& stores = m_shop->stores();
    const auto& products = m_shop->products();
    const QString store = stores.isEmpty() ? QStringLiteral("1001") : stores.first().merchantid;
    // The seeds below fill Notice by position, so a field added or moved in the struct must be
    // matched in each of them.
    auto push = [&a](Notice n) { a.notices.append(std::move(n)); };
    // Orders: one whose order is not the buyer's any more lands on the order list.
    push({QStringLiteral("1101"),
          QStringLiteral("order"),
          QStringLiteral("shop_order"),
          QStringLiteral("Your order was closed"),
          QStringLiteral("An unpaid order was closed after 30 minutes."),
          now - 30 * hour,
          false,
          Json{{"merchantid", toStd(store)}, {"orderid", "0"}},
          {},
          false,
          {}});
    // Shipping.
    for (int i = 0; i < 3; ++i) {
        // Ids and times rise together: 2101 is 20 hours old and 2103 is 18, so sorting by id also
        // sorts by time. Only the last one is unread.
        push({QString::number(2101 + i),
              QStringLiteral("ship"),
              QStringLiteral("shop_order"),
              QStringLiteral("Parcel on its way (%1)").arg(i + 1),
              QStringLiteral("The courier picked up your parcel and it is on the way to you."),
              now - (20 - i) * hour,
              i == 2,
              Json{{"merchantid", toStd(store)}, {"orderid", "0"}},
              {},
              false,
              {}});
    }
    // Promotions: more than one page, the newest with a 20-digit id.
    for (int i = 0; i < 40; ++i) {
        // Gives ids 3001 to 3040, from 200 down to 161 hours old, with the last four unread.
        push({QString::number(3001 + i),
              QStringLiteral("promo"),
              QStringLiteral("shop_store_promo"),
              QStringLiteral("Store offer %1").arg(i + 1),
              QStringLiteral("A new offer in a store you follow."),
              now - (200 - i) * hour,
              i >= 36,
              Json{{"kind", "shop_store_promo"}, {"merchantid", toStd(store)}},
              {},
              false,
              {}});
    }
    Json productLand{{"kind", "shop_product"}};
    // Without products the notice still exists, but its landing names only the kind.
    if (!products.isEmpty()) {
        productLand["merchantid"] = toStd(products.first().merchantid);
        productLand["refid"] = toStd(products.first().productid);
    }
    push({QString::fromLatin1(kLongId),
          QStringLiteral("promo"),
          QStringLiteral("shop_product"),
          QStringLiteral("Flash sale today"),
          QStringLiteral("A product you viewed is on sale until midnight."),
          now - hour,
          true,
          productLand,
          {},
          false,
          {}});
    // Broadcasts: one to follow, stop and translate; one plain.
    push({QString::fromLatin1(kBcastId), QStringLiteral("bcast"), QStringLiteral("shop_bcast"),
          QStringLiteral("Year-end festival"), QStringLiteral("Thousands of offers across the marketplace this week."),
          now - 2 * hour, true, Json{{"kind", "shop_home"}}, QStringLiteral("bcast"), true,
          QString::fromLatin1(kBcastSrc)});
    push({QStringLiteral("7000"),
          QStringLiteral("bcast"),
          QStringLiteral("shop_bcast"),
          QStringLiteral("Service update"),
          QStringLiteral("The marketplace will be briefly unavailable on Sunday night."),
          now - 50 * hour,
          false,
          Json::object(),
          {},
          false,
          {}});
    return a;
}

// The texts are filed under the source id that the seeded broadcast carries, which ties the two
// together.
void ShopNoticePeer::putTranslations(DataPeer& data) const {
    const QList<std::pair<const char*, Json>> texts{
        {"zh", Json{{"t", "年终购物节"}, {"b", "本周全平台数千款优惠。"}}},
        {"en",
         Json{{"t", "[en] Year-end festival"}, {"b", "[en] Thousands of offers across the marketplace this week."}}},
        {"ms", Json{{"t", "Pesta akhir tahun"}, {"b", "Ribuan tawaran di seluruh pasaran minggu ini."}}},
    };
    // The app asks in its language with or without the territory ("en_US", "en").
    const QMap<QString, QString> territory{{QStringLiteral("zh"), QStringLiteral("zh_CN")},
                                           {QStringLiteral("en"), QStringLiteral("en_US")},
                                           {QStringLiteral("ms"), QStringLiteral("ms_MY")}};
    // A language added to the texts needs a row in territory too, or its second copy is stored
    // under an empty code.
    for (const auto& [lang, t] : texts) {
        const QString code = QString::fromLatin1(lang);
        data.putTexts(31, QString::fromLatin1(kBcastSrc), code, t);
        data.putTexts(31, QString::fromLatin1(kBcastSrc), territory.value(code), t);
    }
}

// The 41 is the loop's 40 store offers plus the flash sale; change it together with the seeds.
QStringList ShopNoticePeer::seedLines() const {
    return {
        QStringLiteral("  shop notices: every account finds orders, shipping, %1 promotions (one %2) and broadcasts "
                       "(%3 offers \"unsub\" and \"tr\")")
            .arg(41)
            .arg(QString::fromLatin1(kLongId), QString::fromLatin1(kBcastId))};
}

// Runs on each answered call, so an order shows up at the buyer's next request. The order id stays
// in orderNoticed, which keeps a deleted order notice from coming back.
void ShopNoticePeer::syncOrders(const QString& sn, Account& a) {
    for (const ShopOrderPeer::Order& o : m_shop->orders.orders()) {
        if (o.sn != sn || a.orderNoticed.contains(o.orderid)) continue;
        a.orderNoticed.insert(o.orderid);
        Notice n;
        n.noticeid = QString::number(++m_nextId);
        n.cat = QStringLiteral("order");
        n.key = QStringLiteral("shop_order");
        n.title = QStringLiteral("Order %1").arg(o.no.isEmpty() ? o.orderid : o.no);
        n.body = QStringLiteral("Your order at %1 was placed.").arg(o.storeName);
        n.atMs = o.createMs > 0 ? o.createMs : QDateTime::currentMSecsSinceEpoch();
        n.land = Json{{"kind", "shop_order"}, {"merchantid", toStd(o.merchantid)}, {"orderid", toStd(o.orderid)}};
        a.notices.append(std::move(n));
    }
}

// Returns sorted copies; a change to unread has to be made on the account's own list, as the read
// call does.
QList<ShopNoticePeer::Notice> ShopNoticePeer::listed(const Account& a, const QString& cat) const {
    QList<Notice> out;
    for (const Notice& n : a.notices) {
        if (n.cat == cat && !gone.contains(n.noticeid)) out.append(n);
    }
    std::sort(out.begin(), out.end(),
              [](const Notice& x, const Notice& y) { return shop_notice_peer_detail::newer(x.noticeid, y.noticeid); });
    return out;
}

void ShopNoticePeer::install(TestPeer& api) {
    for (const char* name : {"digest", "list", "get", "read", "delete", "prefs"}) {
        const QString path = QStringLiteral("/shop/notice/") + QString::fromLatin1(name);
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            // Counting and logging come before the checks, so refused calls are recorded too.
            ++m_posts[path];
            Json logged = call.body.is_object() ? call.body : Json::object();
            logged["path"] = toStd(path);
            bodies.append(std::move(logged));
            // The reply is built in a lambda called on the spot so that refusals also pass through
            // the delay below. Guests are turned away before answer() can create an account for
            // them.
            SealedReply reply = [&] {
                if (featureOff || m_shop->featureOff) return shop_notice_peer_detail::failure("feature.off");
                if (call.session.guest()) return shop_notice_peer_detail::failure("shop.login_required");
                return answer(path, call);
            }();
            // The longer delay wins and they are not added: 200 and 500 ms hold a digest for 500.
            reply.holdMs = std::max(m_shop->latencyMs, path.endsWith(QLatin1String("digest")) ? holdDigestMs : 0);
            return reply;
        });
    }
}

SealedReply ShopNoticePeer::answer(const QString& path, const SealedCall& call) {
    namespace d = shop_notice_peer_detail;
    Account& a = account(call.session.sn);
    syncOrders(call.session.sn, a);
    const Json& body = call.body;
    if (path.endsWith(QLatin1String("/digest"))) {
        Json cats = Json::array();
        for (const QString& cat : d::cats()) {
            const QList<Notice> items = listed(a, cat);
            // extraUnread is added to every category, which lets a script pass the cap without
            // that many notices. A count equal to kCountCap still has "more" false; one above
            // sends the cap with "more" true.
            const qint64 unread =
                extraUnread + std::count_if(items.begin(), items.end(), [](const Notice& n) { return n.unread; });
            Json row{
                {"cat", toStd(cat)}, {"unread", std::min<qint64>(unread, kCountCap)}, {"more", unread > kCountCap}};
            if (!items.isEmpty()) row["latest"] = items.first().toJson();
            cats.push_back(std::move(row));
        }
        return SealedReply::success(Json{{"cats", cats}});
    }
    if (path.endsWith(QLatin1String("/list"))) {
        if (failList) return d::failure("shop.busy");
        const QString cat = d::text(body, "cat");
        if (!d::cats().contains(cat)) return d::failure("shop.bad_request");
        const QString before = d::text(body, "before");
        // A missing or unreadable limit parses as 0 and is raised to 1, so such a call gets a
        // single notice.
        const int limit = std::clamp(d::text(body, "limit").toInt(), 1, kPageMax);
        QList<Notice> items = listed(a, cat);
        // The cursor is compared, not looked up, so paging goes on even if that notice was deleted
        // meanwhile. The cursor's own notice is dropped as well: "3022" continues at 3021.
        if (!before.isEmpty()) items.removeIf([&before](const Notice& n) { return !d::newer(before, n.noticeid); });
        Json out = Json::array();
        for (qsizetype i = 0; i < std::min<qsizetype>(limit, items.size()); ++i) out.push_back(items[i].toJson());
        // The cursor is the last notice sent, and empty on the last page. With the 41 seeded
        // promotions and a limit of 20, if kPageMax allows it, the pages end at 3022, 3002 and
        // 3001, the last with no cursor.
        const QString next = items.size() > limit ? items[limit - 1].noticeid : QString();
        return SealedReply::success(Json{{"items", out}, {"next", toStd(next)}});
    }
    // A hidden id and an unknown one get the same answer. Fetching a notice does not mark it read.
    if (path.endsWith(QLatin1String("/get"))) {
        const QString id = d::text(body, "noticeid");
        if (!gone.contains(id)) {
            for (const Notice& n : a.notices) {
                if (n.noticeid == id) return SealedReply::success(n.toJson());
            }
        }
        return d::failure("shop.notice_gone");
    }
    if (path.endsWith(QLatin1String("/read"))) {
        const QStringList ids = d::texts(body, "ids");
        const QString cat = d::text(body, "cat");
        if (ids.isEmpty() && cat.isEmpty()) return d::failure("shop.bad_request");
        int n = 0;
        for (Notice& x : a.notices) {
            // When ids are given the category is ignored. Only notices that were still unread are
            // counted, so repeating the call answers 0.
            if (ids.isEmpty() ? x.cat == cat : ids.contains(x.noticeid)) {
                n += x.unread ? 1 : 0;
                x.unread = false;
            }
        }
        return SealedReply::success(Json{{"read", n}});
    }
    if (path.endsWith(QLatin1String("/delete"))) {
        if (failDelete) return d::failure("shop.busy");
        const QStringList ids = d::texts(body, "ids");
        const qsizetype before = a.notices.size();
        // Unknown ids are skipped, and the size taken beforehand gives the number really removed.
        a.notices.removeIf([&ids](const Notice& x) { return ids.contains(x.noticeid); });
        return SealedReply::success(Json{{"deleted", before - a.notices.size()}});
    }
    // prefs
    const auto set = body.is_object() ? body.find("set") : body.end();
    // A "set" replaces the whole mute list, so one without "mute" clears it. Categories outside
    // mutableCats and repeats are dropped silently; the reply shows what was kept.
    if (set != body.end()) {
        if (failPrefsSet) return d::failure("shop.busy");
        QStringList mute;
        for (const QString& c : d::texts(*set, "mute")) {
            if (mutableCats.contains(c) && !mute.contains(c)) mute << c;
        }
        a.mute = mute;
    } else if (failPrefsRead) {
        // Reached only without a "set", so reading and saving can be made to fail separately.
        return d::failure("shop.busy");
    }
    return SealedReply::success(Json{{"mute", d::strs(a.mute)}, {"mutable", d::strs(mutableCats)}});
}

}  // namespace zk::peer
