// The proof that a refund's payout address is the buyer's: the addresses on
// offer (the app's own wallet registered with the server and on this device,
// the bound external wallets), the two signed texts and their signing. The own
// wallet signs the ownership text's proof digest after the wallet password;
// an external wallet signs the refund-address text over its WalletConnect
// session. Built by start-up and handed to the payout address sheet.
#pragma once

#include "core/one_shot_timer.h"
#include "models/wallet/common/wallet_exception.h"
#include "platform/wallet_signer.h"
#include "services/wallet/ext/ext_address.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class ExtWalletService;
class ShopPayApi;

inline constexpr qint64 kShopRefundExtLifeMs = 600000;

// One address the buyer may name.
struct ShopRefundAddrChoice {
    QString address;
    bool local = false;   // the app's own wallet
    bool usable = false;  // this device can sign for it now
    std::optional<ExtAddress> ext;
    QString hint;  // why it is not usable; "" for the own wallet
    bool operator==(const ShopRefundAddrChoice&) const = default;
};

// The own wallet's ownership text: four lines, no line feed after the last.
QString shopRefundChallenge(const QString& family, const QString& address, const QString& merchantId,
                            const QString& execId);
// The external wallet's refund-address text: seven lines, expiring ten minutes after issuedMs.
QString shopRefundExtMessage(const QString& address, const QString& execId, qint64 issuedMs, const QString& merchantId,
                             const QString& networkId);

class ShopRefundProofs {
public:
    // The wallet password sheet: check answers the error to show or none to
    // accept; true when the sheet ended accepted.
    using PasswordCheck = std::function<QCoro::Task<std::optional<QString>>(QString password)>;
    using AskPassword = std::function<QCoro::Task<bool>(QString title, WalletVaultState status, PasswordCheck check)>;
    struct Ports {
        ShopPayApi* pay = nullptr;
        IWalletSigner* channel = nullptr;  // null: no vault on this device
        // The vault key of a typed password (WalletPassword::derive); throws WalletException.
        std::function<QCoro::Task<QByteArray>(QString sn, QString password)> derive;
        ExtWalletService* ext = nullptr;  // null: external wallets unavailable
        AskPassword askPassword;          // empty: no dialog can be shown
        std::function<QString()> sn;      // the signed-in account
        OneShotTimerFactory timers;       // the external wallet's wait; startOneShot when empty
    };
    explicit ShopRefundProofs(Ports ports);
    // The default fields call back into this object.
    ShopRefundProofs(const ShopRefundProofs&) = delete;
    ShopRefundProofs& operator=(const ShopRefundProofs&) = delete;

    // The user's addresses of family in the order the server lists them.
    // Throws when the address lists cannot be read.
    QCoro::Task<QList<ShopRefundAddrChoice>> candidates(QString family, bool testnet = false);
    // The vault's signature over the message's proof digest, or none when the
    // user gave up; other vault failures are thrown. The password's key is
    // zero-filled on every path.
    QCoro::Task<std::optional<QString>> localSign(QString family, QString message, bool testnet = false);
    // Through extPersonalSign; throws ExtSignFailure with a text key.
    QCoro::Task<QString> extSignDefault(ExtAddress ext, QString message, qint64 chainId = 0);

    // Whether an external address can sign now, and whether external wallets
    // can be used at all; candidates and the first default call through these.
    std::function<bool(const ExtAddress&)> extCanSign;
    std::function<bool()> extReady;
    // The external signature the sheet asks for; extSignDefault unless replaced.
    std::function<QCoro::Task<QString>(ExtAddress ext, QString message, qint64 chainId)> extSign;

    // The defaults of the fields.
    bool extCanSignDefault(const ExtAddress& ext) const;
    bool extReadyDefault() const;

private:
    QCoro::Task<QString> deviceAddress(QString family, bool testnet);

    Ports m_ports;
};

}  // namespace zk
