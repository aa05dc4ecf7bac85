// The send page with an external payer: the real payment flow and store over a
// played wallet and the test peer. Which sources may pay where, the form of an
// external payer, a payment from prepare to its confirmation on chain, the
// warning of a same payment made a moment ago, clearing an unanswered payment
// once the clock allows it, an unreadable store and its repair, and a payment
// of an address the account no longer binds reopened on its own.
#include "features/wallet/send/wallet_send_ext.h"
#include "features/wallet/send/wallet_send_fixture.h"
#include "features/wallet/send/wallet_send_recalc.h"
#include "services/wallet/ext/ext_errors.h"
#include "services/wallet/ext/ext_send_fixture.h"

#include "core/keep_captures.h"
#include "core/text/amount_format.h"
#include "core/translator.h"
#include "core/waker.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace zk {
namespace wallet_send_ext_test {

// Runs the external payment service against a fake wallet, a file store in a temporary directory
// and a clock the tests move by hand. A test opens a page with openExt(), fills the form and calls
// next(), then confirms through the page's ext() part or reads the amount that fillAll() put in.
// dapp.answer decides whether the wallet returns a hash or stays silent, and stored() shows what
// reached the store. Records outlive the page that wrote them, so a test that opens several pages
// has to clear them or expect them back.
const QString kPayer = QStringLiteral("0x5aAeb6053F3E94C9b9A09f33669435E7Ef1BeAed");
const QString kUsdt = QStringLiteral("0xdAC17F958D2ee523a2206206994597C13D831ec7");
const QString kHash = QStringLiteral("0x") + QString(64, QLatin1Char('c'));

// The service is handed plain pointers to the preferences, the change notices, the box, the vault
// and the cleanup runner. They are declared before it, so they also outlive it if members are
// destroyed in reverse order without TearDown().
class WalletSendExtTest : public test::WalletSendFixture {
protected:
    void SetUp() override {
        // Stops here if the base set-up failed, since everything below works on the repository,
        // peer and clock it made.
        ASSERT_NO_FATAL_FAILURE(test::WalletSendFixture::SetUp());
        ASSERT_TRUE(extDir.isValid());
        // The binding and its balance of 5 ETH (5 followed by 18 zeros, in wei) must be on the
        // peer before the account is activated below, because that is when the service reads the
        // bound addresses.
        wallet.bindExternal(kSn, kPayer);
        wallet.setAddressBalance(kSn, kPayer, QStringLiteral("eth"), {}, QStringLiteral("5000000000000000000"));
        dapp.address = kPayer;
        box = std::make_unique<FileExtPendingBox>(
            FileExtPendingBox::Options{[this] { return extDir.path(); }, true, std::chrono::milliseconds(0)});
        runner = std::make_unique<WcCleanupRunner>(&table, &flags, time.source().oneShot);
        ExtWalletService::Deps d;
        d.prefs = &prefs;
        d.repo = repo.get();
        d.pendingBox = box.get();
        d.pendingChanges = &changes;
        // Every host made here talks to the same dapp, so its answer and its count of sends hold
        // for all pages of a test. Loops therefore compare with the count taken before their
        // round.
        d.hostFactory = [this](const ExtWcHostSpec&) { return std::make_unique<test::FakeHost>(&dapp); };
        d.vault = &vault;
        d.cleanup = runner.get();
        d.timers = time.source().oneShot;
        service = std::make_unique<ExtWalletService>(std::move(d));
        // Waited for, so that a page opened right after SetUp() already finds the bound address
        // among its sources.
        test::await(service->onAccountActive(kSn));
    }
    void TearDown() override {
        // The pages hold a plain pointer to the service and go first; the service uses the
        // repository and timers of the base fixture, so it goes before the base is torn down.
        controllers.clear();
        service.reset();
        test::WalletSendFixture::TearDown();
    }

    WalletSendController* openExt(std::optional<WalletSendPreset> preset = std::nullopt) {
        // The fixture's dependencies with the external parts added. The returned page is owned by
        // controllers, so the pointer dies with controllers.clear().
        WalletSendDeps d = deps();
        d.ext = service.get();
        // Shared by all pages of a test, not made anew for each one.
        d.extTracking = &tracking;
        d.openConnect = [this](QString address) { connects << address; };
        d.openUrl = [this](QString url) { opened << url; };
        // Copied when the page is built, so a test that wants a confirm sheet sets extSheet before
        // calling openExt(). Left empty, no sheet opens and the test calls confirm() itself.
        d.showExtConfirm = extSheet;
        controllers.push_back(std::make_unique<WalletSendController>(std::move(d), std::move(preset)));
        WalletSendController* c = controllers.back().get();
        test::await(c->load());
        return c;
    }
    WalletSendPreset extPreset(std::function<void(const WalletTransferOutcome&)> onSent = {}) {
        WalletSendPreset p;
        // "ext:" and the address is the key of a source; payerOptions() and the stored choice of
        // the wallet home use the same form.
        p.payer = QStringLiteral("ext:") + kPayer;
        p.onSent = std::move(onSent);
        return p;
    }
    // Fills the form with an ETH payment and prepares it.
    bool prepare(WalletSendController* c, const QString& amount = QStringLiteral("0.001")) {
        const std::optional<WalletSendAsset> eth = assetOf(c, QStringLiteral("eth"));
        // A page that does not list ETH gives false too, so callers print formError() to tell the
        // cases apart.
        if (!eth) return false;
        c->select(*eth);
        c->setAddress(kEvmTo);
        c->setAmount(amount);
        test::await(c->next());
        // With an external payer the result is not the plan next() returns but this flag. False
        // means Next stopped, with the reason in formError() or, for a repeated payment, in
        // sameRecentAt().
        return c->takeExtReady();
    }
    std::optional<ExtPendingTx> stored(WalletSendController* c) {
        // The key is made of the net, the network and the paying address, so this sees only the
        // main net's ETH payment of kPayer. Each call reads the store again, which lets callers
        // poll it.
        return test::await(service->pendingStore(kSn).get(ExtPendingTx::keyOf(QStringLiteral("mainnet"), QStringLiteral("eth"), kPayer)));
        Q_UNUSED(c);
    }
    [[nodiscard]] bool phaseIs(WalletSendController* c, WalletSendPhase phase) {
        // Phases may change in tasks that go on after the awaited call has returned, so the phase
        // is waited for and not read once.
        return test::spinUntil([&] { return c->phase().get() == phase; }, 15000);
    }

    QTemporaryDir extDir;
    test::FakeDapp dapp;
    test::FakeVault vault;
    MemoryExtPrefs prefs;
    ExtPendingChanges changes;
    std::unique_ptr<FileExtPendingBox> box;
    WcCleanupTable table;
    MemoryWcCleanFlags flags;
    std::unique_ptr<WcCleanupRunner> runner;
    std::unique_ptr<ExtWalletService> service;
    ExtSendTracking tracking;
    QStringList connects;
    QStringList opened;
    std::function<QCoro::Task<WalletConfirmResult>(WalletSendController*)> extSheet;  // none: no confirm sheet
};

TEST_F(WalletSendExtTest, ThePayerIsChosenAmongTheSourcesThatMayPayOnTheNetwork) {
    // Local wallet and no preference: the local wallet pays; on an EVM network of the
    // WalletConnect list the bound address is offered too, on Tron only the local wallet.
    WalletSendController* local = openExt();
    ASSERT_EQ(local->phase().get(), WalletSendPhase::form) << local->error().get().toStdString();
    EXPECT_FALSE(local->payerIsExternal());
    const std::optional<WalletSendAsset> eth = assetOf(local, QStringLiteral("eth"));
    const std::optional<WalletSendAsset> tron = assetOf(local, QStringLiteral("tron"));
    ASSERT_TRUE(eth && tron);
    // The local wallet comes first and the bound address second, which is why index 1 is used for
    // the external source here and below.
    ASSERT_EQ(local->payerOptions(eth->network).size(), 2);
    EXPECT_EQ(local->payerOptions(eth->network)[1].key(), QStringLiteral("ext:") + kPayer);
    EXPECT_EQ(local->payerOptions(tron->network).size(), 1);
    EXPECT_TRUE(local->payerSelectable());

    // The preset's payer: the form holds only what the external address may pay, and its balances.
    WalletSendController* ext = openExt(extPreset());
    ASSERT_EQ(ext->phase().get(), WalletSendPhase::form) << ext->error().get().toStdString();
    ASSERT_TRUE(ext->payerIsExternal());
    // Keys are gathered in the order they first appear, so the comparison checks the order of the
    // networks as well as their set. Tron is missing because the external address cannot pay
    // there.
    QStringList networks;
    for (const WalletSendAsset& a : ext->assets().get())
        if (!networks.contains(a.network.key)) networks << a.network.key;
    EXPECT_EQ(networks, (QStringList{QStringLiteral("eth"), QStringLiteral("base")}));
    EXPECT_EQ(ext->fromOf(QStringLiteral("evm")), kPayer);
    EXPECT_TRUE(ext->unregistered().get().isEmpty());
    // This is the balance given to kPayer in SetUp(), so the page reads the external address and
    // not the local wallet.
    EXPECT_EQ(walletNativeBalanceOf(ext->balances().get().value(QStringLiteral("eth"))), QStringLiteral("5000000000000000000"));

    // Switching back to the local wallet stores the choice for the wallet home and reloads.
    test::await(ext->selectPayer(WalletSource::local()));
    EXPECT_FALSE(ext->payerIsExternal());
    EXPECT_EQ(ext->phase().get(), WalletSendPhase::form);
    EXPECT_EQ(stores->of(kSn).viewSrc(), QStringLiteral("local"));
    EXPECT_TRUE(assetOf(ext, QStringLiteral("tron")).has_value());
    // The network comes from the first page's asset; it is only a description, so it can be used
    // to ask another page.
    test::await(ext->selectPayer(ext->payerOptions(eth->network)[1]));
    EXPECT_TRUE(ext->payerIsExternal());
    EXPECT_EQ(stores->of(kSn).viewSrc(), QStringLiteral("ext:") + kPayer);
    // The stored choice is what a new page picks without a preset.
    EXPECT_TRUE(openExt()->payerIsExternal());
}

TEST_F(WalletSendExtTest, AContractAddressPaysOnlyOnItsVerifiedChainAndTestnetHasNoExternalSources) {
    wallet.bindExternal(kSn, QStringLiteral("0xfB6916095ca1df60bB79Ce92cE3Ea74c37c5d359"), 2, 1);
    // The service read its list in SetUp(), before this second address was bound, so it has to
    // read again.
    test::await(service->refreshList());
    WalletSendController* c = openExt();
    const std::optional<WalletSendAsset> eth = assetOf(c, QStringLiteral("eth"));
    const std::optional<WalletSendAsset> base = assetOf(c, QStringLiteral("base"));
    ASSERT_TRUE(eth && base);
    const QList<WalletSource> onEth = c->payerOptions(eth->network);
    const QList<WalletSource> onBase = c->payerOptions(base->network);
    // On Ethereum the local wallet, kPayer and the contract address may pay. On Base the contract
    // address drops out, which leaves two.
    EXPECT_EQ(onEth.size(), 3);
    ASSERT_EQ(onBase.size(), 2);
    EXPECT_EQ(onBase[1].key(), QStringLiteral("ext:") + kPayer);

    WalletSendPreset testnet = extPreset();
    // The preset still names the external payer; on testnet the page passes over it and takes the
    // local wallet instead of failing.
    testnet.net = WalletNet::testnet;
    WalletSendController* t = openExt(testnet);
    EXPECT_FALSE(t->payerIsExternal()) << "the local wallet pays on testnet";
    EXPECT_TRUE(t->ext().sources().isEmpty());
}

TEST_F(WalletSendExtTest, WithoutALocalWalletTheBoundAddressPaysAndWithoutEitherThePageIsRefused) {
    // Removed on the server before the page opens, so its load finds no local wallet and falls
    // back to the bound address without any preset.
    test::await(channel->walletDelete(kSn));
    WalletSendController* c = openExt();
    ASSERT_EQ(c->phase().get(), WalletSendPhase::form) << c->error().get().toStdString();
    EXPECT_TRUE(c->payerIsExternal());
    // With one source left there is nothing to choose between.
    EXPECT_FALSE(c->payerSelectable());
    service->onSessionEnd();  // no bound list any more
    // Counted from zero, so the one close belongs to the page opened next. That page closes itself
    // with a toast rather than staying open on an error.
    closes = 0;
    openExt();
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(toasts.last(), zk::tr(QStringLiteral("wallet_send_unavailable")));
}

TEST_F(WalletSendExtTest, APaymentGoesFromPrepareToTheWalletAndIsConfirmedOnChain) {
    QStringList sent;
    WalletSendController* c = openExt(extPreset([&](const WalletTransferOutcome& o) { sent << o.txid; }));
    ASSERT_TRUE(c->payerIsExternal());
    ASSERT_TRUE(prepare(c)) << c->formError().get().toStdString();
    const std::optional<WalletExtPlan> plan = c->ext().plan().get();
    ASSERT_TRUE(plan);
    // 0.001 ETH at 18 decimals is 1000000000000000 wei; the intent holds base units, never the
    // typed text.
    EXPECT_EQ(plan->intent.amount, QStringLiteral("1000000000000000"));
    EXPECT_EQ(plan->intent.to, kEvmTo);
    EXPECT_EQ(plan->estimatedFee, QStringLiteral("21000000000000"));
    // Nothing was sent to this address yet. Once the payment is confirmed, the store's history
    // knows the recipient, as checked at the end.
    EXPECT_TRUE(plan->firstTime);
    EXPECT_EQ(plan->walletName, QStringLiteral("Lumen Wallet"));
    EXPECT_FALSE(stored(c)) << "preparing writes nothing";

    // The answer is set before confirming, because the wallet replies as soon as the request
    // arrives.
    dapp.answer = Json(toStd(kHash));
    EXPECT_TRUE(test::await(c->ext().confirm()));
    EXPECT_FALSE(c->confirming().get());
    ASSERT_TRUE(phaseIs(c, WalletSendPhase::extResult));
    // The wallet's answer is written to the store on its own, so the record may reach this state
    // later than the page reaches its phase.
    ASSERT_TRUE(test::spinUntil([&] { return stored(c) && stored(c)->state == ExtPendingState::submitted; }, 15000));
    EXPECT_EQ(dapp.sends, 1);
    // A second confirmation of the same plan sends nothing more.
    EXPECT_TRUE(test::await(c->ext().confirm()));
    EXPECT_EQ(dapp.sends, 1);

    // The receipt is put on the peer first; moving the clock by 5000 ms then lets the page's next
    // lookup find it.
    wallet.extReceipts.insert(kHash, QStringLiteral("confirmed"));
    time.advance(5000);
    ASSERT_TRUE(test::spinUntil([&] {
        const auto& v = c->ext().view().get();
        return v && v->kind == ExtSendView::Kind::done;
    }, 15000));
    EXPECT_EQ(c->ext().view().get()->outcome, QStringLiteral("confirmed"));
    // Comparing the whole list also proves that the caller was told only once.
    EXPECT_EQ(sent, QStringList{kHash});
    EXPECT_GE(homeRefreshes, 1);
    EXPECT_TRUE(stores->of(kSn).hasSentTo(QStringLiteral("evm"), kEvmTo, QStringLiteral("mainnet")));
    // A confirmed payment leaves the store, while the page goes on showing its result from the
    // view.
    EXPECT_FALSE(stored(c));
    // The result's explorer link goes to the browser.
    const std::optional<QString> url = c->ext().txUrl(QStringLiteral("eth"), kHash);
    ASSERT_TRUE(url);
    c->ext().openTx(*url);
    EXPECT_EQ(opened, QStringList{*url});
}

// One round of the shop test. A row that is not offered ends once the asset is found missing, so
// its other fields do not count. With an error set, prepares tells where it appears: false means
// Next refuses, true means a plan is made and the confirmation refuses.
struct MerchantCase {
    const char* name;
    const char* network;
    QString contract;   // the asset picked on the form
    qint64 beforeNext;  // ms the clock moves before Next
    qint64 beforeConfirm;
    const char* error;  // "" when the payment goes to the wallet
    bool prepares;
    bool offered = true;  // whether the form lists the picked asset
};

TEST_F(WalletSendExtTest, AConfirmSheetLeftWithoutAConfirmationClearsThePlanAndSendsNothing) {
    // Holds the sheet open until notify(), so the test can look at the page while the user has not
    // decided yet.
    Waker release(nullptr);
    int shown = 0;
    // A coroutine lambda reads its captures through the closure and not from its own frame, so the
    // closure has to live until the sheet ends, beyond the co_await below. keepCaptures is wrapped
    // around it for that.
    extSheet = keepCaptures([&](WalletSendController* c) -> QCoro::Task<WalletConfirmResult> {
        ++shown;
        EXPECT_TRUE(c->ext().plan().get()) << "the sheet shows the plan";
        co_await release.next();
        co_return WalletConfirmResult::cancelled;
    });
    WalletSendController* c = openExt(extPreset());
    const std::optional<WalletSendAsset> eth = assetOf(c, QStringLiteral("eth"));
    ASSERT_TRUE(eth);
    c->select(*eth);
    c->setAddress(kEvmTo);
    c->setAmount(QStringLiteral("0.001"));
    // next() comes back while the sheet is still open; if it waited for the sheet, this line would
    // never return, because the release comes only later. Hence the separate wait for the sheet to
    // appear.
    test::await(c->next());
    ASSERT_TRUE(test::spinUntil([&] { return shown == 1; }));
    EXPECT_TRUE(c->ext().plan().get()) << "the plan stands while its sheet is open";
    release.notify();
    // Clearing the plan follows the sheet's result in the page's own task, so it is waited for.
    ASSERT_TRUE(test::spinUntil([&] { return !c->ext().plan().get(); }));
    EXPECT_EQ(c->phase().get(), WalletSendPhase::form);
    EXPECT_EQ(dapp.sends, 0);
    // A record is written only on the way to the wallet, so a cancelled sheet leaves none behind.
    EXPECT_FALSE(stored(c));
}

TEST_F(WalletSendExtTest, AShopTargetIsPaidOnlyAsOrderedAndNotOnceItExpires) {
    // The target expires in ten minutes; it counts as expired one minute before.
    // The form lists only the ordered asset, as for the local wallet.
    const std::vector<MerchantCase> cases{
        {"another token of the network", "eth", kUsdt, 0, 0, "", false, false},
        {"the coin of another network", "base", {}, 0, 0, "", false, false},
        {"expired before Next", "eth", {}, 540'000, 0, "wallet_merchant_expired", false},
        {"expired on the sheet", "eth", {}, 0, 540'000, "wallet_merchant_expired", true},
        {"the ordered coin", "eth", {}, 0, 0, "", true},
    };
    for (const MerchantCase& k : cases) {
        SCOPED_TRACE(k.name);
        WalletMerchantPay target;
        target.network = QStringLiteral("eth");
        target.symbol = QStringLiteral("ETH");
        target.payTo = kEvmTo;
        target.amount = QStringLiteral("10000000000000000");
        target.decimals = 18;
        target.merchantName = QStringLiteral("Lumen Books");
        // Taken from the clock in each round, because earlier rounds moved it. Moving it by
        // 540'000 ms leaves exactly 60'000 of the 600'000, so the rows with that step also check
        // that the one-minute limit itself already counts as expired.
        target.expireMs = time.clock.nowMs() + 600'000;
        WalletSendPreset preset = extPreset();
        preset.source = QStringLiteral("shop");
        preset.merchant = target;
        const int sendsBefore = dapp.sends;
        WalletSendController* c = openExt(preset);
        ASSERT_EQ(c->phase().get(), WalletSendPhase::form) << c->error().get().toStdString();
        ASSERT_TRUE(c->payerIsExternal());
        ASSERT_EQ(c->assets().get().size(), 1) << "only the shop's asset";
        EXPECT_EQ(c->assets().get().first().network.key, QStringLiteral("eth"));
        EXPECT_TRUE(c->assets().get().first().token.contract.isEmpty());
        EXPECT_EQ(c->address().get(), kEvmTo);
        const std::optional<WalletSendAsset> asset = assetOf(c, QString::fromLatin1(k.network), k.contract);
        EXPECT_EQ(asset.has_value(), k.offered);
        // The asset cannot be picked, so there is nothing to prepare; the page still goes before
        // the next round opens its own.
        if (!asset) {
            controllers.clear();
            continue;
        }
        c->select(*asset);
        // Picking an asset must not empty or change a recipient that the order fixed.
        EXPECT_EQ(c->address().get(), kEvmTo) << "the target's address stays";
        time.advance(k.beforeNext);
        test::await(c->next());
        EXPECT_EQ(c->takeExtReady(), k.prepares) << c->formError().get().toStdString();
        if (k.prepares) {
            time.advance(k.beforeConfirm);
            dapp.answer = Json(toStd(kHash));
            // *k.error is the first character of the text key, which is zero for an empty one. So
            // confirm() has to succeed exactly in the rows without an error.
            EXPECT_EQ(test::await(c->ext().confirm()), !*k.error);
        }
        EXPECT_EQ(c->formError().get(), *k.error ? zk::tr(QString::fromLatin1(k.error)) : QString());
        EXPECT_FALSE(c->confirming().get());
        if (*k.error) {
            EXPECT_EQ(dapp.sends, sendsBefore) << "nothing went to the wallet";
        } else {
            // confirm() may return before the request has reached the wallet, so the count is
            // polled.
            ASSERT_TRUE(test::spinUntil([&] { return dapp.sends == sendsBefore + 1; }, 15000));
            EXPECT_EQ(c->ext().plan().get()->intent.amount, target.amount);
        }
        // The page goes first, then the records. All rounds share one payer and network and
        // therefore one key, so a payment left in the store would meet the next page instead of an
        // empty form.
        controllers.clear();
        test::await(service->pendingStore(kSn).clear());
    }
    // An order in an asset the external wallet cannot pay fails the page at once.
    WalletMerchantPay tron;
    tron.network = QStringLiteral("tron");
    tron.symbol = QStringLiteral("TRX");
    tron.payTo = QStringLiteral("TSeJkUh4Qv67VNFwY8LaAxERygNdy6NQZK");
    tron.amount = QStringLiteral("1000000");
    tron.decimals = 6;
    tron.expireMs = time.clock.nowMs() + 600'000;
    WalletSendPreset preset = extPreset();
    preset.source = QStringLiteral("shop");
    preset.merchant = tron;
    WalletSendController* c = openExt(preset);
    // The preset names both an external payer and an order on Tron, which that payer cannot
    // settle. The load itself fails, so the user never sees a form that cannot be paid.
    EXPECT_EQ(c->phase().get(), WalletSendPhase::error);
    EXPECT_EQ(c->error().get(), zk::tr(QStringLiteral("wallet_merchant_mismatch")));
}

TEST_F(WalletSendExtTest, TheShortTextSaysWhatTheNativeCoinLacks) {
    // One wei of ETH and 100 base units of the token are all the address has. Amounts this small
    // let the shortages below be worked out by hand.
    wallet.setAddressBalance(kSn, kPayer, QStringLiteral("eth"), {}, QStringLiteral("1"));
    wallet.setAddressBalance(kSn, kPayer, QStringLiteral("eth"), kUsdt, QStringLiteral("100"));
    WalletSendController* c = openExt(extPreset());
    ASSERT_TRUE(c->payerIsExternal());
    const std::optional<WalletSendAsset> usdt = assetOf(c, QStringLiteral("eth"), kUsdt);
    const std::optional<WalletSendAsset> eth = assetOf(c, QStringLiteral("eth"));
    ASSERT_TRUE(usdt && eth);
    // Only the amount is filled in; these texts depend on it, the asset, the balances and the
    // server's reply.
    const auto intent = [](const QString& amount) {
        ExtSendIntent i;
        i.amount = amount;
        return i;
    };
    const QString ethSymbol = eth->token.symbol;
    // Base units as the page prints them, with trailing zeros cut: "2" becomes
    // 0.000000000000000002 and the coin's symbol.
    const auto inEth = [&](const QString& units) { return AmountFormat::trimmed(units, int(eth->token.decimals)) + QLatin1Char(' ') + ethSymbol; };
    // Token rows: 101 is over the 100 held, and this is said before the missing fee; with 10, the
    // fee of 3 against 1 wei lacks 2. Native rows: 1 to send and 3 for the fee make 4, so 3 are
    // missing. A fee of zero leaves nothing missing to name, so the plain text is used. The fee
    // may come as a string or a number.
    struct Case {
        const char* name;
        bool token;
        QString amount;
        Json reply;
        QString text;
    } cases[] = {
        {"balance unknown", true, "10", Json{{"balanceUnknown", true}}, zk::tr(QStringLiteral("wallet_send_balance_unknown"))},
        {"token over its balance", true, "101", Json{{"estimated_fee", "3"}}, zk::tr(QStringLiteral("wallet_send_amount_over"))},
        {"token fee short", true, "10", Json{{"estimated_fee", "3"}},
         zk::tr(QStringLiteral("wallet_send_fee_short"), {{QStringLiteral("amount"), inEth(QStringLiteral("2"))}})},
        {"native amount and fee short", false, "1", Json{{"estimated_fee", 3}},
         zk::tr(QStringLiteral("wallet_send_total_short"), {{QStringLiteral("amount"), inEth(QStringLiteral("3"))}})},
        {"an unreadable fee counts as none", false, "1", Json{{"estimated_fee", "not a number"}},
         zk::tr(QStringLiteral("wallet_send_amount_over"))},
    };
    for (const Case& k : cases)
        EXPECT_EQ(c->ext().shortText(k.token ? *usdt : *eth, intent(k.amount), k.reply), k.text) << k.name;
}

TEST_F(WalletSendExtTest, AnUnansweredPaymentIsClearedOnceTheClockAllowsAndTheSamePaymentIsWarnedOfOnce) {
    WalletSendController* c = openExt(extPreset());
    ASSERT_TRUE(prepare(c));
    // True means the request went out, not that the wallet answered; here the page then waits in
    // awaitingWallet.
    EXPECT_TRUE(test::await(c->ext().confirm()));  // the wallet stays silent
    ASSERT_TRUE(phaseIs(c, WalletSendPhase::awaitingWallet));
    EXPECT_EQ(c->ext().walletName(), QStringLiteral("Lumen Wallet"));
    EXPECT_FALSE(c->ext().canReopen());
    // Ends the wait for the wallet. Silence does not prove that nothing was sent, so the record is
    // kept as unknown and not dropped.
    time.advance(ExtSendFlow::kWalletWaitMs);
    ASSERT_TRUE(phaseIs(c, WalletSendPhase::extResult));
    ASSERT_TRUE(test::spinUntil([&] { return stored(c) && stored(c)->state == ExtPendingState::unknown; }, 15000));
    EXPECT_FALSE(c->ext().canClear()) << "never looked up";

    // The lookup finds nothing: clearing opens ten minutes after sending, by the clock alone.
    test::await(c->ext().checkSent());
    EXPECT_FALSE(c->ext().checking().get());
    // The ten minutes count from the time in the record, not from the lookup or the moment the
    // wait ended.
    const qint64 sentAt = stored(c)->sentAt;
    EXPECT_FALSE(c->ext().canClear());
    const int tick = c->ext().tick().get();
    // Brings the clock to exactly sentAt + kExtUnknownAfterMs, whatever has passed so far. The
    // limit itself is still too early; one millisecond more raises the tick, which tells the view
    // to ask canClear() again.
    time.advance(sentAt + kExtUnknownAfterMs - time.clock.nowMs());
    EXPECT_EQ(c->ext().tick().get(), tick) << "not before the ten minutes are over";
    time.advance(1);
    EXPECT_EQ(c->ext().tick().get(), tick + 1);
    EXPECT_TRUE(c->ext().canClear());

    // A dismissed question leaves the payment and raises the tick twice.
    confirmAnswer = false;
    test::await(c->ext().clear());
    // One step came from the clock above and two from the dismissed question, so tick + 3 in all.
    EXPECT_EQ(c->ext().tick().get(), tick + 3);
    EXPECT_TRUE(stored(c));
    EXPECT_EQ(questions.last(), zk::tr(QStringLiteral("wallet_ext_clear_title")));
    confirmAnswer = true;
    test::await(c->ext().clear());
    EXPECT_FALSE(stored(c));
    ASSERT_TRUE(phaseIs(c, WalletSendPhase::form));

    // The same payment again: the first Next only warns, the second prepares; another amount warns again.
    EXPECT_FALSE(prepare(c));
    // The warning holds the time of the earlier payment and does not depend on its record, which
    // was cleared just before. Zero means no warning.
    EXPECT_GT(c->ext().sameRecentAt().get(), 0);
    // The second Next with the same fields counts as the user's consent and prepares the payment.
    EXPECT_TRUE(prepare(c));
    EXPECT_TRUE(c->ext().plan().get());
    // Drops the plan just made, so the form can prepare another one.
    c->ext().clearPlan();
    EXPECT_TRUE(prepare(c, QStringLiteral("0.002"))) << "a different amount is no same payment";
    EXPECT_EQ(c->ext().sameRecentAt().get(), 0);
}

TEST_F(WalletSendExtTest, AnUnreadableStoreShowsItsErrorAndIsRepaired) {
    // The box keeps one file per account, named after it, in this directory. It is written by hand
    // here because no payment has been stored yet.
    QDir().mkpath(extDir.filePath(QStringLiteral("ext_pending")));
    QFile file(extDir.filePath(QStringLiteral("ext_pending/") + kSn + QStringLiteral(".json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Valid JSON, but the state is none the store knows. The whole file counts as unreadable, so
    // that a payment nobody can interpret is not passed over in silence.
    file.write("{\"v\":1,\"pending\":{\"mainnet|eth|x\":{\"state\":\"??\"}}}");
    file.close();
    // Only the owner may use the directory and the file, so it is the content that the load
    // stumbles over and not the access rights.
    QFile::setPermissions(extDir.filePath(QStringLiteral("ext_pending")), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    WalletSendController* c = openExt(extPreset());
    ASSERT_EQ(c->phase().get(), WalletSendPhase::error);
    EXPECT_EQ(c->error().get(), zk::tr(QStringLiteral("wallet_ext_pending_corrupt")));
    EXPECT_TRUE(c->ext().corrupt().get());
    // The repair throws away records, so it asks first; the question is accepted here, and the
    // page then loads again into the form.
    test::await(c->ext().recover());
    EXPECT_EQ(questions.last(), zk::tr(QStringLiteral("wallet_ext_pending_reset_title")));
    EXPECT_FALSE(c->ext().busy());
    ASSERT_TRUE(phaseIs(c, WalletSendPhase::form)) << c->error().get().toStdString();
    EXPECT_FALSE(c->ext().corrupt().get());
}

TEST_F(WalletSendExtTest, APaymentOfAnAddressNoLongerBoundOwnsThePageUntilItEnds) {
    WalletSendController* first = openExt(extPreset());
    ASSERT_TRUE(prepare(first));
    dapp.answer = Json(toStd(kHash));
    EXPECT_TRUE(test::await(first->ext().confirm()));
    ASSERT_TRUE(test::spinUntil([&] { return stored(first) && stored(first)->state == ExtPendingState::submitted; }, 15000));
    // The key is taken while the page is open and is all that the later page needs to find the
    // payment.
    const QString key = stored(first)->key;
    // Closing the page does not end the payment; its record stays submitted in the store.
    close(first);
    // The account lets the address go; a page opened for the payment shows only it.
    test::await(repo->extRemove(kPayer));
    // The address was removed on the server only, so the service has to read its list again before
    // bound() is empty.
    test::await(service->refreshList());
    ASSERT_TRUE(service->bound().get().isEmpty());
    WalletSendPreset reopen;
    // The preset names the record and no payer. An unbound address could not be chosen as a payer,
    // but its payment can still be opened by its key.
    reopen.extKey = key;
    closes = 0;
    WalletSendController* c = openExt(reopen);
    ASSERT_EQ(c->phase().get(), WalletSendPhase::extResult) << c->error().get().toStdString();
    EXPECT_EQ(c->ext().recordKey(), std::optional<QString>(key));
    // The server says the address is not the account's any more.
    ASSERT_TRUE(test::spinUntil([&] {
        const auto& v = c->ext().view().get();
        // The lookup is refused for an address that is no longer bound. The view says so and the
        // payment stays open, as this tells nothing about its fate on the chain.
        return v && v->blocked == QLatin1String("unbound");
    }, 15000));
    // Another window settles it: the page closes.
    test::await(service->pendingStore(kSn).apply(key, ExtReceipt{QStringLiteral("confirmed")}, std::nullopt, time.clock.nowMs()));
    // The page learns of the change through the store. With its only payment settled and no form
    // behind it, it closes itself.
    ASSERT_TRUE(test::spinUntil([&] { return closes == 1; }, 15000));
}

TEST_F(WalletSendExtTest, SendAllLeavesTheWalletsFeeOfTheNativeCoinAndSendsAWholeToken) {
    // The peer estimates 21000 gwei for an external payment: a quarter more, 26250 gwei, is kept back.
    struct Case {
        const char* name;
        QString balance;  // wei of ETH
        QString contract;
        QString to;
        QString failPrepare;
        std::optional<QString> text;
        QString note;
    };
    const QString usdtBalance = QStringLiteral("12345000");
    // 26250 gwei is 0.00002625 ETH, so 5 ETH leaves 4.99997375. A balance equal to that reserve
    // gives 0 and a note, and one wei more gives the smallest amount there is. The token row
    // plants a failure it must never meet, and holds a single wei of ETH: 12345000 at 6 decimals
    // is simply 12.345.
    const QList<Case> cases = {
        {"native", QStringLiteral("5000000000000000000"), {}, kEvmTo, {}, QStringLiteral("4.99997375"), {}},
        {"short of the fee", QStringLiteral("26250000000000"), {}, kEvmTo, {}, QStringLiteral("0"),
         zk::tr(QStringLiteral("wallet_send_all_not_enough"))},
        {"just above the fee", QStringLiteral("26250000000001"), {}, kEvmTo, {}, QStringLiteral("0.000000000000000001"), {}},
        {"no recipient", QStringLiteral("5000000000000000000"), {}, {}, {}, std::nullopt,
         zk::tr(QStringLiteral("wallet_send_all_need_address"))},
        {"refused", QStringLiteral("5000000000000000000"), {}, kEvmTo, QStringLiteral("wallet.upstream"), std::nullopt,
         QStringLiteral("wallet.upstream")},
        {"token", QStringLiteral("1"), kUsdt, {}, QStringLiteral("wallet.upstream"), QStringLiteral("12.345"), {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        wallet.setAddressBalance(kSn, kPayer, QStringLiteral("eth"), {}, k.balance);
        wallet.setAddressBalance(kSn, kPayer, QStringLiteral("eth"), kUsdt, usdtBalance);
        WalletSendController* c = openExt(extPreset());
        ASSERT_TRUE(c->payerIsExternal());
        const std::optional<WalletSendAsset> asset = assetOf(c, QStringLiteral("eth"), k.contract);
        ASSERT_TRUE(asset);
        c->select(*asset);
        c->setAddress(k.to);
        // Typed beforehand, to see that a failed send-all does not overwrite it.
        c->setAmount(QStringLiteral("0.5"));
        if (!k.failPrepare.isEmpty()) wallet.failNext.insert(QStringLiteral("ext/prepare"), k.failPrepare);
        // The list of calls grows over all rows, so only the difference belongs to this one.
        const qsizetype asked = std::count_if(wallet.calls.begin(), wallet.calls.end(),
                                              [](const auto& call) { return call.path == QLatin1String("/wallet/ext/prepare"); });
        EXPECT_EQ(test::await(c->fillAll()), k.text);
        EXPECT_EQ(c->amount().get(), k.text.value_or(QStringLiteral("0.5"))) << "a failed send-all leaves the amount";
        EXPECT_EQ(c->note().get(), k.note);
        EXPECT_FALSE(c->fillingAll().get());
        const qsizetype after = std::count_if(wallet.calls.begin(), wallet.calls.end(),
                                              [](const auto& call) { return call.path == QLatin1String("/wallet/ext/prepare"); });
        const bool posts = k.contract.isEmpty() && !k.to.isEmpty();
        EXPECT_EQ(after - asked, posts ? 1 : 0) << "a token or a missing recipient asks nothing";
        if (posts) {
            // Searched from the end, which gives this row's request and not an earlier one. It is
            // sure to be found, because the row is one that posts.
            const Json body = std::find_if(wallet.calls.rbegin(), wallet.calls.rend(), [](const auto& call) {
                                  return call.path == QLatin1String("/wallet/ext/prepare");
                              })->body;
            EXPECT_EQ(body["from"], toStd(kPayer));
            // Only the fee is wanted, so the request asks for a single wei and fits any balance
            // that is not empty.
            EXPECT_EQ(body["amount"], "1");
            EXPECT_EQ(body["contract"], "");
        }
        // The token row sends no request and so never uses up its planted failure; it must not be
        // left for a later prepare.
        wallet.failNext.remove(QStringLiteral("ext/prepare"));
    }
}

TEST_F(WalletSendExtTest, SendAllOfTheLocalWalletLeavesThePreparedFee) {
    // EVM: gas limit × a quarter above the fee cap; Solana to a new account: the first
    // prepare wants the rent, the second asks for all but the base fee.
    struct Case {
        const char* network;
        const char* family;
        QString to;
        QString firstFailure;
    };
    const QList<Case> cases = {
        {"eth", "evm", kEvmTo, {}},
        {"sol", "sol", QStringLiteral("9xQeWvG816bUx9EPjHmaT23yvVM2ZWbrrpZb9PusVFin"), QStringLiteral("wallet.rent_required")},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.network);
        WalletSendController* c = openExt();
        ASSERT_EQ(c->phase().get(), WalletSendPhase::form) << c->error().get().toStdString();
        ASSERT_FALSE(c->payerIsExternal());
        const QString network = QString::fromLatin1(k.network);
        const std::optional<WalletSendAsset> coin = assetOf(c, network);
        ASSERT_TRUE(coin);
        c->select(*coin);
        c->setAddress(k.to);
        const std::optional<QString> native = walletNativeBalanceOf(c->balances().get().value(network));
        ASSERT_TRUE(native);
        const BigInt balance = *parseBigInt(*native);
        if (!k.firstFailure.isEmpty()) wallet.failNext.insert(QStringLiteral("prepare"), k.firstFailure);
        // Marks where this round's calls begin; loading the page has already made some.
        const qsizetype before = wallet.calls.size();
        const std::optional<QString> text = test::await(c->fillAll());
        ASSERT_TRUE(text) << c->note().get().toStdString();
        QList<Json> asked;
        for (qsizetype i = before; i < wallet.calls.size(); ++i)
            if (wallet.calls[i].path == QLatin1String("/wallet/prepare")) asked << wallet.calls[i].body;
        ASSERT_EQ(asked.size(), k.firstFailure.isEmpty() ? 1 : 2);
        EXPECT_EQ(asked.first()["amount"], "1");
        // The second request leaves out 5000 lamports, the base fee of one signature, because the
        // account's whole balance cannot be sent and still pay for the transfer.
        if (asked.size() == 2) EXPECT_EQ(asked[1]["amount"], toStd(QString::fromStdString(BigInt(balance - 5000).str())));
        // The same reply the page got: its fee is kept back.
        const Reply<WalletPreparedPtr> prepared = test::await(repo->prepare(QString::fromLatin1(k.family), network, k.to, {},
                                                                            jsonText(asked.last()["amount"]), WalletNet::mainnet));
        ASSERT_TRUE(prepared.value && *prepared.value);
        // The preparation is repeated with the last amount the page asked for, so the fee held
        // back matches the page's own. It runs after the page's requests were gathered and does
        // not disturb their count.
        const BigInt left = balance - *parseBigInt(*walletAllFee(**prepared.value));
        ASSERT_GT(left, BigInt(0));
        EXPECT_EQ(*text, amountTrimmed(left, int(coin->token.decimals)));
        EXPECT_EQ(c->amount().get(), *text);
        EXPECT_TRUE(c->note().get().isEmpty());
    }
}
TEST_F(WalletSendExtTest, SendAllOfBitcoinIsTheSendAmountOfTheVaultsPlan) {
    // A dust-sized prepare offers the outputs; the vault plans a send-max transfer over them.
    struct Case {
        const char* name;
        QString firstFailure;  // of the first prepare
        bool truncated;
    };
    const QList<Case> cases = {
        {"plain", {}, false},
        {"dust refused, the whole balance asked", QStringLiteral("wallet.amount_too_small"), false},
        {"a cut list of outputs", {}, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        wallet.truncateUtxos = k.truncated;
        WalletSendController* c = openExt();
        ASSERT_EQ(c->phase().get(), WalletSendPhase::form) << c->error().get().toStdString();
        const std::optional<WalletSendAsset> coin = assetOf(c, QStringLiteral("btc"));
        ASSERT_TRUE(coin);
        c->select(*coin);
        c->setAddress(kBtcTo);
        const std::optional<QString> native = walletNativeBalanceOf(c->balances().get().value(QStringLiteral("btc")));
        ASSERT_TRUE(native);
        const BigInt balance = *parseBigInt(*native);
        // Only the first prepare fails, so the attempt with the whole balance gets through and
        // still yields the outputs to plan over.
        if (!k.firstFailure.isEmpty()) wallet.failNext.insert(QStringLiteral("prepare"), k.firstFailure);
        const qsizetype before = wallet.calls.size();
        const std::optional<QString> text = test::await(c->fillAll());
        ASSERT_TRUE(text) << c->note().get().toStdString();
        QList<Json> asked;
        for (qsizetype i = before; i < wallet.calls.size(); ++i)
            if (wallet.calls[i].path == QLatin1String("/wallet/prepare")) asked << wallet.calls[i].body;
        ASSERT_EQ(asked.size(), k.firstFailure.isEmpty() ? 1 : 2);
        EXPECT_EQ(asked.first()["amount"], "546");
        // The second request names the whole balance without a fee taken off: it only serves to
        // get the outputs, and the vault works out the amount.
        if (asked.size() == 2) EXPECT_EQ(asked[1]["amount"], toStd(QString::fromStdString(balance.str())));
        const BigInt units = *parseBigInt(*WalletAmount::parse(*text, int(coin->token.decimals)));
        // Only the bounds are checked here, since the exact fee comes out of the vault's plan; the
        // plan made by Next below is compared to the unit.
        EXPECT_GT(units, BigInt(0));
        EXPECT_LT(units, balance) << "the fee is kept back";
        EXPECT_EQ(c->amount().get(), *text);
        if (k.truncated) {
            const Reply<WalletPreparedPtr> offered =
                test::await(repo->prepare(QStringLiteral("btc"), QStringLiteral("btc"), kBtcTo, {}, QStringLiteral("546"), WalletNet::mainnet));
            // The cast gives null for a failed reply as well as for another kind of preparation,
            // and the assertion stops before its outputs are counted. The expected number is read
            // from the peer, not written down here.
            const auto* btc = offered.value && *offered.value ? dynamic_cast<const BitcoinPrepared*>(offered.value->get()) : nullptr;
            ASSERT_TRUE(btc);
            EXPECT_EQ(c->note().get(), zk::tr(QStringLiteral("wallet_send_btc_all_truncated"),
                                              {{QStringLiteral("n"), QString::number(btc->utxos.size())}}));
        } else {
            EXPECT_TRUE(c->note().get().isEmpty()) << c->note().get().toStdString();
        }
        // Next plans what was filled: the vault does not lower it again.
        const std::optional<WalletSendPlan> plan = test::await(c->next());
        ASSERT_TRUE(plan) << c->formError().get().toStdString() << c->note().get().toStdString();
        EXPECT_EQ(plan->amount(), QString::fromStdString(units.str()));
        // The page remembers that the amount came from send-all. Planned as an ordinary transfer
        // of the same amount, it could work out its fee differently and leave change or fall
        // short.
        EXPECT_TRUE(std::get<wallet::BitcoinTransferRequest>(plan->request).sendMax) << "planned as send-max";
        EXPECT_NE(c->note().get(), zk::tr(QStringLiteral("wallet_send_btc_max_changed")));
        // Another amount typed over it is an ordinary transfer.
        c->cancelPlan(plan->serial);
        c->setAmount(QStringLiteral("0.0001"));
        const std::optional<WalletSendPlan> typed = test::await(c->next());
        ASSERT_TRUE(typed) << c->formError().get().toStdString();
        EXPECT_FALSE(std::get<wallet::BitcoinTransferRequest>(typed->request).sendMax);
        // 0.0001 BTC at 8 decimals is 10000 satoshi, kept exactly as typed.
        EXPECT_EQ(typed->amount(), QStringLiteral("10000"));
        controllers.clear();
    }
    // Set back to a full list, as the last row leaves the peer cutting it.
    wallet.truncateUtxos = false;
}
}  // namespace wallet_send_ext_test
}  // namespace zk
