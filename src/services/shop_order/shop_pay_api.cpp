/*
 * Fetches the wallet configuration of one net and turns it into the list of networks that carry a
 * usable server id. A failed answer is sorted into its exception before any parsing, so the
 * reading in netsOf sees just the value of a successful one.
 */
#include "services/shop_order/shop_pay_api.h"

#include "models/shop/shop_query.h"
#include "models/shop/shop_read.h"
#include "services/shop_order/shop_order_failure.h"

#include <QHash>

namespace zk {

QList<ShopCryptoNet> ShopPayApi::netsOf(const Json& value) {
    namespace rd = shop_read;
    const WalletConfig config = WalletConfig::fromJson(value);
    QHash<QString, QString> ids;
    for (const Json& n : rd::list(rd::at(value, "networks"))) {
        const QString key = rd::str(rd::at(n, "key"));
        // The first entry of a repeated key wins, even when its id is empty. Trimming here makes "
        // 0 " count as "0" in the test below.
        if (!key.isEmpty() && !ids.contains(key)) ids.insert(key, rd::str(rd::at(n, "networkid")).trimmed());
    }
    QList<ShopCryptoNet> out;
    for (const WalletNetwork& network : walletBySeq(config.networks)) {
        const QString id = ids.value(network.key);
        if (id.isEmpty() || id == QLatin1String("0")) continue;
        out.append({id, network});
    }
    return out;
}

QCoro::Task<QList<ShopCryptoNet>> ShopPayApi::cryptoNets(QString net) {
    auto post = m_post(QStringLiteral("/wallet/config"), Json{{"net", toStd(net)}});
    const Result result = co_await post;
    if (result.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!result.isSuccess())
        throw ShopOrderFailure(result.key(), result.message(),
                               ShopOrderFailure::argsOf(result.value().value_or(Json())));
    // A success without a value is read as an empty object, so the configuration parser decides
    // whether that is acceptable.
    co_return netsOf(result.value().value_or(Json::object()));
}

}  // namespace zk
