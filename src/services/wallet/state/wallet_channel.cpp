/*
 * Turns wallet operations into calls on one native channel, and its replies and failures back into
 * typed results. Each operation that reaches the channel goes through call, which translates
 * errors; required adds the rule that a result must exist, and callWithKeys wraps either one to
 * wipe key copies once the call has ended. Operations that send a password key hand callWithKeys
 * the copy they put in the arguments. Two flags keep what calls have learned: a missing channel
 * stops later calls, while an unsupported reply only changes what supportsWalletSigning reports.
 */
#include "services/wallet/state/wallet_channel.h"

#include "core/caught.h"
#include "core/platform_channel_error.h"
#include "platform/wallet_core/wallet_error.h"
#include "platform/wallet_core/wallet_secure.h"

#include <typeinfo>

namespace zk {

namespace wallet_channel_detail {

// A fresh buffer: what is sent is a copy the channel may zero-fill.
QByteArray copyOf(const QByteArray& bytes) { return QByteArray(bytes.constData(), bytes.size()); }

// The key copy goes into both the map and copies, so the caller must pass that list on to
// callWithKeys for wiping. A biometric unlock adds nothing to it.
QVariantMap unlockMap(const WalletKeyUnlock& unlock, QList<QByteArray>& copies) {
    if (unlock.biometric) return {{QStringLiteral("method"), QStringLiteral("biometric")}};
    copies << copyOf(unlock.key);
    return {{QStringLiteral("method"), QStringLiteral("password")}, {QStringLiteral("key"), copies.last()}};
}

// Tests the type instead of converting, so a number is refused rather than turned into text. An
// empty string passes, despite the wording of the message.
QString requiredText(const QVariant& v, const QString& method) {
    if (v.typeId() != QMetaType::QString) throw WalletException(WalletError::failed, method + QStringLiteral(": empty result"));
    return v.toString();
}

}  // namespace wallet_channel_detail

WalletChannel::WalletChannel(QString name) : m_channel(std::move(name)) {}

QCoro::Task<QVariant> WalletChannel::call(QString method, QVariantMap args) {
    // Once the channel was found missing, this object does not ask it again.
    if (!m_available) throw WalletException(WalletError::unsupported);
    try {
        auto invoking = m_channel.invoke(method, args);
        co_return co_await invoking;
    } catch (const MissingChannelError&) {
        m_available = false;
        throw WalletException(WalletError::unsupported);
    } catch (const PlatformChannelError& e) {
        const WalletError kind = walletErrorOf(e.code());
        // The channel did answer, so m_available stays true and later calls still go out; only
        // supportsWalletSigning turns false, for the rest of this object's life.
        if (kind == WalletError::unsupported) m_unsupportedSeen = true;
        throw WalletException(kind, e.message().isEmpty() ? std::nullopt : std::optional<QString>(e.message()));
    } catch (const WalletException&) {
        // Passed on as it is, so the general handler below cannot replace its error with failed.
        throw;
    } catch (const std::exception& e) {
        throw WalletException(WalletError::failed, QString::fromUtf8(typeid(e).name()));
    }
}

QCoro::Task<QVariant> WalletChannel::required(QString method, QVariantMap args) {
    auto calling = call(method, std::move(args));
    QVariant out = co_await calling;
    // A false value is still a result and passes, which walletExists relies on.
    if (!out.isValid() || out.isNull()) throw WalletException(WalletError::failed, method + QStringLiteral(": empty result"));
    co_return out;
}

// copies is taken by value, so the list lives in the coroutine frame until the call has ended.
// needed picks between required and call; a parameter named required would hide the member
// function used below.
QCoro::Task<QVariant> WalletChannel::callWithKeys(QString method, QVariantMap args, QList<QByteArray> copies, bool needed) {
    QVariant out;
    try {
        if (needed) {
            auto calling = required(method, std::move(args));
            out = co_await calling;
        } else {
            auto calling = call(method, std::move(args));
            out = co_await calling;
        }
    } catch (...) {
        // Wiping any earlier could change the bytes while the call still reads them, so it waits
        // for the end, on failure as on success.
        for (QByteArray& copy : copies) wallet::walletWipe(copy);
        throw;
    }
    for (QByteArray& copy : copies) wallet::walletWipe(copy);
    co_return out;
}

// Completes at once and probes nothing: the channel is assumed present until a call finds
// otherwise.
QCoro::Task<> WalletChannel::walletCapabilityReady() { co_return; }

// Any WalletException reads as no biometrics, and so does a missing result, because toBool of an
// invalid QVariant is false.
QCoro::Task<bool> WalletChannel::walletBiometricAvailable() {
    try {
        auto calling = call(QStringLiteral("biometricAvailable"), {});
        const QVariant out = co_await calling;
        co_return out.toBool();
    } catch (const WalletException&) {
        co_return false;
    }
}

QCoro::Task<QString> WalletChannel::walletCreate(QString sn, QByteArray key) {
    const QByteArray copy = wallet_channel_detail::copyOf(key);
    auto calling = callWithKeys(QStringLiteral("create"), {{QStringLiteral("sn"), sn}, {QStringLiteral("password_key"), copy}},
                                {copy}, true);
    const QVariant out = co_await calling;
    co_return wallet_channel_detail::requiredText(out, QStringLiteral("create"));
}

QCoro::Task<> WalletChannel::walletCommitCreated(QString sn) {
    auto calling = call(QStringLiteral("commitCreated"), {{QStringLiteral("sn"), sn}});
    co_await calling;
}

QCoro::Task<> WalletChannel::walletDiscardCreated(QString sn) {
    auto calling = call(QStringLiteral("discardCreated"), {{QStringLiteral("sn"), sn}});
    co_await calling;
}

QCoro::Task<> WalletChannel::walletImport(QString sn, QString mnemonic, QByteArray key) {
    // The vault reads the phrase on a worker: it gets a buffer of its own, so
    // the page wiping its phrase on close never changes what is being read.
    QString phrase = wallet::walletOwnCopy(mnemonic);
    // QString shares its data: if the page wrote to its phrase while this parameter still shared
    // it, Qt would detach the page's string and the write would miss the shared buffer. This ends
    // the coroutine's own share.
    mnemonic = QString();
    const QByteArray copy = wallet_channel_detail::copyOf(key);
    // caught keeps a thrown error as a value, so the phrase is wiped first and the error raised
    // again afterwards. callWithKeys cannot do that wipe, since its list holds only the key copy.
    // The lambda may capture by reference because these locals outlive the await.
    auto calling = caught([&] {
        return callWithKeys(QStringLiteral("import"),
                            {{QStringLiteral("sn"), sn}, {QStringLiteral("mnemonic"), phrase}, {QStringLiteral("password_key"), copy}},
                            {copy}, false);
    });
    const Caught<QVariant> called = co_await std::move(calling);
    wallet::walletWipe(phrase);
    called.rethrow();
}

QCoro::Task<QString> WalletChannel::walletExportMnemonic(QString sn, QByteArray key) {
    const QByteArray copy = wallet_channel_detail::copyOf(key);
    auto calling = callWithKeys(QStringLiteral("exportMnemonic"), {{QStringLiteral("sn"), sn}, {QStringLiteral("password_key"), copy}},
                                {copy}, true);
    const QVariant out = co_await calling;
    co_return wallet_channel_detail::requiredText(out, QStringLiteral("exportMnemonic"));
}

// An incomplete Bitcoin request is refused before a key is copied or a call made, with the lacking
// field named in the message. Other request kinds skip these tests.
QCoro::Task<QString> WalletChannel::walletSignTx(QString sn, wallet::WalletSignRequest request, WalletKeyUnlock unlock) {
    if (const auto* btc = std::get_if<wallet::BitcoinTransferRequest>(&request)) {
        // Only a request carrying the accepted plan is sent.
        if (!btc->expectedFee) throw WalletException(WalletError::failed, QStringLiteral("request.expected_fee"));
        if (!btc->expectedChange) throw WalletException(WalletError::failed, QStringLiteral("request.expected_change"));
        if (!btc->expectedAmount) throw WalletException(WalletError::failed, QStringLiteral("request.expected_amount"));
    }
    QList<QByteArray> copies;
    QVariantMap args{{QStringLiteral("sn"), sn}, {QStringLiteral("request"), wallet::walletRequestToChannel(request)}};
    args.insert(QStringLiteral("unlock"), wallet_channel_detail::unlockMap(unlock, copies));
    args.insert(QStringLiteral("reason"), QStringLiteral("wallet_bio_reason_sign"));
    auto calling = callWithKeys(QStringLiteral("signTx"), std::move(args), copies, true);
    const QVariant out = co_await calling;
    co_return wallet_channel_detail::requiredText(out, QStringLiteral("signTx"));
}

QCoro::Task<wallet::WalletTxPlan> WalletChannel::walletPlanTx(QString sn, wallet::BitcoinTransferRequest request) {
    auto calling = required(QStringLiteral("planTx"), {{QStringLiteral("sn"), sn}, {QStringLiteral("request"), request.toChannel()}});
    const QVariant out = co_await calling;
    try {
        co_return wallet::walletPlanFromChannel(out);
    } catch (const ::zk::wallet::WalletException& e) {
        // Decoding runs outside call, so its error is translated here. The cast goes by number:
        // both enums must give an error the same value, or the caller sees a different one.
        throw WalletException(static_cast<WalletError>(static_cast<int>(e.error())), e.message());
    }
}

QCoro::Task<QString> WalletChannel::walletSignDigest(QString sn, QString family, QString digest, WalletKeyUnlock unlock, bool testnet) {
    QList<QByteArray> copies;
    QVariantMap args{{QStringLiteral("sn"), sn}, {QStringLiteral("family"), family}, {QStringLiteral("digest"), digest}};
    args.insert(QStringLiteral("unlock"), wallet_channel_detail::unlockMap(unlock, copies));
    args.insert(QStringLiteral("reason"), QStringLiteral("wallet_bio_reason_sign"));
    args.insert(QStringLiteral("testnet"), testnet);
    auto calling = callWithKeys(QStringLiteral("signDigest"), std::move(args), copies, true);
    const QVariant out = co_await calling;
    co_return wallet_channel_detail::requiredText(out, QStringLiteral("signDigest"));
}

QCoro::Task<wallet::WalletAddresses> WalletChannel::walletAddresses(QString sn) {
    auto calling = required(QStringLiteral("addresses"), {{QStringLiteral("sn"), sn}});
    const QVariant out = co_await calling;
    try {
        co_return wallet::WalletAddresses::fromChannel(out);
    } catch (const ::zk::wallet::WalletException& e) {
        throw WalletException(static_cast<WalletError>(static_cast<int>(e.error())), e.message());
    }
}

// An unsupported reply from a channel that is present is thrown on, so a failed question is not
// taken for an absent wallet. The type test likewise refuses a reply that is not a bool instead of
// converting it.
QCoro::Task<bool> WalletChannel::walletExists(QString sn) {
    try {
        auto calling = required(QStringLiteral("exists"), {{QStringLiteral("sn"), sn}});
        const QVariant out = co_await calling;
        if (out.typeId() != QMetaType::Bool) throw WalletException(WalletError::failed, QStringLiteral("exists: empty result"));
        co_return out.toBool();
    } catch (const WalletException& e) {
        // No vault on this host at all: there is no wallet.
        if (e.error() == WalletError::unsupported && !m_available) co_return false;
        throw;
    }
}

// A normal return means success; a refusal has to arrive as a WalletException, since the reply's
// value is ignored.
QCoro::Task<> WalletChannel::walletVerifyPassword(QString sn, QByteArray key) {
    const QByteArray copy = wallet_channel_detail::copyOf(key);
    auto calling = callWithKeys(QStringLiteral("verifyPassword"), {{QStringLiteral("sn"), sn}, {QStringLiteral("password_key"), copy}},
                                {copy}, false);
    co_await calling;
}

QCoro::Task<> WalletChannel::walletChangePassword(QString sn, QByteArray oldKey, QByteArray newKey) {
    const QByteArray oldCopy = wallet_channel_detail::copyOf(oldKey);
    const QByteArray newCopy = wallet_channel_detail::copyOf(newKey);
    auto calling = callWithKeys(QStringLiteral("changePassword"),
                                {{QStringLiteral("sn"), sn}, {QStringLiteral("old_key"), oldCopy}, {QStringLiteral("new_key"), newCopy}},
                                {oldCopy, newCopy}, false);
    co_await calling;
}

// The password key is sent for turning biometrics off as well as on.
QCoro::Task<> WalletChannel::walletSetBiometric(QString sn, bool on, QByteArray key) {
    const QByteArray copy = wallet_channel_detail::copyOf(key);
    auto calling = callWithKeys(QStringLiteral("setBiometric"),
                                {{QStringLiteral("sn"), sn}, {QStringLiteral("on"), on}, {QStringLiteral("password_key"), copy},
                                 {QStringLiteral("reason"), QStringLiteral("wallet_bio_reason_enable")}},
                                {copy}, false);
    co_await calling;
}

// A reply without bytes gives none, so call is used instead of required. A channel failure still
// throws and is not mistaken for a missing salt.
QCoro::Task<std::optional<QByteArray>> WalletChannel::walletSaltGet(QString sn) {
    auto calling = call(QStringLiteral("saltGet"), {{QStringLiteral("sn"), sn}});
    const QVariant out = co_await calling;
    if (out.typeId() != QMetaType::QByteArray) co_return std::nullopt;
    co_return wallet_channel_detail::copyOf(out.toByteArray());
}

// Returns the bytes the channel replies with, not the argument.
QCoro::Task<QByteArray> WalletChannel::walletSaltPut(QString sn, QByteArray salt) {
    auto calling = required(QStringLiteral("saltPut"), {{QStringLiteral("sn"), sn}, {QStringLiteral("salt"), wallet_channel_detail::copyOf(salt)}});
    const QVariant out = co_await calling;
    co_return wallet_channel_detail::copyOf(out.toByteArray());
}

// A host without the channel throws unsupported here, whereas walletExists answers false.
QCoro::Task<> WalletChannel::walletDelete(QString sn) {
    auto calling = call(QStringLiteral("delete"), {{QStringLiteral("sn"), sn}});
    co_await calling;
}

QCoro::Task<WalletVaultState> WalletChannel::walletVaultStatus(QString sn) {
    auto calling = required(QStringLiteral("status"), {{QStringLiteral("sn"), sn}});
    const QVariantMap out = (co_await calling).toMap();
    WalletVaultState state;
    state.failures = out.value(QStringLiteral("failures")).toInt();
    // An absent key leaves the default of WalletVaultState in place, where converting a missing
    // value would write 0 or false. A missing failures count does become 0.
    if (out.contains(QStringLiteral("locked_until"))) state.lockedUntilMs = out.value(QStringLiteral("locked_until")).toLongLong();
    if (out.contains(QStringLiteral("persistent"))) state.persistent = out.value(QStringLiteral("persistent")).toBool();
    co_return state;
}

}  // namespace zk
