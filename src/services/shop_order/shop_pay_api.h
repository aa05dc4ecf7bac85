// The shop's pay method client, as far as the buyer's payment needs it: the
// crypto networks the server takes payments on, each with the wallet's record
// of that network.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/wallet/wallet_config.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

struct ShopCryptoNet {
    QString networkid;  // the server's id of the network
    WalletNetwork network;
};

class ShopPayApi {
public:
    // Posts a body silently (the host's platform added by the poster).
    using Post = std::function<QCoro::Task<Result>(QString path, Json body)>;
    explicit ShopPayApi(Post post) : m_post(std::move(post)) {}

    // The networks of the wallet configuration of net, by seq (ties keep their
    // place), that the answer's "networks" map to an id other than "" and "0".
    // Throws ShopFeatureOffError or ShopOrderFailure for a failed answer.
    QCoro::Task<QList<ShopCryptoNet>> cryptoNets(QString net = QStringLiteral("mainnet"));

    // The reading of a "/wallet/config" answer; throws WalletFormatError when it is no configuration.
    static QList<ShopCryptoNet> netsOf(const Json& value);

private:
    Post m_post;
};

}  // namespace zk
