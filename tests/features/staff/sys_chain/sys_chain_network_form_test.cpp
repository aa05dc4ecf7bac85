/*
 * Takes SysChainNetworkForm through creating, picking, validating, saving and following the
 * server, with no editor or page around it. Text is written straight into the fields, with touch()
 * called where the form must notice an edit, while the pick methods also adjust the fields that
 * depend on the choice. Changes by another administrator reach the form when the model loads
 * again: an untouched form is refilled, an edited one keeps its text and reports a conflict.
 */
#include "features/staff/sys_chain/sys_chain_fixture.h"
#include "features/staff/sys_chain/sys_chain_network_form.h"

namespace zk {
namespace {

using SysChainFormTest = test::SysChainModelTest;

TEST_F(SysChainFormTest, CreatesAnEvmChildNetwork) {
    auto m = loaded();
    ASSERT_TRUE(m);
    SysChainNetworkForm form(m.get(), std::nullopt, "mainnet");
    EXPECT_TRUE(form.creating());
    EXPECT_EQ(form.family(), "evm");
    form.netkey = "optimism";
    form.chainId = "10";
    form.name = "OP Mainnet";
    form.symbol = "ETH";
    form.decimals = "18";
    QStringList parents;
    for (const SysChainParentOption& o : form.parentOptions()) parents << o.value;
    // "_none" is offered first, as the way to have no parent. Network 11 is missing because it
    // belongs to testnet.
    EXPECT_EQ(parents, (QStringList{"_none", "1", "3", "4", "5"}));  // live top-level networks of mainnet
    form.pickParent("1");
    form.pickHistory("alchemy");
    ASSERT_TRUE(test::await(form.save()));
    EXPECT_FALSE(form.creating());
    const auto saved = shown(*m).networkByKey("mainnet", "optimism");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->parentid, "1");
    EXPECT_EQ(saved->chainId, 10);
    EXPECT_EQ(saved->history, "alchemy");
    EXPECT_EQ(form.live()->networkid, saved->networkid);
    EXPECT_FALSE(form.dirty());
    // A family without parameters still sends the object, only empty.
    const Json sent = chain.bodies.value("/admin/walletnode/network/save").last();
    EXPECT_EQ(sent["params"], Json::object());
    // Nothing was written before this save, so it carries the revision of the first load.
    EXPECT_EQ(sent["rev"], "1");
}

TEST_F(SysChainFormTest, FamilyAndNetPicks) {
    auto m = loaded();
    ASSERT_TRUE(m);
    SysChainNetworkForm form(m.get(), std::nullopt, "mainnet");
    form.pickParent("1");
    form.pickHistory("alchemy");
    // Picking a family with a fixed key fills in key, symbol and decimals, and drops the parent
    // and the history picked under EVM.
    form.pickFamily("btc");
    EXPECT_EQ(form.netkey, "bitcoin");
    EXPECT_EQ(form.symbol, "BTC");
    EXPECT_EQ(form.decimals, "8");
    EXPECT_EQ(form.parentId(), "");
    EXPECT_EQ(form.history(), "");
    EXPECT_TRUE(form.parentLocked());
    // Back to EVM: the fixed key goes, the native token stays to be edited.
    form.pickFamily("evm");
    EXPECT_EQ(form.netkey, "");
    EXPECT_EQ(form.symbol, "BTC");
    // A typed key is overwritten by the fixed one and does not come back with EVM; the field ends
    // up empty.
    form.netkey = "mychain";
    form.pickFamily("sol");
    EXPECT_EQ(form.netkey, "solana");
    form.pickFamily("evm");
    EXPECT_EQ(form.netkey, "");
    form.netkey = "typed_key";
    // Picking the family already chosen is no change, so here the typed key is kept.
    form.pickFamily("evm");
    EXPECT_EQ(form.netkey, "typed_key");
    // A parent of the other net does not survive a net pick; one of the new net does.
    form.pickParent("1");
    form.pickNet("testnet");
    EXPECT_EQ(form.parentId(), "");
    form.pickParent("11");
    form.pickNet("testnet");
    EXPECT_EQ(form.parentId(), "11");
    // Parameters of the family are checked; the values of another family are kept.
    form.pickFamily("btc");
    form.params["max_fee_rate"] = "1";
    // A missing name is reported ahead of a bad parameter, so it must be filled for the parameter
    // error to show.
    form.name = "Bitcoin two";
    EXPECT_EQ(form.firstError(), std::optional<QString>("sys_chain_param_invalid"));
    form.pickFamily("sol");
    EXPECT_EQ(form.params["max_fee_rate"], "1");
}

TEST_F(SysChainFormTest, InvalidInputSendsNothing) {
    auto m = loaded();
    ASSERT_TRUE(m);
    SysChainNetworkForm form(m.get(), std::nullopt, "testnet");
    // The errors come in a fixed order: key, chain id, name. Each correction uncovers the next
    // one, without another save.
    form.netkey = "Bad Key";
    EXPECT_FALSE(test::await(form.save()));
    EXPECT_TRUE(form.tried());
    EXPECT_EQ(form.firstError(), std::optional<QString>("sys_chain_netkey_invalid"));
    form.netkey = "holesky";
    EXPECT_EQ(form.firstError(), std::optional<QString>("sys_chain_chain_id_invalid"));
    form.chainId = "17000";
    EXPECT_EQ(form.firstError(), std::optional<QString>("sys_chain_name_required"));
    // The list read by loaded() is not counted here, so empty means that the refused save posted
    // nothing.
    EXPECT_TRUE(sentPaths.isEmpty());
}

TEST_F(SysChainFormTest, FollowsAnotherAdministratorsRename) {
    auto m = loaded();
    ASSERT_TRUE(m);
    SysChainNetworkForm form(m.get(), shown(*m).network("1"), "mainnet");
    EXPECT_EQ(form.name, "Ethereum");
    // Untouched: refilled silently.
    chain.otherAdminRenames("network", "1", "Ethereum One");
    test::await(m->load());
    EXPECT_EQ(form.name, "Ethereum One");
    EXPECT_FALSE(form.conflict());
    // Edited: the edit stays and the conflict shows, save is held.
    form.name = "Mine";
    form.touch();
    chain.otherAdminRenames("network", "1", "Ethereum Two");
    test::await(m->load());
    EXPECT_EQ(form.name, "Mine");
    EXPECT_TRUE(form.conflict());
    EXPECT_FALSE(test::await(form.save()));
    EXPECT_TRUE(sentPaths.isEmpty());
    // The server copy back to what the form was filled from: the conflict goes.
    chain.otherAdminRenames("network", "1", "Ethereum One");
    test::await(m->load());
    EXPECT_FALSE(form.conflict());
    chain.otherAdminRenames("network", "1", "Ethereum Three");
    test::await(m->load());
    ASSERT_TRUE(form.conflict());
    // Refilling gives up the edit and makes the server's copy the new base, so conflict and dirty
    // both end.
    form.refill();
    EXPECT_EQ(form.name, "Ethereum Three");
    EXPECT_FALSE(form.conflict());
    EXPECT_FALSE(form.dirty());
}

TEST_F(SysChainFormTest, AStaleSaveReloadsAndTheNextOneGoesThrough) {
    auto m = loaded();
    ASSERT_TRUE(m);
    SysChainNetworkForm form(m.get(), shown(*m).network("3"), "mainnet");
    EXPECT_EQ(form.params["max_utxos"], "40");
    form.params["max_utxos"] = "50";
    form.touch();
    // Another network changes meanwhile: the revision moves, this one's fields do not.
    chain.otherAdminRenames("provider", "3", "Public");
    // Refused for its old revision. The reload behind it takes the new revision and keeps the
    // typed 50, and as this network's own fields are unchanged there is no conflict, so the same
    // save passes when repeated.
    EXPECT_FALSE(test::await(form.save()));
    EXPECT_FALSE(form.conflict());
    EXPECT_EQ(form.params["max_utxos"], "50");
    ASSERT_TRUE(test::await(form.save()));
    EXPECT_EQ(shown(*m).network("3")->params["max_utxos"], 50);
    const Json sent = chain.bodies.value("/admin/walletnode/network/save").last();
    // All parameters of the family are sent, not just the edited one, and as numbers although the
    // form holds text. The comparison is on the dumped text, so the order of the keys counts too.
    EXPECT_EQ(sent["params"].dump(), R"({"max_fee_rate":500,"min_send":546,"max_utxos":50})");
}

}  // namespace
}  // namespace zk
