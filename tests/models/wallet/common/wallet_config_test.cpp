// The wallet configuration's readers: nets, networks and tokens with the
// integer reader's rules, the tree of networks, and the registered addresses.
#include "models/wallet/common/wallet_config.h"
#include "models/wallet/common/wallet_read.h"

#include <gtest/gtest.h>

namespace zk {
namespace {

// Decimals is passed as Json, not as a number, so that a test can hand in a text as well.
Json native(Json decimals = 18) { return Json{{"symbol", "ETH"}, {"decimals", std::move(decimals)}}; }

// The smallest network that reads without failure. An empty parent marks a top network; tests add
// or replace single fields on the result.
Json net(const char* key, qint64 seq, const char* parent = "") {
    return Json{{"key", key}, {"family", "evm"}, {"native", native()}, {"seq", seq}, {"parent", parent}};
}

QString failureOf(const std::function<void()>& read) {
    try {
        read();
    } catch (const WalletFormatError& e) {
        return e.message();
    }
    return QStringLiteral("<none>");
}

QStringList keysOf(const QList<WalletNetwork>& networks) {
    QStringList out;
    for (const WalletNetwork& n : networks) out << n.key;
    return out;
}

TEST(WalletConfigTest, NetworkAndDeclaredNetMustAgree) {
    // The network text is checked first and must match exactly, so "Mainnet" and a value that is
    // no object both fail on it. An empty or null net is accepted as not declared, but a number is
    // an error.
    const struct {
        const char* name;
        Json value;
        const char* failure;  // nullptr: reads
    } cases[] = {
        {"testnet declared mainnet", Json{{"network", "testnet"}, {"net", "mainnet"}}, "wallet.config.net"},
        {"net empty", Json{{"network", "testnet"}, {"net", ""}}, nullptr},
        {"net null", Json{{"network", "testnet"}, {"net", nullptr}}, nullptr},
        {"net of another kind", Json{{"network", "mainnet"}, {"net", 1}}, "wallet.config.net"},
        {"capital network", Json{{"network", "Mainnet"}}, "wallet.config.network"},
        {"no object", Json::array(), "wallet.config.network"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString failure = failureOf([&] { WalletConfig::fromJson(c.value); });
        EXPECT_EQ(failure, c.failure ? QString::fromLatin1(c.failure) : QStringLiteral("<none>"));
    }
    const WalletConfig empty = WalletConfig::fromJson(Json{{"network", "testnet"}, {"net", ""}});
    // With no net declared, the network text alone decides which net is served.
    EXPECT_TRUE(empty.servesNet(WalletNet::testnet));
    EXPECT_FALSE(empty.servesNet(WalletNet::mainnet));
    EXPECT_TRUE(empty.isTestnet());
}

TEST(WalletConfigTest, NetsAlwaysHoldMainnetAndOnlyNetTexts) {
    const WalletConfig none = WalletConfig::fromJson(Json{{"network", "mainnet"}});
    // Mainnet is there even when the reply has no "nets" at all.
    EXPECT_EQ(none.nets, QList<WalletNet>{WalletNet::mainnet});
    EXPECT_FALSE(none.testnetOpen());
    const WalletConfig some =
        WalletConfig::fromJson(Json{{"network", "mainnet"}, {"nets", Json::array({"testnet", "devnet", 3, "testnet"})}});
    // Mainnet is put first though the reply does not list it. The unknown "devnet" and the 3 are
    // dropped, and the second "testnet" adds nothing.
    EXPECT_EQ(some.nets, (QList<WalletNet>{WalletNet::mainnet, WalletNet::testnet}));
    EXPECT_TRUE(some.testnetOpen());
}

TEST(WalletConfigTest, IntegerReaderTakesWholeNumbersTextsOfFifteenDigitsAndNothingElse) {
    // Whole reals pass up to 9007199254740991, which is 2^53 - 1. Above that a double can no
    // longer hold every whole number, so the next one is refused instead of being read as a
    // possibly rounded id.
    const struct {
        const char* name;
        Json chainId;
        std::optional<qint64> expected;  // none: fails with the field's message
    } cases[] = {
        {"text 12", "12", 12},
        {"real 12.0", 12.0, 12},
        {"null", nullptr, 0},
        {"negative text", "-7", -7},
        {"largest safe real", 9007199254740991.0, 9007199254740991},
        {"real 1.5", 1.5, std::nullopt},
        {"hex text", "0x1", std::nullopt},
        {"boolean", true, std::nullopt},
        {"beyond safe", 9007199254740992.0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh network for each row, so chain_id is the only field that can cause the failure.
        Json n = net("eth", 1);
        n["chain_id"] = c.chainId;
        if (c.expected) {
            // Null reads as 0 and is no error, whereas a boolean fails.
            EXPECT_EQ(WalletNetwork::fromJson(n).chainId, *c.expected);
        } else {
            EXPECT_EQ(failureOf([&] { WalletNetwork::fromJson(n); }), QStringLiteral("wallet.chain_id"));
        }
    }
    // Decimals: 15 digits pass, 16 fail; a network without "native" fails on its decimals.
    EXPECT_EQ(WalletNetwork::fromJson(Json{{"native", native("123456789012345")}}).native.decimals, 123456789012345);
    EXPECT_EQ(failureOf([] { WalletNetwork::fromJson(Json{{"native", native("1234567890123456")}}); }),
              QStringLiteral("wallet.decimals"));
    // Decimals has no default: a missing chain_id is accepted, but a missing scale would make each
    // amount wrong by powers of ten.
    EXPECT_EQ(failureOf([] { WalletNetwork::fromJson(Json{{"key", "eth"}}); }), QStringLiteral("wallet.decimals"));
}

TEST(WalletConfigTest, TokensReadUserSpoofAndDisplayByTheirRules) {
    const WalletToken seven =
        WalletToken::fromJson(Json{{"decimals", 6}, {"user", 7}, {"coingecko", "tether"}, {"contract", "0xA"}});
    // A user value above the known ones is read as 2, the unreviewed state, and that state also
    // clears the price id and gives the last rank.
    EXPECT_EQ(seven.user, 2);
    EXPECT_TRUE(seven.coingecko.isEmpty()) << "an unreviewed token has no price id";
    EXPECT_EQ(seven.rank(), 3);
    // The text "1" does not set the flag, while the number 1 and true do.
    EXPECT_FALSE(WalletToken::fromJson(Json{{"decimals", 6}, {"spoof", "1"}}).spoof);
    EXPECT_TRUE(WalletToken::fromJson(Json{{"decimals", 6}, {"spoof", 1}}).spoof);
    EXPECT_TRUE(WalletToken::fromJson(Json{{"decimals", 6}, {"spoof", true}}).spoof);
    // A display that is present must be a number the integer reader accepts; the other tokens here
    // leave it out without failing.
    EXPECT_EQ(failureOf([] { WalletToken::fromJson(Json{{"decimals", 6}, {"display", "x"}}); }),
              QStringLiteral("wallet.display"));
    // Outer spaces are trimmed, and a name of the wrong type does not make the read fail.
    EXPECT_EQ(WalletToken::fromJson(Json{{"decimals", 6}, {"bridge", " usdt0 "}, {"name", 5}}).bridge, QStringLiteral("usdt0"));
    // Ranks: native, configured, user-added listed, not reviewed.
    EXPECT_EQ(WalletToken::fromJson(Json{{"decimals", 6}}).rank(), 0);
    EXPECT_EQ(WalletToken::fromJson(Json{{"decimals", 6}, {"contract", "T1"}}).rank(), 1);
    EXPECT_EQ(WalletToken::fromJson(Json{{"decimals", 6}, {"contract", "T1"}, {"user", 1}}).rank(), 2);
    // The native token's contract is ignored.
    Json n = net("eth", 1);
    // An empty contract is what marks the native token, both for rank() and for tokenOf(), so a
    // contract sent by the server must not get through.
    n["native"]["contract"] = "0xdead";
    EXPECT_TRUE(WalletNetwork::fromJson(n).native.contract.isEmpty());
}

TEST(WalletConfigTest, ByKeyFindsTheFirstOfEqualKeys) {
    Json first = net("eth", 1);
    first["name"] = "first";
    Json second = net("eth", 2);
    second["name"] = "second";
    const WalletConfig c = WalletConfig::fromJson(Json{{"network", "mainnet"}, {"networks", Json::array({first, 7, second})}});
    ASSERT_EQ(c.networks.size(), 2) << "elements that are not objects are skipped";
    EXPECT_EQ(c.byKey(QStringLiteral("eth"))->name, QStringLiteral("first"));
    // Keys are compared with case, unlike hex contracts.
    EXPECT_FALSE(c.byKey(QStringLiteral("ETH")));
}

TEST(WalletConfigTest, TreeOrdersTopsBySeqAndPicksAcrossNets) {
    // Covers the edge cases of the tree: b and c share a sequence number, child has a real parent,
    // self names itself as parent, and the parent of orphan is not in the list.
    const QList<WalletNetwork> list{WalletNetwork::fromJson(net("b", 2)), WalletNetwork::fromJson(net("a", 1)),
                                    WalletNetwork::fromJson(net("c", 2)), WalletNetwork::fromJson(net("child", 1, "a")),
                                    WalletNetwork::fromJson(net("self", 9, "self")),
                                    WalletNetwork::fromJson(net("orphan", 8, "gone"))};
    // Networks with equal numbers keep their order in the list: a stands before child, and b
    // before c.
    EXPECT_EQ(keysOf(walletBySeq(list)), (QStringList{"a", "child", "b", "c", "orphan", "self"}));
    const WalletChainTree tree(list);
    // Only child is left out. A network whose parent is missing or is itself counts as a top, as
    // it could not be reached from any other one.
    EXPECT_EQ(keysOf(tree.tops()), (QStringList{"a", "b", "c", "orphan", "self"}));
    EXPECT_EQ(tree.rootOf(*tree.byKey(QStringLiteral("child"))).key, QStringLiteral("a"));
    EXPECT_EQ(tree.rootOf(*tree.byKey(QStringLiteral("b"))).key, QStringLiteral("b"));
    EXPECT_EQ(keysOf(tree.childrenOf(QStringLiteral("self"))), QStringList{}) << "no network is its own child";
    // The parent comes first, followed by its children. A network without children gives an empty
    // list, not a list of one.
    EXPECT_EQ(keysOf(tree.subsOf(tree.byKey(QStringLiteral("a")))), (QStringList{"a", "child"}));
    EXPECT_TRUE(tree.subsOf(tree.byKey(QStringLiteral("b"))).isEmpty());
    EXPECT_FALSE(tree.byKey(QString()));

    // A choice made on the other net lands on the parent of the known network.
    const QList<WalletNetwork> otherNet{WalletNetwork::fromJson(net("sepolia_child", 1, "b"))};
    // The key is not in the tree, so it is looked up in the second list. Its parent there is b,
    // which the tree does know.
    EXPECT_EQ(tree.pick(QStringLiteral("sepolia_child"), otherNet)->key, QStringLiteral("b"));
    // An unknown key falls back to the first top by sequence number, which is a, although b stands
    // first in the list.
    EXPECT_EQ(tree.pick(QStringLiteral("nowhere"))->key, QStringLiteral("a"));
    // An empty tree has no top to fall back to.
    EXPECT_FALSE(WalletChainTree({}).pick(QStringLiteral("a")));
}

TEST(WalletConfigTest, TokenOfComparesHexContractsWithoutCase) {
    Json n = net("eth", 1);
    // One contract in hex and one in mixed case without the 0x prefix, since the two are compared
    // by different rules.
    n["tokens"] = Json::array({Json{{"symbol", "USDT"}, {"contract", "0xdac17f958d2ee523a2206206994597c13d831ec7"}, {"decimals", 6}},
                               Json{{"symbol", "USDC"}, {"contract", "EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v"}, {"decimals", 6}}});
    const WalletNetwork network = WalletNetwork::fromJson(n);
    // An empty contract asks for the native token, which is not part of the "tokens" array.
    EXPECT_EQ(network.tokenOf(QString())->symbol, QStringLiteral("ETH"));
    // The prefix is compared without case too, so "0X" matches "0x".
    EXPECT_EQ(network.tokenOf(QStringLiteral("0XDAC17F958D2EE523A2206206994597C13D831EC7"))->symbol, QStringLiteral("USDT"));
    EXPECT_EQ(network.tokenOf(QStringLiteral("EPjFWdd5AufqSSqeM2qN1xzybapC8G4wEGGkZwyTDt1v"))->symbol, QStringLiteral("USDC"));
    // Outside hex, the case of a letter is part of the address, so ignoring it could match a
    // different contract.
    EXPECT_FALSE(network.tokenOf(QStringLiteral("epjfwdd5aufqssqem2qn1xzybapc8g4wegGkzwytdt1v")));
}

TEST(WalletConfigTest, AddressListFailsAsAWholeOnOneBadVisibility) {
    // Visibility goes through the integer reader, so the text "3" is accepted. The bare 5 is
    // skipped, which is not a failure.
    const Json list = Json::array({Json{{"chain", "evm"}, {"address", "0xA"}, {"visibility", "3"}, {"verifytime", 1}}, 5});
    const QList<WalletAddressInfo> read = WalletAddressInfo::listFromJson(list);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read.first().visibility, 3);
    // A single object in place of the array gives an empty list and does not throw.
    EXPECT_TRUE(WalletAddressInfo::listFromJson(Json{{"chain", "evm"}}).isEmpty());
    // The first entry is good and the second has no visibility. The error leaves listFromJson, so
    // the caller gets no partial list.
    const Json bad = Json::array({Json{{"chain", "evm"}, {"visibility", 2}}, Json{{"chain", "sol"}}});
    EXPECT_EQ(failureOf([&] { WalletAddressInfo::listFromJson(bad); }), QStringLiteral("wallet.visibility"));
}

}  // namespace
}  // namespace zk
