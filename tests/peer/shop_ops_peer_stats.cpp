// The console's dashboard of the test server: ninety local days of rows per
// pay method, asset and side, answered for the days asked.
#include "peer/shop_ops_peer.h"

#include <QDateTime>

namespace zk::peer {

namespace shop_ops_peer_stats_detail {

// The same number for the same day and purpose.
quint32 roll(int day, int salt) {
    quint32 x = quint32(day) * 2654435761u + quint32(salt) * 40503u + 977u;
    x ^= x >> 13;
    x *= 0x5bd1e995u;
    x ^= x >> 15;
    return x;
}

QString dayText(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }

struct Kind {
    int method;
    const char* asset;
    bool off;
    qint64 each;  // minor units an order
};

// Balance, points and ETH on the platform; cash and the payment code in ringgit and ETH off it.
constexpr Kind kKinds[] = {
    {1, "MYR", false, 4200}, {2, "PTS", false, 350}, {3, "1:0", false, 20'000'000'000'000'000LL},
    {4, "MYR", true, 2600},  {5, "MYR", true, 1800}, {5, "1:0", true, 15'000'000'000'000'000LL},
};

SealedReply failure(const char* key, const QString& message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), message);
}

}  // namespace shop_ops_peer_stats_detail

QStringList ShopOpsPeer::seedDashboard() {
    namespace d = shop_ops_peer_stats_detail;
    const QDate today = QDateTime::fromMSecsSinceEpoch(m_now()).date();
    dashDays.clear();
    for (int k = 0; k < 90; ++k) {
        const QDate day = today.addDays(-k);
        Json rows = Json::array();
        for (const d::Kind& kind : d::kKinds) {
            const quint32 r = d::roll(k, kind.method * 10 + (kind.off ? 1 : 0));
            const bool big = k == 3 && kind.method == 3 && !kind.off;
            // Most days sell in every kind; some kinds skip a day now and then.
            if (k > 0 && !big && r % 10 == 0) continue;
            const qint64 orders = 3 + qint64(r % 40) / (kind.method == 3 ? 8 : 1);
            const qint64 paid = orders - qint64(r % 3);
            const qint64 refunds = qint64(r / 7 % 4);
            const qint64 disputes = kind.off ? 0 : qint64(r / 11 % 3);
            Json row{{"method", kind.method},
                     {"asset", kind.asset},
                     {"off_platform", kind.off},
                     {"orders", orders},
                     {"paid_n", paid},
                     {"gmv", big ? std::string(kDashBig) : std::to_string(paid * kind.each)},
                     {"refunded", std::to_string(refunds * kind.each)},
                     {"refund_n", refunds},
                     {"dispute_n", disputes},
                     {"cancel_n", qint64(r / 13 % 3)},
                     {"agree_n", disputes > 0 ? qint64(1) : qint64(0)},
                     {"buyers", orders - orders / 4},
                     // A day's median: judging on the platform's disputes, confirming off it by payment code.
                     {"judge_p50_ms", disputes > 0 ? qint64(60'000) * (5 + qint64(r / 17 % 300)) : qint64(0)},
                     {"qr_conf_p50_ms", kind.method == 5 ? qint64(1000) * (20 + qint64(r / 19 % 900)) : qint64(0)}};
            rows.push_back(row);
        }
        dashDays.insert(day, rows);
    }
    dashHot = Json::array({Json{{"merchantid", "1001"}, {"productid", "7001"}, {"title", "Kopi Gao, 500 g"}, {"sales_30d", 482}},
                           Json{{"merchantid", "1002"}, {"productid", "7102"}, {"title", "Teh Tarik Set"}, {"sales_30d", 317}},
                           Json{{"merchantid", "1001"}, {"productid", "7003"}, {"title", ""}, {"sales_30d", 96}}});
    return {QStringLiteral("shop operations statistics: 90 local days up to ") + d::dayText(today) +
            QStringLiteral(" in MYR, points and ETH on and off the platform (Shop operations, Statistics)")};
}

SealedReply ShopOpsPeer::dashboard(const Json& body) const {
    namespace d = shop_ops_peer_stats_detail;
    const QDate from = QDate::fromString(jsonText(body.value("from", Json())), QStringLiteral("yyyy-MM-dd"));
    const QDate to = QDate::fromString(jsonText(body.value("to", Json())), QStringLiteral("yyyy-MM-dd"));
    if (!from.isValid() || !to.isValid() || from > to || from.daysTo(to) > 366)
        return d::failure("shop.bad_request", QStringLiteral("No such span"));
    Json days = Json::array();
    for (QDate at = from; at <= to; at = at.addDays(1))
        days.push_back(Json{{"day", toStd(d::dayText(at))}, {"rows", dashDays.value(at, Json::array())}});
    return SealedReply::success(Json{{"from", toStd(d::dayText(from))},
                                     {"to", toStd(d::dayText(to))},
                                     {"tz", toStd(dashTz)},
                                     {"days", days},
                                     {"hot", dashHot}});
}

}  // namespace zk::peer
