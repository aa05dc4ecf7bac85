/*
 * Reads the server's wallet configuration from JSON into plain values and arranges its networks as
 * tops and children. Reading goes from WalletConfig down through each network to its native coin
 * and tokens; nothing here catches a reader's error, so one bad token fails the whole
 * configuration. WalletChainTree then works on a finished network list: its constructor works out
 * the keys and the sorted tops once, and the lookups only read them. The lookups hand out copies,
 * so a result does not depend on the tree staying alive.
 */
#include "models/wallet/common/wallet_config.h"

#include "models/wallet/common/wallet_read.h"

#include <algorithm>

namespace zk {

namespace wallet_config_detail {

QString text(const Json& object, const char* key) { return wallet_read::str(wallet_read::at(object, key)); }

}  // namespace wallet_config_detail

WalletToken WalletToken::fromJson(const Json& object) {
    namespace r = wallet_read;
    using wallet_config_detail::text;
    const Json& display = r::at(object, "display");
    // The result is dropped: the call only makes a display that is present but not an integer fail
    // the token, while null is let through.
    if (!display.is_null()) r::integer(display, QStringLiteral("display"));
    WalletToken t;
    const qint64 user = r::integerOrZero(r::at(object, "user"), QStringLiteral("user"));
    // The range is tested before the narrowing cast, and anything outside it becomes 2, so a class
    // this code does not know counts as not reviewed: 5 and -1 both give 2.
    t.user = user >= 0 && user <= 2 ? static_cast<int>(user) : 2;
    t.symbol = text(object, "symbol");
    t.contract = text(object, "contract");
    t.decimals = r::integer(r::at(object, "decimals"), QStringLiteral("decimals"));
    // Needs user to be settled first: an unreviewed token gets no price id even when the server
    // sends one.
    t.coingecko = t.user == 2 ? QString() : text(object, "coingecko");
    t.bridge = r::trimmedText(r::at(object, "bridge"));
    t.tokenId = r::integerOrZero(r::at(object, "tokenid"), QStringLiteral("tokenid"));
    t.name = r::trimmedText(r::at(object, "name"));
    t.icon = r::trimmedText(r::at(object, "icon"));
    const Json& spoof = r::at(object, "spoof");
    // True or the number 1 sets the flag; the text "1" or the number 2 leaves it false.
    t.spoof = (spoof.is_boolean() && spoof.get<bool>()) || (spoof.is_number() && spoof.get<double>() == 1.0);
    return t;
}

int WalletToken::rank() const {
    // Tested before user, so a native coin ranks 0 whatever its user value is.
    if (contract.isEmpty()) return 0;
    if (user == 2) return 3;
    if (user == 1) return 2;
    return 1;
}

WalletNetwork WalletNetwork::fromJson(const Json& object) {
    namespace r = wallet_read;
    using wallet_config_detail::text;
    WalletNetwork n;
    n.key = text(object, "key");
    n.name = text(object, "name");
    n.family = text(object, "family");
    n.chainId = r::integerOrZero(r::at(object, "chain_id"), QStringLiteral("chain_id"));
    n.explorer = text(object, "explorer");
    Json native = r::map(r::at(object, "native"));
    // Replaces whatever contract was sent, since an empty one is what marks the native coin for
    // rank. The edit is made on a copy, so the input keeps its value.
    native["contract"] = "";
    n.native = WalletToken::fromJson(native);
    for (const Json& token : r::list(r::at(object, "tokens"))) n.tokens << WalletToken::fromJson(token);
    const Json& history = r::at(object, "history");
    n.history = history.is_boolean() && history.get<bool>();
    n.parent = r::trimmedText(r::at(object, "parent"));
    n.seq = r::integerOrZero(r::at(object, "seq"), QStringLiteral("seq"));
    return n;
}

std::optional<WalletToken> WalletNetwork::tokenOf(const QString& contract) const {
    if (contract.isEmpty()) return native;
    // Hex addresses may differ in case only by their checksum form, while in base58 addresses,
    // such as Tron's, case is part of the value and the match must be exact.
    const bool hex = contract.startsWith(QLatin1String("0x"), Qt::CaseInsensitive);
    for (const WalletToken& t : tokens) {
        if (hex ? t.contract.compare(contract, Qt::CaseInsensitive) == 0 : t.contract == contract) return t;
    }
    return std::nullopt;
}

WalletConfig WalletConfig::fromJson(const Json& value) {
    namespace r = wallet_read;
    const Json object = r::map(value);
    WalletConfig c;
    c.network = r::str(r::at(object, "network"));
    if (c.network != QLatin1String("mainnet") && c.network != QLatin1String("testnet")) {
        throw WalletFormatError(QStringLiteral("wallet.config.network"));
    }
    const Json& declared = r::at(object, "net");
    // Null or an empty text counts as not declared. Anything else must name a known net that
    // agrees with network: "testnet" there with "mainnet" here throws.
    if (!declared.is_null() && !(declared.is_string() && declared.get<std::string>().empty())) {
        const std::optional<WalletNet> net = walletNetOf(declared);
        if (!net || walletNetText(*net) != c.network) throw WalletFormatError(QStringLiteral("wallet.config.net"));
        c.declaredNet = net;
    }
    for (const Json& network : r::list(r::at(object, "networks"))) c.networks << WalletNetwork::fromJson(network);
    const Json& fiats = r::at(object, "fiats");
    if (fiats.is_array()) {
        for (const Json& f : fiats) c.fiats << r::str(f);
    }
    // Goes in before the server's list is read, so mainnet is present even when that list is
    // absent. Unknown and repeated entries are skipped: testnet, mainnet, testnet ends as mainnet,
    // testnet.
    c.nets << WalletNet::mainnet;
    const Json& nets = r::at(object, "nets");
    if (nets.is_array()) {
        for (const Json& n : nets) {
            const std::optional<WalletNet> net = walletNetOf(n);
            if (net && !c.nets.contains(*net)) c.nets << *net;
        }
    }
    c.iconBase = r::trimmedText(r::at(object, "iconbase"));
    return c;
}

std::optional<WalletNetwork> WalletConfig::byKey(const QString& key) const {
    for (const WalletNetwork& n : networks) {
        if (n.key == key) return n;
    }
    return std::nullopt;
}

QList<WalletNetwork> walletBySeq(const QList<WalletNetwork>& networks) {
    QList<WalletNetwork> out = networks;
    std::stable_sort(out.begin(), out.end(), [](const WalletNetwork& a, const WalletNetwork& b) { return a.seq < b.seq; });
    return out;
}

WalletChainTree::WalletChainTree(QList<WalletNetwork> networks) : m_networks(std::move(networks)) {
    // All keys are gathered before the parent test below, because a child may stand before its
    // parent in the list and would otherwise pass for a top.
    for (const WalletNetwork& n : std::as_const(m_networks)) m_keys.insert(n.key);
    QList<WalletNetwork> tops;
    for (const WalletNetwork& n : std::as_const(m_networks)) {
        if (n.parent.isEmpty() || !m_keys.contains(n.parent) || n.parent == n.key) tops << n;
    }
    m_tops = walletBySeq(tops);
}

std::optional<WalletNetwork> WalletChainTree::byKey(const std::optional<QString>& key) const {
    if (!key || key->isEmpty()) return std::nullopt;
    for (const WalletNetwork& n : m_networks) {
        if (n.key == *key) return n;
    }
    return std::nullopt;
}

std::optional<WalletNetwork> WalletChainTree::pick(const std::optional<QString>& key,
                                                   const QList<WalletNetwork>& known) const {
    if (auto found = byKey(key)) return found;
    QString parent;
    if (key) {
        for (const WalletNetwork& n : known) {
            if (n.key == *key) {
                parent = n.parent;
                break;
            }
        }
    }
    // The parent is empty when there is no key, when known lacks it, or when the known network has
    // no parent; byKey finds nothing for an empty key, so the first top is taken. If known has "b"
    // under "a" and the tree holds only "a", the result is "a".
    if (auto found = byKey(parent)) return found;
    if (m_tops.isEmpty()) return std::nullopt;
    return m_tops.first();
}

// Goes up a single level: a child of a top gives that top, and a network that is neither a top nor
// directly under one comes back unchanged.
WalletNetwork WalletChainTree::rootOf(const WalletNetwork& network) const {
    for (const WalletNetwork& top : m_tops) {
        if (top.key == network.key) return network;
    }
    for (const WalletNetwork& top : m_tops) {
        if (top.key == network.parent) return top;
    }
    return network;
}

QList<WalletNetwork> WalletChainTree::childrenOf(const QString& key) const {
    QList<WalletNetwork> out;
    for (const WalletNetwork& n : m_networks) {
        // The second test keeps a network that names itself as parent out of its own children;
        // without it subsOf would list that network twice.
        if (n.parent == key && n.key != key) out << n;
    }
    return walletBySeq(out);
}

QList<WalletNetwork> WalletChainTree::subsOf(const std::optional<WalletNetwork>& network) const {
    if (!network) return {};
    const QList<WalletNetwork> children = childrenOf(network->key);
    if (children.isEmpty()) return {};
    QList<WalletNetwork> out{*network};
    out << children;
    return out;
}

WalletAddressInfo WalletAddressInfo::fromJson(const Json& object) {
    namespace r = wallet_read;
    WalletAddressInfo a;
    a.chain = r::str(r::at(object, "chain"));
    a.address = r::str(r::at(object, "address"));
    // There is no range check: a value other than 2 or 3 is kept as sent and means only the user.
    a.visibility = r::integer(r::at(object, "visibility"), QStringLiteral("visibility"));
    return a;
}

QList<WalletAddressInfo> WalletAddressInfo::listFromJson(const Json& value) {
    QList<WalletAddressInfo> out;
    for (const Json& item : wallet_read::list(value)) out << fromJson(item);
    return out;
}

}  // namespace zk
