/*
 * Reads transfer history and token lookups from JSON, merges a new page into the rows already
 * shown, and screens token text for invisible characters. A page is parsed in full before merge
 * sees it, and merge builds a new list without touching either input. A lookup has to pass the
 * checks in WalletTokenPreview::fromJson, after which token() turns it into the WalletToken form
 * used for a network's tokens.
 */
#include "models/wallet/common/wallet_history.h"

#include "models/wallet/common/wallet_amount.h"
#include "models/wallet/common/wallet_read.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringView>

#include <algorithm>
#include <vector>

namespace zk {

namespace wallet_history_detail {

QString keyOf(const WalletTransfer& t) {
    return t.hash + QLatin1Char('|') + t.contract + QLatin1Char('|') + t.symbol + QLatin1Char('|') + t.direction;
}

// The same key as keyOf's text, compared field by field without building it.
struct SameKey {
    // Borrowed, not owned: the transfer must stay in place for as long as a hash holds the key. In
    // merge it is an element of one of the two input lists, which outlive the hash.
    const WalletTransfer* t;
    friend bool operator==(const SameKey& a, const SameKey& b) {
        return a.t->hash == b.t->hash && a.t->contract == b.t->contract && a.t->symbol == b.t->symbol &&
               a.t->direction == b.t->direction;
    }
    // Covers the same four fields as operator== and keyOf. A change to the fields must be made in
    // all three, or rows would be matched differently depending on which key merge uses.
    friend size_t qHash(const SameKey& k, size_t seed) {
        return qHashMulti(seed, k.t->hash, k.t->contract, k.t->symbol, k.t->direction);
    }
};

// Variation selectors and the default ignorable code points (Unicode 15).
bool ignorable(char32_t c) {
    struct Range {
        char32_t from;
        char32_t to;
    };
    static constexpr Range kRanges[] = {
        {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x061C, 0x061C},   {0x115F, 0x1160},   {0x17B4, 0x17B5},
        {0x180B, 0x180F},   {0x200B, 0x200F},   {0x202A, 0x202E},   {0x2060, 0x206F},   {0x3164, 0x3164},
        {0xFE00, 0xFE0F},   {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFF8},   {0x1BCA0, 0x1BCA3},
        {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF},
    };
    for (const Range& r : kRanges) {
        if (c >= r.from && c <= r.to) return true;
    }
    return false;
}

}  // namespace wallet_history_detail

bool walletUnsafeText(const QString& text) {
    // Walks code points rather than UTF-16 units: U+E0100 is stored as two surrogates and would
    // miss its range if each half were tested alone.
    for (const char32_t c : QStringView(text).toUcs4()) {
        const QChar::Category cat = QChar::category(c);
        if (cat == QChar::Other_Control || cat == QChar::Other_Format || cat == QChar::Other_PrivateUse) return true;
        // The categories alone are not enough: U+3164 is classed as a letter and U+FE0F as a mark,
        // yet neither shows anything.
        if (wallet_history_detail::ignorable(c)) return true;
    }
    return false;
}

WalletTransfer WalletTransfer::fromJson(const Json& object) {
    namespace r = wallet_read;
    WalletTransfer t;
    t.hash = r::str(r::at(object, "hash"));
    t.from = r::str(r::at(object, "from"));
    t.to = r::str(r::at(object, "to"));
    t.symbol = r::str(r::at(object, "symbol"));
    t.contract = r::str(r::at(object, "contract"));
    t.amount = WalletAmount::parseRaw(r::at(object, "amount"));
    t.decimals = r::integer(r::at(object, "decimals"), QStringLiteral("decimals"));
    t.time = r::integer(r::at(object, "time"), QStringLiteral("time"));
    t.direction = r::str(r::at(object, "direction"));
    const Json& pending = r::at(object, "pending");
    // A missing or non-boolean value counts as confirmed.
    t.pending = pending.is_boolean() && pending.get<bool>();
    return t;
}

WalletHistoryPage WalletHistoryPage::fromJson(const Json& value) {
    namespace r = wallet_read;
    const Json object = r::map(value);
    WalletHistoryPage page;
    for (const Json& item : r::list(r::at(object, "items"))) page.items << WalletTransfer::fromJson(item);
    page.cursor = r::str(r::at(object, "cursor"));
    return page;
}

QList<WalletTransfer> WalletHistoryPage::merge(const QList<WalletTransfer>& shown, const WalletHistoryPage& page) {
    using wallet_history_detail::keyOf;
    using wallet_history_detail::SameKey;
    // Slots point at the winning transfer of each key; the rows are copied once, at the end.
    std::vector<const WalletTransfer*> slots;
    slots.reserve(size_t(shown.size() + page.items.size()));
    // The hash maps a key to a slot number. The first transfer of a key opens a slot and a later
    // one takes that slot over, so the key keeps its place, which decides ties in the sort below.
    const auto put = [&slots](auto& at, const auto& key, const WalletTransfer& t) {
        const auto it = at.constFind(key);
        if (it == at.constEnd()) {
            at.insert(key, slots.size());
            slots.push_back(&t);
        } else {
            slots[*it] = &t;
        }
    };
    const auto mergeBy = [&](auto& at, const auto& keyFor) {
        for (const WalletTransfer& t : shown) put(at, keyFor(t), t);
        for (const WalletTransfer& t : page.items) {
            const auto key = keyFor(t);
            const auto it = at.constFind(key);
            // Has to run before put, which replaces without asking. With A pending and B confirmed
            // in shown, a page with A confirmed and B pending replaces A and leaves B alone. The
            // lookup also sees earlier items of the same page.
            if (it != at.constEnd() && !slots[*it]->pending && t.pending) continue;
            put(at, key, t);
        }
    };
    // A "|" inside a field could make two different field sets join to one
    // key text; only then is the joined text built, so the result is the same.
    const auto hasBar = [](const WalletTransfer& t) {
        const QLatin1Char bar('|');
        return t.hash.contains(bar) || t.contract.contains(bar) || t.symbol.contains(bar) || t.direction.contains(bar);
    };
    // For example, hash "a|b" with contract "c" and hash "a" with contract "b|c" both join to
    // "a|b|c" and count as one key. A single bar in either list switches the whole merge to text
    // keys, so one merge never mixes the two kinds.
    if (std::any_of(shown.begin(), shown.end(), hasBar) || std::any_of(page.items.begin(), page.items.end(), hasBar)) {
        QHash<QString, size_t> at;
        mergeBy(at, [](const WalletTransfer& t) { return keyOf(t); });
    } else {
        QHash<SameKey, size_t> at;
        at.reserve(shown.size() + page.items.size());
        mergeBy(at, [](const WalletTransfer& t) { return SameKey{&t}; });
    }
    std::vector<size_t> order(slots.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    // Sorts slot numbers instead of transfers, so no row is copied while sorting. A pending row at
    // time 5 comes before confirmed rows at 9 and 7; rows equal in both respects keep slot order,
    // which puts shown rows ahead of newly added ones.
    std::stable_sort(order.begin(), order.end(), [&slots](size_t x, size_t y) {
        const WalletTransfer& a = *slots[x];
        const WalletTransfer& b = *slots[y];
        if (a.pending != b.pending) return a.pending;
        return a.time > b.time;
    });
    QList<WalletTransfer> entries;
    entries.reserve(qsizetype(order.size()));
    for (const size_t i : order) entries.push_back(*slots[i]);
    return entries;
}

WalletTokenPreview WalletTokenPreview::fromJson(const Json& value) {
    namespace r = wallet_read;
    // Anchored so that the whole contract must match: "ab-1" fails, and so does an empty text.
    // Being static, the pattern is built once.
    static const QRegularExpression kContract(QRegularExpression::anchoredPattern(QStringLiteral("[0-9A-Za-z]+")));
    const Json object = r::map(value);
    WalletTokenPreview p;
    p.contract = r::str(r::at(object, "contract")).trimmed();
    const QString symbol = r::str(r::at(object, "symbol"));
    // The name is optional: when textOf gives none it becomes empty, and an empty name passes the
    // checks below.
    const QString name = r::textOf(r::at(object, "name")).value_or(QString());
    p.decimals = r::integer(r::at(object, "decimals"), QStringLiteral("decimals"));
    if (!kContract.match(p.contract).hasMatch() || symbol.trimmed().isEmpty()) {
        throw WalletFormatError(QStringLiteral("wallet.token.preview"));
    }
    if (p.decimals < 0 || p.decimals > 36) throw WalletFormatError(QStringLiteral("wallet.token.decimals"));
    // Tests the text before it is trimmed, so blanks at the ends count towards the limits and a
    // tab or line break there is refused instead of being trimmed away. The sizes are in UTF-16
    // units.
    if (symbol.size() > 32 || name.size() > 128 || walletUnsafeText(symbol) || walletUnsafeText(name)) {
        throw WalletFormatError(QStringLiteral("wallet.token.text"));
    }
    const Json& listed = r::at(object, "listed_tokenid");
    // Null and negative ids both become 0, which means not listed: -4 gives 0 and 7 stays 7.
    p.listedTokenId = listed.is_null() ? 0 : std::max<qint64>(0, r::integer(listed, QStringLiteral("listed_tokenid")));
    const Json& spoof = r::at(object, "spoof");
    p.spoof = (spoof.is_boolean() && spoof.get<bool>()) || (spoof.is_number() && spoof.get<double>() == 1.0);
    p.symbol = symbol.trimmed();
    p.name = name.trimmed();
    return p;
}

WalletToken WalletTokenPreview::token() const {
    WalletToken t;
    t.symbol = symbol;
    t.contract = contract;
    t.decimals = decimals;
    t.tokenId = listedTokenId;
    t.name = name;
    // A positive listed id makes the token user-added and listed; otherwise it is not reviewed, so
    // rank gives 2 or 3. The price id, icon and bridge stay empty, as a preview holds none.
    t.user = listedTokenId >= 1 ? 1 : 2;
    t.spoof = spoof;
    return t;
}

}  // namespace zk
