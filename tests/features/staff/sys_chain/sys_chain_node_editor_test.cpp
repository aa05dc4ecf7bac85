/*
 * Drives the editor of a single node: checking and saving a new one, offering providers that suit
 * the network's family, and switching a node on or off by its role. An editor gets the network's
 * id and a copy of the node as the model shows it at that moment, so the tests build a fresh one
 * to start again from the stored state. Questions, toasts and closes land in the fixture's
 * recorders, and posted requests in chain.bodies.
 */
#include "features/staff/sys_chain/sys_chain_fixture.h"
#include "features/staff/sys_chain/sys_chain_node_editor.h"

namespace zk {
namespace {

// Supplies the callbacks a node editor needs and records what comes through them.
class SysChainNodeTest : public test::SysChainModelTest {
protected:
    QStringList asked;
    // One answer is used up per question, and an empty queue means no.
    QList<bool> answers;
    QStringList toasts;
    int closed = 0;

    // The role counts for a new node only; a stored node brings its own. With a nodeid, both the
    // network and the node must be shown by the model: an id that matches no node would yield an
    // editor for a new one.
    std::unique_ptr<SysChainNodeEditor> editor(SysChainModel& m, const char* networkid, std::optional<QString> nodeid,
                                               std::int64_t role = 1) {
        SysChainSheetDeps d;
        d.ask = [this](QString title, QString content, QString label) {
            asked << title + "|" + content + "|" + label;
            return readyTask(answers.isEmpty() ? false : answers.takeFirst());
        };
        d.toast = [this](QString t) { toasts << t; };
        d.close = [this] { ++closed; };
        std::optional<SysChainNode> node;
        const QString net = QString::fromLatin1(networkid);
        // Held in a local, so that the loop below runs over nodes that stay alive.
        const std::optional<SysChainNetwork> shownNet = shown(m).network(net);
        if (nodeid)
            for (const SysChainNode& n : shownNet->nodes)
                if (n.nodeid == *nodeid) node = n;
        return std::make_unique<SysChainNodeEditor>(&m, net, node, role, std::move(d));
    }
    int writes(const char* tail) const { return chain.bodies.value(QStringLiteral("/admin/walletnode/") + tail).size(); }
};

TEST_F(SysChainNodeTest, ANewBackupNodeIsCheckedThenSaved) {
    auto m = loaded();
    ASSERT_TRUE(m);
    auto e = editor(*m, "1", std::nullopt, 2);
    EXPECT_EQ(e->role(), 2);
    // Nothing is required before a save was tried.
    EXPECT_FALSE(e->providerError());
    // This refused save is what makes the required errors appear, and it keeps validation on for
    // the cases below.
    EXPECT_FALSE(test::await(e->save()));
    EXPECT_EQ(e->providerError(), "sys_chain_provider_required");
    EXPECT_EQ(e->urlError(), "sys_chain_url_required");
    // Provider 1 has its key appended to the address, so one without a closing slash is refused,
    // while provider 3, which uses no key, takes such an address. For seq, 2147483647 is the
    // largest signed 32-bit number and passes; one more is refused.
    struct Case {
        const char* provider;
        const char* url;
        const char* seq;
        std::optional<QString> urlError;
        bool seqOk;
    } cases[] = {
        {"1", "https://eth.example.com/v2", "0", QStringLiteral("sys_chain_url_slash"), true},  // the key is appended
        {"3", "http://eth.example.com", "0", QStringLiteral("sys_chain_url_https"), true},      // mainnet
        {"3", "https://10.0.0.8/rpc", "0", QStringLiteral("sys_chain_url_private"), true},
        {"3", "https://eth.example.com", "2147483648", std::nullopt, false},
        {"3", "https://eth.example.com", "2147483647", std::nullopt, true},
    };
    for (const Case& c : cases) {
        e->pickProvider(QString::fromLatin1(c.provider));
        e->url = c.url;
        e->seq = c.seq;
        EXPECT_EQ(e->urlError(), c.urlError) << c.url;
        EXPECT_EQ(!e->seqError(), c.seqOk) << c.seq;
    }
    EXPECT_EQ(writes("node/save"), 0);
    // The spaces are trimmed and the empty seq goes out as 0. Provider 3 is still picked from the
    // last case.
    e->url = "  https://eth.example.com  ";
    e->seq = "";
    ASSERT_TRUE(test::await(e->save()));
    const Json sent = chain.bodies.value("/admin/walletnode/node/save").last();
    // Id 0 marks a node that does not exist yet.
    EXPECT_EQ(sent["nodeid"], "0");
    EXPECT_EQ(sent["role"], Json(2));
    EXPECT_EQ(sent["url"], "https://eth.example.com");
    EXPECT_EQ(sent["seq"], Json(0));
    EXPECT_EQ(sent["providerid"], "3");
    EXPECT_EQ(toasts, (QStringList{"saved"}));
    EXPECT_EQ(closed, 1);
    bool stored = false;
    // Read from the model without another load, so the save must have refreshed it before it
    // finished.
    const std::optional<SysChainNetwork> net = shown(*m).network("1");
    for (const SysChainNode& n : net->nodes) stored = stored || n.url == "https://eth.example.com";
    EXPECT_TRUE(stored);
}

TEST_F(SysChainNodeTest, ThePickerOffersOnlyProvidersThatSuitTheFamily) {
    auto m = loaded();
    ASSERT_TRUE(m);
    QStringList rows;
    // Written as id, then "+" or "-" for selectable, then subtitle. Providers that do not suit
    // stay in the list but cannot be picked, and their subtitle gives the reason.
    for (const SysChainProviderPick& p : sysChainProviderPicks(shown(*m).providers, "btc"))
        rows << p.provider.providerid + (p.selectable ? "+" : "-") + p.subtitle;
    EXPECT_EQ(rows, (QStringList{"1-sys_chain_provider_mismatch", "2-sys_chain_provider_mismatch",
                                 "3+sys_chain_kind_public · sys_chain_auth_none", "4-sys_chain_off"}));
    // Two of the same seq go by name.
    QList<SysChainProvider> same = shown(*m).providers.mid(0, 2);
    same[0].seq = same[1].seq = 0;
    // By id provider 1 would come first; named "Zeta" it falls behind provider 2.
    same[0].name = "Zeta";
    EXPECT_EQ(sysChainProviderPicks(same, "evm").first().provider.providerid, "2");
    // A node that already has an unsuitable provider says so at once.
    auto e = editor(*m, "3", QStringLiteral("5"));
    // No save was tried here, unlike the required error, which waits for one.
    e->pickProvider("1");
    EXPECT_EQ(e->providerError(), "sys_chain_provider_mismatch");
}

TEST_F(SysChainNodeTest, EnablingAndDisablingFollowTheRole) {
    auto m = loaded();
    ASSERT_TRUE(m);
    // An enabled primary: the role is fixed and it cannot be turned off here.
    auto primary = editor(*m, "1", QStringLiteral("1"), 2);
    EXPECT_EQ(primary->role(), 1);
    EXPECT_TRUE(primary->roleLocked());
    // Refused before the question stage, so asked stays empty.
    EXPECT_FALSE(test::await(primary->setEnabled(false)));
    EXPECT_TRUE(asked.isEmpty());
    // An enabled backup asks first; refused, nothing is sent.
    auto backup = editor(*m, "1", QStringLiteral("2"));
    // A no and then a yes, one for each of the two attempts below.
    answers = {false, true};
    EXPECT_FALSE(test::await(backup->setEnabled(false)));
    EXPECT_EQ(writes("node/state"), 0);
    ASSERT_TRUE(test::await(backup->setEnabled(false)));
    EXPECT_EQ(asked.last(), "sys_chain_node_disable_title|sys_chain_node_disable_desc|sys_chain_disable_verb");
    EXPECT_EQ(chain.bodies.value("/admin/walletnode/node/state").last()["state"], Json(0));
    EXPECT_EQ(toasts, (QStringList{"sys_chain_node_disabled"}));
    EXPECT_EQ(closed, 1);
    // Now a candidate: it is enabled again with no question, but not while edited.
    auto candidate = editor(*m, "1", QStringLiteral("2"));
    EXPECT_FALSE(candidate->enabled());
    EXPECT_FALSE(candidate->roleLocked());
    candidate->seq = "3";
    candidate->touch();
    // Edits not yet saved block the switch. They belong to this editor alone, so the fresh one
    // built next is clean and may enable the node.
    EXPECT_FALSE(test::await(candidate->setEnabled(true)));
    auto fresh = editor(*m, "1", QStringLiteral("2"));
    ASSERT_TRUE(test::await(fresh->setEnabled(true)));
    // Still the two questions from disabling. With the queue empty, a third would have been
    // answered no.
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(toasts.last(), "sys_chain_node_enabled");
    EXPECT_TRUE(fresh->enabled());
}

}  // namespace
}  // namespace zk
