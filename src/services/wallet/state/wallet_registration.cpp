/*
 * Registers a wallet's addresses with the server, one address family at a time, by signing a
 * server message in the vault. A registration run picks the families from the configuration, reads
 * the addresses from the vault and sends those without a matching mark in WalletStore through
 * challenge, signature and registration, with a takeover step when the server says the address
 * exists. The mark is written only after the server has accepted or already lists the address, and
 * it is what lets a later run skip the family. walletSyncRegistered brings the same marks in line
 * with the server's own list. Signing and checking share walletProofDigest, so a change there
 * affects both.
 */
#include "services/wallet/state/wallet_registration.h"

#include "core/json.h"
#include "platform/wallet_core/wallet_address.h"
#include "platform/wallet_core/wallet_btc.h"
#include "platform/wallet_core/wallet_encoding.h"
#include "platform/wallet_core/wallet_evm.h"
#include "platform/wallet_core/wallet_hash.h"
#include "platform/wallet_core/wallet_sign.h"
#include "platform/wallet_core/wallet_sol.h"
#include "platform/wallet_core/wallet_tron.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/state/wallet_store.h"

#include <stdexcept>

namespace zk {

namespace wallet_registration_detail {

// Digest the vault signs once to rebuild a damaged address cache.
const char kRepairText[] = "Zem Ko wallet: repair address cache (not a transaction)";

// Decides whether one family's failure also ends the attempts for the families after it. These are
// vault conditions the next family would meet as well, such as a wrong password. A server refusal
// has no err and gives false. For failed the detail decides: no detail or "vault.changed" lets the
// next family try, any other text starting with "vault." stops.
bool fatalVault(const std::optional<WalletError>& err, const std::optional<QString>& detail) {
    if (!err) return false;
    switch (*err) {
    case WalletError::cancelled: case WalletError::wrongPassword: case WalletError::biometricUnavailable:
    case WalletError::biometricChanged: case WalletError::notFound: case WalletError::unsupported:
    case WalletError::needsRepair: case WalletError::locked: case WalletError::lowMemory:
    case WalletError::storageConflict:
        return true;
    case WalletError::failed: {
        const QString d = detail.value_or(QString());
        return d.startsWith(QLatin1String("vault.")) && d != QLatin1String("vault.changed");
    }
    default:
        return false;
    }
}

// Result for a failure on this side of the connection: err is set, key and message stay unset. A
// cancelled error becomes the cancelled state, so anyCancelled sees it; every other error becomes
// failed.
WalletFamilyRegistration local(const QString& family, WalletError err, std::optional<QString> detail = std::nullopt) {
    WalletFamilyRegistration out;
    out.family = family;
    out.state = err == WalletError::cancelled ? WalletRegState::cancelled : WalletRegState::failed;
    out.err = err;
    out.detail = std::move(detail);
    return out;
}

// Result for a refusal by the server. err stays empty on purpose of the flow in run: fatalVault
// then returns false and the next family is still tried.
WalletFamilyRegistration server(const QString& family, const Result& result, bool notified = false) {
    WalletFamilyRegistration out;
    out.family = family;
    out.state = WalletRegState::failed;
    out.key = result.key();
    out.message = result.message();
    out.notified = notified;
    return out;
}

WalletFamilyRegistration stateOnly(const QString& family, WalletRegState state, QString key = {}) {
    WalletFamilyRegistration out;
    out.family = family;
    out.state = state;
    out.key = std::move(key);
    return out;
}

// Text to be signed from a challenge reply. A failed reply, a value that is no object and a
// missing or non-string "message" all give an empty string, which registerOne treats as a failure
// before the vault is asked to sign.
QString messageOf(const Result& result) {
    const std::optional<Json>& value = result.value();
    if (!result.isSuccess() || !value || !value->is_object()) return {};
    const auto it = value->find("message");
    if (it == value->end() || !it->is_string()) return {};
    return toQString(it->get<std::string>());
}

// Bytes of a signature text: trimmed, an optional "0x", an even number of hex digits.
std::optional<QByteArray> unhex(const QString& text) { return wallet::hexDecode(text.trimmed()); }

using ProofFailure = WalletProofFailure;

}  // namespace wallet_registration_detail

namespace wrd = wallet_registration_detail;

QString walletRegStateText(WalletRegState state) {
    switch (state) {
    case WalletRegState::registered: return QStringLiteral("WalletRegState.registered");
    case WalletRegState::skipped: return QStringLiteral("WalletRegState.skipped");
    case WalletRegState::cancelled: return QStringLiteral("WalletRegState.cancelled");
    case WalletRegState::failed: break;
    }
    return QStringLiteral("WalletRegState.failed");
}

QString WalletFamilyRegistration::toString() const {
    // mid cuts the 15 characters of "WalletRegState.", so "WalletRegState.skipped" prints as
    // "skipped". The arguments go in with one arg call, so a "%1" inside a key is not replaced
    // again.
    return QStringLiteral("WalletFamilyRegistration(%1, %2, key: %3, err: %4)")
        .arg(family, walletRegStateText(state).mid(int(qstrlen("WalletRegState."))), key,
             err ? walletErrorName(*err) : QStringLiteral("null"));
}

// A skipped family counts as registered, because run skips only when the stored mark equals the
// wallet's address. An empty list is false, so a result without families never reads as success.
bool WalletRegistration::allRegistered() const {
    if (families.isEmpty()) return false;
    for (const WalletFamilyRegistration& f : families)
        if (f.state != WalletRegState::registered && f.state != WalletRegState::skipped) return false;
    return true;
}

bool WalletRegistration::anyCancelled() const {
    for (const WalletFamilyRegistration& f : families)
        if (f.state == WalletRegState::cancelled) return true;
    return false;
}

// The order comes from kWalletFamilies, not from the configuration, and the break adds a family
// once: networks tron, evm, evm give one "evm" and one "tron". Families without a network are left
// out.
QStringList walletRegisterFamilies(const WalletConfig& config) {
    QStringList out;
    for (const QString& family : kWalletFamilies)
        for (const WalletNetwork& network : config.networks)
            if (network.family == family) {
                out << family;
                break;
            }
    return out;
}

// The hashed bytes are 0x19, the fixed title line, the message length in decimal and the message.
// The length counts UTF-8 bytes, not characters: a message of the single letter "é" is preceded by
// "2".
QByteArray walletProofDigest(const QString& message) {
    const QByteArray m = message.toUtf8();
    return wallet::keccak256(QByteArray(1, '\x19') + QByteArrayLiteral("Zem Ko Wallet Proof:\n") +
                             QByteArray::number(m.size()) + m);
}

// Checks a proof without the vault. For sol the address is itself the public key, so the signature
// is verified directly; for the others the signer is recovered from the signature and its address
// compared with the given one. An unknown family or a signature that is not hex gives false.
bool walletVerifyProof(const QString& family, const QString& rawAddress, const QString& message,
                       const QString& signature, bool testnet) {
    const QString address = rawAddress.trimmed();
    const QByteArray digest = walletProofDigest(message);
    const std::optional<QByteArray> sig = wrd::unhex(signature);
    if (!sig) return false;
    if (family == QLatin1String("sol")) {
        const std::optional<QByteArray> key = wallet::walletSolDecode(address);
        // The sizes are checked before the verification below: an Ed25519 public key has 32 bytes
        // and a signature 64.
        if (!key || key->size() != 32 || sig->size() != 64 || !wallet::walletSolIsWallet(address)) return false;
        return wallet::walletEd25519Verify(*key, digest, *sig);
    }
    if (family == QLatin1String("btc")) {
        const std::optional<wallet::BtcAddress> parsed = wallet::walletParseBtc(address, testnet);
        // Other Bitcoin address kinds are refused because the comparison below rebuilds a P2WPKH
        // address from the recovered key.
        if (!parsed || parsed->kind != wallet::BtcKind::p2wpkh) return false;
        const std::optional<QByteArray> key = wallet::walletRecoverPublicKey(digest, *sig, true);
        return key && wallet::walletP2wpkh(*key, testnet) == parsed->address;
    }
    if (family == QLatin1String("evm")) {
        const std::optional<QString> signer = wallet::recoverEvmAddress(digest, *sig);
        // The case of an EVM address carries only a checksum, so both sides are lowered. The Tron
        // comparison below stays exact, since case is significant in Base58.
        return signer && signer->toLower() == address.toLower();
    }
    if (family == QLatin1String("tron")) {
        const std::optional<QByteArray> key = wallet::walletRecoverPublicKey(digest, *sig, false);
        return key && wallet::walletTronAddressOfPublicKey(*key) == address;
    }
    return false;
}

// Returns true only when at least one mark was rewritten; a failed or unusable list and a stale
// call give false, as does a store that already agrees.
QCoro::Task<bool> walletSyncRegistered(WalletStore store, QStringList families, WalletRepository& repository,
                                       WalletNet net, std::function<bool()> isStale) {
    QHash<QString, QString> server;
    try {
        const Reply<QList<WalletAddressInfo>> reply = co_await repository.list(net);
        if (!reply.value) co_return false;
        for (const WalletAddressInfo& entry : *reply.value) {
            // One unknown chain or empty address rejects the whole list. This happens before the
            // first write, so a reply that is only partly understood changes no mark.
            if (!kWalletFamilies.contains(entry.chain) || entry.address.isEmpty()) co_return false;
            server.insert(entry.chain, entry.address);
        }
    } catch (const std::exception&) {
        co_return false;
    }
    // Asked after the wait for the server, since the caller's situation may have changed
    // meanwhile. The function does not suspend again after this point.
    if (isStale && isStale()) co_return false;
    bool changed = false;
    for (const QString& family : std::as_const(families)) {
        // A family the server does not list yields an empty string, which replaces an existing
        // mark, so that a later run registers the address again instead of skipping it.
        const QString theirs = server.value(family);
        if (WalletStore::normalize(family, store.registeredAddress(family, net)) == WalletStore::normalize(family, theirs))
            continue;
        try {
            store.setRegistered(family, theirs, net);
            changed = true;
        } catch (const std::exception&) {
            // A failing write leaves that family as it was.
        }
    }
    co_return changed;
}

// Registration -----------------------------------------------------------------------------------

struct WalletRegistrar::Run {
    QString sn;
    WalletConfirmReplace confirmReplace;
    WalletNet net;
    WalletKeyUnlock unlock;
    bool testnet = false;
};

QCoro::Task<WalletRegistration> WalletRegistrar::registerAddresses(QString sn, WalletConfirmReplace confirmReplace,
                                                                   WalletNet net, WalletKeyUnlock unlock) {
    // The key joins account and net, so main and test net of one account run under different keys.
    // confirmReplace and unlock are not part of it. The lambda holds this, so the registrar must
    // outlive the run.
    const QString key = sn + QLatin1Char('|') + walletNetText(net);
    return m_inflight.run(key, [this, sn, confirmReplace, net, unlock]() {
        return run(sn, confirmReplace, net, unlock);
    });
}

// Yields one entry per family, in the order of families. Errors are turned into entries, so one
// family's failure does not lose the results of the others.
QCoro::Task<WalletRegistration> WalletRegistrar::run(QString sn, WalletConfirmReplace confirmReplace, WalletNet net,
                                                     WalletKeyUnlock unlock) {
    // Lives in this coroutine's frame until the end, which is why registerOne and signProof can
    // take it by reference while they are awaited here.
    const Run r{sn, std::move(confirmReplace), net, std::move(unlock), net == WalletNet::testnet};
    QStringList families{QStringLiteral("evm"), QStringLiteral("tron")};
    try {
        const Reply<WalletConfig> config = co_await m_repository.config(net);
        // A configuration for another net is ignored, and one that names no known family leaves
        // the default of evm and tron in place.
        if (config.value && config.value->net() == net) {
            const QStringList used = walletRegisterFamilies(*config.value);
            if (!used.isEmpty()) families = used;
        }
    } catch (const std::exception&) {
        // An unusable configuration: the two families every wallet has.
    }

    WalletRegistration out;
    wallet::WalletAddresses addresses;
    std::optional<wrd::ProofFailure> vaultFailure;
    bool repair = false;
    try {
        addresses = co_await m_vault.walletAddresses(sn);
    } catch (const WalletException& e) {
        // Kept apart from the other failures because the signing below can cure it; any other
        // error ends the run for all families.
        if (e.error() == WalletError::needsRepair) repair = true;
        else vaultFailure = wrd::ProofFailure{e.error(), e.message()};
    } catch (const std::exception&) {
        vaultFailure = wrd::ProofFailure{WalletError::failed, std::nullopt};
    }
    if (repair) {
        // Signing once makes the vault rebuild its address cache.
        try {
            const QString digest = wallet::hexEncode(wallet::keccak256(QByteArray(wrd::kRepairText)));
            co_await m_vault.walletSignDigest(sn, QStringLiteral("evm"), digest, r.unlock, r.testnet);
            // Tried once only: if this read still reports needsRepair, that becomes the failure of
            // every family.
            addresses = co_await m_vault.walletAddresses(sn);
        } catch (const WalletException& e) {
            vaultFailure = wrd::ProofFailure{e.error(), e.message()};
        } catch (const std::exception&) {
            vaultFailure = wrd::ProofFailure{WalletError::failed, std::nullopt};
        }
    }
    if (vaultFailure) {
        // Without addresses nothing can be registered, so each family gets the same failure. err
        // is set wherever vaultFailure is assigned, which makes the dereference valid.
        for (const QString& family : std::as_const(families))
            out.families << wrd::local(family, *vaultFailure->err, vaultFailure->detail);
        co_return out;
    }

    const WalletStore store = m_stores.of(sn);
    std::optional<WalletFamilyRegistration> stopper;
    for (const QString& family : std::as_const(families)) {
        const QString address = addresses.of(family, r.testnet);
        // Must come before the comparison with the mark: an empty address would otherwise match an
        // empty mark and be reported as skipped.
        if (address.isEmpty()) {
            out.families << wrd::local(family, WalletError::failed);
            continue;
        }
        // Tested before stopper, so a family already registered is still reported as such after a
        // stop. With evm cancelled in the vault, tron already marked and sol not, the result is
        // cancelled, skipped, cancelled, and the vault is asked to sign once.
        if (WalletStore::normalize(family, store.registeredAddress(family, net)) == WalletStore::normalize(family, address)) {
            out.families << wrd::stateOnly(family, WalletRegState::skipped);
            continue;
        }
        if (stopper) {
            WalletFamilyRegistration copy = wrd::stateOnly(family, stopper->state);
            copy.err = stopper->err;
            copy.detail = stopper->detail;
            out.families << copy;
            continue;
        }
        WalletFamilyRegistration one;
        try {
            one = co_await registerOne(r, family, address);
        } catch (const std::exception&) {
            one = wrd::local(family, WalletError::failed);
        }
        if (wrd::fatalVault(one.err, one.detail)) stopper = one;
        out.families << one;
    }
    co_return out;
}

// Signs and then checks the signature against the address. A mismatch throws std::logic_error, not
// WalletException, so registerOne reports it as failed without a detail.
QCoro::Task<QString> WalletRegistrar::signProof(const Run& r, QString family, QString address, QString message) {
    const QString digest = wallet::hexEncode(walletProofDigest(message));
    const QString signature = co_await m_vault.walletSignDigest(r.sn, family, digest, r.unlock, r.testnet);
    // Never hand the server a signature this wallet's address does not verify.
    if (!walletVerifyProof(family, address, message, signature, r.testnet))
        throw std::logic_error("proof");
    co_return signature;
}

// If the store throws here, run reports the family as failed although the server accepted it. The
// mark is then missing, so the next run tries again and can still set it through the list lookup
// in registerOne.
WalletFamilyRegistration WalletRegistrar::markRegistered(const Run& r, const QString& family, const QString& address) const {
    m_stores.of(r.sn).setRegistered(family, address, r.net);
    return wrd::stateOnly(family, WalletRegState::registered);
}

// Signs the fresh message that m_replace supplies. The reason of a failure goes into the shared
// failure object, because m_replace hands back only an optional Result. Run is taken by value, so
// the coroutine does not depend on the caller's copy.
QCoro::Task<std::optional<QString>> WalletRegistrar::replaceProof(Run r, QString family, QString address,
                                                                   std::shared_ptr<WalletProofFailure> failure,
                                                                   QString message) {
    try {
        QString signature = co_await signProof(r, family, address, message);
        co_return signature;
    } catch (const WalletException& e) {
        failure->err = e.error();
        failure->detail = e.message();
    } catch (...) {
        failure->err = WalletError::failed;
        throw;
    }
    // A cancel is an answer and returns nullopt; other vault errors throw, so they cannot be taken
    // for a cancel.
    if (failure->err == WalletError::cancelled) co_return std::nullopt;
    throw std::logic_error("sign");
}

QCoro::Task<WalletFamilyRegistration> WalletRegistrar::registerOne(const Run& r, QString family, QString address) {
    const Result challenge = co_await m_repository.challenge(family, address, r.net, true);
    if (challenge.isFailure()) co_return wrd::server(family, challenge);
    const QString message = wrd::messageOf(challenge);
    if (message.isEmpty()) co_return wrd::local(family, WalletError::failed);

    QString signature;
    try {
        signature = co_await signProof(r, family, address, message);
    } catch (const WalletException& e) {
        co_return wrd::local(family, e.error(), e.message());
    } catch (const std::exception&) {
        co_return wrd::local(family, WalletError::failed);
    }
    const Result reply = co_await m_repository.registerAddress(family, address, signature, r.net);
    if (reply.isSuccess()) co_return markRegistered(r, family, address);
    // Only this key leads on to the list and the takeover; any other refusal is final for the
    // family.
    if (reply.key() != QLatin1String("wallet.address_exists")) co_return wrd::server(family, reply);

    // Registered somewhere: ours already, or another account's to take over.
    const Reply<QList<WalletAddressInfo>> list = co_await m_repository.list(r.net);
    if (list.result.isFailure()) co_return wrd::server(family, list.result);
    if (!list.value) co_return wrd::local(family, WalletError::failed);
    for (const WalletAddressInfo& entry : *list.value)
        if (entry.chain == family && WalletStore::normalize(family, entry.address) == WalletStore::normalize(family, address))
            co_return markRegistered(r, family, address);
    // Without a confirmReplace callback no question is asked and the takeover goes ahead. A
    // refusal is cancelled without err, so unlike a cancel in the vault it does not stop the
    // remaining families.
    if (r.confirmReplace && !(co_await r.confirmReplace(family, address)))
        co_return wrd::stateOnly(family, WalletRegState::cancelled);
    if (!m_replace) co_return wrd::stateOnly(family, WalletRegState::cancelled);

    // Shared between this coroutine and the proof callback, which may run more than once and may
    // be copied by its holder.
    auto failure = std::make_shared<wrd::ProofFailure>();
    WalletReplaceProof proof = [this, r, family, address, failure](QString fresh) {
        return replaceProof(r, family, address, failure, std::move(fresh));
    };
    const std::optional<Result> replaced = co_await m_replace(family, address, r.net, proof);
    // Success is tested first, so a proof that failed before a successful one does not spoil the
    // result. The recorded vault failure comes next, ahead of the reply, because it is the cause
    // and fatalVault needs its err to stop the other families.
    if (replaced && replaced->isSuccess()) co_return markRegistered(r, family, address);
    if (failure->err) co_return wrd::local(family, *failure->err, failure->detail);
    if (!replaced) co_return wrd::stateOnly(family, WalletRegState::cancelled);
    if (replaced->key() == QLatin1String("stepup.final_params_cancelled"))
        co_return wrd::stateOnly(family, WalletRegState::cancelled, replaced->key());
    // notified is true for every key that gets here except "stepup.final_params_failed"; refusals
    // returned earlier in this method leave it false.
    co_return wrd::server(family, *replaced, replaced->key() != QLatin1String("stepup.final_params_failed"));
}

}  // namespace zk
