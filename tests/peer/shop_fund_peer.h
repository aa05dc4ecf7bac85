// A store's money as the demo marketplace keeps it, below "/api/v1", on a
// scripted clock (nowMs):
// - store staff (the owner, or a member holding "finance"): the summary
//   ("/shop/m/fund/summary": escrow, bills, holds, 30 days off the platform,
//   "today" and "tz"), statements ("/shop/m/fund/statements", daily or monthly
//   lines of a window of periods, newest first, at most replyLines a reply:
//   a longer window is cut at the limit and marked "truncated"; "has_more"
//   when older lines exist), settlements ("/shop/m/fund/settles", weekly, in
//   all five states, 10 a page by cursor), export jobs ("/shop/m/fund/exports")
//   whose state follows the clock (queued, generating, ready for a day, then
//   expired; some fail) and their https links ("/shop/m/fund/export/get"),
//   and statistics ("/shop/m/stats": per day a row per pay method, asset and
//   side with its counts and money, and the products sold most);
// - the owner only: asking for an export ("/shop/m/fund/export"), behind an
//   AuthPeer plan answered with the authenticator code;
// - platform staff of AdminPeer: the points rules ("/admin/shop/points/get",
//   and behind a plan "/admin/shop/points/save"), under a version: a stale one
//   is "shop.conflict", a rule of another asset, without store kinds or with a
//   kind or country code that does not exist is "shop.bad_points_rule".
// The demo seed sells in MYR (balance, cash at the counter, a payment QR code),
// points and ETH ("1:0", 18 decimals) for 400 days up to the seeding day, with
// one busy day of more lines than a reply of 6 holds.
#pragma once

#include "core/json.h"
#include "peer/test_peer.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace zk::peer {

class AdminPeer;
class AuthPeer;
class ShopPeer;

class ShopFundPeer {
public:
    static constexpr int kSettlePage = 10;
    static constexpr const char* kCrypto = "1:0";  // ETH on network 1, 18 decimals
    static constexpr qint64 kQueuedMs = 5'000;     // an export waits this long, then is prepared for
    static constexpr qint64 kPrepareMs = 10'000;   // this long, then stays ready for
    static constexpr qint64 kReadyMs = 86'400'000;  // a day before it expires

    // One statement line of a day: minor units as decimal text.
    struct Line {
        QString merchantid;
        QDate day;
        QString asset;
        qint64 method = 1;
        qint64 orders = 0;
        QString paid = QStringLiteral("0"), refunded = QStringLiteral("0"), fee = QStringLiteral("0");
        QString subsidy = QStringLiteral("0"), settled = QStringLiteral("0");
        QString reserveIn = QStringLiteral("0"), reserveOut = QStringLiteral("0"), adjusted = QStringLiteral("0");
        bool offPlatform() const { return method == 4 || method == 5; }
    };
    struct Settle {
        QString merchantid, settleid, asset;
        QString gross, fee, reserve, net, deduct = QStringLiteral("0");
        qint64 kind = 1, state = 1, dueMs = 0, doneMs = 0;
        QString failCode;
    };
    struct Export {
        QString merchantid, exportid;
        qint64 kind = 1;
        QDate from, to;
        qint64 askedMs = 0;
        QString requesterSn, requesterName;
        bool fails = false;
    };
    struct Hold {
        QString merchantid, asset, causeKey;
        qint64 sinceMs = 0;
    };
    struct Bill {
        QString merchantid, asset, outstanding, overdue;
    };

    explicit ShopFundPeer(ShopPeer* shop) : m_shop(shop) {}
    // The staff and their plans; both outlive this. Without staff the points
    // calls answer "system.permission_denied"; without plans writes go through at once.
    void attach(AdminPeer* staff, AuthPeer* auth);

    // The clock (epoch ms); the wall clock when unset. "today" is its local day.
    std::function<qint64()> nowMs;
    QString tz = QStringLiteral("Asia/Kuala_Lumpur");
    int replyLines = 48;  // lines a statements reply holds at most
    int holdDailyMs = 0;  // a daily statements reply waits this long (a slow tab)

    QList<Line> lines;
    QList<Settle> settles;
    QList<Export> exports;
    QList<Hold> holds;
    QList<Bill> bills;
    // The points rules ({"asset", "kinds", "countries"}) and their version.
    QList<Json> pointsRules;
    qint64 pointsVersion = 1;

    // The demo store's money: 400 days of sales up to today, weekly
    // settlements, three export jobs, a hold and a bill; two points rules. The
    // lines zemko-peer prints.
    QStringList seedDemo(const QString& merchantid = QStringLiteral("1001"));
    // Another staff member saves the points rules meanwhile.
    void savePointsMeanwhile(QList<Json> rules);
    // The job's state at the present time.
    qint64 exportState(const Export& job) const;
    QDate today() const;

    // What was asked: every call's body by path, in order.
    int posts(const QString& path) const { return int(m_bodies.value(path).size()); }
    QList<Json> bodies(const QString& path) const { return m_bodies.value(path); }

    void install(TestPeer& api);
    SealedReply answer(const QString& path, const SealedCall& call);

private:
    qint64 now() const;
    bool finance(const QString& merchantid, const QString& sn) const;
    bool owner(const QString& merchantid, const QString& sn) const;
    SealedReply stepped(const QString& path, const Json& body, const QString& sn, const std::function<SealedReply()>& apply);

    SealedReply summary(const QString& merchantid) const;
    SealedReply statements(const QString& merchantid, const Json& body) const;
    SealedReply settlePage(const QString& merchantid, const Json& body) const;
    SealedReply exportList(const QString& merchantid) const;
    SealedReply askExport(const QString& merchantid, const Json& body, const QString& sn);
    SealedReply exportLink(const QString& merchantid, const Json& body) const;
    SealedReply stats(const QString& merchantid, const Json& body) const;
    SealedReply points(const QString& path, const Json& body, const PeerSession& session);
    Json exportJson(const Export& job) const;

    ShopPeer* m_shop;
    AdminPeer* m_staff = nullptr;
    AuthPeer* m_auth = nullptr;
    QHash<QString, QList<Json>> m_bodies;
    qint64 m_nextExport = 7300001;
};

}  // namespace zk::peer
