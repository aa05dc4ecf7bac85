/*
 * Plays the server side of a store's pay methods, holding each store's rows as JSON in memory. A
 * call enters through answer, which checks the caller and the store, serves the two reads itself
 * and hands the changes to write, which uses save for creating and editing. Rows are seeded the
 * first time a store is touched and then changed in place. Edits and deletes must carry the row's
 * current version, and a separate map records which QR codes are bound, so binding, unbinding and
 * deleting have to keep it in step with the rows.
 */
#include "peer/shop_paymethod_peer.h"

#include "core/net/response_code.h"
#include "peer/auth_peer.h"
#include "peer/shop_peer.h"
#include "peer/shop_product_peer.h"

#include <QDateTime>

#include <algorithm>

namespace zk::peer {

namespace shop_paymethod_peer_detail {

// Reads a field as text whatever its JSON type: 21 and "21" both give "21", so ids and versions
// compare equal however the client sent them. Missing and null give an empty string, as does a map
// that is not an object.
QString text(const Json& map, const char* key) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return {};
    return it->is_string() ? toQString(it->get<std::string>()).trimmed() : toQString(it->dump());
}

// Accepts integers and strings holding one, so "2" gives 2. Anything else that does not parse as a
// whole number, such as 1.5 or true, gives the fallback, as do missing and null fields.
qint64 number(const Json& map, const char* key, qint64 fallback = 0) {
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null()) return fallback;
    if (it->is_number_integer()) return it->get<qint64>();
    bool ok = false;
    const qint64 v = text(map, key).toLongLong(&ok);
    return ok ? v : fallback;
}

// Without a message the key doubles as the message.
SealedReply failure(const char* key, const char* message = nullptr) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key),
                                QString::fromLatin1(message ? message : key));
}

Json note(const char* zh, const char* en, const char* ms) {
    return Json{{"zh", zh}, {"en", en}, {"ms", ms}};
}

// Every row starts with the full set of common fields, blank where the method has no use for them,
// in state 1 and at version "1". Callers then fill in only what their method needs.
Json row(const std::string& pmid, qint64 method, const std::string& locationid = "0", const std::string& ref = "0") {
    return Json{
        {"pmid", pmid},      {"locationid", locationid}, {"ref_pmid", ref}, {"method", method}, {"asset", ""},
        {"networkid", ""},   {"network_name", ""},       {"tokenid", "0"},  {"symbol", ""},     {"address", ""},
        {"addr_src", 0},     {"note", note("", "", "")}, {"note_text", ""}, {"state", 1},       {"version", "1"},
        {"available", true}, {"unavailable_reason", ""}};
}

struct Coin {
    const char* pair;
    const char* network;
    const char* symbol;
};
// The pairs the demo wallet configuration offers, by the shop's network id (the network's seq).
constexpr Coin kCoins[] = {{"1|0", "Ethereum", "ETH"}, {"1|21", "Ethereum", "USDT"}, {"1|12", "Ethereum", "USDC"},
                           {"2|0", "Base", "ETH"},     {"3|0", "Tron", "TRX"},       {"4|0", "Bitcoin", "BTC"},
                           {"5|0", "Solana", "SOL"}};

// Joins both ids into one key, so network "1" with token "21" looks up "1|21" and finds USDT on
// Ethereum. The pointer leads into the constant table and stays valid; a pair that is not listed
// gives null.
const Coin* coinOf(const QString& networkid, const QString& tokenid) {
    const QString pair = networkid + QLatin1Char('|') + tokenid;
    for (const Coin& c : kCoins)
        if (pair == QLatin1String(c.pair)) return &c;
    return nullptr;
}

// State 2 counts as live too: such a row is switched off but still listed, sorted and checked for
// duplicates. A row without a state reads as 0 and is not live.
bool live(const Json& r) {
    return number(r, "state") != 0;
}
bool storeWide(const Json& r) {
    const QString l = text(r, "locationid");
    return l.isEmpty() || l == QLatin1String("0");
}

// The row as the server shows it: the time left until it goes live, without the peer's own keys.
Json shown(const Json& r, qint64 nowMs) {
    Json out = Json::object();
    for (const auto& [k, v] : r.items())
        if (!k.starts_with('_')) out[k] = v;
    // The stored time is absolute and the reply carries what is left of it, so the value shrinks
    // between reads: a row due in 45 minutes shows 2700000, ten minutes later 2100000, and 0 once
    // the time has passed.
    const qint64 at = r.value("_live_at", qint64(0));
    if (at > 0) out["live_ms"] = std::max<qint64>(0, at - nowMs);
    return out;
}

// Versions are kept as strings, so the number is parsed, raised and written back: "3" becomes "4".
// This is what makes an edit based on the older row fail with a conflict.
void bump(Json& r) {
    r["version"] = std::to_string(number(r, "version") + 1);
}

}  // namespace shop_paymethod_peer_detail

// Sets the system clock as the default time source; all times in this peer are read through nowMs.
// Store 1002 gets level 1 where 3 is needed and has points off, so saving a method there in state
// 1 ends in "shop.kyc_required", while state 2 passes that check.
ShopPayMethodPeer::ShopPayMethodPeer(ShopPeer* market) : m_market(market) {
    nowMs = [] { return QDateTime::currentMSecsSinceEpoch(); };
    const QString demo = QString::fromLatin1(ShopProductPeer::kOwnStore);
    kyc.insert(demo, Json{{"passed", true}, {"level", 3}, {"need", 3}});
    pointsAllowed.insert(demo, true);
    kyc.insert(QStringLiteral("1002"), Json{{"passed", true}, {"level", 1}, {"need", 3}});
    pointsAllowed.insert(QStringLiteral("1002"), false);
}

QString ShopPayMethodPeer::nextId() {
    return QString::number(++m_nextId);
}

// Fills a list that is not stored yet, so it must not call methods or order for the same store:
// they would find nothing and seed again without end.
void ShopPayMethodPeer::seed(const QString& merchantid, QList<Json>& rows) {
    namespace d = shop_paymethod_peer_detail;
    QString currency = QStringLiteral("MYR");
    for (const ShopPeer::Store& s : m_market->stores())
        if (s.merchantid == merchantid) currency = s.currency;
    const std::string id = toStd(merchantid);
    Json balance = d::row(id + "01", 1);
    balance["asset"] = toStd(currency);
    rows.append(balance);
    // Any other store starts with its balance row alone.
    if (merchantid != QLatin1String(ShopProductPeer::kOwnStore)) return;
    Json points = d::row(id + "02", 2);
    points["asset"] = "PTS";
    rows.append(points);
    Json usdt = d::row(id + "06", 3);
    usdt["networkid"] = "1";
    usdt["network_name"] = "Ethereum";
    usdt["tokenid"] = "21";
    usdt["symbol"] = "USDT";
    usdt["address"] = "0x9858EfFD232B4033E47d90003D41EC34EcaEda94";
    usdt["addr_src"] = 1;
    usdt["version"] = "3";
    rows.append(usdt);
    Json cash = d::row(id + "03", 4);
    cash["note"] = d::note("柜台付现", "Cash at the counter", "Tunai di kaunter");
    rows.append(cash);
    Json bank = d::row(id + "04", 4);
    bank["note"] = d::note("银行转账", "Bank transfer", "Pindahan bank");
    // Starts switched off, which gives the list a live row that a location cannot refer to.
    bank["state"] = 2;
    bank["version"] = "2";
    rows.append(bank);
    Json qr = d::row(id + "07", 5);
    qr["qr"] = Json{{"kind", 1}, {"label", "Kedai DuitNow"}, {"payee", "Kedai Kopi Zem"}, {"name_mismatch", false}};
    qr["qr_state"] = "qr_cooldown";
    qr["_live_at"] = nowMs() + 45 * 60 * 1000;
    qr["_bal_pmid"] = "901";
    rows.append(qr);
    // The seeded QR row already holds code 901, so the binding has to be recorded here as well;
    // otherwise 901 would show as free and could be bound a second time.
    m_boundTo.insert(QStringLiteral("901"), merchantid);
    // Mid Valley keeps the cash and the balance; the cash row carries a note of its own.
    Json midCash = cash;
    // Location rows carry their own pmid and point at the store-wide row through ref_pmid, here
    // "05" to "03" after the store id. Deleting the store-wide row relies on that link to find
    // them.
    midCash["pmid"] = id + "05";
    midCash["locationid"] = "2";
    midCash["ref_pmid"] = id + "03";
    rows.append(midCash);
    Json midBalance = balance;
    midBalance["pmid"] = id + "08";
    midBalance["locationid"] = "2";
    midBalance["ref_pmid"] = id + "01";
    rows.append(midBalance);
}

// Returns the stored list itself, so changes made through the reference are kept. The list is
// seeded once, on first use.
QList<Json>& ShopPayMethodPeer::methods(const QString& merchantid) {
    if (auto it = m_methods.find(merchantid); it != m_methods.end()) return *it;
    QList<Json> rows;
    seed(merchantid, rows);
    return *m_methods.insert(merchantid, rows);
}

// Only the owner of the merchant account has QR codes to offer; any other sn gets an empty list.
// The wait of code 902 is set when the list is first built and is not renewed by later reads, so
// it ends six hours after that first call.
QList<ShopPayMethodPeer::Candidate>& ShopPayMethodPeer::candidates(const QString& sn) {
    if (auto it = m_candidates.find(sn); it != m_candidates.end()) return *it;
    QList<Candidate> list;
    if (sn == m_market->merchant.ownerSn) {
        list.append(
            {QStringLiteral("901"), 1, QStringLiteral("Kedai DuitNow"), QStringLiteral("Kedai Kopi Zem"), false, 0});
        list.append({QStringLiteral("902"), 2, QStringLiteral("Touch 'n Go"), QStringLiteral("Kedai Kopi Zem"), false,
                     nowMs() + 6 * 3600 * 1000});
        list.append({QStringLiteral("903"), 3, QStringLiteral("GrabPay"), QStringLiteral("Zem Trading"), true, 0});
    }
    return *m_candidates.insert(sn, list);
}

// Gives the store-wide live rows in their stored order, which is what a sort request must list
// completely. For the freshly seeded demo store that is six ids, the switched-off bank row
// included and the two location rows left out.
QStringList ShopPayMethodPeer::order(const QString& merchantid) {
    namespace d = shop_paymethod_peer_detail;
    QStringList out;
    for (const Json& r : methods(merchantid))
        if (d::storeWide(r) && d::live(r)) out << d::text(r, "pmid");
    return out;
}

// When m_auth is set, its authenticator step receives the change as apply and its reply is
// returned; without it the change is made at once.
SealedReply ShopPayMethodPeer::stepped(const QString& path, const Json& body, const QString& sn,
                                       const std::function<SealedReply()>& apply) {
    if (!m_auth) return apply();
    return m_auth->authenticatorStep(path, body, sn, apply);
}

// Creates a row when pmid is empty or "0", and edits the named one otherwise. State and identity
// level are checked first for both: state 1 needs a sufficient level, while state 2 can be saved
// without it.
SealedReply ShopPayMethodPeer::save(const Json& body, const QString& merchantid) {
    namespace d = shop_paymethod_peer_detail;
    QList<Json>& rows = methods(merchantid);
    const Json k = kyc.value(merchantid, Json{{"passed", true}, {"level", 3}, {"need", 3}});
    const bool kycOk = k.value("passed", false) && k.value("level", 0) >= k.value("need", 3);
    const QString pmid = d::text(body, "pmid");
    const qint64 state = d::number(body, "state", 1);
    if (state != 1 && state != 2) return d::failure("shop.bad_state");
    if (state == 1 && !kycOk) return d::failure("shop.kyc_required", "The store's identity check is not enough");
    if (pmid.isEmpty() || pmid == QLatin1String("0")) {
        const QString locationid =
            d::text(body, "locationid").isEmpty() ? QStringLiteral("0") : d::text(body, "locationid");
        const qint64 method = d::number(body, "method");
        Json made = d::row(toStd(nextId()), method, toStd(locationid));
        made["state"] = state;
        if (locationid != QLatin1String("0")) {
            const QString ref = d::text(body, "ref_pmid");
            // A location can only take a method the store itself has switched on, with the same
            // method number. Cash row "03" in state 1 qualifies, bank row "04" in state 2 does
            // not.
            const auto target = std::find_if(rows.begin(), rows.end(), [&](const Json& r) {
                return d::storeWide(r) && d::text(r, "pmid") == ref && d::number(r, "state") == 1;
            });
            if (target == rows.end() || d::number(*target, "method") != method) return d::failure("shop.bad_ref");
            for (const Json& r : rows)
                if (d::live(r) && d::text(r, "locationid") == locationid && d::text(r, "ref_pmid") == ref)
                    return d::failure("shop.pay_exists", "The location takes this method already");
            // The location row takes its details from the store-wide row, not from the request.
            // The keys starting with an underscore are not copied, so deleting a location's QR row
            // leaves the code bound to the store.
            for (const char* key : {"asset", "networkid", "network_name", "tokenid", "symbol", "address", "addr_src",
                                    "note", "note_text", "qr", "qr_state"})
                if (target->contains(key)) made[key] = (*target)[key];
            made["ref_pmid"] = toStd(ref);
            rows.append(made);
            return SealedReply::success(Json{{"pmid", made["pmid"]}});
        }
        // The limit counts store-wide rows only, switched-off ones included. With 30 present the
        // next one is refused; location rows have returned before this point.
        if (order(merchantid).size() >= 30) return d::failure("shop.too_many", "A store takes at most 30 pay methods");
        QString currency;
        for (const ShopPeer::Store& s : m_market->stores())
            if (s.merchantid == merchantid) currency = s.currency;
        switch (method) {
            case 1:
                if (d::text(body, "asset") != currency) return d::failure("shop.bad_asset");
                made["asset"] = toStd(currency);
                break;
            case 2:
                if (!pointsAllowed.value(merchantid, true))
                    return d::failure("shop.points_off", "Points are not allowed");
                made["asset"] = "PTS";
                break;
            case 3: {
                const QString networkid = d::text(body, "networkid"), tokenid = d::text(body, "tokenid");
                const d::Coin* coin = d::coinOf(networkid, tokenid);
                if (!coin) return d::failure("shop.bad_network");
                const qint64 src = d::number(body, "addr_src");
                if (d::text(body, "address").isEmpty() || (src != 1 && src != 2)) return d::failure("shop.bad_address");
                // One live row per coin, whatever its address: a second USDT row on network "1" is
                // refused even if the first is switched off.
                for (const Json& r : rows)
                    if (d::live(r) && d::number(r, "method") == 3 && d::text(r, "networkid") == networkid &&
                        d::text(r, "tokenid") == tokenid)
                        return d::failure("shop.pay_exists", "The store takes this coin already");
                made["networkid"] = toStd(networkid);
                made["tokenid"] = toStd(tokenid);
                made["network_name"] = coin->network;
                made["symbol"] = coin->symbol;
                made["address"] = body["address"];
                made["addr_src"] = src;
                break;
            }
            case 4: {
                const Json note = body.value("note", Json::object());
                // The demo stores write in English first.
                if (d::text(note, "en").isEmpty())
                    return d::failure("shop.bad_note", "The note needs its English text");
                // Languages the request leaves out are stored as empty strings, so the note has
                // all three keys.
                made["note"] =
                    Json{{"zh", note.value("zh", "")}, {"en", note.value("en", "")}, {"ms", note.value("ms", "")}};
                made["note_text"] = note.value("en", "");
                break;
            }
            // QR codes, method 5, end up here too, since their rows are made by the bind path.
            default:
                return d::failure("shop.bad_method");
        }
        rows.append(made);
        return SealedReply::success(Json{{"pmid", made["pmid"]}});
    }
    const auto it = std::find_if(rows.begin(), rows.end(), [&](const Json& r) { return d::text(r, "pmid") == pmid; });
    if (it == rows.end()) return d::failure("shop.not_found");
    // The caller must send the version it last read. If the row stands at "3" and the request says
    // "2", someone changed it in between and the edit is refused before it touches anything.
    if (d::text(*it, "version") != d::text(body, "version"))
        return d::failure("shop.conflict", "The pay method changed meanwhile");
    // Unbinding or replacing a QR row gives its code back, after which another store may bind it.
    // Switching the old row on again would ignore that, so a new binding is asked for; a row
    // already in state 1 passes.
    if (d::number(*it, "method") == 5 && state == 1 && d::number(*it, "state") != 1)
        return d::failure("shop.qr_rebind", "Bind the QR code again");
    (*it)["state"] = state;
    if (d::number(*it, "method") == 4 && body.contains("note")) {
        const Json note = body["note"];
        if (d::text(note, "en").isEmpty()) return d::failure("shop.bad_note", "The note needs its English text");
        (*it)["note"] = Json{{"zh", note.value("zh", "")}, {"en", note.value("en", "")}, {"ms", note.value("ms", "")}};
        (*it)["note_text"] = note.value("en", "");
    }
    d::bump(*it);
    return SealedReply::success(Json{{"pmid", toStd(pmid)}});
}

SealedReply ShopPayMethodPeer::write(const QString& path, const Json& body, const QString& sn,
                                     const QString& merchantid) {
    namespace d = shop_paymethod_peer_detail;
    QList<Json>& rows = methods(merchantid);
    // The action holds copies of the body and the store id and looks up the rows itself, so it
    // does not depend on this call's locals still existing when it runs.
    if (path == QLatin1String("/shop/paymethod/save"))
        return stepped(path, body, sn, [this, body, merchantid] {
            if (d::number(body, "method") == 5) return d::failure("shop.bad_method");
            return save(body, merchantid);
        });
    if (path == QLatin1String("/shop/paymethod/save_plain")) {
        // Balance, points and crypto taken store-wide ask for the user's verification.
        const bool plainOk = d::number(body, "method") == 4 || !d::storeWide(body);
        if (!plainOk) return d::failure("shop.verify_required");
        return save(body, merchantid);
    }
    if (path == QLatin1String("/shop/paymethod/delete")) {
        const QString pmid = d::text(body, "pmid");
        const auto it =
            std::find_if(rows.begin(), rows.end(), [&](const Json& r) { return d::text(r, "pmid") == pmid; });
        if (it == rows.end()) return d::failure("shop.not_found");
        if (d::text(*it, "version") != d::text(body, "version"))
            return d::failure("shop.conflict", "The pay method changed meanwhile");
        // Read before the erase, because the iterator is invalid afterwards.
        const bool wide = d::storeWide(*it);
        if (d::number(*it, "method") == 5) m_boundTo.remove(d::text(*it, "_bal_pmid"));
        rows.erase(it);
        if (wide) {
            // Location rows that referred to the deleted one stay in the list but are marked
            // unavailable. Removing cash row "03" leaves row "05" with the reason "ref_gone".
            for (Json& r : rows) {
                if (d::text(r, "ref_pmid") != pmid) continue;
                r["available"] = false;
                r["unavailable_reason"] = "ref_gone";
            }
        }
        return SealedReply::success(Json::object());
    }
    if (path == QLatin1String("/shop/paymethod/sort")) {
        QStringList ids;
        // An id that is not a string becomes an empty one, which matches no row, so the request
        // fails the comparison below and positions are not shifted silently.
        for (const Json& id : body.value("ids", Json::array()))
            ids << (id.is_string() ? toQString(id.get<std::string>()) : QString());
        // Recorded before the outcome is known, so refused sorts are counted too.
        sorts << ids;
        SealedReply reply;
        QStringList now = order(merchantid);
        // Sorted copies are compared so that only the content matters: the request must name each
        // store-wide live row exactly once. For rows A and B, "B, A" passes, while "A, A" or "A"
        // alone is refused.
        QStringList sortedIds = ids, sortedNow = now;
        sortedIds.sort();
        sortedNow.sort();
        // Each scripted refusal uses up one count: with 2 set, the next two sorts conflict and the
        // third is judged normally. The rows stay as they are.
        if (refuseSorts > 0) {
            --refuseSorts;
            reply = d::failure("shop.conflict", "The order changed meanwhile");
        } else if (sortedIds != sortedNow) {
            reply = d::failure("shop.bad_order");
        } else {
            QList<Json> wide, rest;
            // Location rows and rows that are not live are not part of the request, so they are
            // set aside and appended behind the sorted ones in their old order.
            for (const Json& r : rows) (d::storeWide(r) && d::live(r) ? wide : rest).append(r);
            std::stable_sort(wide.begin(), wide.end(), [&](const Json& a, const Json& b) {
                return ids.indexOf(d::text(a, "pmid")) < ids.indexOf(d::text(b, "pmid"));
            });
            rows = wide + rest;
            reply = SealedReply::success(Json::object());
        }
        reply.holdMs = sortHoldMs;
        return reply;
    }
    if (path == QLatin1String("/shop/m/paymethod/qr/bind"))
        return stepped(path, body, sn, [this, body, sn, merchantid] {
            // The rows are fetched afresh inside the action for the same reason as in the save
            // path.
            QList<Json>& list = methods(merchantid);
            const QString balPmid = d::text(body, "bal_pmid");
            const QList<Candidate>& mine = candidates(sn);
            const auto c =
                std::find_if(mine.begin(), mine.end(), [&](const Candidate& x) { return x.balPmid == balPmid; });
            if (c == mine.end()) return d::failure("shop.not_found");
            // A code belongs to one store at a time, and binding it again to the same store is
            // refused as well. This and the cooldown check come before the old row is switched
            // off, so a refused request leaves the current binding working.
            if (m_boundTo.contains(balPmid))
                return d::failure("shop.qr_bound", "The QR code is bound to a store already");
            if (nowMs() < c->coolUntilMs) return d::failure("shop.qr_cooldown", "The QR code can be bound later");
            // A new binding replaces the store's active one.
            for (Json& r : list)
                if (d::number(r, "method") == 5 && d::number(r, "state") == 1 && d::storeWide(r)) {
                    // The replaced row stays in the list, its code becomes free for another
                    // binding, and its raised version makes edits based on the earlier state
                    // conflict.
                    r["state"] = 2;
                    m_boundTo.remove(d::text(r, "_bal_pmid"));
                    d::bump(r);
                }
            Json made = d::row(toStd(nextId()), 5);
            made["qr"] = Json{{"kind", c->kind},
                              {"label", toStd(c->label)},
                              {"payee", toStd(c->payee)},
                              {"name_mismatch", c->nameMismatch}};
            made["qr_state"] = "qr_cooldown";
            // A new binding has 24 hours to wait, so the list first shows a live_ms of 86400000.
            made["_live_at"] = nowMs() + 24 * 3600 * 1000;
            made["_bal_pmid"] = toStd(balPmid);
            list.append(made);
            m_boundTo.insert(balPmid, merchantid);
            return SealedReply::success(Json{{"pmid", made["pmid"]}});
        });
    if (path == QLatin1String("/shop/m/paymethod/qr/unbind")) {
        const QString pmid = d::text(body, "pmid");
        const auto it =
            std::find_if(rows.begin(), rows.end(), [&](const Json& r) { return d::text(r, "pmid") == pmid; });
        // An unknown pmid and a row of another method get the same answer.
        if (it == rows.end() || d::number(*it, "method") != 5) return d::failure("shop.not_found");
        (*it)["state"] = 2;
        (*it).erase("_live_at");
        // Frees the code for a new binding; the switched-off row itself remains listed, now
        // without a live_ms.
        m_boundTo.remove(d::text(*it, "_bal_pmid"));
        d::bump(*it);
        return SealedReply::success(Json::object());
    }
    return d::failure("shop.not_found");
}

// The checks run in a fixed order: feature switch, login, known store, then permission, so a guest
// asking for an unknown store is told to log in.
SealedReply ShopPayMethodPeer::answer(const QString& path, const SealedCall& call) {
    namespace d = shop_paymethod_peer_detail;
    if (m_market->featureOff) return d::failure("feature.off");
    if (call.session.guest()) return d::failure("shop.login_required");
    const Json body = call.body.is_object() ? call.body : Json::object();
    // Requests refused for an unknown store or a lack of permission are recorded too; those
    // stopped by the feature switch or the login check are not.
    bodies[path].append(body);
    const QString merchantid = d::text(body, "merchantid");
    const auto& stores = m_market->stores();
    if (std::none_of(stores.begin(), stores.end(),
                     [&](const ShopPeer::Store& s) { return s.merchantid == merchantid; }))
        return d::failure("shop.not_found");
    // The store's pay methods are its owner's alone; its staff see the list.
    const bool owner = m_market->manage.owns(merchantid, call.session.sn);
    const bool staff = !owner && m_market->manage.worksFor(merchantid, call.session.sn);
    const bool read =
        path == QLatin1String("/shop/paymethod/list") || path == QLatin1String("/shop/m/paymethod/qr/candidates");
    // Staff get through for the list alone; the QR candidates, though a read, are for the owner.
    if (!owner && !(staff && path == QLatin1String("/shop/paymethod/list")))
        return d::failure("shop.no_permission",
                          read ? "Only the store's staff may look" : "Only the store's owner may change this");
    SealedReply reply;
    if (path == QLatin1String("/shop/paymethod/list")) {
        const QString locationid = d::text(body, "locationid");
        // The whole-store list includes the rows of every location, while a location id narrows it
        // to that location's own rows.
        const bool all = locationid.isEmpty() || locationid == QLatin1String("0");
        Json out = Json::array();
        for (const Json& m : methods(merchantid))
            if (d::live(m) && (all || d::text(m, "locationid") == locationid)) out.push_back(d::shown(m, nowMs()));
        reply =
            SealedReply::success(Json{{"methods", out},
                                      {"kyc", kyc.value(merchantid, Json{{"passed", true}, {"level", 3}, {"need", 3}})},
                                      {"points_allowed", pointsAllowed.value(merchantid, true)},
                                      {"version", "1"}});
    } else if (path == QLatin1String("/shop/m/paymethod/qr/candidates")) {
        Json items = Json::array();
        for (const Candidate& c : candidates(call.session.sn))
            items.push_back(Json{{"bal_pmid", toStd(c.balPmid)},
                                 {"kind", c.kind},
                                 {"label", toStd(c.label)},
                                 {"payee", toStd(c.payee)},
                                 {"name_mismatch", c.nameMismatch},
                                 {"cool_until_ms", c.coolUntilMs},
                                 {"bound", m_boundTo.contains(c.balPmid)}});
        reply = SealedReply::success(Json{{"items", items}});
    } else {
        const QString sortPath = QStringLiteral("/shop/paymethod/sort");
        reply = write(path, body, call.session.sn, merchantid);
        // A sort keeps the delay its own script set, so the general latency is not applied to it.
        if (path == sortPath) return reply;
    }
    // The longer of the two delays wins, so a delay already set on the reply is not shortened.
    reply.holdMs = std::max(reply.holdMs, m_market->latencyMs);
    return reply;
}

// The handlers capture this peer by pointer, so it has to outlive their use by the api. They are
// registered under "/api/v1", but answer gets the path without that prefix, which is the form its
// comparisons and the recorded bodies use.
void ShopPayMethodPeer::install(TestPeer& api) {
    for (const char* path : {"/shop/paymethod/list", "/shop/paymethod/save", "/shop/paymethod/save_plain",
                             "/shop/paymethod/delete", "/shop/paymethod/sort", "/shop/m/paymethod/qr/candidates",
                             "/shop/m/paymethod/qr/bind", "/shop/m/paymethod/qr/unbind"}) {
        const QString p = QString::fromLatin1(path);
        api.onSealedCall(QStringLiteral("/api/v1") + p, [this, p](const SealedCall& call) { return answer(p, call); });
    }
}

}  // namespace zk::peer
