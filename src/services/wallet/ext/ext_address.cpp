/*
 * Turns loosely typed server JSON into bound EVM addresses and the WalletConnect settings the
 * connect flow pairs with. Two policies run side by side: an address that does not read raises
 * ExtFormatError, while a configuration that does not read gives nullopt. Numbers pass through
 * extLenientInt, where 0 also stands for unreadable, so 0 is refused as a kind and filtered out as
 * a chain id. Nothing is kept between calls except the two compiled patterns.
 */
#include "services/wallet/ext/ext_address.h"

#include "core/util/int_range.h"
#include "platform/wallet_core/wallet_encoding.h"

#include <QRegularExpression>

#include <cmath>

namespace zk {

namespace ext_address_detail {

const QRegularExpression& addressRe() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("0x[0-9a-fA-F]{40}")));
    return re;
}

const QRegularExpression& projectRe() {
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{32}")));
    return re;
}

QString textOr(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || !it->is_string()) return {};
    return toQString(it->get<std::string>());
}

std::optional<WalletNet> netAt(const Json& map, const char* key) {
    const auto it = map.find(key);
    if (it == map.end() || !it->is_string()) return std::nullopt;
    return walletNetOf(toQString(it->get<std::string>()));
}

}  // namespace ext_address_detail

// Booleans, null, arrays and objects end at 0 as well, so a caller cannot tell a real 0 from a
// failure. "12" and 12.0 both give 12, while 12.5 gives 0.
qint64 extLenientInt(const Json& value) {
    if (value.is_number_integer()) {
        // An unsigned value above the signed maximum would come out of get<qint64>() as a negative
        // number.
        if (value.is_number_unsigned() && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max())) return 0;
        return value.get<qint64>();
    }
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // The 9.0e18 bound lies below 2^63 (about 9.22e18), so the cast below stays within qint64;
        // casting an out-of-range double is undefined behaviour.
        if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9.0e18) return 0;
        return static_cast<qint64>(d);
    }
    if (value.is_string()) {
        bool ok = false;
        const qint64 v = toQString(value.get<std::string>()).toLongLong(&ok);
        return ok ? v : 0;
    }
    return 0;
}

// The letter case is dropped before eip55 sets it anew, so two spellings of one address compare
// equal afterwards. Code that matches addresses with == relies on this.
std::optional<QString> extNormAddress(const QString& text) {
    if (!ext_address_detail::addressRe().match(text).hasMatch()) return std::nullopt;
    return wallet::eip55(text.toLower());
}

std::optional<QString> extNormAddress(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return extNormAddress(toQString(value.get<std::string>()));
}

WalletNet extNetOf(const QString& text) {
    return text == QLatin1String("testnet") ? WalletNet::testnet : WalletNet::mainnet;
}

bool extServesNet(const Json& value) {
    namespace d = ext_address_detail;
    if (!value.is_object()) return false;
    const std::optional<WalletNet> net = d::netAt(value, "net");
    const std::optional<WalletNet> network = d::netAt(value, "network");
    const auto it = value.find("net");
    // A "net" that is present decides, even a malformed one: the number 5 there refuses the reply
    // whatever "network" says. Null and "" count as absent and leave the decision to "network".
    const bool hasNet = it != value.end() && !it->is_null() && !(it->is_string() && it->get<std::string>().empty());
    // A "network" that yields no net is ignored beside a main-net "net"; one that yields a
    // different net contradicts it and the reply is refused.
    if (hasNet) return net == WalletNet::mainnet && (!network || network == net);
    return network == WalletNet::mainnet;
}

// A kind outside 1 to 3 is usable on no chain. fromJson refuses such kinds, but a record filled in
// field by field can still carry one.
bool ExtAddress::usableOn(qint64 chainId) const {
    if (kind == 1) return true;
    if (kind == 2 || kind == 3) return chainId == verifyChain;
    return false;
}

ExtAddress ExtAddress::fromJson(const Json& map) {
    const QString bad = QStringLiteral("wallet.ext.address");
    if (!map.is_object()) throw ExtFormatError(bad);
    const auto chainIt = map.find("chain");
    // A missing "chain" is accepted; a present one must be the string "evm", so even null is
    // refused.
    if (chainIt != map.end() && !(chainIt->is_string() && chainIt->get<std::string>() == "evm")) throw ExtFormatError(bad);
    const auto at = [&](const char* key) -> Json {
        const auto it = map.find(key);
        return it == map.end() ? Json() : *it;
    };
    const std::optional<QString> address = extNormAddress(at("address"));
    if (!address) throw ExtFormatError(bad);
    const qint64 kind = extLenientInt(at("kind"));
    // A missing or unreadable kind arrives here as 0 and is refused. The range check also makes
    // the later cast to int lossless.
    if (kind < 1 || kind > 3) throw ExtFormatError(bad);
    ExtAddress out;
    out.address = *address;
    out.wallet = ext_address_detail::textOr(map, "wallet");
    out.kind = static_cast<int>(kind);
    out.verifyChain = extLenientInt(at("verify_chain"));
    out.source = saturatedInt(extLenientInt(at("source")));
    out.visibility = saturatedInt(extLenientInt(at("visibility")));
    const Json receive = at("receive");
    // Only a JSON true switches this on; 1 or "true" leaves it false.
    out.receive = receive.is_boolean() && receive.get<bool>();
    return out;
}

QList<ExtAddress> ExtAddress::listFromJson(const Json& value) {
    if (!value.is_array()) throw ExtFormatError(QStringLiteral("wallet.ext.list"));
    QList<ExtAddress> out;
    for (const Json& item : value) {
        if (!item.is_object()) continue;
        // The exception is caught per entry, so one unreadable binding does not hide the others.
        try {
            out.append(fromJson(item));
        } catch (const ExtFormatError&) {
        }
    }
    return out;
}

std::optional<ExtWcConfig> ExtWcConfig::fromConfig(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    const auto wcIt = value.find("walletconnect");
    if (wcIt == value.end() || !wcIt->is_object()) return std::nullopt;
    const Json& wc = *wcIt;
    const auto pid = wc.find("project_id");
    if (pid == wc.end() || !pid->is_string()) return std::nullopt;
    const QString projectId = toQString(pid->get<std::string>());
    if (!ext_address_detail::projectRe().match(projectId).hasMatch()) return std::nullopt;
    const auto nets = wc.find("networks");
    if (nets == wc.end() || !nets->is_array()) return std::nullopt;
    ExtWcConfig out;
    out.projectId = projectId;
    for (const Json& n : *nets)
        if (n.is_string()) out.networks.append(toQString(n.get<std::string>()));
    // Chain ids come from the top-level "networks" list, the keys in use from the one inside
    // "walletconnect"; chainIds joins the two by key.
    const auto top = value.find("networks");
    if (top != value.end() && top->is_array()) {
        for (const Json& n : *top) {
            if (!n.is_object()) continue;
            const auto key = n.find("key");
            const auto family = n.find("family");
            if (key == n.end() || !key->is_string()) continue;
            if (family == n.end() || !family->is_string() || family->get<std::string>() != "evm") continue;
            const QString k = toQString(key->get<std::string>());
            const auto cid = n.find("chain_id");
            const qint64 chain = cid == n.end() ? 0 : extLenientInt(*cid);
            // A repeated key takes the last chain id but keeps its first position: a=1, b=5, a=7
            // ends as a=7, b=5.
            bool replaced = false;
            for (auto& entry : out.chainMap) {
                if (entry.first == k) {
                    entry.second = chain;
                    replaced = true;
                }
            }
            if (!replaced) out.chainMap.append({k, chain});
        }
    }
    const auto meta = wc.find("metadata");
    if (meta != wc.end() && meta->is_object()) {
        for (const char* key : {"name", "description", "url", "icon"})
            out.metadata.insert(QString::fromLatin1(key), ext_address_detail::textOr(*meta, key));
    }
    const auto ext = wc.find("external");
    // An object is enough, whatever it holds; a plain true does not count.
    out.external = ext != wc.end() && ext->is_object();
    return out;
}

qint64 ExtWcConfig::chainOf(const QString& key) const {
    for (const auto& entry : chainMap)
        if (entry.first == key) return entry.second;
    return 0;
}

// A key without a mapping gives 0 and drops out, and chains shared by two keys appear once:
// networks a, b, c with a=1, b=1 and no c give just 1.
QList<qint64> ExtWcConfig::chainIds() const {
    QList<qint64> out;
    for (const QString& key : networks) {
        const qint64 id = chainOf(key);
        if (id > 0 && !out.contains(id)) out.append(id);
    }
    return out;
}

}  // namespace zk
