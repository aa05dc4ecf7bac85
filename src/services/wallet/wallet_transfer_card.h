// The card a transfer sent from a chat leaves there: a chat message of kind 10
// whose text is one JSON object ("v" 1, "net", "chain", "network", "contract",
// "symbol", "amount", "txid", "to", "decimals"). Reading is strict (types,
// lengths, characters, per-chain shapes of addresses, contracts and ids); a
// text that breaks a rule is no card. Results, failures included, are kept in
// one process-wide cache of the 256 most recently read texts (UI thread only).
#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace zk {

struct WalletTransferCard {
    static constexpr int kMaxText = 1024;
    static constexpr int kCacheSize = 256;

    QString net;  // "" when the text has no "net"
    QString chain;
    QString network;
    QString contract;  // "" for the native coin
    QString symbol;
    QString amount;  // smallest units
    int decimals = 0;
    QString txid;
    QString to;

    // The card of a message text, or none; never throws. The same text gives the same object while cached.
    static std::shared_ptr<const WalletTransferCard> parse(const QString& text);
    // The reading rules without the cache.
    static std::optional<WalletTransferCard> read(const QString& text);
    // The text a card is sent as, keys in the format's order.
    QString encode() const;

    // Drops one text (a message burnt after reading) or every text (another account).
    static void forget(const QString& text);
    static void clearCache();
    static int cacheSize();
};

}  // namespace zk
