// The wallet back end's chain catalogue as the system administrators edit it:
// networks with their nodes and tokens, the node providers, the offline marks;
// the drafts the editors send back; the families' tuning parameters and the
// small enumerations with their labels.
//
// The readers are strict: the first field out of form rejects the whole reply
// with a SysChainFormatError "sys_chain.<field>", and a reply that carries an
// API-key member anywhere is refused before anything is read. The order in
// which each reader takes its fields decides which field a bad reply names.
#pragma once

#include "core/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>

namespace zk {

// A catalogue reply that cannot be read. what() is "sys_chain." + field.
class SysChainFormatError : public std::runtime_error {
public:
    explicit SysChainFormatError(const QString& field);
    const QString& field() const { return m_field; }

private:
    QString m_field;
};

// The value forms of the catalogue's fields; each throws SysChainFormatError
// under the given field name.
namespace sys_chain_read {
inline constexpr std::int64_t kMaxExactDouble = 9007199254740991;  // 2^53 - 1
QString identifier(const Json& value, const QString& field);
QString revision(const Json& value);
std::int64_t integer(const Json& value, const QString& field);
std::int64_t state(const Json& value, const QString& field);
bool flag(const Json& value, const QString& field);
QString text(const Json& value, const QString& field);
QString optionalText(const Json& value, const QString& field);
bool boolean(const Json& value, const QString& field);
std::optional<QDateTime> time(const Json& value);
// The member of a map, null when it is absent.
const Json& at(const Json& map, const char* key);
}  // namespace sys_chain_read

// Refuses (under "key_field") a value that has, at any depth, a map member whose
// lower-cased name is "api_key", "apikey" or "key". Walks with its own stack.
void sysChainAssertNoKey(const Json& value);

struct SysChainNode {
    QString nodeid;
    QString url;
    QString providerid;
    std::int64_t role = 1;  // 1 primary, else backup
    std::int64_t state = 0;
    std::int64_t seq = 0;
    bool deleted = false;
    bool everEnabled = false;

    bool on() const { return state == 1; }
    static SysChainNode fromJson(const Json& value);
    // The translation key of a role: 1 primary, anything else backup.
    static QString roleLabelKey(std::int64_t role);
    bool operator==(const SysChainNode&) const = default;
};

struct SysChainToken {
    QString tokenid;
    QString symbol;
    QString contract;
    QString coingecko;
    QString bridge;
    QString name;
    QString icon;
    std::int64_t decimals = 0;
    std::int64_t state = 0;
    std::int64_t seq = 0;
    std::int64_t display = 1;
    bool deleted = false;
    bool everEnabled = false;

    bool on() const { return state == 1; }
    static SysChainToken fromJson(const Json& value);
    bool operator==(const SysChainToken&) const = default;
};

struct SysChainProvider {
    QString providerid;
    QString name;
    QString kind;
    QString auth;
    QString header;
    QString remarks;
    bool hasKey = false;
    bool deleted = false;
    bool everEnabled = false;
    bool keyInvalid = false;
    std::optional<QDateTime> keyTime;
    std::int64_t state = 0;
    std::int64_t seq = 0;
    std::int64_t usedBy = 0;

    bool on() const { return state == 1; }
    bool needsKey() const { return auth != QLatin1String("none"); }
    static SysChainProvider fromJson(const Json& value);
    bool operator==(const SysChainProvider&) const = default;
};

struct SysChainNetwork {
    QString networkid;
    QString net;  // "mainnet" or "testnet"
    QString netkey;
    QString family;
    QString name;
    QString history;
    QString explorer;
    QString nativeSymbol;
    QString nativeCoingecko;
    std::int64_t chainId = 0;
    std::int64_t nativeDecimals = 0;
    std::int64_t state = 0;
    std::int64_t seq = 0;
    Json params = Json::object();  // values as received
    QList<SysChainNode> nodes;
    QList<SysChainToken> tokens;
    QString parentid;  // empty for a top-level network
    bool deleted = false;
    bool everEnabled = false;

    bool on() const { return state == 1; }
    bool isEvm() const { return family == QLatin1String("evm"); }
    // The first node that is on with that role (deleted ones not excluded).
    std::optional<SysChainNode> activeNode(std::int64_t role) const;
    static SysChainNetwork fromJson(const Json& value);
    bool operator==(const SysChainNetwork&) const = default;
};

struct SysChainOffline {
    QString net;
    QString netkey;
    std::int64_t servers = 0;

    static SysChainOffline fromJson(const Json& value);
    bool operator==(const SysChainOffline&) const = default;
};

// One row of the networks list: whether it is shown under its parent.
struct SysChainTreeRow {
    bool child = false;
    SysChainNetwork network;
};

struct SysChainSnapshot {
    QString rev;
    std::int64_t testnetState = 0;
    QList<SysChainProvider> providers;
    QList<SysChainNetwork> networks;
    QStringList warnings;
    QList<SysChainOffline> offline;
    bool offlineLocalOnly = false;

    // Runs the key search on the whole value first.
    static SysChainSnapshot fromJson(const Json& value);

    SysChainSnapshot withRev(const QString& newRev) const;
    std::optional<SysChainNetwork> network(const QString& networkid) const;
    std::optional<SysChainNetwork> networkByKey(const QString& net, const QString& netkey) const;
    std::optional<SysChainProvider> provider(const QString& providerid) const;
    // Deleted ones included; by seq, then by identifier as a number.
    QList<SysChainNetwork> networksOf(const QString& net) const;
    // Live children, in reply order.
    QList<SysChainNetwork> childrenOf(const QString& networkid) const;
    // Live top-level networks of the net other than the one being edited.
    QList<SysChainNetwork> parentCandidates(const QString& net, const QString& editingId) const;
    std::int64_t offlineServers(const SysChainNetwork& network) const;
    // Roots each followed by their live children; orphans stay at top level.
    QList<SysChainTreeRow> tree(const QString& net) const;
    bool operator==(const SysChainSnapshot&) const = default;
};

// The reply of a write that went through.
struct SysChainWrite {
    QString rev;
    QStringList warnings;
    QString id;  // empty when the call names no identifier field or the reply has none

    // idField: "networkid", "nodeid", "providerid", "tokenid" or empty.
    static SysChainWrite fromJson(const Json& value, const QString& idField);
};

// Drafts: an identifier "0" makes a new record. toJson gives the members in
// the order the server reads them; the caller appends "rev".
struct SysChainNetworkDraft {
    QString networkid = QStringLiteral("0");
    QString parentid = QStringLiteral("0");
    QString net;
    QString netkey;
    QString family;
    QString name;
    std::int64_t chainId = 0;
    QString history;
    QString explorer;
    QString nativeSymbol;
    std::int64_t nativeDecimals = 0;
    QString nativeCoingecko;
    QList<std::pair<QString, std::int64_t>> params;
    std::int64_t seq = 0;

    Json toJson() const;
};

struct SysChainNodeDraft {
    QString nodeid = QStringLiteral("0");
    QString networkid;
    std::int64_t role = 1;
    QString url;
    QString providerid;
    std::int64_t seq = 0;

    Json toJson() const;
};

struct SysChainProviderDraft {
    QString providerid = QStringLiteral("0");
    QString name;
    QString kind;
    QString auth;
    QString header;
    std::int64_t seq = 0;
    QString remarks;

    Json toJson() const;
};

struct SysChainTokenDraft {
    QString tokenid = QStringLiteral("0");
    QString networkid;
    QString symbol;
    QString contract;
    std::int64_t decimals = 0;
    QString coingecko;
    QString bridge;
    std::int64_t seq = 0;
    std::int64_t display = 1;
    QString name;
    QString icon;

    Json toJson() const;
};

// A tuning parameter of a network family.
struct SysChainParam {
    QString key;
    std::int64_t min = 0;
    std::int64_t max = 0;
    std::int64_t defaultValue = 0;

    // The family's parameters in order; none for families without any.
    static QList<SysChainParam> ofFamily(const QString& family);
    // "sys_chain_param_<key>" translated for the known keys, else the key.
    QString label() const;
    // Trimmed, 1 to 16 digits, within min and max.
    std::optional<std::int64_t> parse(const QString& text) const;
};

enum class SysChainTable { network, token, provider, node };

namespace sys_chain_enum {
QStringList families();  // picker order
QString familyLabel(const QString& family);
// Whether a provider of that auth suits a network of that family.
bool authOk(const QString& family, const QString& auth);
QStringList kinds();
QString kindLabel(const QString& kind);
QStringList auths();
QString authLabel(const QString& auth);
QStringList bridges();
QString bridgeLabel(const QString& bridge);
QString displayLabel(std::int64_t display);
// Absent or null gives 1; 1 or 2 taken; anything else fails under "display".
std::int64_t parseDisplay(const Json& value);
QString tableName(SysChainTable table);  // "network", "token", ...
QString tableText(SysChainTable table);  // "SysChainTable.network", ...
}  // namespace sys_chain_enum

// A picked token icon: its bytes and "png" / "webp" by magic, else empty.
struct SysChainIconFile {
    QByteArray bytes;
    QString ext;
};

}  // namespace zk
