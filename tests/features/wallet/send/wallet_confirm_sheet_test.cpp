// The confirm sheet over a plan the test peer prepared: an Ether plan's rows
// and fee cap, and a Bitcoin plan's three fee tiers, one tap switching the
// plan the sheet shows (the tiles and the button off while it switches); the
// whole balance asking for a recalculation; an unreviewed token's notes.
#include "core/keep_captures.h"
#include "features/wallet/send/ui/wallet_confirm_sheet.h"
#include "features/wallet/send/wallet_send_fixture.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "page_parts/wallet/parts/ui/wallet_choice_tile.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

namespace zk::test {
namespace wallet_confirm_sheet_test {

// Tests the confirm sheet in two ways. Some tests build a WalletConfirmSheet on the stack from the
// page and a plan's serial and look its widgets up by object name; others let the page open the
// sheet itself through its showConfirm port on a real OverlayHost. In both, plan() has the page
// prepare the plan first. In the port tests the sheet's answer returns to the page through the
// port's coroutine, and the page then withdraws or recalculates the plan, so those tests spin the
// event loop until the effect shows.
class WalletConfirmSheetTest : public WalletSendFixture {
protected:
    // A page whose confirm port shows the sheet on *host, as the app's does; answers collects what it answered.
    WalletSendController* openShowing(OverlayHost** host, QList<WalletConfirmResult>* answers = nullptr) {
        WalletSendDeps d = deps();
        // The host is passed as a pointer to a pointer and read when a sheet opens, so a test can
        // put a new host in place after the page exists. A coroutine lambda's captures live in the
        // lambda object, not in the coroutine's frame, and answers is read after the co_await, so
        // the captures must last until the sheet has answered.
        d.showConfirm = keepCaptures([host, answers](WalletSendController* c) -> QCoro::Task<WalletConfirmResult> {
            const WalletConfirmResult result = co_await showWalletConfirmSheet(*host, c);
            if (answers) *answers << result;
            co_return result;
        });
        controllers.push_back(std::make_unique<WalletSendController>(std::move(d), std::nullopt));
        WalletSendController* c = controllers.back().get();
        await(c->load());
        return c;
    }
};

// The sheet is built directly and never shown: texts, fonts and enabled states can be read without
// a window.
TEST_F(WalletConfirmSheetTest, AnEtherPlanShowsWhatGoesWhereAndTheMostItsFeeCanCome) {
    WalletSendController* page = open();
    const std::optional<WalletSendPlan> p = plan(page, "eth", "", kEvmTo, "0.01");
    ASSERT_TRUE(p);
    WalletConfirmSheet sheet(*page, p->serial);
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("wallet_confirm_amount"))->text(), QStringLiteral("0.01 ETH"));
    // The recipient as every address: its compared parts marked.
    auto* to = sheet.findChild<WalletAddressText*>(QStringLiteral("wallet_confirm_to"));
    ASSERT_TRUE(to);
    EXPECT_EQ(to->value(), kEvmTo);
    EXPECT_FALSE(to->marks().isEmpty());
    EXPECT_EQ(sheet.findChild<QLabel*>(QStringLiteral("wallet_confirm_network"))->text(), p->network.name);
    auto* fee = sheet.findChild<QLabel*>(QStringLiteral("wallet_confirm_fee"));
    auto* cap = sheet.findChild<QLabel*>(QStringLiteral("wallet_confirm_fee_cap"));
    ASSERT_TRUE(fee && cap);
    EXPECT_GT(fee->font().pointSizeF(), cap->font().pointSizeF()) << "the fee reads above its cap";
    // findChild gives null when no child has the name, so these checks prove the widgets were
    // never built, not just that they are hidden.
    EXPECT_FALSE(sheet.findChild<QWidget*>(QStringLiteral("wallet_confirm_tier_fast")));
    EXPECT_FALSE(sheet.findChild<QWidget*>(QStringLiteral("wallet_confirm_testnet"))) << "the main net";
    EXPECT_TRUE(sheet.confirmButton()->isEnabled());
}

TEST_F(WalletConfirmSheetTest, TheSheetStandsAsTallAsItsRowsSoItsButtonShowsWithoutScrolling) {
    // Null until the loop sets it. It must point to a living host before plan() runs, because
    // planning opens the sheet.
    OverlayHost* shownOn = nullptr;
    WalletSendController* page = openShowing(&shownOn);
    for (const QSize window : {QSize(1000, 900), QSize(1000, 360)}) {
        QWidget central;
        central.resize(window);
        // Declared after central, so it is destroyed first, before the widget it was built on.
        OverlayHost host(&central);
        central.show();
        shownOn = &host;
        ASSERT_TRUE(plan(page, "btc", "", kBtcTo, "0.001"));  // the plan opens the page's sheet
        auto* sheet = central.findChild<AppFormSheet*>(QStringLiteral("wallet_confirm_sheet"));
        ASSERT_TRUE(sheet);
        // The sheet gets its size from later layout events; measured before them, the rectangles
        // below would be meaningless.
        ASSERT_TRUE(spinUntil([&] { return sheet->isVisible() && sheet->height() > 0; }));
        QApplication::processEvents();
        QPushButton* ok = sheet->findChild<QPushButton*>(QStringLiteral("wallet_send_confirm"));
        ASSERT_TRUE(ok);
        QScrollArea* body = sheet->body();
        // Both rectangles are mapped into the sheet's coordinates; the button's own position is
        // relative to its parent and could not be compared with the viewport.
        const QRect seen(body->viewport()->mapTo(sheet, QPoint(0, 0)), body->viewport()->size());
        const QRect button(ok->mapTo(sheet, QPoint(0, 0)), ok->size());
        EXPECT_LE(sheet->height(), window.height()) << "never taller than the window";
        EXPECT_LE(body->widget()->width(), body->viewport()->width()) << "nor wider: the tier tiles share the width";
        // A scroll bar's maximum is the part of the content that does not fit: rows of 500 in a
        // viewport of 300 would give 200, rows that fit give 0. At 900 the whole sheet has to fit,
        // at 360 it cannot.
        if (window.height() >= 900) {
            EXPECT_TRUE(seen.contains(button)) << "the button shows in a tall window";
            EXPECT_EQ(body->verticalScrollBar()->maximum(), 0);
        } else {
            EXPECT_GT(body->verticalScrollBar()->maximum(), 0) << "a short window scrolls the rows";
        }
        // Closes the sheet without an answer. The wait lets the page finish with it before host
        // and central are destroyed at the end of this pass and the next pass plans again.
        sheet->finish();
        ASSERT_TRUE(spinUntil([&] { return !page->plan().get(); })) << "the sheet left withdraws the plan";
    }
}

TEST_F(WalletConfirmSheetTest, ABitcoinPlanOffersItsTiersAndATapShowsTheSwitchedPlan) {
    WalletSendController* page = open();
    const std::optional<WalletSendPlan> p = plan(page, "btc", "", kBtcTo, "0.001");
    ASSERT_TRUE(p);
    WalletConfirmSheet sheet(*page, p->serial);
    // Looks the tile up afresh on each call, so a tile replaced by the switch is not reached
    // through an old pointer. It tests isHidden(), not isVisible(): the test never shows the
    // sheet, so isVisible() would be false for its children.
    const auto tile = [&](const char* tier) {
        WalletChoiceTile* found = nullptr;
        for (WalletChoiceTile* b : sheet.findChildren<WalletChoiceTile*>(QStringLiteral("wallet_confirm_tier_") + QLatin1String(tier)))
            if (!b->isHidden()) found = b;
        return found;
    };
    for (const char* tier : {"fast", "normal", "slow"}) ASSERT_TRUE(tile(tier)) << tier;
    EXPECT_TRUE(tile("normal")->selected());
    EXPECT_FALSE(tile("fast")->selected());
    const auto* offered = dynamic_cast<const BitcoinPrepared*>(p->prepared.get());
    ASSERT_TRUE(offered);
    EXPECT_EQ(tile("slow")->accessibleName(),
              zk::tr(QStringLiteral("wallet_send_tier_title"), {{QStringLiteral("tier"), zk::tr(QStringLiteral("wallet_send_tier_slow"))},
                                                                {QStringLiteral("rate"), QString::number(offered->feeRateOf(QStringLiteral("slow")))}}))
        << "a tier names its rate";
    EXPECT_FALSE(sheet.findChild<QWidget*>(QStringLiteral("wallet_confirm_fee_cap"))) << "Bitcoin shows its total fee";
    EXPECT_TRUE(sheet.findChild<QWidget*>(QStringLiteral("wallet_confirm_change")));
    // While the tier switches the button is off (the sheet's own subscription runs first).
    int switching = 0;
    bool offMeanwhile = true;
    // offMeanwhile can only fall from true to false, so one moment with the button on is
    // remembered. The change back to false is skipped, since the button may come on again then.
    page->switchingTier().changes(&sheet, [&](bool on) {
        if (!on) return;
        ++switching;
        offMeanwhile = offMeanwhile && !sheet.confirmButton()->isEnabled();
    });
    tile("fast")->click();
    // This wait would also pass at once if the tap had started nothing; the count of 1 below
    // proves that a switch ran.
    ASSERT_TRUE(spinUntil([&] { return !page->switchingTier().get(); }, 30000));
    EXPECT_EQ(switching, 1);
    EXPECT_TRUE(offMeanwhile) << "no confirming while the tier switches";
    ASSERT_TRUE(spinUntil([&] { return tile("fast") && tile("fast")->selected(); }, 30000));
    // Read from the page, because p is the test's copy of the plan from before the switch.
    EXPECT_EQ(page->plan().get()->feeTier(), QStringLiteral("fast"));
    EXPECT_TRUE(sheet.confirmButton()->isEnabled());
}

TEST_F(WalletConfirmSheetTest, TheWholeEtherBalanceOffersARecalculationThatLeavesRoomForTheFee) {
    QWidget central;
    central.resize(420, 900);
    OverlayHost host(&central);
    OverlayHost* shownOn = &host;
    QList<WalletConfirmResult> answers;
    WalletSendController* page = openShowing(&shownOn, &answers);
    // 1.25 is the whole balance of the account, so the amount alone fits but amount plus fee does
    // not. The plan is still made, with shortfall set, and the sheet offers the recalculation in
    // place of confirming.
    const std::optional<WalletSendPlan> p = plan(page, "eth", "", kEvmTo, "1.25");
    ASSERT_TRUE(p) << page->formError().get().toStdString();
    ASSERT_TRUE(p->shortfall);
    QPushButton* recalc = central.findChild<QPushButton*>(QStringLiteral("wallet_confirm_recalc"));
    ASSERT_TRUE(recalc);
    EXPECT_FALSE(central.findChild<QWidget*>(QStringLiteral("wallet_confirm_relay_short")));
    EXPECT_FALSE(central.findChild<QPushButton*>(QStringLiteral("wallet_send_confirm"))->isEnabled());
    recalc->click();
    ASSERT_TRUE(spinUntil([&] { return !answers.isEmpty(); }));
    EXPECT_EQ(answers, QList<WalletConfirmResult>{WalletConfirmResult::recalc});
    EXPECT_FALSE(page->plan().get()) << "the plan is withdrawn";
    // The page recalculates on its own; the same recalculation fills the same amount.
    ASSERT_TRUE(spinUntil([&] { return page->note().get() == QStringLiteral("wallet_send_recalc_done"); }));
    // Uses the test's copy of the first plan, which the page has already withdrawn.
    const std::optional<QString> text = await(page->recalcAll(*p));
    ASSERT_TRUE(text);
    EXPECT_EQ(page->amount().get(), *text);
    EXPECT_EQ(page->note().get(), QStringLiteral("wallet_send_recalc_done"));
    // Preparing again opens a second sheet through the port; cancelling its plan closes that sheet
    // with a cancelled answer.
    const std::optional<WalletSendPlan> again = await(page->next());
    ASSERT_TRUE(again) << page->formError().get().toStdString();
    EXPECT_FALSE(again->shortfall) << "the recalculated amount and its fee fit the balance";
    page->cancelPlan(again->serial);
    const std::optional<WalletSendPlan> token = plan(page, "eth", QStringLiteral("0xdAC17F958D2ee523a2206206994597C13D831ec7"), kEvmTo, "1");
    ASSERT_TRUE(token);
    EXPECT_FALSE(await(page->recalcAll(*token))) << "a token is never recalculated";
    page->cancelPlan(token->serial);
    // Each plan's sheet closed before the host goes.
    ASSERT_TRUE(spinUntil([&] { return answers.size() == 3; }));
    EXPECT_EQ(answers.last(), WalletConfirmResult::cancelled);
}

TEST_F(WalletConfirmSheetTest, AnUnreviewedImitationCarriesItsMarkAndBothNotes) {
    const QString pepe = QStringLiteral("0x1111111111111111111111111111111111111111");
    // Set before the page opens, so that its load already finds a balance for this contract.
    wallet.setBalance(kSn, QStringLiteral("eth"), pepe, QStringLiteral("5000000000000000000"));
    WalletSendController* page = open();
    const std::optional<WalletSendPlan> p = plan(page, "eth", pepe, kEvmTo, "1");
    ASSERT_TRUE(p) << page->formError().get().toStdString();
    WalletConfirmSheet sheet(*page, p->serial);
    EXPECT_TRUE(sheet.findChild<QWidget*>(QStringLiteral("wallet_confirm_unreviewed")));
    EXPECT_TRUE(sheet.findChild<QWidget*>(QStringLiteral("wallet_confirm_unreviewed_note")));
    EXPECT_TRUE(sheet.findChild<QWidget*>(QStringLiteral("wallet_confirm_spoof_note")));
    EXPECT_FALSE(sheet.findChild<QWidget*>(QStringLiteral("wallet_confirm_bridge")));
    EXPECT_FALSE(sheet.findChild<QWidget*>(QStringLiteral("wallet_confirm_banner"))) << "opened from the wallet itself";
    // The first plan is given up before the second is prepared. The first sheet still exists, so
    // the checks below search reviewed, not sheet.
    page->cancelPlan(p->serial);
    const std::optional<WalletSendPlan> usdt = plan(page, "eth", QStringLiteral("0xdAC17F958D2ee523a2206206994597C13D831ec7"), kEvmTo, "1");
    ASSERT_TRUE(usdt);
    WalletConfirmSheet reviewed(*page, usdt->serial);
    EXPECT_FALSE(reviewed.findChild<QWidget*>(QStringLiteral("wallet_confirm_unreviewed")));
    EXPECT_FALSE(reviewed.findChild<QWidget*>(QStringLiteral("wallet_confirm_unreviewed_note")));
}

}  // namespace wallet_confirm_sheet_test
}  // namespace zk::test
