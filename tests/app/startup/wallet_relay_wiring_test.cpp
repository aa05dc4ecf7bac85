// Sign requests between two devices of one account as the app composes them,
// one after the other on one test peer: a tablet without wallet keys asks (its
// first, uncertain submission and the retry carry one client id), the desktop
// holding the wallet opens the request from a push, claims, signs with the
// vault and reports it, and the tablet's wait page then shows it sent. Asking
// for a second send page of the request gets "wallet_relay_busy"; the tablet's page tells
// expiry it saw coming from an end it cannot vouch for, and a cancel that came
// after the claim.
#include "app/startup/app_extensions.h"
#include "app/startup/wallet_setup_app_test.h"
#include "features/wallet/send/wallet_relay_create_controller.h"
#include "features/wallet/send/wallet_relay_list_controller.h"
#include "features/wallet/send/wallet_relay_wait_controller.h"
#include "features/wallet/send/wallet_send_controller.h"
#include "page_parts/wallet/parts/ui/wallet_address_text.h"
#include "platform/wallet_core/wallet_test_data.h"
#include "routing/navigation.h"
#include "services/wallet/state/wallet_channel.h"
#include "services/wallet/state/wallet_store.h"
#include "support/manual_time.h"
#include "widgets/ui/app_notice.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QTest>

namespace zk {
namespace wallet_relay_wiring_test {

// Plays both devices in turn inside one process: `becomeDevice` ends the running composition and
// composes again over another home directory, while the `wallet` peer keeps its requests, calls
// and broadcasts across the switch. The first test carries one request id through three such
// compositions; the second stays on the tablet and lets the peer act as the other device. Pages
// are opened by route and clicked by object name, then checked through their controllers, fetched
// with `page`. Controllers and widgets belong to the composition they came from and must not be
// used after the next switch.
const QString kPassword = QStringLiteral("Wallet#2026");
// The send page's address is compared with this text exactly, letter case included.
const QString kTo = QStringLiteral("0x6Fac4D18c912343BF86fa7049364Dd4E424Ab9C0");

class WalletRelayWiringTest : public test::WalletSetupAppTest {
protected:
    void SetUp() override {
        WalletSetupAppTest::SetUp();
        // The peer reads its time from `peerTime`, so a test can let a request expire with
        // `advance` instead of waiting.
        wallet.nowMs = [this] { return peerTime.clock.nowMs(); };
    }
    // The present composition ends and the device's own home (box, vault) is put in place.
    void becomeDevice(const QString& device) {
        // The gateway binding and the pages are pointed back at the `AuthService` before the
        // session is destroyed, so neither can still refer to it. On a test's first call there may
        // be nothing to end, hence the checks on `session` and `window`.
        if (session) {
            Registry::instance().bind<SessionGateway>(&find<AuthService>());
            AppPages::setSession(&find<AuthService>());
            session.reset();
        }
        if (window) {
            // Events caused by the closing window are handled while the composition still exists;
            // only then is it closed.
            window->close();
            QCoreApplication::processEvents();
            closeComposition();
            // The transport's process state went with the registry.
            Constants::overrideServer(peer.baseUrl());
            // Reports a wired connection whatever network the test machine has.
            NetworkUtil::setProbe([] { return QList<NetworkUtil::ConnKind>{NetworkUtil::ConnKind::ethernet}; });
            AppBuild::setBuild(217);
        }
        // Open boxes belong to the previous device's directory, so they are closed before the
        // directory changes.
        KvBox::closeAll();
        // The home is named after the device, so a device that returns finds its own data: "Zem Ko
        // tablet" gets the same directory on both of its turns.
        const QString home = dir.path() + QLatin1Char('/') + device;
        QDir().mkpath(home + QStringLiteral("/kv"));
        // This changes the whole process's environment and has to come before `composeSignedIn`,
        // so that the new composition starts with the new home.
        qputenv("HOME", home.toUtf8());
        KvBox::setDirectory(home + QStringLiteral("/kv"));
        wallet.device = device;
        composeSignedIn();
    }
    // Puts the wallet straight into the vault without the import page. The key is derived from
    // `kPassword`, so the same password typed into the send page's prompt opens it.
    void becomeWalletDevice() {
        ASSERT_NO_FATAL_FAILURE(becomeDevice(QStringLiteral("Zem Ko desktop")));
        const QByteArray key = test::await(find<WalletPassword>().deriveForNewWallet(sn, kPassword));
        test::await(find<WalletChannel>().walletImport(sn, QString::fromUtf8(test::wallet_data::kAbandon), key));
    }
    // Looks the controller up anew at each poll, because the page may not exist yet or may be
    // replaced meanwhile. `ready` runs once more after the wait, so it must have no side effects.
    // A timeout gives a non-fatal failure and null, so callers assert on the result. `tag` selects
    // among controllers of one type, as the request id does for send pages.
    template <typename C>
    C* page(const std::function<bool(C&)>& ready, const QString& tag = {}) {
        C* found = nullptr;
        EXPECT_TRUE(test::spinUntil([&] {
            found = tryFind<C>(tag);
            return found && ready(*found);
        }, 30000));
        return found && ready(*found) ? found : nullptr;
    }
    // Sends a real mouse click to the widget's centre, which works for widgets that are not
    // buttons. A missing widget gives false, so the caller has to assert.
    bool tap(const QString& name) {
        QWidget* w = shown<QWidget>(name, 10000);
        if (!w) return false;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        return true;
    }
    void confirmDialog() {
        QPushButton* ok = nullptr;
        // Each lookup waits at most 200 ms, so the outer wait can keep to its limit of ten
        // seconds.
        ASSERT_TRUE(test::spinUntil([&] { return (ok = shown<QPushButton>(QStringLiteral("confirm_dialog_ok"), 200)); }, 10000));
        ok->click();
    }
    // One entry for each create call, in the order sent; a body without a `cid` gives an empty
    // string and is still counted.
    QStringList createCids() const {
        QStringList out;
        for (const auto& c : wallet.calls)
            if (c.path == QLatin1String("/wallet/signreq/create")) out << QString::fromStdString(c.body.value("cid", std::string()));
        return out;
    }
    test::ManualTime peerTime{1'750'000'000'000};
};

TEST_F(WalletRelayWiringTest, TheKeylessDeviceAsksTheWalletDeviceSignsAndTheFirstSeesItSent) {
    ASSERT_NO_FATAL_FAILURE(becomeDevice(QStringLiteral("Zem Ko tablet")));
    // The tablet's vault holds no wallet; the account's addresses are known from the peer.
    wallet.registerDemoAddresses(sn);
    ASSERT_TRUE(openRoute(RouteId::mainWalletRelayCreate));
    auto* create = page<WalletRelayCreateController>([](auto& c) { return c.phase().get() == WalletRelayCreatePhase::form; });
    ASSERT_TRUE(create) << (tryFind<WalletRelayCreateController>() ? tryFind<WalletRelayCreateController>()->error().get().toStdString() : "");
    // The asset sheet: Tether, then Ether, on the Ethereum tab.
    ASSERT_TRUE(tap(QStringLiteral("wallet_relay_asset")));
    QWidget* sheet = shown<QWidget>(QStringLiteral("wallet_asset_sheet"), 10000);
    ASSERT_TRUE(sheet);
    // An asset id is the network, a bar and the contract. Ether has no contract, so its id further
    // down is just "eth|".
    const QString usdt = QStringLiteral("eth|0xdAC17F958D2ee523a2206206994597C13D831ec7");
    ASSERT_TRUE(tap(QStringLiteral("wallet_relay_asset_") + usdt));
    ASSERT_TRUE(test::spinUntil([&] { return create->asset().get() && create->asset().get()->id() == usdt; }));
    // Opens the sheet a second time to change the choice; the request is then made for Ether, 0.01
    // of it.
    ASSERT_TRUE(tap(QStringLiteral("wallet_relay_asset")));
    ASSERT_TRUE(tap(QStringLiteral("wallet_relay_asset_eth|")));
    ASSERT_TRUE(test::spinUntil([&] { return create->asset().get() && create->asset().get()->id() == QLatin1String("eth|"); }));
    EXPECT_TRUE(shown<QWidget>(QStringLiteral("wallet_relay_scan"))) << "a typed recipient can be scanned";
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_relay_to"), kTo));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_relay_amount"), QStringLiteral("0.01")));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_relay_memo"), QStringLiteral("rent")));
    shot(QStringLiteral("wallet-relay-00-create"));
    // Makes the next create call fail with an error that leaves open whether the request came into
    // being, which puts the page into its uncertain state.
    wallet.failNext.insert(QStringLiteral("signreq/create"), QStringLiteral("wallet.upstream_failed"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_relay_submit")));
    ASSERT_TRUE(test::spinUntil([&] { return create->uncertain().get(); }, 30000));
    // While the outcome is uncertain the recipient is shown as a fixed label, so the retry cannot
    // carry other content under the same `cid`.
    ASSERT_TRUE(shown<QLabel>(QStringLiteral("wallet_relay_to_locked")));
    shot(QStringLiteral("wallet-relay-01-uncertain"));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_relay_submit")));
    auto* wait = page<WalletRelayWaitController>([](auto& w) { return w.request().get().has_value(); });
    ASSERT_TRUE(wait);
    EXPECT_EQ(wait->outcome().get(), WalletRelayWaitOutcome::waiting);
    const QStringList cids = createCids();
    ASSERT_EQ(cids.size(), 2);
    EXPECT_EQ(cids[0], cids[1]) << "the retry of an uncertain create is the same request";
    // Two create calls reached the peer, but only one request exists.
    ASSERT_EQ(wallet.createdSignRequests.size(), 1);
    const QString reqid = wallet.createdSignRequests.first();
    EXPECT_EQ(wait->reqid(), reqid);
    shot(QStringLiteral("wallet-relay-02-wait"));
    ASSERT_TRUE(openRoute(RouteId::mainWalletRelayList));
    auto* readOnly = page<WalletRelayListController>([](auto& l) { return l.phase().get() == WalletRelayListPhase::ready; });
    ASSERT_TRUE(readOnly);
    EXPECT_FALSE(readOnly->canSign().get()) << "this device holds no keys";
    EXPECT_TRUE(shown<AppNotice>(QStringLiteral("wallet_relay_read_only")));
    shot(QStringLiteral("wallet-relay-03-list-read-only"));

    // The desktop with the wallet: a push opens the request's detail.
    ASSERT_NO_FATAL_FAILURE(becomeWalletDevice());
    // Calls the push handler directly, so no notification has to be delivered.
    find<AppExtensions>().push.openWalletRelay(reqid);
    auto* list = page<WalletRelayListController>([](auto& l) { return l.phase().get() == WalletRelayListPhase::ready; });
    ASSERT_TRUE(list) << currentRouteName().toStdString();
    EXPECT_TRUE(list->canSign().get());
    ASSERT_TRUE(shown<QPushButton>(QStringLiteral("wallet_relay_sign"), 10000));
    EXPECT_TRUE(shown<QPushButton>(QStringLiteral("wallet_relay_reject")));
    QCoreApplication::processEvents();
    if (QWidget* sheet = shown<QWidget>(QStringLiteral("app_form_sheet")))  // the sheet lies over the pages
        sheet->grab().save(test::shotPath(QStringLiteral("wallet-relay-04-detail")));
    auto* close = shown<QAbstractButton>(QStringLiteral("app_form_sheet_close"));
    ASSERT_TRUE(close);
    close->click();
    // The sheet must be gone before `back`, which is meant for the list page under it.
    ASSERT_TRUE(test::spinUntil([&] { return !shown<QPushButton>(QStringLiteral("wallet_relay_sign"), 0); }));
    rootRouter()->back();

    // The request's send page, opened by its route; a push for it brings it back, no second page.
    WalletSendPreset preset;
    preset.source = QStringLiteral("relay");
    // The preset carries the request as the peer has it now. `fromJson` gives an optional, so it
    // is checked before the page is opened with it.
    preset.request = WalletRelayRequest::fromJson(wallet.signRequest(reqid));
    ASSERT_TRUE(preset.request);
    ASSERT_TRUE(openRoute(RouteId::mainWalletSendRelay, {}, preset));
    // Send controllers are registered under the request id, so this finds the page of this very
    // request.
    auto* send = page<WalletSendController>([](auto& s) { return s.phase().get() == WalletSendPhase::form; }, reqid);
    ASSERT_TRUE(send) << (tryFind<WalletSendController>(reqid) ? tryFind<WalletSendController>(reqid)->error().get().toStdString() : "");
    EXPECT_EQ(send->address().get(), kTo);
    // Balances arrive after the form is shown; the Ether balance has to be there before the test
    // goes on.
    ASSERT_TRUE(test::spinUntil([&] { return send->balances().get().contains(QStringLiteral("eth")); }));
    shot(QStringLiteral("wallet-relay-05-send"));
    // The push must change nothing: the same stack depth and the same route show that no page was
    // added and none replaced.
    const int depth = rootRouter()->depth();
    find<AppExtensions>().push.openWalletRelay(reqid);
    QCoreApplication::processEvents();
    EXPECT_EQ(rootRouter()->depth(), depth);
    EXPECT_EQ(currentRouteName(), routePath(RouteId::mainWalletSendRelay));

    // The list above it: signing the request there opens no second page.
    const auto toasted = [&] {
        // More than one snackbar may exist at once, so all their labels are searched for the
        // translated text.
        for (QLabel* l : window->findChildren<QLabel*>(QStringLiteral("snackbar_message")))
            if (l->text() == zk::tr(QStringLiteral("wallet_relay_busy"))) return true;
        return false;
    };
    ASSERT_TRUE(openRoute(RouteId::mainWalletRelayList));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_relay_item_") + reqid));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_relay_sign")));
    ASSERT_TRUE(test::spinUntil(toasted, 30000)) << "a second page for the request is refused";
    EXPECT_EQ(currentRouteName(), routePath(RouteId::mainWalletRelayList));
    // The refusal comes before any claim, so the request is still free for the send page that is
    // already open.
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/signreq/claim")), 0);
    // Leaves the list and uncovers the first send page, whose form is used from here on.
    rootRouter()->back();

    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_next")));
    ASSERT_TRUE(shown<QPushButton>(QStringLiteral("wallet_send_confirm"), 30000));
    // The confirm sheet says which device asked.
    auto* banner = shown<AppNotice>(QStringLiteral("wallet_confirm_banner"));
    ASSERT_TRUE(banner);
    QCoreApplication::processEvents();
    if (QWidget* sheet = shown<QWidget>(QStringLiteral("wallet_confirm_sheet")))
        sheet->grab().save(test::shotPath(QStringLiteral("wallet-relay-06-confirm")));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_send_confirm")));
    ASSERT_TRUE(shown<QWidget>(QStringLiteral("wallet_password_prompt"), 30000));
    ASSERT_NO_FATAL_FAILURE(typeInto(QStringLiteral("wallet_pw_input"), kPassword));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_pw_ok")));
    ASSERT_TRUE(test::spinUntil([&] { return send->phase().get() == WalletSendPhase::done; }, 30000)) << send->sendError().get().toStdString();
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/signreq/claim")), 1) << "claimed before signing";
    // Reporting can end later than the page's own `done` phase, so it is waited for separately. At
    // the peer, a claimed request has state 2 and a reported one state 3.
    ASSERT_TRUE(test::spinUntil([&] { return wallet.signRequest(reqid)["state"] == 3; }, 30000)) << "reported";
    EXPECT_EQ(QString::fromStdString(wallet.signRequest(reqid)["txid"].get<std::string>()), send->txid().get());
    // One transfer went out, although the request was opened by push, by route and from the list.
    ASSERT_EQ(wallet.broadcasts.size(), 1);

    // Back on the tablet, its wait page sees the transfer sent.
    ASSERT_NO_FATAL_FAILURE(becomeDevice(QStringLiteral("Zem Ko tablet")));
    WalletRelayWaitArgs args;
    args.reqid = reqid;
    // State 1 is what the opener last knew, a pending request. The page has to learn from the peer
    // that it has been sent since.
    args.state = 1;
    ASSERT_TRUE(openRoute(RouteId::mainWalletRelayWait, {}, args));
    auto* done = page<WalletRelayWaitController>([](auto& w) { return w.outcome().get() == WalletRelayWaitOutcome::done; });
    ASSERT_TRUE(done);
    EXPECT_EQ(shown<WalletAddressText>(QStringLiteral("wallet_relay_txid"))->value(),
              QString::fromStdString(wallet.signRequest(reqid)["txid"].get<std::string>()));
    shot(QStringLiteral("wallet-relay-07-done"));
}

// Each case leaves its page with `back` before the next one opens. The peer's `rejectAsOther` and
// `claimAsOther` stand in for the second device, so no other composition is needed.
TEST_F(WalletRelayWiringTest, TheWaitPageTellsRejectionExpiryUnknownAndACancelAfterTheClaim) {
    ASSERT_NO_FATAL_FAILURE(becomeDevice(QStringLiteral("Zem Ko tablet")));
    wallet.registerDemoAddresses(sn);
    // Creates the request directly at the peer. The `cid` is 21 times "c" and the first digit of
    // the amount, so "1000" ends in 1 and "2000" in 2. Amounts must therefore start with different
    // digits: "1500" would repeat the `cid` of "1000" and count as the same request.
    const auto make = [&](const char* amount) {
        Json body{{"cid", toStd(QStringLiteral("c").repeated(21) + QLatin1String(amount).left(1))},
                  {"net", "mainnet"}, {"network", "eth"}, {"contract", ""}, {"to", toStd(kTo)},
                  {"amount", amount}, {"memo", ""}, {"peer", ""}, {"peer_name", ""}, {"source", "wallet"}};
        wallet.answer(QStringLiteral("/wallet/signreq/create"), body, sn);
        return wallet.createdSignRequests.last();
    };
    const auto waitFor = [&](const QString& reqid, int state) -> WalletRelayWaitController* {
        WalletRelayWaitArgs args;
        args.reqid = reqid;
        args.state = state;
        if (!openRoute(RouteId::mainWalletRelayWait, {}, args)) return nullptr;
        // A page counts as ready when its request has loaded or its outcome is final. The second
        // condition is needed for the last case, where the request stays empty. Comparing the id
        // keeps out a controller left from an earlier case.
        return page<WalletRelayWaitController>([reqid](auto& w) { return w.reqid() == reqid && (w.request().get() || w.terminal()); });
    };

    // Rejected by the wallet device: offered again.
    const QString rejected = make("1000");
    WalletRelayWaitController* w = waitFor(rejected, 1);
    ASSERT_TRUE(w);
    ASSERT_TRUE(wallet.rejectAsOther(rejected));
    ASSERT_TRUE(test::spinUntil([&] { return w->outcome().get() == WalletRelayWaitOutcome::rejected; }, 30000));
    EXPECT_TRUE(shown<QPushButton>(QStringLiteral("wallet_relay_again")));
    shot(QStringLiteral("wallet-relay-08-rejected"));
    rootRouter()->back();

    // Claimed a moment before the cancel: the page shows the claim.
    // The page's watch is held long enough not to learn of the claim before the cancel.
    wallet.watchHoldMs = 60000;
    const QString claimed = make("2000");
    WalletRelayWaitArgs held;
    held.reqid = claimed;
    held.state = 1;
    ASSERT_TRUE(openRoute(RouteId::mainWalletRelayWait, {}, held));
    // Waits for the page only and not for a loaded request as `waitFor` does, since loading could
    // be delayed by the held watch.
    w = page<WalletRelayWaitController>([&](auto& p) { return p.reqid() == claimed; });
    ASSERT_TRUE(w);
    ASSERT_TRUE(shown<QPushButton>(QStringLiteral("wallet_relay_cancel")));
    // The claim is in place at the peer before the cancel is clicked, so the cancel always comes
    // second.
    ASSERT_TRUE(wallet.claimAsOther(claimed));
    ASSERT_NO_FATAL_FAILURE(click(QStringLiteral("wallet_relay_cancel")));
    ASSERT_NO_FATAL_FAILURE(confirmDialog());
    // The message marks the end of the failed cancel; only then is the outcome settled enough to
    // read.
    ASSERT_TRUE(test::spinUntil([&] { return !w->message().get().isEmpty(); }, 30000));
    EXPECT_EQ(w->outcome().get(), WalletRelayWaitOutcome::claimed);
    EXPECT_EQ(w->message().get(), zk::tr(QStringLiteral("wallet_relay_cancel_taken")));
    // The cancel did not undo the claim: the peer still has the request in state 2.
    EXPECT_EQ(wallet.signRequest(claimed)["state"], 2);
    rootRouter()->back();
    // A short hold again, so that the following pages learn of changes quickly.
    wallet.watchHoldMs = 150;

    // Expired at the server while this page watched it pending: believed.
    const QString expiring = make("3000");
    w = waitFor(expiring, 1);
    ASSERT_TRUE(w);
    // Moves the peer's clock by a request's whole lifetime. This has to follow `waitFor`, because
    // the page must have seen the request pending first.
    peerTime.advance(wallet.signRequestLifeMs);
    ASSERT_TRUE(test::spinUntil([&] { return w->terminal(); }, 30000));
    EXPECT_EQ(w->outcome().get(), WalletRelayWaitOutcome::expired);
    rootRouter()->back();
    // The same expiry on a page that never saw it pending: it may have been signed.
    WalletRelayWaitController* unknown = waitFor(expiring, 0);
    ASSERT_TRUE(unknown);
    ASSERT_TRUE(test::spinUntil([&] { return unknown->terminal(); }, 30000));
    EXPECT_FALSE(unknown->request().get()) << "an expired request is never applied";
    EXPECT_EQ(unknown->outcome().get(), WalletRelayWaitOutcome::unknown);
    EXPECT_TRUE(shown<AppNotice>(QStringLiteral("wallet_relay_unknown")));
    shot(QStringLiteral("wallet-relay-09-unknown"));
}

}  // namespace wallet_relay_wiring_test
}  // namespace zk
