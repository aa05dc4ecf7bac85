// Sign requests between devices, headless against the test peer and the real
// vault: the send page signing a request (claim, sign, report), its ownership
// and gate, its rejection; the wait page's states, expiry and backoff on manual
// time; the create page's client ids, payee lock, quick amounts and scan; the
// wait and list pages in the background; the completion reporter; the list's claim.
#include "features/wallet/send/wallet_send_fixture.h"

#include "core/net/app_lifecycle.h"
#include "core/waker.h"
#include "features/wallet/send/ui/wallet_confirm_sheet.h"

#include "core/keep_captures.h"
#include "features/wallet/send/wallet_relay_create_controller.h"
#include "features/wallet/send/wallet_relay_list_controller.h"
#include "features/wallet/send/wallet_relay_nav.h"
#include "features/wallet/send/wallet_relay_wait_controller.h"
#include "services/account/step_up/step_up_rules.h"
#include "services/wallet/state/wallet_relay_completer.h"

namespace zk::test {
namespace wallet_relay_test {

// Runs the controllers behind sign requests against the peer's wallet, with their time taken from
// a clock that a test advances. The ports through which a page reaches the app (confirm, toast,
// open another page) are lambdas that note the call in a list, so a test reads effects instead of
// screens. The pages of a test share one WalletRelayNav, which knows who owns a request, one
// completer, which reports broadcasts, and the stores, which outlive a page. A request is put on
// the peer with request() before a page opens on it; spinUntil then lets replies and background
// work arrive.
class WalletRelayTest : public WalletSendFixture {
protected:
    void SetUp() override {
        // The base comes first because repo, stores, channel and time are used below. A fatal
        // failure in a called function only leaves that function, so the macro is needed to stop
        // this one too.
        ASSERT_NO_FATAL_FAILURE(WalletSendFixture::SetUp());
        // Held watches wait as the peer says (a long poll), so the wait page does not spin.
        peer.setFallback([this](const peer::PeerRequest& request) {
            // Cuts the seven characters of the prefix: "/api/v1/wallet/signreq/list" becomes
            // "/wallet/signreq/list", the form in which the tests count calls.
            const QString path = request.path.mid(int(qstrlen("/api/v1")));
            const Json body = request.body.isEmpty() ? Json::object() : bodyOf(request);
            const peer::SealedReply reply = wallet.answer(path, body, kSn);
            peer::PeerReply out = sealedJsonReply(reply.map);
            out.headerDelayMs = reply.holdMs;
            return out;
        });
        wallet.watchHoldMs = 20;
        // The peer reads the same manual clock as the controllers, so time.advance() makes a
        // request expire on both sides together.
        wallet.nowMs = [this] { return time.clock.nowMs(); };
        WalletRelayRoutes routes;
        // nav asks this before it trusts a registered page. A test closes a route behind nav's
        // back just by removing its id from alive.
        routes.alive = [this](int id) { return alive.contains(id); };
        routes.bringToFront = [this](int id) { fronted << id; };
        // Notes the id even when the route is already gone; the result is true only if it was
        // still alive.
        routes.close = [this](int id) {
            closedRoutes << id;
            return alive.remove(id);
        };
        // "-" stands for a list opened without a request, so both kinds fit in one string list.
        routes.openList = [this](std::optional<QString> id) { listsOpened << id.value_or(QStringLiteral("-")); };
        nav = std::make_unique<WalletRelayNav>(routes);
        WalletRelayCompleterDeps reports;
        reports.repository = repo.get();
        reports.stores = stores.get();
        reports.time = time.source();
        reports.currentSn = [] { return kSn; };
        reports.say = [this](QString text, MessageType) { toasts << text; };
        completer = std::make_unique<WalletRelayCompleter>(reports);
    }
    void TearDown() override {
        // The send pages hold raw pointers to nav and completer. Those are members of this class
        // and are destroyed before the base's members, so the pages in the base's controllers must
        // go here, while both still exist.
        controllers.clear();
        waits.clear();
        WalletSendFixture::TearDown();
    }

    WalletSendDeps relaySendDeps() {
        WalletSendDeps d = deps();
        d.relayNav = nav.get();
        d.completer = completer.get();
        // The body has no co_await, so it reads its captures before control returns to the caller
        // and needs no keepCaptures. The answer is confirmAnswer at the moment of the call.
        d.confirm = [this](ConfirmDialogArgs args) -> QCoro::Task<bool> {
            confirms << args.title;
            co_return confirmAnswer;
        };
        return d;
    }
    WalletRelayDeps relayDeps() {
        WalletRelayDeps d;
        d.repository = repo.get();
        d.stores = stores.get();
        d.channel = channel.get();
        d.nav = nav.get();
        d.completer = completer.get();
        d.time = time.source();
        d.accountSn = [] { return kSn; };
        d.confirm = [this](ConfirmDialogArgs args) -> QCoro::Task<bool> {
            confirms << args.title;
            co_return confirmAnswer;
        };
        d.say = [this](QString text, MessageType) { toasts << text; };
        // Opening a send or wait page is only noted, never done, so a list or create test ends at
        // the hand-over and checks what was passed.
        d.openSend = [this](WalletSendPreset preset) -> QCoro::Task<> {
            sendsOpened << preset.request->reqid;
            co_return;
        };
        d.openWait = [this](WalletRelayWaitArgs args) { waitsOpened << args; };
        return d;
    }

    // A request the account's other device made: ether to the phrase's second address.
    WalletRelayRequest request(const QString& reqid, const QString& amount = QStringLiteral("10000000000000000")) {
        // The amount is in the smallest unit: 10000000000000000 with 18 decimals is 0.01 ETH.
        // created is in seconds while the clock counts milliseconds, hence the division by 1000;
        // the request lasts 600 seconds from then.
        const Json json{{"reqid", toStd(reqid)},   {"state", 1},       {"net", "mainnet"},
                        {"network", "eth"},        {"family", "evm"},  {"contract", ""},
                        {"symbol", "ETH"},         {"decimals", 18},   {"to", toStd(kEvmTo)},
                        {"amount", toStd(amount)}, {"memo", "rent"},   {"peer", ""},
                        {"peer_name", ""},         {"source", "wallet"}, {"from_device", "Zem Ko tablet"},
                        {"from_location", "Penang"}, {"claim_device", ""}, {"txid", ""},
                        {"created", time.clock.nowMs() / 1000}, {"expire_in", 600}};
        wallet.addSignRequest(kSn, json);
        // The returned value keeps the state it was made with. The peer's record moves on by
        // itself, so tests read later states with state().
        return *WalletRelayRequest::fromJson(json);
    }
    // Opens the send page on a request and waits until loading ends, in whatever phase. A refused
    // page is returned too, so callers check phase() before they go on.
    WalletSendController* openRelay(const WalletRelayRequest& r, int pageId) {
        WalletSendPreset preset;
        preset.source = QStringLiteral("relay");
        preset.request = r;
        controllers.push_back(std::make_unique<WalletSendController>(relaySendDeps(), preset));
        WalletSendController* c = controllers.back().get();
        // The route id is set and marked alive before onInit(), because the page makes itself
        // known to nav while it loads and nav may ask about its route.
        c->setRouteId(pageId);
        alive.insert(pageId);
        c->onInit();
        EXPECT_TRUE(spinUntil([c] { return c->phase().get() != WalletSendPhase::loading; }, 20000));
        // Only a page that reached the form gets balances. Waiting for the ether balance keeps a
        // plan made right afterwards from racing with it.
        if (c->phase().get() == WalletSendPhase::form) {
            EXPECT_TRUE(spinUntil([c] { return c->balances().get().contains(QStringLiteral("eth")); }, 20000));
        }
        return c;
    }
    // Needs no address or amount, since the request has already filled and fixed both.
    std::optional<WalletSendPlan> planRelay(WalletSendController* c) { return await(c->next()); }
    // state is what the opener knew of the request: 1 means it was seen waiting, 0 that the page
    // was told nothing, which matters when the request turns out to be expired.
    WalletRelayWaitController* openWait(const QString& reqid, int state = 1) {
        WalletRelayWaitArgs args;
        args.reqid = reqid;
        args.state = state;
        args.net = WalletNet::mainnet;
        waits.push_back(std::make_unique<WalletRelayWaitController>(relayDeps(), args));
        waits.back()->onInit();
        return waits.back().get();
    }
    // The peer's own view: 1 is waiting, 2 claimed, 3 completed; 0 when the record carries no
    // state.
    int state(const QString& reqid) const { return wallet.signRequest(reqid).value("state", 0); }

    const QString kReq = QStringLiteral("0123456789abcdef0123456789abcdef");
    const QString kReq2 = QStringLiteral("fedcba9876543210fedcba9876543210");
    std::unique_ptr<WalletRelayNav> nav;
    std::unique_ptr<WalletRelayCompleter> completer;
    std::vector<std::unique_ptr<WalletRelayWaitController>> waits;
    // The route ids that count as open. Routes exist only as numbers here.
    QSet<int> alive;
    QList<int> fronted;
    QList<int> closedRoutes;
    QStringList listsOpened;
    QStringList confirms;
    QStringList sendsOpened;
    QList<WalletRelayWaitArgs> waitsOpened;
    bool confirmAnswer = true;
};

// Follows one request through the whole path: load, plan, claim, sign, broadcast, report. The
// claim happens within confirmAndSettle(), not when the page opens.
TEST_F(WalletRelayTest, TheSendPageClaimsSignsBroadcastsAndReportsARequest) {
    const WalletRelayRequest r = request(kReq);
    WalletSendController* page = openRelay(r, 1);
    ASSERT_EQ(page->phase().get(), WalletSendPhase::form) << page->error().get().toStdString();
    EXPECT_EQ(page->assets().get().size(), 1) << "only the request's own asset";
    EXPECT_EQ(page->address().get(), kEvmTo);
    EXPECT_EQ(page->amount().get(), QStringLiteral("0.01"));
    // Both setters are called with values that differ from the request, so a form that took them
    // would show 5 and the Tron address below.
    page->setAmount(QStringLiteral("5"));
    page->setAddress(kTronTo);
    EXPECT_EQ(page->amount().get(), QStringLiteral("0.01")) << "the amount is the request's";
    EXPECT_EQ(page->address().get(), kEvmTo);
    EXPECT_TRUE(nav->sendOpen(kReq));

    const std::optional<WalletSendPlan> plan = planRelay(page);
    ASSERT_TRUE(plan) << page->formError().get().toStdString();
    ASSERT_TRUE(confirmAndSettle(page, *plan)) << page->confirmError().get().toStdString();
    ASSERT_EQ(page->phase().get(), WalletSendPhase::done) << page->sendError().get().toStdString();
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/signreq/claim")), 1);
    ASSERT_EQ(wallet.broadcasts.size(), 1);
    // The report reaches the server in the background; the record then goes.
    ASSERT_TRUE(spinUntil([&] { return state(kReq) == 3; }));
    EXPECT_EQ(QString::fromStdString(wallet.signRequest(kReq)["txid"].get<std::string>()), page->txid().get());
    // A second wait is needed: the server reaches state 3 before its reply has come back and
    // cleared the local record of the owed report.
    EXPECT_TRUE(spinUntil([&] { return stores->of(kSn).relayDone().isEmpty(); }));
    EXPECT_TRUE(stores->of(kSn).pending().isEmpty());
    EXPECT_EQ(nav->ownerOf(kReq), nullptr) << "the broadcast released the request";
    // Ownership already ended with the broadcast; the page's registration as an open send page is
    // a separate entry, which must be gone after closing.
    close(page);
    EXPECT_FALSE(nav->sendOpen(kReq));
}

TEST_F(WalletRelayTest, OnlyOnePageOwnsARequestAndASecondPageGetsBusy) {
    const WalletRelayRequest r = request(kReq);
    WalletSendController* first = openRelay(r, 1);
    const std::optional<WalletSendPlan> plan = planRelay(first);
    ASSERT_TRUE(plan);
    // Fails a single broadcast. By then the transfer is signed and saved, so the page ends in
    // retry and not in an error that would let the user sign anew.
    wallet.failNext.insert(QStringLiteral("broadcast"), QStringLiteral("wallet.upstream"));
    ASSERT_TRUE(confirmAndSettle(first, *plan));
    ASSERT_EQ(first->phase().get(), WalletSendPhase::retry);
    EXPECT_EQ(nav->ownerOf(kReq), first) << "an upstream failure keeps the request";

    WalletSendController* second = openRelay(r, 2);
    EXPECT_EQ(second->phase().get(), WalletSendPhase::error);
    EXPECT_EQ(second->error().get(), QStringLiteral("wallet_relay_busy"));
    EXPECT_EQ(nav->ownerOf(kReq), first) << "the refused page leaves the owner alone";

    close(first);
    // The refused page can load again once the owner is closed. It now finds the saved transfer
    // and goes straight to retry, past the form.
    await(second->load());
    ASSERT_EQ(second->phase().get(), WalletSendPhase::retry) << second->error().get().toStdString();
    EXPECT_TRUE(second->restored().get()) << "the saved transfer of the request, never signed again";
    await(second->retrySend());
    EXPECT_EQ(second->phase().get(), WalletSendPhase::done);
    // Counted over both pages: the first signed once, the second sent the same signed transfer.
    // The failed attempt is not among the peer's broadcasts.
    EXPECT_EQ(signs, 1);
    EXPECT_EQ(wallet.broadcasts.size(), 1);
}

// Writes the local record of an earlier broadcast by hand and then opens a page on the same
// request. That record alone must keep the page from its form, although the peer still shows the
// request as waiting.
TEST_F(WalletRelayTest, TheGateRefusesARequestAlreadySentHere) {
    struct Case {
        const char* name;
        bool unreportable;
        const char* text;
    };
    for (const Case& c : {Case{"report still owed", false, "wallet_relay_sent"},
                          Case{"report refused", true, "wallet_relay_sent_unreported"}}) {
        SCOPED_TRACE(c.name);
        stores->of(kSn).markRelayBroadcast(QStringLiteral("eth"), kReq, QStringLiteral("0x") + QString(64, u'a'),
                                           time.clock.nowMs(), c.unreportable);
        // Counted before the page opens, since the report may go out while the page loads.
        const int completes = wallet.count(QStringLiteral("/wallet/signreq/complete"));
        WalletSendController* page = openRelay(request(kReq), 1);
        EXPECT_EQ(page->phase().get(), WalletSendPhase::error);
        EXPECT_EQ(page->error().get(), QString::fromLatin1(c.text));
        if (!c.unreportable)
            EXPECT_TRUE(spinUntil([&] { return wallet.count(QStringLiteral("/wallet/signreq/complete")) > completes; }))
                << "the owed report is sent again";
        // Both cases use kReq. A report still running could settle or change the record while the
        // next case sets up its own, so the completer has to be idle before the record is cleared.
        ASSERT_TRUE(spinUntil([&] { return !completer->running(); }));
        close(page);
        stores->of(kSn).clearRelayDone(kReq);
    }
}

TEST_F(WalletRelayTest, RejectingClosesOnlyWhenTheServerSettledIt) {
    struct Case {
        const char* name;
        const char* key;  // "" for success
        bool closes;
        bool toast;
        bool unknown;
    };
    // The first three close the page because the request can no longer be waiting. A rate limit or
    // a closed feature is a plain refusal, told in a toast while the page stays. After an upstream
    // failure nobody knows whether the rejection arrived, so the page stays and says so.
    const Case cases[] = {
        {"accepted", "", true, false, false},
        {"already expired", "wallet.sign_request_expired", true, false, false},
        {"state moved on", "wallet.sign_request_state", true, false, false},
        {"rate limited", "system.rate_limit", false, true, false},
        {"feature off", "system.domain_closed", false, true, false},
        {"upstream", "wallet.upstream_failed", false, false, true},
    };
    int page = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        closedRoutes.clear();
        // Gives each case its own 32-digit id: page 10 becomes zeros ending in "a", page 15 zeros
        // ending in "f". The attempt used up by one case thus cannot touch the next.
        const QString reqid = QString::number(page, 16).rightJustified(32, u'0');
        WalletSendController* p = openRelay(request(reqid), page);
        ASSERT_EQ(p->phase().get(), WalletSendPhase::form);
        ASSERT_TRUE(p->canRejectRelay());
        if (*c.key) wallet.failNext.insert(QStringLiteral("signreq/reject"), QString::fromLatin1(c.key));
        await(p->rejectRelay());
        EXPECT_EQ(!closedRoutes.isEmpty(), c.closes);
        EXPECT_EQ(!toasts.isEmpty(), c.toast);
        EXPECT_EQ(p->rejectError().get() == QStringLiteral("wallet_relay_reject_unknown"), c.unknown);
        EXPECT_FALSE(p->canRejectRelay()) << "one rejection attempt per page";
        EXPECT_FALSE(await(p->next())) << "a page that tried to reject no longer prepares";
        // next() has to give up without leaving the preparing flag on, or the page would look busy
        // for good.
        EXPECT_FALSE(p->preparing().get());
        close(p);
        ++page;
    }
    // Any pending record of the account, of another network too, hides the action.
    WalletSendController* p = openRelay(request(kReq), 99);
    // Shares only the account with the page: another network, another net and another asset. It is
    // stored after the page opened, so canRejectRelay() has to look at the store when it is asked.
    WalletPendingTx other;
    other.network = QStringLiteral("tron");
    other.family = QStringLiteral("tron");
    other.raw = QStringLiteral("{}");
    other.to = kTronTo;
    other.amount = QStringLiteral("1");
    other.symbol = QStringLiteral("TRX");
    other.decimals = 6;
    other.txid = QString(64, u'b');
    other.net = QStringLiteral("testnet");
    stores->of(kSn).setPending(other);
    EXPECT_FALSE(p->canRejectRelay());
}

// Moves the request forward through the peer as another device would, and then feeds the page an
// older state to show that its outcome only advances.
TEST_F(WalletRelayTest, TheWaitPageFollowsTheStatesAndNeverGoesBack) {
    request(kReq);
    int sent = 0;
    WalletRelayWaitArgs args;
    args.reqid = kReq;
    args.state = 1;
    args.net = WalletNet::mainnet;
    args.preset = WalletSendPreset{};
    // The opener's callback. It may run once in all, however often the finished state is read
    // again.
    args.preset->onSent = [&](const WalletTransferOutcome& o) {
        ++sent;
        EXPECT_EQ(o.txid, QStringLiteral("0x") + QString(64, u'c'));
    };
    // Built by hand because openWait() takes no preset.
    waits.push_back(std::make_unique<WalletRelayWaitController>(relayDeps(), args));
    WalletRelayWaitController* w = waits.back().get();
    w->onInit();
    ASSERT_TRUE(spinUntil([&] { return w->request().get().has_value(); }));
    EXPECT_EQ(w->outcome().get(), WalletRelayWaitOutcome::waiting);
    ASSERT_TRUE(wallet.claimAsOther(kReq));
    ASSERT_TRUE(spinUntil([&] { return w->outcome().get() == WalletRelayWaitOutcome::claimed; }));
    EXPECT_EQ(w->request().get()->claimDevice, QStringLiteral("Zem Ko phone"));
    await(w->cancel());
    EXPECT_EQ(w->outcome().get(), WalletRelayWaitOutcome::claimed) << "cancel is offered only while waiting";
    // A stale answer of an earlier state is ignored.
    Json old = wallet.signRequest(kReq);
    old["state"] = 1;
    wallet.addSignRequest(kSn, old);
    await(w->refreshNow());
    EXPECT_EQ(w->outcome().get(), WalletRelayWaitOutcome::claimed);
    // Puts the record back to claimed, so that the peer can complete it as a request normally
    // goes, from 2 to 3.
    old["state"] = 2;
    wallet.addSignRequest(kSn, old);
    ASSERT_TRUE(wallet.completeAsOther(kReq, QStringLiteral("0x") + QString(64, u'c')));
    ASSERT_TRUE(spinUntil([&] { return w->outcome().get() == WalletRelayWaitOutcome::done; }));
    // Reads the completed request once more; a callback tied to the answer and not to the change
    // of outcome would bring sent to 2.
    await(w->refreshNow());
    EXPECT_EQ(sent, 1) << "the opener learns of the transfer once";
    EXPECT_TRUE(w->terminal());
    EXPECT_FALSE(w->canAgain());
}

// Uses the five-minute limit from both sides: 240 seconds after the last look lies inside the
// limit of 300 and ends as expired, 600 seconds lies outside and ends as unknown.
TEST_F(WalletRelayTest, ExpiryIsBelievedOnlyWithinFiveMinutesOfSeeingItPending) {
    struct Case {
        const char* name;
        qint64 passMs;
        WalletRelayWaitOutcome outcome;
    };
    int n = 1;
    for (const Case& c : {Case{"within five minutes", 240000, WalletRelayWaitOutcome::expired},
                          Case{"ten minutes later", 600000, WalletRelayWaitOutcome::unknown}}) {
        SCOPED_TRACE(c.name);
        const QString reqid = QString::number(n++).rightJustified(32, u'0');
        Json json = wallet.signRequest(request(reqid).reqid);
        // One second less than the time that will pass: 240000 ms gives 239 s and 600000 ms gives
        // 599 s, so the request is already over at the next look in both cases.
        json["expire_in"] = c.passMs / 1000 - 1;
        wallet.addSignRequest(kSn, json);
        WalletRelayWaitController* w = openWait(reqid);
        ASSERT_TRUE(spinUntil([&] { return w->request().get().has_value(); }));
        // The loop has to stop before time moves. A watch answered in between would see the
        // request pending again and renew the moment the limit is counted from.
        w->setShown(false);
        ASSERT_TRUE(spinUntil([&] { return !w->looping(); }));
        time.advance(c.passMs);
        w->setShown(true);
        ASSERT_TRUE(spinUntil([&] { return w->terminal(); }));
        EXPECT_EQ(w->outcome().get(), c.outcome);
        EXPECT_EQ(w->canAgain(), c.outcome == WalletRelayWaitOutcome::expired);
    }
    // A page that was not given the pending state never believes expiry.
    const QString reqid = QStringLiteral("9").rightJustified(32, u'0');
    Json json = wallet.signRequest(request(reqid).reqid);
    // Expired from the first answer on. With state 0 the page has never known the request to be
    // waiting, so it has nothing to set the expiry against.
    json["expire_in"] = 0;
    wallet.addSignRequest(kSn, json);
    WalletRelayWaitController* w = openWait(reqid, 0);
    ASSERT_TRUE(spinUntil([&] { return w->terminal(); }));
    EXPECT_EQ(w->outcome().get(), WalletRelayWaitOutcome::unknown);
}

// The wait doubles with each unusable answer: 3000, 6000, 12000 ms. Each step advances the clock
// by exactly the current wait, which is what lets the next watch go out.
TEST_F(WalletRelayTest, UnusableWatchAnswersBackOffAndAUsableOneStartsAgain) {
    request(kReq);
    // failNext holds one failure per path: each is put in before the watch it fails.
    wallet.failNext.insert(QStringLiteral("signreq/watch"), QStringLiteral("system.busy"));
    WalletRelayWaitController* w = openWait(kReq);
    ASSERT_TRUE(spinUntil([&] { return w->backoffMs() == 3000; }));
    EXPECT_EQ(w->message().get(), QStringLiteral("wallet_relay_unsure"));
    wallet.failNext.insert(QStringLiteral("signreq/watch"), QStringLiteral("system.busy"));
    time.advance(3000);
    ASSERT_TRUE(spinUntil([&] { return w->backoffMs() == 6000; }));
    wallet.failNext.insert(QStringLiteral("signreq/watch"), QStringLiteral("system.busy"));
    time.advance(6000);
    ASSERT_TRUE(spinUntil([&] { return w->backoffMs() == 12000; }));
    // No failure is put in this time, so the watch is answered properly and clears the wait and
    // the message together.
    time.advance(12000);
    ASSERT_TRUE(spinUntil([&] { return !w->backoffMs() && w->request().get(); }));
    EXPECT_TRUE(w->message().get().isEmpty());
}

TEST_F(WalletRelayTest, CancellingAfterTheClaimShowsTheClaimedState) {
    request(kReq);
    WalletRelayWaitController* w = openWait(kReq);
    ASSERT_TRUE(spinUntil([&] { return w->request().get().has_value(); }));
    ASSERT_TRUE(wallet.claimAsOther(kReq));
    // The claim happened while the page still shows waiting.
    await(w->cancel());
    EXPECT_EQ(w->outcome().get(), WalletRelayWaitOutcome::claimed);
    EXPECT_EQ(w->message().get(), QStringLiteral("wallet_relay_cancel_taken"));
    EXPECT_EQ(state(kReq), 2);
}

// The client id names one intent to create a request. While it is unknown whether a create
// arrived, a repeat must carry the same id and the same form; a new id comes only when the user
// gives the attempt up.
TEST_F(WalletRelayTest, TheCreatePageKeepsTheClientIdWhileTheOutcomeIsUncertain) {
    QList<Json> bodies;
    std::optional<Result> next;
    WalletRelayDeps d = relayDeps();
    // Stands in for the step-up check. It notes each body, then returns the answer prepared in
    // next or, without one, really posts to the peer.
    d.stepUp = keepCaptures([&](QString path, Json body, std::function<void()> onLastRound, std::function<void()>) -> QCoro::Task<std::optional<Result>> {
        bodies << body;
        if (onLastRound) onLastRound();
        if (next) {
            // Taken out as it is used, so a prepared answer serves one submit and the following
            // one reaches the peer.
            std::optional<Result> out = std::exchange(next, std::nullopt);
            co_return out;
        }
        Result answer = co_await repo->begin(path, body);
        co_return answer;
    });
    const auto ether = [](const WalletRelayCreateController& c) {
        // An empty contract marks the network's own coin, so this finds ether and not a token on
        // the same network.
        for (const WalletSendAsset& a : c.assets().get())
            if (a.network.key == QLatin1String("eth") && a.token.contract.isEmpty()) return a;
        return WalletSendAsset{};
    };
    WalletRelayCreateController create(d);
    await(create.load());
    ASSERT_EQ(create.phase().get(), WalletRelayCreatePhase::form) << create.error().get().toStdString();
    create.select(ether(create));
    create.setAddress(kEvmTo);
    create.setAmount(QStringLiteral("0.5"));
    QString memo;
    // Each of these characters takes two UTF-16 units, so the memo has a QString size of 128 but
    // only 64 code points. One more "x" makes 65 and is too long: the limit counts code points.
    for (int i = 0; i < 64; ++i) memo += QString::fromUcs4(U"\U0001F600", 1);
    create.setMemo(memo);
    EXPECT_TRUE(create.canSubmit()) << "64 code points outside the basic plane fit";
    create.setMemo(memo + QStringLiteral("x"));
    EXPECT_TRUE(create.memoTooLong());
    EXPECT_FALSE(create.canSubmit());
    create.setMemo(memo);
    ASSERT_TRUE(create.canSubmit());

    // This answer never reached the peer, yet the page cannot tell. It has to treat the create as
    // possibly done and lock the form.
    next = Result::fromMap(Json{{"state", -1}, {"key", "wallet.upstream_failed"}, {"message", "later"}});
    await(create.submit());
    EXPECT_TRUE(create.uncertain().get());
    create.setAmount(QStringLiteral("9"));
    EXPECT_EQ(create.amount().get(), QStringLiteral("0.5")) << "the form is locked";
    await(create.submit());
    ASSERT_EQ(bodies.size(), 2);
    EXPECT_EQ(bodies[0]["cid"], bodies[1]["cid"]) << "the same intent keeps its client id";
    // 0.5 ETH in the smallest unit, 0.5 times 10 to the 18th; the attempted change to 9 left no
    // trace in the second body.
    EXPECT_EQ(bodies[1]["amount"], "500000000000000000");
    ASSERT_EQ(waitsOpened.size(), 1);
    // Two submits but one request on the peer, since the first was answered by the prepared
    // failure.
    EXPECT_EQ(wallet.createdSignRequests.size(), 1);
    EXPECT_EQ(waitsOpened.first().reqid, wallet.createdSignRequests.first());
    EXPECT_TRUE(waitsOpened.first().pushed);

    // A reply without a usable id stays on the page; after abandoning, a new id.
    WalletRelayCreateController again(d);
    await(again.load());
    again.select(ether(again));
    again.setAddress(kEvmTo);
    again.setAmount(QStringLiteral("0.5"));
    next = Result::fromMap(Json{{"state", 1}, {"value", {{"reqid", "ABC"}}}});
    await(again.submit());
    EXPECT_EQ(again.submitError().get(), QStringLiteral("wallet_send_bad_reply"));
    next = Result::fromMap(Json{{"state", -1}, {"key", "system.rate_limit"}, {"message", "slow down"}});
    await(again.submit());
    EXPECT_FALSE(again.uncertain().get()) << "a refused create made nothing";
    next = notKnownOutcome();
    await(again.submit());
    EXPECT_TRUE(again.uncertain().get()) << "the verified post got no answer";
    // An empty result, not an empty optional: the port returns it as the answer and does not post.
    // It says nothing about the outcome, so the uncertainty has to remain.
    next = Result();
    await(again.submit());
    ASSERT_TRUE(again.uncertain().get());
    const QString held = again.cid();
    await(again.abandon());
    EXPECT_FALSE(again.uncertain().get());
    EXPECT_NE(again.cid(), held);
}

TEST_F(WalletRelayTest, TheCreatePageNarrowsToThePayeeAndItsLock) {
    const QString usdt = QStringLiteral("0xdAC17F958D2ee523a2206206994597C13D831ec7");
    // A lock always has a family and an address. An empty network or contract leaves that part
    // open, so the same helper makes a lock on an address alone and one on a single token.
    const auto lockOf = [](const QString& address, const char* network = "", const QString& contract = {}) {
        WalletLockTo lock;
        lock.family = QStringLiteral("evm");
        lock.address = address;
        lock.network = QString::fromLatin1(network);
        lock.contract = contract;
        return lock;
    };
    struct Case {
        const char* name;
        std::optional<WalletLockTo> lock;
        QString error;         // "" for the form
        QStringList families;  // of the offered assets
        QStringList ids;       // when only these may be offered
    };
    // Expected ids have the form network, bar, contract. The token lock is given in lower case but
    // the offered id keeps the configured spelling, so the match has to ignore case.
    const Case cases[] = {
        {"no lock: the families the payee registered", std::nullopt, {}, {"evm", "tron"}, {}},
        {"the payee's own address, any case", lockOf(kEvmTo.toLower()), {}, {"evm"}, {}},
        {"an address the payee did not register", lockOf(QStringLiteral("0x9858EfFD232B4033E47d90003D41EC34EcaEda94")),
         QStringLiteral("wallet_send_lock_mismatch"), {}, {}},
        {"a token of one network", lockOf(kEvmTo, "eth", usdt.toLower()), {}, {"evm"}, {QStringLiteral("eth|") + usdt}},
        {"a token nobody configured", lockOf(kEvmTo, "eth", QStringLiteral("0x") + QString(40, u'd')),
         QStringLiteral("wallet_send_lock_token"), {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WalletSendPreset preset;
        preset.peer = kPeerSn;
        preset.name = QStringLiteral("Mei");
        preset.source = QStringLiteral("chat");
        preset.lock = c.lock;
        WalletRelayCreateController create(relayDeps(), preset);
        await(create.load());
        if (!c.error.isEmpty()) {
            EXPECT_EQ(create.phase().get(), WalletRelayCreatePhase::error);
            EXPECT_EQ(create.error().get(), c.error);
            continue;
        }
        ASSERT_EQ(create.phase().get(), WalletRelayCreatePhase::form) << create.error().get().toStdString();
        QSet<QString> families;
        QStringList ids;
        for (const WalletSendAsset& a : create.assets().get()) {
            families.insert(a.network.family);
            ids << a.id();
        }
        // Compared as sets: several assets of a family count once, while a family too many or too
        // few fails the case.
        EXPECT_EQ(families, QSet<QString>(c.families.begin(), c.families.end()));
        if (!c.ids.isEmpty()) {
            EXPECT_EQ(ids, c.ids);
        }
        // The address follows the selected asset's family. Only evm and tron can occur here, which
        // is why two choices are enough.
        const QString family = create.asset().get()->network.family;
        EXPECT_EQ(create.address().get(), family == QLatin1String("evm") ? kEvmTo : kTronTo) << "the payee's address";
        create.setAddress(kBtcTo);
        EXPECT_EQ(create.address().get(), family == QLatin1String("evm") ? kEvmTo : kTronTo) << "a payee's address is fixed";
        EXPECT_FALSE(create.canScan());
    }
}

TEST_F(WalletRelayTest, TheCreatePageOffersQuickAmountsForATipAndScansARecipient) {
    WalletSendPreset tip;
    tip.peer = kPeerSn;
    tip.source = QStringLiteral("news");
    tip.net = WalletNet::mainnet;
    tip.amountPresets = true;
    WalletRelayCreateController create(relayDeps(), tip);
    await(create.load());
    ASSERT_EQ(create.phase().get(), WalletRelayCreatePhase::form) << create.error().get().toStdString();
    // Returns the symbol that is selected afterwards, so an asset that is not offered shows up as
    // a failed comparison in the caller.
    const auto pick = [&](const char* network, const char* symbol) {
        for (const WalletSendAsset& a : create.assets().get())
            if (a.network.key == QLatin1String(network) && a.token.symbol == QLatin1String(symbol)) create.select(a);
        return create.asset().get()->token.symbol;
    };
    ASSERT_EQ(pick("eth", "USDT"), QStringLiteral("USDT"));
    // USDT has six decimals, so these are 1, 5, 10 and 50 USDT in the smallest unit.
    EXPECT_EQ(create.presetAmounts(),
              (QStringList{QStringLiteral("1000000"), QStringLiteral("5000000"), QStringLiteral("10000000"),
                           QStringLiteral("50000000")}));
    ASSERT_EQ(pick("eth", "ETH"), QStringLiteral("ETH"));
    EXPECT_TRUE(create.presetAmounts().isEmpty()) << "ether has none";
    WalletRelayCreateController plain(relayDeps());
    await(plain.load());
    for (const WalletSendAsset& a : plain.assets().get())
        if (a.network.key == QLatin1String("eth") && a.token.symbol == QLatin1String("USDT")) plain.select(a);
    EXPECT_TRUE(plain.presetAmounts().isEmpty()) << "only a preset that asks for them";

    // A scan fills the typed recipient; a second tap while the scanner is open asks nothing.
    Waker release(nullptr);
    int asked = 0;
    WalletRelayDeps d = relayDeps();
    d.pickScan = keepCaptures([&]() -> QCoro::Task<std::optional<QString>> {
        ++asked;
        co_await release.next();
        co_return QStringLiteral("ethereum:") + kEvmTo + QStringLiteral("?value=1e16");
    });
    WalletRelayCreateController scanning(d);
    await(scanning.load());
    ASSERT_TRUE(scanning.canScan());
    // Started but not awaited: it runs up to the release and stays there. The second call returns
    // at once with nothing, and asked stays at 1.
    auto first = scanning.scan();
    EXPECT_EQ(await(scanning.scan()), std::nullopt);
    release.notify();
    // The scanned text is a payment link with a query; only the address in it is returned and
    // filled in.
    EXPECT_EQ(await(std::move(first)), kEvmTo);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(scanning.address().get(), kEvmTo);
    EXPECT_EQ(scanning.applyScanned(kTronTo), kTronTo);

    // The asset tile's sheet is the page's port; its answer is selected.
    QList<WalletAssetSheet> sheets;
    // Answers with the first Tron asset, which the page must then select. Noting the whole sheet
    // lets the test compare the offered assets with the page's own.
    d.pickAsset = [&](WalletAssetSheet sheet) -> QCoro::Task<std::optional<WalletSendAsset>> {
        sheets << sheet;
        for (const WalletSendAsset& a : sheet.assets)
            if (a.network.key == QLatin1String("tron")) co_return a;
        co_return std::nullopt;
    };
    WalletRelayCreateController picking(d);
    await(picking.load());
    await(picking.pickAsset());
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets[0].prefix, QStringLiteral("wallet_relay_asset_"));
    EXPECT_EQ(sheets[0].assets, picking.assets().get());
    ASSERT_TRUE(picking.asset().get());
    EXPECT_EQ(picking.asset().get()->network.key, QStringLiteral("tron"));
}

// A page works only while the app is in front and the page itself is shown. The test changes the
// two conditions one at a time and reads the peer's call counts to see who still asks.
TEST_F(WalletRelayTest, TheWaitAndListPagesStopInTheBackgroundAndLookAgainInFront) {
    AppLifecycle lifecycle(&time.clock);
    WalletRelayDeps d = relayDeps();
    d.lifecycle = &lifecycle;
    request(kReq);
    WalletRelayWaitArgs args;
    args.reqid = kReq;
    args.state = 1;
    args.net = WalletNet::mainnet;
    waits.push_back(std::make_unique<WalletRelayWaitController>(d, args));
    WalletRelayWaitController* w = waits.back().get();
    w->onInit();
    ASSERT_TRUE(spinUntil([&] { return w->request().get().has_value(); }));
    WalletRelayListController list(d);
    list.onInit();
    ASSERT_TRUE(spinUntil([&] { return list.phase().get() == WalletRelayListPhase::ready; }));
    ASSERT_TRUE(list.timerRunning());

    lifecycle.stateChange(AppLifecycle::State::paused);
    EXPECT_FALSE(list.timerRunning());
    EXPECT_FALSE(w->foreground());
    // The list stops its timer at once, but a watch may still be held by the peer, so the loop's
    // end has to be waited for. The counts below are taken only after that.
    ASSERT_TRUE(spinUntil([&] { return !w->looping(); })) << "the watch ends in the background";
    const int watches = wallet.count(QStringLiteral("/wallet/signreq/watch"));
    const int lists = wallet.count(QStringLiteral("/wallet/signreq/list"));
    // Three refresh periods pass, so a timer left running would have asked for the list by now.
    time.advance(WalletRelayListController::kRefreshMs * 3);
    QCoreApplication::processEvents();
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/signreq/list")), lists) << "no refresh in the background";
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/signreq/watch")), watches);
    lifecycle.stateChange(AppLifecycle::State::inactive);
    EXPECT_FALSE(list.timerRunning()) << "inactive changes nothing";

    // Claimed meanwhile: back in front both look at once.
    ASSERT_TRUE(wallet.claimAsOther(kReq));
    lifecycle.stateChange(AppLifecycle::State::resumed);
    EXPECT_TRUE(list.timerRunning());
    ASSERT_TRUE(spinUntil([&] { return wallet.count(QStringLiteral("/wallet/signreq/list")) > lists; }));
    ASSERT_TRUE(spinUntil([&] { return w->outcome().get() == WalletRelayWaitOutcome::claimed; }));
    // Hidden behind another page while in front: still stopped until shown.
    list.setShown(false);
    lifecycle.stateChange(AppLifecycle::State::hidden);
    lifecycle.stateChange(AppLifecycle::State::resumed);
    EXPECT_FALSE(list.timerRunning()) << "a hidden page stays stopped";
    list.setShown(true);
    EXPECT_TRUE(list.timerRunning());
    list.onClose();
    // w stays in waits until TearDown, longer than the local lifecycle it was given, so it is
    // closed here.
    w->onClose();
}

TEST_F(WalletRelayTest, ARequestTheBalanceCannotPayShowsTheRelayShortfallAndNoRecalculation) {
    // 1.25 ETH, the whole balance, so the fee cannot be paid. On the user's own transfer the sheet
    // would offer a recalculation; here that would change the amount the other device asked for.
    const WalletRelayRequest r = request(kReq, QStringLiteral("1250000000000000000"));
    WalletSendController* page = openRelay(r, 1);
    ASSERT_EQ(page->phase().get(), WalletSendPhase::form) << page->error().get().toStdString();
    const std::optional<WalletSendPlan> plan = planRelay(page);
    ASSERT_TRUE(plan) << page->formError().get().toStdString();
    ASSERT_TRUE(plan->shortfall) << "the whole balance leaves nothing for the fee";
    WalletConfirmSheet sheet(*page, plan->serial);
    EXPECT_TRUE(sheet.findChild<QWidget*>(QStringLiteral("wallet_confirm_short")));
    EXPECT_TRUE(sheet.findChild<QWidget*>(QStringLiteral("wallet_confirm_relay_short")));
    EXPECT_FALSE(sheet.findChild<QWidget*>(QStringLiteral("wallet_confirm_recalc"))) << "the request fixed the amount";
    EXPECT_TRUE(sheet.findChild<QWidget*>(QStringLiteral("wallet_confirm_banner")));
    // The controller refuses by itself too, not only the sheet by leaving out its button.
    EXPECT_FALSE(await(page->recalcAll(*plan)));
    EXPECT_FALSE(sheet.confirmButton()->isEnabled());
}

// Drives flush() by hand and moves the clock between calls. A report ends settled, waiting for
// another try, or marked as refused for good, and each flush acts only on records that are due.
TEST_F(WalletRelayTest, TheReporterSettlesRetriesAndMarksRefusedIds) {
    WalletStore s = stores->of(kSn);
    request(kReq);
    request(kReq2);
    ASSERT_TRUE(wallet.claimAsOther(kReq, QStringLiteral("Zem Ko desktop")));
    s.markRelayBroadcast(QStringLiteral("eth"), kReq, QStringLiteral("0x") + QString(64, u'd'), time.clock.nowMs());
    s.markRelayBroadcast(QStringLiteral("eth"), kReq2, QStringLiteral("0x") + QString(64, u'e'), time.clock.nowMs());
    // kReq2 is still pending at the server: "wallet.sign_request_state" settles it too.
    wallet.failNext.insert(QStringLiteral("signreq/complete"), QStringLiteral("wallet.upstream_failed"));
    await(completer->flush(kSn));
    EXPECT_EQ(state(kReq), 1 + 1) << "the first report failed";
    EXPECT_EQ(completer->retryInMs(kSn, kReq), 3000);
    EXPECT_EQ(s.relayDone().size(), 1) << "the second report was settled";
    // 2000 of the 3000 ms have passed, so flush() must leave the record alone; the further 1000
    // below makes it due.
    time.advance(2000);
    const int before = wallet.count(QStringLiteral("/wallet/signreq/complete"));
    await(completer->flush(kSn));
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/signreq/complete")), before) << "skipped inside its wait";
    time.advance(1000);
    wallet.failNext.insert(QStringLiteral("signreq/complete"), QStringLiteral("wallet.upstream_failed"));
    await(completer->flush(kSn));
    // A second failure in a row doubles the wait from 3000 to 6000.
    EXPECT_EQ(completer->retryInMs(kSn, kReq), 6000);
    time.advance(6000);
    // Unlike an upstream failure, this refusal would come back on each try. The record is
    // therefore marked and not retried, but it is not deleted, because it is what stops the
    // request from being signed a second time.
    wallet.failNext.insert(QStringLiteral("signreq/complete"), QStringLiteral("verify.invalid_params"));
    await(completer->flush(kSn));
    ASSERT_EQ(s.relayDone().size(), 1);
    EXPECT_TRUE(s.relayDone().first().unreportable) << "kept, so it is never signed again here";
    EXPECT_FALSE(completer->retryInMs(kSn, kReq));
    const int after = wallet.count(QStringLiteral("/wallet/signreq/complete"));
    await(completer->flush(kSn));
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/signreq/complete")), after);
    // Without an account there is nothing to report, and no call goes out.
    await(completer->flush(QString()));
    EXPECT_EQ(wallet.count(QStringLiteral("/wallet/signreq/complete")), after);
}

TEST_F(WalletRelayTest, TheListClaimsOpensTheSendPageAndRefusesASecondPage) {
    const WalletRelayRequest a = request(kReq);
    // Same recipient and amount as the first request, differing only in its id, which is what
    // duplicated() should notice.
    const WalletRelayRequest b = request(kReq2, QStringLiteral("10000000000000000"));
    WalletRelayListController list(relayDeps(), kReq);
    list.onInit();
    ASSERT_TRUE(spinUntil([&] { return list.phase().get() == WalletRelayListPhase::ready; }));
    EXPECT_TRUE(list.canSign().get());
    ASSERT_EQ(list.items().get().size(), 2);
    EXPECT_TRUE(list.duplicated(a)) << "the same net, network, recipient and amount";
    EXPECT_TRUE(list.timerRunning());
    // The id given to the constructor, as when a push opens the list on one request.
    const std::optional<WalletRelayRequest> initial = list.takeInitial();
    ASSERT_TRUE(initial);
    EXPECT_EQ(initial->reqid, kReq);
    EXPECT_TRUE(list.canGoSign(a));
    EXPECT_TRUE(list.canReject(a));
    EXPECT_FALSE(list.canCancel(a)) << "a device with the keys does not cancel";

    // Claims on the server first and opens the send page afterwards; the port only notes the id,
    // so the request stays in state 2.
    await(list.sign(a));
    EXPECT_EQ(sendsOpened, QStringList{kReq});
    EXPECT_EQ(state(kReq), 2);
    EXPECT_FALSE(list.busy().get());

    // A live send page for the request: the list opens no second one.
    nav->registerSend(kReq2, &list, [] {}, [] { return std::optional<int>(7); });
    alive.insert(7);
    toasts.clear();
    await(list.sign(b));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("wallet_relay_busy")});
    EXPECT_EQ(sendsOpened.size(), 1);
    alive.remove(7);
    EXPECT_FALSE(nav->sendOpen(kReq2)) << "a page whose route is gone does not block";

    // Taken by another device.
    ASSERT_TRUE(wallet.claimAsOther(kReq2));
    toasts.clear();
    // The list learns of the other device's claim first, and find() then gives the updated item; b
    // is the copy from before the claim.
    await(list.refreshList());
    await(list.sign(*list.find(kReq2)));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("wallet.sign_request_taken")});
    const int lists = wallet.count(QStringLiteral("/wallet/signreq/list"));
    // One refresh period is enough for the timer to ask again without a call from the test.
    time.advance(WalletRelayListController::kRefreshMs);
    EXPECT_TRUE(spinUntil([&] { return wallet.count(QStringLiteral("/wallet/signreq/list")) > lists; }));
    list.setShown(false);
    EXPECT_FALSE(list.timerRunning());
    list.onClose();
}

// Goes through the choices from last to first: with nothing registered a new list opens, then an
// open send page is brought forward, then an open list gets the id, and at the end a dead list
// counts as none.
TEST_F(WalletRelayTest, APushBringsTheOpenPageElseTheListElseANewList) {
    nav->openFromPush(kReq);
    EXPECT_EQ(listsOpened, QStringList{kReq});
    nav->openFromPush(std::nullopt);
    EXPECT_EQ(listsOpened.last(), QStringLiteral("-"));
    QObject owner;
    bool front = false;
    nav->registerSend(kReq, &owner, [&] { front = true; }, [] { return std::optional<int>(3); });
    alive.insert(3);
    nav->openFromPush(kReq);
    EXPECT_TRUE(front);
    QObject other;
    // Unregistering compares the owner, so a page that closes late cannot remove the entry of
    // another page for the same request.
    nav->unregisterSend(kReq, &other);
    EXPECT_TRUE(nav->sendOpen(kReq)) << "only its own controller unregisters a page";
    std::optional<QString> opened;
    nav->registerList(&other, [&](std::optional<QString> id) { opened = id.value_or(QStringLiteral("-")); },
                      [] { return std::optional<int>(4); });
    alive.insert(4);
    // kReq2 has no send page of its own, so the push goes to the registered list, which receives
    // the id in its callback.
    nav->openFromPush(kReq2);
    EXPECT_EQ(opened, kReq2);
    // Only the route goes; the list stays registered. nav has to notice this when the next push
    // comes and open a new list.
    alive.remove(4);
    nav->openFromPush(kReq2);
    EXPECT_EQ(listsOpened.last(), kReq2) << "a list whose route is gone is forgotten";
}

}  // namespace wallet_relay_test
}  // namespace zk::test
