/*
 * Reads pages of the server's token library and turns their entries into wallet tokens. An entry
 * that fails to parse is dropped alone, so the rest of its page is kept. The display value decides
 * which flag counts: opFor names the change to make, and withShown returns a copy with that change
 * applied.
 */
#include "models/wallet/common/wallet_library.h"

#include "models/wallet/common/wallet_read.h"

namespace zk {

std::optional<WalletLibToken> WalletLibToken::tryParse(const Json& map) {
    namespace r = wallet_read;
    try {
        WalletLibToken t;
        t.tokenId = r::integer(r::at(map, "tokenid"), QStringLiteral("tokenid"));
        t.symbol = r::str(r::at(map, "symbol")).trimmed();
        if (t.tokenId <= 0 || t.symbol.isEmpty()) return std::nullopt;
        t.name = r::trimmedText(r::at(map, "name"));
        t.contract = r::str(r::at(map, "contract")).trimmed();
        t.decimals = r::integerOrZero(r::at(map, "decimals"), QStringLiteral("decimals"));
        t.icon = r::trimmedText(r::at(map, "icon"));
        t.bridge = r::trimmedText(r::at(map, "bridge"));
        const Json& display = r::at(map, "display");
        // Only the number 2 gives 2; the text "2", null or any other number gives 1.
        t.display = display.is_number() && display == 2 ? 2 : 1;
        t.added = r::at(map, "added").is_boolean() && r::at(map, "added").get<bool>();
        t.hidden = r::at(map, "hidden").is_boolean() && r::at(map, "hidden").get<bool>();
        return t;
    } catch (const WalletFormatError&) {
        // Only format errors turn into none; any other exception passes on to the caller.
        return std::nullopt;
    }
}

QString WalletLibToken::opFor(bool on) const {
    if (display == 2) return on ? QStringLiteral("add") : QStringLiteral("remove");
    return on ? QStringLiteral("unhide") : QStringLiteral("hide");
}

WalletLibToken WalletLibToken::withShown(bool on) const {
    WalletLibToken copy = *this;
    // Changes just the flag that shown() reads for this display: with display 1, withShown(false)
    // sets hidden and leaves added alone.
    if (display == 2) copy.added = on;
    else copy.hidden = !on;
    return copy;
}

WalletToken WalletLibToken::token() const {
    WalletToken t;
    t.symbol = symbol;
    t.contract = contract;
    t.decimals = decimals;
    t.bridge = bridge;
    t.tokenId = tokenId;
    t.name = name;
    t.icon = icon;
    // Never 2, as library entries are not unreviewed: for a token with a contract, rank gives 2
    // for display 2 and 1 otherwise.
    t.user = display == 2 ? 1 : 0;
    return t;
}

WalletLibPage WalletLibPage::fromJson(const Json& value) {
    namespace r = wallet_read;
    const Json m = r::map(value);
    WalletLibPage page;
    for (const Json& entry : r::list(r::at(m, "items"))) {
        std::optional<WalletLibToken> t = WalletLibToken::tryParse(entry);
        // An empty contract would make the token rank as a native coin.
        if (t && !t->contract.isEmpty()) page.items << std::move(*t);
    }
    const Json& more = r::at(m, "more");
    page.more = more.is_boolean() && more.get<bool>();
    return page;
}

QList<WalletToken> walletUnreviewedOf(const QList<WalletToken>& tokens) {
    QList<WalletToken> out;
    for (const WalletToken& t : tokens)
        if (t.user == 2) out << t;
    return out;
}

}  // namespace zk
