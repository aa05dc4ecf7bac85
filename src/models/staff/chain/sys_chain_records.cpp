/*
 * Turns the JSON replies of the chain catalogue into typed records, answers lookups on them, and
 * turns edited drafts back into JSON. A whole reply goes through SysChainSnapshot::fromJson(),
 * which searches it for key members, then hands each list element to the record's own fromJson();
 * these pull members with at() and check them with the sys_chain_read functions. One bad field
 * throws through all levels, so a caller gets a complete snapshot or none. Lookups return copies
 * and leave the snapshot unchanged. Replies to writes take a shorter path through SysChainWrite,
 * and the enumeration helpers at the end supply codes, labels and the family and auth rule.
 */
#include "models/staff/chain/sys_chain_records.h"

#include "core/translator.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace zk {

namespace sys_chain_records_detail {

// Marked noreturn so that value-returning readers such as integer() may end in a call to it
// without a return statement.
[[noreturn]] void fail(const QString& field) { throw SysChainFormatError(field); }

// One to 19 digits with no leading zero, so "0" does not match; readers that allow "0" must test
// for it first. \z is used because $ would also match before a trailing newline. Matches are kept
// as text and not converted to a number.
const QRegularExpression& idPattern() {
    static const QRegularExpression re(QStringLiteral("^[1-9][0-9]{0,18}\\z"));
    return re;
}

// Unlike an identifier, a revision may be "0", but padded forms such as "007" still fail.
const QRegularExpression& revPattern() {
    static const QRegularExpression re(QStringLiteral("^(0|[1-9][0-9]{0,18})\\z"));
    return re;
}

// Checks the shape only, and demands Z or an offset such as +02:00. Impossible dates pass here and
// are caught by the validity test in time().
const QRegularExpression& timePattern() {
    static const QRegularExpression re(
        QStringLiteral("^\\d{4}-\\d{2}-\\d{2}T\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?(Z|[+-]\\d{2}:\\d{2})\\z"));
    return re;
}

// A static object, so that at() can return a reference that stays valid when there is no member to
// refer to.
const Json& nullJson() {
    static const Json null;
    return null;
}

// Identifiers compare as numbers: the shorter first, equal lengths by text.
bool idLess(const QString& a, const QString& b) {
    // Length can stand for magnitude because idPattern() admits no leading zeros: "9" sorts before
    // "10", which plain text order would reverse.
    if (a.size() != b.size()) return a.size() < b.size();
    return a < b;
}

// Null gives an empty list, but a single element that is not a string rejects the reply.
QStringList warningsOf(const Json& value) {
    QStringList out;
    if (value.is_null()) return out;
    if (!value.is_array()) fail(QStringLiteral("warnings"));
    for (const Json& w : value) {
        if (!w.is_string()) fail(QStringLiteral("warnings"));
        out << toQString(w.get<std::string>());
    }
    return out;
}

// Returns a reference into the reply, or to a static empty array, so callers can loop over the
// result without a copy. nullIsEmpty separates lists that may be missing from those that must be
// there.
const Json& listOf(const Json& value, const QString& field, bool nullIsEmpty) {
    static const Json empty = Json::array();
    if (nullIsEmpty && value.is_null()) return empty;
    if (!value.is_array()) fail(field);
    return value;
}

}  // namespace sys_chain_records_detail

// The message carries the "sys_chain." prefix while field() returns the bare name: a bad "rev"
// gives what() "sys_chain.rev" and field() "rev".
SysChainFormatError::SysChainFormatError(const QString& field)
    : std::runtime_error(("sys_chain." + field).toStdString()), m_field(field) {}

namespace sys_chain_read {

using sys_chain_records_detail::fail;

// An absent member, an explicit null and a map that is not an object all come back as null, so
// each reader decides once whether null is allowed. The reference points into the map, which must
// outlive it.
const Json& at(const Json& map, const char* key) {
    if (!map.is_object()) return sys_chain_records_detail::nullJson();
    const auto it = map.find(key);
    return it == map.end() ? sys_chain_records_detail::nullJson() : *it;
}

// Takes JSON strings only: "42" passes, while the number 42, "042" and "0" fail.
QString identifier(const Json& value, const QString& field) {
    if (!value.is_string()) fail(field);
    const QString s = toQString(value.get<std::string>());
    if (!sys_chain_records_detail::idPattern().match(s).hasMatch()) fail(field);
    return s;
}

QString revision(const Json& value) {
    if (!value.is_string()) fail(QStringLiteral("rev"));
    const QString s = toQString(value.get<std::string>());
    if (!sys_chain_records_detail::revPattern().match(s).hasMatch()) fail(QStringLiteral("rev"));
    return s;
}

// Accepts any JSON number that stands for a whole value within range, however the parser stored
// it. Strings, booleans and null fall through to the final fail().
std::int64_t integer(const Json& value, const QString& field) {
    // Tested before is_number_integer(), which is also true for unsigned values; taking that
    // branch first would skip the upper bound check and could turn a large value negative.
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) fail(field);
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_integer()) return value.get<std::int64_t>();
    if (value.is_number_float()) {
        const double d = value.get<double>();
        // 3.0 is taken as 3, while 3.5 fails. Beyond 2^53 - 1 a double no longer tells
        // neighbouring integers apart, so such values are refused; the bound also keeps the cast
        // below within range.
        if (!std::isfinite(d) || std::trunc(d) != d || std::fabs(d) > static_cast<double>(kMaxExactDouble))
            fail(field);
        return static_cast<std::int64_t>(d);
    }
    fail(field);
}

// Goes through integer(), so 1.0 counts as 1, but a JSON true is not a number and fails.
std::int64_t state(const Json& value, const QString& field) {
    const std::int64_t v = integer(value, field);
    if (v != 0 && v != 1) fail(field);
    return v;
}

// For 0/1 members that may be missing: null means false. Members sent as JSON true or false need
// boolean() instead.
bool flag(const Json& value, const QString& field) {
    if (value.is_null()) return false;
    return state(value, field) == 1;
}

// The member must be present as a string, though it may be empty; null fails. Use optionalText()
// where null is acceptable.
QString text(const Json& value, const QString& field) {
    if (!value.is_string()) fail(field);
    return toQString(value.get<std::string>());
}

QString optionalText(const Json& value, const QString& field) {
    if (value.is_null()) return {};
    return text(value, field);
}

// Takes true or false only; 0 and 1 are refused, the reverse of state() and flag().
bool boolean(const Json& value, const QString& field) {
    if (!value.is_boolean()) fail(field);
    return value.get<bool>();
}

// Null means no time is known and is not an error. The field name is fixed, so a failure is
// reported under "key_time" whichever member was passed.
std::optional<QDateTime> time(const Json& value) {
    if (value.is_null()) return std::nullopt;
    const QString field = QStringLiteral("key_time");
    if (!value.is_string()) fail(field);
    const QString s = toQString(value.get<std::string>());
    // The pattern runs before the parser because Qt's ISO parsing also takes looser forms, such as
    // a time without an offset, which it would read as local time.
    if (!sys_chain_records_detail::timePattern().match(s).hasMatch()) fail(field);
    const QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
    // Catches values of the right shape that name no real date, such as February 30.
    if (!t.isValid()) fail(field);
    // The instant stays the same; only its representation moves to the local time zone.
    return t.toLocalTime();
}

}  // namespace sys_chain_read

// The stack holds pointers into the value, so nothing is copied and deep nesting uses heap memory
// instead of call frames. The visiting order does not matter, since every hit fails under the same
// name.
void sysChainAssertNoKey(const Json& value) {
    std::vector<const Json*> stack{&value};
    while (!stack.empty()) {
        const Json* v = stack.back();
        stack.pop_back();
        if (v->is_object()) {
            for (auto it = v->begin(); it != v->end(); ++it) {
                // Whole names are compared, so "API_Key" is refused while "has_key", "key_invalid"
                // and "key_time" pass. The rule reaches into free-form parts too: a member named
                // "key" inside a network's params rejects the reply.
                const QString key = toQString(it.key()).toLower();
                if (key == QLatin1String("api_key") || key == QLatin1String("apikey") || key == QLatin1String("key"))
                    sys_chain_records_detail::fail(QStringLiteral("key_field"));
                stack.push_back(&it.value());
            }
        } else if (v->is_array()) {
            for (const Json& e : *v) stack.push_back(&e);
        }
    }
}

namespace scread = sys_chain_read;

// Every member is required except deleted and ever_enabled, which are false when missing.
SysChainNode SysChainNode::fromJson(const Json& v) {
    if (!v.is_object()) sys_chain_records_detail::fail(QStringLiteral("node"));
    SysChainNode n;
    n.role = scread::integer(scread::at(v, "role"), QStringLiteral("role"));
    // Stricter than roleLabelKey(), which labels any value: a reply with role 3 is rejected here
    // and never reaches a label.
    if (n.role != 1 && n.role != 2) sys_chain_records_detail::fail(QStringLiteral("role"));
    n.nodeid = scread::identifier(scread::at(v, "nodeid"), QStringLiteral("nodeid"));
    n.url = scread::text(scread::at(v, "url"), QStringLiteral("url"));
    n.providerid = scread::identifier(scread::at(v, "providerid"), QStringLiteral("providerid"));
    n.state = scread::state(scread::at(v, "state"), QStringLiteral("state"));
    n.seq = scread::integer(scread::at(v, "seq"), QStringLiteral("seq"));
    n.deleted = scread::flag(scread::at(v, "deleted"), QStringLiteral("deleted"));
    n.everEnabled = scread::flag(scread::at(v, "ever_enabled"), QStringLiteral("ever_enabled"));
    return n;
}

// Returns the key and not the translated text, unlike the label functions in sys_chain_enum, so
// the caller has to translate it.
QString SysChainNode::roleLabelKey(std::int64_t role) {
    return role == 1 ? QStringLiteral("sys_chain_role_primary") : QStringLiteral("sys_chain_role_backup");
}

// A missing coingecko, bridge, name or icon becomes an empty string, whereas symbol and contract
// must be present, even if empty.
SysChainToken SysChainToken::fromJson(const Json& v) {
    if (!v.is_object()) sys_chain_records_detail::fail(QStringLiteral("token"));
    SysChainToken t;
    t.tokenid = scread::identifier(scread::at(v, "tokenid"), QStringLiteral("tokenid"));
    t.symbol = scread::text(scread::at(v, "symbol"), QStringLiteral("symbol"));
    t.contract = scread::text(scread::at(v, "contract"), QStringLiteral("contract"));
    t.decimals = scread::integer(scread::at(v, "decimals"), QStringLiteral("decimals"));
    t.coingecko = scread::optionalText(scread::at(v, "coingecko"), QStringLiteral("coingecko"));
    t.bridge = scread::optionalText(scread::at(v, "bridge"), QStringLiteral("bridge"));
    t.state = scread::state(scread::at(v, "state"), QStringLiteral("state"));
    t.seq = scread::integer(scread::at(v, "seq"), QStringLiteral("seq"));
    t.display = sys_chain_enum::parseDisplay(scread::at(v, "display"));
    t.name = scread::optionalText(scread::at(v, "name"), QStringLiteral("name"));
    t.icon = scread::optionalText(scread::at(v, "icon"), QStringLiteral("icon"));
    t.deleted = scread::flag(scread::at(v, "deleted"), QStringLiteral("deleted"));
    t.everEnabled = scread::flag(scread::at(v, "ever_enabled"), QStringLiteral("ever_enabled"));
    return t;
}

SysChainProvider SysChainProvider::fromJson(const Json& v) {
    if (!v.is_object()) sys_chain_records_detail::fail(QStringLiteral("provider"));
    // Both members are fetched unread so that the contradiction can be tested before any other
    // field. The type tests there keep get<bool>() off other types; a value of the wrong type
    // passes that test and is refused further down, where its own field is read.
    const Json& hk = scread::at(v, "has_key");
    const Json& ki = scread::at(v, "key_invalid");
    // A key cannot be both held and marked invalid: the server contradicts itself.
    if (hk.is_boolean() && hk.get<bool>() && ki.is_boolean() && ki.get<bool>())
        sys_chain_records_detail::fail(QStringLiteral("key_invalid"));
    SysChainProvider p;
    p.providerid = scread::identifier(scread::at(v, "providerid"), QStringLiteral("providerid"));
    p.name = scread::text(scread::at(v, "name"), QStringLiteral("name"));
    p.kind = scread::text(scread::at(v, "kind"), QStringLiteral("kind"));
    p.auth = scread::text(scread::at(v, "auth"), QStringLiteral("auth"));
    p.header = scread::optionalText(scread::at(v, "header"), QStringLiteral("header"));
    p.hasKey = scread::boolean(hk, QStringLiteral("has_key"));
    // has_key must be present, but a missing key_invalid means the key is not marked invalid.
    p.keyInvalid = ki.is_null() ? false : scread::boolean(ki, QStringLiteral("key_invalid"));
    p.keyTime = scread::time(scread::at(v, "key_time"));
    p.state = scread::state(scread::at(v, "state"), QStringLiteral("state"));
    p.seq = scread::integer(scread::at(v, "seq"), QStringLiteral("seq"));
    p.remarks = scread::optionalText(scread::at(v, "remarks"), QStringLiteral("remarks"));
    const Json& used = scread::at(v, "used_by");
    // A missing count is stored as 0, so the record cannot tell "not sent" from "used by none".
    p.usedBy = used.is_null() ? 0 : scread::integer(used, QStringLiteral("used_by"));
    p.deleted = scread::flag(scread::at(v, "deleted"), QStringLiteral("deleted"));
    p.everEnabled = scread::flag(scread::at(v, "ever_enabled"), QStringLiteral("ever_enabled"));
    return p;
}

// If several nodes match, the earliest in reply order wins; seq is not consulted. The result is a
// copy, or nullopt when no node with that role is on.
std::optional<SysChainNode> SysChainNetwork::activeNode(std::int64_t role) const {
    for (const SysChainNode& n : nodes)
        if (n.state == 1 && n.role == role) return n;
    return std::nullopt;
}

SysChainNetwork SysChainNetwork::fromJson(const Json& v) {
    using sys_chain_records_detail::fail;
    if (!v.is_object()) fail(QStringLiteral("network"));
    SysChainNetwork n;
    n.net = scread::text(scread::at(v, "net"), QStringLiteral("net"));
    // net is held to two values because networksOf() and tree() select by comparing it. The family
    // is not checked against families(); familyLabel() shows an unknown one as it stands.
    if (n.net != QLatin1String("mainnet") && n.net != QLatin1String("testnet")) fail(QStringLiteral("net"));
    n.networkid = scread::identifier(scread::at(v, "networkid"), QStringLiteral("networkid"));
    n.netkey = scread::text(scread::at(v, "netkey"), QStringLiteral("netkey"));
    n.family = scread::text(scread::at(v, "family"), QStringLiteral("family"));
    n.name = scread::text(scread::at(v, "name"), QStringLiteral("name"));
    const Json& chainId = scread::at(v, "chain_id");
    n.chainId = chainId.is_null() ? 0 : scread::integer(chainId, QStringLiteral("chain_id"));
    n.history = scread::optionalText(scread::at(v, "history"), QStringLiteral("history"));
    n.explorer = scread::optionalText(scread::at(v, "explorer"), QStringLiteral("explorer"));
    n.nativeSymbol = scread::text(scread::at(v, "native_symbol"), QStringLiteral("native_symbol"));
    n.nativeDecimals = scread::integer(scread::at(v, "native_decimals"), QStringLiteral("native_decimals"));
    n.nativeCoingecko = scread::optionalText(scread::at(v, "native_coingecko"), QStringLiteral("native_coingecko"));
    const Json& params = scread::at(v, "params");
    // Null keeps the empty object set by the member's default. An object is copied whole without
    // looking at its values, so code that uses a parameter has to check its type itself.
    if (!params.is_null()) {
        if (!params.is_object()) fail(QStringLiteral("params"));
        n.params = params;
    }
    n.state = scread::state(scread::at(v, "state"), QStringLiteral("state"));
    n.seq = scread::integer(scread::at(v, "seq"), QStringLiteral("seq"));
    // Missing nodes or tokens give empty lists, but one malformed element rejects the network and
    // with it the whole snapshot.
    for (const Json& e : sys_chain_records_detail::listOf(scread::at(v, "nodes"), QStringLiteral("nodes"), true))
        n.nodes << SysChainNode::fromJson(e);
    for (const Json& e : sys_chain_records_detail::listOf(scread::at(v, "tokens"), QStringLiteral("tokens"), true))
        n.tokens << SysChainToken::fromJson(e);
    const Json& parent = scread::at(v, "parentid");
    // Null, absent and "0" all mean top level and leave parentid empty. "0" has to be caught here
    // because identifier() would refuse it. Whether the parent exists is not checked at this
    // point; tree() copes with one that does not.
    if (!parent.is_null() && !(parent.is_string() && parent.get<std::string>() == "0"))
        n.parentid = scread::identifier(parent, QStringLiteral("parentid"));
    n.deleted = scread::flag(scread::at(v, "deleted"), QStringLiteral("deleted"));
    n.everEnabled = scread::flag(scread::at(v, "ever_enabled"), QStringLiteral("ever_enabled"));
    return n;
}

SysChainOffline SysChainOffline::fromJson(const Json& v) {
    if (!v.is_object()) sys_chain_records_detail::fail(QStringLiteral("offline"));
    SysChainOffline o;
    o.net = scread::text(scread::at(v, "net"), QStringLiteral("net"));
    o.netkey = scread::text(scread::at(v, "netkey"), QStringLiteral("netkey"));
    o.servers = scread::integer(scread::at(v, "servers"), QStringLiteral("servers"));
    const Json& reason = scread::at(v, "reason");
    // The reason is checked to be a string or null but is not stored.
    if (!reason.is_null() && !reason.is_string()) sys_chain_records_detail::fail(QStringLiteral("reason"));
    return o;
}

SysChainSnapshot SysChainSnapshot::fromJson(const Json& v) {
    using sys_chain_records_detail::fail;
    // Runs before the shape check, so a reply that is a bare array holding a key member is
    // reported under "key_field" and not under "list".
    sysChainAssertNoKey(v);
    if (!v.is_object()) fail(QStringLiteral("list"));
    SysChainSnapshot s;
    s.rev = scread::revision(scread::at(v, "rev"));
    s.testnetState = scread::state(scread::at(v, "testnet_state"), QStringLiteral("testnet_state"));
    // providers and networks must be arrays, even if empty; a missing one is an error. The offline
    // list further down may be absent.
    for (const Json& e : sys_chain_records_detail::listOf(scread::at(v, "providers"), QStringLiteral("providers"), false))
        s.providers << SysChainProvider::fromJson(e);
    for (const Json& e : sys_chain_records_detail::listOf(scread::at(v, "networks"), QStringLiteral("networks"), false))
        s.networks << SysChainNetwork::fromJson(e);
    s.warnings = sys_chain_records_detail::warningsOf(scread::at(v, "warnings"));
    for (const Json& e : sys_chain_records_detail::listOf(scread::at(v, "offline"), QStringLiteral("offline"), true))
        s.offline << SysChainOffline::fromJson(e);
    const Json& local = scread::at(v, "offline_local_only");
    s.offlineLocalOnly = local.is_null() ? false : scread::boolean(local, QStringLiteral("offline_local_only"));
    return s;
}

// Gives a copy that differs only in rev; the snapshot it is called on keeps its own.
SysChainSnapshot SysChainSnapshot::withRev(const QString& newRev) const {
    SysChainSnapshot s = *this;  // the lists are implicitly shared
    s.rev = newRev;
    return s;
}

// Deleted networks are found as well, so callers that want live ones must test deleted themselves.
std::optional<SysChainNetwork> SysChainSnapshot::network(const QString& networkid) const {
    for (const SysChainNetwork& n : networks)
        if (n.networkid == networkid) return n;
    return std::nullopt;
}

// Both parts must match: the same netkey under the other net is a different network.
std::optional<SysChainNetwork> SysChainSnapshot::networkByKey(const QString& net, const QString& netkey) const {
    for (const SysChainNetwork& n : networks)
        if (n.net == net && n.netkey == netkey) return n;
    return std::nullopt;
}

std::optional<SysChainProvider> SysChainSnapshot::provider(const QString& providerid) const {
    for (const SysChainProvider& p : providers)
        if (p.providerid == providerid) return p;
    return std::nullopt;
}

QList<SysChainNetwork> SysChainSnapshot::networksOf(const QString& net) const {
    QList<SysChainNetwork> out;
    for (const SysChainNetwork& n : networks)
        if (n.net == net) out << n;
    // With equal seq, identifier 9 comes before 10. Stability matters only for records equal in
    // both, which then keep their reply order.
    std::stable_sort(out.begin(), out.end(), [](const SysChainNetwork& a, const SysChainNetwork& b) {
        if (a.seq != b.seq) return a.seq < b.seq;
        return sys_chain_records_detail::idLess(a.networkid, b.networkid);
    });
    return out;
}

// Matches on the parent identifier alone, without comparing net or sorting. An empty networkid
// would match the live top-level networks, since their parentid is empty.
QList<SysChainNetwork> SysChainSnapshot::childrenOf(const QString& networkid) const {
    QList<SysChainNetwork> out;
    for (const SysChainNetwork& n : networks)
        if (!n.deleted && n.parentid == networkid) out << n;
    return out;
}

// Networks that already have a parent are left out, so the choices offered keep the tree at two
// levels, and leaving out editingId stops a network from becoming its own parent. For a new draft
// the identifier "0" excludes nothing, as no network read from a reply carries it.
QList<SysChainNetwork> SysChainSnapshot::parentCandidates(const QString& net, const QString& editingId) const {
    QList<SysChainNetwork> out;
    for (const SysChainNetwork& n : networksOf(net))
        if (!n.deleted && n.parentid.isEmpty() && n.networkid != editingId) out << n;
    return out;
}

// Offline marks carry no network identifier, so they are matched by net and netkey. No mark gives
// 0, the same as a mark that counts no servers.
std::int64_t SysChainSnapshot::offlineServers(const SysChainNetwork& network) const {
    for (const SysChainOffline& o : offline)
        if (o.net == network.net && o.netkey == network.netkey) return o.servers;
    return 0;
}

// Each live network of the net gets one row. With 1 and 2 at top level, 3 under 1, and 4 under an
// unknown 9, sorted in that order, the rows are 1, 3 as child, 2, then 4 as a top-level row.
QList<SysChainTreeRow> SysChainSnapshot::tree(const QString& net) const {
    QList<SysChainNetwork> live;
    for (const SysChainNetwork& n : networksOf(net))
        if (!n.deleted) live << n;
    // Holds live top-level networks of this net only. A network whose parent is deleted, in the
    // other net or itself a child finds no match here and is treated as an orphan, so it stays
    // visible.
    QStringList roots;
    for (const SysChainNetwork& n : live)
        if (n.parentid.isEmpty()) roots << n.networkid;
    QList<SysChainTreeRow> rows;
    for (const SysChainNetwork& n : live) {
        if (!n.parentid.isEmpty() && roots.contains(n.parentid)) continue;  // listed under its parent
        rows << SysChainTreeRow{false, n};
        // A network that names an orphan as its parent is an orphan too, because that parent is
        // not in roots, and gets its own row. Listing it here as well would show it twice.
        if (!n.parentid.isEmpty()) continue;  // an orphan has no children of its own to list
        for (const SysChainNetwork& c : live)
            if (c.parentid == n.networkid) rows << SysChainTreeRow{true, c};
    }
    return rows;
}

// Like the snapshot, searches for key members before anything else. rev is required, warnings may
// be missing.
SysChainWrite SysChainWrite::fromJson(const Json& v, const QString& idField) {
    using sys_chain_records_detail::fail;
    sysChainAssertNoKey(v);
    if (!v.is_object()) fail(QStringLiteral("list"));
    SysChainWrite w;
    w.rev = scread::revision(scread::at(v, "rev"));
    w.warnings = sys_chain_records_detail::warningsOf(scread::at(v, "warnings"));
    const Json& applied = scread::at(v, "applied");
    // applied only has its form checked; its content is not kept.
    if (!applied.is_null() && !applied.is_object()) fail(QStringLiteral("applied"));
    if (!idField.isEmpty()) {
        const std::string key = idField.toStdString();
        const Json& id = scread::at(v, key.c_str());
        // A missing identifier leaves id empty, but one that is present must be well formed, so
        // "0" fails under the name given in idField.
        if (!id.is_null()) w.id = scread::identifier(id, idField);
    }
    return w;
}

Json SysChainNetworkDraft::toJson() const {
    // Starts as an object so that a draft without parameters sends {} and not null.
    Json p = Json::object();
    // If a key occurs twice in the list, the later value replaces the earlier one.
    for (const auto& [key, value] : params) p[key.toStdString()] = value;
    return Json{{"networkid", networkid.toStdString()},
                {"parentid", parentid.toStdString()},
                {"net", net.toStdString()},
                {"netkey", netkey.toStdString()},
                {"family", family.toStdString()},
                {"name", name.toStdString()},
                {"chain_id", chainId},
                {"history", history.toStdString()},
                {"explorer", explorer.toStdString()},
                {"native_symbol", nativeSymbol.toStdString()},
                {"native_decimals", nativeDecimals},
                {"native_coingecko", nativeCoingecko.toStdString()},
                {"params", std::move(p)},
                {"seq", seq}};
}

// Identifiers go out as strings, the form identifier() expects in replies, while role and seq go
// out as numbers. The draft has no state member, so saving it does not send one.
Json SysChainNodeDraft::toJson() const {
    return Json{{"nodeid", nodeid.toStdString()}, {"networkid", networkid.toStdString()},
                {"role", role},                   {"url", url.toStdString()},
                {"providerid", providerid.toStdString()}, {"seq", seq}};
}

// Neither the state nor an API key is part of this draft.
Json SysChainProviderDraft::toJson() const {
    return Json{{"providerid", providerid.toStdString()},
                {"name", name.toStdString()},
                {"kind", kind.toStdString()},
                {"auth", auth.toStdString()},
                {"header", header.toStdString()},
                {"seq", seq},
                {"remarks", remarks.toStdString()}};
}

// Optional texts left blank are sent as empty strings, not left out. Nothing is validated here, so
// display and decimals go out as the editor set them.
Json SysChainTokenDraft::toJson() const {
    return Json{{"tokenid", tokenid.toStdString()},
                {"networkid", networkid.toStdString()},
                {"symbol", symbol.toStdString()},
                {"contract", contract.toStdString()},
                {"decimals", decimals},
                {"coingecko", coingecko.toStdString()},
                {"bridge", bridge.toStdString()},
                {"seq", seq},
                {"display", display},
                {"name", name.toStdString()},
                {"icon", icon.toStdString()}};
}

// The entries are filled by position: key, min, max, default. For max_fee_rate that is 2 to 5000
// with 500 as default. A key added here also has to go into the list in label(), or it will be
// shown untranslated.
QList<SysChainParam> SysChainParam::ofFamily(const QString& family) {
    if (family == QLatin1String("btc"))
        return {{QStringLiteral("max_fee_rate"), 2, 5000, 500},
                {QStringLiteral("min_send"), 546, 2100000000000000, 546},
                {QStringLiteral("max_utxos"), 1, 60, 40}};
    if (family == QLatin1String("sol"))
        return {{QStringLiteral("cu_limit_sol"), 1, 1400000, 1000},
                {QStringLiteral("cu_limit_token"), 1, 1400000, 30000},
                {QStringLiteral("cu_limit_create"), 1, 1400000, 80000},
                {QStringLiteral("max_cu_price"), 0, 100000000, 1000000}};
    return {};
}

QString SysChainParam::label() const {
    static const QStringList known{
        QStringLiteral("max_fee_rate"),   QStringLiteral("min_send"),        QStringLiteral("max_utxos"),
        QStringLiteral("cu_limit_sol"),   QStringLiteral("cu_limit_token"), QStringLiteral("cu_limit_create"),
        QStringLiteral("max_cu_price")};
    return known.contains(key) ? tr(QStringLiteral("sys_chain_param_") + key) : key;
}

// For max_utxos, with a range of 1 to 60, " 40 " gives 40, while "0" and "61" are out of range.
// Blank text, signs, decimals and exponents do not match the pattern and give nullopt as well.
std::optional<std::int64_t> SysChainParam::parse(const QString& text) const {
    // Sixteen digits always fit into 64 bits, so the conversion below cannot overflow, and they
    // suffice for the largest maximum in ofFamily(). Leading zeros are allowed: "0040" reads as
    // 40.
    static const QRegularExpression re(QStringLiteral("^[0-9]{1,16}\\z"));
    const QString t = text.trimmed();
    if (!re.match(t).hasMatch()) return std::nullopt;
    const std::int64_t v = t.toLongLong();
    if (v < min || v > max) return std::nullopt;
    return v;
}

namespace sys_chain_enum {

QStringList families() {
    return {QStringLiteral("evm"), QStringLiteral("tron"), QStringLiteral("btc"), QStringLiteral("sol")};
}

// An unknown family is returned unchanged, so a value new to this table still shows as something
// readable.
QString familyLabel(const QString& family) {
    if (family == QLatin1String("evm")) return QStringLiteral("EVM");
    if (family == QLatin1String("tron")) return QStringLiteral("TRON");
    if (family == QLatin1String("btc")) return QStringLiteral("Bitcoin");
    if (family == QLatin1String("sol")) return QStringLiteral("Solana");
    return family;
}

// "none" suits each of the four families; beyond that evm and sol take "suffix", tron takes
// "header" and btc takes nothing else. An unknown family is refused even with "none", so a new
// family must be added here as well as in families().
bool authOk(const QString& family, const QString& auth) {
    const bool none = auth == QLatin1String("none");
    if (family == QLatin1String("evm") || family == QLatin1String("sol")) return none || auth == QLatin1String("suffix");
    if (family == QLatin1String("tron")) return none || auth == QLatin1String("header");
    if (family == QLatin1String("btc")) return none;
    return false;
}

QStringList kinds() {
    return {QStringLiteral("alchemy"), QStringLiteral("trongrid"), QStringLiteral("public"), QStringLiteral("other")};
}

// Product names are fixed text, the generic kinds are translated, and an unknown kind is shown as
// it stands.
QString kindLabel(const QString& kind) {
    if (kind == QLatin1String("alchemy")) return QStringLiteral("Alchemy");
    if (kind == QLatin1String("trongrid")) return QStringLiteral("TronGrid");
    if (kind == QLatin1String("public")) return tr(QStringLiteral("sys_chain_kind_public"));
    if (kind == QLatin1String("other")) return tr(QStringLiteral("sys_chain_kind_other"));
    return kind;
}

QStringList auths() { return {QStringLiteral("suffix"), QStringLiteral("header"), QStringLiteral("none")}; }

QString authLabel(const QString& auth) {
    // The translation key is built from the value, so only members of auths() are looked up. A
    // value added there needs a matching sys_chain_auth_ text.
    if (auths().contains(auth)) return tr(QStringLiteral("sys_chain_auth_") + auth);
    return auth;
}

// The empty entry is a real choice: bridgeLabel() gives it a label of its own, and a token whose
// reply has no bridge holds the same value.
QStringList bridges() { return {QString(), QStringLiteral("binance")}; }

QString bridgeLabel(const QString& bridge) {
    if (bridge.isEmpty()) return tr(QStringLiteral("sys_chain_bridge_official"));
    if (bridge == QLatin1String("binance")) return tr(QStringLiteral("sys_chain_bridge_binance"));
    return bridge;
}

// Anything other than 2 gets the label of 1, in line with the default in parseDisplay().
QString displayLabel(std::int64_t display) {
    return tr(display == 2 ? QStringLiteral("sys_chain_display_2") : QStringLiteral("sys_chain_display_1"));
}

// Relies on integer() for the form, so 2.0 is read as 2 while a quoted "2" fails.
std::int64_t parseDisplay(const Json& value) {
    if (value.is_null()) return 1;
    const std::int64_t v = sys_chain_read::integer(value, QStringLiteral("display"));
    if (v != 1 && v != 2) sys_chain_records_detail::fail(QStringLiteral("display"));
    return v;
}

QString tableName(SysChainTable table) {
    // There is no default case, which lets compilers warn when an enumerator is added without a
    // name. The return after the switch covers values outside the enumeration.
    switch (table) {
        case SysChainTable::network: return QStringLiteral("network");
        case SysChainTable::token: return QStringLiteral("token");
        case SysChainTable::provider: return QStringLiteral("provider");
        case SysChainTable::node: return QStringLiteral("node");
    }
    return {};
}

QString tableText(SysChainTable table) { return QStringLiteral("SysChainTable.") + tableName(table); }

}  // namespace sys_chain_enum

}  // namespace zk
