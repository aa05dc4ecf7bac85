/*
 * Describes the sources a payment can be drawn from and arranges them for the chooser.
 * paySourcesOf joins balance assets, the bank entry and the given crypto sources into one list;
 * payFirstLayer and payCoins then split that list into its non-crypto and crypto parts. A source
 * answers for its own id, title, icon, usability and refusal reason by switching on its kind, and
 * copes with optional parts that are unset.
 */
#include "services/money/balance/pay_source.h"

#include "core/translator.h"
#include "services/money/balance/balance_api.h"

#include <algorithm>

namespace zk {

// Leaves available, payable and reason unset. Until they are filled in, usable and reasonKey go by
// the asset's transfer capability and shownAvailable by the account.
PaySource PaySource::ofBalance(const BalanceAsset& asset, std::optional<BalanceAccount> account) {
    PaySource s;
    s.kind = PaySourceKind::balance;
    s.asset = asset;
    s.account = std::move(account);
    return s;
}

PaySource PaySource::ofCrypto(const WalletNetwork& network, const WalletToken& token, std::optional<BigInt> balance,
                              std::optional<BigInt> fiatCents, QString fiat) {
    PaySource s;
    s.kind = PaySourceKind::crypto;
    s.network = network;
    s.token = token;
    s.balance = std::move(balance);
    s.fiatCents = std::move(fiatCents);
    s.fiat = std::move(fiat);
    return s;
}

QString PaySource::tokenKey(const WalletToken& token) {
    // The contract is tested before the id, so a token without a contract is "native" whatever its
    // id. The letters keep the other two forms apart: id 7 gives "t7", while id 0 falls back to
    // "c" and the contract exactly as written.
    if (token.contract.isEmpty()) return QStringLiteral("native");
    if (token.tokenId < 1) return QStringLiteral("c") + token.contract;
    return QStringLiteral("t") + QString::number(token.tokenId);
}

bool PaySource::usable() const {
    switch (kind) {
    case PaySourceKind::crypto:
        return true;
    case PaySourceKind::bank:
        return false;
    case PaySourceKind::balance:
        // A set payable decides in both directions: false refuses an asset whose transfer
        // capability is ok, and true accepts one whose capability is not.
        if (payable) return *payable;
        return asset && asset->caps.transfer.ok;
    }
    return false;
}

QString PaySource::source() const {
    switch (kind) {
    case PaySourceKind::balance:
        return BalanceApi::sourceBalance(asset ? asset->asset : QString());
    case PaySourceKind::bank:
        return QStringLiteral("bank");
    case PaySourceKind::crypto:
        return BalanceApi::sourceCrypto(network ? network->family : QString());
    }
    return {};
}

QString PaySource::id() const {
    // For crypto, source() is built from the chain family alone, so the network's key and the
    // token's key are appended to tell apart two networks of one family and two tokens of one
    // network.
    if (kind != PaySourceKind::crypto) return source();
    return source() + QLatin1Char(':') + (network ? network->key : QString()) + QLatin1Char(':') +
           (token ? tokenKey(*token) : QString());
}

QString PaySource::title() const {
    switch (kind) {
    case PaySourceKind::balance:
        if (asset && asset->kind == 2) return tr(QStringLiteral("balance_points"));
        return asset ? asset->asset : QString();
    case PaySourceKind::bank:
        return tr(QStringLiteral("balance_source_bank"));
    case PaySourceKind::crypto:
        return (token ? token->symbol : QString()) + QStringLiteral(" · ") + (network ? network->name : QString());
    }
    return {};
}

PayMethodKind PaySource::iconKind() const {
    switch (kind) {
    case PaySourceKind::crypto:
        if (token && network) return PayMethodKind::token(*token, *network);
        // With the token or the network missing, the icon is built from what there is, and generic
        // stays false because it can be read only from a token.
        return PayMethodKind::crypto(token ? token->symbol : QString(), network);
    case PaySourceKind::bank:
        return PayMethodKind::bank({}, {});
    case PaySourceKind::balance:
        return asset ? PayMethodKind::asset(*asset) : PayMethodKind::balance({});
    }
    return PayMethodKind::wallet();
}

QString PaySource::reasonKey() const {
    if (kind == PaySourceKind::bank) return QStringLiteral("balance_source_card_soon");
    // The page's reason is one of the keys the balance pages show for an asset.
    if (reason == QLatin1String("balance_kyc_badge")) return QStringLiteral("balance_kyc_badge");
    if (reason == QLatin1String("balance_paused")) return QStringLiteral("balance_paused");
    if (reason == QLatin1String("balance_not_open")) return QStringLiteral("balance_not_open");
    if (reason == QLatin1String("balance_pay_limit")) return QStringLiteral("balance_pay_limit");
    // Reached when the page gave no reason or one not listed above; such a reason is not passed
    // on, and the asset's transfer capability is asked instead. Whatever is still unknown ends as
    // "balance_not_open", also for a source that is usable, so ask usable first.
    const QString capReason = asset ? asset->caps.transfer.reason : QString();
    if (capReason == QLatin1String("kyc_required")) return QStringLiteral("balance_kyc_badge");
    if (capReason == QLatin1String("paused")) return QStringLiteral("balance_paused");
    return QStringLiteral("balance_not_open");
}

bool PaySource::matchesToken(const BalanceCryptoToken& t) const {
    if (kind != PaySourceKind::crypto || !network || !token) return false;
    // Network key, token id and contract must all agree; an equal id on another network is no
    // match.
    return network->key == t.network && token->tokenId == t.tokenId &&
           BalanceCryptoToken::sameContract(token->contract, t.contract);
}

BigInt PaySource::shownAvailable() const {
    // The explicitly set amount goes before the account's. With neither set the answer is zero,
    // which a caller cannot tell from a real zero.
    if (available) return *available;
    if (account) return account->avail;
    return BigInt(0);
}

bool PayeeNetworks::allows(const PaySource& s) const {
    if (s.kind != PaySourceKind::crypto) return true;
    const QString family = s.network ? s.network->family : QString();
    // value gives an empty string for a family that is not in the table, so a missing address and
    // an empty one both refuse.
    return !addresses.value(family).isEmpty();
}

QList<PaySource> paySourcesOf(const BalanceHome& home, const QList<PaySource>& crypto) {
    QList<PaySource> out;
    for (const BalanceAsset& a : home.visibleAssets()) out.append(PaySource::ofBalance(a, home.accountOf(a.asset)));
    out.append(PaySource::bank());
    out.append(crypto);
    return out;
}

QList<PaySource> payFirstLayer(const QList<PaySource>& sources) {
    const auto rank = [](const PaySource& s) {
        switch (s.kind) {
        case PaySourceKind::balance:
            return s.asset && s.asset->kind == 2 ? 1 : 0;
        case PaySourceKind::bank:
            return 2;
        case PaySourceKind::crypto:
            return 3;
        }
        return 3;
    };
    QList<PaySource> out;
    for (const PaySource& s : sources)
        if (s.kind != PaySourceKind::crypto) out.append(s);
    // The sort has to be stable to keep equal ranks in their given order: points, MYR, USD, bank
    // becomes MYR, USD, points, bank.
    std::stable_sort(out.begin(), out.end(), [&](const PaySource& a, const PaySource& b) { return rank(a) < rank(b); });
    return out;
}

QList<PaySource> payCoins(const QList<PaySource>& sources, bool walletOn, const std::optional<PayeeNetworks>& payee) {
    QList<PaySource> out;
    if (!walletOn) return out;
    // No payee and a payee without addresses differ: the first lets through all crypto sources,
    // the second none.
    for (const PaySource& s : sources)
        if (s.kind == PaySourceKind::crypto && (!payee || payee->allows(s))) out.append(s);
    return out;
}

}  // namespace zk
