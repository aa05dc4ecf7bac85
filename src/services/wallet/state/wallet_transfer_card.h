// The card a transfer sent from a chat leaves there: a chat message of kind 10
// whose text is one JSON object ("v" 1, "net", "chain", "network", "contract",
// "symbol", "amount", "txid", "to", "decimals"). Reading is strict (types,
// lengths, characters, per-chain shapes of addresses, contracts and ids); a
// text that breaks a rule is no card. Results, failures included, are kept in
// a WalletCardCache of the 256 most recently read texts (UI thread only); the
// app owns one.
#pragma once

#include <QHashFunctions>
#include <QString>

#include <list>
#include <memory>
#include <optional>
#include <unordered_map>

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

    // The reading rules; none for a text that breaks one; never throws.
    static std::optional<WalletTransferCard> read(const QString& text);
    // The text a card is sent as, keys in the format's order.
    QString encode() const;
};

class WalletCardCache {
public:
    // The card of a message text, or none; never throws. The same text gives the same object while cached.
    std::shared_ptr<const WalletTransferCard> parse(const QString& text);
    // Drops one text (a message burnt after reading) or every text (another account).
    void forget(const QString& text);
    void clear();
    int size() const { return int(m_order.size()); }

private:
    using Entry = std::pair<QString, std::shared_ptr<const WalletTransferCard>>;
    std::list<Entry> m_order;  // least recent first
    std::unordered_map<QString, std::list<Entry>::iterator> m_index;
};

}  // namespace zk
