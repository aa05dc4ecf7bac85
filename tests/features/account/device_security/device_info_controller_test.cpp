/*
 * Drives the device info controller and its tabs (0 approvals, 1 sessions, 2 trusted devices and
 * passkeys, 3 records) against a scripted peer and a clock moved by hand. A test scripts replies
 * with answer(), builds the page with make(), which loads tab 0, acts, and waits in settle() for
 * the expected posts and for idle(). It then reads the observable state, the last body sent and
 * the recorded dialogs, prompts and step-up requests. Replies have to be scripted before the
 * action that posts, and polls and countdowns come due through time.advance(). Toasts are recorded
 * as "code|text", with 1 for success, -1 for failure and a translation key as the usual text.
 */
#include "device_security_fixture.h"
#include "core/uncaught_error.h"
#include "services/account/step_up/approval_challenge.h"
#include "models/common/json_read.h"

namespace zk::test {

namespace device_info_controller_test_detail {

// A summary that passes every check: 1.5 USDT to the masked sn 12****78.
Json validTx() {
    // The fields have to agree with one another: the text repeats op, asset, amount and payee, and
    // payee is payee_sn 12345678 with its middle four digits masked. A test that needs a failing
    // summary changes one of them.
    return Json{{"text", "tx2|transfer|USDT|1500000|12****78|0123456789abcdef"},
                {"op", "transfer"},
                {"asset", "USDT"},
                {"amount", "1500000"},
                {"decimals", 6},
                {"payee", "12****78"},
                {"payee_sn", "12345678"},
                {"symbol", "USDT"}};
}

// The trusted flag travels beside the list, so one reply sets both the items and deviceTrusted().
Json approvalList(const Json& list, bool trusted = true) {
    return Json{{"state", 1}, {"value", {{"trusted", trusted}, {"list", list}}}};
}

// Keeps the order of the items, so comparing with a list of ids checks their order too.
QStringList ids(const QList<PendingApproval>& items) {
    QStringList out;
    for (const auto& a : items) out << a.id;
    return out;
}

class DeviceInfoControllerTest : public DeviceSecurityFixture {};

TEST_F(DeviceInfoControllerTest, EachTabLoadsOnItsFirstPickAndOnRefresh) {
    answer("/device/approvals", approvalList(Json::array()));
    DeviceInfoController* c = make();
    EXPECT_TRUE(settle([&] { return posts("/device/approvals") == 1 && idle(); }));
    EXPECT_EQ(c->loadedTabs(), QSet<int>{0});
    // The sum is zero only if none of the three other tabs has posted.
    EXPECT_EQ(posts("/device/sessions") + posts("/device/records") + posts("/device/trusted"), 0);

    c->selectTab(1);
    c->selectTab(1);  // picked again: no reload
    EXPECT_TRUE(settle([&] { return posts("/device/sessions") == 1 && idle(); }));
    c->selectTab(2);
    // This tab is made of three separate reads, and a first pick has to start each of them once.
    EXPECT_TRUE(settle([&] {
        return posts("/device/trusted") == 1 && posts("/passkey/available") == 1 &&
               posts("/device/trust-claim-status") == 1 && idle();
    }));
    c->selectTab(3);
    // Going back to a loaded tab must not post; the session count below is still the 1 from its
    // first pick.
    c->selectTab(1);
    EXPECT_TRUE(settle([&] { return posts("/device/records") == 1 && idle(); }));
    EXPECT_EQ(posts("/device/sessions"), 1);

    c->refreshCurrentTab();  // the refresh action reloads the selected tab every time
    EXPECT_TRUE(settle([&] { return posts("/device/sessions") == 2 && idle(); }));
    c->refreshCurrentTab();
    EXPECT_TRUE(settle([&] { return posts("/device/sessions") == 3 && idle(); }));
    c->selectTab(7);  // out of range: ignored
    // The index stays at the last valid pick instead of being clamped to the nearest tab.
    EXPECT_EQ(c->tabIndex().get(), 1);

    // The shell's bar: the page title and one refresh action that reloads the tab.
    EXPECT_EQ(chrome.title().get(), QStringLiteral("device_info"));
    ASSERT_EQ(chrome.actions().get().size(), 1);
    chrome.actions().get().first().tap();
    // The fourth post: one from the first pick, two from refreshCurrentTab() and this one from the
    // bar's action.
    EXPECT_TRUE(settle([&] { return posts("/device/sessions") == 4 && idle(); }));
}

TEST_F(DeviceInfoControllerTest, ApprovalsArePolledOnlyOnTabZeroWhileVisible) {
    answer("/device/approvals", approvalList(Json::array()));
    DeviceInfoController* c = make();
    EXPECT_TRUE(settle([&] { return posts("/device/approvals") == 1 && idle(); }));
    ASSERT_TRUE(approvals().pollRunning());

    // One full period makes the poll fire. The loading flag is read before settle() waits for the
    // request, so a poll that raised it would be caught here.
    time.advance(DeviceApprovalsController::kPollMs);
    EXPECT_FALSE(approvals().loading().get());  // the poll is silent
    EXPECT_TRUE(settle([&] { return posts("/device/approvals") == 2; }));

    c->selectTab(2);
    EXPECT_TRUE(settle([&] { return idle(); }));
    time.advance(DeviceApprovalsController::kPollMs);  // keeps firing, acts on tab 0 only
    // Gives an unwanted request the chance to leave; without this the unchanged count would prove
    // little.
    QCoreApplication::processEvents();
    EXPECT_EQ(posts("/device/approvals"), 2);
    EXPECT_TRUE(approvals().pollRunning());

    c->selectTab(0);  // already loaded: no load of its own, the next firing polls
    EXPECT_EQ(posts("/device/approvals"), 2);
    time.advance(DeviceApprovalsController::kPollMs);
    EXPECT_TRUE(settle([&] { return posts("/device/approvals") == 3; }));

    c->pauseTimers();  // covered by another page
    EXPECT_FALSE(approvals().pollRunning());
    // Four periods pass while paused. They are not made up for later: resuming brings the count
    // from 3 to 4, not to 7.
    time.advance(4 * DeviceApprovalsController::kPollMs);
    EXPECT_EQ(posts("/device/approvals"), 3);
    c->resumeTimers();  // shown again: a silent re-read at once, then polling
    EXPECT_TRUE(approvals().pollRunning());
    EXPECT_FALSE(approvals().loading().get());
    EXPECT_TRUE(settle([&] { return posts("/device/approvals") == 4; }));

    c->selectTab(3);
    c->pauseTimers();
    c->resumeTimers();  // not on tab 0: no re-read
    // Tab 3 has its own first load running. Waiting for it makes sure that a wrong re-read of the
    // approvals would have shown up in the count.
    EXPECT_TRUE(settle([&] { return idle(); }));
    EXPECT_EQ(posts("/device/approvals"), 4);

    // Closing has to leave no live timer behind, neither the poll nor the countdown.
    c->onClose();
    EXPECT_EQ(time.live(), 0);
}

TEST_F(DeviceInfoControllerTest, ApprovalsCountDownAndLeaveAtZero) {
    // Of the four elements the string "junk" is dropped, as it is not an object, which leaves
    // three items. Entry b has no expirein and c has 0; both count as having no time left.
    answer("/device/approvals", approvalList(Json::parse(R"([{"id":"a","action":"login","expirein":3},
        {"id":"b","action":"pay"},{"id":"c","expirein":0},"junk"])"), false));
    make();
    EXPECT_TRUE(settle([&] { return approvals().items().get().size() == 3 && idle(); }));
    EXPECT_FALSE(approvals().deviceTrusted().get());
    ASSERT_TRUE(approvals().tickRunning());

    time.advance(DeviceApprovalsController::kTickMs);  // entries without time left go after one second
    ASSERT_EQ(ids(approvals().items().get()), QStringList{"a"});
    EXPECT_EQ(approvals().items().get().first().expirein, 2);
    time.advance(DeviceApprovalsController::kTickMs);
    EXPECT_EQ(approvals().items().get().first().expirein, 1);
    // The third tick takes "a" from 1 to 0. It leaves the list at zero, and with nothing left to
    // count the tick timer stops.
    time.advance(DeviceApprovalsController::kTickMs);
    EXPECT_TRUE(approvals().items().get().isEmpty());
    EXPECT_FALSE(approvals().tickRunning());

    // A failed load empties the list and keeps the trusted flag.
    answer("/device/approvals", approvalList(Json::parse(R"([{"id":"a","expirein":9}])"), true));
    // The flag was false since the first load, so this reply has to turn it to true; the refused
    // load after it then shows that the flag is kept and not reset.
    run(approvals().load());
    EXPECT_TRUE(approvals().deviceTrusted().get());
    answer("/device/approvals", refused());
    run(approvals().load());
    EXPECT_TRUE(approvals().items().get().isEmpty());
    EXPECT_TRUE(approvals().deviceTrusted().get());

    // A list element of the wrong type fails the parse: the busy flag is cleared
    // and, for a load the page launched, the error is reported.
    answer("/device/approvals", approvalList(Json::parse(R"([{"id":"a","expirein":"9"}])")));
    // Here expirein is the string "9" instead of a number. A caller awaiting load() receives the
    // exception itself; reload() has no one awaiting it, so there the error ends up as a toast.
    EXPECT_THROW(run(approvals().load()), ModelTypeError);
    EXPECT_FALSE(approvals().loading().get());
    // Cleared so that the toast found below can only come from this reload.
    toasts.clear();
    approvals().reload();
    EXPECT_TRUE(settle([&] { return toasts.contains(QStringLiteral("-1|") + UncaughtError::userText()); }));
    EXPECT_FALSE(approvals().loading().get());
}

// A manual refresh whose reply is slow never overwrites what a later poll read.
TEST_F(DeviceInfoControllerTest, NewestApprovalReadWins) {
    answer("/device/approvals", approvalList(Json::array()));
    make();
    EXPECT_TRUE(settle([&] { return posts("/device/approvals") == 1 && idle(); }));
    int calls = 0;
    // This handler takes over from the canned answer and counts from zero, so the refresh is call
    // 1 and the poll call 2, although the page has loaded once before.
    peer.on(QStringLiteral("/api/v1/device/approvals"), [&](const peer::PeerRequest&) {
        ++calls;
        // The first (the refresh) answers late with what was pending then.
        if (calls == 1) {
            peer::PeerReply slow = sealedJsonReply(approvalList(Json::parse(R"([{"id":"old","expirein":60}])")));
            // Holds back the first reply long enough for the reply to the later poll to overtake
            // it.
            slow.headerDelayMs = 150;
            return slow;
        }
        return sealedJsonReply(approvalList(Json::parse(R"([{"id":"new","expirein":60}])")));
    });
    approvals().reload();
    // The refresh has to have reached the peer before the clock moves, or the poll could become
    // call 1 and the two replies would change places.
    EXPECT_TRUE(settle([&] { return calls == 1; }));
    time.advance(DeviceApprovalsController::kPollMs);  // the poll leaves after it, answered first
    EXPECT_TRUE(settle([&] { return calls == 2 && !approvals().loading().get(); }));
    QCoreApplication::processEvents();
    // Applying replies in order of arrival would end with "old", since that one comes in last.
    // What counts is which read was started last.
    EXPECT_EQ(ids(approvals().items().get()), QStringList{"new"});
}

TEST_F(DeviceInfoControllerTest, ApproveSignsTheChallengeAndRejectSendsNoSignature) {
    Json list = Json::array();
    list.push_back(Json{{"id", "p1"}, {"action", "pay"}, {"nonce", "n-1"}, {"expirein", 60}, {"tx", validTx()}});
    list.push_back(Json{{"id", "l1"}, {"action", "login"}, {"nonce", "n-2"}, {"expirein", 60}});
    // Only payee_sn changes: 0123 no longer fits the masked payee 12****78, so the summary
    // contradicts itself.
    Json badTx = validTx();
    badTx["payee_sn"] = "0123";
    list.push_back(Json{{"id", "x1"}, {"action", "pay"}, {"nonce", "n-3"}, {"expirein", 60}, {"tx", badTx}});
    answer("/device/approvals", approvalList(list));
    answer("/device/approve", okPlain());
    make();
    EXPECT_TRUE(settle([&] { return approvals().items().get().size() == 3 && idle(); }));
    const auto items = approvals().items().get();

    approvals().approve(items[2]);  // a summary that fails its check blocks the approval
    QCoreApplication::processEvents();
    EXPECT_TRUE(keys.signedTexts.isEmpty());
    EXPECT_EQ(posts("/device/approve"), 0);

    approvals().approve(items[0]);
    EXPECT_TRUE(settle([&] { return toasts.contains(QStringLiteral("1|approval_done_approved")); }));
    // The signed text joins sn-1, the action, the nonce and the summary's text with "|". The
    // signature thus covers amount and payee as well as the nonce.
    EXPECT_EQ(keys.signedTexts, QStringList{"sn-1|pay|n-1|tx2|transfer|USDT|1500000|12****78|0123456789abcdef"});
    EXPECT_EQ(lastBody("/device/approve"), (Json{{"id", "p1"}, {"approve", true}, {"signature", "c2ln"}}));
    // The peer's scripted list still holds p1, so its absence shows that the decided entry is
    // taken out locally and not by a reload.
    EXPECT_EQ(ids(approvals().items().get()), (QStringList{"l1", "x1"}));
    EXPECT_TRUE(approvals().resolvingId().get().isEmpty());

    approvals().reject(items[1]);
    EXPECT_TRUE(settle([&] { return toasts.contains(QStringLiteral("1|approval_done_rejected")); }));
    // A rejection has the same shape as an approval, with an empty signature. The count of signed
    // texts below stays at 1, so the key was not asked.
    EXPECT_EQ(lastBody("/device/approve"), (Json{{"id", "l1"}, {"approve", false}, {"signature", ""}}));
    EXPECT_EQ(keys.signedTexts.size(), 1);
    // With no summary text the challenge ends after the nonce, without a trailing separator.
    EXPECT_EQ(approvalChallengeTx("s", "a", "n", ""), QStringLiteral("s|a|n"));
}

TEST_F(DeviceInfoControllerTest, ApprovalWithoutASignatureIsNotSent) {
    answer("/device/approvals", approvalList(Json::parse(R"([{"id":"l1","action":"login","nonce":"n","expirein":60}])")));
    make();
    EXPECT_TRUE(settle([&] { return approvals().items().get().size() == 1 && idle(); }));
    const PendingApproval a = approvals().items().get().first();
    // Both rounds give no signature. The flag decides the text: true means the key cannot be used
    // at present, false that there is none.
    for (const auto& [unavailable, text] : {std::pair{true, "device_key_unavailable"}, {false, "device_auth_no_key"}}) {
        toasts.clear();
        keys.outcome = SignOutcome{std::nullopt, unavailable};
        approvals().approve(a);
        EXPECT_TRUE(settle([&] { return !toasts.isEmpty(); }));
        EXPECT_EQ(toasts, QStringList{QStringLiteral("-1|") + QLatin1String(text)});
    }
    EXPECT_EQ(posts("/device/approve"), 0);
    // A nonce holding the separator would sign a text that reads two ways: the key is never asked.
    keys.outcome = SignOutcome{QStringLiteral("c2ln"), false};
    keys.signedTexts.clear();
    toasts.clear();
    PendingApproval twoWays = a;
    // With this nonce a plain login would sign "sn-1|login|n|tx2|transfer|USDT|1|x|y", the very
    // text that nonce "n" with a transfer summary would give.
    twoWays.nonce = QStringLiteral("n|tx2|transfer|USDT|1|x|y");
    approvals().approve(twoWays);
    EXPECT_TRUE(settle([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts, QStringList{QStringLiteral("-1|approval_sign_refused")});
    EXPECT_TRUE(keys.signedTexts.isEmpty());
    EXPECT_EQ(posts("/device/approve"), 0);
}

TEST_F(DeviceInfoControllerTest, OneDecisionAtATime) {
    answer("/device/approvals", approvalList(Json::parse(R"([{"id":"a","expirein":60},{"id":"b","expirein":60}])")));
    make();
    EXPECT_TRUE(settle([&] { return approvals().items().get().size() == 2 && idle(); }));
    const auto items = approvals().items().get();
    answer("/device/approve", refused(nullptr, ""));  // refused without a message
    // Taken as a baseline, so that the check at the end counts just the loads caused by the
    // decision.
    const int loadsBefore = posts("/device/approvals");

    approvals().reject(items[0]);
    // The id is set inside reject() itself, before any reply. This is what makes the two calls
    // below find a decision already running.
    EXPECT_EQ(approvals().resolvingId().get(), QStringLiteral("a"));
    approvals().approve(items[1]);  // ignored while one is posting
    approvals().reject(items[1]);
    time.advance(DeviceApprovalsController::kPollMs);  // the poll waits too
    EXPECT_TRUE(settle([&] { return approvals().resolvingId().get().isEmpty() && idle(); }));
    EXPECT_EQ(posts("/device/approve"), 1);
    EXPECT_TRUE(keys.signedTexts.isEmpty());
    // The refusal came with an empty message, so the page falls back to a text of its own.
    EXPECT_TRUE(toasts.contains(QStringLiteral("-1|approval_expired")));
    // One more load, the one following the refusal. A poll that had not waited would make it two.
    EXPECT_EQ(posts("/device/approvals"), loadsBefore + 1);  // reloaded with the busy flag
}

TEST_F(DeviceInfoControllerTest, SessionsAndRecords) {
    // The bare number 5 is not an object and is dropped, so two sessions remain. In the records
    // below, two entries share the id d2 and differ in device type.
    answer("/device/sessions", ok(Json::parse(R"([{"devicetype":3,"iscurrent":true},{"devicetype":2,"brand":"Acme"},5])")));
    answer("/device/records", ok(Json::parse(R"([{"deviceid":"d1","devicetype":3,"isprimary":true},
        {"deviceid":"d2","devicetype":2},{"deviceid":"d2","devicetype":4}])")));
    make();
    run(sessions().load());
    run(records().load());
    ASSERT_EQ(sessions().items().get().size(), 2);
    ASSERT_EQ(records().items().get().size(), 3);

    // A failed reload keeps what was shown; a wrongly typed element fails the parse.
    answer("/device/sessions", refused());
    // Sessions survive a refused reload, whereas the approvals and the trusted devices are emptied
    // by one.
    run(sessions().load());
    EXPECT_EQ(sessions().items().get().size(), 2);
    answer("/device/records", ok(Json::parse(R"([{"deviceid":"d1","devicetype":"3"}])")));
    EXPECT_THROW(run(records().load()), ModelTypeError);
    EXPECT_FALSE(records().loading().get());
    // All three records are still there, so the list is replaced only after the whole reply has
    // been parsed.
    EXPECT_EQ(records().items().get().size(), 3);

    // Logging out: never the current session; only after confirming; only its device type.
    answer("/device/logout", okPlain());
    answer("/device/sessions", ok(Json::parse(R"([{"devicetype":3,"iscurrent":true}])")));
    // The new reply affects later loads only; the list still holds the two sessions from before,
    // with the current one first. For that one not even the question is asked.
    sessions().logoutDevice(sessions().items().get().first());
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs->asked.isEmpty());
    dialogs->answer = false;
    sessions().logoutDevice(sessions().items().get().at(1));
    EXPECT_TRUE(settle([&] { return dialogs->asked.size() == 1; }));
    // The question was answered with no, so nothing may have been posted.
    EXPECT_EQ(posts("/device/logout"), 0);
    dialogs->answer = true;
    sessions().logoutDevice(sessions().items().get().at(1));
    EXPECT_TRUE(settle([&] { return toasts.contains(QStringLiteral("1|device_logout_done")) && idle(); }));
    EXPECT_EQ(lastBody("/device/logout"), (Json{{"devicetype", 2}}));
    EXPECT_TRUE(dialogs->asked.last().danger);
    EXPECT_EQ(dialogs->asked.last().content, QStringLiteral("device_logout_confirm"));
    // The list shrinks to the one session scripted above, which shows that it was read again after
    // the logout.
    EXPECT_EQ(sessions().items().get().size(), 1);  // reloaded

    // Removing: the primary record stays; the others leave without a reload.
    answer("/device/remove", okPlain());
    const int recordLoads = posts("/device/records");
    records().remove(records().items().get().first());
    // Checked without waiting: the primary record is refused on the spot, before any dialog or
    // request.
    EXPECT_TRUE(toasts.contains(QStringLiteral("-1|device_primary_kept")));
    records().remove(records().items().get().at(1));
    // Records are removed by device id, so a single post takes both d2 rows away and the list goes
    // from three to one.
    EXPECT_TRUE(settle([&] { return records().items().get().size() == 1; }));
    EXPECT_EQ(posts("/device/remove"), 1);
    EXPECT_EQ(lastBody("/device/remove"), (Json{{"deviceid", "d2"}}));
    EXPECT_EQ(records().items().get().first().deviceid, QStringLiteral("d1"));
    EXPECT_EQ(posts("/device/records"), recordLoads);
}

// A double click on a row asks once and posts once.
TEST_F(DeviceInfoControllerTest, RepeatedTapsRunOneAction) {
    answer("/device/logout", okPlain());
    answer("/device/remove", okPlain());
    answer("/device/sessions", ok(Json::array()));
    make();
    // Session and record are built by hand and never loaded: both actions work from the value they
    // are given, not from the row in the list.
    DeviceSession other;
    other.devicetype = 2;
    DeviceRecord record;
    record.deviceid = QStringLiteral("d7");
    // Three taps on each action without the event loop running between them, so the guard has to
    // be set at the call itself, before the dialog has been answered.
    for (int i = 0; i < 3; ++i) {
        sessions().logoutDevice(other);
        records().remove(record);
    }
    EXPECT_TRUE(settle([&] {
        return toasts.count(QStringLiteral("1|device_logout_done")) == 1 && records().items().get().isEmpty() &&
               posts("/device/remove") == 1 && idle();
    }));
    QCoreApplication::processEvents();
    EXPECT_EQ(posts("/device/logout"), 1);
    // Two questions in all, one for the logout and one for the removal.
    EXPECT_EQ(dialogs->asked.size(), 2);
    // Done: the next tap runs again.
    sessions().logoutDevice(other);
    // The guard is kept per device type, here 2, and has to be released once the logout is over,
    // or the second post would not happen.
    EXPECT_TRUE(settle([&] { return posts("/device/logout") == 2 && !sessions().loggingOut(2) && idle(); }));
}

TEST_F(DeviceInfoControllerTest, LogoutRefusedWithAPlanGoesThroughStepUp) {
    // A refusal carrying "steps" is a plan for further verification, not a final no.
    answer("/device/logout", refused(Json{{"steps", Json{{"totpcode", false}}}}));
    answer("/device/sessions", ok(Json::array()));
    make();
    DeviceSession other;
    other.devicetype = 1;
    sessions().logoutDevice(other);
    // The toast is the same as after a direct logout, so a passed step-up ends in the ordinary
    // success path, reload included.
    EXPECT_TRUE(settle([&] { return toasts.contains(QStringLiteral("1|device_logout_done")) && idle(); }));
    ASSERT_EQ(stepUp.requests.size(), 1);
    // The request repeats the refused call's path and body and adds the plan from the reply.
    EXPECT_EQ(stepUp.requests[0].path, QStringLiteral("/device/logout"));
    EXPECT_EQ(stepUp.requests[0].data, (Json{{"devicetype", 1}}));
    EXPECT_EQ(stepUp.requests[0].plan, (Json{{"steps", Json{{"totpcode", false}}}}));
    EXPECT_EQ(stepUp.requests[0].type, ValidateType::verifyUserSafe);

    // With a dialog already open, or a refusal without a plan, nothing more happens.
    stepUp.open = true;
    sessions().logoutDevice(other);
    // The refusal is read while the dialog is still open.
    EXPECT_TRUE(settle([&] { return posts("/device/logout") == 2 && !sessions().loggingOut(1); }));
    stepUp.open = false;
    answer("/device/logout", refused());
    sessions().logoutDevice(other);
    EXPECT_TRUE(settle([&] { return posts("/device/logout") == 3 && !sessions().loggingOut(1) && idle(); }));
    QCoreApplication::processEvents();
    // Three refused logouts but still one request: the second found a dialog open and the third
    // had no plan.
    EXPECT_EQ(stepUp.requests.size(), 1);
}

TEST_F(DeviceInfoControllerTest, TrustedTabLoadsAndEmptiesOnFailure) {
    answer("/device/trusted", ok(Json::parse(R"({"list":[{"deviceid":"d1","model":"X1","current":true},
        {"deviceid":"d2","platform":"linux"}]})")));
    answer("/device/trust-claim-status", ok(Json::parse(R"({"ip":"1.2.3.4","effecttime":""})")));
    answer("/passkey/available", ok(Json{{"available", true}}));
    answer("/passkey/list", ok(Json::parse(R"({"list":[{"id":"old","name":"Old"}]})")));
    // Counts how often the platform side is asked, which tells whether the server's answer alone
    // settled the matter.
    int supportedAsks = 0;
    NativeChannel::registerNativeSide(QString::fromLatin1(PasskeyChannel::kName),
                                      [&](const QString&, const QVariant&) -> QCoro::Task<QVariant> {
                                          ++supportedAsks;
                                          co_return true;
                                      });
    DeviceInfoController* c = make();
    // Fills the passkey list first, so that the switch to "not available" below has something to
    // empty.
    run(trusted().loadPasskeys());
    ASSERT_EQ(trusted().passkeyItems().get().size(), 1);
    ASSERT_EQ(supportedAsks, 1);

    // Changed before the tab is picked, so that the tab's first load reads the new answer.
    answer("/passkey/available", ok(Json{{"available", false}}));
    c->selectTab(2);
    EXPECT_TRUE(settle([&] { return posts("/device/trust-claim-status") == 1 && idle(); }));
    EXPECT_EQ(trusted().trustedItems().get().size(), 2);
    EXPECT_FALSE(trusted().pendingClaim().get());  // no effect time: no pending claim
    EXPECT_FALSE(trusted().passkeyAvailable().get());
    EXPECT_TRUE(trusted().passkeyItems().get().isEmpty());
    EXPECT_EQ(supportedAsks, 1);  // not offered: the platform is not asked

    // For trusted devices a failed load empties the list, so no trust is shown that could not be
    // confirmed.
    answer("/device/trusted", refused());
    run(trusted().loadTrusted());
    EXPECT_TRUE(trusted().trustedItems().get().isEmpty());

    // Revoking trust asks first, naming the device, and reloads on success.
    answer("/device/trust-revoke", okPlain());
    TrustedDevice d;
    d.deviceid = QStringLiteral("d2");
    d.model = QStringLiteral("X2");
    trusted().revoke(d);
    EXPECT_TRUE(settle([&] { return toasts.contains(QStringLiteral("1|device_untrust_done")) && idle(); }));
    // The question names the device by its model X2, not by its id d2.
    EXPECT_EQ(dialogs->asked.last().content, QStringLiteral("device_untrust_confirm(d=X2)"));
    EXPECT_EQ(lastBody("/device/trust-revoke"), (Json{{"deviceid", "d2"}}));
    d.current = true;
    // Even an empty steps object counts as a plan and leads to the step-up. For the current device
    // the question has a wording of its own, without a name.
    answer("/device/trust-revoke", refused(Json{{"steps", Json::object()}}));
    trusted().revoke(d);
    EXPECT_TRUE(settle([&] { return stepUp.requests.size() == 1 && idle(); }));
    EXPECT_EQ(dialogs->asked.last().content, QStringLiteral("device_untrust_self_confirm"));
    EXPECT_EQ(stepUp.requests[0].type, ValidateType::trustRevoke);
}

TEST_F(DeviceInfoControllerTest, ClaimingAndCancellingTrust) {
    answer("/device/approvals", approvalList(Json::array()));
    answer("/device/trusted", ok(Json{{"list", Json::array()}}));
    make();
    EXPECT_TRUE(settle([&] { return idle(); }));

    // No key to claim with.
    keys.publicKey.clear();
    // With no public key at hand the key state picks the text. In both rounds the claim ends
    // before anything is posted.
    for (const auto& [state, text] : {std::pair{SignKeyState::unavailable, "device_key_unavailable"},
                                      {SignKeyState::none, "trust_claim_no_key"}}) {
        keys.keyState = state;
        toasts.clear();
        trusted().claimTrust();
        EXPECT_TRUE(settle([&] { return !toasts.isEmpty() && idle(); }));
        EXPECT_EQ(toasts, QStringList{QStringLiteral("-1|") + QLatin1String(text)});
    }
    EXPECT_EQ(posts("/device/trust-claim"), 0);
    // The claim is confirmed before the missing key is reported, and as an ordinary question, not
    // a dangerous one.
    EXPECT_FALSE(dialogs->asked.last().danger);

    // Accepted, taking effect later; a cancellation meanwhile waits its turn.
    keys.publicKey = QStringLiteral("ed25519:UFVC");
    answer("/device/trust-claim", okPlain());
    // The time in the toast comes from this status read after the claim. It is cut to the minute
    // and not rounded: 08:00:59 is shown as 08:00.
    answer("/device/trust-claim-status", ok(Json::parse(R"({"ip":"1.2.3.4","effecttime":"2024-05-02 08:00:59"})")));
    trusted().claimTrust();
    // Waits until the claim is under way; otherwise the cancellation might come first and the
    // check would prove nothing.
    EXPECT_TRUE(settle([&] { return trusted().claimBusy().get(); }));
    trusted().cancelClaim();  // one at a time
    EXPECT_TRUE(settle([&] { return idle(); }));
    EXPECT_EQ(posts("/device/trust-claim-cancel"), 0);
    EXPECT_EQ(lastBody("/device/trust-claim"), (Json{{"publickey", "ed25519:UFVC"}}));
    EXPECT_TRUE(toasts.contains(QStringLiteral("1|trust_claim_done_at(t=2024-05-02 08:00)")));
    // An assertion and not an expectation, since the next line dereferences the claim.
    ASSERT_TRUE(trusted().pendingClaim().get());
    EXPECT_EQ(trusted().pendingClaim().get()->ip, QStringLiteral("1.2.3.4"));

    // Cancelled.
    answer("/device/trust-claim-cancel", okPlain());
    // A refused status clears the pending claim, so the page shows none after the cancellation.
    answer("/device/trust-claim-status", refused());
    trusted().cancelClaim();
    EXPECT_TRUE(settle([&] { return toasts.contains(QStringLiteral("1|trust_claim_cancelled")) && idle(); }));
    EXPECT_FALSE(trusted().pendingClaim().get());

    // Asked for a verification first; trusted at once once it passed.
    answer("/device/trust-claim", refused(Json{{"steps", Json::object()}}));
    trusted().claimTrust();
    // After a passed verification the toast carries no time, unlike the claim above that takes
    // effect later.
    EXPECT_TRUE(settle([&] { return toasts.contains(QStringLiteral("1|trust_self_granted")) && idle(); }));
    ASSERT_EQ(stepUp.requests.size(), 1);
    EXPECT_EQ(stepUp.requests[0].path, QStringLiteral("/device/trust-claim"));
    EXPECT_EQ(stepUp.requests[0].type, ValidateType::trustClaim);
}

TEST_F(DeviceInfoControllerTest, PasskeysOnAPlatformWithoutThem) {
    answer("/passkey/available", ok(Json{{"available", true}}));
    answer("/passkey/list", ok(Json::parse(R"({"list":[{"id":"k1","name":"Laptop"}]})")));
    answer("/passkey/register/begin", ok(Json{{"challenge", "Y2g"}}));
    make();
    // The server offers passkeys but no platform side is registered here, so available is true and
    // ready is false: two separate answers.
    run(trusted().loadPasskeys());
    EXPECT_TRUE(trusted().passkeyAvailable().get());
    EXPECT_FALSE(trusted().passkeyReady().get());  // no host side on this machine
    EXPECT_EQ(trusted().passkeyItems().get().size(), 1);  // still listed and deletable

    // The name prompt starts from the account name; a blank name posts nothing.
    promptAnswer = QStringLiteral("   ");
    trusted().addPasskey();
    EXPECT_TRUE(settle([&] { return prompts.size() == 1; }));
    EXPECT_EQ(prompts, QStringList{"alice/32"});
    // The prompt has been answered with blanks; a wrongly sent request would leave during this
    // turn of the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(posts("/passkey/register/begin"), 0);

    // The host cannot create one: nothing is sent back, and nothing is said.
    promptAnswer = QStringLiteral("  Laptop ");
    toasts.clear();
    trusted().addPasskey();
    EXPECT_TRUE(settle([&] { return posts("/passkey/register/begin") == 1 && prompts.size() == 2; }));
    EXPECT_TRUE(settle([&] { return idle(); }));
    QCoreApplication::processEvents();
    // The name is trimmed before it is sent: "  Laptop " becomes "Laptop".
    EXPECT_EQ(lastBody("/passkey/register/begin"), (Json{{"name", "Laptop"}}));
    EXPECT_EQ(posts("/passkey/register/finish"), 0);
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(';').toStdString();

    // Deleting asks first, then reloads; a refusal without a plan is shown.
    answer("/passkey/delete", okPlain());
    // The reload after deleting returns the same scripted list, so k1 is still there for the next
    // two attempts.
    trusted().removePasskey(trusted().passkeyItems().get().first());
    EXPECT_TRUE(settle([&] { return toasts.contains(QStringLiteral("1|passkey_deleted")) && idle(); }));
    EXPECT_EQ(dialogs->asked.last().content, QStringLiteral("passkey_delete_confirm(n=Laptop)"));
    EXPECT_EQ(lastBody("/passkey/delete"), (Json{{"id", "k1"}}));
    toasts.clear();
    answer("/passkey/delete", refused());
    trusted().removePasskey(trusted().passkeyItems().get().first());
    EXPECT_TRUE(settle([&] { return toasts.count(QStringLiteral("-1|refused")) == 2; }));  // the transport's, then the page's
    answer("/passkey/delete", refused(Json{{"steps", Json::object()}}));
    trusted().removePasskey(trusted().passkeyItems().get().first());
    EXPECT_TRUE(settle([&] { return stepUp.requests.size() == 1 && idle(); }));
    // The step-up gets the same body as the refused deletion, and the type that revoking trust
    // uses.
    EXPECT_EQ(stepUp.requests[0].data, (Json{{"id", "k1"}}));
    EXPECT_EQ(stepUp.requests[0].type, ValidateType::trustRevoke);
}

TEST_F(DeviceInfoControllerTest, PasskeyRegistrationWithAHost) {
    // Captured by reference in the platform side below, so clearing it later changes what the next
    // registration gets.
    QString response = QStringLiteral("{\"cred\":1}");
    QVariant options;
    NativeChannel::registerNativeSide(QString::fromLatin1(PasskeyChannel::kName),
                                      [&](const QString& method, const QVariant& args) -> QCoro::Task<QVariant> {
                                          if (method == QStringLiteral("isSupported")) co_return true;
                                          options = args;
                                          // A null value stands for the user closing the dialog,
                                          // as opposed to a text holding the credential.
                                          if (response.isEmpty()) co_return QVariant();
                                          co_return response;
                                      });
    answer("/passkey/available", ok(Json{{"available", true}}));
    answer("/passkey/list", ok(Json{{"list", Json::array()}}));
    answer("/passkey/register/finish", okPlain());
    make();
    run(trusted().loadPasskeys());
    EXPECT_TRUE(trusted().passkeyReady().get());

    // Begin asks for a verification first; its value, once it passed, is the options.
    answer("/passkey/register/begin", refused(Json{{"steps", Json::object()}}));
    // What the step-up hands back once passed. It has to be used just like a direct reply to
    // begin, as the refused call gave no challenge.
    stepUp.acceptWith = Json{{"challenge", "Y2g"}};
    promptAnswer = QStringLiteral("Laptop");
    trusted().addPasskey();
    EXPECT_TRUE(settle([&] { return toasts.contains(QStringLiteral("1|passkey_added")) && idle(); }));
    ASSERT_EQ(stepUp.requests.size(), 1);
    EXPECT_EQ(stepUp.requests[0].data, (Json{{"name", "Laptop"}}));
    // The platform receives a map with the server's value nested under "options", so the challenge
    // is looked up one level down.
    EXPECT_EQ(options.toMap().value(QStringLiteral("options")).toMap().value(QStringLiteral("challenge")).toString(),
              QStringLiteral("Y2g"));
    // The platform's answer is passed on as the string it returned, not parsed into JSON.
    EXPECT_EQ(lastBody("/passkey/register/finish"), (Json{{"name", "Laptop"}, {"response", "{\"cred\":1}"}}));
    // One read from the explicit load above and one after the registration.
    EXPECT_EQ(posts("/passkey/list"), 2);  // reloaded

    // The user cancelled the host's dialog.
    answer("/passkey/register/begin", ok(Json{{"challenge", "Y2g"}}));
    response.clear();
    // Cleared so that the list below shows the cancellation as the one message of this attempt.
    toasts.clear();
    trusted().addPasskey();
    EXPECT_TRUE(settle([&] { return !toasts.isEmpty(); }));
    EXPECT_EQ(toasts, QStringList{"-1|passkey_cancelled"});
    // Still the 1 from the successful registration: a cancelled one never reaches finish.
    EXPECT_EQ(posts("/passkey/register/finish"), 1);
}

}  // namespace device_info_controller_test_detail

}  // namespace zk::test
