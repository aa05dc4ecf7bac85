/*
 * Checks the chain catalogue in both directions: replies read into SysChainSnapshot and
 * SysChainWrite, and drafts written out as JSON. The failure cases damage one member of a valid
 * fixture and use failure() to see which field the SysChainFormatError names, so the order in
 * which the reader checks fields is fixed too. Further tests cover the key search that runs ahead
 * of the other checks, the order and nesting of networks, the bounds of family parameters and the
 * label fallbacks.
 */
#include "models/staff/chain/sys_chain_records.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace zk {

namespace {

// A small catalogue: an EVM parent with a child, Bitcoin on testnet, one
// provider with a key, one node and one token.
Json snapshotJson() {
    // Tests address these entries by position, /networks/1 being Base and /networks/2 Bitcoin, so
    // reordering a list would redirect their cases. Base has no nodes, params or history, which
    // brings out the defaults for absent members.
    return Json::parse(R"({
      "rev": "41", "testnet_state": 1,
      "providers": [
        {"providerid": "3", "name": "Alchemy", "kind": "alchemy", "auth": "suffix", "header": null,
         "remarks": "main", "has_key": true, "key_time": "2024-05-01T10:00:00Z", "state": 1, "seq": 0,
         "used_by": 2}],
      "networks": [
        {"networkid": "10", "net": "mainnet", "netkey": "ethereum", "family": "evm", "name": "Ethereum",
         "history": "alchemy", "explorer": "https://etherscan.io", "native_symbol": "ETH",
         "native_coingecko": "ethereum", "chain_id": 1, "native_decimals": 18, "state": 1, "seq": 0,
         "params": null,
         "nodes": [{"nodeid": "5", "url": "https://eth.example/v2/", "providerid": "3", "role": 1,
                    "state": 1, "seq": 0}],
         "tokens": [{"tokenid": "7", "symbol": "USDT", "contract": "0xdac17f958d2ee523a2206206994597c13d831ec7",
                     "decimals": 6, "state": 1, "seq": 0}]},
        {"networkid": "11", "net": "mainnet", "netkey": "base", "family": "evm", "name": "Base",
         "native_symbol": "ETH", "chain_id": 8453, "native_decimals": 18, "state": 0, "seq": 1,
         "parentid": "10"},
        {"networkid": "12", "net": "testnet", "netkey": "bitcoin", "family": "btc", "name": "Bitcoin",
         "native_symbol": "BTC", "native_decimals": 8, "state": 1, "seq": 0,
         "params": {"max_utxos": 40}}],
      "offline": [{"net": "mainnet", "netkey": "base", "servers": 2, "reason": "timeout"}]
    })");
}

// The field a reply fails under, or "" when it reads.
QString failure(const Json& value) {
    // Only the format error is caught; any other exception escapes and fails the calling test
    // instead of passing for a field name.
    try {
        (void)SysChainSnapshot::fromJson(value);
        return {};
    } catch (const SysChainFormatError& e) {
        return e.field();
    }
}

Json network(const char* id, const char* net, int seq, const char* parent = nullptr, bool deleted = false) {
    // Leaves out chain_id, nodes and tokens, which the reader accepts. The netkey is "n" plus the
    // id, so network 40 is found as n40.
    Json n{{"networkid", id}, {"net", net},      {"netkey", std::string("n") + id}, {"family", "evm"},
           {"name", id},      {"native_symbol", "X"}, {"native_decimals", 18}, {"state", 1}, {"seq", seq}};
    if (parent) n["parentid"] = parent;
    // deleted goes out as the number 1, since the reader refuses a boolean there.
    if (deleted) n["deleted"] = 1;
    return n;
}

QString treeText(const SysChainSnapshot& s, const QString& net) {
    QStringList out;
    // A dash marks a child row, so "9 -21" is network 9 with 21 beneath it.
    for (const SysChainTreeRow& row : s.tree(net)) out << (row.child ? "-" : "") + row.network.networkid;
    return out.join(' ');
}

}  // namespace

TEST(SysChainSnapshot, ReadsTheCatalogueWithItsDefaults) {
    const SysChainSnapshot s = SysChainSnapshot::fromJson(snapshotJson());
    EXPECT_EQ(s.rev, "41");
    EXPECT_EQ(s.testnetState, 1);
    ASSERT_EQ(s.providers.size(), 1);
    EXPECT_TRUE(s.providers[0].hasKey);
    EXPECT_FALSE(s.providers[0].keyInvalid);
    ASSERT_TRUE(s.providers[0].keyTime);
    EXPECT_EQ(s.providers[0].keyTime->toUTC(), QDateTime(QDate(2024, 5, 1), QTime(10, 0), QTimeZone::utc()));
    EXPECT_EQ(s.providers[0].usedBy, 2);
    ASSERT_EQ(s.networks.size(), 3);
    const SysChainNetwork& base = s.networks[1];
    EXPECT_EQ(base.parentid, "10");
    EXPECT_EQ(base.history, "");
    EXPECT_TRUE(base.nodes.isEmpty());
    // Base has no params member and still gets an object, not null.
    EXPECT_TRUE(base.params.is_object());
    EXPECT_EQ(s.networks[0].tokens[0].display, 1);
    // The one offline entry names mainnet and base with 2 servers; Ethereum has no entry and gives
    // 0.
    EXPECT_EQ(s.offlineServers(base), 2);
    EXPECT_EQ(s.offlineServers(s.networks[0]), 0);
    EXPECT_FALSE(s.offlineLocalOnly);
    EXPECT_TRUE(s.warnings.isEmpty());
    // Node 5 is active in role 1; no node has role 2, so the second lookup comes back empty.
    EXPECT_EQ(s.networks[0].activeNode(1)->nodeid, "5");
    EXPECT_FALSE(s.networks[0].activeNode(2));
    EXPECT_EQ(s.withRev("42").rev, "42");
    EXPECT_EQ(s.withRev("42").networks, s.networks);
}

// Every value form and the read order: each case changes one member of the
// fixture (a null value removes it) and names the field the reply fails under.
TEST(SysChainSnapshot, FailsUnderTheFirstFieldOutOfForm) {
    // Identifiers and the revision must be text in plain decimal form: the number 41, "041" and a
    // trailing line break are refused, while "0" passes. State flags and deleted are numbers and
    // refuse true; has_key and offline_local_only are booleans and refuse 1. For parentid, "0",
    // null and a missing member all read. key_invalid set to true fails because the fixture's
    // provider also has has_key true, and the two contradict each other.
    struct Case {
        const char* pointer;
        const char* value;  // JSON text; "-" removes the member
        const char* field;  // "" reads
    } cases[] = {
        {"/rev", "41", "rev"},
        {"/rev", R"("041")", "rev"},
        {"/rev", R"("0")", ""},
        {"/rev", R"("41\n")", "rev"},
        {"/testnet_state", "2", "testnet_state"},
        {"/testnet_state", "true", "testnet_state"},
        {"/providers", "-", "providers"},
        {"/networks", "{}", "networks"},
        {"/warnings", R"(["a", 1])", "warnings"},
        {"/warnings", "null", ""},
        {"/offline_local_only", "1", "offline_local_only"},
        {"/offline/0/reason", "5", "reason"},
        {"/offline/0/servers", "1.5", "servers"},
        {"/networks/1/parentid", R"("0")", ""},
        {"/networks/1/parentid", "null", ""},
        {"/networks/1/parentid", "-", ""},
        {"/networks/1/parentid", R"("01")", "parentid"},
        {"/networks/1/parentid", "10", "parentid"},
        {"/networks/1/chain_id", "-", ""},
        {"/networks/1/chain_id", "56.0", ""},
        {"/networks/1/chain_id", "56.5", "chain_id"},
        {"/networks/1/chain_id", "9007199254740992.0", "chain_id"},
        {"/networks/1/chain_id", "9223372036854775807", ""},
        {"/networks/1/chain_id", "18446744073709551615", "chain_id"},
        {"/networks/1/chain_id", R"("56")", "chain_id"},
        {"/networks/1/state", "2", "state"},
        {"/networks/1/deleted", "null", ""},
        {"/networks/1/deleted", "true", "deleted"},
        {"/networks/1/ever_enabled", "1.0", ""},
        {"/networks/1/net", R"("devnet")", "net"},
        // "net" is read before "networkid".
        {"/networks/1", R"({"net": 1, "networkid": 0})", "net"},
        {"/networks/1/networkid", "11", "networkid"},
        {"/networks/1/networkid", R"("11\n")", "networkid"},
        {"/networks/1/params", "[]", "params"},
        {"/networks/1/nodes", "{}", "nodes"},
        {"/networks/1", "[]", "network"},
        {"/networks/0/nodes/0/role", "3", "role"},
        // "role" is read before "nodeid".
        {"/networks/0/nodes/0", R"({"role": 0, "nodeid": 0})", "role"},
        {"/networks/0/nodes/0/url", "null", "url"},
        {"/networks/0/tokens/0/display", "-", ""},
        {"/networks/0/tokens/0/display", "2", ""},
        {"/networks/0/tokens/0/display", "3", "display"},
        {"/networks/0/tokens/0/decimals", "-", "decimals"},
        {"/networks/0/tokens/0/bridge", "0", "bridge"},
        {"/providers/0/key_invalid", "true", "key_invalid"},
        // A contradiction is reported before a bad identifier.
        {"/providers/0", R"({"has_key": true, "key_invalid": true, "providerid": 0})", "key_invalid"},
        {"/providers/0/has_key", "1", "has_key"},
        {"/providers/0/key_time", R"("2024-05-01 10:00:00Z")", "key_time"},
        {"/providers/0/key_time", R"("2024-05-01T10:00:00.123+08:00")", ""},
        {"/providers/0/key_time", R"("2024-13-01T10:00:00Z")", "key_time"},
        {"/providers/0/key_time", R"("2024-05-01T10:00:00")", "key_time"},
        {"/providers/0/used_by", "null", ""},
        {"/providers/0/header", "false", "header"},
    };
    // Integers may arrive as whole floats: 56.0 reads and 56.5 does not. The float
    // 9007199254740992.0 is refused although the larger integer 9223372036854775807 reads, so the
    // limit depends on how the number is written. A key_time needs the T, a zone and a real date,
    // and may carry fractions of a second.
    for (const Case& c : cases) {
        Json v = snapshotJson();
        const Json::json_pointer p(c.pointer);
        // Erasing works on the container, so the pointer is split: for /networks/1/parentid the
        // parent is /networks/1 and back() is parentid.
        if (std::string(c.value) == "-") v[p.parent_pointer()].erase(p.back());
        else v[p] = Json::parse(c.value);
        EXPECT_EQ(failure(v), QString::fromLatin1(c.field)) << c.pointer << " = " << c.value;
    }
    {
        Json v = snapshotJson();
        v.erase("networks");
        EXPECT_EQ(failure(v), "networks");
    }
    // A reply that is no object at all fails as "list".
    EXPECT_EQ(failure(Json::array()), "list");
    EXPECT_EQ(QString::fromStdString(SysChainFormatError("rev").what()), "sys_chain.rev");
}

TEST(SysChainSnapshot, RefusesAKeyMemberAtAnyDepthAndCase) {
    const char* members[] = {"/networks/2/nodes", "/providers/0/extra", "/extra"};
    // Case is ignored, but the whole member name has to match: the fixture has netkey, has_key and
    // key_time and still reads.
    const char* keys[] = {"Api_Key", "APIKEY", "key"};
    for (const char* at : members) {
        for (const char* key : keys) {
            // None of the three places exists in the fixture; assigning through the pointer
            // creates them.
            Json v = snapshotJson();
            // A list of maps carrying the member, its value empty.
            v[Json::json_pointer(at)] = Json::array({Json::object(), Json{{key, ""}}});
            EXPECT_EQ(failure(v), "key_field") << at << " " << key;
        }
    }
    // The search comes first: an otherwise broken reply still names the key.
    EXPECT_EQ(failure(Json::parse(R"({"rev": 1, "deep": [[{"a": {"KEY": null}}]]})")), "key_field");
    // Values are not keys.
    Json v = snapshotJson();
    v["warnings"] = Json::array({"key", "api_key"});
    EXPECT_EQ(failure(v), "");
    // A very deep document does not exhaust the walk.
    Json deep = Json::object();
    Json* at = &deep;
    // Each step stores an array with one empty object under "a" and moves the pointer to that
    // object, so 200 steps give 400 levels with the forbidden member at the bottom. The pointer
    // leads into deep itself, not into a copy.
    for (int i = 0; i < 200; ++i) at = &((*at)["a"] = Json::array({Json::object()}))[0];
    (*at)["apikey"] = 1;
    EXPECT_THROW(sysChainAssertNoKey(deep), SysChainFormatError);
}

TEST(SysChainSnapshot, OrdersAndNestsNetworks) {
    Json v = snapshotJson();
    // The fixture's offline entry names base, which the new list lacks; null is accepted in its
    // place.
    v["offline"] = nullptr;
    v["networks"] = Json::array({
        network("10", "mainnet", 1),
        network("9", "mainnet", 1),
        network("20", "mainnet", 0),
        network("21", "mainnet", 5, "9"),         // child of 9
        network("22", "mainnet", 5, "30"),        // parent deleted: orphan
        network("30", "mainnet", 2, nullptr, true),
        network("23", "mainnet", 6, "9", true),   // deleted child: not shown
        network("24", "mainnet", 3, "21"),        // parent is a child: orphan
        network("25", "mainnet", 3, "40"),        // parent on the other net: orphan
        network("40", "testnet", 0),
        network("26", "mainnet", 4, "20"),        // child of 20
    });
    const SysChainSnapshot s = SysChainSnapshot::fromJson(v);
    QStringList ids;
    for (const auto& n : s.networksOf("mainnet")) ids << n.networkid;
    // Sorted by seq, then by identifier as a number: 9 and 10 share seq 1 and would change places
    // if compared as text. Deleted networks are still listed here, as 30 and 23 show.
    EXPECT_EQ(ids.join(' '), "20 9 10 30 24 25 26 21 22 23");
    // The tree drops deleted networks and puts a child right after its parent: 26 has seq 4 but
    // follows 20. Orphans move to the top level and sort there by their own seq, so 24 and 25 with
    // seq 3 come before 22 with seq 5. Nesting is one level deep, which is why 24 does not appear
    // under 21.
    EXPECT_EQ(treeText(s, "mainnet"), "20 -26 9 -21 10 24 25 22");
    EXPECT_EQ(treeText(s, "testnet"), "40");
    ids.clear();
    for (const auto& n : s.parentCandidates("mainnet", "9")) ids << n.networkid;
    // 9 itself is left out, and so are the deleted 30 and the networks that name a parent, orphans
    // such as 24 included.
    EXPECT_EQ(ids.join(' '), "20 10");
    ids.clear();
    for (const auto& n : s.childrenOf("9")) ids << n.networkid;
    EXPECT_EQ(ids.join(' '), "21");
    EXPECT_EQ(s.networkByKey("testnet", "n40")->networkid, "40");
    // The key is looked up within one net, so n40 is unknown on mainnet.
    EXPECT_FALSE(s.networkByKey("mainnet", "n40"));
    EXPECT_FALSE(s.network("99"));
    EXPECT_EQ(s.provider("3")->name, "Alchemy");
}

TEST(SysChainWrite, ReadsTheRevisionWarningsAndIdentifier) {
    struct Case {
        const char* reply;
        const char* idField;
        const char* failsUnder;  // "" reads
        const char* id;
    } cases[] = {
        {R"({"rev": "8", "networkid": "31", "warnings": ["slow"]})", "networkid", "", "31"},
        {R"({"rev": "8", "networkid": null})", "networkid", "", ""},
        {R"({"rev": "8"})", "", "", ""},
        {R"({"rev": "8", "applied": {"n": 1}})", "", "", ""},
        {R"({"rev": "8", "applied": []})", "", "applied", ""},
        {R"({"warnings": []})", "", "rev", ""},
        {R"({"rev": "8", "tokenid": 31})", "tokenid", "tokenid", ""},
        {R"({"rev": "8", "applied": {"Key": ""}})", "", "key_field", ""},
        {R"({"rev": "8", "warnings": "x"})", "", "warnings", ""},
    };
    // An empty idField asks for no identifier. When one is named, null gives an empty id, but the
    // number 31 is refused under that field's own name. rev is required; applied may be absent but
    // must be an object when present, and the key search reaches into it.
    for (const Case& c : cases) {
        QString failed;
        SysChainWrite w;
        try {
            w = SysChainWrite::fromJson(Json::parse(c.reply), QString::fromLatin1(c.idField));
        } catch (const SysChainFormatError& e) {
            failed = e.field();
        }
        EXPECT_EQ(failed, QString::fromLatin1(c.failsUnder)) << c.reply;
        // After a failure w still has its default value, so the id is compared only when the reply
        // was read.
        if (failed.isEmpty()) EXPECT_EQ(w.id, QString::fromLatin1(c.id)) << c.reply;
    }
    EXPECT_EQ(SysChainWrite::fromJson(Json::parse(R"({"rev": "8", "warnings": ["slow"]})"), {}).warnings,
              QStringList{"slow"});
}

TEST(SysChainDrafts, WriteTheirMembersInOrder) {
    SysChainNetworkDraft net;
    net.net = "testnet";
    net.netkey = "bitcoin";
    net.family = "btc";
    net.name = "Bitcoin";
    net.nativeSymbol = "BTC";
    net.nativeDecimals = 8;
    // Each inner pair starts with a string, so the braces build a JSON object and not an array of
    // arrays.
    net.params = {{"max_fee_rate", 500}, {"min_send", 546}};
    // Comparing the dumped text fixes the order of the members as well as their values. networkid
    // and parentid, left unset here, go out as "0".
    EXPECT_EQ(net.toJson().dump(),
              R"({"networkid":"0","parentid":"0","net":"testnet","netkey":"bitcoin","family":"btc","name":"Bitcoin",)"
              R"("chain_id":0,"history":"","explorer":"","native_symbol":"BTC","native_decimals":8,)"
              R"("native_coingecko":"","params":{"max_fee_rate":500,"min_send":546},"seq":0})");
    SysChainNodeDraft node{"0", "10", 2, "https://n.example/", "3", 4};
    EXPECT_EQ(node.toJson().dump(),
              R"({"nodeid":"0","networkid":"10","role":2,"url":"https://n.example/","providerid":"3","seq":4})");
    SysChainProviderDraft provider{"3", "Grid", "trongrid", "header", "TRON-PRO-API-KEY", 1, ""};
    EXPECT_EQ(provider.toJson().dump(),
              R"({"providerid":"3","name":"Grid","kind":"trongrid","auth":"header","header":"TRON-PRO-API-KEY",)"
              R"("seq":1,"remarks":""})");
    SysChainTokenDraft token;
    token.networkid = "10";
    token.symbol = "USDC";
    token.contract = "0xa0b86991c6218b36c1d19d4a2e9eb0ce3606eb48";
    token.decimals = 6;
    token.display = 2;
    token.icon = "f/abc";
    EXPECT_EQ(token.toJson().dump(),
              R"({"tokenid":"0","networkid":"10","symbol":"USDC","contract":"0xa0b86991c6218b36c1d19d4a2e9eb0ce3606eb48",)"
              R"("decimals":6,"coingecko":"","bridge":"","seq":0,"display":2,"name":"","icon":"f/abc"})");
    // No draft carries state, deletion or key material.
    for (const Json& j : {net.toJson(), node.toJson(), provider.toJson(), token.toJson()}) {
        EXPECT_FALSE(j.contains("state"));
        EXPECT_FALSE(j.contains("deleted"));
        // netkey as a member and TRON-PRO-API-KEY as a value both pass, since the search looks for
        // whole member names.
        EXPECT_NO_THROW(sysChainAssertNoKey(j));
    }
}

TEST(SysChainParam, BoundsAndFamilies) {
    auto param = [](const char* family, const char* key) {
        // Returns a copy, because the list from ofFamily() ends with the loop.
        for (const SysChainParam& p : SysChainParam::ofFamily(family))
            if (p.key == key) return p;
        // ADD_FAILURE records the miss but does not return, so a default parameter is handed back
        // and the remaining cases still run.
        ADD_FAILURE() << key;
        return SysChainParam{};
    };
    struct Case {
        const char* family;
        const char* key;
        const char* text;
        std::optional<std::int64_t> value;
    } cases[] = {
        {"sol", "max_cu_price", "0", 0},
        {"sol", "max_cu_price", "100000001", std::nullopt},
        {"btc", "max_fee_rate", "1", std::nullopt},
        {"btc", "max_fee_rate", "5001", std::nullopt},
        {"btc", "max_fee_rate", "5000", 5000},
        {"btc", "max_utxos", " 40 ", 40},
        {"btc", "max_utxos", "-1", std::nullopt},
        {"btc", "min_send", "2100000000000000", 2100000000000000},
        {"btc", "min_send", "21000000000000000", std::nullopt},
        {"btc", "min_send", "", std::nullopt},
    };
    // The upper limit itself is allowed: 5000 passes for max_fee_rate and 5001 fails. Blanks
    // around a number are trimmed, so " 40 " gives 40. An empty text is nullopt and not 0, which
    // matters because 0 is a valid max_cu_price.
    for (const Case& c : cases) EXPECT_EQ(param(c.family, c.key).parse(c.text), c.value) << c.key << " " << c.text;
    EXPECT_EQ(SysChainParam::ofFamily("btc").size(), 3);
    EXPECT_EQ(SysChainParam::ofFamily("sol").size(), 4);
    EXPECT_TRUE(SysChainParam::ofFamily("evm").isEmpty());
    EXPECT_EQ(param("sol", "cu_limit_create").defaultValue, 80000);
    // A key without a label of its own is shown as it is.
    EXPECT_EQ((SysChainParam{"odd", 0, 1, 0}.label()), "odd");
}

TEST(SysChainEnums, AuthFitsAndLabels) {
    struct Case {
        const char* family;
        const char* auth;
        bool ok;
    } cases[] = {
        {"evm", "suffix", true}, {"evm", "none", true},  {"evm", "header", false}, {"sol", "none", true},
        {"sol", "suffix", true}, {"tron", "header", true}, {"tron", "suffix", false}, {"tron", "none", true},
        {"btc", "none", true},   {"btc", "suffix", false}, {"xyz", "none", false},
    };
    // none is accepted for the four known families; beyond that, evm and sol take suffix and tron
    // takes header. An unknown family is refused even with none.
    for (const Case& c : cases) EXPECT_EQ(sys_chain_enum::authOk(c.family, c.auth), c.ok) << c.family << c.auth;
    EXPECT_EQ(sys_chain_enum::familyLabel("btc"), "Bitcoin");
    EXPECT_EQ(sys_chain_enum::familyLabel("zz"), "zz");
    EXPECT_EQ(sys_chain_enum::kindLabel("trongrid"), "TronGrid");
    EXPECT_EQ(sys_chain_enum::tableText(SysChainTable::provider), "SysChainTable.provider");
    EXPECT_EQ(SysChainNode::roleLabelKey(1), "sys_chain_role_primary");
    // The snapshot reader refuses a role such as 3, but the label lookup does not fail on an
    // unknown number: 7 gets the backup text.
    EXPECT_EQ(SysChainNode::roleLabelKey(7), "sys_chain_role_backup");
}

}  // namespace zk
