// The funds section of ShopOpsPeer: reconciliations, holds, settlements,
// debts and adjustments, as the console lists them.
#include "peer/shop_ops_peer.h"

namespace zk::peer {

namespace shop_ops_peer_fund_detail {

constexpr int kPage = 20;
constexpr qint64 kDayMs = 86400000;

SealedReply failure(const char* key, const QString& message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), message);
}

QString text(const Json& body, const char* key) {
    return jsonText(body.value(key, Json()));
}

// Odd entries agree on both sides and even ones miss the payment: entry 0 has shop 100 and pay 0,
// entry 1 has 101 for both.
Json diffs(int n) {
    Json out = Json::array();
    for (int i = 0; i < n; ++i)
        out.push_back(Json{{"txnid", toStd(QStringLiteral("TX%1").arg(700000 + i))},
                           {"shop", toStd(QString::number(100 + i))},
                           {"pay", toStd(QString::number(i % 2 ? 100 + i : 0))},
                           {"create_ms", 1}});
    return out;
}

// Items from the cursor on (the cursor is the offset), kPage of them; a
// further page starts one back, so it repeats the last item of the one before.
Json page(const QList<Json>& all, const QString& cursor, bool overlap) {
    // An empty cursor or one that is no number reads as 0 and gives the first page.
    qsizetype from = cursor.toLongLong();
    // With 30 items the first page holds 0 to 19 and gives cursor 20; the overlapping second page
    // starts at 19 and holds eleven items. A reader has to drop the repeated one.
    if (overlap && from > 0) --from;
    Json items = Json::array();
    // A negative cursor starts at the beginning, since the index below must not go under 0.
    qsizetype i = std::max<qsizetype>(0, from);
    for (; i < all.size() && items.size() < size_t(kPage); ++i) items.push_back(all.at(i));
    Json out{{"items", items}};
    // The cursor is sent only while items remain, so its absence marks the last page.
    if (i < all.size()) out["cursor"] = toStd(QString::number(i));
    return out;
}

}  // namespace shop_ops_peer_fund_detail

// Store and bill must both match. The pointer leads into the debts list and is good until that
// list changes.
Json* ShopOpsPeer::debt(const QString& merchantid, const QString& billid) {
    namespace d = shop_ops_peer_fund_detail;
    for (Json& b : debts)
        if (d::text(b, "merchantid") == merchantid && d::text(b, "billid") == billid) return &b;
    return nullptr;
}

// Fills every list of the funds section relative to the peer's clock. Apart from the hold 6101,
// which is kept and given a new date, earlier content of these lists is replaced, so the call can
// be repeated.
void ShopOpsPeer::seedFund() {
    namespace d = shop_ops_peer_fund_detail;
    const qint64 now = m_now();
    const QDate today = QDateTime::fromMSecsSinceEpoch(now).date();
    // Takes the number of days to go back: day(1) is yesterday.
    const auto day = [&today](int back) { return toStd(today.addDays(-back).toString(Qt::ISODate)); };
    // Store 3001 has two entries for the same day in different assets, so store and day alone do
    // not identify an entry. One amount is too long for an exact floating-point reading habit and
    // one is negative, which is why sums travel as texts.
    recons = {
        Json{{"merchantid", "3001"}, {"day", day(1)}, {"asset", "MYR"}, {"shop_sum", "125000"}, {"pay_sum", "124310"},
             {"state", 2}, {"diffs", d::diffs(99)}},
        Json{{"merchantid", "3001"}, {"day", day(1)}, {"asset", "1:0"}, {"shop_sum", "900000000000000000"},
             {"pay_sum", "900000000000000000"}, {"state", 1}, {"diffs", Json::array()}},
        Json{{"merchantid", "3001"}, {"day", day(2)}, {"asset", "MYR"}, {"shop_sum", "98000"}, {"pay_sum", "-1200"},
             {"state", 2}, {"diffs", d::diffs(100)}},
        Json{{"merchantid", "3002"}, {"day", day(2)}, {"asset", "MYR"}, {"shop_sum", "4500"}, {"pay_sum", "4500"},
             {"state", 3}, {"diffs", Json::array({Json{{"txnid", "TX9001"}, {"shop", "10"}, {"pay", "0"}}})}},
        Json{{"merchantid", "3002"}, {"day", "yesterday"}, {"asset", "MYR"}, {"state", 1}},  // dropped by the reader
    };
    // The demo store's system hold stays first (seedHolds); these follow.
    if (!hold(QStringLiteral("6101"))) seedHolds();
    // seedHolds would replace the whole list and the store's penalties, so it runs above only when
    // 6101 is missing. It leaves the creation time at 0, which is set here.
    if (Hold* h = hold(QStringLiteral("6101"))) h->createMs = now - 3 * d::kDayMs;
    // Removes 6102 and 6103 from an earlier call before they are added again below.
    holds.erase(std::remove_if(holds.begin(), holds.end(), [](const Hold& h) { return h.holdid != QLatin1String("6101"); }),
                holds.end());
    // An open hold with a long note and a reference to an approval instance; its release time of 0
    // goes with being open.
    holds << Hold{QStringLiteral("6102"), QStringLiteral("3002"), QStringLiteral("MYR"), 4, true,
                  QStringLiteral("flow:880001"),
                  QStringLiteral("Placed after the risk review found a chain of refunds from one buyer across three "
                                 "stores; keep it until the review of the last week's orders is done."),
                  now - 2 * d::kDayMs, 0};
    // A released hold, created nine days ago and lifted four days ago, so that the released list
    // is not empty.
    holds << Hold{QStringLiteral("6103"), QStringLiteral("3001"), QString::fromLatin1(kLongAsset), 2, false,
                  QStringLiteral("flow:0123"), {}, now - 9 * d::kDayMs, now - 4 * d::kDayMs};
    // Settlements of the demo store: 25, newest first, every state; the failed ones by code and kind.
    QList<Json>& mine = settles[QStringLiteral("3001")];
    mine.clear();
    for (int i = 0; i < 25; ++i) {
        // The states 1 to 5 repeat, so each occurs five times among the 25. Kind 2 falls on every
        // fourth entry, out of step with the states, which pairs the two in many ways.
        const int state = 1 + i % 5;
        const int kind = i % 4 == 0 ? 2 : 1;
        // Ids fall from 9425 to 9401, newest first. The net has to stay gross less fee and
        // reserve: 50000 - 1500 - 2500 = 46000, and both grow by 100 per entry.
        Json s{{"settleid", toStd(QString::number(9400 + 25 - i))},
               {"asset", "MYR"},
               {"gross", toStd(QString::number(50000 + 100 * i))},
               {"fee", "1500"},
               {"reserve", "2500"},
               {"net", toStd(QString::number(46000 + 100 * i))},
               {"deduct", "0"},
               {"kind", kind},
               {"state", state},
               {"due_ms", now - i * d::kDayMs},
               {"done_ms", state == 3 ? now - i * d::kDayMs + 3600000 : 0}};
        // Failed: i 4 a release the peer could not take, 9 a settlement it could not, 14 and on refused by the bank.
        if (state == 5) s["fail_code"] = i <= 9 ? "peer_unavailable" : "bank_reject";
        mine << s;
    }
    QList<Json>& adjusts = fundAdjusts[QStringLiteral("3001")];
    // One adjustment for each of the states 1 to 3. The third carries its own symbol and decimals,
    // since its asset is a code and not a currency name, and its amount stands for 1.5 ETH.
    adjusts = {
        Json{{"instid", "8801"}, {"fundid", "8101"}, {"orderid", "7101"}, {"asset", "MYR"}, {"amount", "250"},
             {"state", 1}, {"create_ms", now - 3600000}, {"update_ms", now - 1800000}},
        Json{{"instid", "8802"}, {"fundid", "8101"}, {"orderid", "7101"}, {"asset", "MYR"}, {"amount", "1200"},
             {"state", 2}, {"create_ms", now - 2 * d::kDayMs}, {"update_ms", now - d::kDayMs}},
        Json{{"instid", "8803"}, {"fundid", "8102"}, {"asset", "1:0"}, {"symbol", "ETH"}, {"decimals", 18},
             {"amount", "1500000000000000000"}, {"state", 3}, {"code", "peer_reject"},
             {"create_ms", now - 3 * d::kDayMs}, {"update_ms", now - 3 * d::kDayMs}},
        Json{{"fundid", "8101"}, {"amount", "1"}, {"state", 2}},  // no instance: dropped
    };
    // Debts of five stores, newest first: three open, one of them on the first page of all.
    debts.clear();
    const char* stores[] = {"Ann's Teas", "Bayu Books", "Cempaka Crafts", "Durian Deli", "Emas Electronics"};
    // Thirty debts need more than one page of 20, which the overlap in page() needs to show
    // itself. Each of the five stores gets six.
    for (int i = 0; i < 30; ++i) {
        const int store = i % 5;
        // The open ones are tested first: 27 is also a multiple of three and would otherwise be
        // paid. Asking for state 0 gives the entries 2, 23 and 27 on one page.
        const int state = i == 2 || i == 23 || i == 27 ? 0 : i % 3 == 0 ? 3 : 1;
        // Bills run from 7730 down to 7701, and the fifth store has an empty name. A debt in state
        // 3 is paid in full; of the others each fourth has 500 paid, such as entry 4 with 500 of
        // 1540. Entry 7 is due now, later entries are overdue and earlier ones are not.
        Json b{{"merchantid", toStd(QString::number(3001 + store))},
               {"billid", toStd(QString::number(7700 + 30 - i))},
               {"store_name", store == 4 ? "" : stores[store]},
               {"asset", "MYR"},
               {"amount", toStd(QString::number(1500 + 10 * i))},
               {"paid", state == 3 ? toStd(QString::number(1500 + 10 * i)) : i % 4 == 0 ? "500" : "0"},
               {"state", state},
               {"create_ms", now - i * d::kDayMs},
               {"due_ms", now + (7 - i) * d::kDayMs}};
        debts << b;
    }
    // Entry 2 is one of the open debts and the only one tied to a refund; the index relies on the
    // loop above having filled the list in order.
    debts[2]["refundid"] = "7301";
}

SealedReply ShopOpsPeer::fundSection(const QString& path, const Json& body) {
    namespace d = shop_ops_peer_fund_detail;
    const QString merchant = d::text(body, "merchantid");
    const QString cursor = d::text(body, "cursor");
    // A planned failure hits a further page, not the first one. Removing the path consumes it, so
    // the same request succeeds when it is tried again.
    if (!cursor.isEmpty() && failNextPage.remove(path)) return d::failure("system.busy", QStringLiteral("try again"));
    if (path == QLatin1String("/admin/shop/fund/recon")) {
        const qint64 state = d::text(body, "state").toLongLong();
        Json items = Json::array();
        for (const Json& r : recons) {
            // An empty store lists the entries of all stores.
            if (!merchant.isEmpty() && d::text(r, "merchantid") != merchant) continue;
            // State 2 is the one filter here; any other value lists every state.
            if (state == 2 && r.value("state", 0) != 2) continue;
            items.push_back(r);
        }
        return SealedReply::success(Json{{"items", items}});
    }
    if (path == QLatin1String("/admin/shop/fund/hold")) {
        // The request's state 2 asks for released holds; anything else, or nothing, lists the open
        // ones.
        const bool released = d::text(body, "state") == QLatin1String("2");
        Json items = Json::array();
        for (const Hold& h : holds) {
            if (!merchant.isEmpty() && h.merchantid != merchant) continue;
            // Equal flags mean the wrong side: an open hold when released ones are asked for, or a
            // released one when open ones are.
            if (h.open == released) continue;
            Json row{{"merchantid", toStd(h.merchantid)}, {"holdid", toStd(h.holdid)}, {"asset", toStd(h.asset)},
                     {"cause", h.cause}, {"state", h.open ? 1 : 2}, {"create_ms", h.createMs},
                     {"release_ms", h.releaseMs}};
            // Reference and note are left out when empty, so a reader has to cope with rows that
            // lack them.
            if (!h.ref.isEmpty()) row["ref"] = toStd(h.ref);
            if (!h.note.isEmpty()) row["note"] = toStd(h.note);
            items.push_back(row);
        }
        return SealedReply::success(Json{{"items", items}});
    }
    // Reconciliations and holds are answered above and may span all stores. Of what remains, only
    // the debts can be listed without one.
    if (merchant.isEmpty() && path != QLatin1String("/admin/shop/fund/debts"))
        return d::failure("shop.bad_request", QStringLiteral("a store is required"));
    if (path == QLatin1String("/admin/shop/fund/settle")) {
        // A store without settlements gives an empty page, since value() returns an empty list and
        // adds no entry to the map.
        Json p = d::page(settles.value(merchant), cursor, false);
        // Settlements name their next page "next".
        if (p.contains("cursor")) {
            p["next"] = p["cursor"];
            p.erase("cursor");
        }
        return SealedReply::success(p);
    }
    if (path == QLatin1String("/admin/shop/fund/adjust")) return SealedReply::success(d::page(fundAdjusts.value(merchant), cursor, false));
    QList<Json> listed;
    const bool byState = body.contains("state");
    // The rest of the function serves the debts, over all stores. The state is compared as a
    // number, so it has to be sent as one.
    for (const Json& b : debts)
        if (!byState || b.value("state", -1) == body.value("state", 0)) listed << b;
    // Only the unfiltered list overlaps its pages; with a state given, each further page starts
    // exactly at the cursor.
    return SealedReply::success(d::page(listed, cursor, !byState));
}

}  // namespace zk::peer
