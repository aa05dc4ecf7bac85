/*
 * Drives a DeviceInfoController through its four tabs, approvals, sessions, trusted devices with
 * passkeys, and records, and checks what it posts, shows and asks. A test sets an answer per path,
 * builds the controller with make(), then awaits a coroutine with run() or starts it with launch()
 * or selectTab() and waits in settle(). Answers stay in force until replaced, so their order
 * relative to the calls matters. Tickers are fired by hand, while toasts, dialogs, signed texts
 * and step-up requests are recorded by the fixture and compared afterwards.
 */
#include "device_security_fixture.h"
#include "features/device_security/approval_challenge.h"
#include "models/common/json_read.h"

namespace zk::test {

namespace device_info_controller_test_detail {

// A summary that passes every check: 1.5 USDT to the masked sn 12****78.
Json validTx() {
    // The fields have to agree with each other: the text repeats the operation, asset, amount and
    // masked payee, 1500000 at 6 decimals is 1.5, and 12****78 keeps the first and last two digits
    // of 12345678. A test that wants a bad summary changes one field of a copy.
    return Json{{"text", "tx2|transfer|USDT|1500000|12****78|0123456789abcdef"},
                {"op", "transfer"},
                {"asset", "USDT"},
                {"amount", "1500000"},
                {"decimals", 6},
                {"payee", "12****78"},
                {"payee_sn", "12345678"},
                {"symbol", "USDT"}};
}

// The trusted flag travels beside the list, so one approvals load updates both the items and
// deviceTrusted().
Json approvals(const Json& list, bool trusted = true) { return Json{{"state", 1}, {"value", {{"trusted", trusted}, {"list", list}}}}; }


class DeviceInfoControllerTest : public DeviceSecurityFixture {};

TEST_F(DeviceInfoControllerTest, EachTabLoadsOnItsFirstPickAndOnRefresh) {
    // Set before make(), because the controller loads tab 0 without being told to and needs an
    // answer waiting.
    answer("/device/approvals", approvals(Json::array()));
    DeviceInfoController* c = make();
    // Waiting for the count and the flag together means the load was sent and has also ended.
    EXPECT_TRUE(settle([&] { return posts("/device/approvals") == 1 && !c->approvalsLoading().get(); }));
    EXPECT_EQ(c->loadedTabs(), QSet<int>{0});
    // Counts cannot be negative, so a sum of 0 proves that none of the three other paths was
    // posted to.
    EXPECT_EQ(posts("/device/sessions") + posts("/device/records") + posts("/device/trusted"), 0);

    c->selectTab(1);
    c->selectTab(1);  // picked again: no reload
    EXPECT_TRUE(settle([&] { return posts("/device/sessions") == 1 && !c->sessionsLoading().get(); }));
    c->selectTab(2);
    // One pick of the trusted tab starts three posts under two busy flags, so all five conditions
    // are awaited before moving on.
    EXPECT_TRUE(settle([&] {
        return posts("/device/trusted") == 1 && posts("/passkey/available") == 1 &&
               posts("/device/trust-claim-status") == 1 && !c->trustedLoading().get() && !c->passkeysLoading().get();
    }));
    c->selectTab(3);
    // Going back to a loaded tab posts nothing, which is why the sessions count is still 1 below.
    // It also leaves tab 1 selected for the refreshes that follow.
    c->selectTab(1);
    EXPECT_TRUE(settle([&] { return posts("/device/records") == 1 && !c->recordsLoading().get(); }));
    EXPECT_EQ(posts("/device/sessions"), 1);

    run(c->refreshCurrentTab());  // the refresh action reloads the selected tab every time
    run(c->refreshCurrentTab());
    // One load from the first pick plus two refreshes makes 3; the tapped action further down
    // makes 4.
    EXPECT_EQ(posts("/device/sessions"), 3);
    c->selectTab(7);  // out of range: ignored
    EXPECT_EQ(c->tabIndex().get(), 1);

    // The shell's chrome: the page title and one refresh action that reloads the tab.
    EXPECT_TRUE(settle([&] { return c->actions().get().size() == 1; }));
    EXPECT_EQ(c->title().get(), QStringLiteral("device_info"));
    c->actions().get().first().tap();
    EXPECT_TRUE(settle([&] { return posts("/device/sessions") == 4; }));
}

TEST_F(DeviceInfoControllerTest, ApprovalsArePolledOnlyOnTabZeroWhileVisible) {
    answer("/device/approvals", approvals(Json::array()));
    DeviceInfoController* c = make();
    EXPECT_TRUE(settle([&] { return posts("/device/approvals") == 1 && !c->approvalsLoading().get(); }));
    ASSERT_TRUE(tickers.running(DeviceInfoController::kPollMs));

    EXPECT_TRUE(tickers.fire(DeviceInfoController::kPollMs));
    // Checked straight after the firing, before anything is awaited. Once the poll has ended the
    // flag would be false either way and would prove nothing.
    EXPECT_FALSE(c->approvalsLoading().get());  // the poll is silent
    EXPECT_TRUE(settle([&] { return posts("/device/approvals") == 2; }));

    c->selectTab(2);
    tickers.fire(DeviceInfoController::kPollMs);
    // Gives a poll started by mistake the chance to post, so that the unchanged count below means
    // something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(settle([&] { return !c->trustedLoading().get() && !c->passkeysLoading().get(); }));
    EXPECT_EQ(posts("/device/approvals"), 2);
    EXPECT_TRUE(tickers.running(DeviceInfoController::kPollMs));  // keeps firing, acts on tab 0 only

    c->selectTab(0);  // already loaded: no load of its own, the next firing polls
    tickers.fire(DeviceInfoController::kPollMs);
    EXPECT_TRUE(settle([&] { return posts("/device/approvals") == 3; }));

    c->pauseTimers();  // covered by another page
    EXPECT_FALSE(tickers.running(DeviceInfoController::kPollMs));
    EXPECT_FALSE(c->pollRunning());
    // The count goes from 3 to 4 without a ticker firing, so the extra read comes from
    // resumeTimers() itself.
    c->resumeTimers();  // shown again: a silent re-read at once, then polling
    EXPECT_TRUE(tickers.running(DeviceInfoController::kPollMs));
    EXPECT_FALSE(c->approvalsLoading().get());
    EXPECT_TRUE(settle([&] { return posts("/device/approvals") == 4; }));

    c->selectTab(3);
    c->pauseTimers();
    c->resumeTimers();  // not on tab 0: no re-read
    EXPECT_TRUE(settle([&] { return !c->recordsLoading().get(); }));
    EXPECT_EQ(posts("/device/approvals"), 4);

    c->onClose();
    EXPECT_FALSE(tickers.running(DeviceInfoController::kPollMs));
    EXPECT_FALSE(tickers.running(DeviceInfoController::kTickMs));
}

TEST_F(DeviceInfoControllerTest, ApprovalsCountDownAndLeaveAtZero) {
    // Four elements give three items: the bare string is skipped, while an entry with no expirein
    // and one with 0 are both kept until the first tick.
    answer("/device/approvals", approvals(Json::parse(R"([{"id":"a","action":"login","expirein":3},
        {"id":"b","action":"pay"},{"id":"c","expirein":0},"junk"])"), false));
    DeviceInfoController* c = make();
    EXPECT_TRUE(settle([&] { return c->approvalItems().get().size() == 3; }));
    EXPECT_FALSE(c->deviceTrusted().get());
    ASSERT_TRUE(tickers.running(DeviceInfoController::kTickMs));

    tickers.fire(DeviceInfoController::kTickMs);  // entries without time left go after one second
    // Entry a goes from 3 to 2 and stays; b and c have nothing left to count and leave. The
    // assertion also guards the first() calls below against an empty list.
    ASSERT_EQ(c->approvalItems().get().size(), 1);
    EXPECT_EQ(c->approvalItems().get().first().expirein, 2);
    tickers.fire(DeviceInfoController::kTickMs);
    EXPECT_EQ(c->approvalItems().get().first().expirein, 1);
    // The step from 1 to 0 removes the last entry, and with nothing left to count down the ticker
    // stops as well.
    tickers.fire(DeviceInfoController::kTickMs);
    EXPECT_TRUE(c->approvalItems().get().isEmpty());
    EXPECT_FALSE(tickers.running(DeviceInfoController::kTickMs));

    // A failed load empties the list and keeps the trusted flag.
    answer("/device/approvals", approvals(Json::parse(R"([{"id":"a","expirein":9}])"), true));
    // Turns the flag from false to true first, so that finding it true after the refused load
    // shows it was kept and not reset to its starting value.
    run(c->loadApprovals());
    EXPECT_TRUE(c->deviceTrusted().get());
    answer("/device/approvals", refused());
    run(c->loadApprovals());
    EXPECT_TRUE(c->approvalItems().get().isEmpty());
    EXPECT_TRUE(c->deviceTrusted().get());

    // A list element of the wrong type fails the parse; the busy flag is cleared.
    answer("/device/approvals", approvals(Json::parse(R"([{"id":"a","expirein":"9"}])")));
    // An element that is not an object is skipped, as with the string above, but an object whose
    // expirein is the text "9" instead of a number throws. The exception reaches the caller, and
    // the busy flag must be cleared on that path too.
    EXPECT_THROW(run(c->loadApprovals()), ModelTypeError);
    EXPECT_FALSE(c->approvalsLoading().get());
}

TEST_F(DeviceInfoControllerTest, ApproveSignsTheChallengeAndRejectSendsNoSignature) {
    Json list = Json::array();
    list.push_back(Json{{"id", "p1"}, {"action", "pay"}, {"nonce", "n-1"}, {"expirein", 60}, {"tx", validTx()}});
    list.push_back(Json{{"id", "l1"}, {"action", "login"}, {"nonce", "n-2"}, {"expirein", 60}});
    Json badTx = validTx();
    // The text and the masked payee still say 12****78, but this number starts with 01, so the
    // summary contradicts itself.
    badTx["payee_sn"] = "0123";
    list.push_back(Json{{"id", "x1"}, {"action", "pay"}, {"nonce", "n-3"}, {"expirein", 60}, {"tx", badTx}});
    answer("/device/approvals", approvals(list));
    answer("/device/approve", okPlain());
    DeviceInfoController* c = make();
    EXPECT_TRUE(settle([&] { return c->approvalItems().get().size() == 3 && !c->approvalsLoading().get(); }));
    // Takes a copy, because decided entries leave the live list and shift its indexes. items[1]
    // must still be l1 after p1 has gone.
    const auto items = c->approvalItems().get();

    // The check comes before signing, so neither a signature nor a post may result.
    run(c->approve(items[2]));  // a summary that fails its check blocks the approval
    EXPECT_TRUE(keys.signedTexts.isEmpty());
    EXPECT_EQ(posts("/device/approve"), 0);

    run(c->approve(items[0]));
    // The signed text is the device's sn, the action, the nonce and the summary text, joined by
    // bars. Including the summary ties the signature to this amount and payee.
    EXPECT_EQ(keys.signedTexts, QStringList{"sn-1|pay|n-1|tx2|transfer|USDT|1500000|12****78|0123456789abcdef"});
    EXPECT_EQ(lastBody("/device/approve"), (Json{{"id", "p1"}, {"approve", true}, {"signature", "c2ln"}}));
    // Toasts are recorded as a state and a text key: 1 for success, -1 for failure. Arguments,
    // where a text has them, follow the key in brackets.
    EXPECT_TRUE(toasts.contains(QStringLiteral("1|approval_done_approved")));
    // The approvals answer still lists three entries, so a size of 2 shows that the entry was
    // taken out locally and not by a reload.
    EXPECT_EQ(c->approvalItems().get().size(), 2);
    EXPECT_TRUE(c->resolvingId().get().isEmpty());

    run(c->reject(items[1]));
    EXPECT_EQ(lastBody("/device/approve"), (Json{{"id", "l1"}, {"approve", false}, {"signature", ""}}));
    EXPECT_TRUE(toasts.contains(QStringLiteral("1|approval_done_rejected")));
    EXPECT_EQ(keys.signedTexts.size(), 1);
    // With no summary the challenge ends after the nonce, without a trailing bar. An entry such as
    // the login one, which has no tx, takes this form.
    EXPECT_EQ(approvalChallengeTx("s", "a", "n", ""), QStringLiteral("s|a|n"));
}

TEST_F(DeviceInfoControllerTest, ApprovalWithoutASignatureIsNotSent) {
    answer("/device/approvals", approvals(Json::parse(R"([{"id":"l1","action":"login","nonce":"n","expirein":60}])")));
    DeviceInfoController* c = make();
    EXPECT_TRUE(settle([&] { return c->approvalItems().get().size() == 1; }));
    const PendingApproval a = c->approvalItems().get().first();
    // Both outcomes carry no signature; the flag beside it picks the message, telling a key that
    // cannot be used from one that does not exist.
    for (const auto& [unavailable, text] : {std::pair{true, "device_key_unavailable"}, {false, "device_auth_no_key"}}) {
        toasts.clear();
        keys.outcome = SignOutcome{std::nullopt, unavailable};
        run(c->approve(a));
        EXPECT_EQ(toasts, QStringList{QStringLiteral("-1|") + QLatin1String(text)});
    }
    EXPECT_EQ(posts("/device/approve"), 0);
}

TEST_F(DeviceInfoControllerTest, OneDecisionAtATime) {
    answer("/device/approvals", approvals(Json::parse(R"([{"id":"a","expirein":60},{"id":"b","expirein":60}])")));
    DeviceInfoController* c = make();
    EXPECT_TRUE(settle([&] { return c->approvalItems().get().size() == 2 && !c->approvalsLoading().get(); }));
    const auto items = c->approvalItems().get();
    // With neither a plan nor a message to show, the controller falls back to its own
    // approval_expired text.
    answer("/device/approve", refused(nullptr, ""));  // refused without a message
    const int loadsBefore = posts("/device/approvals");

    // Launched and not awaited, so control comes back while the post is still under way. run()
    // would finish the decision first and leave nothing for the calls below to collide with.
    c->launch(c->reject(items[0]));
    EXPECT_EQ(c->resolvingId().get(), QStringLiteral("a"));
    run(c->approve(items[1]));  // ignored while one is posting
    run(c->reject(items[1]));
    tickers.fire(DeviceInfoController::kPollMs);  // the poll waits too
    EXPECT_TRUE(settle([&] { return c->resolvingId().get().isEmpty(); }));
    EXPECT_EQ(posts("/device/approve"), 1);
    EXPECT_TRUE(keys.signedTexts.isEmpty());
    EXPECT_TRUE(toasts.contains(QStringLiteral("-1|approval_expired")));
    // The refusal accounts for exactly one reload. A poll let through during the decision would
    // have made it two.
    EXPECT_EQ(posts("/device/approvals"), loadsBefore + 1);  // reloaded with the busy flag
    EXPECT_FALSE(c->approvalsLoading().get());
}

TEST_F(DeviceInfoControllerTest, SessionsAndRecords) {
    // The bare 5 is not an object and is dropped, leaving two sessions.
    answer("/device/sessions", ok(Json::parse(R"([{"devicetype":3,"iscurrent":true},{"devicetype":2,"brand":"Acme"},5])")));
    // Two records share d2 under different device types; the removal at the end of the test
    // depends on that.
    answer("/device/records", ok(Json::parse(R"([{"deviceid":"d1","devicetype":3,"isprimary":true},
        {"deviceid":"d2","devicetype":2},{"deviceid":"d2","devicetype":4}])")));
    DeviceInfoController* c = make();
    run(c->loadSessions());
    run(c->loadRecords());
    ASSERT_EQ(c->sessionItems().get().size(), 2);
    ASSERT_EQ(c->recordItems().get().size(), 3);

    // A failed reload keeps what was shown; a wrongly typed element fails the parse.
    answer("/device/sessions", refused());
    run(c->loadSessions());
    // Sessions differ here from approvals and trusted devices, whose lists are emptied by a failed
    // load.
    EXPECT_EQ(c->sessionItems().get().size(), 2);
    answer("/device/records", ok(Json::parse(R"([{"deviceid":"d1","devicetype":"3"}])")));
    EXPECT_THROW(run(c->loadRecords()), ModelTypeError);
    EXPECT_FALSE(c->recordsLoading().get());
    // The parse fails before the shown list is replaced, so the three earlier records stay.
    EXPECT_EQ(c->recordItems().get().size(), 3);

    // Logging out: never the current session; only after confirming; only its device type.
    answer("/device/logout", okPlain());
    // Prepared for the reload after a successful logout. Until then the controller still shows the
    // two sessions loaded earlier, which the next calls pick from.
    answer("/device/sessions", ok(Json::parse(R"([{"devicetype":3,"iscurrent":true}])")));
    // The current session is turned away before the dialog, so nothing is asked.
    run(c->onLogoutDevice(c->sessionItems().get().first()));
    EXPECT_TRUE(dialogs->asked.isEmpty());
    dialogs->answer = false;
    run(c->onLogoutDevice(c->sessionItems().get().at(1)));
    EXPECT_EQ(posts("/device/logout"), 0);
    dialogs->answer = true;
    run(c->onLogoutDevice(c->sessionItems().get().at(1)));
    EXPECT_EQ(lastBody("/device/logout"), (Json{{"devicetype", 2}}));
    EXPECT_TRUE(dialogs->asked.last().danger);
    EXPECT_EQ(dialogs->asked.last().content, QStringLiteral("device_logout_confirm"));
    EXPECT_TRUE(toasts.contains(QStringLiteral("1|device_logout_done")));
    EXPECT_EQ(c->sessionItems().get().size(), 1);  // reloaded

    // Removing: the primary record stays; the others leave without a reload.
    answer("/device/remove", okPlain());
    // Taken as a baseline: an equal count at the end shows that the removal did not reload the
    // list.
    const int recordLoads = posts("/device/records");
    run(c->onRemove(c->recordItems().get().first()));
    EXPECT_TRUE(toasts.contains(QStringLiteral("-1|device_primary_kept")));
    EXPECT_EQ(posts("/device/remove"), 0);
    // Removal goes by deviceid, so both d2 records leave at once and the list drops from 3 to 1.
    run(c->onRemove(c->recordItems().get().at(1)));
    EXPECT_EQ(lastBody("/device/remove"), (Json{{"deviceid", "d2"}}));
    ASSERT_EQ(c->recordItems().get().size(), 1);
    EXPECT_EQ(c->recordItems().get().first().deviceid, QStringLiteral("d1"));
    EXPECT_EQ(posts("/device/records"), recordLoads);
}

TEST_F(DeviceInfoControllerTest, LogoutRefusedWithAPlanGoesThroughStepUp) {
    // The steps object in a refusal is the plan. It is what turns a plain failure into a step-up
    // request, and it is handed on unchanged.
    answer("/device/logout", refused(Json{{"steps", Json::array({"totp"})}}));
    answer("/device/sessions", ok(Json::array()));
    DeviceInfoController* c = make();
    DeviceSession other;
    other.devicetype = 1;
    run(c->onLogoutDevice(other));
    // Stops the test here if no request was made, since the lines below index into the list.
    ASSERT_EQ(stepUp.requests.size(), 1);
    EXPECT_EQ(stepUp.requests[0].path, QStringLiteral("/device/logout"));
    EXPECT_EQ(stepUp.requests[0].data, (Json{{"devicetype", 1}}));
    EXPECT_EQ(stepUp.requests[0].plan, (Json{{"steps", Json::array({"totp"})}}));
    EXPECT_EQ(stepUp.requests[0].type, ValidateType::verifyUserSafe);
    EXPECT_TRUE(toasts.contains(QStringLiteral("1|device_logout_done")));  // the completion ran

    // With a dialog already open, or a refusal without a plan, nothing more happens.
    stepUp.open = true;
    // The answer is still the refusal with a plan, so it is the open dialog that prevents a second
    // request.
    run(c->onLogoutDevice(other));
    stepUp.open = false;
    answer("/device/logout", refused());
    run(c->onLogoutDevice(other));
    EXPECT_EQ(stepUp.requests.size(), 1);
}

TEST_F(DeviceInfoControllerTest, TrustedTabLoadsAndEmptiesOnFailure) {
    answer("/device/trusted", ok(Json::parse(R"({"list":[{"deviceid":"d1","model":"X1","current":true},
        {"deviceid":"d2","platform":"linux"}]})")));
    // An ip alone does not make a claim pending; the empty effecttime decides.
    answer("/device/trust-claim-status", ok(Json::parse(R"({"ip":"1.2.3.4","effecttime":""})")));
    answer("/passkey/available", ok(Json{{"available", false}}));
    int supportedAsks = 0;
    NativeChannel::registerNativeSide(QString::fromLatin1(PasskeyChannel::kName),
                                      [&](const QString&, const QVariant&) -> QCoro::Task<QVariant> {
                                          ++supportedAsks;
                                          co_return true;
                                      });
    DeviceInfoController* c = make();
    // Seeded by hand, so that an empty list afterwards shows the load cleared it and not that it
    // was empty from the start.
    c->passkeyItems().set({PasskeyInfo{"old", "Old", false, ""}});
    c->selectTab(2);
    EXPECT_TRUE(settle([&] {
        return posts("/device/trust-claim-status") == 1 && !c->trustedLoading().get() && !c->passkeysLoading().get();
    }));
    EXPECT_EQ(c->trustedItems().get().size(), 2);
    EXPECT_FALSE(c->pendingClaim().get());  // no effect time: no pending claim
    EXPECT_FALSE(c->passkeyAvailable().get());
    EXPECT_TRUE(c->passkeyItems().get().isEmpty());
    EXPECT_EQ(supportedAsks, 0);  // not offered: the platform is not asked

    answer("/device/trusted", refused());
    run(c->loadTrusted());
    EXPECT_TRUE(c->trustedItems().get().isEmpty());

    // Revoking trust asks first, naming the device, and reloads on success.
    answer("/device/trust-revoke", okPlain());
    TrustedDevice d;
    d.deviceid = QStringLiteral("d2");
    d.model = QStringLiteral("X2");
    run(c->revokeTrusted(d));
    // The model is what names the device in the question, while the request carries just the
    // deviceid.
    EXPECT_EQ(dialogs->asked.last().content, QStringLiteral("device_untrust_confirm(d=X2)"));
    EXPECT_EQ(lastBody("/device/trust-revoke"), (Json{{"deviceid", "d2"}}));
    EXPECT_TRUE(toasts.contains(QStringLiteral("1|device_untrust_done")));
    // Revoking the device in use gets a different question, as the flag alone changes the text
    // from the one naming a model.
    d.current = true;
    // An empty steps array still counts as a plan, so this refusal leads to step-up as well.
    answer("/device/trust-revoke", refused(Json{{"steps", Json::array()}}));
    run(c->revokeTrusted(d));
    EXPECT_EQ(dialogs->asked.last().content, QStringLiteral("device_untrust_self_confirm"));
    ASSERT_EQ(stepUp.requests.size(), 1);
    EXPECT_EQ(stepUp.requests[0].type, ValidateType::trustRevoke);
}

TEST_F(DeviceInfoControllerTest, ClaimingAndCancellingTrust) {
    answer("/device/trusted", ok(Json{{"list", Json::array()}}));
    DeviceInfoController* c = make();

    // No key to claim with.
    keys.publicKey.clear();
    // With no public key, the key state picks the message. The claim ends there, and claimBusy()
    // must be released so that another try is possible.
    for (const auto& [state, text] : {std::pair{SignKeyState::unavailable, "device_key_unavailable"},
                                      {SignKeyState::none, "trust_claim_no_key"}}) {
        keys.keyState = state;
        toasts.clear();
        run(c->claimTrust());
        EXPECT_EQ(toasts, QStringList{QStringLiteral("-1|") + QLatin1String(text)});
        EXPECT_FALSE(c->claimBusy().get());
    }
    EXPECT_EQ(posts("/device/trust-claim"), 0);
    // The confirmation is asked even when no key turns up, so there is a last dialog to look at.
    // Unlike logging a device out, claiming is not marked as dangerous.
    EXPECT_FALSE(dialogs->asked.last().danger);

    // Accepted, taking effect later.
    keys.publicKey = QStringLiteral("ed25519:UFVC");
    answer("/device/trust-claim", okPlain());
    answer("/device/trust-claim-status", ok(Json::parse(R"({"ip":"1.2.3.4","effecttime":"2024-05-02 08:00:59"})")));
    // Launched so that the cancel below meets a claim still in progress; it then returns without
    // posting.
    c->launch(c->claimTrust());
    EXPECT_TRUE(settle([&] { return c->claimBusy().get(); }));
    run(c->cancelClaim());  // one at a time
    EXPECT_TRUE(settle([&] { return !c->claimBusy().get(); }));
    EXPECT_EQ(posts("/device/trust-claim-cancel"), 0);
    EXPECT_EQ(lastBody("/device/trust-claim"), (Json{{"publickey", "ed25519:UFVC"}}));
    // The time comes from the status read after the claim and is cut to the minute: 08:00:59 shows
    // as 08:00, not rounded up to 08:01.
    EXPECT_TRUE(toasts.contains(QStringLiteral("1|trust_claim_done_at(t=2024-05-02 08:00)")));
    ASSERT_TRUE(c->pendingClaim().get());
    EXPECT_EQ(c->pendingClaim().get()->ip, QStringLiteral("1.2.3.4"));

    // Cancelled.
    answer("/device/trust-claim-cancel", okPlain());
    // The status read is refused from here on, and the pending claim must be gone after the cancel
    // all the same.
    answer("/device/trust-claim-status", refused());
    run(c->cancelClaim());
    EXPECT_FALSE(c->pendingClaim().get());
    EXPECT_TRUE(toasts.contains(QStringLiteral("1|trust_claim_cancelled")));

    // Asked for a verification first; trusted at once once it passed.
    answer("/device/trust-claim", refused(Json{{"steps", Json::array()}}));
    run(c->claimTrust());
    ASSERT_EQ(stepUp.requests.size(), 1);
    EXPECT_EQ(stepUp.requests[0].path, QStringLiteral("/device/trust-claim"));
    EXPECT_EQ(stepUp.requests[0].type, ValidateType::trustClaim);
    // The status answer is still the refusal set for the cancel, so there is no effect time to
    // report and the toast says trust was granted at once.
    EXPECT_TRUE(toasts.contains(QStringLiteral("1|trust_self_granted")));
    EXPECT_FALSE(c->claimBusy().get());
}

TEST_F(DeviceInfoControllerTest, PasskeysOnAPlatformWithoutThem) {
    answer("/passkey/available", ok(Json{{"available", true}}));
    answer("/passkey/list", ok(Json::parse(R"({"list":[{"id":"k1","name":"Laptop"}]})")));
    answer("/passkey/register/begin", ok(Json{{"challenge", "Y2g"}}));
    DeviceInfoController* c = make();
    run(c->loadPasskeys());
    // Two separate answers: available is what the server offers, ready also needs the platform's
    // side. The list depends on the first, so keys made elsewhere can still be managed here.
    EXPECT_TRUE(c->passkeyAvailable().get());
    EXPECT_FALSE(c->passkeyReady().get());  // no host side on this machine
    EXPECT_EQ(c->passkeyItems().get().size(), 1);  // still listed and deletable

    // The name prompt starts from the account name; a blank name posts nothing.
    promptAnswer = QStringLiteral("   ");
    run(c->addPasskey());
    EXPECT_EQ(prompts, QStringList{"alice/32"});
    EXPECT_EQ(posts("/passkey/register/begin"), 0);

    // The host cannot create one: nothing is sent back, and nothing is said.
    promptAnswer = QStringLiteral("  Laptop ");
    toasts.clear();
    run(c->addPasskey());
    EXPECT_EQ(lastBody("/passkey/register/begin"), (Json{{"name", "Laptop"}}));
    EXPECT_EQ(posts("/passkey/register/finish"), 0);
    EXPECT_TRUE(toasts.isEmpty()) << toasts.join(';').toStdString();

    // Deleting asks first, then reloads; a refusal without a plan is shown.
    answer("/passkey/delete", okPlain());
    // The list answer keeps returning k1 after the delete, so first() stays valid for the two
    // further attempts below.
    run(c->removePasskey(c->passkeyItems().get().first()));
    EXPECT_EQ(dialogs->asked.last().content, QStringLiteral("passkey_delete_confirm(n=Laptop)"));
    EXPECT_EQ(lastBody("/passkey/delete"), (Json{{"id", "k1"}}));
    EXPECT_TRUE(toasts.contains(QStringLiteral("1|passkey_deleted")));
    toasts.clear();
    answer("/passkey/delete", refused());
    run(c->removePasskey(c->passkeyItems().get().first()));
    EXPECT_EQ(toasts.count(QStringLiteral("-1|refused")), 2);  // the transport's, then the page's
    answer("/passkey/delete", refused(Json{{"steps", Json::array()}}));
    run(c->removePasskey(c->passkeyItems().get().first()));
    ASSERT_EQ(stepUp.requests.size(), 1);
    EXPECT_EQ(stepUp.requests[0].data, (Json{{"id", "k1"}}));
    EXPECT_EQ(stepUp.requests[0].type, ValidateType::trustRevoke);
}

TEST_F(DeviceInfoControllerTest, PasskeyRegistrationWithAHost) {
    // The host lambda holds this by reference, so changing it later changes what the host replies.
    QString response = QStringLiteral("{\"cred\":1}");
    QVariant options;
    // Has to be registered before loadPasskeys(), which is when passkeyReady() is worked out.
    NativeChannel::registerNativeSide(QString::fromLatin1(PasskeyChannel::kName),
                                      [&](const QString& method, const QVariant& args) -> QCoro::Task<QVariant> {
                                          if (method == QStringLiteral("isSupported")) co_return true;
                                          options = args;
                                          // An empty response becomes a null QVariant, which
                                          // stands for a dialog the user closed.
                                          if (response.isEmpty()) co_return QVariant();
                                          co_return response;
                                      });
    answer("/passkey/available", ok(Json{{"available", true}}));
    answer("/passkey/list", ok(Json{{"list", Json::array()}}));
    answer("/passkey/register/finish", okPlain());
    DeviceInfoController* c = make();
    run(c->loadPasskeys());
    EXPECT_TRUE(c->passkeyReady().get());

    // Begin asks for a verification first; its value, once it passed, is the options.
    answer("/passkey/register/begin", refused(Json{{"steps", Json::array()}}));
    // The begin post itself is refused, so the challenge can reach the host just by way of the
    // value that the step-up completion passes on.
    stepUp.acceptWith = Json{{"challenge", "Y2g"}};
    promptAnswer = QStringLiteral("Laptop");
    run(c->addPasskey());
    ASSERT_EQ(stepUp.requests.size(), 1);
    EXPECT_EQ(stepUp.requests[0].data, (Json{{"name", "Laptop"}}));
    EXPECT_EQ(options.toMap().value(QStringLiteral("options")).toMap().value(QStringLiteral("challenge")).toString(),
              QStringLiteral("Y2g"));
    // The host's reply is sent on as the string it came in, not parsed into a nested object.
    EXPECT_EQ(lastBody("/passkey/register/finish"), (Json{{"name", "Laptop"}, {"response", "{\"cred\":1}"}}));
    EXPECT_TRUE(toasts.contains(QStringLiteral("1|passkey_added")));
    EXPECT_EQ(posts("/passkey/list"), 2);  // reloaded

    // The user cancelled the host's dialog.
    answer("/passkey/register/begin", ok(Json{{"challenge", "Y2g"}}));
    response.clear();
    toasts.clear();
    run(c->addPasskey());
    // A host that answers with nothing is reported as cancelled, whereas a missing host, in the
    // test before, stays silent. In both cases finish is not posted, so its count remains 1 from
    // the first registration.
    EXPECT_EQ(toasts, QStringList{"-1|passkey_cancelled"});
    EXPECT_EQ(posts("/passkey/register/finish"), 1);
}

}  // namespace device_info_controller_test_detail

}  // namespace zk::test
