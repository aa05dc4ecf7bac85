// The shop's pay method client, as far as the buyer's payment needs it: the
// crypto networks the server takes payments on, each with the wallet's record
// of that network, and the user's own addresses a refund can be paid to.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/wallet/wallet_config.h"
#include "services/wallet_ext/ext_address.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopCryptoNet {
    QString networkid;  // the server's id of the network
    WalletNetwork network;
};

// An address of the signed-in user: registered for the app's own wallet
// (source 1) or a bound external wallet (source 2, family "evm").
struct ShopOwnerAddress {
    QString address;
    QString family;
    int source = 1;
    QString wallet;  // the curated wallet id of an external one
    std::optional<ExtAddress> ext;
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

    // The own wallet's non-empty registered addresses ("/wallet/address/list"),
    // then the bound external ones ("/wallet/ext/list"), both on net. Throws
    // ShopFeatureOffError or ShopOrderFailure when either read fails.
    QCoro::Task<QList<ShopOwnerAddress>> ownerAddresses(QString net = QStringLiteral("mainnet"));

    // The reading of a "/wallet/config" answer; throws WalletFormatError when it is no configuration.
    static QList<ShopCryptoNet> netsOf(const Json& value);

private:
    // The answer's value; throws for a failed one.
    QCoro::Task<Json> read(QString path, Json body);

    Post m_post;
};

}  // namespace zk
