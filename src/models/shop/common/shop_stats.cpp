#include "models/shop/common/shop_stats.h"

#include "core/text/big_int.h"
#include "models/shop/common/shop_fund.h"
#include "models/shop/common/shop_read.h"

#include <QHash>

namespace zk {

namespace shop_stats_model_detail {

ShopStatsAmount amountOf(const Json& value) {
    using R = ShopFundRead;
    const Json& m = R::map(value);
    ShopStatsAmount a;
    a.asset = R::asset(R::at(m, "asset"));
    a.amount = R::amount(R::at(m, "amount"));
    a.symbol = R::text(R::at(m, "symbol"));
    a.decimals = R::decimals(R::at(m, "decimals"));
    return a;
}

}  // namespace shop_stats_model_detail

ShopStats ShopStats::of(const Json& value) {
    using R = ShopFundRead;
    namespace d = shop_stats_model_detail;
    const Json& m = R::map(value);
    ShopStats s;
    s.from = R::text(R::at(m, "from"));
    s.to = R::text(R::at(m, "to"));
    s.tz = R::text(R::at(m, "tz"));
    for (const Json& e : shop_read::list(R::at(m, "groups"))) {
        const Json& g = R::map(e);
        ShopStatsGroup group;
        group.method = R::integer(R::at(g, "method"));
        group.offPlatform = R::flag(R::at(g, "off_platform"));
        group.orders = R::integer(R::at(g, "orders"));
        group.buyers = R::integer(R::at(g, "buyers"));
        group.amount = d::amountOf(g);
        s.groups.append(group);
    }
    for (const Json& e : shop_read::list(R::at(m, "days"))) {
        const Json& row = R::map(e);
        ShopStatsDay day;
        day.day = R::text(R::at(row, "day"));
        day.orders = R::integer(R::at(row, "orders"));
        day.buyers = R::integer(R::at(row, "buyers"));
        for (const Json& a : shop_read::list(R::at(row, "amounts"))) {
            ShopStatsAmount amount = d::amountOf(a);
            if (!amount.asset.isEmpty()) day.amounts.append(amount);
        }
        s.days.append(day);
    }
    for (const Json& e : shop_read::list(R::at(m, "hot"))) {
        const Json& h = R::map(e);
        ShopStatsHot hot;
        hot.productid = R::id(R::at(h, "productid"));
        hot.title = R::text(R::at(h, "title")).trimmed();
        hot.qty = R::integer(R::at(h, "qty"));
        hot.orders = R::integer(R::at(h, "orders"));
        s.hot.append(hot);
    }
    return s;
}

qint64 ShopStats::totalOrders() const {
    qint64 n = 0;
    for (const ShopStatsDay& d : days) n += d.orders;
    return n;
}

QList<ShopStatsAmount> ShopStats::totals() const {
    QList<ShopStatsAmount> out;
    QList<BigInt> sums;
    QHash<QString, qsizetype> at;
    for (const ShopStatsDay& d : days)
        for (const ShopStatsAmount& a : d.amounts) {
            const std::optional<BigInt> v = parseBigInt(a.amount);
            if (!v) continue;
            auto it = at.constFind(a.asset);
            if (it == at.cend()) {
                it = at.insert(a.asset, out.size());
                out.append(a);
                sums.append(0);
            }
            sums[*it] += *v;
        }
    for (qsizetype i = 0; i < out.size(); ++i) out[i].amount = QString::fromStdString(sums[i].str());
    return out;
}

QString adminShopUtcDay(const QDate& date) { return shopFundDay(date); }

}  // namespace zk
