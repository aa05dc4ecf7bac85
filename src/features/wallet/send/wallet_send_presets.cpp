/*
 * Turns a preset's wishes into quick amounts, allowed recipient addresses and a starting asset,
 * and finds whether a crypto payment can open the send page. The functions keep no state between
 * calls, and what cannot be met comes back as an empty or missing result. walletCryptoRoute() is
 * the only one that waits, and it takes its arguments by value so they last through the waits.
 */
#include "features/wallet/send/wallet_send_presets.h"

#include "core/text/big_int.h"
#include "core/translator.h"
#include "core/util/int_range.h"
#include "platform/wallet_core/wallet_address.h"
#include "platform/wallet_signer.h"

#include <QSet>

namespace zk {

QStringList walletPresetAmounts(const WalletToken& token) {
    const QString symbol = token.symbol.toUpper();
    // The bounds keep the run of zeros below short and its length from being negative.
    if ((symbol != QLatin1String("USDT") && symbol != QLatin1String("USDC")) || token.decimals < 0 || token.decimals > 36)
        return {};
    QStringList out;
    const QString zeros(saturatedInt(token.decimals), u'0');
    // With 6 decimals, 5 becomes 5000000 in smallest units.
    for (const char* whole : {"1", "5", "10", "50"}) out << QString::fromLatin1(whole) + zeros;
    return out;
}

std::optional<QMap<QString, QString>> walletApplyLockTo(const std::optional<WalletLockTo>& lock,
                                                        const QMap<QString, QString>& addresses) {
    if (!lock) return addresses;
    const QString registered = addresses.value(lock->family);
    if (registered.isEmpty() || !wallet::WalletAddressCheck::sameAddress(lock->family, registered, lock->address))
        return std::nullopt;
    // Only the locked family is left, with the registered spelling of the address rather than the
    // lock's.
    return QMap<QString, QString>{{lock->family, registered}};
}

std::optional<WalletSendAsset> walletDefaultAsset(const QList<WalletSendAsset>& assets, const QString& key,
                                                  const QList<WalletNetwork>& known) {
    QList<WalletNetwork> networks;
    QSet<QString> seen;
    // Assets on networks A, A and B give the list A, B, so the pick sees each network once.
    for (const WalletSendAsset& a : assets)
        if (!seen.contains(a.network.key)) {
            seen.insert(a.network.key);
            networks << a.network;
        }
    const std::optional<WalletNetwork> picked = WalletChainTree(networks).pick(key, known);
    if (!picked) return std::nullopt;
    for (const WalletSendAsset& a : assets)
        if (a.network.key == picked->key) return a;
    return std::nullopt;
}

QCoro::Task<WalletCryptoRoute> walletCryptoRoute(WalletCryptoRouteDeps deps, QString sn, WalletNet net) {
    IWalletSigner* channel = deps.channel;
    const QString label = zk::tr(channel && channel->walletTier() == WalletTier::browser ? QStringLiteral("wallet_checking_env")
                                                                                    : QStringLiteral("wallet_reading"));
    std::function<void()> hide = deps.busy ? deps.busy(label) : std::function<void()>();
    // Its destructor takes the busy label away on each way out, an exception included; hide is
    // empty when no busy function was given.
    struct Hide {
        std::function<void()> hide;
        ~Hide() {
            if (hide) hide();
        }
    } hiding{std::move(hide)};
    WalletCryptoRoute out;
    if (channel) {
        auto settling = channel->walletCapabilityReady();
        co_await settling;
        bool local = false;
        if (!sn.isEmpty() && channel->supportsWalletSigning()) {
            try {
                auto asking = channel->walletExists(sn);
                local = co_await asking;
            } catch (...) {
                // A failed query is treated as no local wallet, so the external payer is still
                // tried.
                local = false;
            }
            local = local && channel->supportsWalletSigning();
        }
        if (local) {
            out.route = RouteId::mainWalletSend;
            co_return out;
        }
    }
    // Reached only without a usable local wallet. The testnet gets no external payer, and an empty
    // key means there is none.
    if (net != WalletNet::testnet && deps.externalPayer) {
        const QString payer = deps.externalPayer(sn);
        if (!payer.isEmpty()) {
            out.route = RouteId::mainWalletSend;
            out.payer = payer;
            co_return out;
        }
    }
    co_return out;
}

}  // namespace zk
