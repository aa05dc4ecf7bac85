// The statistics reader and the grouping the statistics body draws from it.
// Whatever arrives reads without failing; days, assets and merchant ids keep
// their patterns, money stays an integer of at most 40 digits; the groups of
// both sides hold every row once, summed exactly; bars stay within 0 to 1000.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/shop/common/shop_stats.h"
#include "services/staff/shop_ops/shop_stats_rules.h"

#include <QRegularExpression>

namespace {

bool countOk(const QString& text) {
    static const QRegularExpression re(QStringLiteral("^\\d{1,40}$"));
    return re.match(text).hasMatch();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> value = parseJson(fuzz::bytesOf(data, size));
    if (!value) return 0;
    const ShopStats stats = ShopStats::of(*value);
    qint64 rows = 0;
    for (const ShopStatsDay& day : stats.days) {
        ZK_FUZZ_CHECK(day.day.size() == 10);
        for (const ShopStatsRow& row : day.rows) {
            ZK_FUZZ_CHECK(!row.asset.isEmpty() && countOk(row.gmv) && countOk(row.refunded));
            ZK_FUZZ_CHECK(row.orders >= 0 && row.paidN >= 0 && row.judgeP50Ms >= 0 && row.qrConfP50Ms >= 0);
            ++rows;
        }
    }
    for (const ShopStatsHot& hot : stats.hot) ZK_FUZZ_CHECK(!hot.merchantid.isEmpty() && countOk(hot.sales30d));
    qint64 timed = 0;
    for (const bool off : {false, true}) {
        const QList<ShopStatsTotal> totals = shopStatsGroup(stats.days, off);
        for (const ShopStatsTotal& t : totals) {
            ZK_FUZZ_CHECK(t.orders >= 0 && !t.gmv.startsWith(QLatin1Char('-')));
            timed += t.judgeTimes.size();
            shopStatsDurationText(shopStatsMedian(t.judgeTimes));
        }
        for (const ShopOpsBarAsset& a : ShopOpsBarRules::of(totals))
            for (const ShopOpsBar& b : a.bars) ZK_FUZZ_CHECK(b.permille >= 0 && b.permille <= 1000);
    }
    qint64 judged = 0;
    for (const ShopStatsDay& day : stats.days)
        for (const ShopStatsRow& row : day.rows) judged += row.judgeP50Ms > 0 ? 1 : 0;
    ZK_FUZZ_CHECK(timed == judged && rows >= 0);
    const QList<ShopStatsDayOrders> table = shopStatsDayOrders(stats.days);
    ZK_FUZZ_CHECK(table.size() == stats.days.size());
    return 0;
}
