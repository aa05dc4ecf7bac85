// The send form's asset sheet: the tokens of a network in rank order, the
// network it opens on, the tabs only for more than one network, and a tap
// answering the asset.
#include "features/wallet/send/ui/wallet_asset_picker.h"
#include "widgets/ui/app_tab_strip.h"

#include <QCoreApplication>

#include <QTest>

#include <gtest/gtest.h>

namespace zk::test {
namespace wallet_asset_pick_test {

// Checks the asset choice at two levels: the ranking and the WalletAssetPick state without
// widgets, then the WalletAssetPicker with its tabs and rows. The helpers build networks and
// assets by hand; an asset is named by its network's key, a '|' and its contract, so a native coin
// ends in the bar, as in "eth|". The picker's widgets are found by object names made of the given
// prefix and that name.
WalletNetwork network(const char* key, const char* parent = "") {
    WalletNetwork n;
    n.key = QString::fromLatin1(key);
    n.name = n.key.toUpper();
    n.family = QStringLiteral("evm");
    n.parent = QString::fromLatin1(parent);
    return n;
}

// An empty contract makes it the native coin. A user value of 2 stands for an unreviewed token and
// also leaves the coingecko id empty.
WalletSendAsset asset(const WalletNetwork& n, const char* symbol, const char* contract, int user = 0) {
    WalletSendAsset a;
    a.network = n;
    a.token.symbol = QString::fromLatin1(symbol);
    a.token.contract = QString::fromLatin1(contract);
    a.token.user = user;
    a.token.coingecko = user == 2 ? QString() : QStringLiteral("id");
    return a;
}

QStringList symbols(const QList<WalletSendAsset>& assets) {
    QStringList out;
    for (const WalletSendAsset& a : assets) out << a.token.symbol;
    return out;
}

TEST(WalletAssetPickTest, TheNativeCoinLeadsAndAnUnreviewedTokenTrailsWhileEqualRanksKeepTheirOrder) {
    const WalletNetwork eth = network("eth");
    // Deliberately out of order: PEPE comes first but is unreviewed, and ETH comes third but is
    // native. USDT and USDC rank the same, so USDT stays ahead as it was given.
    const QList<WalletSendAsset> assets{asset(eth, "PEPE", "0x3", 2), asset(eth, "USDT", "0x1"), asset(eth, "ETH", ""),
                                        asset(eth, "USDC", "0x2")};
    EXPECT_EQ(symbols(walletByTokenRank(assets)),
              (QStringList{QStringLiteral("ETH"), QStringLiteral("USDT"), QStringLiteral("USDC"), QStringLiteral("PEPE")}));
}

TEST(WalletAssetPickTest, TheSheetOpensOnTheSelectedAssetsNetworkElseTheFirstTopLevelOne) {
    const WalletNetwork eth = network("eth");
    const WalletNetwork arb = network("arb");
    const QList<WalletSendAsset> assets{asset(eth, "ETH", ""), asset(arb, "ETH", ""), asset(arb, "USDT", "0x1")};
    // "arb|0x1" is the USDT on arb, so the sheet opens there although eth comes first in the list.
    WalletAssetPick onArb(assets, QStringLiteral("arb|0x1"));
    EXPECT_EQ(onArb.network(), QStringLiteral("arb"));
    EXPECT_EQ(symbols(onArb.shown()), (QStringList{QStringLiteral("ETH"), QStringLiteral("USDT")}));
    EXPECT_TRUE(onArb.selected(assets[2]));
    // No asset has this name, so the choice falls back to the first network, eth.
    WalletAssetPick none(assets, QStringLiteral("sol|"));
    EXPECT_EQ(none.network(), QStringLiteral("eth"));
    // Without assets there is no network to open on, and the answer is an empty string rather than
    // a failure.
    EXPECT_EQ(WalletAssetPick({}, {}).network(), QString());
}

TEST(WalletAssetPickTest, TabsShowOnlyForSeveralNetworksAndATapAnswersTheAsset) {
    const WalletNetwork eth = network("eth");
    const WalletNetwork arb = network("arb");
    std::optional<WalletSendAsset> picked;
    WalletAssetPicker single({asset(eth, "ETH", ""), asset(eth, "USDT", "0x1")}, QStringLiteral("eth|"),
                             QStringLiteral("p_"), false, [&](const WalletSendAsset& a) { picked = a; });
    // Both assets are on eth, so there is nothing to switch between.
    EXPECT_FALSE(single.findChild<QWidget*>(QStringLiteral("p_tabs")));
    EXPECT_TRUE(single.findChild<QWidget*>(QStringLiteral("p_eth|_selected")));

    WalletAssetPicker several({asset(eth, "ETH", ""), asset(arb, "ARB", "0x9", 2)}, QStringLiteral("eth|"),
                              QStringLiteral("p_"), false, [&](const WalletSendAsset& a) { picked = a; });
    // The size and show() give the rows a real layout, which the click on the middle of a row
    // needs further down.
    several.resize(400, 400);
    several.show();
    ASSERT_TRUE(several.findChild<QWidget*>(QStringLiteral("p_tabs")));
    EXPECT_FALSE(several.findChild<QWidget*>(QStringLiteral("p_arb|0x9"))) << "one network at a time";
    auto* tops = several.findChild<AppTabStrip*>(QStringLiteral("p_tabs_top"));
    ASSERT_TRUE(tops);
    // Tabs are counted from 0, so this is arb. Its row is looked up after the click because it did
    // not exist before.
    tops->tab(1)->click();
    QWidget* arbRow = several.findChild<QWidget*>(QStringLiteral("p_arb|0x9"));
    ASSERT_TRUE(arbRow);
    EXPECT_TRUE(several.findChild<QWidget*>(QStringLiteral("p_arb|0x9_unreviewed")));
    QTest::mouseClick(arbRow, Qt::LeftButton, {}, arbRow->rect().center());
    ASSERT_TRUE(picked);
    EXPECT_EQ(picked->id(), QStringLiteral("arb|0x9"));
}

// A network with child networks shows them in a second row; choosing one
// lists its assets and keeps the parent chosen in the top row.
TEST(WalletAssetPickTest, AChildNetworksTabListsItsAssets) {
    WalletNetwork eth = network("eth");
    // The sequence numbers put eth first, arb second and tron third. With arb below eth, the top
    // row holds eth at 0 and tron at 1.
    eth.seq = 1;
    WalletNetwork arb = network("arb", "eth");
    arb.seq = 2;
    WalletNetwork tron = network("tron");
    tron.seq = 3;
    WalletAssetPicker picker({asset(eth, "ETH", ""), asset(arb, "ARB", "0x9"), asset(tron, "TRX", "")},
                             QStringLiteral("eth|"), QStringLiteral("p_"), false, [](const WalletSendAsset&) {});
    picker.resize(400, 400);
    picker.show();
    auto* top = picker.findChild<AppTabStrip*>(QStringLiteral("p_tabs_top"));
    ASSERT_TRUE(top);
    EXPECT_EQ(top->count(), 2) << "the child network is not a top-level tab";
    auto* sub = picker.findChild<AppTabStrip*>(QStringLiteral("p_tabs_sub_eth"));
    ASSERT_TRUE(sub);
    ASSERT_EQ(sub->count(), 2);  // the network itself, then its child
    EXPECT_EQ(sub->index(), 0);
    EXPECT_FALSE(picker.findChild<QWidget*>(QStringLiteral("p_arb|0x9")));

    sub->tab(1)->click();
    // Widgets given to deleteLater() go away only when this event is handled. Without it,
    // findChild could still find the rows of the network just left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(picker.pick().network(), QStringLiteral("arb"));
    EXPECT_TRUE(picker.findChild<QWidget*>(QStringLiteral("p_arb|0x9")));
    EXPECT_FALSE(picker.findChild<QWidget*>(QStringLiteral("p_eth|")));
    // Looked up afresh, because the strip found earlier may have been replaced when the tab
    // changed.
    sub = picker.findChild<AppTabStrip*>(QStringLiteral("p_tabs_sub_eth"));
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->index(), 1);
    // The top row stays on eth, the parent, while the assets shown are those of arb.
    EXPECT_EQ(picker.findChild<AppTabStrip*>(QStringLiteral("p_tabs_top"))->index(), 0);

    // A network without children has one row.
    picker.findChild<AppTabStrip*>(QStringLiteral("p_tabs_top"))->tab(1)->click();
    // Needed again, as the checks below expect the second row of eth to be gone and not merely
    // waiting for deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(picker.findChild<QWidget*>(QStringLiteral("p_tron|")));
    EXPECT_FALSE(picker.findChild<QWidget*>(QStringLiteral("p_tabs_sub_eth")));
}

}  // namespace wallet_asset_pick_test
}  // namespace zk::test
