// Where a wallet signature comes from (the local vault or an external wallet)
// and which of them the signed-in account may use for a verification step.
#pragma once

#include "core/json.h"
#include "models/account/step_up/step_up_records.h"
#include "services/account/step_up/wallet_ports.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zk {

class WalletLoginRepository;

// A wallet sign-in challenge read from a plan's or a reply's map; raw keeps the map.
struct WalletChallenge {
    QString nonce, statement, domain, uri, version, issuedAt, expirationTime;
    QList<qint64> chainIds;  // the positive ones
    bool external = false;   // external wallets may answer it
    Json raw = Json::object();

    static WalletChallenge fromJson(const Json& map);
};

// The person declined (cancelled the password prompt, rejected in the wallet).
class WalletSignRejected : public std::runtime_error {
public:
    WalletSignRejected() : std::runtime_error("wallet sign rejected") {}
};
// Signing was impossible or went wrong.
class WalletSignFailed : public std::runtime_error {
public:
    WalletSignFailed() : std::runtime_error("wallet sign failed") {}
};
// The external wallet did not answer in time.
class WalletSignTimeout : public std::runtime_error {
public:
    WalletSignTimeout() : std::runtime_error("wallet sign timeout") {}
};
// One of the two requests behind the account's sources failed.
class WalletSignSourcesUnavailable : public std::runtime_error {
public:
    WalletSignSourcesUnavailable() : std::runtime_error("wallet sign sources unavailable") {}
};

class WalletSignSource {
public:
    virtual ~WalletSignSource() = default;
    // "local" or "external".
    virtual QString kind() const = 0;
    // The proof text of the step's answer, or one of the errors above.
    virtual QCoro::Task<QString> sign(WalletChallenge challenge) = 0;
};
using WalletSignSourcePtr = std::shared_ptr<WalletSignSource>;
using WalletSignSources = QList<WalletSignSourcePtr>;

// The wallet in this device's vault, for an account sn or a staging number.
class LocalWalletSignSource : public WalletSignSource {
public:
    using ProofFn = std::function<QCoro::Task<QString>(WalletVault& vault, QString sn, QString address, QString nonce,
                                                       WalletUnlock unlock)>;
    // Without unlock, sign asks for one (biometrics, else the password sheet)
    // and wipes it afterwards; a given unlock belongs to its owner.
    LocalWalletSignSource(WalletVault* vault, QString sn, std::optional<WalletUnlock> unlock = std::nullopt,
                          WalletPasswordSheet* sheet = nullptr, ProofFn proof = {});
    QString kind() const override { return QStringLiteral("local"); }
    QCoro::Task<QString> sign(WalletChallenge challenge) override;
    const QString& sn() const { return m_sn; }

    // Biometrics when available and on for this wallet, else the password
    // sheet; none when dismissed or there is no sheet. Every derived key that
    // failed verification, and a kept key the sheet did not confirm, is zero-filled.
    static QCoro::Task<std::optional<WalletUnlock>> askUnlock(WalletVault* vault, WalletPasswordSheet* sheet, QString sn);

private:
    WalletVault* m_vault;
    QString m_sn;
    std::optional<WalletUnlock> m_unlock;
    WalletPasswordSheet* m_sheet;
    ProofFn m_proof;
};

// An external wallet through its signer.
class ExternalWalletSignSource : public WalletSignSource {
public:
    explicit ExternalWalletSignSource(std::shared_ptr<ExtLoginSigner> signer) : m_signer(std::move(signer)) {}
    QString kind() const override { return QStringLiteral("external"); }
    QCoro::Task<QString> sign(WalletChallenge challenge) override;

private:
    std::shared_ptr<ExtLoginSigner> m_signer;
};

// What the account's sources are worked out with.
struct WalletSignDeps {
    WalletLoginRepository* repo = nullptr;
    WalletVault* vault = nullptr;
    WalletPasswordSheet* sheet = nullptr;
    ExtSignerFactory* signers = nullptr;
    std::function<QString()> signedInSn;
    std::function<WalletSignSourcePtr(const QString& kind)> make;
};

namespace wallet_sign {

// "wallet_sign_local" for "local", "wallet_sign_external" for anything else.
QString labelOf(const QString& kind);
// False for ""; else whether a row's address, lower-cased, equals address.
bool isWalletLoginAddress(const QString& address, const QList<WalletLoginRow>& rows);
// The local source when its address is a login address, then the external
// one when external wallets are usable and there are rows.
WalletSignSources sourcesFor(bool externalUsable, const QString& localAddress, const QList<WalletLoginRow>& rows,
                             const std::function<WalletSignSourcePtr(const QString&)>& make);
// The signed-in account's source of a kind ("local": the vault, asking for the unlock).
WalletSignSourcePtr defaultAccountSource(const WalletSignDeps& deps, const QString& kind);
// The signed-in account's local EVM address, lower-cased; "" on every failure.
QCoro::Task<QString> accountLocalAddress(WalletSignDeps deps);
// Config and list at once; throws WalletSignSourcesUnavailable when either failed.
QCoro::Task<WalletSignSources> loadAccountSources(WalletSignDeps deps);
// loadAccountSources over repo and the wallet ports as they stand at each call.
std::function<QCoro::Task<WalletSignSources>()> accountSourcesOver(WalletLoginRepository* repo, const WalletPorts& ports,
                                                                   std::function<QString()> signedInSn);

}  // namespace wallet_sign

}  // namespace zk
