/*
 * Turns configured networks, their balance lists and a price table into wallet rows, sorted
 * sections and a fiat total, keeping amounts as integer text or big integers so that sums stay
 * exact. The row route fills one row per coin and then filters, sorts and sums the finished rows;
 * the home route first works out light facts per coin, sums them all and builds rows only for
 * those that pass the filter. Both routes apply the same filter, buckets and tie-breaks, so a
 * change to one has to be made in the other. The cached reader runs the home route network by
 * network and reuses a network's group and partial sum while its inputs compare equal. A missing
 * balance list means "not loaded" throughout, which is different from a loaded list that is empty.
 */
#include "services/wallet/state/wallet_assets.h"

#include "core/json.h"
#include "core/text/amount_format.h"
#include "core/text/big_int.h"

#include <QHash>
#include <QSet>
#include <QStringView>

#include <algorithm>
#include <cstring>
#include <vector>

namespace zk {

namespace wallet_assets_detail {

// Ten to the power n by repeated multiplication, so the cost grows with n; zero or a negative n
// gives 1. Callers bound n before they call.
BigInt tenTo(int n) {
    BigInt out = 1;
    for (int i = 0; i < n; ++i) out *= 10;
    return out;
}

// The sign of an integer text by the same rules as parseBigInt, without
// building the number: the filters and buckets only need the sign.
enum class Sign { bad, negative, zero, positive };

// Unreadable text gives bad and is not an error here; callers decide what it counts as. "+7" is
// positive, "-" and "" are bad, and "12a" is bad even though it starts with digits.
Sign signOf(QStringView text) {
    if (!text.isEmpty() && (text.front().isSpace() || text.back().isSpace())) text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+'))) {
        negative = text.front() == QLatin1Char('-');
        text = text.mid(1);
    }
    // Tested after the sign is cut off, so a lone "-" or "+" is bad as well as an empty text.
    if (text.isEmpty()) return Sign::bad;
    bool nonZero = false;
    for (QChar c : text) {
        // The range test accepts ASCII digits only; digits of other scripts make the text bad.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return Sign::bad;
        if (c != QLatin1Char('0')) nonZero = true;
    }
    // Zero is decided before the sign is looked at, so "-0" and "+000" are zero and not negative
    // or positive.
    if (!nonZero) return Sign::zero;
    return negative ? Sign::negative : Sign::positive;
}

// False for an absent, unreadable, zero or negative amount, so such a row is kept only by the
// other branches of the filters.
bool positive(const std::optional<QString>& amount) {
    return amount && signOf(*amount) == Sign::positive;
}

// An unreadable amount counts as zero, but an absent one does not: absent means the balances are
// not loaded, and bucketOf relies on that difference.
bool zero(const std::optional<QString>& amount) {
    if (!amount) return false;
    const Sign s = signOf(*amount);
    return s == Sign::bad || s == Sign::zero;
}

// 0 valued, 1 held without a value, 2 not loaded, 3 nothing held.
int bucketOf(const WalletAsset& row) {
    // The order of the tests matters. The absent balance must be caught first, and a zero balance
    // must go to 3 before the fiat test, since a priced coin with balance "0" can carry a fiat
    // value too and would otherwise sort among the valued rows.
    if (!row.balance) return 2;
    if (zero(row.balance)) return 3;
    return row.fiatCents ? 0 : 1;
}

// A network's balance list looked up by contract in one pass instead of a
// scan per token. Without case ("evm") the index hashes the ASCII-lowered
// characters in place (no lowered copies) and is used only while every
// contract involved is ASCII, where that lowering is exactly the
// case-insensitive compare, and while no two different contracts share a
// hash; anything else takes the plain scan.
class BalanceIndex {
public:
    // Keeps a reference to the list, which therefore has to outlive the index; the family is only
    // read here. An early return leaves the maps partly filled, which does no harm because find
    // ignores them once m_usable is false.
    BalanceIndex(const QList<WalletBalance>& list, const QString& family)
        : m_list(list), m_folded(family == QLatin1String("evm")) {
        m_usable = true;
        if (m_folded) m_folds.reserve(list.size());
        else m_exact.reserve(list.size());
        for (qsizetype i = 0; i < list.size(); ++i) {
            const QString& contract = list[i].contract;
            if (!m_folded) {
                // A repeated contract keeps its first position, because the plain scan also
                // returns the first match.
                if (!m_exact.contains(contract)) m_exact.insert(contract, i);
                continue;
            }
            const std::optional<quint64> folded = foldedHash(contract);
            if (!folded) {
                m_usable = false;
                return;
            }
            const quint64 h = *folded;
            // Entries that differ only in case, such as "0xAB" and "0xab", share a hash and
            // compare equal, so the first one stays. Only a real collision between different
            // contracts gives up the index.
            const auto it = m_folds.constFind(h);
            if (it == m_folds.constEnd()) m_folds.insert(h, i);
            else if (list[*it].contract.compare(contract, Qt::CaseInsensitive) != 0) {
                m_usable = false;  // two contracts, one hash
                return;
            }
        }
    }

    // Gives the same answer as walletFindBalance but as a pointer into the list, valid as long as
    // that list is unchanged; null when the contract has no entry.
    const WalletBalance* find(const WalletToken& token) const {
        // A token contract with a non-ASCII character has no hash and goes to the scan even when
        // the index itself is good. Unicode case folding can map such a character to an ASCII
        // letter, as it does the Kelvin sign to "k", so a missing hash does not prove a missing
        // entry.
        const std::optional<quint64> folded = m_usable && m_folded ? foldedHash(token.contract) : std::nullopt;
        if (!m_usable || (m_folded && !folded)) {
            const Qt::CaseSensitivity cs = m_folded ? Qt::CaseInsensitive : Qt::CaseSensitive;
            for (const WalletBalance& entry : m_list)
                if (entry.contract.compare(token.contract, cs) == 0) return &entry;
            return nullptr;
        }
        if (!m_folded) {
            const auto it = m_exact.constFind(token.contract);
            return it == m_exact.constEnd() ? nullptr : &m_list[*it];
        }
        const auto it = m_folds.constFind(*folded);
        if (it == m_folds.constEnd()) return nullptr;
        const WalletBalance& entry = m_list[*it];
        // An equal hash is not yet an equal contract, so the text decides. Null is final here: an
        // entry equal to the token would have the same hash and would either sit in this slot or
        // have made the index unusable.
        return entry.contract.compare(token.contract, Qt::CaseInsensitive) == 0 ? &entry : nullptr;
    }

private:
    // A multiply-xor hash over the ASCII-lowered characters, four at a time,
    // in the same pass as the ASCII check; none for a text with any other
    // character.
    static std::optional<quint64> foldedHash(const QString& text) {
        // Lowers four UTF-16 characters at once without a branch. For 'A' (0x41) adding 0x3F
        // reaches 0x80 while adding 0x25 gives only 0x66, so the lane is marked; for '[' (0x5B)
        // adding 0x25 also reaches 0x80 and cancels the mark. Lanes of 0x80 and above may come out
        // wrong, but the final check discards their hash.
        const auto lowered = [](quint64 w) {
            // Per 16-bit lane below 0x80: 0x80 set in the lane when it is 'A'..'Z'.
            const quint64 upper = (w + 0x003F003F003F003Full) & ~(w + 0x0025002500250025ull) & 0x0080008000800080ull;
            // Shifting the 0x80 mark right by two gives 0x20, the bit that separates the cases in
            // ASCII: 0x41 becomes 0x61.
            return w | (upper >> 2);
        };
        // The length goes into the start value because the tail is padded with zeros: without it a
        // short text and the same text followed by null characters would hash alike.
        quint64 h = 1469598103934665603ull ^ quint64(text.size());
        quint64 seen = 0;
        const char16_t* p = reinterpret_cast<const char16_t*>(text.constData());
        qsizetype left = text.size();
        for (; left >= 4; left -= 4, p += 4) {
            quint64 w;
            // Copying the bytes avoids reading a 64-bit number through a pointer to 16-bit
            // characters, which may be misaligned and breaks the aliasing rules.
            std::memcpy(&w, p, sizeof w);
            seen |= w;
            h = (h ^ lowered(w)) * 0x9E3779B97F4A7C15ull;
            h ^= h >> 29;
        }
        quint64 tail = 0;
        // Packs the last zero to three characters, the first in the lowest lane. With a length
        // divisible by four the tail is 0 and is still mixed in.
        for (qsizetype i = 0; i < left; ++i) tail |= quint64(p[i]) << (16 * i);
        seen |= tail;
        h = (h ^ lowered(tail)) * 0x9E3779B97F4A7C15ull;
        h ^= h >> 32;
        // The mask picks the bits from 0x80 up in each 16-bit lane. Since seen is the OR of all
        // characters, one test at the end covers the whole text and the loop needs no check of its
        // own.
        if (seen & 0xFF80FF80FF80FF80ull) return std::nullopt;
        return h;
    }

    const QList<WalletBalance>& m_list;
    // Set once from the family; it decides which of the two maps is filled and how contracts are
    // compared.
    bool m_folded = false;
    bool m_usable = false;
    QHash<QString, qsizetype> m_exact;  // first entry of each contract
    QHash<quint64, qsizetype> m_folds;  // first entry of each contract, by its folded hash
};

// The prices of one build by price id, each looked up once.
class PriceCache {
public:
    // Both arguments are held by reference and must outlive the cache.
    PriceCache(const std::optional<WalletPrices>& prices, const QString& fiat) : m_prices(prices), m_fiat(fiat) {}
    // The returned reference points into the hash and can be invalidated by the next call with a
    // new id, so copy the value before asking again. An id without a price is remembered as an
    // empty entry and is not looked up twice.
    const std::optional<WalletDecimal>& of(const QString& priceId) {
        auto it = m_seen.constFind(priceId);
        if (it == m_seen.constEnd()) {
            std::optional<WalletDecimal> price;
            if (m_prices && m_prices->prices.contains(priceId)) price = m_prices->priceOf(priceId, m_fiat);
            it = m_seen.insert(priceId, std::move(price));
        }
        return *it;
    }

private:
    const std::optional<WalletPrices>& m_prices;
    const QString& m_fiat;
    QHash<QString, std::optional<WalletDecimal>> m_seen;
};

// Fills row, made in place with its network and token by the caller (a row is
// large: no temporary to move).
void fillAssetRow(WalletAsset& row, bool loaded, const WalletBalance* entry, PriceCache& prices, bool unpriced) {
    const WalletToken& token = row.token;
    if (loaded) {
        // A loaded network that lists no entry for the token holds "0" of it. An unloaded one
        // leaves the balance unset, and this is what separates bucket 3 from bucket 2 later.
        row.balance = entry ? entry->amount : QStringLiteral("0");
        if (entry) row.pending = entry->pending;
    }
    // An unreviewed user-added token is never valued, whatever its price id says.
    if (!unpriced && token.user != 2) row.price = prices.of(token.coingecko);
    // Needs both a balance and a price. With a positive balance but no value the row falls into
    // bucket 1 and sets the noPrice flag of the totals.
    if (row.balance && row.price) row.fiatCents = WalletFiat::cents(*row.balance, token.decimals, *row.price);
}

WalletAsset assetRowOf(const WalletNetwork& network, const WalletToken& token, bool loaded, const WalletBalance* entry,
                       PriceCache& prices, bool unpriced) {
    WalletAsset row{network, token, std::nullopt, std::nullopt, std::nullopt, std::nullopt};
    fillAssetRow(row, loaded, entry, prices, unpriced);
    return row;
}

// Copies field by field and leaves the native coin and the token list at their defaults. A field
// added to WalletNetwork that rows need has to be copied here too, or it is silently empty in
// every row built from this copy.
WalletNetwork rowNetwork(const WalletNetwork& full) {
    WalletNetwork out;
    out.key = full.key;
    out.name = full.name;
    out.family = full.family;
    out.chainId = full.chainId;
    out.explorer = full.explorer;
    out.history = full.history;
    out.parent = full.parent;
    out.seq = full.seq;
    return out;
}

// A canonical integer text of at most 18 digits as a number (the cents our arithmetic writes).
std::optional<qint64> smallInteger(QStringView text) {
    // Eighteen digits reach at most 999,999,999,999,999,999, below the 64-bit limit of about 9.22
    // * 10^18, so the loop cannot overflow. "-250" gives -250; a text with a leading "+" gives
    // none and is left to the big integer parser.
    const bool negative = text.startsWith(QLatin1Char('-'));
    const QStringView digits = negative ? text.mid(1) : text;
    if (digits.isEmpty() || digits.size() > 18) return std::nullopt;
    qint64 v = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
        v = v * 10 + (c.unicode() - '0');
    }
    return negative ? -v : v;
}

// Cents for ordering: small ones as a number, others through the big integers.
struct CentsKey {
    // Meaningful only while big is unset.
    qint64 small = 0;
    std::optional<BigInt> big;

    static CentsKey of(const QString& text) {
        CentsKey k;
        if (const std::optional<qint64> v = smallInteger(text)) k.small = *v;
        else k.big = parseBigInt(text).value_or(BigInt(0));
        return k;
    }
    BigInt value() const { return big ? *big : BigInt(small); }
    // As soon as one side is big, both are compared as big integers; reading small alone would
    // take a 20-digit amount for 0.
    bool operator!=(const CentsKey& o) const { return big || o.big ? value() != o.value() : small != o.small; }
    bool operator>(const CentsKey& o) const { return big || o.big ? value() > o.value() : small > o.small; }
};

// The sums of walletTotals, one row at a time.
class TotalsSum {
public:
    // Takes one row's facts, so that both finished rows and mere facts can be summed. Cents that
    // cannot be parsed add nothing and leave m_any alone, and they do not count as a missing price
    // either.
    void add(const std::optional<QString>& cents, bool hasBalance, int user, bool positive) {
        if (cents) {
            if (const std::optional<qint64> v = smallInteger(*cents)) {
                m_small += *v;
                m_any = true;
            } else if (const std::optional<BigInt> big = parseBigInt(*cents)) {
                m_sum += *big;
                m_any = true;
            }
        }
        // An unloaded row reports only the missing balance; whether it lacks a value can't be
        // judged yet.
        if (!hasBalance) m_totals.noBalance = true;
        else if (!cents && user != 2 && positive) m_totals.noPrice = true;
    }

    // Adds a partial sum to this one. The sums are exact integers and the flags only go from false
    // to true, so merging network by network gives the same totals as adding all their rows to one
    // sum, in whatever order.
    void merge(const TotalsSum& other) {
        m_sum += other.m_sum;
        m_small += other.m_small;
        m_any = m_any || other.m_any;
        m_totals.noBalance = m_totals.noBalance || other.m_totals.noBalance;
        m_totals.noPrice = m_totals.noPrice || other.m_totals.noPrice;
    }

    // Reads the sums without changing them, so a kept sum can still be merged after a call. Cents
    // stay unset when no row had a value, which is different from a sum of "0".
    WalletTotals done() const {
        WalletTotals totals = m_totals;
        if (m_any) {
            // The small part in two 18-digit halves, which BigInt takes from 64-bit numbers.
            const qint64 high = qint64(m_small / 1'000'000'000'000'000'000);
            // Division and remainder both truncate toward zero, so the halves carry the same sign.
            // 2,500,000,000,000,000,007 splits into 2 and 500,000,000,000,000,007, and its
            // negative into the same two numbers negated.
            const qint64 low = qint64(m_small % 1'000'000'000'000'000'000);
            const BigInt all = m_sum + BigInt(high) * BigInt(1'000'000'000'000'000'000) + BigInt(low);
            totals.cents = toQString(all.str());
        }
        return totals;
    }

private:
    WalletTotals m_totals;
    BigInt m_sum = 0;
    __int128 m_small = 0;  // the sum of the small cents; 2^127 holds far more than any list of them
    bool m_any = false;
};

}  // namespace wallet_assets_detail

// Puts the point before the last two digits: "1234" gives "12.34" and "5" is padded to "005" and
// gives "0.05". Text that is not an integer gives a null string.
QString WalletFiat::format(const QString& cents) {
    const std::optional<BigInt> value = parseBigInt(cents);
    if (!value) return {};
    // The sign is taken off before padding and put back at the end; otherwise "-5" would be padded
    // in front of its minus instead of giving "-0.05".
    const bool negative = *value < 0;
    QString digits = toQString((negative ? BigInt(-*value) : *value).str());
    while (digits.size() < 3) digits.prepend(QLatin1Char('0'));
    digits.insert(digits.size() - 2, QLatin1Char('.'));
    return negative ? QLatin1Char('-') + digits : digits;
}

// A price of 1 or more is shown in whole cents, a smaller one with up to four significant digits,
// because two decimals would turn many small prices into 0.00.
QString WalletFiat::unitPrice(const WalletDecimal& price) {
    namespace d = wallet_assets_detail;
    const std::optional<BigInt> value = parseBigInt(price.value);
    // The scale limit also bounds the loop in tenTo and the size of the numbers below. A price
    // that is unreadable, negative or out of range gives a null string, while a real price of zero
    // gives "0".
    if (!value || *value < 0 || price.scale < 0 || price.scale > 400) return {};
    if (*value >= d::tenTo(price.scale)) {
        const std::optional<QString> rounded = WalletFiat::cents(QStringLiteral("1"), 0, price);
        return rounded ? format(*rounded) : QString();
    }
    if (*value == 0) return QStringLiteral("0");
    const QString digits = toQString(value->str());
    const int length = int(digits.size());
    if (length <= 4) return AmountFormat::trimmed(digits, price.scale);
    // Here length is above 4, so step is at least 10 and adding step / 2 rounds half up. Value
    // 123456 at scale 8 has six digits: step is 100, kept is 1235 and the new scale is 6, which
    // reads 0.001235.
    const BigInt step = d::tenTo(length - 4);
    const BigInt kept = (*value + step / 2) / step;
    // The value is below ten to the scale, so length is at most the scale and the new scale is at
    // least 4. Rounding may carry to five digits: 99996 at scale 8 becomes 10000 at scale 7, which
    // is still the right 0.001.
    return AmountFormat::trimmed(toQString(kept.str()), price.scale - length + 4);
}

// A linear scan that returns a copy of the entry. BalanceIndex has to keep to the same case rule
// and the same first match.
std::optional<WalletBalance> walletFindBalance(const QList<WalletBalance>& list, const WalletToken& token,
                                               const QString& family) {
    const Qt::CaseSensitivity cs = family == QLatin1String("evm") ? Qt::CaseInsensitive : Qt::CaseSensitive;
    for (const WalletBalance& entry : list)
        if (entry.contract.compare(token.contract, cs) == 0) return entry;
    return std::nullopt;
}

// Builds a single row with its own scan and price cache, which suits one token but not a whole
// list. Unlike walletAssetRows it puts the network into the row as given, token list included.
WalletAsset walletAssetRow(const WalletNetwork& network, const WalletToken& token,
                           const QMap<QString, QList<WalletBalance>>& balances, const std::optional<WalletPrices>& prices,
                           const QString& fiat, bool unpriced) {
    const auto list = balances.constFind(network.key);
    // A key that is present with an empty list counts as loaded, so its tokens show "0" and not an
    // unknown balance.
    const bool loaded = list != balances.constEnd();
    std::optional<WalletBalance> entry;
    if (loaded) entry = walletFindBalance(*list, token, network.family);
    wallet_assets_detail::PriceCache cache(prices, fiat);
    return wallet_assets_detail::assetRowOf(network, token, loaded, entry ? &*entry : nullptr, cache, unpriced);
}

QList<WalletAsset> walletAssetRows(const QList<WalletNetwork>& networks, const QMap<QString, QList<WalletBalance>>& balances,
                                   const std::optional<WalletPrices>& prices, const QString& fiat, bool unpriced) {
    namespace d = wallet_assets_detail;
    QList<WalletAsset> rows;
    qsizetype count = 0;
    for (const WalletNetwork& network : networks) count += 1 + network.tokens.size();
    rows.reserve(count);
    // One cache for all networks, so a price id shared by tokens on several of them is looked up
    // once.
    d::PriceCache cache(prices, fiat);
    for (const WalletNetwork& full : networks) {
        // Each row names its own token: its copy of the network leaves the token list out.
        const WalletNetwork network = d::rowNetwork(full);
        const auto list = balances.constFind(network.key);
        const bool loaded = list != balances.constEnd();
        // A lasting empty list makes both arms of the conditional refer to an existing object.
        // With a temporary there, the reference kept by the index would dangle after the next
        // line.
        static const QList<WalletBalance> kNone;
        const d::BalanceIndex index(loaded ? *list : kNone, network.family);
        const auto add = [&](const WalletToken& token) {
            d::fillAssetRow(rows.emplace_back(network, token), loaded, loaded ? index.find(token) : nullptr, cache, unpriced);
        };
        // The native coin goes in first; sections fall back on this row order when bucket, cents
        // and rank are all equal.
        add(full.native);
        for (const WalletToken& token : full.tokens) add(token);
    }
    return rows;
}

QList<WalletAsset> walletByRank(QList<WalletAsset> rows) {
    std::stable_sort(rows.begin(), rows.end(), [](const WalletAsset& a, const WalletAsset& b) { return a.rank() < b.rank(); });
    return rows;
}

namespace wallet_assets_detail {

// take(i) gives the kept row i to copy, or to move when the caller handed the list over.
template <typename Take>
QList<WalletAssetSection> sectionsOf(const QList<WalletAsset>& assets, const WalletChainTree& tree, bool showZero, Take take) {
    namespace d = wallet_assets_detail;
    // Rows are only indexed until the end, so each kept row is copied once.
    QHash<QString, std::vector<qsizetype>> byNetwork;
    // Networks that share a key end up in one list, in the order of the given rows.
    for (qsizetype i = 0; i < assets.size(); ++i) byNetwork[assets[i].network.key].push_back(i);

    struct Keyed {
        int bucket;
        d::CentsKey cents;
        int rank;
        qsizetype at;
    };
    std::vector<Keyed> keys;
    auto groupOf = [&](const WalletNetwork& network) -> std::optional<WalletAssetGroup> {
        const auto found = byNetwork.constFind(network.key);
        if (found == byNetwork.constEnd()) return std::nullopt;
        keys.clear();
        for (const qsizetype i : *found) {
            const WalletAsset& row = assets[i];
            const bool passes = row.balance ? (showZero || d::positive(row.balance)) : row.token.contract.isEmpty();
            // The test above treats the two states apart: a loaded row needs a positive amount or
            // showZero, an unloaded one needs an empty contract, whatever showZero says.
            if (!passes) continue;
            const int bucket = d::bucketOf(row);
            d::CentsKey cents;
            // Bucket 0 guarantees that fiatCents is set. Other buckets keep the default key, which
            // the sort never reads.
            if (bucket == 0) cents = d::CentsKey::of(*row.fiatCents);
            keys.push_back({bucket, std::move(cents), row.rank(), i});
        }
        if (keys.empty()) return std::nullopt;
        // Bucket, then valued rows by cents, then rank, then the given order.
        std::sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
            if (a.bucket != b.bucket) return a.bucket < b.bucket;
            if (a.bucket == 0 && a.cents != b.cents) return a.cents > b.cents;
            if (a.rank != b.rank) return a.rank < b.rank;
            // The position makes every pair of keys distinct, so plain std::sort gives one fixed
            // order and no stable sort is needed.
            return a.at < b.at;
        });
        WalletAssetGroup group{network, {}};
        group.rows.reserve(qsizetype(keys.size()));
        // Rows are taken only after filtering and sorting have finished reading them, because take
        // may move a row out and leave it empty.
        for (const Keyed& k : keys) group.rows.push_back(take(k.at));
        return group;
    };

    QList<WalletAssetSection> out;
    for (const WalletNetwork& top : tree.tops()) {
        WalletAssetSection section{top, {}};
        if (auto own = groupOf(top)) section.groups << std::move(*own);
        for (const WalletNetwork& child : tree.childrenOf(top.key))
            if (auto sub = groupOf(child)) section.groups << std::move(*sub);
        // A section is kept as long as any of its networks has rows, so a top network may appear
        // with only its children's groups.
        if (!section.groups.isEmpty()) out << std::move(section);
    }
    return out;
}

}  // namespace wallet_assets_detail

QList<WalletAssetSection> walletSections(const QList<WalletAsset>& assets, const WalletChainTree& tree, bool showZero) {
    return wallet_assets_detail::sectionsOf(assets, tree, showZero, [&](qsizetype i) -> const WalletAsset& { return assets[i]; });
}

QList<WalletAssetSection> walletSections(QList<WalletAsset>&& assets, const WalletChainTree& tree, bool showZero) {
    QList<WalletAsset> owned = std::move(assets);
    // The pointer is fetched once, before the rows are read, and no row is added afterwards, so it
    // stays valid. If the caller's list still shared its data with another, this call detaches
    // first and the moves leave the other list intact.
    WalletAsset* rows = owned.data();  // ours alone: no copy on detach
    return wallet_assets_detail::sectionsOf(owned, tree, showZero, [rows](qsizetype i) -> WalletAsset&& { return std::move(rows[i]); });
}

// Counts every row given, including those that the sections would hide, so pass the unfiltered
// list.
WalletTotals walletTotals(const QList<WalletAsset>& assets) {
    wallet_assets_detail::TotalsSum sum;
    for (const WalletAsset& row : assets)
        sum.add(row.fiatCents, row.balance.has_value(), row.token.user, wallet_assets_detail::positive(row.balance));
    return sum.done();
}

namespace wallet_assets_detail {

// What every row of one network would hold, without building one: the totals
// count every row, the sections only those passing the filter.
struct Facts {
    // Points into the network given to netOf, which has to stay in place until the rows are built.
    const WalletToken* token;
    // Points into the balance list, with the same lifetime rule. Null both when nothing is loaded
    // and when a loaded list has no entry; Net::loaded tells the two apart.
    const WalletBalance* entry;
    std::optional<WalletDecimal> price;  // a copy: the cache's entries move as it grows
    std::optional<QString> cents;
    // Stays bad for an unloaded network, where it says nothing about the amount; check Net::loaded
    // before reading it.
    Sign sign;
};

struct Net {
    WalletNetwork row;  // the copy each row carries (no token list)
    bool loaded = false;
    std::vector<Facts> facts;
};

// Gives the "0" of a missing entry a lasting address, so netOf can point to it just as it points
// to an entry's amount.
const QString& zeroText() {
    static const QString kZero = QStringLiteral("0");
    return kZero;
}

// Facts of one network; every row goes into sum.
Net netOf(const WalletNetwork& full, const QList<WalletBalance>* list, PriceCache& cache, bool unpriced, TotalsSum& sum) {
    static const QList<WalletBalance> kNone;
    Net net{rowNetwork(full), list != nullptr, {}};
    const BalanceIndex index(list ? *list : kNone, full.family);
    net.facts.reserve(size_t(full.tokens.size()) + 1);
    const auto add = [&](const WalletToken& token) {
        Facts& f = net.facts.emplace_back(Facts{&token, nullptr, std::nullopt, std::nullopt, Sign::bad});
        // These steps follow the rules of fillAssetRow without making a row. Any change to how a
        // balance, price or value is chosen there belongs here too, or the home view and
        // walletAssetRows will disagree.
        const QString* amount = nullptr;
        if (net.loaded) {
            f.entry = index.find(token);
            amount = f.entry ? &f.entry->amount : &zeroText();
            f.sign = signOf(*amount);
        }
        if (!unpriced && token.user != 2) f.price = cache.of(token.coingecko);
        if (amount && f.price) f.cents = WalletFiat::cents(*amount, token.decimals, *f.price);
        // Every coin is summed here, before any filter, so the totals do not depend on showZero.
        sum.add(f.cents, net.loaded, token.user, f.sign == Sign::positive);
    };
    add(full.native);
    for (const WalletToken& token : full.tokens) add(token);
    return net;
}

// The group of network: the kept rows of nets[which...] (the networks of its
// key, in list order), sorted; none when no row passes.
std::optional<WalletAssetGroup> groupOf(const WalletNetwork& network, const std::vector<const Net*>& which, bool showZero) {
    struct Keyed {
        int bucket;
        CentsKey cents;
        int rank;
        size_t net;
        size_t at;
    };
    std::vector<Keyed> keys;
    for (size_t n = 0; n < which.size(); ++n) {
        const Net& net = *which[n];
        for (size_t i = 0; i < net.facts.size(); ++i) {
            const Facts& f = net.facts[i];
            const bool passes = net.loaded ? (showZero || f.sign == Sign::positive) : f.token->contract.isEmpty();
            if (!passes) continue;
            // The same buckets as bucketOf, read from the facts: an unloaded coin is 2, a loaded
            // one with sign zero or bad is 3, and the rest are 0 with cents and 1 without.
            const int bucket = !net.loaded ? 2 : (f.sign == Sign::bad || f.sign == Sign::zero) ? 3 : f.cents ? 0 : 1;
            CentsKey cents;
            if (bucket == 0) cents = CentsKey::of(*f.cents);
            keys.push_back({bucket, std::move(cents), f.token->rank(), n, i});
        }
    }
    if (keys.empty()) return std::nullopt;
    // Bucket, then valued rows by cents, then rank, then the given order.
    std::sort(keys.begin(), keys.end(), [](const Keyed& a, const Keyed& b) {
        if (a.bucket != b.bucket) return a.bucket < b.bucket;
        if (a.bucket == 0 && a.cents != b.cents) return a.cents > b.cents;
        if (a.rank != b.rank) return a.rank < b.rank;
        // Network position first, then coin position, which equals the row order of
        // walletAssetRows. Ties therefore fall the same way as in sectionsOf.
        return a.net != b.net ? a.net < b.net : a.at < b.at;
    });
    WalletAssetGroup group{network, {}};
    group.rows.reserve(qsizetype(keys.size()));
    // Only kept coins reach this point, so the cost of building full rows is paid for those alone.
    for (const Keyed& k : keys) {
        const Net& net = *which[k.net];
        const Facts& f = net.facts[k.at];
        WalletAsset& row = group.rows.emplace_back(net.row, *f.token);
        if (net.loaded) {
            row.balance = f.entry ? f.entry->amount : zeroText();
            if (f.entry) row.pending = f.entry->pending;
        }
        row.fiatCents = f.cents;
        row.price = f.price;
    }
    return group;
}

// The sections of the tree from the group of each key.
template <typename GroupOf>
QList<WalletAssetSection> sectionsOfTree(const WalletChainTree& tree, GroupOf group) {
    QList<WalletAssetSection> out;
    for (const WalletNetwork& top : tree.tops()) {
        WalletAssetSection section{top, {}};
        if (auto own = group(top)) section.groups << std::move(*own);
        for (const WalletNetwork& child : tree.childrenOf(top.key))
            if (auto sub = group(child)) section.groups << std::move(*sub);
        if (!section.groups.isEmpty()) out << std::move(section);
    }
    return out;
}

// The pointer is into the caller's map and lasts while that map is unchanged. Null means not
// loaded; an empty list gives a valid pointer.
const QList<WalletBalance>* balancesOf(const QMap<QString, QList<WalletBalance>>& balances, const QString& key) {
    const auto list = balances.constFind(key);
    return list == balances.constEnd() ? nullptr : &*list;
}

}  // namespace wallet_assets_detail

// Runs in two phases: netOf collects facts and sums for every network, then the tree asks for one
// group per network key. The facts hold pointers into networks and balances, so neither may change
// during the call.
WalletHomeRows walletHomeRows(const QList<WalletNetwork>& networks, const QMap<QString, QList<WalletBalance>>& balances,
                              const std::optional<WalletPrices>& prices, const QString& fiat, bool unpriced, bool showZero) {
    namespace d = wallet_assets_detail;
    d::PriceCache cache(prices, fiat);
    d::TotalsSum sum;
    std::vector<d::Net> nets;
    nets.reserve(size_t(networks.size()));
    for (const WalletNetwork& full : networks) nets.push_back(d::netOf(full, d::balancesOf(balances, full.key), cache, unpriced, sum));
    // Holds pointers into nets, and is filled only after the last push_back because growth of that
    // vector would move its elements.
    QHash<QString, std::vector<const d::Net*>> byKey;
    for (size_t i = 0; i < nets.size(); ++i) byKey[networks[qsizetype(i)].key].push_back(&nets[i]);
    WalletHomeRows out;
    out.sections = d::sectionsOfTree(WalletChainTree(networks), [&](const WalletNetwork& network) -> std::optional<WalletAssetGroup> {
        const auto found = byKey.constFind(network.key);
        if (found == byKey.constEnd()) return std::nullopt;
        return d::groupOf(network, *found, showZero);
    });
    out.totals = sum.done();
    return out;
}

namespace wallet_assets_detail {

// Contracts are compared with case here, even for "evm". A mere change of case causes a rebuild,
// which costs time but gives no wrong rows.
bool sameBalance(const WalletBalance& a, const WalletBalance& b) {
    return a.contract == b.contract && a.amount == b.amount && a.pending == b.pending;
}

// Not loaded equals only not loaded; against an empty list it counts as a change, since the rows
// differ. Order matters too, because the first entry of a contract wins.
bool sameBalances(const QList<WalletBalance>* a, const QList<WalletBalance>* b) {
    if (!a || !b) return !a && !b;
    return std::equal(a->begin(), a->end(), b->begin(), b->end(), sameBalance);
}

// Names each compared field by hand. A field added to WalletToken must be added here, or a change
// in it goes unnoticed and the cache keeps handing out the old group.
bool sameToken(const WalletToken& a, const WalletToken& b) {
    return a.symbol == b.symbol && a.contract == b.contract && a.decimals == b.decimals && a.coingecko == b.coingecko &&
           a.bridge == b.bridge && a.tokenId == b.tokenId && a.name == b.name && a.icon == b.icon && a.user == b.user &&
           a.spoof == b.spoof;
}

// The token list is compared by identity: a list held here cannot change under
// the same data, and a configuration read again makes new lists (a rebuild).
bool sameNetwork(const WalletNetwork& a, const WalletNetwork& b) {
    // The identity test rests on QList's implicit sharing: while Kept holds its copy, the data
    // block cannot be freed and reused, and a write through another list detaches to a new block.
    // Equal pointer and size thus mean equal tokens.
    return a.key == b.key && a.name == b.name && a.family == b.family && a.chainId == b.chainId && a.explorer == b.explorer &&
           a.history == b.history && a.parent == b.parent && a.seq == b.seq && sameToken(a.native, b.native) &&
           a.tokens.size() == b.tokens.size() && a.tokens.constData() == b.tokens.constData();
}

// One network's result together with the inputs it was made from. An unset group is a result as
// well: it records that no row passed the filter.
struct Kept {
    WalletNetwork network;
    bool loaded = false;
    QList<WalletBalance> balances;
    std::optional<WalletAssetGroup> group;
    TotalsSum totals;
};

}  // namespace wallet_assets_detail

struct WalletHomeRowsCache::State {
    // True only when the settings below were stored by a completed setup; while false, the next
    // read drops whatever is kept.
    bool kept = false;
    bool unpriced = false;
    bool showZero = false;
    QString fiat;
    std::optional<WalletPrices> prices;
    QHash<QString, wallet_assets_detail::Kept> networks;
};

WalletHomeRowsCache::WalletHomeRowsCache() : m(std::make_unique<State>()) {}

// Defined here because deleting the unique_ptr's target needs the full State type, which the
// header only declares.
WalletHomeRowsCache::~WalletHomeRowsCache() = default;

WalletHomeRows WalletHomeRowsCache::read(const QList<WalletNetwork>& networks,
                                         const QMap<QString, QList<WalletBalance>>& balances,
                                         const std::optional<WalletPrices>& prices, const QString& fiat, bool unpriced,
                                         bool showZero) {
    namespace d = wallet_assets_detail;
    QSet<QString> keys;
    keys.reserve(networks.size());
    for (const WalletNetwork& n : networks) keys.insert(n.key);
    // Prices, fiat and the filter touch every row; networks sharing a key share a group.
    const bool sameRest = m->kept && m->unpriced == unpriced && m->showZero == showZero && m->fiat == fiat &&
                          ((!m->prices && !prices) || (m->prices && prices && m->prices->prices == prices->prices));
    // Kept groups are valid for one set of prices, fiat, pricing and filter only, so one
    // difference discards them all.
    if (!sameRest) m->networks.clear();
    // Fewer keys than networks means that a key repeats. Kept results are stored by key and could
    // not tell such networks apart, so this case goes uncached and the following read starts
    // afresh.
    if (keys.size() != networks.size()) {
        m->networks.clear();
        m->kept = false;
        return walletHomeRows(networks, balances, prices, fiat, unpriced, showZero);
    }
    m->kept = true;
    m->unpriced = unpriced;
    m->showZero = showZero;
    m->fiat = fiat;
    m->prices = prices;

    // Built anew on each read and swapped in at the end, so networks that are no longer configured
    // drop out.
    QHash<QString, d::Kept> next;
    next.reserve(networks.size());
    // Refers to the stored copies of the prices and the fiat, so these must be assigned before
    // this line.
    d::PriceCache cache(m->prices, m->fiat);
    d::TotalsSum sum;
    for (const WalletNetwork& full : networks) {
        const QList<WalletBalance>* list = d::balancesOf(balances, full.key);
        auto old = m->networks.find(full.key);
        if (old != m->networks.end() && d::sameNetwork(old->network, full) &&
            d::sameBalances(old->loaded ? &old->balances : nullptr, list)) {
            // The entry's sum is merged before the entry is moved on. Keys are unique at this
            // point, so no old entry is taken twice.
            sum.merge(old->totals);
            next.insert(full.key, std::move(*old));
            continue;
        }
        d::Kept kept;
        kept.network = full;
        kept.loaded = list != nullptr;
        if (list) kept.balances = *list;
        // The facts point into the kept copies, which live as long as the group is made.
        const d::Net net = d::netOf(kept.network, kept.loaded ? &kept.balances : nullptr, cache, unpriced, kept.totals);
        // The group copies tokens, amounts and prices into its rows, so it stays valid after net
        // and its pointers are gone.
        kept.group = d::groupOf(kept.network, {&net}, showZero);
        sum.merge(kept.totals);
        next.insert(full.key, std::move(kept));
    }
    m->networks = std::move(next);
    WalletHomeRows out;
    out.sections = d::sectionsOfTree(WalletChainTree(networks), [&](const WalletNetwork& network) -> std::optional<WalletAssetGroup> {
        const auto found = m->networks.constFind(network.key);
        if (found == m->networks.constEnd()) return std::nullopt;
        // Returns a copy, since the kept group has to serve later reads as well.
        return found->group;
    });
    out.totals = sum.done();
    return out;
}

// An id that is present with no quotes counts as having no price, so a table full of such ids is
// empty too.
bool walletPricesEmpty(const WalletPrices& prices) {
    for (const auto& byFiat : prices.prices)
        if (!byFiat.isEmpty()) return false;
    return true;
}

// Missing or empty prices give false: that is a lack of prices altogether and not of this one
// fiat. A single id quoted in the fiat is enough for false as well.
bool walletFiatNoQuote(const std::optional<WalletPrices>& prices, const QString& fiat) {
    if (!prices || fiat.isEmpty() || walletPricesEmpty(*prices)) return false;
    for (const auto& byFiat : prices->prices)
        if (byFiat.contains(fiat)) return false;
    return true;
}

// None when there are no prices, no rates or no fiat, or when the rates do not list it. The fiat
// is lowered for the lookup, so "USD" finds "usd".
std::optional<WalletFx> walletFxFor(const std::optional<WalletPrices>& prices, const QString& fiat) {
    if (!prices || !prices->fx || fiat.isEmpty()) return std::nullopt;
    if (!prices->fx->fiats.contains(fiat.toLower())) return std::nullopt;
    return prices->fx;
}

}  // namespace zk
