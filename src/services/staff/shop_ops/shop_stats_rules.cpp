/*
 * Turns the loaded statistics rows into totals, bars and orders per day. Money comes as decimal
 * text, is parsed to BigInt for adding and comparing, and goes back to text in the results, while
 * counts are added as qint64 up to a ceiling. The bars are built from grouped totals, so grouping
 * comes first. Nothing is kept between calls.
 */
#include "services/staff/shop_ops/shop_stats_rules.h"

#include "core/json.h"
#include "core/text/big_int.h"
#include "core/translator.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <utility>

namespace zk {

namespace shop_stats_rules_detail {

// A text that does not parse counts as 0, so one such amount leaves the rest of its sum intact.
BigInt big(const QString& text) { return parseBigInt(text).value_or(BigInt(0)); }

QString str(const BigInt& v) { return toQString(v.str()); }

// A total with its money kept as numbers while the rows are summed.
struct Sum {
    ShopStatsTotal total;
    BigInt gmv = 0;
    BigInt refunded = 0;
};

// Counts are never negative; a reply of huge ones stops at the largest count, never wraps.
void addTo(qint64& sum, qint64 n) {
    // Tested by subtraction because sum + n could itself overflow: with sum at the maximum less 5,
    // an n of 5 still adds and 6 stops at the maximum.
    if (n > std::numeric_limits<qint64>::max() - sum)
        sum = std::numeric_limits<qint64>::max();
    else
        sum += n;
}

// Leaves gmv and refunded to the callers: add() keeps them as text, shopStatsGroup() as numbers.
void addCounts(ShopStatsTotal& t, const ShopStatsRow& row) {
    addTo(t.orders, row.orders);
    addTo(t.paidN, row.paidN);
    addTo(t.refundN, row.refundN);
    addTo(t.disputeN, row.disputeN);
    addTo(t.cancelN, row.cancelN);
    addTo(t.agreeN, row.agreeN);
    addTo(t.buyers, row.buyers);
    // A median of 0 would pull the result down: 0, 0 and 600000 would give 0 instead of 600000.
    if (row.judgeP50Ms > 0) t.judgeTimes.append(row.judgeP50Ms);
    if (row.qrConfP50Ms > 0) t.qrConfTimes.append(row.qrConfP50Ms);
}

}  // namespace shop_stats_rules_detail

// Does not compare method or asset: the caller must pass rows of one group only, or amounts of
// different assets mix.
void ShopStatsTotal::add(const ShopStatsRow& row) {
    namespace d = shop_stats_rules_detail;
    d::addCounts(*this, row);
    gmv = d::str(d::big(gmv) + d::big(row.gmv));
    refunded = d::str(d::big(refunded) + d::big(row.refunded));
}

QList<ShopStatsTotal> shopStatsGroup(const QList<ShopStatsDay>& days, bool offPlatform) {
    namespace d = shop_stats_rules_detail;
    QList<d::Sum> sums;
    // By method and asset, as ShopStatsRow::key() joins them, without making the joined text for every row.
    QHash<std::pair<qint64, QString>, qsizetype> at;
    for (const ShopStatsDay& day : days)
        for (const ShopStatsRow& row : day.rows) {
            if (row.offPlatform != offPlatform) continue;
            const std::pair<qint64, QString> key(row.method, row.asset);
            auto it = at.constFind(key);
            if (it == at.cend()) {
                // The index is read before the append, so it is the new sum's place. It stays
                // right when the list grows, as a pointer into the list might not.
                it = at.insert(key, sums.size());
                d::Sum s;
                s.total.method = row.method;
                s.total.asset = row.asset;
                sums.append(std::move(s));
            }
            d::Sum& s = sums[*it];
            d::addCounts(s.total, row);
            s.gmv += d::big(row.gmv);
            s.refunded += d::big(row.refunded);
        }
    QList<ShopStatsTotal> out;
    out.reserve(sums.size());
    for (d::Sum& s : sums) {
        s.total.gmv = d::str(s.gmv);
        s.total.refunded = d::str(s.refunded);
        out.append(std::move(s.total));
    }
    // The groups stand in order of first appearance until here. No two share both method and
    // asset, so ties cannot occur.
    std::sort(out.begin(), out.end(), [](const ShopStatsTotal& a, const ShopStatsTotal& b) {
        if (a.method != b.method) return a.method < b.method;
        return a.asset < b.asset;
    });
    return out;
}

qint64 shopStatsMedian(QList<qint64> times) {
    if (times.isEmpty()) return 0;
    std::sort(times.begin(), times.end());
    // For 9, 1, 5, 3 the sorted list is 1, 3, 5, 9 and index 3 / 2 = 1 gives 3.
    return times.at((times.size() - 1) / 2);
}

QString shopStatsDurationText(qint64 ms) {
    if (ms <= 0) return QString(QChar(0x2014));
    if (ms < 60000) return zk::tr(QStringLiteral("shopops_dur_lt1m"));
    const qint64 h = ms / 3600000;
    // For 5430000 ms, h is 1 and the 90 whole minutes less 60 leave 30; the odd 30 seconds are
    // dropped.
    const qint64 m = ms / 60000 - 60 * h;
    return zk::tr(QStringLiteral("shopops_dur_hm"), {{QStringLiteral("h"), QString::number(h)}, {QStringLiteral("m"), QString::number(m)}});
}

int ShopOpsBarRules::permille(const QString& value, const QString& max) {
    namespace d = shop_stats_rules_detail;
    const BigInt v = d::big(value);
    const BigInt top = d::big(max);
    if (top <= 0 || v <= 0) return 0;
    // Multiplied first, as the whole-number division would otherwise give 0 for any value below
    // max: 1 of 3 gives 333. 5 of 1000 gives 5, raised to 20 below.
    const BigInt p = v * 1000 / top;
    if (p < 20) return 20;
    if (p > 1000) return 1000;
    return p.convert_to<int>();
}

QList<ShopOpsBarAsset> ShopOpsBarRules::of(const QList<ShopStatsTotal>& totals) {
    namespace d = shop_stats_rules_detail;
    struct Item {
        qint64 method;
        QString gmvText;
        BigInt gmv;
    };
    QList<QString> assets;
    QHash<QString, QList<Item>> byAsset;
    for (const ShopStatsTotal& t : totals) {
        // Asked before byAsset[], which creates the entry.
        if (!byAsset.contains(t.asset)) assets.append(t.asset);
        byAsset[t.asset].append(Item{t.method, t.gmv, d::big(t.gmv)});
    }
    std::sort(assets.begin(), assets.end());
    QList<ShopOpsBarAsset> out;
    for (const QString& asset : assets) {
        QList<Item>& items = byAsset[asset];
        // Stable, so equal amounts keep the order of totals, which is by pay method when they come
        // from shopStatsGroup().
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) { return a.gmv > b.gmv; });
        // Starting from 0, an asset without a positive amount gets bars of length 0.
        BigInt top = 0;
        for (const Item& i : items) top = std::max(top, i.gmv);
        const QString topText = d::str(top);
        ShopOpsBarAsset a;
        a.asset = asset;
        for (const Item& i : items) a.bars.append(ShopOpsBar{i.method, i.gmvText, permille(i.gmvText, topText)});
        out.append(std::move(a));
    }
    return out;
}

QList<ShopStatsDayOrders> shopStatsDayOrders(const QList<ShopStatsDay>& days) {
    namespace d = shop_stats_rules_detail;
    QList<ShopStatsDayOrders> out;
    out.reserve(days.size());
    for (const ShopStatsDay& day : days) {
        ShopStatsDayOrders o;
        o.day = day.day;
        // Rows of every method and asset count together here; a day without rows stays in the list
        // with zeros.
        for (const ShopStatsRow& row : day.rows) d::addTo(row.offPlatform ? o.off : o.on, row.orders);
        out.append(o);
    }
    // Days compare as text, so newest first holds for texts that sort like their dates.
    std::stable_sort(out.begin(), out.end(), [](const ShopStatsDayOrders& a, const ShopStatsDayOrders& b) { return a.day > b.day; });
    return out;
}

}  // namespace zk
