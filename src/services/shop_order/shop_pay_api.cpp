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

QCoro::Task<Json> ShopPayApi::read(QString path, Json body) {
    auto post = m_post(std::move(path), std::move(body));
    const Result result = co_await post;
    if (result.key() == QLatin1String("feature.off")) throw ShopFeatureOffError();
    if (!result.isSuccess())
        throw ShopOrderFailure(result.key(), result.message(),
                               ShopOrderFailure::argsOf(result.value().value_or(Json())));
    co_return result.value().value_or(Json());
}

QCoro::Task<QList<ShopCryptoNet>> ShopPayApi::cryptoNets(QString net) {
    Json body = Json::object();
    body["net"] = toStd(net);
    const Json value = co_await read(QStringLiteral("/wallet/config"), std::move(body));
    co_return netsOf(value.is_null() ? Json::object() : value);
}

QCoro::Task<QList<ShopOwnerAddress>> ShopPayApi::ownerAddresses(QString net) {
    namespace rd = shop_read;
    QList<ShopOwnerAddress> out;
    Json body = Json::object();
    body["net"] = toStd(net);
    const Json own = co_await read(QStringLiteral("/wallet/address/list"), body);
    for (const Json& item : rd::list(own)) {
        const QString address = rd::str(rd::at(item, "address")).trimmed();
        if (!address.isEmpty()) out.append({address, rd::str(rd::at(item, "chain")), 1, {}, std::nullopt});
    }
    const Json ext = co_await read(QStringLiteral("/wallet/ext/list"), body);
    if (ext.is_array()) {
        for (const ExtAddress& a : ExtAddress::listFromJson(ext))
            out.append({a.address, QStringLiteral("evm"), 2, a.wallet, a});
    }
    co_return out;
}

}  // namespace zk
