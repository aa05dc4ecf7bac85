// The shop's one pay-method client: a store's accepted pay methods (list,
// save, delete, order), the payment QR codes that can be bound to it, the
// store and its locations as payment setup sees them, and the wallet's side a
// crypto method stands on (the networks the server takes payments on, the
// user's own receiving addresses), which checkout and refunds read too.
// Reads are silent and throw ShopPayError for a failed answer; writes answer
// the transport's Result and leave its failure toast to the transport. Saves of
// balance, points and crypto methods and QR bindings go through a step-up
// runner; start-up builds the one instance with the user's step-up dialog.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "models/shop/common/shop_pay_method.h"
#include "models/wallet/common/wallet_config.h"
#include "services/money/balance/pay_method_kind.h"
#include "services/wallet/ext/ext_address.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <stdexcept>

namespace zk {

class StepUpVerifier;

// A failed read; its text is the answer's message, else the translated "msg_load_failed".
class ShopPayError : public std::runtime_error {
public:
    explicit ShopPayError(Result result);
    const Result& result() const { return m_result; }
    QString text() const;

private:
    Result m_result;
};

// A network a store can receive crypto on: the server's id for shop payments
// (never "" or "0") and the wallet configuration's record of it.
struct ShopCryptoNet {
    QString networkid;
    WalletNetwork network;
};

// An address the user owns and may receive on: registered for the app's own
// wallet (addrSrc 1) or a bound external wallet (addrSrc 2, chain "evm").
struct ShopOwnerAddress {
    QString address;
    QString chain;   // the address family
    QString wallet;  // an external address's wallet text, else ""
    int addrSrc = 1;
    std::optional<ExtAddress> ext;

    // Of the network's family and, for an external address, usable on its chain id.
    bool usableOn(const WalletNetwork& network) const;
};

// What PayMethodIcon draws for a method.
PayMethodKind shopPayIconOf(const ShopPayMethod& method);

class ShopPayApi {
public:
    // Posts a body below "/api/v1"; silent: no failure toast.
    using Post = std::function<QCoro::Task<Result>(QString path, Json body, bool silent)>;
    // Posts a body that may need the user's step-up; none when the dialog was
    // left or another one was showing.
    using StepUp = std::function<QCoro::Task<std::optional<Result>>(QString path, Json body)>;

    // stepUp none: defaultStepUp over post without a dialog; nowMs none: the system clock;
    // uiLang none: the present language's code.
    explicit ShopPayApi(Post post, StepUp stepUp = {}, std::function<qint64()> nowMs = {},
                        std::function<QString()> uiLang = {});

    // The first post not silent; a failure whose value is a map is the plan the
    // dialog (verifyUserSafe) answers on the same path and body: its final reply
    // map as a Success, the failure that ended it, or none when it was left or
    // another dialog was up. Any other first answer comes back unchanged.
    static StepUp defaultStepUp(Post post, std::function<StepUpVerifier*()> verifier);

    QCoro::Task<ShopPayStore> store(QString merchantid);
    // locationid "0": the store-wide list.
    QCoro::Task<ShopPayList> list(QString merchantid, QString locationid = QStringLiteral("0"));
    QCoro::Task<std::optional<Result>> save(Json body);
    QCoro::Task<Result> savePlain(Json body);
    QCoro::Task<Result> remove(QString merchantid, QString pmid, QString version);
    QCoro::Task<Result> sort(QString merchantid, QStringList ids);
    QCoro::Task<QList<ShopQrCandidate>> qrCandidates(QString merchantid);
    QCoro::Task<std::optional<Result>> qrBind(QString merchantid, QString balPmid);
    QCoro::Task<Result> qrUnbind(QString merchantid, QString pmid);
    // storeLang: the store's main language, for names given in several.
    QCoro::Task<QList<ShopPayLocation>> locations(QString merchantid, QString storeLang);
    // The networks of the wallet configuration of net by seq (ties keep their
    // place) that the reply's "networks" give an id other than "" and "0".
    QCoro::Task<QList<ShopCryptoNet>> cryptoNets(QString net = QStringLiteral("mainnet"));
    // The own wallet's non-empty registered addresses, then the bound external ones, both on net.
    QCoro::Task<QList<ShopOwnerAddress>> ownerAddresses(QString net = QStringLiteral("mainnet"));

    // The reading of a "/wallet/config" answer; throws WalletFormatError when it is no configuration.
    static QList<ShopCryptoNet> netsOf(const Json& value);

private:
    // A silent post's value; throws ShopPayError for a failed answer.
    QCoro::Task<Json> read(QString path, Json body);

    Post m_post;
    StepUp m_stepUp;
    std::function<qint64()> m_nowMs;
    std::function<QString()> m_uiLang;
};

}  // namespace zk
