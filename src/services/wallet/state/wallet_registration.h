// Registration of the wallet's addresses with the server, family by family:
// the server's challenge, the vault's signature over its proof digest, a local
// check of that signature before it is sent, and the replacement (behind the
// step-up the caller supplies) of an address another account holds. One run
// per account and net; concurrent callers share it.
#pragma once

#include "core/async_util.h"
#include "core/result.h"
#include "models/wallet/common/wallet_config.h"
#include "models/wallet/common/wallet_exception.h"
#include "models/wallet/common/wallet_net.h"
#include "platform/wallet_signer.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class WalletRepository;
class WalletStore;
class WalletStores;

enum class WalletRegState { registered, skipped, cancelled, failed };
QString walletRegStateText(WalletRegState state);

struct WalletFamilyRegistration {
    QString family;
    WalletRegState state = WalletRegState::failed;
    QString key;      // the server's failure key
    QString message;  // the server's failure message: what pages show
    std::optional<WalletError> err;
    std::optional<QString> detail;  // the vault's failure text
    bool notified = false;          // already shown to the user
    QString toString() const;
};

struct WalletRegistration {
    QList<WalletFamilyRegistration> families;
    bool allRegistered() const;
    bool anyCancelled() const;
};

// Families in their fixed order ("evm", "tron", "btc", "sol").
inline const QStringList kWalletFamilies{QStringLiteral("evm"), QStringLiteral("tron"), QStringLiteral("btc"),
                                         QStringLiteral("sol")};
// The families the configuration's networks use, in the fixed order.
QStringList walletRegisterFamilies(const WalletConfig& config);

// Keccak-256 of 0x19, "Zem Ko Wallet Proof:\n", the UTF-8 byte length in
// decimal and the UTF-8 bytes of the message.
QByteArray walletProofDigest(const QString& message);
// Whether the signature text over the message's proof digest is the address's key's.
bool walletVerifyProof(const QString& family, const QString& address, const QString& message,
                       const QString& signature, bool testnet);

// Brings the account's local record of registered addresses in line with the
// server's list; true when it changed something. A doubtful reply, a failure or
// isStale() after the reply change nothing.
QCoro::Task<bool> walletSyncRegistered(WalletStore store, QStringList families, WalletRepository& repository,
                                       WalletNet net, std::function<bool()> isStale);

// A replacement's proof: the signature over a fresh challenge message; none when
// the user cancelled. Throws otherwise.
using WalletReplaceProof = std::function<QCoro::Task<std::optional<QString>>(QString message)>;
// Replaces an address another account registered, behind step-up: the final
// reply (a success or the failure that ended the verification), or none when
// no verification ran to an end.
using WalletReplaceAddress =
    std::function<QCoro::Task<std::optional<Result>>(QString family, QString address, WalletNet net, WalletReplaceProof proof)>;

// Asks the user whether to take over an address another account holds.
using WalletConfirmReplace = std::function<QCoro::Task<bool>(QString family, QString address)>;

// A vault failure remembered while signing a replacement's proof.
struct WalletProofFailure {
    std::optional<WalletError> err;
    std::optional<QString> detail;
};

class WalletRegistrar {
public:
    WalletRegistrar(IWalletSigner& vault, WalletRepository& repository, const WalletStores& stores,
                    WalletReplaceAddress replace = {})
        : m_vault(vault), m_repository(repository), m_stores(stores), m_replace(std::move(replace)) {}

    // Never fails for server or vault errors: each family's outcome says what happened.
    // The unlock's key bytes are the caller's to wipe.
    QCoro::Task<WalletRegistration> registerAddresses(QString sn, WalletConfirmReplace confirmReplace, WalletNet net,
                                                      WalletKeyUnlock unlock);

private:
    struct Run;
    QCoro::Task<WalletRegistration> run(QString sn, WalletConfirmReplace confirmReplace, WalletNet net,
                                        WalletKeyUnlock unlock);
    QCoro::Task<WalletFamilyRegistration> registerOne(const Run& run, QString family, QString address);
    QCoro::Task<std::optional<QString>> replaceProof(Run r, QString family, QString address,
                                                     std::shared_ptr<WalletProofFailure> failure, QString message);
    WalletFamilyRegistration markRegistered(const Run& run, const QString& family, const QString& address) const;
    QCoro::Task<QString> signProof(const Run& run, QString family, QString address, QString message);

    IWalletSigner& m_vault;
    WalletRepository& m_repository;
    const WalletStores& m_stores;
    WalletReplaceAddress m_replace;
    KeyedSingleFlight<QString, WalletRegistration> m_inflight;
};

}  // namespace zk
