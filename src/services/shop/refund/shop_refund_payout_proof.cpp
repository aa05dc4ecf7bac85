/*
 * Gathers the addresses a buyer can name for a refund payout and gets the signature that proves
 * control of one. Candidates keep the server's order and are marked usable by asking the vault or
 * the WalletConnect sessions. The two text builders make what is to be signed; the caller passes
 * that text to localSign or extSign, since neither signer builds it. An accepted password leaves
 * its vault key in a buffer shared between the password check and localSign, which holds it until
 * signing ends.
 */
#include "services/shop/refund/shop_refund_payout_proof.h"

#include "core/translator.h"
#include "platform/keys/key_bytes.h"
#include "services/shop/pay/shop_pay_api.h"
#include "services/wallet/state/wallet_registration.h"
#include "services/wallet/ext/ext_personal_sign.h"
#include "services/wallet/ext/ext_wallet_service.h"

#include <memory>

namespace zk {

namespace shop_refund_payout_proof_detail {

// One typed password: its key is kept when the vault takes it (wiping the key
// kept before), else wiped at once.
QCoro::Task<std::optional<QString>> checkPassword(IWalletSigner* channel,
                                                  std::function<QCoro::Task<QByteArray>(QString, QString)> derive,
                                                  QString sn, std::shared_ptr<QByteArray> kept, QString typed) {
    // Declared outside the try so that both handlers can wipe it; it is still empty when derive
    // itself throws.
    QByteArray key;
    try {
        key = co_await derive(sn, typed);
        co_await channel->walletVerifyPassword(sn, key);
    } catch (const WalletException& e) {
        keybytes::wipe(key);
        if (e.error() == WalletError::wrongPassword) co_return tr(QStringLiteral("wallet_password_wrong"));
        // An absent or empty message falls back to the general text, so the sheet has something to
        // show.
        const QString text = e.message().value_or(QString());
        co_return text.isEmpty() ? tr(QStringLiteral("wallet_sign_failed")) : text;
    } catch (...) {
        keybytes::wipe(key);
        co_return tr(QStringLiteral("wallet_sign_failed"));
    }
    // Without this, a second accepted attempt would leave the first key's bytes in memory. The
    // assignment below shares the buffer instead of copying it, so key is not wiped on this path.
    keybytes::wipe(*kept);
    *kept = key;
    co_return std::nullopt;
}

}  // namespace shop_refund_payout_proof_detail

// This text is what gets signed, so a change of wording, order or line feeds changes the digest.
// Merchant m1 and leg e9 end it with "nonce: shoprf:m1:e9".
QString shopRefundChallenge(const QString& family, const QString& address, const QString& merchantId,
                            const QString& execId) {
    return QStringLiteral("Zem Ko wallet ownership\nchain: ") + family + QStringLiteral("\naddress: ") + address +
           QStringLiteral("\nnonce: shoprf:") + merchantId + u':' + execId;
}

// The expiry is derived from issuedMs, not from a clock: 1000000 gives "issued: 1000000" and
// "expires: 1600000".
QString shopRefundExtMessage(const QString& address, const QString& execId, qint64 issuedMs, const QString& merchantId,
                             const QString& networkId) {
    return QStringLiteral("Zem Ko refund address\nchain: evm\nnetwork: ") + networkId + QStringLiteral("\naddress: ") +
           address + QStringLiteral("\nrefund: shoprf:") + merchantId + u':' + execId + QStringLiteral("\nissued: ") +
           QString::number(issuedMs) + QStringLiteral("\nexpires: ") + QString::number(issuedMs + kShopRefundExtLifeMs);
}

ShopRefundProofs::ShopRefundProofs(Ports ports) : m_ports(std::move(ports)) {
    extReady = [this] { return extReadyDefault(); };
    extCanSign = [this](const ExtAddress& ext) { return extCanSignDefault(ext); };
    extSign = [this](ExtAddress ext, QString message, qint64 chainId) {
        return extSignDefault(std::move(ext), std::move(message), chainId);
    };
}

bool ShopRefundProofs::extReadyDefault() const {
    try {
        return m_ports.ext && m_ports.ext->available();
    } catch (...) {
        return false;
    }
}

// One configured chain with a session topic for the address is enough. An exception counts as not
// being able to sign.
bool ShopRefundProofs::extCanSignDefault(const ExtAddress& ext) const {
    try {
        if (!extReady || !extReady()) return false;
        // An injected browser wallet cannot sign in this app.
        if (ext.source == 2 || !m_ports.ext) return false;
        const std::optional<ExtWcConfig>& config = m_ports.ext->config();
        if (!config) return false;
        for (const qint64 chainId : config->chainIds())
            if (!m_ports.ext->topicFor(ext.address, chainId).isEmpty()) return true;
    } catch (...) {
    }
    return false;
}

// An empty result stands for no vault, no signing support or a failed read alike, so candidates
// can still list the addresses and mark the own wallet unusable.
QCoro::Task<QString> ShopRefundProofs::deviceAddress(QString family, bool testnet) {
    IWalletSigner* channel = m_ports.channel;
    if (!channel || !m_ports.sn) co_return QString();
    try {
        co_await channel->walletCapabilityReady();
        if (!channel->supportsWalletSigning()) co_return QString();
        const wallet::WalletAddresses all = co_await channel->walletAddresses(m_ports.sn());
        co_return all.of(family, testnet);
    } catch (...) {
        co_return QString();
    }
}

// A failure of the server's list is thrown to the caller, while a failure to read this device's
// address only costs the own wallet its usable mark.
QCoro::Task<QList<ShopRefundAddrChoice>> ShopRefundProofs::candidates(QString family, bool testnet) {
    if (!m_ports.pay) throw std::logic_error("no pay client");
    const QString net = testnet ? QStringLiteral("testnet") : QStringLiteral("mainnet");
    const QList<ShopOwnerAddress> owned = co_await m_ports.pay->ownerAddresses(net);
    const QString device = co_await deviceAddress(family, testnet);
    QList<ShopRefundAddrChoice> out;
    for (const ShopOwnerAddress& a : owned) {
        if (a.chain != family) continue;
        ShopRefundAddrChoice c;
        c.address = a.address;
        if (a.addrSrc == 1) {
            c.local = true;
            // Letter case is ignored, so 0xAb matches 0xaB. The empty check keeps a missing device
            // address from matching an empty listed one.
            c.usable = !device.isEmpty() && device.compare(a.address, Qt::CaseInsensitive) == 0;
        } else {
            c.ext = a.ext;
            c.usable = a.ext && a.ext->kind == 1 && extCanSign && extCanSign(*a.ext);
            const bool contract = a.ext && (a.ext->kind == 2 || a.ext->kind == 3);
            // The hint is filled in for a usable external address too, so read usable first.
            c.hint = contract ? QStringLiteral("shopr_addr_ext_contract") : QStringLiteral("shopr_addr_ext_off");
        }
        out.append(c);
    }
    co_return out;
}

QCoro::Task<std::optional<QString>> ShopRefundProofs::localSign(QString family, QString message, bool testnet) {
    IWalletSigner* channel = m_ports.channel;
    const auto derive = m_ports.derive;
    // A missing port gives the same answer as a user who gave up: none, with nothing thrown.
    if (!channel || !derive || !m_ports.askPassword || !m_ports.sn) co_return std::nullopt;
    const QString sn = m_ports.sn();
    WalletVaultState status;
    try {
        status = co_await channel->walletVaultStatus(sn);
    } catch (...) {
        // Without a status the sheet shows no lock-out.
    }
    // The key of the last accepted attempt; every other key is wiped where it fails.
    auto kept = std::make_shared<QByteArray>();
    // Declared after kept, so it is destroyed first and the array it refers to still exists then.
    WipeGuard keptGuard(*kept);
    // Not a coroutine itself: it passes its captures by value into checkPassword's frame, so an
    // attempt in progress does not depend on this lambda staying alive.
    PasswordCheck check = [channel, derive, sn, kept](QString typed) {
        return shop_refund_payout_proof_detail::checkPassword(channel, derive, sn, kept, std::move(typed));
    };
    const bool accepted = co_await m_ports.askPassword(tr(QStringLiteral("wallet_password_enter")), status, check);
    // Acceptance alone is not enough; without a key from a passed check there is nothing to unlock
    // the vault with.
    if (!accepted || kept->isEmpty()) co_return std::nullopt;
    const QString digest = keybytes::toHex(walletProofDigest(message));
    try {
        const QString sig =
            co_await channel->walletSignDigest(sn, family, digest, WalletKeyUnlock::password(*kept), testnet);
        co_return sig;
    } catch (const WalletException& e) {
        // Cancelling at the vault ends like closing the password sheet; other errors go on to the
        // caller.
        if (e.error() == WalletError::cancelled) co_return std::nullopt;
        throw;
    }
}

QCoro::Task<QString> ShopRefundProofs::extSignDefault(ExtAddress ext, QString message, qint64 chainId) {
    co_return co_await extPersonalSign(m_ports.ext, std::move(ext), std::move(message), chainId, m_ports.timers);
}

}  // namespace zk
