// The wallet's network tabs (the rows a network tree gives for a selected key,
// with and without the all-networks tab, and what choosing a tab reports) and
// the net sheet (which entries can be picked and what it answers).
#include "core/translator.h"
#include "models/wallet/common/wallet_chain_tabs_plan.h"
#include "page_parts/wallet/parts/ui/wallet_choice_tile.h"
#include "page_parts/wallet/parts/ui/wallet_net_sheet.h"
#include "support/test_util.h"
#include "widgets/ui/app_badge.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_tab_strip.h"
#include "widgets/ui/overlay/overlay_fixture.h"
#include "widgets/ui/wallet_chain_tabs.h"

#include <QLabel>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace zk {
namespace wallet_chain_tabs_test {

// Checks the network tabs at two levels, first the plan computed from a tree and a key, then the
// widget whose clicks report keys, and after them the net sheet and the net badge. The tab tests
// share one tree of four networks, in which an empty parent marks a top-level network and seq
// gives the order. The sheet is examined once as a plain widget and once opened over a host
// window. In the second form the test blocks until the sheet answers, so each press has to be
// queued before the wait begins.
WalletNetwork tabNet(const char* key, const char* name, qint64 seq, const char* parent = "") {
    WalletNetwork n;
    n.key = QString::fromLatin1(key);
    n.name = QString::fromLatin1(name);
    n.family = QStringLiteral("evm");
    n.seq = seq;
    n.parent = QString::fromLatin1(parent);
    return n;
}

// Ethereum with two child networks, then Tron alone; listed out of order.
QList<WalletNetwork> tabTree() {
    // By seq the top level is Ethereum (1), Tron (2) and the children are Arbitrum (4), Base (5).
    // The list order differs, so labels in list order would fail the tests.
    return {tabNet("base", "Base", 5, "eth"), tabNet("tron", "Tron", 2), tabNet("eth", "Ethereum", 1), tabNet("arb", "Arbitrum", 4, "eth")};
}

TEST(WalletChainTabsTest, TheRowsFollowTheSelectedKey) {
    struct Case {
        const char* name;
        // No key, an empty key and an unknown key must all lead to the same fallback: the first
        // tab of the top row.
        std::optional<QString> key;
        bool withAll;
        QStringList top;
        int topIndex;
        QStringList sub;  // empty: one row
        int subIndex;
        // Expected from walletChainTabsRows, which is not told about withAll. Without a valid key
        // it counts 1, even in the cases where the plan without the all tab falls back to Ethereum
        // and has a second row.
        int rows;  // as the wallet home's pinned header counts them
    };
    const QStringList tops{QStringLiteral("Ethereum"), QStringLiteral("Tron")};
    const QStringList withAll{QStringLiteral("All"), QStringLiteral("Ethereum"), QStringLiteral("Tron")};
    // The second row begins with the parent itself, so index 0 is Ethereum, 1 Arbitrum and 2 Base.
    const QStringList eth{QStringLiteral("Ethereum"), QStringLiteral("Arbitrum"), QStringLiteral("Base")};
    // For example, "base" with the all tab gives top index 1, as All takes 0, and sub index 2.
    // Without the all tab every top index is one lower, so "arb" gives top 0 and sub 1.
    const Case cases[] = {
        {"all, no key", std::nullopt, true, withAll, 0, {}, 0, 1},
        {"all, empty key", QString(), true, withAll, 0, {}, 0, 1},
        {"all, unknown key", QStringLiteral("nope"), true, withAll, 0, {}, 0, 1},
        {"all, a parent", QStringLiteral("eth"), true, withAll, 1, eth, 0, 2},
        {"all, a child keeps its parent", QStringLiteral("base"), true, withAll, 1, eth, 2, 2},
        {"all, no children", QStringLiteral("tron"), true, withAll, 2, {}, 0, 1},
        {"no all, no key: the first top", std::nullopt, false, tops, 0, eth, 0, 1},
        {"no all, unknown key: the first top", QStringLiteral("nope"), false, tops, 0, eth, 0, 1},
        {"no all, a child", QStringLiteral("arb"), false, tops, 0, eth, 1, 2},
        {"no all, no children", QStringLiteral("tron"), false, tops, 1, {}, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const WalletChainTabsPlan plan = walletChainTabsPlan(tabTree(), c.key, c.withAll, QStringLiteral("All"));
        EXPECT_EQ(plan.top.labels, c.top);
        EXPECT_EQ(plan.top.index, c.topIndex);
        // Stops the test on a mismatch, because the checks below read the second row only when
        // there is one.
        ASSERT_EQ(plan.sub.has_value(), !c.sub.isEmpty());
        if (plan.sub) {
            EXPECT_EQ(plan.sub->labels, c.sub);
            EXPECT_EQ(plan.sub->index, c.subIndex);
            // Ethereum is the only network here with children, so any second row must be rooted at
            // it.
            EXPECT_EQ(plan.rootKey, QStringLiteral("eth"));
        }
        EXPECT_EQ(walletChainTabsRows(tabTree(), c.key), c.rows);
    }
    // An empty tree gives no rows at all: even the all tab is left out although withAll is true.
    EXPECT_EQ(walletChainTabsPlan({}, QStringLiteral("eth"), true, QStringLiteral("All")).rows(), 0);
    EXPECT_EQ(walletChainTabsRows({}, QStringLiteral("eth")), 0);
}

TEST(WalletChainTabsTest, ChoosingATabReportsItsKeyAndOnlyTheLastRowDrawsTheDivider) {
    QStringList chosen;
    // Builds the tabs for a key with the all tab on; each reported key is appended to chosen,
    // which must outlive the widget.
    const auto make = [&chosen](std::optional<QString> key) {
        WalletChainTabsArgs args;
        args.networks = tabTree();
        args.selectedKey = std::move(key);
        args.withAll = true;
        args.keyPrefix = QStringLiteral("wallet_tabs");
        args.onSelect = [&chosen](const QString& k) { chosen << k; };
        return std::make_unique<WalletChainTabs>(std::move(args));
    };
    auto one = make(std::nullopt);
    ASSERT_TRUE(one->topRow());
    EXPECT_EQ(one->topRow()->objectName(), QStringLiteral("wallet_tabs_top"));
    EXPECT_FALSE(one->subRow());
    EXPECT_TRUE(one->topRow()->divider());
    // Tab 2 is Tron and tab 0 is All. The all tab reports an empty key, and QString() compares
    // equal to any empty string.
    one->topRow()->tab(2)->click();
    one->topRow()->tab(0)->click();
    EXPECT_EQ(chosen, (QStringList{QStringLiteral("tron"), QString()}));

    chosen.clear();
    auto two = make(QStringLiteral("base"));
    ASSERT_TRUE(two->subRow());
    // The second row's name ends in the parent's key, not in that of the selected child.
    EXPECT_EQ(two->subRow()->objectName(), QStringLiteral("wallet_tabs_sub_eth"));
    EXPECT_FALSE(two->topRow()->divider());
    EXPECT_TRUE(two->subRow()->divider());
    EXPECT_EQ(two->topRow()->index(), 1);
    EXPECT_EQ(two->subRow()->index(), 2);
    // The second row's first tab reports the parent's own key, which is how a user gets from a
    // child back to Ethereum.
    two->subRow()->tab(0)->click();
    two->subRow()->tab(1)->click();
    EXPECT_EQ(chosen, (QStringList{QStringLiteral("eth"), QStringLiteral("arb")}));
    // The height follows from the tree and key passed in: two strips for a child network, zero for
    // an empty tree, though the widget given is the same.
    EXPECT_EQ(WalletChainTabs::heightOf(two.get(), tabTree(), QStringLiteral("base")), 2 * AppTabStrip::height(two.get()));
    EXPECT_EQ(WalletChainTabs::heightOf(two.get(), {}, QStringLiteral("base")), 0);
}

// The base fixture supplies m_host, which holds the overlays, and m_central, whose window is
// searched for the sheet's buttons.
class WalletNetSheetTest : public overlay_test::OverlayFixture {};

TEST_F(WalletNetSheetTest, TheTestnetCanBePickedOnlyWhenOfferedOrViewed) {
    struct Case {
        const char* name;
        WalletNet viewed;
        // True and false say whether the testnet is offered; nullopt means that is not known yet.
        // False and nullopt both dim the entry but explain it with different texts.
        std::optional<bool> open;
        bool testnetEnabled;
        const char* testnetText;
    };
    const Case cases[] = {
        {"offered", WalletNet::mainnet, true, true, "wallet_net_testnet_desc"},
        {"not offered", WalletNet::mainnet, false, false, "wallet_net_unavailable"},
        {"not known yet", WalletNet::mainnet, std::nullopt, false, "wallet_net_unknown"},
        {"viewed though no longer offered", WalletNet::testnet, false, true, "wallet_net_testnet_desc"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built directly and never opened, so the test owns the sheet and needs no event loop.
        std::unique_ptr<AppFormSheet> sheet(walletNetSheet(c.viewed, c.open));
        auto* mainnet = sheet->findChild<WalletChoiceTile*>(QStringLiteral("wallet_net_mainnet"));
        auto* testnet = sheet->findChild<WalletChoiceTile*>(QStringLiteral("wallet_net_testnet"));
        ASSERT_TRUE(mainnet && testnet);
        EXPECT_FALSE(mainnet->dimmed());
        EXPECT_EQ(testnet->dimmed(), !c.testnetEnabled);
        EXPECT_EQ(mainnet->selected(), c.viewed == WalletNet::mainnet);
        EXPECT_EQ(testnet->selected(), c.viewed == WalletNet::testnet);
        // This is the label's object name and stays the same in every case. The equal string in
        // the table is a translation key, and only that one varies.
        auto* desc = sheet->findChild<QLabel*>(QStringLiteral("wallet_net_testnet_desc"));
        ASSERT_TRUE(desc);
        EXPECT_EQ(desc->text(), zk::tr(QString::fromLatin1(c.testnetText)));
    }
}

TEST_F(WalletNetSheetTest, TheSheetAnswersAnEnabledEntryAndNoneForADimmedOneOrClose) {
    struct Case {
        const char* name;
        std::optional<bool> open;
        QString press;
        std::optional<WalletNet> answer;
    };
    const Case cases[] = {
        {"the testnet, offered", true, QStringLiteral("wallet_net_testnet"), WalletNet::testnet},
        {"the mainnet", true, QStringLiteral("wallet_net_mainnet"), WalletNet::mainnet},
        {"the close button", true, QStringLiteral("app_form_sheet_close"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString press = c.press;
        // A zero timer fires once the event loop runs, which happens inside the wait below, when
        // the sheet is already being shown. Pressing before the wait would find no button.
        QTimer::singleShot(0, m_host, [this, press] {
            auto* button = m_central->window()->findChild<QAbstractButton*>(press);
            // EXPECT rather than ASSERT: ASSERT would return from the lambda before closeTop() and
            // leave the sheet open with nobody to answer it.
            EXPECT_TRUE(button) << press.toStdString();
            if (button)
                button->click();
            else
                m_host->closeTop();  // the wait below ends without it
        });
        const std::optional<WalletNet> got = test::await(showWalletNetSheet(WalletNet::mainnet, c.open));
        EXPECT_EQ(got, c.answer);
        // Each case must leave the host empty, or the next search by name could hit a button of
        // the previous sheet.
        EXPECT_FALSE(m_host->hasOverlay());
    }
    // A dimmed entry has no action: the sheet stays until closed.
    bool stayed = false;
    // The false start value of stayed also makes the test fail if this callback never gets as far
    // as reading the host.
    QTimer::singleShot(0, m_host, [this, &stayed] {
        m_central->window()->findChild<QAbstractButton*>(QStringLiteral("wallet_net_testnet"))->click();
        // Lets a sheet that wrongly reacted to the click close before the host is asked; without
        // it stayed could be true too early.
        QCoreApplication::processEvents();
        stayed = m_host->hasOverlay();
        m_central->window()->findChild<QAbstractButton*>(QStringLiteral("app_form_sheet_close"))->click();
    });
    // With open false the testnet entry is dimmed, so the answer comes from the close button and
    // is nullopt.
    EXPECT_EQ(test::await(showWalletNetSheet(WalletNet::mainnet, false)), std::nullopt);
    EXPECT_TRUE(stayed);
}

TEST(WalletNetBadgeTest, TheBadgeNamesTheNetInItsTone) {
    // The badges have no parent, so the test deletes them itself.
    std::unique_ptr<AppBadge> main(walletNetBadge(WalletNet::mainnet));
    std::unique_ptr<AppBadge> test(walletNetBadge(WalletNet::testnet));
    EXPECT_EQ(main->objectName(), QStringLiteral("wallet_net_badge_mainnet"));
    EXPECT_EQ(test->objectName(), QStringLiteral("wallet_net_badge_testnet"));
    // The tone is what sets the nets apart at a glance: the mainnet stays neutral and the testnet
    // warns.
    EXPECT_EQ(main->tone(), BadgeTone::neutral);
    EXPECT_EQ(test->tone(), BadgeTone::warn);
    EXPECT_EQ(test->text(), zk::tr(QStringLiteral("wallet_net_testnet")));
    EXPECT_EQ(main->icon(), AppIcon::swapHorizontal);
}

}  // namespace wallet_chain_tabs_test
}  // namespace zk
