// What wallet signing and wallet login reach outside the session area: the
// device's key vault, the stash of wallets made before login, the setup pages
// run in pre-login mode, address registration and external-wallet signers.
// They are the points of WalletPorts, which the wallet areas fill; start-up
// fills every point they leave with a source that answers "not available on
// this device".
#pragma once

#include "core/extension_point.h"
#include "core/json.h"
#include "models/wallet/common/wallet_exception.h"

#include <QByteArray>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zk {

// Zero-fills the bytes in place, for every copy that shares them, and empties them.
void wipeWalletKey(QByteArray& bytes);

// Refused arguments of a wallet call (a nonce or an address of the wrong form).
class WalletArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// How the vault is opened for one signature: a password-derived key or biometrics.
struct WalletUnlock {
    enum class Kind { password, biometric };
    Kind kind = Kind::password;
    QByteArray key;  // password only

    static WalletUnlock password(QByteArray key) { return {Kind::password, std::move(key)}; }
    static WalletUnlock biometric() { return {Kind::biometric, {}}; }
    void wipe() { wipeWalletKey(key); }
};

struct WalletVaultStatus {
    qint64 waitMs = 0;  // before the next try
    bool locked = false;
};

// The own-key wallet vault of this device.
class WalletVault {
public:
    virtual ~WalletVault() = default;
    virtual bool supportsWalletSigning() const = 0;
    // Completes once the vault knows what this device can do.
    virtual QCoro::Task<> capabilityReady() = 0;
    virtual QCoro::Task<bool> walletExists(QString sn) = 0;
    // The "evm" address of the vault account; "" when it has none. Throws WalletException.
    virtual QCoro::Task<QString> evmAddress(QString sn) = 0;
    // Signs a 32-byte digest given in hex with the key of family; the signature
    // as hex. Throws WalletException (cancelled when the person cancelled).
    virtual QCoro::Task<QString> signDigest(QString sn, QString family, QString digestHex, WalletUnlock unlock) = 0;
    virtual QCoro::Task<bool> biometricAvailable() = 0;
    virtual QCoro::Task<bool> biometricOn(QString sn) = 0;
    virtual QCoro::Task<WalletVaultStatus> status(QString sn) = 0;
    // The 32-byte vault key of a typed password for the account.
    virtual QCoro::Task<QByteArray> derivePasswordKey(QString sn, QString password) = 0;
    // Throws WalletException (wrongPassword for a wrong key).
    virtual QCoro::Task<> verifyPassword(QString sn, QByteArray key) = 0;
};

// The wallet password sheet. check answers the error text to show, or none to
// accept; show answers true when the sheet was accepted.
class WalletPasswordSheet {
public:
    using Check = std::function<QCoro::Task<std::optional<QString>>(QString password)>;
    virtual ~WalletPasswordSheet() = default;
    virtual QCoro::Task<bool> show(QString title, WalletVaultStatus status, Check check) = 0;
};

// A local wallet made before login: its staging number, its password-derived
// vault key (owned here) and its EVM address.
class WalletPreloginSession {
public:
    WalletPreloginSession(QString stagingSn, QByteArray key, QString address)
        : m_sn(std::move(stagingSn)), m_key(std::move(key)), m_address(std::move(address)) {}
    ~WalletPreloginSession() { wipe(); }
    WalletPreloginSession(const WalletPreloginSession&) = delete;
    WalletPreloginSession& operator=(const WalletPreloginSession&) = delete;

    const QString& stagingSn() const { return m_sn; }
    const QString& address() const { return m_address; }
    const QByteArray& key() const { return m_key; }
    bool wiped() const { return m_key.isEmpty(); }
    // A password unlock sharing the key: wiping the session zero-fills it too.
    WalletUnlock unlock() const { return WalletUnlock::password(m_key); }
    void wipe() { wipeWalletKey(m_key); }

private:
    QString m_sn;
    QByteArray m_key;
    QString m_address;
};
using WalletPreloginSessionPtr = std::shared_ptr<WalletPreloginSession>;

// What the setup page of one attempt is given: the reserved staging number and
// the slot it puts the wallet's session in.
struct WalletPreloginHandoff {
    QString stagingSn;
    WalletPreloginSessionPtr slot;
};
using WalletPreloginHandoffPtr = std::shared_ptr<WalletPreloginHandoff>;

enum class AdoptOutcome { adopted, sameWallet, differentWallet, failed, pending };

// The wallets staged before login.
class WalletPreloginStash {
public:
    virtual ~WalletPreloginStash() = default;
    // A new staging number ("pl" and 32 lower-case hex digits), recorded and live.
    virtual QCoro::Task<QString> newStagingSn() = 0;
    virtual QCoro::Task<> discard(QString stagingSn) = 0;
    // Moves the staged wallet into the account. Throws WalletArgumentError for
    // numbers of the wrong form.
    virtual QCoro::Task<AdoptOutcome> adopt(WalletPreloginSessionPtr session, QString sn, QString confirmedAddress) = 0;
};

// The wallet setup pages in pre-login mode: creates ("create") or imports
// ("import") a wallet under the handoff's number; answers the session the
// page handed back, none when the person left.
class WalletPreloginSetup {
public:
    virtual ~WalletPreloginSetup() = default;
    virtual QCoro::Task<WalletPreloginSessionPtr> open(QString mode, WalletPreloginHandoffPtr handoff) = 0;
};

// Registers the account's wallet addresses of the main net, proving ownership.
class WalletAddressRegistrar {
public:
    virtual ~WalletAddressRegistrar() = default;
    virtual QCoro::Task<> registerAddresses(QString sn, WalletUnlock unlock) = 0;
};

// An external-wallet signer; signSiwe answers the proof JSON text or throws
// the wallet sign errors (wallet_sign_source.h).
class ExtLoginSigner {
public:
    virtual ~ExtLoginSigner() = default;
    virtual QCoro::Task<QString> signSiwe(Json challenge) = 0;
};

// Makes external signers: for the signed-in account, and before login.
class ExtSignerFactory {
public:
    virtual ~ExtSignerFactory() = default;
    virtual std::shared_ptr<ExtLoginSigner> loggedIn() = 0;
    virtual std::shared_ptr<ExtLoginSigner> prelogin() = 0;
};

// The wallet parts other areas fill. The sign-in area's start-up step puts
// the "not available on this device" sources into the points nobody filled.
struct WalletPorts : ExtensionBag {
    WalletPorts() : ExtensionBag(QStringLiteral("wallet")) {}

    ExtRef<WalletVault> vault{this, "vault"};
    ExtRef<WalletPreloginStash> stash{this, "stash"};
    ExtRef<WalletPreloginSetup> setup{this, "setup"};
    ExtRef<WalletAddressRegistrar> registrar{this, "registrar"};
    ExtRef<ExtSignerFactory> signers{this, "signers"};
    // Asks for the wallet password before a local signature.
    ExtRef<WalletPasswordSheet> passwordSheet{this, "passwordSheet"};
    // Asks whether to open a new account for a wallet address.
    Ext<QCoro::Task<bool>(QString address)> registerConfirm{this, "registerConfirm"};
};

// The "not available on this device" sources of the wallet ports, owned here.
class WalletPortDefaults {
public:
    WalletPortDefaults();
    ~WalletPortDefaults();
    WalletPortDefaults(const WalletPortDefaults&) = delete;
    WalletPortDefaults& operator=(const WalletPortDefaults&) = delete;

    // Puts a default into every point of ports that has none (vault, stash,
    // setup, registrar, signers); the sheets are the pages' to fill.
    void fillMissing(WalletPorts& ports) const;

private:
    std::unique_ptr<WalletVault> m_vault;
    std::unique_ptr<WalletPreloginStash> m_stash;
    std::unique_ptr<WalletPreloginSetup> m_setup;
    std::unique_ptr<WalletAddressRegistrar> m_registrar;
    std::unique_ptr<ExtSignerFactory> m_signers;
};

}  // namespace zk
