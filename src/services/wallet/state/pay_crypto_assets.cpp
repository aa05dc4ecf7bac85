/*
 * Builds the rows of coins and tokens a payer can choose from and values their balances in fiat
 * cents. The loader reads the device's addresses, then the configuration, and narrows the networks
 * before it asks for balances and prices together. What arrived goes to payAssetRows, where a
 * missing balance or price leaves a field unset instead of dropping the row. Values are computed
 * in 128-bit integers when they fit and in big integers otherwise, with the same rounding.
 */
#include "services/wallet/state/pay_crypto_assets.h"

#include "core/json.h"
#include "core/text/big_int.h"
#include "platform/wallet_core/wallet_address.h"
#include "platform/wallet_core/wallet_requests.h"
#include "platform/wallet_signer.h"
#include "repositories/wallet/common/wallet_repository.h"
#include "services/wallet/state/wallet_store.h"

#include <array>
#include <stdexcept>
#include <vector>

namespace zk {

namespace {

const char* const kFamilies[] = {"evm", "tron", "btc", "sol"};

// n must be 0 or more. Beyond the table the product continues from 10^64, so n = 70 costs six
// multiplications.
BigInt pow10(qint64 n) {
    // Every row's value divides by one of these; the usual ones are made once.
    static const std::vector<BigInt> kMade = [] {
        std::vector<BigInt> out{BigInt(1)};
        for (int i = 1; i <= 64; ++i) out.push_back(out.back() * 10);
        return out;
    }();
    if (n >= 0 && n < qint64(kMade.size())) return kMade[size_t(n)];
    BigInt out = kMade.back();
    for (qint64 i = qint64(kMade.size()) - 1; i < n; ++i) out *= 10;
    return out;
}

// Contracts of "0x" form compare without case, others exactly.
bool sameContract(const QString& entry, const QString& token) {
    // Letter case in a hex address carries at most a checksum, while in Base58 it is part of the
    // value.
    if (entry.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) return entry.compare(token, Qt::CaseInsensitive) == 0;
    return entry == token;
}

// A token absent from a loaded list has the balance "0"; a network whose list was not loaded never
// gets here and its rows have none.
std::optional<QString> balanceOf(const QList<WalletBalance>& list, const QString& contract) {
    for (const WalletBalance& b : list) {
        if (sameContract(b.contract, contract)) return b.amount;
    }
    return QStringLiteral("0");
}

}  // namespace

namespace wallet_fiat_detail {

using U128 = unsigned __int128;

// A text of 1 to 19 ASCII digits (what fits 64 bits); no sign, no blanks.
bool smallDigits(QStringView s, quint64& out) {
    // Nineteen nines are just under 10^19 and 2^64 is about 1.8 × 10^19, so the loop cannot
    // overflow; twenty digits could.
    if (s.isEmpty() || s.size() > 19) return false;
    quint64 v = 0;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        v = v * 10 + quint64(c.unicode() - '0');
    }
    out = v;
    return true;
}

QString decimalText(U128 v) {
    // The largest 128-bit value has 39 digits. They are written from the end backwards, lowest
    // digit first.
    char buf[40];
    int at = 40;
    // 64-bit steps where they reach: a 128-bit division is a library call.
    while (v > U128(~quint64(0))) {
        buf[--at] = char('0' + int(v % 10));
        v /= 10;
    }
    quint64 w = quint64(v);
    // Runs at least once, so zero gives "0" and not an empty text.
    do {
        buf[--at] = char('0' + int(w % 10));
        w /= 10;
    } while (w != 0);
    return QString::fromLatin1(buf + at, 40 - at);
}

// 10^0 to 10^38.
const U128* powersOfTen() {
    // 10^38 is the largest power of ten that fits 128 bits, whose limit is about 3.4 × 10^38.
    static const auto kPowers = [] {
        std::array<U128, 39> out{};
        out[0] = 1;
        for (size_t i = 1; i < out.size(); ++i) out[i] = out[i - 1] * 10;
        return out;
    }();
    return kPowers.data();
}

// The common case in 128-bit integers: plain amounts and prices whose product
// fits and a divisor of at most 10^38. None: the exact big-integer way decides.
std::optional<QString> smallCents(QStringView amount, qint64 decimals, const WalletDecimal& price) {
    quint64 units = 0;
    quint64 value = 0;
    // A signed text fails here too, so the arithmetic below deals with non-negative numbers only.
    if (!smallDigits(amount, units) || !smallDigits(price.value, value)) return std::nullopt;
    // Amount "1500000" with 6 decimals at a price of 9998 with scale 4: the numerator is
    // 1499700000000, the shift 10, the quotient 149 with 0.97 left over, so the result is "150".
    const qint64 shift = decimals + price.scale;
    if (shift < 0 || shift > 38) return std::nullopt;
    if (units == 0 || value == 0) return QStringLiteral("0");
    U128 numerator = 0;
    // The first product stays below 10^38 and fits; it is the factor 100 that can overflow.
    if (__builtin_mul_overflow(U128(units), U128(value), &numerator) || __builtin_mul_overflow(numerator, U128(100), &numerator))
        return std::nullopt;
    const U128 divisor = powersOfTen()[shift];
    U128 quotient = numerator / divisor;
    // divisor <= 10^38 < 2^127, so twice the remainder cannot overflow.
    if ((numerator - quotient * divisor) * 2 >= divisor) ++quotient;
    return decimalText(quotient);
}

}  // namespace wallet_fiat_detail

std::optional<QString> WalletFiat::cents(const QString& amount, qint64 decimals, const WalletDecimal& price) {
    // Chain decimals stay small; a larger count is a broken configuration, not a value.
    if (decimals < 0 || decimals > 200) return std::nullopt;
    // None from the fast way means undecided, not invalid: signs, long texts and large shifts are
    // handled below.
    if (std::optional<QString> fast = wallet_fiat_detail::smallCents(amount, decimals, price)) return fast;
    const std::optional<BigInt> units = parseBigInt(amount);
    const std::optional<BigInt> value = parseBigInt(price.value);
    if (!units || !value) return std::nullopt;
    BigInt numerator = *units * *value * 100;
    const qint64 shift = decimals + price.scale;
    // A price scale negative enough to cancel the decimals leaves a whole multiple, with nothing
    // to round.
    if (shift <= 0) return toQString((numerator * pow10(-shift)).str());
    const BigInt divisor = pow10(shift);
    const bool negative = numerator < 0;
    // Rounding works on the magnitude so that halves move away from zero on both sides: -2.5 cents
    // becomes 2.5, then 3, then -3.
    if (negative) numerator = -numerator;
    BigInt quotient = numerator / divisor;
    if ((numerator % divisor) * 2 >= divisor) ++quotient;
    if (negative) quotient = -quotient;
    return toQString(quotient.str());
}

QList<WalletAsset> payAssetRows(const QList<WalletNetwork>& networks, const QMap<QString, QList<WalletBalance>>& balances,
                                const std::optional<WalletPrices>& prices, const QString& fiat) {
    QList<WalletAsset> rows;
    for (const WalletNetwork& network : networks) {
        const auto loaded = balances.constFind(network.key);
        QList<WalletToken> tokens{network.native};
        tokens += network.tokens;
        for (const WalletToken& token : tokens) {
            WalletAsset row{network, token, std::nullopt, std::nullopt};
            if (loaded != balances.constEnd()) row.balance = balanceOf(*loaded, token.contract);
            // An unreviewed user-added token is never valued, whatever its price id says.
            if (row.balance && token.user != 2 && prices) {
                if (const std::optional<WalletDecimal> price = prices->priceOf(token.coingecko, fiat)) {
                    row.fiatCents = WalletFiat::cents(*row.balance, token.decimals, *price);
                }
            }
            rows << row;
        }
    }
    return rows;
}

PayCryptoAssetsLoader::PayCryptoAssetsLoader(Deps deps) : m_deps(std::move(deps)) {
    // Checked once here, because load and localAddresses use all four without testing them.
    if (!m_deps.repo || !m_deps.vault || !m_deps.stores || !m_deps.sn) {
        throw std::logic_error("the pay assets need the wallet repository, the vault, the wallet state and the account");
    }
}

QCoro::Task<QMap<QString, QString>> PayCryptoAssetsLoader::localAddresses(QString sn) const {
    QMap<QString, QString> out;
    try {
        IWalletSigner& vault = *m_deps.vault;
        auto settling = vault.walletCapabilityReady();
        // The support question below is asked only after the capability has settled.
        co_await settling;
        if (sn.isEmpty() || !vault.supportsWalletSigning()) co_return out;
        auto checking = vault.walletExists(sn);
        if (!co_await checking) co_return out;
        auto reading = vault.walletAddresses(sn);
        const wallet::WalletAddresses addresses = co_await reading;
        for (const char* family : kFamilies) {
            const QString name = QString::fromLatin1(family);
            const QString address = addresses.of(name, false);
            if (!address.isEmpty()) out.insert(name, address);
        }
    } catch (const std::exception&) {
        // Addresses read before a failure are dropped, so the caller sees either the full result
        // or none.
        out.clear();
    }
    co_return out;
}

QCoro::Task<PayCryptoAssets> PayCryptoAssetsLoader::load(std::optional<QSet<QString>> families, bool localOnly) const {
    PayCryptoAssets empty;
    // Read once, so the addresses and the wallet state belong to the same account even if the
    // sign-in changes during a wait.
    const QString sn = m_deps.sn();
    auto reading = localAddresses(sn);
    const QMap<QString, QString> local = co_await reading;
    // Ends before any request to the repository when no row could qualify.
    if (localOnly && local.isEmpty()) co_return empty;

    WalletRepository& repo = *m_deps.repo;
    Reply<WalletConfig> config;
    try {
        auto configuring = repo.config(WalletNet::mainnet);
        config = co_await configuring;
    } catch (const std::exception&) {
        co_return empty;
    }
    if (!config.ok() || !config.value->servesNet(WalletNet::mainnet)) co_return empty;

    QList<WalletNetwork> networks;
    for (const WalletNetwork& n : config.value->networks) {
        // An empty set differs from none: it lets no network through.
        if (families && !families->contains(n.family)) continue;
        if (localOnly && !local.contains(n.family)) continue;
        networks << n;
    }
    if (networks.isEmpty()) co_return empty;

    PayCryptoAssets out;
    QSet<QString> registered;
    try {
        const WalletStore store = m_deps.stores->of(sn);
        out.fiat = store.fiat();
        for (auto it = local.constBegin(); it != local.constEnd(); ++it) {
            const QString onServer = store.registeredAddress(it.key(), WalletNet::mainnet);
            // The balance request names no address, so its answer can stand for this vault only if
            // the server has the same address registered.
            if (!onServer.isEmpty() && wallet::WalletAddressCheck::sameAddress(it.key(), onServer, it.value())) {
                registered.insert(it.key());
            }
        }
    } catch (const std::exception&) {
        // What was read before the failure stays.
    }

    // The balance requests and the price request run side by side.
    std::vector<std::pair<QString, QCoro::Task<Reply<QList<WalletBalance>>>>> asking;
    for (const WalletNetwork& n : networks) {
        // A QCoro task starts running when it is created, so all these requests are under way
        // before the first is awaited.
        if (registered.contains(n.family)) asking.emplace_back(n.key, repo.balance(n.key, WalletNet::mainnet));
    }
    auto pricing = repo.prices(out.fiat.isEmpty() ? QStringList() : QStringList{out.fiat});
    QMap<QString, QList<WalletBalance>> balances;
    for (auto& [key, task] : asking) {
        try {
            const Reply<QList<WalletBalance>> reply = co_await task;
            // A refused reply leaves the key out, so its rows show no balance rather than a false
            // "0".
            if (reply.ok()) balances.insert(key, *reply.value);
        } catch (const std::exception&) {
            // That network's rows go without balances.
        }
    }
    std::optional<WalletPrices> prices;
    try {
        const Reply<WalletPrices> priced = co_await pricing;
        if (priced.ok()) prices = *priced.value;
    } catch (const std::exception&) {
        // No fiat values.
    }

    out.assets = payAssetRows(networks, balances, prices, out.fiat);
    co_return out;
}

}  // namespace zk
