/*
 * Keeps a chain catalogue in memory as JSON records, networks holding their nodes and tokens with
 * providers beside them, and answers the administrator calls that read and change it. answer
 * checks the staff right and serves the list at once; other calls, except a reprobe, must carry
 * the current rev. They then pass the authenticator step, if there is one, before apply edits a
 * record. A successful edit ends in written, which raises rev, so a client needs the newest number
 * for its next change. applyToWallet carries the catalogue's tokens over to a wallet's networks.
 */
#include "peer/sys_chain_peer.h"

#include "peer/admin_peer.h"
#include "peer/auth_peer.h"

#include "models/staff/chain/sys_chain_rules.h"

#include <QDateTime>
#include <QTimeZone>
#include <QHash>
#include <QSet>
#include <QUrlQuery>

namespace zk::peer {

namespace sys_chain_peer_detail {

// Paths are compared without "/api/v1", which install adds when it registers them. apply cuts this
// prefix off by its length alone, so it must be given paths that start with it.
const QString kPrefix = QStringLiteral("/admin/walletnode/");

SealedReply failure(const char* key, const QString& message) {
    return SealedReply::failure(ResponseCode::customError, QString::fromLatin1(key), message);
}

QString text(const Json& body, const char* key) { return jsonText(body.value(key, Json())); }

// Works on a copy, so the caller's body keeps its step fields for authenticatorStep. They have to
// go before apply runs, because network/save stores nearly every field it receives.
Json withoutStep(Json body) {
    body.erase("stepname");
    body.erase("stepvalue");
    return body;
}

// Only the number 1 marks a deletion. A missing field compares as null and counts as not deleted,
// which is why restoring can simply erase it.
bool isDeleted(const Json& record) { return record.value("deleted", Json()) == Json(1); }

// The server's own check of a node URL, the client's rule itself: a host the
// form refuses as private is one the server refuses too.
bool urlRefused(const QString& url, bool mainnet) { return sysChainUrlError(url, mainnet, false).has_value(); }

Json node(const char* id, const char* url, const char* provider, int role, int seq) {
    return Json{{"nodeid", id}, {"url", url}, {"providerid", provider}, {"role", role},
                {"state", 1},   {"seq", seq}, {"ever_enabled", 1}};
}

Json token(const char* id, const char* symbol, const char* contract, int decimals, const char* coingecko,
           const char* icon) {
    return Json{{"tokenid", id},   {"symbol", symbol}, {"contract", contract}, {"coingecko", coingecko},
                {"bridge", ""},    {"name", symbol},   {"icon", icon},         {"decimals", decimals},
                {"state", 1},      {"seq", 0},         {"display", 1},         {"ever_enabled", 1}};
}

// A parent of "0" means a top-level network. Ids are strings, while state, seq and chain_id are
// numbers, and the comparisons in this peer depend on those types.
Json network(const char* id, const char* net, const char* netkey, const char* family, const char* name,
             const char* symbol, int decimals, qint64 chainId, int seq, const char* parent = "0") {
    return Json{{"networkid", id},
                {"net", net},
                {"netkey", netkey},
                {"family", family},
                {"name", name},
                {"history", std::string(family) == "evm" ? "alchemy" : ""},
                {"explorer", ""},
                {"native_symbol", symbol},
                {"native_coingecko", ""},
                {"chain_id", chainId},
                {"native_decimals", decimals},
                {"state", 1},
                {"seq", seq},
                {"params", Json::object()},
                {"nodes", Json::array()},
                {"tokens", Json::array()},
                {"parentid", parent},
                {"ever_enabled", 1}};
}

}  // namespace sys_chain_peer_detail

namespace scpd = sys_chain_peer_detail;

// auth may be null; answer then applies changes without an authenticator step.
ChainCatalogPeer::ChainCatalogPeer(AdminPeer* staff, AuthPeer* auth, std::function<qint64()> nowMs)
    : m_staff(staff), m_auth(auth), m_now(std::move(nowMs)) {}

// Replaces the whole catalogue, its keys and its revision. The recorded bodies and the id counter
// are left as they are, so ids given out after a second seed continue from the earlier ones.
void ChainCatalogPeer::seed() {
    const std::string keyTime = QDateTime::fromMSecsSinceEpoch(m_now(), QTimeZone::utc())
                                    .toString(Qt::ISODate)
                                    .toStdString();
    // The five providers cover different situations: a working key, a key marked invalid, no key
    // needed, switched off without a key, and deleted. The used_by zeros are placeholders, since
    // list counts the nodes afresh each time.
    providers = {
        Json{{"providerid", "1"}, {"name", "Alchemy"}, {"kind", "alchemy"}, {"auth", "suffix"}, {"header", ""},
             {"remarks", "EVM and Solana"}, {"key_time", keyTime}, {"state", 1}, {"seq", 0}, {"used_by", 0},
             {"ever_enabled", 1}},
        Json{{"providerid", "2"}, {"name", "TronGrid"}, {"kind", "trongrid"}, {"auth", "header"},
             {"header", "TRON-PRO-API-KEY"}, {"remarks", ""}, {"key_invalid", true}, {"state", 1}, {"seq", 1},
             {"used_by", 0}, {"ever_enabled", 1}},
        Json{{"providerid", "3"}, {"name", "Public nodes"}, {"kind", "public"}, {"auth", "none"}, {"header", ""},
             {"remarks", ""}, {"state", 1}, {"seq", 2}, {"used_by", 0}, {"ever_enabled", 1}},
        Json{{"providerid", "4"}, {"name", "Spare RPC"}, {"kind", "other"}, {"auth", "suffix"}, {"header", ""},
             {"remarks", "no key yet"}, {"state", 0}, {"seq", 3}, {"used_by", 0}},
        Json{{"providerid", "5"}, {"name", "Old gateway"}, {"kind", "other"}, {"auth", "none"}, {"header", ""},
             {"remarks", ""}, {"state", 0}, {"seq", 4}, {"used_by", 0}, {"deleted", 1}, {"ever_enabled", 1}},
    };
    // Keys live outside the provider records, so list can report has_key without giving the key
    // away. After seeding that is true for provider 1 alone.
    keys = {{QStringLiteral("1"), QStringLiteral("alchemy-demo-key")}};
    networks.clear();
    // The networks are built as local values and copied into the member near the end, so each
    // change to one of them has to come before that assignment.
    Json eth = scpd::network("1", "mainnet", "ethereum", "evm", "Ethereum", "ETH", 18, 1, 0);
    eth["explorer"] = "https://etherscan.io";
    eth["native_coingecko"] = "ethereum";
    eth["nodes"] = Json::array({scpd::node("1", "https://eth-mainnet.g.alchemy.com/v2/", "1", 1, 0),
                                scpd::node("2", "https://ethereum-rpc.publicnode.com", "3", 2, 1)});
    eth["tokens"] = Json::array(
        {scpd::token("1", "USDT", "0xdAC17F958D2ee523a2206206994597C13D831ec7", 6, "tether", "wallet_icon/usdt.png"),
         scpd::token("2", "USDC", "0xA0b86991c6218b36c1d19D4a2e9Eb0cE3606eB48", 6, "usd-coin", "wallet_icon/usdc.png")});
    // The last argument makes network 1 the parent of Base. While Ethereum is deleted, a deleted
    // Base cannot be restored.
    Json base = scpd::network("2", "mainnet", "base", "evm", "Base", "ETH", 18, 8453, 1, "1");
    base["nodes"] = Json::array({scpd::node("3", "https://base-mainnet.g.alchemy.com/v2/", "1", 1, 0),
                                 scpd::node("4", "https://base-rpc.publicnode.com", "3", 2, 1)});
    // Chain id 0 fills the field for families other than "evm"; applyToWallet compares chain ids
    // for "evm" networks only.
    Json btc = scpd::network("3", "mainnet", "bitcoin", "btc", "Bitcoin", "BTC", 8, 0, 2);
    btc["params"] = Json{{"max_fee_rate", 500}, {"min_send", 546}, {"max_utxos", 40}};
    btc["nodes"] = Json::array({scpd::node("5", "https://bitcoin-rpc.publicnode.com", "3", 1, 0)});  // no backup
    Json sol = scpd::network("4", "mainnet", "solana", "sol", "Solana", "SOL", 9, 0, 3);
    sol["params"] = Json{{"cu_limit_sol", 1000}, {"cu_limit_token", 30000}, {"cu_limit_create", 80000},
                         {"max_cu_price", 1000000}};
    sol["nodes"] = Json::array({scpd::node("6", "https://solana-mainnet.g.alchemy.com/v2/", "1", 1, 0),
                                scpd::node("7", "https://solana-rpc.publicnode.com", "3", 2, 1)});
    sol["tokens"] = Json::array(
        {scpd::token("3", "USDC", "EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v", 6, "usd-coin", "wallet_icon/usdc.png")});
    Json tron = scpd::network("5", "mainnet", "tron", "tron", "TRON", "TRX", 6, 0, 4);
    tron["nodes"] = Json::array({scpd::node("8", "https://api.trongrid.io", "2", 1, 0),
                                 scpd::node("9", "https://tron-rpc.publicnode.com", "3", 2, 1)});
    tron["tokens"] =
        Json::array({scpd::token("4", "USDT", "TR7NHqjeKQxGTCi8q8ZY4pL8otSzgjLj6t", 6, "tether", "wallet_icon/usdt.png")});
    // A deleted network with a deleted node inside. Restoring node 10 is refused until network 6
    // has been restored, because its owner still carries the mark.
    Json polygon = scpd::network("6", "mainnet", "polygon", "evm", "Polygon", "POL", 18, 137, 5);
    polygon["deleted"] = 1;
    Json polygonNode = scpd::node("10", "https://polygon-mainnet.g.alchemy.com/v2/", "1", 1, 0);
    polygonNode["deleted"] = 1;
    polygon["nodes"] = Json::array({polygonNode});
    // A deleted token under a live network. applyToWallet takes it out of a wallet unless the
    // wallet's own entry has a "user" field.
    Json oldToken = scpd::token("5", "BUSD", "0x4Fabb145d64652a948d72533023f6E7A623C7C53", 18, "binance-usd", "");
    oldToken["deleted"] = 1;
    oldToken["state"] = 0;
    eth["tokens"].push_back(oldToken);

    // Testnet positions start again at 0, and keys such as "bitcoin" may repeat, because
    // network/save requires a key to be unique within one net only.
    Json sepolia = scpd::network("11", "testnet", "sepolia", "evm", "Sepolia", "ETH", 18, 11155111, 0);
    sepolia["nodes"] = Json::array({scpd::node("11", "https://eth-sepolia.g.alchemy.com/v2/", "1", 1, 0),
                                    scpd::node("12", "https://ethereum-sepolia-rpc.publicnode.com", "3", 2, 1)});
    sepolia["tokens"] = Json::array(
        {scpd::token("6", "USDC", "0x1c7D4B196Cb0C7B01d743Fbc6116a902379C7238", 6, "usd-coin", "wallet_icon/usdc.png")});
    Json baseSepolia = scpd::network("12", "testnet", "base_sepolia", "evm", "Base Sepolia", "ETH", 18, 84532, 1, "11");
    baseSepolia["nodes"] = Json::array({scpd::node("13", "https://base-sepolia.g.alchemy.com/v2/", "1", 1, 0)});
    Json btcTest = scpd::network("13", "testnet", "bitcoin", "btc", "Bitcoin testnet", "tBTC", 8, 0, 2);
    btcTest["params"] = Json{{"max_fee_rate", 100}, {"min_send", 546}, {"max_utxos", 40}};
    btcTest["nodes"] = Json::array({scpd::node("14", "https://bitcoin-testnet-rpc.publicnode.com", "3", 1, 0),
                                    scpd::node("15", "http://btc-testnet.example.net:18332", "3", 2, 1)});
    Json solDev = scpd::network("14", "testnet", "solana", "sol", "Solana devnet", "SOL", 9, 0, 3);
    solDev["nodes"] = Json::array({scpd::node("16", "https://api.devnet.solana.com", "3", 1, 0)});
    Json nile = scpd::network("15", "testnet", "tron", "tron", "TRON Nile", "TRX", 6, 0, 4);
    nile["nodes"] = Json::array({scpd::node("17", "https://nile.trongrid.io", "2", 1, 0)});
    networks = {eth, base, btc, sol, tron, polygon, sepolia, baseSepolia, btcTest, solDev, nile};
    // Fixed texts, not worked out from the nodes, so adding a backup node through apply does not
    // remove the matching warning.
    warnings = {QStringLiteral("TRON Nile has no backup node"), QStringLiteral("Solana devnet has no backup node")};
    offline = {{QStringLiteral("mainnet"), QStringLiteral("solana"), 2, 0}};
    // The first change after seeding must therefore send rev "1", and its answer brings "2" for
    // the next one.
    rev = 1;
    testnetState = 1;
}

// Builds the answer from copies, so filtering and the computed fields leave the stored records
// alone. With deleted set, marked records are included at every level.
Json ChainCatalogPeer::list(bool deleted) const {
    const auto keep = [deleted](const Json& r) { return deleted || !scpd::isDeleted(r); };
    Json provs = Json::array();
    for (const Json& p : providers) {
        if (!keep(p)) continue;
        Json out = p;
        out["has_key"] = keys.contains(scpd::text(p, "providerid"));
        provs.push_back(std::move(out));
    }
    // How many live nodes use each provider.
    for (Json& p : provs) {
        // The count runs over the full catalogue, not the filtered answer, and looks at the node's
        // own mark. After seeding, provider 1 has nodes 1, 3, 6, 11 and 13, which makes 5; node 10
        // is deleted and does not count.
        int used = 0;
        for (const Json& n : networks)
            for (const Json& node : n["nodes"])
                if (!scpd::isDeleted(node) && node["providerid"] == p["providerid"]) ++used;
        p["used_by"] = used;
    }
    Json nets = Json::array();
    for (const Json& n : networks) {
        if (!keep(n)) continue;
        Json out = n;
        // Nodes and tokens are filtered like their network, so a deleted token under a live
        // network is hidden as well.
        for (const char* list : {"nodes", "tokens"}) {
            Json kept = Json::array();
            for (const Json& e : n[list])
                if (keep(e)) kept.push_back(e);
            out[list] = std::move(kept);
        }
        nets.push_back(std::move(out));
    }
    Json warn = Json::array();
    for (const QString& w : warnings) warn.push_back(toStd(w));
    Json off = Json::array();
    for (const Offline& o : offline) {
        // A zero clearAtMs keeps the entry offline indefinitely. Once a reprobe has set a time,
        // the entry disappears from the answer when the clock reaches it, but it stays in the
        // member.
        if (o.clearAtMs && o.clearAtMs <= m_now()) continue;
        off.push_back(Json{{"net", toStd(o.net)}, {"netkey", toStd(o.netkey)}, {"servers", o.servers},
                           {"reason", "no block for 5 minutes"}});
    }
    return Json{{"rev", std::to_string(rev)}, {"testnet_state", testnetState}, {"providers", provs},
                {"networks", nets},           {"warnings", warn},              {"offline", off}};
}

// Finds deleted records too, so callers that need a live one check the mark themselves. The
// pointer leads into the container and must not be used after a network has been appended.
Json* ChainCatalogPeer::network(const QString& id) {
    for (Json& n : networks)
        if (scpd::text(n, "networkid") == id) return &n;
    return nullptr;
}

Json* ChainCatalogPeer::provider(const QString& id) {
    for (Json& p : providers)
        if (scpd::text(p, "providerid") == id) return &p;
    return nullptr;
}

// Searches all networks, so a node or token id has to be unique across the catalogue and not just
// within its network. owner is written only when something is found, so callers start it at null.
Json* ChainCatalogPeer::child(const QString& list, const QString& idField, const QString& id, Json** owner) {
    const std::string l = toStd(list), f = toStd(idField);
    for (Json& n : networks) {
        for (Json& e : n[l]) {
            if (jsonText(e.value(f, Json())) == id) {
                if (owner) *owner = &n;
                return &e;
            }
        }
    }
    return nullptr;
}

// Raises rev without going through written, so a client that loaded the list earlier is now stale:
// it read 1, the rename makes it 2, and its save with "1" is refused. Any table other than
// "provider" is taken as a network.
bool ChainCatalogPeer::otherAdminRenames(const QString& table, const QString& id, const QString& name) {
    Json* record = table == QLatin1String("provider") ? provider(id) : network(id);
    if (!record || name.trimmed().isEmpty()) return false;
    (*record)["name"] = toStd(name.trimmed());
    ++rev;
    return true;
}

void ChainCatalogPeer::applyToWallet(const QString& net, Json& walletNetworks) const {
    for (Json& w : walletNetworks) {
        const Json* match = nullptr;
        for (const Json& n : networks) {
            const Json family = n.value("family", Json());
            if (scpd::isDeleted(n) || scpd::text(n, "net") != net || family != w.value("family", Json())) continue;
            // Several networks of one net can share the family "evm", such as Ethereum with chain
            // id 1 and Base with 8453, so the family alone would pick whichever comes first.
            if (family == Json("evm") && n.value("chain_id", Json()) != w.value("chain_id", Json())) continue;
            match = &n;
            break;
        }
        // A wallet network the catalogue does not know keeps its tokens unchanged.
        if (!match) continue;
        QHash<QString, const Json*> catalogue;  // by contract, lower case
        // The hash below stores pointers into this copy, so it has to live, unmodified, as long as
        // the hash is used.
        const Json tokens = match->value("tokens", Json::array());
        for (const Json& t : tokens) catalogue.insert(scpd::text(t, "contract").toLower(), &t);
        const auto live = [](const Json& t) { return !scpd::isDeleted(t) && t.value("state", Json()) == Json(1); };
        Json kept = Json::array();
        QSet<QString> present;
        for (const Json& t : w["tokens"]) {
            const QString contract = scpd::text(t, "contract").toLower();
            const Json* c = catalogue.value(contract);
            // A wallet token is dropped only if the catalogue lists it as deleted or switched off
            // and the wallet entry has no "user" field. Contracts the catalogue has never heard of
            // stay.
            if (c && !live(*c) && !t.contains("user")) continue;
            present.insert(contract);
            kept.push_back(t);
        }
        // Live catalogue tokens the wallet lacks follow the kept ones, in catalogue order.
        for (const Json& t : tokens) {
            if (!live(t) || present.contains(scpd::text(t, "contract").toLower())) continue;
            Json token = Json::object();
            // Only these six fields are passed on; administrative ones such as state, seq and
            // bridge stay out of the wallet's data.
            for (const char* k : {"symbol", "contract", "decimals", "coingecko", "name", "icon"}) token[k] = t.value(k, Json());
            // A relative icon such as "wallet_icon/usdt.png" is appended to iconBase with nothing
            // in between, so iconBase must bring its own trailing slash. An icon that already has
            // a scheme is left alone.
            const QString icon = scpd::text(t, "icon");
            if (!iconBase.isEmpty() && !icon.isEmpty() && !icon.contains(QLatin1String("://")))
                token["icon"] = toStd(iconBase + icon);
            kept.push_back(std::move(token));
        }
        w["tokens"] = std::move(kept);
    }
}

// The common end of successful edits. The new rev goes back to the client, which can then make
// another change without loading the list again; an empty idField leaves the id out.
SealedReply ChainCatalogPeer::written(const QString& idField, const QString& id) {
    ++rev;
    Json warn = Json::array();
    for (const QString& w : warnings) warn.push_back(toStd(w));
    Json out{{"rev", std::to_string(rev)}, {"warnings", warn}};
    if (!idField.isEmpty()) out[toStd(idField)] = toStd(id);
    return SealedReply::success(out);
}

// Expects that answer has already checked the right and the revision. Refusals return before
// anything is changed, so they leave both the records and rev as they were.
SealedReply ChainCatalogPeer::apply(const QString& path, const Json& body) {
    const QString op = path.mid(scpd::kPrefix.size());
    // Read from "id", which is the field delete and restore use. State and save calls name the
    // record by its table instead, for example "nodeid".
    const QString id = scpd::text(body, "id");
    // The saves call this after their last check, so a refused save uses up no id.
    const auto newId = [this] { return QString::number(++m_nextId); };
    // Has to come before the general "/state" branch: this path ends the same way and would
    // otherwise be looked up as a token.
    if (op == QLatin1String("testnet/state")) {
        testnetState = body.value("state", Json()) == Json(1) ? 1 : 0;
        return written();
    }
    if (op.endsWith(QLatin1String("/state"))) {
        const QString table = op.section(QLatin1Char('/'), 0, 0);
        // For "node/state" this reads "nodeid". The temporary string behind c_str() lives until
        // the call has returned.
        const QString rid = scpd::text(body, toStd(table + QStringLiteral("id")).c_str());
        Json* r = table == QLatin1String("network")    ? network(rid)
                  : table == QLatin1String("provider") ? provider(rid)
                  : table == QLatin1String("node")     ? child(QStringLiteral("nodes"), QStringLiteral("nodeid"), rid)
                                                       : child(QStringLiteral("tokens"), QStringLiteral("tokenid"), rid);
        const Json state = body.value("state", Json());
        // A deleted record is reported like a missing one; it has to be restored before it can be
        // switched.
        if (!r || scpd::isDeleted(*r)) return scpd::failure("walletnode.not_found", QStringLiteral("no such record"));
        if (state != Json(0) && state != Json(1)) return scpd::failure("walletnode.bad_state", QStringLiteral("state is 0 or 1"));
        (*r)["state"] = state;
        // Set on the first switch-on and not taken back by switching off or deleting, so it tells
        // whether the record was ever in use.
        if (state == Json(1)) (*r)["ever_enabled"] = 1;
        return written();
    }
    if (op == QLatin1String("provider/key")) {
        const QString pid = scpd::text(body, "providerid");
        Json* p = provider(pid);
        if (!p) return scpd::failure("walletnode.not_found", QStringLiteral("no such provider"));
        const QString key = scpd::text(body, "key");
        // An empty key removes the stored one together with its time. Either way the invalid mark
        // is dropped below, since it spoke about the key that was there before.
        if (key.isEmpty()) {
            keys.remove(pid);
            p->erase("key_time");
        } else {
            keys[pid] = key;
            (*p)["key_time"] = toStd(QDateTime::fromMSecsSinceEpoch(m_now(), QTimeZone::utc()).toString(Qt::ISODate));
        }
        p->erase("key_invalid");
        return written();
    }
    // Deleting only marks the record and keeps its data and place, which is what makes restoring
    // possible. A network's nodes and tokens get no mark of their own.
    if (op.endsWith(QLatin1String("/delete")) || op.endsWith(QLatin1String("/restore"))) {
        const bool restore = op.endsWith(QLatin1String("/restore"));
        const QString table = op.section(QLatin1Char('/'), 0, 0);
        Json* owner = nullptr;
        Json* r = table == QLatin1String("network")    ? network(id)
                  : table == QLatin1String("provider") ? provider(id)
                  : table == QLatin1String("node")     ? child(QStringLiteral("nodes"), QStringLiteral("nodeid"), id, &owner)
                                                       : child(QStringLiteral("tokens"), QStringLiteral("tokenid"), id, &owner);
        if (!r) return scpd::failure("walletnode.not_found", QStringLiteral("no such record"));
        if (restore) {
            const QString parent = table == QLatin1String("network") ? scpd::text(*r, "parentid") : QString();
            // A node or token needs a live network, and a network with a parent needs that parent
            // live. With Ethereum and Base both deleted, restoring 2 is refused until 1 is back. A
            // parent id that matches no network does not block.
            const bool parentGone = (owner && scpd::isDeleted(*owner)) ||
                                    (!parent.isEmpty() && parent != QLatin1String("0") && network(parent) &&
                                     scpd::isDeleted(*network(parent)));
            if (parentGone)
                return scpd::failure("walletnode.parent_deleted", QStringLiteral("restore the parent network first"));
            // Only the mark goes. State stays at the 0 that deleting set, so the record returns
            // switched off and needs a separate state call.
            r->erase("deleted");
        } else {
            (*r)["deleted"] = 1;
            (*r)["state"] = 0;
        }
        return written();
    }
    if (op == QLatin1String("network/save")) {
        const QString nid = scpd::text(body, "networkid");
        const QString net = scpd::text(body, "net");
        const QString netkey = scpd::text(body, "netkey");
        const QString parent = scpd::text(body, "parentid");
        if (net != QLatin1String("mainnet") && net != QLatin1String("testnet"))
            return scpd::failure("walletnode.bad_net", QStringLiteral("net is mainnet or testnet"));
        // Deleted networks still hold their keys: a new mainnet network named "polygon" is refused
        // because of network 6. The record's own id is skipped so that it can be saved unchanged.
        for (const Json& n : networks)
            if (scpd::text(n, "net") == net && scpd::text(n, "netkey") == netkey && scpd::text(n, "networkid") != nid)
                return scpd::failure("walletnode.netkey_taken", QStringLiteral("this key is taken on this net"));
        // Parents go one level deep. Base has parent 1 itself, so it cannot be the parent of
        // another network; the parent must also be live and on the same net.
        if (parent != QLatin1String("0")) {
            const Json* p = network(parent);
            if (!p || scpd::isDeleted(*p) || scpd::text(*p, "net") != net || scpd::text(*p, "parentid") != QLatin1String("0") ||
                parent == nid)
                return scpd::failure("walletnode.bad_parent", QStringLiteral("not a parent network"));
        }
        Json* r = nid == QLatin1String("0") ? nullptr : network(nid);
        if (nid != QLatin1String("0") && !r) return scpd::failure("walletnode.not_found", QStringLiteral("no such network"));
        // A new network starts switched off with empty lists. list reads "nodes" and "tokens" from
        // const records, where nlohmann's operator[] needs the key to exist.
        Json record = r ? *r : Json{{"state", 0}, {"nodes", Json::array()}, {"tokens", Json::array()}};
        const QString savedId = r ? nid : newId();
        // Every field of the body except rev is stored, and fields it leaves out keep their old
        // value. The other saves copy a fixed set, where a missing field becomes null.
        for (auto it = body.begin(); it != body.end(); ++it)
            if (it.key() != "rev") record[it.key()] = it.value();
        // Comes after the copy, because the body of a new network carries "0" as its id and would
        // overwrite the real one.
        record["networkid"] = toStd(savedId);
        if (r) *r = record;
        else networks << record;
        return written(QStringLiteral("networkid"), savedId);
    }
    if (op == QLatin1String("node/save")) {
        const QString nid = scpd::text(body, "nodeid");
        Json* net = network(scpd::text(body, "networkid"));
        if (!net || scpd::isDeleted(*net)) return scpd::failure("walletnode.not_found", QStringLiteral("no such network"));
        const Json* p = provider(scpd::text(body, "providerid"));
        if (!p || scpd::isDeleted(*p)) return scpd::failure("walletnode.not_found", QStringLiteral("no such provider"));
        // The network has to be found first, since the rule for the address depends on whether it
        // belongs to mainnet.
        if (scpd::urlRefused(scpd::text(body, "url"), scpd::text(*net, "net") == QLatin1String("mainnet")))
            return scpd::failure("walletnode.url_denied", QStringLiteral("this node address is not allowed"));
        Json* owner = nullptr;
        Json* r = nid == QLatin1String("0") ? nullptr : child(QStringLiteral("nodes"), QStringLiteral("nodeid"), nid, &owner);
        if (nid != QLatin1String("0") && !r) return scpd::failure("walletnode.not_found", QStringLiteral("no such node"));
        Json record = r ? *r : Json{{"state", 0}};
        const QString savedId = r ? nid : newId();
        // State and ever_enabled are not in this set, so saving a node's address does not switch
        // it on or off.
        for (const char* k : {"url", "providerid", "role", "seq"}) record[k] = body.value(k, Json());
        record["nodeid"] = toStd(savedId);
        // Node 2 saved with network 2 leaves Ethereum with node 1 and makes Base hold 3, 4 and 2,
        // under its old id. Replacing the old list invalidates r, so it is cleared, and the record
        // is appended below like a new one.
        if (r && owner != net) {  // moved to another network
            Json kept = Json::array();
            for (const Json& e : (*owner)["nodes"])
                if (scpd::text(e, "nodeid") != nid) kept.push_back(e);
            (*owner)["nodes"] = kept;
            r = nullptr;
        }
        if (r) *r = record;
        else (*net)["nodes"].push_back(record);
        return written(QStringLiteral("nodeid"), savedId);
    }
    if (op == QLatin1String("provider/save")) {
        const QString pid = scpd::text(body, "providerid");
        Json* r = pid == QLatin1String("0") ? nullptr : provider(pid);
        if (pid != QLatin1String("0") && !r) return scpd::failure("walletnode.not_found", QStringLiteral("no such provider"));
        Json record = r ? *r : Json{{"state", 0}};
        const QString savedId = r ? pid : newId();
        // The key is not among these fields; it changes through provider/key alone, so saving a
        // provider leaves its key and key_time untouched.
        for (const char* k : {"name", "kind", "auth", "header", "seq", "remarks"}) record[k] = body.value(k, Json());
        record["providerid"] = toStd(savedId);
        if (r) *r = record;
        else providers << record;
        return written(QStringLiteral("providerid"), savedId);
    }
    if (op == QLatin1String("token/save")) {
        const QString tid = scpd::text(body, "tokenid");
        Json* net = network(scpd::text(body, "networkid"));
        if (!net || scpd::isDeleted(*net)) return scpd::failure("walletnode.not_found", QStringLiteral("no such network"));
        // No owner is asked for here: an existing token is rewritten in the place where it was
        // found, and networkid decides the place of new ones only.
        Json* r = tid == QLatin1String("0") ? nullptr : child(QStringLiteral("tokens"), QStringLiteral("tokenid"), tid);
        if (tid != QLatin1String("0") && !r) return scpd::failure("walletnode.not_found", QStringLiteral("no such token"));
        Json record = r ? *r : Json{{"state", 0}};
        const QString savedId = r ? tid : newId();
        for (const char* k : {"symbol", "contract", "decimals", "coingecko", "bridge", "seq", "display", "name", "icon"})
            record[k] = body.value(k, Json());
        record["tokenid"] = toStd(savedId);
        if (r) *r = record;
        else (*net)["tokens"].push_back(record);
        return written(QStringLiteral("tokenid"), savedId);
    }
    return scpd::failure("walletnode.unknown", QStringLiteral("no such call"));
}

SealedReply ChainCatalogPeer::answer(const QString& path, const Json& raw, const PeerSession& session) {
    // Recorded with the step fields still in it and before the right is checked, so refused calls
    // are visible as well.
    bodies[path] << raw;
    if (auto refusal = staffRefusal(m_staff, session, StaffRight::sysadmin)) return *refusal;
    const Json body = scpd::withoutStep(raw);
    if (path == scpd::kPrefix + QStringLiteral("list"))
        return SealedReply::success(list(body.value("deleted", Json()) == Json(1)));
    // Path and body are captured by value, so the closure does not depend on the locals of this
    // call when the authenticator step runs it.
    const auto run = [this, path, body]() -> SealedReply {
        if (path == scpd::kPrefix + QStringLiteral("reprobe")) {
            // Does not bring the network back at once; it sets the time from which list leaves it
            // out. The answer says queued even if no entry matches.
            for (Offline& o : offline)
                if (o.net == scpd::text(body, "net") && o.netkey == scpd::text(body, "netkey"))
                    o.clearAtMs = m_now() + kReprobeMs;
            return SealedReply::success(Json{{"queued", true}});
        }
        return apply(path, body);
    };
    // A stale revision is refused before any verification.
    if (path != scpd::kPrefix + QStringLiteral("reprobe") && scpd::text(body, "rev") != QString::number(rev))
        return scpd::failure("walletnode.stale", QStringLiteral("the catalogue was changed meanwhile"));
    if (!m_auth) return run();
    // Gets the raw body, because the step fields have been removed from the other one. The change
    // itself happens only when run is called.
    return m_auth->authenticatorStep(path, raw, session.sn, run);
}

// The handlers keep a pointer to this object, so it must outlive the calls api serves.
void ChainCatalogPeer::install(TestPeer& api) {
    static const QStringList ops = {
        QStringLiteral("list"),           QStringLiteral("network/save"),     QStringLiteral("node/save"),
        QStringLiteral("provider/save"),  QStringLiteral("token/save"),       QStringLiteral("network/state"),
        QStringLiteral("node/state"),     QStringLiteral("provider/state"),   QStringLiteral("token/state"),
        QStringLiteral("provider/key"),   QStringLiteral("testnet/state"),    QStringLiteral("network/delete"),
        QStringLiteral("token/delete"),   QStringLiteral("provider/delete"),  QStringLiteral("node/delete"),
        QStringLiteral("network/restore"), QStringLiteral("token/restore"),   QStringLiteral("provider/restore"),
        QStringLiteral("node/restore"),   QStringLiteral("reprobe")};
    for (const QString& op : ops) {
        const QString path = scpd::kPrefix + op;
        api.onSealedCall(QStringLiteral("/api/v1") + path, [this, path](const SealedCall& call) {
            // A body that is not an object becomes an empty one, since the field lookups further
            // on would throw on it.
            return answer(path, call.body.is_object() ? call.body : Json::object(), call.session);
        });
    }
}

// Serves a page that acts as a second administrator, so that a stale revision can be provoked by
// hand. The handler holds chain by reference, which must outlive the peer's requests.
void installSysChainDevPage(TestPeer& peer, ChainCatalogPeer& chain) {
    peer.on(QStringLiteral("/dev/syschain"), [&chain](const PeerRequest& r) {
        const QUrlQuery q(r.query);
        const QString table = q.queryItemValue(QStringLiteral("table"), QUrl::FullyDecoded);
        const QString id = q.queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded);
        const QString name = q.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded);
        QString result;
        // Without an id, as on the first visit, nothing is renamed and the page shows just the
        // forms.
        if (!id.isEmpty()) {
            result = chain.otherAdminRenames(table, id, name)
                         ? QStringLiteral("renamed by another administrator; revision now %1").arg(chain.rev)
                         : QStringLiteral("no %1 %2, or an empty name").arg(table, id);
        }
        QString html = QStringLiteral("<html><body><h3>Another system administrator</h3>");
        // The message can repeat the table and id from the query, so it is escaped before it goes
        // into the page.
        if (!result.isEmpty()) html += QStringLiteral("<p>%1</p>").arg(result.toHtmlEscaped());
        // The forms name no method, so browsers send the fields in the query string, where the
        // handler reads them. The hidden field tells it which kind of record to rename.
        html += QStringLiteral("<form action='/dev/syschain'><input type=hidden name=table value=network>network "
                               "<input name=id value='1'> new name <input name=name value='Ethereum One'> "
                               "<input type=submit value='Rename'></form>"
                               "<form action='/dev/syschain'><input type=hidden name=table value=provider>provider "
                               "<input name=id value='1'> new name <input name=name value='Alchemy Pro'> "
                               "<input type=submit value='Rename'></form></body></html>");
        return PeerReply::bytes(html.toUtf8(), "text/html; charset=utf-8");
    });
}

}  // namespace zk::peer
