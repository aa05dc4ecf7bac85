/*
 * Answers a store's fund calls (summary, statements, settlements, exports, daily figures) and the
 * platform's points rules from lists held in memory. answer is the one entry: it records the body,
 * sends admin paths to points, and lets a store path through only after the feature, sign-in,
 * store and finance checks. The views sum the shared lists afresh on each call, with amounts kept
 * as decimal text and added as BigInt. Asking for an export and saving points rules write through
 * stepped, which hands the write to the auth peer when one is attached. seedDemo fills the lists
 * relative to today, so it must run after nowMs is set.
 */
#include "peer/shop_fund_peer.h"

#include "core/text/big_int.h"
#include "core/text/country_lang.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/shop_peer.h"
#include "peer/shop_promo_peer_detail.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QMap>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace zk::peer {

namespace shop_fund_peer_detail {

namespace d = shop_promo_peer_detail;

const QStringList kMerchantPaths = {
    QStringLiteral("/shop/m/fund/summary"), QStringLiteral("/shop/m/fund/statements"), QStringLiteral("/shop/m/fund/settles"),
    QStringLiteral("/shop/m/fund/exports"), QStringLiteral("/shop/m/fund/export"),     QStringLiteral("/shop/m/fund/export/get"),
    QStringLiteral("/shop/m/stats")};
const QStringList kAdminPaths = {QStringLiteral("/admin/shop/points/get"), QStringLiteral("/admin/shop/points/save")};

constexpr qint64 kDayMs = 86'400'000;

// A fixed roll for a day and a purpose: the same seed gives the same money.
quint32 roll(int day, int salt) {
    // The unsigned arithmetic wraps, and nothing is remembered between calls, so the result
    // depends on day and salt alone. Changing a constant or a salt changes the demo figures.
    quint32 x = quint32(day) * 2654435761u + quint32(salt) * 40503u + 12345u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return x;
}

// Text that parseBigInt rejects counts as 0, so one unreadable amount does not stop a sum.
BigInt big(const QString& text) { return parseBigInt(text).value_or(0); }
QString text(const BigInt& v) { return QString::fromStdString(v.str()); }
QString num(qint64 v) { return QString::number(v); }

QString day(const QDate& date) { return date.toString(QStringLiteral("yyyy-MM-dd")); }

struct AssetFacts {
    QString symbol;
    // A negative value marks an asset without facts; putFacts then leaves out both symbol and
    // decimals.
    int decimals = -1;
};

AssetFacts factsOf(const QString& asset) {
    if (asset == QLatin1String("1:0")) return {QStringLiteral("ETH"), 18};
    if (asset == QLatin1String("1:2")) return {QStringLiteral("USDT"), 6};
    if (asset == QLatin1String("56:0")) return {QStringLiteral("BNB"), 18};
    return {};
}

void putFacts(Json& j, const QString& asset) {
    const AssetFacts f = factsOf(asset);
    if (f.decimals < 0) return;
    j["symbol"] = toStd(f.symbol);
    j["decimals"] = f.decimals;
}

// The period of a line for a kind: "D2024-03-15" or "M2024-03".
QString periodOf(const QDate& date, bool monthly) {
    // The zero-padded, fixed-width form makes text order equal date order within one kind.
    // statements relies on this when it compares periods as strings and when it sorts its keys.
    return monthly ? QLatin1Char('M') + date.toString(QStringLiteral("yyyy-MM")) : QLatin1Char('D') + day(date);
}

// Lines summed per (period, method, asset).
struct Summed {
    QString period, asset;
    qint64 method = 0, orders = 0;
    BigInt paid = 0, refunded = 0, fee = 0, subsidy = 0, settled = 0, reserveIn = 0, reserveOut = 0, adjusted = 0;
};

Json lineJson(const Summed& s) {
    // Amounts go out as decimal strings because a crypto sum can pass 2^53, beyond which a reader
    // that takes JSON numbers as doubles would lose digits. The method and the order count stay
    // numbers.
    Json j{{"period", toStd(s.period)},
           {"asset", toStd(s.asset)},
           {"method", s.method},
           {"orders", s.orders},
           {"off_platform", s.method == 4 || s.method == 5},
           {"paid", s.paid.str()},
           {"refunded", s.refunded.str()},
           {"fee", s.fee.str()},
           {"subsidy", s.subsidy.str()},
           {"settled", s.settled.str()},
           {"reserve_in", s.reserveIn.str()},
           {"reserve_out", s.reserveOut.str()},
           {"adjusted", s.adjusted.str()}};
    putFacts(j, s.asset);
    return j;
}

}  // namespace shop_fund_peer_detail

void ShopFundPeer::attach(AdminPeer* staff, AuthPeer* auth) {
    m_staff = staff;
    m_auth = auth;
}

// Every time in this class starts here. A test that moves nowMs therefore ages the export jobs and
// shifts the summary's windows without waiting.
qint64 ShopFundPeer::now() const { return nowMs ? nowMs() : QDateTime::currentMSecsSinceEpoch(); }

// The day is cut in the process's local time zone, as are the due times and the export bounds
// built from QDateTime below.
QDate ShopFundPeer::today() const { return QDateTime::fromMSecsSinceEpoch(now()).date(); }

bool ShopFundPeer::finance(const QString& merchantid, const QString& sn) const {
    return m_shop->morders.may(merchantid, sn, QStringLiteral("finance"));
}

bool ShopFundPeer::owner(const QString& merchantid, const QString& sn) const {
    return m_shop->manage.owns(merchantid, sn);
}

qint64 ShopFundPeer::exportState(const Export& job) const {
    // The state is worked out from the job's age and never stored. The order of the tests matters:
    // a failing job waits in state 1 like the others, then goes straight to 4 and stays there,
    // while a good one passes through 2 and 3 and ends in 5. Each bound belongs to the later
    // state, so at exactly kQueuedMs the job has left state 1.
    const qint64 elapsed = now() - job.askedMs;
    if (elapsed < kQueuedMs) return 1;
    if (job.fails) return 4;
    if (elapsed < kQueuedMs + kPrepareMs) return 2;
    if (elapsed < kQueuedMs + kPrepareMs + kReadyMs) return 3;
    return 5;
}

QStringList ShopFundPeer::seedDemo(const QString& merchantid) {
    namespace d = shop_fund_peer_detail;
    const QDate last = today();
    // Both ends count, so 399 days back gives 400 days and k = 399 is today.
    const QDate first = last.addDays(-399);
    const QDate busy = last.addDays(-3);
    for (int k = 0; k < 400; ++k) {
        const QDate date = first.addDays(k);
        // The rolls take the day index k rather than the date, so the amounts stay the same
        // whatever today is; only the Monday settled amount follows the calendar. All divisions
        // cut off the fraction: a paid amount of 1999 gives a fee of 3998 / 100 = 39.
        const auto add = [&](const QString& asset, qint64 method, qint64 orders, qint64 each) {
            Line l;
            l.merchantid = merchantid;
            l.day = date;
            l.asset = asset;
            l.method = method;
            l.orders = orders;
            const BigInt paid = BigInt(orders) * each;
            l.paid = d::text(paid);
            if (d::roll(k, int(method) * 7 + 1) % 6 == 0) l.refunded = d::text(paid / 10);
            if (method <= 3) l.fee = d::text(paid * 2 / 100);
            if (method == 1 && d::roll(k, 31) % 9 == 0) l.subsidy = d::num(200);
            if (method == 1 && date.dayOfWeek() == 1) l.settled = d::text(paid * 3 / 2);
            if (method == 1 && d::roll(k, 37) % 5 == 0) l.reserveIn = d::text(paid * 5 / 100);
            if (method == 1 && d::roll(k, 41) % 17 == 0) l.reserveOut = d::num(1500);
            // The adjustment is the one signed amount drawn here, so a reader of the statements
            // must expect -300 as well as 300.
            if (method == 1 && d::roll(k, 43) % 23 == 0) l.adjusted = d::num(d::roll(k, 47) % 2 ? 300 : -300);
            lines.append(l);
        };
        // One day, three days back, ignores the chances and gets a line for each of the five pay
        // methods plus two further assets under method 3, seven lines in all. This gives a day on
        // which every combination is sure to be there.
        const bool all = date == busy;
        if (all || d::roll(k, 1) % 10 < 8) add(QStringLiteral("MYR"), 1, 1 + d::roll(k, 2) % 9, 1500 + d::roll(k, 3) % 4000);
        if (all || d::roll(k, 4) % 10 < 3) add(QStringLiteral("PTS"), 2, 1 + d::roll(k, 5) % 4, 100 + d::roll(k, 6) % 500);
        if (all || d::roll(k, 7) % 10 < 2)
            add(QString::fromLatin1(kCrypto), 3, 1 + d::roll(k, 8) % 2, 10'000'000'000'000'000LL + qint64(d::roll(k, 9) % 40) * 1'000'000'000'000'000LL);
        if (all || d::roll(k, 10) % 10 < 3) add(QStringLiteral("MYR"), 4, 1 + d::roll(k, 11) % 3, 1000 + d::roll(k, 12) % 3000);
        if (all || d::roll(k, 13) % 10 < 2) add(QStringLiteral("MYR"), 5, 1 + d::roll(k, 14) % 3, 800 + d::roll(k, 15) % 2000);
        if (all) {
            add(QStringLiteral("1:2"), 3, 2, 25'000'000);
            add(QStringLiteral("56:0"), 3, 1, 30'000'000'000'000'000LL);
        }
    }
    // Weekly settlements of the store's balance sales, newest first; the coming one scheduled.
    QDate due = first.addDays((8 - first.dayOfWeek()) % 7);
    QList<Settle> made;
    int n = 0;
    // Running to seven days past today includes exactly one Monday that is still to come, which
    // becomes the scheduled settlement.
    for (; due <= last.addDays(7); due = due.addDays(7), ++n) {
        Settle s;
        s.merchantid = merchantid;
        s.settleid = QStringLiteral("52") + QString::number(100000 + n);
        // Points take n = 3, 7, 11 and so on, crypto 6, 16, 26. The two never meet, since the
        // first are odd and the second even; the remaining weeks are in MYR.
        s.asset = n % 4 == 3 ? QStringLiteral("PTS") : n % 10 == 6 ? QString::fromLatin1(kCrypto) : QStringLiteral("MYR");
        BigInt gross = 0, fee = 0;
        // The window is half-open: sales on the due Monday itself belong to the next settlement,
        // so no day is counted twice.
        for (const Line& l : lines)
            if (l.asset == s.asset && !l.offPlatform() && l.day < due && l.day >= due.addDays(-7)) {
                gross += d::big(l.paid) - d::big(l.refunded);
                fee += d::big(l.fee);
            }
        s.kind = n % 8 == 5 ? 2 : 1;
        // Kind 2 carries neither fee, reserve nor deduction, so its net equals its gross. For kind
        // 1 the net is what remains after all three: a gross of 10000 with a fee of 200, a reserve
        // of 500 and a deduction of 2000 leaves 7300. The gross already has the refunds taken off.
        const BigInt reserve = s.kind == 2 ? BigInt(0) : gross * 5 / 100;
        const BigInt deduct = s.kind == 1 && s.asset == QLatin1String("MYR") && n % 9 == 4 ? BigInt(2000) : BigInt(0);
        s.gross = d::text(gross);
        s.fee = d::text(s.kind == 2 ? BigInt(0) : fee);
        s.reserve = d::text(reserve);
        s.deduct = d::text(deduct);
        s.net = d::text(gross - (s.kind == 2 ? BigInt(0) : fee) - reserve - deduct);
        s.dueMs = QDateTime(due, QTime(10, 0)).toMSecsSinceEpoch();
        // The age decides first: a future due date is state 1 and one from the last seven days is
        // state 2. Among the older ones n = 5 is the first in state 4 and n = 7 the first in state
        // 5; the rest are state 3, the only state that gets a done time. summary adds up states 2
        // and 3 and ignores the others.
        if (due > last) {
            s.state = 1;
        } else if (due > last.addDays(-7)) {
            s.state = 2;
        } else if (n % 11 == 5) {
            s.state = 4;
        } else if (n % 13 == 7) {
            s.state = 5;
            s.failCode = QStringLiteral("bank_rejected");
        } else {
            s.state = 3;
            s.doneMs = s.dueMs + d::kDayMs;
        }
        // The loop runs from old to new, so prepending leaves the newest first, the order in which
        // settlePage cuts its pages.
        made.prepend(s);
    }
    settles += made;
    // Jobs of the last days: one ready, one expired, one that failed.
    const qint64 t = now();
    const QString ownerSn = m_shop->merchant.ownerSn;
    // A job holds only when it was asked; its state follows from that age in exportState. Changing
    // kQueuedMs, kPrepareMs or kReadyMs can therefore move these demo jobs into other states. They
    // are added oldest first, so that prepending leaves the latest on top with the highest id.
    const auto job = [&](qint64 kind, QDate from, QDate to, qint64 ago, bool fails) {
        Export e;
        e.merchantid = merchantid;
        e.exportid = QString::number(m_nextExport++);
        e.kind = kind;
        e.from = from;
        e.to = to;
        e.askedMs = t - ago;
        e.requesterSn = ownerSn;
        e.requesterName = QStringLiteral("shopowner");
        e.fails = fails;
        exports.prepend(e);
    };
    const QDate monthStart(last.year(), last.month(), 1);
    // With today at 2024-05-10 this job covers 2024-03-01 to 2024-03-31, and the two after it
    // cover the whole of April.
    job(1, monthStart.addMonths(-2), monthStart.addMonths(-1).addDays(-1), 3 * d::kDayMs, false);
    job(3, monthStart.addMonths(-1), monthStart.addDays(-1), 2 * 3'600'000, true);
    job(1, monthStart.addMonths(-1), monthStart.addDays(-1), 3'600'000, false);
    holds.append(Hold{merchantid, QString::fromLatin1(kCrypto), QStringLiteral("shop.fund_hold_cause_4"), t - 3 * d::kDayMs});
    bills.append(Bill{merchantid, QStringLiteral("MYR"), QStringLiteral("2500"), QStringLiteral("0")});
    // The rules are replaced, whereas the lists above are added to, and pointsVersion keeps its
    // value.
    pointsRules = {Json{{"asset", "PTS"}, {"kinds", Json::array({1, 3})}, {"countries", Json::array({"MY", "SG"})}},
                   Json{{"asset", "PTS"}, {"kinds", Json::array({2})}, {"countries", Json::array()}}};
    return {QStringLiteral("shop funds: store ") + merchantid + QStringLiteral(" has ") + QString::number(lines.size()) +
                QStringLiteral(" statement lines over 400 days (MYR, points, ETH), ") + QString::number(made.size()) +
                QStringLiteral(" weekly settlements and three export jobs; as its owner: My stores, the store, Funds"),
            QStringLiteral("shop points rules: ") + QString::number(pointsRules.size()) +
                QStringLiteral(" rules on /admin/shop_points for platform staff (saved with the authenticator code)")};
}

void ShopFundPeer::savePointsMeanwhile(QList<Json> rules) {
    // Acts as a save by somebody else: the raised version makes the next save that still carries
    // the old one end in shop.conflict. The rules are taken as given, without the checks that
    // points makes.
    pointsRules = std::move(rules);
    pointsVersion += 1;
}

void ShopFundPeer::install(TestPeer& api) {
    namespace f = shop_fund_peer_detail;
    // The path is captured by value because the handler outlives this loop. It is kept without the
    // /api/v1 prefix, and that short form is what answer compares and what keys m_bodies.
    for (const QStringList* list : {&f::kMerchantPaths, &f::kAdminPaths})
        for (const QString& path : *list)
            api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
                SealedReply reply = answer(path, call);
                // The longer of the two delays wins, they are not added: a reply held for 500 ms
                // under a latency of 200 ms still takes 500.
                reply.holdMs = std::max(reply.holdMs, m_shop->latencyMs);
                return reply;
            });
}

SealedReply ShopFundPeer::answer(const QString& path, const SealedCall& call) {
    namespace d = shop_promo_peer_detail;
    // Anything but an object becomes an empty one, so the code below can look up keys without
    // testing the type again.
    const Json body = call.body.is_object() ? call.body : Json::object();
    // Recorded before any check, so a test also finds the bodies of calls that were refused.
    m_bodies[path].append(body);
    // Admin paths leave here, ahead of the shop's feature switch and the store checks; points
    // makes its own staff check.
    if (path.startsWith(QLatin1String("/admin/"))) return points(path, body, call.session);
    if (m_shop->featureOff) return d::failure(QStringLiteral("feature.off"));
    const QString sn = call.session.sn;
    if (sn.isEmpty()) return d::failure(QStringLiteral("shop.login_required"), QStringLiteral("Sign in first"));
    const QString merchantid = d::text(body, "merchantid");
    bool known = false;
    for (const ShopPeer::Store& s : m_shop->stores()) known = known || s.merchantid == merchantid;
    if (!known) return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("No such store"));
    if (!finance(merchantid, sn))
        return d::failure(QStringLiteral("shop.forbidden"), QStringLiteral("Only the store's finance staff see its money"));
    if (path == QLatin1String("/shop/m/fund/summary")) return summary(merchantid);
    if (path == QLatin1String("/shop/m/fund/statements")) {
        SealedReply r = statements(merchantid, body);
        // Only the daily view takes this delay, which lets a test have a monthly reply overtake a
        // daily one that was asked earlier.
        if (d::text(body, "period") == QLatin1String("D")) r.holdMs = holdDailyMs;
        return r;
    }
    if (path == QLatin1String("/shop/m/fund/settles")) return settlePage(merchantid, body);
    if (path == QLatin1String("/shop/m/fund/exports")) return exportList(merchantid);
    if (path == QLatin1String("/shop/m/fund/export")) return askExport(merchantid, body, sn);
    if (path == QLatin1String("/shop/m/fund/export/get")) return exportLink(merchantid, body);
    // Whatever path is left is taken for the stats call, so a new entry in kMerchantPaths needs
    // its own branch above this line.
    return stats(merchantid, body);
}

SealedReply ShopFundPeer::stepped(const QString& path, const Json& body, const QString& sn,
                                  const std::function<SealedReply()>& apply) {
    // Without an auth peer the write happens at once. With one, authenticatorStep receives it, so
    // callers must keep all their changes inside apply and make none beforehand.
    if (!m_auth) return apply();
    return m_auth->authenticatorStep(path, body, sn, apply);
}

SealedReply ShopFundPeer::summary(const QString& merchantid) const {
    namespace f = shop_fund_peer_detail;
    const QDate last = today();
    QList<QString> order;
    QHash<QString, BigInt> pending, reserve, settled, inFlight;
    for (const Line& l : lines) {
        // Off-platform sales take no part in the escrow figures and are summed separately further
        // down. Since order is filled from the lines that pass here, an asset that has settlements
        // but no such line does not appear in the reply.
        if (l.merchantid != merchantid || l.offPlatform()) continue;
        if (!order.contains(l.asset)) order.append(l.asset);
        // Strictly later than seven days ago means seven days with today included; the 30-day
        // windows work the same way.
        if (l.day > last.addDays(-7))
            pending[l.asset] += f::big(l.paid) - f::big(l.refunded) - f::big(l.fee);
        if (l.day > last.addDays(-30)) reserve[l.asset] += f::big(l.paid) * 5 / 100;
    }
    for (const Settle& s : settles) {
        if (s.merchantid != merchantid) continue;
        if (s.state == 3) settled[s.asset] += f::big(s.net);
        if (s.state == 2) inFlight[s.asset] += f::big(s.net);
    }
    // The money asset first, then the others as they first sold.
    std::stable_sort(order.begin(), order.end(), [](const QString& a, const QString& b) {
        // All assets other than MYR compare as equal, so the stable sort moves MYR to the front
        // and leaves the rest in order of first appearance.
        return a == QLatin1String("MYR") && b != QLatin1String("MYR");
    });
    Json escrow = Json::array();
    for (const QString& asset : order)
        escrow.push_back(Json{{"asset", toStd(asset)},
                              {"pending", pending.value(asset).str()},
                              {"reserve", reserve.value(asset).str()},
                              {"settled_total", settled.value(asset).str()},
                              {"in_flight", inFlight.value(asset).str()}});
    Json billList = Json::array();
    for (const Bill& b : bills)
        if (b.merchantid == merchantid)
            billList.push_back(Json{{"asset", toStd(b.asset)}, {"outstanding", toStd(b.outstanding)}, {"overdue", toStd(b.overdue)}});
    Json holdList = Json::array();
    for (const Hold& h : holds)
        if (h.merchantid == merchantid) {
            Json j{{"since_ms", h.sinceMs}, {"cause_key", toStd(h.causeKey)}};
            if (!h.asset.isEmpty()) j["asset"] = toStd(h.asset);
            holdList.push_back(j);
        }
    // The map sorts by method and then by asset, which keeps the order of the reply independent of
    // the order of the lines.
    QMap<std::pair<qint64, QString>, std::pair<BigInt, BigInt>> off;
    for (const Line& l : lines)
        if (l.merchantid == merchantid && l.offPlatform() && l.day > last.addDays(-30)) {
            auto& sums = off[{l.method, l.asset}];
            sums.first += f::big(l.paid);
            sums.second += f::big(l.refunded);
        }
    Json offList = Json::array();
    for (auto it = off.cbegin(); it != off.cend(); ++it) {
        Json j{{"method", it.key().first}, {"asset", toStd(it.key().second)}, {"received_30d", it.value().first.str()},
               {"refunded_30d", it.value().second.str()}};
        f::putFacts(j, it.key().second);
        offList.push_back(j);
    }
    return SealedReply::success(Json{{"escrow", escrow},
                                     {"bills", billList},
                                     {"holds", holdList},
                                     {"off_platform", offList},
                                     {"today", toStd(f::day(last))},
                                     {"tz", toStd(tz)}});
}

SealedReply ShopFundPeer::statements(const QString& merchantid, const Json& body) const {
    namespace d = shop_promo_peer_detail;
    namespace f = shop_fund_peer_detail;
    const QString period = d::text(body, "period");
    const bool monthly = period == QLatin1String("M");
    const QString from = d::text(body, "from"), to = d::text(body, "to");
    static const QRegularExpression dayRe(QStringLiteral("^D\\d{4}-\\d{2}-\\d{2}$"));
    static const QRegularExpression monthRe(QStringLiteral("^M\\d{4}-\\d{2}$"));
    const QRegularExpression& re = monthly ? monthRe : dayRe;
    // Once both ends have passed the same pattern they share prefix and width, so comparing them
    // as text compares dates. Equal ends are allowed and mean a single period.
    if ((!monthly && period != QLatin1String("D")) || !re.match(from).hasMatch() || !re.match(to).hasMatch() || from > to)
        return d::failure(QStringLiteral("shop.bad_request"), QStringLiteral("No such statement window"));
    QMap<QString, f::Summed> sums;  // keyed so that newer periods come first when walked backwards
    bool older = false;
    for (const Line& l : lines) {
        if (l.merchantid != merchantid) continue;
        const QString p = f::periodOf(l.day, monthly);
        // A line before the window adds nothing to the sums, but it tells the client through
        // has_more that earlier periods exist.
        if (p < from) {
            older = true;
            continue;
        }
        if (p > to) continue;
        // The map is read backwards to get the newest period first, which would also turn the
        // methods round. Storing 9 - method undoes that: method 1 is stored as 8 and method 5 as
        // 4, so backwards 1 comes before 5. This needs methods of one digit.
        const QString key = p + QLatin1Char('|') + QString::number(9 - l.method) + QLatin1Char('|') + l.asset;
        f::Summed& s = sums[key];
        s.period = p;
        s.asset = l.asset;
        s.method = l.method;
        s.orders += l.orders;
        s.paid += f::big(l.paid);
        s.refunded += f::big(l.refunded);
        s.fee += f::big(l.fee);
        s.subsidy += f::big(l.subsidy);
        s.settled += f::big(l.settled);
        s.reserveIn += f::big(l.reserveIn);
        s.reserveOut += f::big(l.reserveOut);
        s.adjusted += f::big(l.adjusted);
    }
    Json items = Json::array();
    bool truncated = false;
    // The end iterator points past the last entry, hence the step back before reading; an empty
    // map never enters the loop. truncated is set only when a further line is waiting, so a result
    // of exactly replyLines lines is reported as complete.
    for (auto it = sums.cend(); it != sums.cbegin();) {
        --it;
        if (int(items.size()) >= replyLines) {
            truncated = true;
            break;
        }
        items.push_back(f::lineJson(it.value()));
    }
    return SealedReply::success(Json{{"items", items}, {"has_more", older}, {"truncated", truncated}});
}

SealedReply ShopFundPeer::settlePage(const QString& merchantid, const Json& body) const {
    namespace d = shop_promo_peer_detail;
    QList<const Settle*> mine;
    for (const Settle& s : settles)
        if (s.merchantid == merchantid) mine.append(&s);
    // A cursor for which wholeAt yields no value turns into -1 and is refused. A cursor equal to
    // the number of settlements is accepted and gives an empty page.
    const qint64 at = d::wholeAt(body, "cursor", 0).value_or(-1);
    if (at < 0 || at > mine.size()) return d::failure(QStringLiteral("shop.bad_request"), QStringLiteral("No such page"));
    Json items = Json::array();
    for (qint64 i = at; i < std::min<qint64>(mine.size(), at + kSettlePage); ++i) {
        const Settle& s = *mine[i];
        Json j{{"settleid", toStd(s.settleid)}, {"asset", toStd(s.asset)}, {"gross", toStd(s.gross)}, {"fee", toStd(s.fee)},
               {"reserve", toStd(s.reserve)}, {"net", toStd(s.net)},     {"deduct", toStd(s.deduct)}, {"kind", s.kind},
               {"state", s.state},                 {"due_ms", s.dueMs},           {"done_ms", s.doneMs}};
        if (!s.failCode.isEmpty()) j["fail_code"] = toStd(s.failCode);
        items.push_back(j);
    }
    // An empty next ends the paging: with 45 settlements and pages of 20, cursor 40 would return
    // five items, and 60 is past the end.
    const qint64 next = at + kSettlePage;
    return SealedReply::success(Json{{"items", items}, {"next", next < mine.size() ? std::to_string(next) : std::string()}});
}

Json ShopFundPeer::exportJson(const Export& job) const {
    const qint64 state = exportState(job);
    // from_ms and to_ms form a half-open span, so to_ms is midnight after the last day: an export
    // up to 2024-03-31 gives 1 April, 00:00. The from and to texts keep the last day itself.
    Json j{{"exportid", toStd(job.exportid)},
           {"kind", job.kind},
           {"from_ms", QDateTime(job.from, QTime(0, 0)).toMSecsSinceEpoch()},
           {"to_ms", QDateTime(job.to.addDays(1), QTime(0, 0)).toMSecsSinceEpoch()},
           {"state", state},
           {"requester_sn", toStd(job.requesterSn)},
           {"requester_name", toStd(job.requesterName)},
           {"from", toStd(shop_fund_peer_detail::day(job.from))},
           {"to", toStd(shop_fund_peer_detail::day(job.to))}};
    // The same sum as the last bound in exportState, so the time shown is the moment at which the
    // job turns from 3 to 5. Both places must change together.
    if (state == 3 || state == 5) j["expire_ms"] = job.askedMs + kQueuedMs + kPrepareMs + kReadyMs;
    return j;
}

SealedReply ShopFundPeer::exportList(const QString& merchantid) const {
    Json items = Json::array();
    for (const Export& e : exports)
        if (e.merchantid == merchantid) items.push_back(exportJson(e));
    return SealedReply::success(Json{{"items", items}});
}

SealedReply ShopFundPeer::askExport(const QString& merchantid, const Json& body, const QString& sn) {
    namespace d = shop_promo_peer_detail;
    // answer has already asked for the finance right; this asks for ownership on top, so finance
    // staff may see the export list but not add to it.
    if (!owner(merchantid, sn))
        return d::failure(QStringLiteral("shop.forbidden"), QStringLiteral("Only the store's owner exports its statements"));
    const qint64 kind = d::wholeAt(body, "kind", 0).value_or(0);
    const QDate from = QDate::fromString(d::text(body, "from"), QStringLiteral("yyyy-MM-dd"));
    const QDate to = QDate::fromString(d::text(body, "to"), QStringLiteral("yyyy-MM-dd"));
    // Unreadable text gives an invalid QDate and ends here. The difference may reach 92, which
    // allows 93 days with both ends counted: 2024-01-01 to 2024-04-02 passes, one day more does
    // not.
    if ((kind != 1 && kind != 3) || !from.isValid() || !to.isValid() || from > to || to > today() ||
        from.daysTo(to) > 92)
        return d::failure(QStringLiteral("shop.bad_request"), QStringLiteral("No such export"));
    // The id and the asking time are taken when the step is applied, so a call whose step is not
    // applied uses up no id and the job's age starts with the real creation.
    return stepped(QStringLiteral("/shop/m/fund/export"), body, sn, [this, merchantid, kind, from, to, sn] {
        Export e;
        e.merchantid = merchantid;
        e.exportid = QString::number(m_nextExport++);
        e.kind = kind;
        e.from = from;
        e.to = to;
        e.askedMs = now();
        e.requesterSn = sn;
        e.requesterName = sn == m_shop->merchant.ownerSn ? QStringLiteral("shopowner") : QString();
        exports.prepend(e);
        return SealedReply::success(Json{{"exportid", toStd(e.exportid)}});
    });
}

SealedReply ShopFundPeer::exportLink(const QString& merchantid, const Json& body) const {
    namespace d = shop_promo_peer_detail;
    const QString id = d::text(body, "exportid");
    for (const Export& e : exports) {
        // An id that belongs to another store is skipped and ends in the same answer as an unknown
        // id.
        if (e.merchantid != merchantid || e.exportid != id) continue;
        if (exportState(e) != 3) return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("This file is no longer there"));
        // Made from the job's own id and asking time, so repeated calls for one job return the
        // same address.
        const QByteArray sig = QCryptographicHash::hash((e.exportid + QString::number(e.askedMs)).toUtf8(), QCryptographicHash::Sha256);
        return SealedReply::success(Json{{"url", "https://files.zemko.test/exports/" + toStd(e.exportid) + ".csv?sig=" +
                                                    sig.toHex().left(24).toStdString()}});
    }
    return d::failure(QStringLiteral("shop.not_found"), QStringLiteral("No such export"));
}

SealedReply ShopFundPeer::stats(const QString& merchantid, const Json& body) const {
    namespace d = shop_promo_peer_detail;
    namespace f = shop_fund_peer_detail;
    const QDate from = QDate::fromString(d::text(body, "from"), QStringLiteral("yyyy-MM-dd"));
    const QDate to = QDate::fromString(d::text(body, "to"), QStringLiteral("yyyy-MM-dd"));
    if (!from.isValid() || !to.isValid() || from > to || from.daysTo(to) > 366)
        return d::failure(QStringLiteral("shop.bad_request"), QStringLiteral("No such span"));
    // One row per day, pay method, asset and side, as the console's dashboard has them.
    struct Sum {
        qint64 orders = 0, refundN = 0;
        BigInt gmv = 0, refunded = 0;
    };
    QMap<QDate, QMap<std::pair<qint64, QString>, Sum>> days;
    // Naming the key is enough to create the entry, so a day without sales still appears in the
    // reply, with empty rows. The map also puts the days in date order.
    for (QDate at = from; at <= to; at = at.addDays(1)) days[at];
    for (const Line& l : lines) {
        if (l.merchantid != merchantid || l.day < from || l.day > to) continue;
        Sum& sum = days[l.day][{l.method, l.asset}];
        sum.orders += l.orders;
        sum.gmv += f::big(l.paid);
        sum.refunded += f::big(l.refunded);
        // This counts statement lines with a refund, not refunded orders: a line of nine orders
        // adds at most 1.
        if (f::big(l.refunded) > 0) sum.refundN += 1;
    }
    Json dayList = Json::array();
    for (auto it = days.cbegin(); it != days.cend(); ++it) {
        Json rows = Json::array();
        for (auto r = it.value().cbegin(); r != it.value().cend(); ++r) {
            const Sum& sum = r.value();
            // Only the orders and the two amounts come from the lines. The buyers are derived,
            // nine orders giving 9 - 2 = 7, and the remaining counts and times are fixed at 0.
            rows.push_back(Json{{"method", r.key().first},
                                {"asset", toStd(r.key().second)},
                                {"off_platform", r.key().first == 4 || r.key().first == 5},
                                {"orders", sum.orders},
                                {"paid_n", sum.orders},
                                {"gmv", sum.gmv.str()},
                                {"refunded", sum.refunded.str()},
                                {"refund_n", sum.refundN},
                                {"dispute_n", 0},
                                {"cancel_n", 0},
                                {"agree_n", 0},
                                {"buyers", sum.orders - sum.orders / 4},
                                {"judge_p50_ms", 0},
                                {"qr_conf_p50_ms", 0}});
        }
        dayList.push_back(Json{{"day", toStd(f::day(it.key()))}, {"rows", rows}});
    }
    Json hot = Json::array();
    int n = 0;
    for (const ShopPeer::Product& p : m_shop->products()) {
        // n rises only for this store's products, so the first five in catalogue order are taken,
        // with made-up sales of 40, 33, 26, 19 and 12.
        if (p.merchantid != merchantid || n >= 5) continue;
        hot.push_back(Json{{"merchantid", toStd(merchantid)},
                           {"productid", toStd(p.productid)},
                           {"title", toStd(p.title.en)},
                           {"sales_30d", 40 - n * 7}});
        ++n;
    }
    return SealedReply::success(Json{{"from", toStd(f::day(from))},
                                     {"to", toStd(f::day(to))},
                                     {"tz", toStd(tz)},
                                     {"days", dayList},
                                     {"hot", hot}});
}

SealedReply ShopFundPeer::points(const QString& path, const Json& body, const PeerSession& session) {
    namespace d = shop_promo_peer_detail;
    // Comes before the split into reading and saving, so both need staff rights.
    if (auto refusal = staffRefusal(m_staff, session)) return *refusal;
    if (path.endsWith(QLatin1String("/get"))) {
        Json rules = Json::array();
        for (const Json& r : pointsRules) rules.push_back(r);
        return SealedReply::success(Json{{"rules", rules}, {"version", std::to_string(pointsVersion)}});
    }
    return stepped(path, body, session.sn, [this, body] {
        // Compared inside the step, against the version at the time of saving: a save that slips
        // in before the step is applied still leads to a conflict.
        if (d::text(body, "version") != QString::number(pointsVersion))
            return d::failure(QStringLiteral("shop.conflict"), QStringLiteral("Another staff member saved the rules meanwhile"));
        const Json& rules = body.value("rules", Json());
        if (!rules.is_array()) return d::failure(QStringLiteral("shop.bad_points_rule"), QStringLiteral("No rules"));
        QSet<QString> regions;
        for (const CountryLang& c : CountryLang::table()) regions.insert(c.isoCode);
        // Rules are gathered here and take effect only after the last one has passed, so one bad
        // rule leaves the old set and its version in place. Each is rebuilt from three keys, which
        // drops any other field that was sent.
        QList<Json> kept;
        for (const Json& r : rules) {
            const bool points = r.is_object() && r.value("asset", Json()) == Json("PTS");
            const Json kinds = r.is_object() ? r.value("kinds", Json()) : Json();
            const Json countries = r.is_object() ? r.value("countries", Json()) : Json();
            // The kinds must not be empty, but the countries may be, as in the second seeded rule.
            bool ok = points && kinds.is_array() && !kinds.empty() && countries.is_array();
            // Once a rule has failed, the loops run over an empty array instead, so a value of the
            // wrong type is never walked. Within a loop the type test stands before get for the
            // same reason.
            for (const Json& k : ok ? kinds : Json::array()) ok = ok && k.is_number_integer() && k.get<qint64>() >= 1 && k.get<qint64>() <= 3;
            for (const Json& c : ok ? countries : Json::array())
                ok = ok && c.is_string() && regions.contains(toQString(c.get<std::string>()));
            if (!ok) return d::failure(QStringLiteral("shop.bad_points_rule"), QStringLiteral("A rule names no store kind or an unknown one"));
            kept.append(Json{{"asset", "PTS"}, {"kinds", kinds}, {"countries", countries}});
        }
        pointsRules = kept;
        pointsVersion += 1;
        return SealedReply::success(Json{{"version", std::to_string(pointsVersion)}});
    });
}

}  // namespace zk::peer
