// The send page as the app composes it, against the device's real vault holding
// the standard test phrase and the test peer's wallet module: a transfer is
// prepared, confirmed with the wallet password, signed by the vault, checked,
// saved and broadcast once (the asset picked on its sheet, the plan shown on the
// confirm sheet); a transfer whose broadcast failed is saved, and the
// page opened again sends the same bytes without signing anew.
#include "app/startup/app_extensions.h"
#include "app/startup/wallet_setup_app_test.h"
#include "core/uncaught_error.h"
#include "features/wallet/send/wallet_send_controller.h"
#include "features/wallet/send/wallet_send_entry.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "platform/wallet_core/wallet_test_data.h"
#include "routing/navigation.h"
#include "services/money/balance/balance_points.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_store.h"
#include "widgets/ui/app_form_sheet.h"
#include "widgets/ui/app_notice.h"

#include <QApplication>
#include <QDesktopServices>
#include <QScrollArea>
#include <QTest>
#include <QUrl>
#include <QLabel>

namespace zk {
namespace wallet_send_wiring_test {

// The key that seals the imported phrase is derived from this text and the tests type the same
// text at the prompt, so both must come from one constant.
const QString kPassword = QStringLiteral("Wallet#2026");

// The desktop's handler of web links while a test runs: what the app asked the browser to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // Qt keeps one handler for a scheme in the whole process and calls it by the slot's name, so
    // renaming open or taking it out of the slots still compiles but catches nothing. Links of
    // other schemes are not caught.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open"); }
    // Gives https links back to the desktop; the registration would otherwise outlast the object
    // it points to.
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("https")); }
    QList<QUrl> urls;
public Q_SLOTS:
    // Records the link without opening it, so a test run starts no browser.
    void open(const QUrl& url) { urls << url; }
};
// Compared as plain text with the sheet, the page and the transfer's outcome, so its mix of upper
// and lower case has to come through unchanged.
const QString kTo = QStringLiteral("0x6Fac4D18c912343BF86fa7049364Dd4E424Ab9C0");

// The helpers build on each other: composeWithWallet comes first in a test, then the page is
// opened by fillAndPrepare or by one of the transfer entries, and pageAt waits for the step that
// follows. Helpers that return a value report failure as null or false, since a fatal assertion
// can stand only in a void function; the test has to assert on the result.
class WalletSendWiringTest : public test::WalletSetupAppTest {
protected:
    // Signs in, puts the test phrase into the vault under a key derived from kPassword, then
    // registers the account's addresses with the test peer. Call it inside
    // ASSERT_NO_FATAL_FAILURE: a fatal failure in here leaves this function but not the test.
    void composeWithWallet() {
        ASSERT_NO_FATAL_FAILURE(composeSignedIn());
        const QByteArray key = test::await(find<WalletPassword>().deriveForNewWallet(sn, kPassword));
        test::await(find<WalletChannel>().walletImport(sn, QString::fromUtf8(test::wallet_data::kAbandon), key));
        wallet.registerDemoAddresses(sn);
    }
    // Looks the controller up anew on each turn, because the page may not exist yet or may still
    // be in an earlier phase. Gives up after 30 seconds with a recorded failure and null, and the
    // test runs on unless the caller asserts on the pointer.
    WalletSendController* pageAt(WalletSendPhase phase) {
        WalletSendController* found = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            found = tryFind<WalletSendController>();
            return found && found->phase().get() == phase;
        }, 30000));
        // After a timeout found can still point at a controller in another phase, so the phase is
        // read once more before the pointer is handed out.
        return found && found->phase().get() == phase ? found : nullptr;
    }
    // Ether to the second address of the phrase, up to the confirm panel.
    WalletSendController* fillAndPrepare(const QString& amount) {
        // The steps run in the user's order, and the first one that fails returns null, so later
        // clicks do not add misleading failures.
        if (!openRoute(RouteId::mainWalletSend)) return nullptr;
        WalletSendController* page = pageAt(WalletSendPhase::form);
        if (!page) return nullptr;
        // The asset sheet, Ether on its Ethereum tab.
        if (!tap(QStringLiteral("wallet_send_asset"))) return nullptr;
        QWidget* sheet = shown<QWidget>(QStringLiteral("wallet_asset_sheet"), 10000);
        if (!sheet) return nullptr;
        if (!shotTaken) sheet->grab().save(test::shotPath(QStringLiteral("wallet-send-05-asset-sheet")));
        // The row's name is wallet_send_asset_ followed by the asset's id, here eth| with nothing
        // after the bar; the same id is then awaited on the page.
        if (!tap(QStringLiteral("wallet_send_asset_eth|"))) return nullptr;
        // The chosen asset is tested for presence before its id is read, as the page may have none
        // yet. Typing starts once the choice has reached the controller.
        if (!test::spinUntil([page] { return page->asset().get() && page->asset().get()->id() == QLatin1String("eth|"); }))
            return nullptr;
        typeInto(QStringLiteral("wallet_send_address"), kTo);
        typeInto(QStringLiteral("wallet_send_amount"), amount);
        // A fatal failure inside typeInto ends typeInto alone, so it is asked for here.
        if (HasFatalFailure()) return nullptr;
        // Next checks the amount against the network's balance, so the click has to wait until the
        // entry for eth has arrived.
        EXPECT_TRUE(test::spinUntil([page] { return page->balances().get().contains(QStringLiteral("eth")); }));
        if (!shotTaken) shot(QStringLiteral("wallet-send-00-form"));
        shotTaken = true;
        click(QStringLiteral("wallet_send_next"));
        // The confirm button is the sign that the plan is ready and its sheet is open; until then
        // the caller has nothing to confirm.
        if (HasFatalFailure() || !shown<QPushButton>(QStringLiteral("wallet_send_confirm"), 30000)) return nullptr;
        return page;
    }
    // Keeps fillAndPrepare from taking its pictures again within one test. The test framework
    // builds a new fixture for every test, so the flag starts as false each time.
    bool shotTaken = false;
    // Waits up to 10 seconds for a widget of any kind, not just a button, and clicks its centre. A
    // missing widget gives false, which the caller has to check.
    bool tap(const QString& name) {
        QWidget* w = shown<QWidget>(name, 10000);
        if (!w) return false;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        return true;
    }
    // Returns right after the click, before the password has been tried; the caller waits for the
    // outcome, which is a new phase or an enabled button.
    void typePassword(const QString& password) {
        ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_pw_input"), password));
        click(QStringLiteral("wallet_pw_ok"));
    }
};

// One confirmation is taken through a wrong and then the right password. The peer's list of
// broadcasts is the measure: empty after the first, exactly one entry after the second.
TEST_F(WalletSendWiringTest, ATransferIsConfirmedWithThePasswordSignedByTheVaultAndBroadcastOnce) {
    ASSERT_NO_FATAL_FAILURE(composeWithWallet());
    WalletSendController* page = fillAndPrepare(QStringLiteral("0.01"));
    ASSERT_TRUE(page);
    shot(QStringLiteral("wallet-send-01-confirm"));
    QWidget* sheet = shown<QWidget>(QStringLiteral("wallet_confirm_sheet"));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(shown<QLabel>(QStringLiteral("wallet_confirm_amount"))->text(), QStringLiteral("0.01 ETH"));
    EXPECT_EQ(shown<WalletAddressText>(QStringLiteral("wallet_confirm_to"))->value(), kTo);
    EXPECT_TRUE(shown<QLabel>(QStringLiteral("wallet_confirm_fee_cap")));
    sheet->grab().save(test::shotPath(QStringLiteral("wallet-send-06-confirm-sheet")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_confirm")));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_password_prompt"), 30000));
    // While the confirmation runs the sheet stays: its close button is off.
    ASSERT_TRUE(page->confirming().get());
    for (QWidget* close : sheet->findChildren<QWidget*>(QStringLiteral("app_sheet_close"))) EXPECT_FALSE(close->isEnabled());
    shot(QStringLiteral("wallet-send-02-password"));
    ASSERT_NO_FATAL_FAILURE(typePassword(QStringLiteral("Wrong#2026")));
    // The button being enabled again marks the end of the failed try. Without this wait the check
    // for no broadcasts could pass simply because nothing had happened yet.
    ASSERT_TRUE(test::spinUntil([&] {
        auto* ok = shown<QPushButton>(QStringLiteral("wallet_pw_ok"));
        return ok && ok->isEnabled();
    }));
    EXPECT_TRUE(wallet.broadcasts.isEmpty()) << "a wrong password signs nothing";
    ASSERT_NO_FATAL_FAILURE(typePassword(kPassword));
    ASSERT_TRUE(pageAt(WalletSendPhase::done)) << page->sendError().get().toStdString();
    // The lookup itself waits 0, so each turn of spinUntil sees the present state; a longer wait
    // would hold up the very moment the sheet is gone.
    EXPECT_TRUE(test::spinUntil([this] { return !shown<QWidget>(QStringLiteral("wallet_confirm_sheet"), 0); })) << "closed once sent";
    ASSERT_EQ(wallet.broadcasts.size(), 1);
    // The id shown to the user has to be the one the peer received with the broadcast.
    EXPECT_EQ(page->txid().get(), QString::fromStdString(wallet.broadcasts.first()["txid"].get<std::string>()));
    EXPECT_TRUE(shown<AppNotice>(QStringLiteral("wallet_send_done")));
    auto* id = shown<WalletAddressText>(QStringLiteral("wallet_send_txid"));
    ASSERT_TRUE(id);
    EXPECT_EQ(id->value(), page->txid().get());
    // Longer than its column, the id takes a second line instead of being cut.
    ASSERT_GT(id->fontMetrics().horizontalAdvance(page->txid().get()), id->width());
    EXPECT_GE(id->heightForWidth(id->width()), 2 * id->fontMetrics().lineSpacing());
    // A transfer that went out leaves nothing in the store to send again; the store keeps an entry
    // when the broadcast fails, as the next test shows.
    EXPECT_TRUE(find<WalletStores>().of(sn).pending().isEmpty());
    shot(QStringLiteral("wallet-send-03-done"));
    // The explorer link leaves through the app's browser launcher.
    const std::optional<QString> url = page->txUrl();
    ASSERT_TRUE(url);
    {
        // Lives in its own block, so the handler is in place before the click and is removed as
        // soon as the link has been checked.
        UrlCatcher browser;
        ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_explorer")));
        ASSERT_TRUE(test::spinUntil([&] { return !browser.urls.isEmpty(); }));
        // Comparing whole lists also proves that the link was opened once and not twice.
        EXPECT_EQ(browser.urls, QList<QUrl>{QUrl(*url)});
    }
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_finish")));
    // The controller goes away with its page, so page must not be used after this point.
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<WalletSendController>(); }));
}

// The first page signs and fails to broadcast, the second finds the saved transfer and sends it.
// Comparing the saved bytes and id with what the peer received shows that nothing was signed in
// between.
TEST_F(WalletSendWiringTest, ASavedTransferIsSentAgainWithTheSameBytesWhenThePageOpensAgain) {
    ASSERT_NO_FATAL_FAILURE(composeWithWallet());
    WalletSendController* page = fillAndPrepare(QStringLiteral("0.02"));
    ASSERT_TRUE(page);
    // Set after the plan is prepared and just before confirming, so the failure strikes the
    // broadcast, when the transfer is already signed. It is not cleared before the retry, which is
    // expected to go through.
    wallet.failNext.insert(QStringLiteral("broadcast"), QStringLiteral("wallet.upstream"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_confirm")));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_password_prompt"), 30000));
    ASSERT_NO_FATAL_FAILURE(typePassword(kPassword));
    ASSERT_TRUE(pageAt(WalletSendPhase::retry));
    // Held as a separate list from here on, so the bytes and id from before the page was closed
    // can be compared with those sent later.
    const QList<WalletPendingTx> saved = find<WalletStores>().of(sn).pending();
    ASSERT_EQ(saved.size(), 1);
    // The refused broadcast is not in the peer's list, so the single entry expected at the end is
    // the resend.
    EXPECT_TRUE(wallet.broadcasts.isEmpty());
    safeBack(routePath(RouteId::home));
    // The old controller is in the retry phase too; without this wait pageAt below could find it
    // and take it for the new page.
    ASSERT_TRUE(test::spinUntil([] { return !tryFind<WalletSendController>(); }));

    ASSERT_TRUE(openRoute(RouteId::mainWalletSend));
    // The page goes to retry by itself when it opens, with no form to fill in.
    WalletSendController* again = pageAt(WalletSendPhase::retry);
    ASSERT_TRUE(again);
    EXPECT_TRUE(again->restored().get());
    EXPECT_TRUE(shown<AppNotice>(QStringLiteral("wallet_send_restored")));
    shot(QStringLiteral("wallet-send-04-restored"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_retry")));
    ASSERT_TRUE(pageAt(WalletSendPhase::done));
    // Checked after the transfer is done, when a prompt for a second signature would have had its
    // chance to appear.
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_password_prompt"), 0)) << "nothing is signed again";
    ASSERT_EQ(wallet.broadcasts.size(), 1);
    EXPECT_EQ(QString::fromStdString(wallet.broadcasts.first()["tx"].get<std::string>()), saved.first().raw);
    EXPECT_EQ(again->txid().get(), saved.first().txid);
}

// The payee's address is never typed here: it comes from the peer's registration, and the field is
// locked. The outcome handed to the chat is compared with the page's own id, address and amount.
TEST_F(WalletSendWiringTest, AChatTransferPaysThePeersRegisteredAddressAndTellsTheChatTheId) {
    ASSERT_NO_FATAL_FAILURE(composeWithWallet());
    const QString peerSn = QStringLiteral("5550001");
    wallet.registerAddress(peerSn, QStringLiteral("evm"), kTo, QStringLiteral("mainnet"));
    std::optional<WalletTransferOutcome> sent;
    // The callback writes to sent through a reference, so sent has to live until the transfer is
    // over. It stays empty until an outcome is reported, which tells "not called" from "called
    // with wrong values".
    ASSERT_TRUE(startWalletTransfer(peerSn, QStringLiteral("Mira"), QStringLiteral("chat"),
                                    [&](const WalletTransferOutcome& o) { sent = o; }));
    // Both rails are on: the chat's transfer asks which, as the room's own entry does.
    QWidget* crypto = shown<QWidget>(QStringLiteral("balance_rail_crypto"));
    ASSERT_TRUE(crypto);
    QTest::mouseClick(crypto, Qt::LeftButton, {}, crypto->rect().center());
    WalletSendController* page = pageAt(WalletSendPhase::form);
    ASSERT_TRUE(page) << (tryFind<WalletSendController>() ? tryFind<WalletSendController>()->error().get().toStdString() : "");
    EXPECT_EQ(page->address().get(), kTo);
    auto* address = shown<QLineEdit>(QStringLiteral("wallet_send_address"));
    ASSERT_TRUE(address);
    EXPECT_TRUE(address->isReadOnly());
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_send_amount"), QStringLiteral("0.03")));
    // Next checks the amount against the network's balance: once that has come.
    ASSERT_TRUE(test::spinUntil([page] { return page->canNext() && page->balances().get().contains(QStringLiteral("eth")); }, 30000));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_next")));
    ASSERT_TRUE(shown<QPushButton>(QStringLiteral("wallet_send_confirm"), 30000));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_confirm")));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_password_prompt"), 30000));
    ASSERT_NO_FATAL_FAILURE(typePassword(kPassword));
    ASSERT_TRUE(pageAt(WalletSendPhase::done));
    ASSERT_TRUE(sent);
    EXPECT_EQ(sent->txid, page->txid().get());
    EXPECT_EQ(sent->to, kTo);
    // The outcome carries the amount in the smallest unit: 0.03 ether with 18 decimals is 0.03 ×
    // 10^18, a 3 followed by 16 zeros.
    EXPECT_EQ(sent->amount, QStringLiteral("30000000000000000"));
}

TEST_F(WalletSendWiringTest, ABitcoinPlansConfirmSheetOffersItsTiersWithTheButtonInView) {
    ASSERT_NO_FATAL_FAILURE(composeWithWallet());
    ASSERT_TRUE(openRoute(RouteId::mainWalletSend));
    WalletSendController* page = pageAt(WalletSendPhase::form);
    ASSERT_TRUE(page);
    // Picks the asset on the controller directly, without the sheet. The loop does nothing when no
    // asset matches, so the assertion after it is what proves the choice.
    for (const WalletSendAsset& a : page->assets().get())
        if (a.id() == QLatin1String("btc|")) page->select(a);
    ASSERT_TRUE(page->asset().get() && page->asset().get()->id() == QLatin1String("btc|"));
    ASSERT_TRUE(test::spinUntil([page] { return page->balances().get().contains(QStringLiteral("btc")); }));
    ASSERT_NO_FATAL_FAILURE(
        typeInto(QStringLiteral("wallet_send_address"), QStringLiteral("bc1qnjg0jd8228aq7egyzacy8cys3knf9xvrerkf9g")));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_send_amount"), QStringLiteral("0.001")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_next")));
    // The tier row stands for the opened confirm sheet. If Next was refused instead, the form's
    // error is printed with the failure.
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_confirm_tier_slow"), 30000)) << page->formError().get().toStdString();
    auto* sheet = shown<AppFormSheet>(QStringLiteral("wallet_confirm_sheet"));
    ASSERT_TRUE(sheet);
    for (const char* tier : {"fast", "normal", "slow"})
        EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_confirm_tier_") + QLatin1String(tier))) << tier;
    // The whole sheet shows at once: its button needs no scrolling in this window.
    QApplication::processEvents();
    auto* ok = shown<QPushButton>(QStringLiteral("wallet_send_confirm"));
    ASSERT_TRUE(ok);
    // The viewport and the button are both mapped to the sheet's coordinates, since rectangles of
    // different widgets cannot be compared directly. The button must lie wholly inside: with a
    // viewport 500 high, one reaching from 480 to 524 would fail.
    const QRect seen(sheet->body()->viewport()->mapTo(sheet, QPoint(0, 0)), sheet->body()->viewport()->size());
    EXPECT_TRUE(seen.contains(QRect(ok->mapTo(sheet, QPoint(0, 0)), ok->size())));
    sheet->grab().save(test::shotPath(QStringLiteral("wallet-send-07-btc-tiers")));
}

TEST_F(WalletSendWiringTest, ATipOffersQuickAmountsOfTheDollarTokens) {
    ASSERT_NO_FATAL_FAILURE(composeWithWallet());
    const QString peerSn = QStringLiteral("5550002");
    wallet.registerAddress(peerSn, QStringLiteral("evm"), kTo, QStringLiteral("mainnet"));
    // Started from news, the page is awaited at once; the chat's start above has a rail to pick
    // first.
    ASSERT_TRUE(startWalletTransfer(peerSn, QStringLiteral("Mira"), QStringLiteral("news")));
    WalletSendController* page = pageAt(WalletSendPhase::form);
    ASSERT_TRUE(page);
    // Network and symbol are both compared, because the same token symbol can exist on several
    // networks.
    for (const WalletSendAsset& a : page->assets().get())
        if (a.network.key == QLatin1String("eth") && a.token.symbol == QLatin1String("USDT")) page->select(a);
    ASSERT_TRUE(page->asset().get() && page->asset().get()->token.symbol == QLatin1String("USDT"));
    // The 2 in the name is the button's number, not its amount; this one fills in 10.
    ASSERT_TRUE(tap(QStringLiteral("wallet_send_preset_2")));
    EXPECT_EQ(page->amount().get(), QStringLiteral("10"));
    // The controller already holds the amount; the field is polled because it may follow a moment
    // later.
    ASSERT_TRUE(test::spinUntil([this] {
        auto* field = shown<QLineEdit>(QStringLiteral("wallet_send_amount"), 0);
        return field && field->text() == QLatin1String("10");
    }));
    EXPECT_TRUE(shown<QLabel>(QStringLiteral("wallet_send_peer")));
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_send_scan"), 0)) << "the payee's address is fixed";
    // Balances are filed under the network's key, so a token on Ethereum waits for eth as well.
    ASSERT_TRUE(test::spinUntil([page] { return page->balances().get().contains(QStringLiteral("eth")); }));
    shot(QStringLiteral("wallet-send-08-tip-amounts"));
}

// Four entries are tried while the shared flag is held, then one of them again after it is
// released. The same call opening a page the second time shows that the flag, not its arguments,
// stopped it before.
TEST_F(WalletSendWiringTest, EveryTransferEntryWaitsWhileAnotherDecidesItsPage) {
    ASSERT_NO_FATAL_FAILURE(composeWithWallet());
    const QString peerSn = QStringLiteral("5550003");
    wallet.registerAddress(peerSn, QStringLiteral("evm"), kTo, QStringLiteral("mainnet"));
    AppExtensions* extensions = tryFind<AppExtensions>();
    ASSERT_TRUE(extensions && extensions->balance.openCryptoTransfer);
    // Taken by reference: the flag has to be set on the registered object that the entries
    // consult, not on a copy.
    WalletTransferStart& start = find<WalletTransferStart>();
    BalanceCryptoLock code;
    code.family = QStringLiteral("evm");
    code.address = kTo;
    WalletMerchantPay order;
    order.network = QStringLiteral("eth");
    order.symbol = QStringLiteral("ETH");
    order.payTo = kTo;
    order.amount = QStringLiteral("10000000000000000");
    order.decimals = 18;

    start.starting = true;  // a start is deciding its page
    EXPECT_FALSE(startWalletTransfer(peerSn, QStringLiteral("Mira"), QStringLiteral("news")));
    EXPECT_FALSE(startWalletTransferLocked(peerSn, QStringLiteral("Mira"), WalletLockTo{QStringLiteral("evm"), kTo}));
    // This entry gives no result to compare, so its refusal shows in the missing controller
    // checked below.
    test::await(extensions->balance.openCryptoTransfer(BalancePeer{peerSn, QStringLiteral("Mira")}, code, {}));
    EXPECT_EQ(test::await(startWalletMerchantPay(false, order, {}, WalletMerchantPayDeps{})), WalletMerchantStart::busy);
    EXPECT_FALSE(tryFind<WalletSendController>()) << "no page opened";

    // Free again: the payment code entry decides the route (this device holds the wallet) and opens the page.
    start.starting = false;
    // Started without waiting for it to finish; pageAt then sees the page come up.
    runDetached(extensions->balance.openCryptoTransfer(BalancePeer{peerSn, QStringLiteral("Mira")}, code, {}));
    WalletSendController* page = pageAt(WalletSendPhase::form);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->address().get(), kTo);
    EXPECT_TRUE(page->addressLocked());
    EXPECT_FALSE(start.starting) << "not held while the page is open";
}

TEST_F(WalletSendWiringTest, AShopOrdersTargetPaysExactlyItsAmountToItsAddress) {
    ASSERT_NO_FATAL_FAILURE(composeWithWallet());
    WalletMerchantPay target;
    target.network = QStringLiteral("eth");
    target.symbol = QStringLiteral("ETH");
    target.payTo = kTo;
    // In the smallest unit: 15000000000000000 divided by 10^18 is 0.015, the text expected in the
    // amount field.
    target.amount = QStringLiteral("15000000000000000");
    target.decimals = 18;
    target.merchantName = QStringLiteral("Lumen Books");
    std::optional<WalletTransferOutcome> sent;
    // The order goes in as a preset of the route, so the page opens with address and amount filled
    // and locked, and the test types neither.
    ASSERT_TRUE(openRoute(RouteId::mainWalletSend, {},
                          walletMerchantPreset(target, {}, [&](const WalletTransferOutcome& o) { sent = o; })));
    WalletSendController* page = pageAt(WalletSendPhase::form);
    ASSERT_TRUE(page) << (tryFind<WalletSendController>() ? tryFind<WalletSendController>()->error().get().toStdString() : "");
    auto* address = shown<QLineEdit>(QStringLiteral("wallet_send_address"));
    auto* amount = shown<QLineEdit>(QStringLiteral("wallet_send_amount"));
    ASSERT_TRUE(address && amount);
    EXPECT_TRUE(address->isReadOnly() && amount->isReadOnly());
    EXPECT_EQ(amount->text(), QStringLiteral("0.015"));
    EXPECT_FALSE(shown<QWidget>(QStringLiteral("wallet_send_scan"), 0));
    // Next before the network's balance came only says it is not known yet.
    ASSERT_TRUE(test::spinUntil([page] { return page->canNext() && page->balances().get().contains(QStringLiteral("eth")); }));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_next")));
    ASSERT_TRUE(shown<QPushButton>(QStringLiteral("wallet_send_confirm"), 30000)) << page->formError().get().toStdString();
    auto* banner = shown<AppNotice>(QStringLiteral("wallet_confirm_banner"));
    ASSERT_TRUE(banner) << "the sheet says which shop is paid";
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_confirm")));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_password_prompt"), 30000));
    ASSERT_NO_FATAL_FAILURE(typePassword(kPassword));
    ASSERT_TRUE(pageAt(WalletSendPhase::done)) << page->sendError().get().toStdString();
    ASSERT_TRUE(sent);
    // Compared in the smallest unit with the order's own text, so a rounding on the way through
    // the displayed 0.015 would show.
    EXPECT_EQ(sent->amount, target.amount);
    EXPECT_EQ(sent->to, kTo);
    ASSERT_EQ(wallet.broadcasts.size(), 1);
}

}  // namespace wallet_send_wiring_test
}  // namespace zk

#include "wallet_send_wiring_test.moc"
