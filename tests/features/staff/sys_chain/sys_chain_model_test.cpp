/*
 * Drives the chain catalogue's model against a peer that plays the server, and checks what the
 * model shows as well as what the peer holds or was sent. A read fills the snapshot, and the trash
 * is kept as a second one beside it. A write is a function that takes the current revision and
 * builds the request, so a read has to come first; after a successful write the snapshot already
 * shows its result. Stale revisions, unreadable replies and reads that overtake each other are
 * provoked through the fixture's switches and the peer.
 */
#include "features/staff/sys_chain/sys_chain_fixture.h"
#include "page_parts/wallet/parts/wallet_icons.h"
#include "peer/wallet_peer.h"

namespace zk {
namespace {

using test::kAdminSn;
using test::kOperatorSn;
using SysChainModelTest = test::SysChainModelTest;

// Checks the seeded rows that the later tests build on, then the two forms of the list request: an
// empty body for the catalogue, and deleted set to 1 for the trash.
TEST_F(SysChainModelTest, ReadsTheCatalogueAndItsTrash) {
    auto m = loaded();
    ASSERT_TRUE(m);
    const SysChainSnapshot& s = shown(*m);
    EXPECT_EQ(s.rev, "1");
    EXPECT_FALSE(s.network("6"));  // in the trash only
    EXPECT_EQ(s.networksOf("mainnet").size(), 5);
    EXPECT_EQ(s.childrenOf("1").size(), 1);
    EXPECT_EQ(s.offlineServers(*s.networkByKey("mainnet", "solana")), 2);
    EXPECT_FALSE(s.network("3")->activeNode(2));  // mainnet Bitcoin has no backup
    EXPECT_TRUE(s.provider("1")->hasKey);
    EXPECT_TRUE(s.provider("2")->keyInvalid);
    EXPECT_EQ(chain.bodies.value("/admin/walletnode/list").last(), Json::object());
    test::await(m->loadTrash());
    ASSERT_TRUE(m->state().trash);
    EXPECT_TRUE(m->state().trash->network("6")->deleted);
    EXPECT_EQ(chain.bodies.value("/admin/walletnode/list").last(), (Json{{"deleted", 1}}));
    m->dropTrash();
    EXPECT_FALSE(m->state().trash);
}

// The first write fails because nothing was read yet, the second because a restore needs the trash
// as well as the catalogue. sentPaths is filled only when a write leaves the model, so its being
// empty shows that both were stopped before any request.
TEST_F(SysChainModelTest, WritesNeedASnapshotAndRestoresNeedTheTrash) {
    auto m = model();
    EXPECT_FALSE(send(*m, [](QString rev) { return SysChainRepository::setTestnetState(false, rev); }));
    test::await(m->load());
    EXPECT_FALSE(send(*m, [](QString rev) { return SysChainRepository::restore(SysChainTable::network, "6", rev); },
                      true));
    EXPECT_TRUE(sentPaths.isEmpty());
}

TEST_F(SysChainModelTest, BuildsAChildNetworkWithNodesAProviderKeyAndAToken) {
    auto m = loaded();
    ASSERT_TRUE(m);
    SysChainNetworkDraft net;
    net.parentid = "1";
    net.net = "mainnet";
    net.netkey = "optimism";
    net.family = "evm";
    net.name = "OP Mainnet";
    net.chainId = 10;
    net.nativeSymbol = "ETH";
    net.nativeDecimals = 18;
    ASSERT_TRUE(send(*m, [&](QString rev) { return SysChainRepository::saveNetwork(net, rev); }));
    // Taken before the writes that follow, so only its networkid is used from here on. Nodes and
    // tokens are looked up again in the current snapshot.
    const auto op = shown(*m).networkByKey("mainnet", "optimism");
    ASSERT_TRUE(op);
    EXPECT_EQ(shown(*m).rev, "2");
    QStringList tree;
    // A child network gets a leading dash, so one string checks both the order and the nesting:
    // the new network must stand under ethereum, beside base, and not at the end of the list.
    for (const SysChainTreeRow& row : shown(*m).tree("mainnet")) tree << (row.child ? "-" : "") + row.network.netkey;
    EXPECT_EQ(tree.join(' '), "ethereum -optimism -base bitcoin solana tron");

    // A provider, its key set and then cleared; no reply ever carries it.
    SysChainProviderDraft provider{"0", "Node House", "other", "suffix", "", 5, ""};
    ASSERT_TRUE(send(*m, [&](QString rev) { return SysChainRepository::saveProvider(provider, rev); }));
    // The draft went out with the id "0" and the peer gave the provider its own, so the new id is
    // found by name.
    QString pid;
    for (const SysChainProvider& p : shown(*m).providers)
        if (p.name == QLatin1String("Node House")) pid = p.providerid;
    ASSERT_FALSE(pid.isEmpty());
    ASSERT_TRUE(send(*m, [&](QString rev) { return SysChainRepository::setProviderKey(pid, "secret-1", rev); }));
    EXPECT_TRUE(shown(*m).provider(pid)->hasKey);
    EXPECT_TRUE(shown(*m).provider(pid)->keyTime);
    // The list is searched as plain text, so the key would be found under whatever field it
    // appeared.
    EXPECT_EQ(chain.list(true).dump().find("secret-1"), std::string::npos);
    ASSERT_TRUE(send(*m, [&](QString rev) { return SysChainRepository::setProviderKey(pid, "", rev); }));
    EXPECT_FALSE(shown(*m).provider(pid)->hasKey);

    // A primary and a backup node, then a token that is disabled and enabled.
    for (std::int64_t role : {1, 2}) {
        SysChainNodeDraft node{"0", op->networkid, role, QStringLiteral("https://op%1.example/v2/").arg(role), "1", role};
        ASSERT_TRUE(send(*m, [&](QString rev) { return SysChainRepository::saveNode(node, rev); }));
    }
    EXPECT_EQ(shown(*m).network(op->networkid)->nodes.size(), 2);
    SysChainTokenDraft token;
    token.networkid = op->networkid;
    token.symbol = "OP";
    token.contract = "0x4200000000000000000000000000000000000042";
    token.decimals = 18;
    token.icon = "wallet_icon/op.png";
    ASSERT_TRUE(send(*m, [&](QString rev) { return SysChainRepository::saveToken(token, rev); }));
    // value(0) gives a default token when the list is empty, so a token that was not saved fails
    // the check on its id instead of reading past the end.
    const QString tid = shown(*m).network(op->networkid)->tokens.value(0).tokenid;
    ASSERT_FALSE(tid.isEmpty());
    ASSERT_TRUE(send(*m, [&](QString rev) { return SysChainRepository::setState(SysChainTable::token, tid, false, rev); }));
    const Json sent = chain.bodies.value("/admin/walletnode/token/state").last();
    // The type is checked apart from the value, because Json also treats 0.0 as equal to 0. The
    // bool given to setState must leave as an integer.
    EXPECT_TRUE(sent["state"].is_number_integer());
    EXPECT_EQ(sent["state"], 0);
    EXPECT_EQ(shown(*m).network(op->networkid)->tokens[0].state, 0);
    ASSERT_TRUE(send(*m, [&](QString rev) { return SysChainRepository::setState(SysChainTable::token, tid, true, rev); }));
    EXPECT_TRUE(shown(*m).network(op->networkid)->tokens[0].on());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
}

// What is saved is what the wallet gets: a token enabled on the test network
// joins its list, a disabled one leaves it.
TEST_F(SysChainModelTest, TheWalletFollowsTheCatalogue) {
    peer::WalletPeer wallet;
    wallet.followCatalogue = [this](const QString& net, Json& networks) { chain.applyToWallet(net, networks); };
    // Asks the wallet peer for its configuration on each call, so the result follows the latest
    // write. A network that is not listed gives an empty list, not a failure.
    const auto symbols = [&wallet](const char* net, const char* key) {
        QStringList out;
        const Json config = wallet.config(QString::fromLatin1(net));
        for (const Json& n : config["networks"])
            if (n.value("key", std::string()) == key)
                for (const Json& t : n["tokens"]) out << toQString(t.value("symbol", std::string()));
        return out;
    };
    auto m = loaded();
    ASSERT_TRUE(m);
    EXPECT_TRUE(symbols("mainnet", "eth").contains("USDT"));
    ASSERT_TRUE(send(*m, [](QString rev) { return SysChainRepository::setState(SysChainTable::token, "1", false, rev); }));
    EXPECT_FALSE(symbols("mainnet", "eth").contains("USDT"));
    // Shows that the network itself is still there. Had it vanished, its list would be empty and
    // the check for USDT would pass for the wrong reason.
    EXPECT_TRUE(symbols("mainnet", "eth").contains("USDC"));

    SysChainTokenDraft token;
    token.networkid = "11";
    token.symbol = "LINK";
    token.contract = "0x779877A7B0D9E8603169DdbD7836e478b4624789";
    token.decimals = 18;
    token.icon = "wallet_icon/link.png";
    ASSERT_TRUE(send(*m, [&](QString rev) { return SysChainRepository::saveToken(token, rev); }));
    EXPECT_FALSE(symbols("testnet", "sepolia").contains("LINK"));  // saved off
    QString tid;
    // Held in a local, so that the tokens live as long as the loop that walks them.
    const std::optional<SysChainNetwork> sepolia = shown(*m).network("11");
    for (const SysChainToken& t : sepolia->tokens)
        if (t.symbol == QLatin1String("LINK")) tid = t.tokenid;
    ASSERT_TRUE(send(*m, [&](QString rev) { return SysChainRepository::setState(SysChainTable::token, tid, true, rev); }));
    EXPECT_TRUE(symbols("testnet", "sepolia").contains("LINK"));

    // Under an icon base the stored icon key becomes an address the wallet fetches.
    wallet.iconBase = chain.iconBase = QStringLiteral("https://media.test:8443/wallet/");
    const Json config = wallet.config(QStringLiteral("testnet"));
    QString icon;
    for (const Json& n : config["networks"])
        for (const Json& t : n["tokens"])
            if (t.value("symbol", std::string()) == "LINK") icon = toQString(t.value("icon", std::string()));
    EXPECT_EQ(icon, QStringLiteral("https://media.test:8443/wallet/wallet_icon/link.png"));
    // An address that is already complete comes back as it is; the base must not be put in front a
    // second time.
    EXPECT_EQ(walletIconUrl(icon, toQString(config.value("iconbase", std::string()))), icon);
}

TEST_F(SysChainModelTest, RestoresTheParentFirstAndSwitchesTestnet) {
    auto m = loaded();
    ASSERT_TRUE(m);
    test::await(m->loadTrash());
    // The node of the deleted network waits for its network.
    EXPECT_FALSE(send(*m, [](QString rev) { return SysChainRepository::restore(SysChainTable::node, "10", rev); }, true));
    // The same restore of node 10 that was just refused goes through once network 6 is back, so
    // the order of these two writes matters.
    ASSERT_TRUE(send(*m, [](QString rev) { return SysChainRepository::restore(SysChainTable::network, "6", rev); }, true));
    ASSERT_TRUE(send(*m, [](QString rev) { return SysChainRepository::restore(SysChainTable::node, "10", rev); }, true));
    // A restored network stays in the trash snapshot with its deleted flag off, so the flag has to
    // be tested and not whether the row is present.
    EXPECT_FALSE(m->state().trash->network("6")->deleted);  // the trash was read again too
    EXPECT_TRUE(shown(*m).network("6"));
    ASSERT_TRUE(send(*m, [](QString rev) { return SysChainRepository::remove(SysChainTable::network, "2", rev); }));
    EXPECT_FALSE(shown(*m).network("2"));
    ASSERT_TRUE(send(*m, [](QString rev) { return SysChainRepository::setTestnetState(false, rev); }));
    EXPECT_EQ(shown(*m).testnetState, 0);
    EXPECT_EQ(chain.testnetState, 0);
}

TEST_F(SysChainModelTest, AStaleRevisionReloadsTheCatalogueAndTheTrash) {
    auto m = loaded();
    ASSERT_TRUE(m);
    test::await(m->loadTrash());
    // The rename happens at the peer, behind the model's back, so the revision the model holds is
    // now out of date and its next write is refused.
    ASSERT_TRUE(chain.otherAdminRenames("network", "1", "Ethereum One"));
    const int lists = chain.bodies.value("/admin/walletnode/list").size();
    EXPECT_FALSE(send(*m, [](QString rev) { return SysChainRepository::setTestnetState(false, rev); }));
    EXPECT_EQ(chain.testnetState, 1);
    EXPECT_EQ(shown(*m).network("1")->name, "Ethereum One");
    EXPECT_EQ(m->state().trash->network("1")->name, "Ethereum One");
    // Two more list requests, one for the catalogue and one for the trash, as both had been read
    // before the refusal.
    EXPECT_EQ(chain.bodies.value("/admin/walletnode/list").size(), lists + 2);
    // Any other refusal reloads nothing.
    EXPECT_FALSE(send(*m, [](QString rev) { return SysChainRepository::setState(SysChainTable::token, "999", true, rev); }));
    EXPECT_EQ(chain.bodies.value("/admin/walletnode/list").size(), lists + 2);
    // The next write carries the current revision.
    EXPECT_TRUE(send(*m, [](QString rev) { return SysChainRepository::setTestnetState(false, rev); }));
}

TEST_F(SysChainModelTest, AnUnreadableWriteReplyReloadsAndSaysSo) {
    auto m = loaded();
    ASSERT_TRUE(m);
    // The first reply has no rev; the second has one, but its applied is a list and not an object.
    // The fixture puts the reply in place after the peer has handled the request, so the model
    // can't tell from it what was stored and has to read again.
    for (const Json& reply : {Json{{"warnings", Json::array()}}, Json{{"rev", "9"}, {"applied", Json::array()}},
                              Json{{"rev", "9"}, {"applied", Json{{"Key", ""}}}}}) {
        errors.clear();
        const int lists = chain.bodies.value("/admin/walletnode/list").size();
        forcedReply = reply;
        EXPECT_FALSE(send(*m, [](QString rev) { return SysChainRepository::setTestnetState(false, rev); }));
        EXPECT_EQ(errors, QStringList{"sys_chain_write_unparsed"}) << reply.dump();
        // Only one more request per round, because the trash was never read here.
        EXPECT_EQ(chain.bodies.value("/admin/walletnode/list").size(), lists + 1);
    }
}

TEST_F(SysChainModelTest, WarningsOfAWriteAreKeptUntilCleared) {
    auto m = loaded();
    ASSERT_TRUE(m);
    int told = 0;
    m->changes().subscribe(m.get(), [&told](quint64) { ++told; });
    ASSERT_TRUE(send(*m, [](QString rev) { return SysChainRepository::setTestnetState(true, rev); }));
    EXPECT_EQ(m->state().writeWarnings, chain.warnings);
    // The write itself may notify the subscriber, so the count starts again at 0 and covers the
    // clearing alone.
    told = 0;
    m->clearWriteWarnings(true);
    EXPECT_TRUE(m->state().writeWarnings.isEmpty());
    EXPECT_EQ(told, 1);
}

TEST_F(SysChainModelTest, TheLastStartedReadWins) {
    auto m = loaded();
    ASSERT_TRUE(m);
    listHeld = true;
    // The fixture looks at listHeld once, when the read starts. Setting it back to false lets
    // later reads through, but this one goes on waiting until listGate signals.
    auto first = m->load();  // waits at the gate
    chain.otherAdminRenames("network", "1", "Renamed");
    listHeld = false;
    test::await(m->load());
    EXPECT_EQ(shown(*m).network("1")->name, "Renamed");
    chain.otherAdminRenames("network", "1", "Later");
    Q_EMIT listGate.changed();  // the first read answers last, with a newer catalogue
    test::await(std::move(first));
    // The held read asks the peer only after the gate opens, so its reply carries "Later". It is
    // dropped all the same: the order in which reads were started decides, not which content is
    // newer.
    EXPECT_EQ(shown(*m).network("1")->name, "Renamed");
    // The dropped read must not leave the model marked as loading.
    EXPECT_FALSE(m->state().loading);
}

TEST_F(SysChainModelTest, FailedReadsAndTheServersRefusals) {
    // The fixture puts the caller into each request as it is made, so changing it between reads
    // switches the account under the same model.
    caller = kOperatorSn;  // staff, but no system administrator
    auto m = model();
    test::await(m->load());
    EXPECT_FALSE(m->state().snapshot);
    ASSERT_TRUE(m->state().error);
    EXPECT_EQ(m->state().error->key(), "system.permission_denied");
    EXPECT_TRUE(m->state().errorText);
    // Once shown, a failed read keeps the catalogue and tells it in passing.
    caller = kAdminSn;
    test::await(m->load());
    ASSERT_TRUE(m->state().snapshot);
    caller = kOperatorSn;
    test::await(m->load());
    EXPECT_TRUE(m->state().snapshot);
    EXPECT_FALSE(m->state().errorText);
    // One entry for the whole test so far: the failure with nothing shown went into errorText, and
    // only the one over a shown catalogue was told through the callback.
    EXPECT_EQ(errors.size(), 1);
    // A private node address the client let through is refused by the server all the same.
    caller = kAdminSn;
    for (const char* url : {"https://10.0.0.5/", "http://eth.example/", "https://[::1]/", "https://nas.local/",
                            "https://127.0x0.0.1/", "https://10.0x0.0.1:8545/", "https://169.254.169.0xfe/",
                            "https://%31%32%37.0.0.1/", "https://%6c%6f%63%61%6c%68%6f%73%74/", "https://localhost%2e/"}) {
        SysChainNodeDraft node{"0", "1", 2, url, "3", 9};
        EXPECT_FALSE(send(*m, [&](QString rev) { return SysChainRepository::saveNode(node, rev); })) << url;
    }
    // The count shows that none of the refused nodes was stored.
    EXPECT_EQ(shown(*m).network("1")->nodes.size(), 2);
}

// A catalogue of some hundreds of rows is read off the window's thread: it comes
// in all the same, and a broken one fails as a small one does.
TEST_F(SysChainModelTest, ALargeCatalogueIsReadWholeAndABrokenOneRefused) {
    const qsizetype seeded = chain.networks.size();
    for (int i = 0; i < 250; ++i) {
        // Each copy keeps the nodes of network 3 and gets its own id, key and name. With i from 0
        // to 249 the ids run from 300 to 549, which is why the last one is looked up as 549.
        Json n = *chain.network("3");
        const std::string id = std::to_string(300 + i);
        n["networkid"] = id;
        n["netkey"] = "chain" + id;
        n["name"] = "Chain " + id;
        n["seq"] = 10 + i;
        chain.networks << n;
    }
    auto m = model();
    test::await(m->load());
    ASSERT_TRUE(m->state().snapshot);
    EXPECT_EQ(shown(*m).network("549")->name, "Chain 549");
    EXPECT_EQ(shown(*m).networkByKey("mainnet", "chain300")->nodes.size(), chain.network("3")->at("nodes").size());
    // The size is kept as the mark for the reload below. The seeded networks come on top of the
    // 250 copies, hence at least and not exactly.
    const qsizetype read = shown(*m).networks.size();
    EXPECT_GE(read, 250);

    struct Case {
        bool shownBefore;
        const char* what;
    };
    // The reload has to come second: it moves m away, and m is empty after that.
    for (const Case& c : {Case{false, "first read"}, Case{true, "a reload"}}) {
        SCOPED_TRACE(c.what);
        // The copies start at index seeded, so seeded + 7 is the one with id "307". A single bad
        // row among hundreds must fail the whole read.
        chain.networks[seeded + 7]["networkid"] = 307;  // a number where the reader wants a string
        errors.clear();
        auto broken = c.shownBefore ? std::move(m) : model();
        test::await(broken->load());
        EXPECT_FALSE(broken->state().loading);
        if (c.shownBefore) {
            ASSERT_TRUE(broken->state().snapshot);  // kept, the failure told in passing
            // The full count shows that the broken reply replaced nothing, not even the rows that
            // could be read.
            EXPECT_EQ(shown(*broken).networks.size(), read);
            EXPECT_EQ(errors.size(), 1);
        } else {
            EXPECT_FALSE(broken->state().snapshot);
            EXPECT_TRUE(broken->state().errorText);
        }
    }
}

}  // namespace
}  // namespace zk
