// The send page over the test peer and the real vault: a scanned code fills the
// recipient through the page's scan button, once at a time (the form's own test
// holds the table of codes); a tip's quick amounts write the amount; the explorer
// button hands the finished transfer's link to the browser port; a shop
// order's payment target fixes the asset, recipient and amount and is refused
// once less than a minute is left.
#include "features/wallet/send/ui/wallet_send_view.h"
#include "features/wallet/send/wallet_send_fixture.h"

#include "core/keep_captures.h"
#include "core/waker.h"
#include "models/wallet/common/wallet_tx_url.h"
#include "page_parts/wallet/parts/ui/wallet_choice_tile.h"
#include "widgets/ui/app_record_row.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace zk::test {
namespace wallet_send_page_test {

// Runs the send page's controller, and in several tests the real view on top of it, with the ports
// it asks for outside help (scanner, asset sheet, confirm sheet, browser) replaced by lambdas that
// count or record their calls. A test loads a page, chooses an asset or comes with a preset,
// drives it through buttons or controller calls, then reads the controller's observable state.
// Where a port has to stay open for a while, its coroutine waits on a Waker, so the test can look
// at the page in between and let it go on with notify. Time comes from the fixture's clock, which
// moves when a test advances it.
const QString kUsdt = QStringLiteral("0xdAC17F958D2ee523a2206206994597C13D831ec7");
const QString kOwnEvm = QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94");

// Adds to the shared fixture a way to load a page with ports the test has changed, and the two
// builders of a shop order. Tests that need no changed port use the fixture's own open.
class WalletSendPageTest : public WalletSendFixture {
protected:
    // The controller is stored in the fixture's list before its load is awaited, so the returned
    // pointer is borrowed and must not be deleted. The load may have ended in the form or in an
    // error; callers that depend on one check the phase. Ports often capture locals of the test by
    // reference, so nothing may call them once the test body has returned.
    WalletSendController* openWith(WalletSendDeps d, std::optional<WalletSendPreset> preset = std::nullopt) {
        controllers.push_back(std::make_unique<WalletSendController>(std::move(d), std::move(preset)));
        WalletSendController* c = controllers.back().get();
        await(c->load());
        return c;
    }
    // Answers false and leaves the selection alone when the page does not list the asset. Callers
    // assert on it, since the test would otherwise go on with whatever asset the form had started
    // on. An empty contract means the network's native coin.
    bool pick(WalletSendController* c, const QString& network, const QString& contract = {}) {
        const std::optional<WalletSendAsset> a = assetOf(c, network, contract);
        if (a) c->select(*a);
        return a.has_value();
    }
    // A target the wallet can pay: 10000000000000000 base units at 18 decimals are 0.01 ether. It
    // carries no expiry; tests that need one add it.
    static WalletMerchantPay target() {
        WalletMerchantPay t;
        t.network = QStringLiteral("eth");
        t.symbol = QStringLiteral("ETH");
        t.payTo = kEvmTo;
        t.amount = QStringLiteral("10000000000000000");
        t.decimals = 18;
        t.merchantName = QStringLiteral("Lumen Books");
        return t;
    }
    // The preset names no peer and no sign request, so the recipient can come from the target
    // alone.
    static WalletSendPreset shop(WalletMerchantPay t) {
        WalletSendPreset p;
        p.source = QStringLiteral("shop");
        p.net = WalletNet::mainnet;
        p.merchant = std::move(t);
        return p;
    }
};

TEST_F(WalletSendPageTest, ThePagesScanButtonAsksOnceAtATimeAndTheFieldsFollow) {
    Waker release(nullptr);
    int asked = 0;
    WalletSendDeps d = deps();
    // The captures of a lambda live in the closure and not in the coroutine's frame. This one is
    // suspended while the test goes on, so its closure has to be kept for as long as the coroutine
    // may resume.
    d.pickScan = keepCaptures([&]() -> QCoro::Task<std::optional<QString>> {
        ++asked;
        co_await release.next();
        // In an Ethereum payment link for a token transfer the address after the scheme is the
        // token's contract, and the recipient is in the address parameter. The field must
        // therefore end up with kEvmTo and not with kUsdt, and the token named here is what the
        // note is about.
        co_return QStringLiteral("ethereum:") + kUsdt + QStringLiteral("@1/transfer?address=") + kEvmTo;
    });
    WalletSendController* page = openWith(d);
    ASSERT_TRUE(pick(page, "eth"));
    WalletSendView view(*page);
    auto* scan = view.findChild<QToolButton*>(QStringLiteral("wallet_send_scan"));
    ASSERT_TRUE(scan);
    // Both clicks come before the notify, so the second one meets a scan that is still waiting.
    // Were it not dropped, the count below would be 2.
    scan->click();
    scan->click();
    release.notify();
    auto* field = view.findChild<QLineEdit*>(QStringLiteral("wallet_send_address"));
    ASSERT_TRUE(spinUntil([&] { return field && field->text() == kEvmTo; }));
    EXPECT_EQ(asked, 1) << "a second tap while the scanner is open asks nothing";
    auto* note = view.findChild<QLabel*>(QStringLiteral("wallet_send_note"));
    ASSERT_TRUE(note);
    // The recipient is taken over even though the code names another token; the difference is
    // reported in the note instead of refusing the scan.
    EXPECT_EQ(note->text(), zk::tr(QStringLiteral("wallet_send_scan_token_mismatch"))) << "ether was selected";

    // A fixed recipient offers no scan.
    WalletSendPreset chat;
    chat.peer = kPeerSn;
    chat.source = QStringLiteral("chat");
    WalletSendController* locked = openWith(d, chat);
    // A page that ended in an error could lack the scan button as well, so the form has to be open
    // for its absence to mean anything.
    ASSERT_EQ(locked->phase().get(), WalletSendPhase::form);
    WalletSendView lockedView(*locked);
    EXPECT_FALSE(lockedView.findChild<QToolButton*>(QStringLiteral("wallet_send_scan")));
}

TEST_F(WalletSendPageTest, ATipsQuickAmountsWriteTheAmountAndMarkTheirTile) {
    WalletSendPreset tip;
    tip.amountPresets = true;
    WalletSendController* page = open(tip);
    ASSERT_TRUE(pick(page, "eth", kUsdt));
    // Base units of a token with 6 decimals: 1, 5, 10 and 50 dollars. The tiles are numbered from
    // zero, so tile 2 is 10000000, which the amount field shows as 10.
    EXPECT_EQ(page->presetAmounts(), (QStringList{"1000000", "5000000", "10000000", "50000000"}));
    WalletSendView view(*page);
    WalletChoiceTile* ten = nullptr;
    // The view is not shown in this test, so isVisible would be false for its children; isHidden
    // asks about the tile's own state and tells apart tiles that share an object name.
    for (auto* t : view.findChildren<WalletChoiceTile*>(QStringLiteral("wallet_send_preset_2")))
        if (!t->isHidden()) ten = t;
    ASSERT_TRUE(ten);
    ten->click();
    EXPECT_EQ(page->amount().get(), QStringLiteral("10"));
    EXPECT_EQ(view.findChild<QLineEdit*>(QStringLiteral("wallet_send_amount"))->text(), QStringLiteral("10"));
    // The tiles are looked up again on each pass instead of reading the pointer found before the
    // click, so the check also holds if the view replaces its tiles when the amount changes.
    ASSERT_TRUE(spinUntil([&] {
        for (auto* t : view.findChildren<WalletChoiceTile*>(QStringLiteral("wallet_send_preset_2")))
            if (!t->isHidden() && t->selected()) return true;
        return false;
    }));

    // The same page moves from the dollar token to ether: the amounts depend on the selected asset
    // and have to go with it. The plain page below has the right token but not the preset's flag,
    // so both conditions are covered.
    ASSERT_TRUE(pick(page, "eth"));
    EXPECT_TRUE(page->presetAmounts().isEmpty()) << "ether has none";
    WalletSendController* plain = open();
    ASSERT_TRUE(pick(plain, "eth", kUsdt));
    EXPECT_TRUE(plain->presetAmounts().isEmpty()) << "only a preset that asks for them";
}

TEST_F(WalletSendPageTest, TheAssetTileAsksThePagesSheetAndThePageTakesTheAnswer) {
    QList<WalletAssetSheet> asked;
    std::optional<WalletSendAsset> answer;
    WalletSendDeps d = deps();
    // This coroutine has no point where it waits, so it is finished when the call returns and its
    // closure need not be kept. It reads the answer at the time of the question, which lets the
    // test change it between two calls.
    d.pickAsset = [&](WalletAssetSheet sheet) -> QCoro::Task<std::optional<WalletSendAsset>> {
        asked << sheet;
        std::optional<WalletSendAsset> out = answer;
        co_return out;
    };
    WalletSendController* page = openWith(d);
    ASSERT_EQ(page->phase().get(), WalletSendPhase::form) << page->error().get().toStdString();
    // Set after the load, because the answer has to be one of the assets the page itself lists.
    answer = assetOf(page, "tron");
    ASSERT_TRUE(answer);
    WalletSendView view(*page);
    // Here a mouse event is sent to the tile and the row is found by isVisible, so the view needs
    // a size and has to be shown.
    view.resize(400, 800);
    view.show();
    AppRecordRow* tile = nullptr;
    for (auto* row : view.findChildren<AppRecordRow*>(QStringLiteral("wallet_send_asset")))
        if (row->isVisible()) tile = row;
    ASSERT_TRUE(tile);
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    ASSERT_EQ(asked.size(), 1);
    ASSERT_TRUE(spinUntil([&] { return page->asset().get() == answer; }));
    EXPECT_EQ(asked[0].assets, page->assets().get());
    EXPECT_EQ(asked[0].prefix, QStringLiteral("wallet_send_asset_"));
    EXPECT_FALSE(asked[0].testnet);
    // The sheet was left: the asset stays.
    answer.reset();
    // With no answer the page must keep Tron from the first question; falling back to the starting
    // asset would show in the network key below.
    await(page->pickAsset());
    EXPECT_EQ(asked.size(), 2);
    EXPECT_EQ(page->asset().get()->network.key, QStringLiteral("tron"));
}

TEST_F(WalletSendPageTest, APreparedPlanOpensThePagesConfirmSheetOnceAndItsRecalcRefillsTheAmount) {
    Waker release(nullptr);
    int shown = 0;
    WalletSendDeps d = deps();
    d.showConfirm = keepCaptures([&](WalletSendController* c) -> QCoro::Task<WalletConfirmResult> {
        ++shown;
        // The plan has to be set before the port is called, because the sheet gets nothing but the
        // controller and reads the plan from it.
        EXPECT_TRUE(c->plan().get()) << "the sheet shows the plan";
        co_await release.next();
        co_return WalletConfirmResult::recalc;
    });
    WalletSendController* page = openWith(d);
    const std::optional<WalletSendPlan> p = plan(page, "eth", "", kEvmTo, "0.01");
    ASSERT_TRUE(p) << page->formError().get().toStdString();
    EXPECT_EQ(shown, 1);
    // Gives a second opening that might be queued for the same plan the chance to run before the
    // count is read again.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, 1) << "one sheet per plan";
    release.notify();
    // The recalc answer withdraws the plan as well; the page is back on its form with a new amount
    // and has to be prepared again.
    ASSERT_TRUE(spinUntil([&] { return !page->plan().get(); }));
    EXPECT_EQ(page->note().get(), zk::tr(QStringLiteral("wallet_send_recalc_done")));
    EXPECT_NE(page->amount().get(), QStringLiteral("0.01")) << "the amount is what the balance leaves after the fee";
    // The sheet closed: the next plan opens it again.
    ASSERT_TRUE(await(page->next()));
    EXPECT_EQ(shown, 2);
    // The second sheet waits on a Waker that is local to this test. It is released and its end
    // awaited, so that no coroutine still refers to the test's locals after the body returns.
    release.notify();
    ASSERT_TRUE(spinUntil([&] { return !page->plan().get(); }));
}

TEST_F(WalletSendPageTest, AConfirmSheetLeftWithoutAConfirmationWithdrawsThePlanAndSendsNothing) {
    Waker release(nullptr);
    int shown = 0;
    WalletSendDeps d = deps();
    d.showConfirm = keepCaptures([&](WalletSendController*) -> QCoro::Task<WalletConfirmResult> {
        ++shown;
        co_await release.next();
        co_return WalletConfirmResult::cancelled;
    });
    WalletSendController* page = openWith(d);
    const std::optional<WalletSendPlan> p = plan(page, "eth", "", kEvmTo, "0.01");
    ASSERT_TRUE(p) << page->formError().get().toStdString();
    ASSERT_EQ(shown, 1);
    // The sheet is still suspended here, so a plan withdrawn too early, before the sheet has
    // answered, would be noticed.
    EXPECT_TRUE(page->plan().get()) << "the plan stands while its sheet is open";
    release.notify();
    ASSERT_TRUE(spinUntil([&] { return !page->plan().get(); }));
    EXPECT_EQ(page->phase().get(), WalletSendPhase::form);
    EXPECT_TRUE(wallet.broadcasts.isEmpty());
    // This is what sets a cancelled sheet apart from a recalc: both withdraw the plan, but here
    // the amount typed by the user stays.
    EXPECT_EQ(page->amount().get(), QStringLiteral("0.01")) << "no recalculation";
    // The next plan opens the sheet again.
    ASSERT_TRUE(await(page->next()));
    EXPECT_EQ(shown, 2);
    release.notify();
    ASSERT_TRUE(spinUntil([&] { return !page->plan().get(); }));
}

TEST_F(WalletSendPageTest, TheExplorerButtonHandsTheTransfersLinkToTheBrowser) {
    QStringList opened;
    WalletSendDeps d = deps();
    d.openUrl = [&](QString url) { opened << url; };
    WalletSendController* page = openWith(d);
    const std::optional<WalletSendPlan> p = plan(page, "eth", "", kEvmTo, "0.01");
    ASSERT_TRUE(p) << page->formError().get().toStdString();
    ASSERT_TRUE(confirmAndSettle(page, *p));
    ASSERT_EQ(page->phase().get(), WalletSendPhase::done);
    // The view is built when the transfer is already done, so it has to draw the finished state
    // from the controller without having seen the steps before it.
    WalletSendView view(*page);
    QPushButton* explorer = nullptr;
    for (auto* b : view.findChildren<QPushButton*>(QStringLiteral("wallet_send_explorer")))
        if (!b->isHidden()) explorer = b;
    ASSERT_TRUE(explorer);
    explorer->click();
    const std::optional<QString> want = walletTxUrl(*page->config().get(), p->network, page->txid().get());
    ASSERT_TRUE(want);
    EXPECT_EQ(opened, QStringList{*want});
    // The expected link comes from walletTxUrl itself, so the equality alone would accept whatever
    // that function returns; the scheme is checked separately.
    EXPECT_TRUE(want->startsWith(QLatin1String("https://"))) << want->toStdString();
}

TEST_F(WalletSendPageTest, AShopTargetFixesTheAssetRecipientAndAmountAndExpiresAMinuteEarly) {
    // Three minutes on the fixture's clock, enough to prepare a plan first and then let it run out
    // while it waits for its confirmation.
    WalletMerchantPay timed = target().withExpire(time.clock.nowMs() + 180'000);
    WalletSendController* page = open(shop(timed));
    ASSERT_EQ(page->phase().get(), WalletSendPhase::form) << page->error().get().toStdString();
    ASSERT_EQ(page->assets().get().size(), 1);
    // An asset's id is the network key, a bar and the contract, which is empty for the native
    // coin.
    EXPECT_EQ(page->asset().get()->id(), QStringLiteral("eth|"));
    EXPECT_EQ(page->address().get(), kEvmTo);
    EXPECT_EQ(page->amount().get(), QStringLiteral("0.01"));
    EXPECT_TRUE(page->addressLocked() && page->amountLocked());
    // The setters must leave a locked field as it is, whoever calls them; a lock kept by the
    // view's widgets alone would fail here.
    page->setAmount(QStringLiteral("5"));
    page->setAddress(kOwnEvm);
    EXPECT_EQ(page->amount().get(), QStringLiteral("0.01"));
    EXPECT_EQ(page->address().get(), kEvmTo);
    EXPECT_FALSE(page->canScan());

    const std::optional<WalletSendPlan> p = await(page->next());
    ASSERT_TRUE(p) << page->formError().get().toStdString();
    EXPECT_EQ(p->amount(), timed.amount);
    // 119 s before the expiry it is still payable; at 60 s it is not.
    time.advance(61'000);
    EXPECT_FALSE(page->merchantExpired());
    // Together 120 of the 180 seconds have passed. Exactly 60 seconds left already counts as
    // expired, so the limit itself belongs to the refused side.
    time.advance(59'000);
    EXPECT_TRUE(page->merchantExpired());
    // The password is at hand, so the refusal cannot come from an unanswered password sheet. The
    // expiry is checked again on confirming, although the plan was made in time, and comes before
    // the signing.
    typed << kPassword;
    EXPECT_FALSE(await(page->confirm(p->serial)));
    EXPECT_EQ(page->confirmError().get(), zk::tr(QStringLiteral("wallet_merchant_expired")));
    EXPECT_EQ(signs, 0);
    EXPECT_TRUE(wallet.broadcasts.isEmpty());
    // With the old plan gone the form is asked again: the same expiry now stops the prepare step
    // and is reported as the form's error, not as the confirm sheet's.
    page->cancelPlan(p->serial);
    EXPECT_FALSE(await(page->next()));
    EXPECT_EQ(page->formError().get(), zk::tr(QStringLiteral("wallet_merchant_expired")));

    // A sign request's page ignores a target.
    WalletSendPreset both = shop(target());
    both.request = WalletRelayRequest{};
    // No load is awaited: the target must already be dropped once the controller is constructed.
    controllers.push_back(std::make_unique<WalletSendController>(deps(), both));
    EXPECT_FALSE(controllers.back()->merchant());
}

// One change made to an otherwise payable target. It is a std::function because the expiry case
// captures the fixture to read its clock, which a plain function pointer could not do.
struct TargetCase {
    const char* name;
    std::function<void(WalletMerchantPay&)> change;
    const char* error;  // "" when the form opens
};

TEST_F(WalletSendPageTest, AShopTargetTheWalletCannotPayExactlyEndsInItsError) {
    const std::vector<TargetCase> cases{
        {"a token named in another case", [](WalletMerchantPay& t) {
             // The contract is compared without case, since the configuration may spell it in
             // mixed case. The amount is 2500000 at 6 decimals, so the form has to show 2.5.
             t.contract = kUsdt.toLower();
             t.symbol = QStringLiteral("USDT");
             t.amount = QStringLiteral("2500000");
             t.decimals = 6;
         }, ""},
        {"another symbol", [](WalletMerchantPay& t) { t.symbol = QStringLiteral("WETH"); }, "wallet_merchant_mismatch"},
        {"other decimals", [](WalletMerchantPay& t) { t.decimals = 8; }, "wallet_merchant_mismatch"},
        {"an unknown network", [](WalletMerchantPay& t) { t.network = QStringLiteral("nowhere"); }, "wallet_merchant_mismatch"},
        {"paying oneself", [](WalletMerchantPay& t) { t.payTo = kOwnEvm; }, "wallet_merchant_mismatch"},
        {"a leading zero", [](WalletMerchantPay& t) { t.amount = QStringLiteral("010"); }, "wallet_merchant_mismatch"},
        {"under a minute left", [this](WalletMerchantPay& t) { t.expireMs = time.clock.nowMs() + 59'000; },
         "wallet_merchant_expired"},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh target, so an error can come from its one change only.
        WalletMerchantPay t = target();
        c.change(t);
        WalletSendController* page = open(shop(t));
        // Looks at the first character: an empty string marks the case whose form opens.
        if (!*c.error) {
            ASSERT_EQ(page->phase().get(), WalletSendPhase::form) << page->error().get().toStdString();
            ASSERT_EQ(page->assets().get().size(), 1);
            EXPECT_EQ(page->asset().get()->token.symbol, t.symbol);
            EXPECT_EQ(page->amount().get(), QStringLiteral("2.5"));
            // An open form is not enough: the target's token must also get through the prepare
            // step with the amount it fixed.
            const std::optional<WalletSendPlan> p = await(page->next());
            EXPECT_TRUE(p) << page->formError().get().toStdString();
        } else {
            EXPECT_EQ(page->phase().get(), WalletSendPhase::error);
            EXPECT_EQ(page->error().get(), zk::tr(QString::fromLatin1(c.error)));
        }
        close(page);
    }
}

}  // namespace wallet_send_page_test
}  // namespace zk::test
