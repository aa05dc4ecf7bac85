/*
 * Builds the statistics records from a reply, working from the outside in: ShopStats::of reads the
 * span and its two lists, each day reads its rows, and one helper collects the entries. An entry
 * whose identifying field is unusable yields nullopt and is left out, while its neighbours are
 * kept. A separate function formats a date in the same shape that the day check accepts.
 */
#include "models/shop/common/shop_stats.h"

#include "models/staff/shop_ops/shop_ops_read.h"

#include <QRegularExpression>

namespace zk {

namespace shop_stats_model_detail {

// T must offer a static maybe that returns an optional. The order of the list is kept, and dropped
// entries leave no gap or trace.
template <typename T>
QList<T> itemsOf(const Json& value) {
    QList<T> out;
    for (const Json& e : shop_ops_read::list(value))
        if (std::optional<T> one = T::maybe(e)) out.append(std::move(*one));
    return out;
}

bool dayOk(const QString& text) {
    // Anchoring makes the whole text match, so a day with a time behind it fails. Only the shape
    // is tested: "0000-99-99" passes.
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{4}-[0-9]{2}-[0-9]{2}")));
    return re.match(text).hasMatch();
}

}  // namespace shop_stats_model_detail

std::optional<ShopStatsRow> ShopStatsRow::maybe(const Json& value) {
    namespace r = shop_ops_read;
    const Json& m = r::map(value);
    ShopStatsRow row;
    row.asset = shopOpsAsset(r::at(m, "asset"));
    // The asset is half of the row's key, so a row without one could not be grouped and is given
    // up before its counts are read.
    if (row.asset.isEmpty()) return std::nullopt;
    row.method = r::pos(r::at(m, "method"));
    row.offPlatform = r::flag(r::at(m, "off_platform"));
    row.orders = r::pos(r::at(m, "orders"));
    row.paidN = r::pos(r::at(m, "paid_n"));
    row.gmv = shopOpsCount(r::at(m, "gmv"));
    row.refunded = shopOpsCount(r::at(m, "refunded"));
    row.refundN = r::pos(r::at(m, "refund_n"));
    row.disputeN = r::pos(r::at(m, "dispute_n"));
    row.cancelN = r::pos(r::at(m, "cancel_n"));
    row.agreeN = r::pos(r::at(m, "agree_n"));
    row.buyers = r::pos(r::at(m, "buyers"));
    row.judgeP50Ms = r::pos(r::at(m, "judge_p50_ms"));
    row.qrConfP50Ms = r::pos(r::at(m, "qr_conf_p50_ms"));
    return row;
}

// Method 3 and asset "A" give "3|A". The platform side is not part of the key, so rows that differ
// only in offPlatform share a group.
QString ShopStatsRow::key() const { return QString::number(method) + QLatin1Char('|') + asset; }

std::optional<ShopStatsDay> ShopStatsDay::maybe(const Json& value) {
    namespace r = shop_ops_read;
    namespace d = shop_stats_model_detail;
    const Json& m = r::map(value);
    ShopStatsDay day;
    day.day = r::text(r::at(m, "day"));
    if (!d::dayOk(day.day)) return std::nullopt;
    // A day whose rows are all dropped is still returned, with an empty list.
    day.rows = d::itemsOf<ShopStatsRow>(r::at(m, "rows"));
    return day;
}

std::optional<ShopStatsHot> ShopStatsHot::maybe(const Json& value) {
    namespace r = shop_ops_read;
    const Json& m = r::map(value);
    ShopStatsHot hot;
    hot.merchantid = shopOpsId(r::at(m, "merchantid"));
    if (hot.merchantid.isEmpty()) return std::nullopt;
    hot.title = r::text(r::at(m, "title"));
    hot.sales30d = shopOpsCount(r::at(m, "sales_30d"));
    return hot;
}

ShopStats ShopStats::of(const Json& value) {
    namespace r = shop_ops_read;
    namespace d = shop_stats_model_detail;
    const Json& m = r::map(value);
    ShopStats s;
    // Unlike the days in the list, the two ends of the span do not go through dayOk and may hold
    // any text.
    s.from = r::text(r::at(m, "from"));
    s.to = r::text(r::at(m, "to"));
    s.tz = r::text(r::at(m, "tz"));
    s.days = d::itemsOf<ShopStatsDay>(r::at(m, "days"));
    s.hot = d::itemsOf<ShopStatsHot>(r::at(m, "hot"));
    return s;
}

QString adminShopUtcDay(const QDate& date) {
    // Zero padding keeps the width fixed, so text order equals date order: month 3 becomes "03".
    // No time zone is converted here, so the caller must pass a date that is already in UTC. An
    // invalid QDate has zero fields and gives "0000-00-00".
    return QStringLiteral("%1-%2-%3")
        .arg(date.year(), 4, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.day(), 2, 10, QLatin1Char('0'));
}

}  // namespace zk
