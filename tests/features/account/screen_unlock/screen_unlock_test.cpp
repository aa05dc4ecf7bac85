/*
 * Drives unlock requests through a real AppLockService with a cheap derivation and in-memory
 * storage, and checks the key, the fail count, the session calls, the toasts and the close signal.
 * The first group covers typed secrets, saving and the biometric step; RecheckTest starts each
 * request in the fallback step, where the right secret leads on to a server re-check. The last two
 * tests check plain functions that decide whether the TOTP lives on this device. Biometrics, the
 * pending mark and the re-check must be set up before a request is made, because its first gate
 * and its collaborators are fixed then. Tests about overlap park a fake halfway, change something,
 * and then let it go on.
 */
#include "core/keep_captures.h"
#include "screen_unlock_fakes.h"

#include <QSignalSpy>

namespace zk::screen_unlock_test {
namespace {

using test::await;

class ScreenUnlockTest : public UnlockFixture {};

// All three cases share one fixture, so the counters and toasts are reset on every round.
TEST_F(ScreenUnlockTest, RightSecretOpensTheKeyAndEachOperationFinishesItsWay) {
    struct Case {
        const char* name;
        UnlockOperat op;
        bool withCallback;
        int restores;
    } cases[] = {
        {"start-up read restores the session", UnlockOperat::read, false, 1},
        {"auto-lock verify only closes", UnlockOperat::verify, false, 0},
        {"re-confirmation runs the change first", UnlockOperat::verify, true, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Closes the key again after the previous round opened it; otherwise the isKeyOpen() check
        // below could pass without any unlock.
        setLocked();
        session.restores = 0;
        toasts.clear();
        QStringList order;
        ScreenUnlock::VerifiedCallback cb;
        if (c.withCallback) {
            // Notes how many toasts exist when the callback runs. "callback:0" therefore proves
            // the order, not just that it was called.
            cb = [&order, this]() -> QCoro::Task<> {
                order << QStringLiteral("callback:%1").arg(toasts.size());
                co_return;
            };
        }
        auto request = makeRequest(UnlockMode::verify, c.op, UnlockType::gesture, cb);
        QSignalSpy closed(request.get(), &ScreenUnlock::closeRequested);

        // The real secret without its last character, so a matching prefix is shown not to be
        // enough.
        EXPECT_FALSE(await(request->verify(QStringLiteral("0125"))));
        // The count starts at 1 and gives the number of the attempt to come: one wrong entry makes
        // it 2, nine make it 10.
        EXPECT_EQ(request->failCount(), 2);
        EXPECT_EQ(closed.count(), 0);
        EXPECT_TRUE(toasts.isEmpty());  // the entry shows its own error text

        EXPECT_TRUE(await(request->verify(QStringLiteral("01258"))));
        EXPECT_TRUE(lock->isKeyOpen());
        EXPECT_EQ(request->failCount(), 1);  // a right entry clears the count
        EXPECT_EQ(closed.count(), 1);
        EXPECT_EQ(session.restores, c.restores);
        EXPECT_EQ(toasts, QStringList{kSuccessKind + QStringLiteral(":unlock_success")});
        if (c.withCallback) {
            EXPECT_EQ(order, QStringList{QStringLiteral("callback:0")});  // before the toast
        }
        EXPECT_FALSE(request->busy());
    }
}

// The count runs 1 + 5 = 6 before the restart and 6 + 4 = 10 after it, so the next wrong entry is
// the tenth. Only a stored count can carry on like this in a new service.
TEST_F(ScreenUnlockTest, TheTenthWrongEntryDeletesTheLockKeepingWalletsAndTheCountSurvivesRestarts) {
    setLocked();
    auto request = makeRequest(UnlockMode::verify, UnlockOperat::read, UnlockType::password);
    // Needed for the end of the test: the session fake asks the screen to replace its open
    // request, and the controller is where the new one shows up.
    UnlockController* controller = openController(request);
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(await(request->verify(QStringLiteral("wrong"))));

    // A restart: the count is read back from the store.
    auto restarted = std::make_unique<AppLockService>(store, AppLockKdf{&FastKdf::derive, &FastKdf::verify});
    await(restarted->load());
    // Once the old service is removed, the fixture's lock pointer is stale until the next line
    // sets it, and the first request must not be used for entries any more.
    Registry::instance().remove<AppLockService>();
    lock = Registry::instance().put(std::move(restarted));
    auto again = makeRequest(UnlockMode::verify, UnlockOperat::read, UnlockType::password);
    controller->replaceRequest(again);
    EXPECT_EQ(again->failCount(), 6);

    for (int i = 0; i < 4; ++i) EXPECT_FALSE(await(again->verify(QStringLiteral("wrong"))));
    // Ten here means nine wrong entries so far, so nothing may have been deleted yet.
    EXPECT_EQ(again->failCount(), 10);
    EXPECT_TRUE(lock->hasPin());
    EXPECT_TRUE(session.deletes.isEmpty());

    // The tenth wrong entry wipes; the screen now asks for a new lock of the same type.
    EXPECT_FALSE(await(again->verify(QStringLiteral("wrong"))));
    EXPECT_FALSE(lock->hasPin());
    // A single element shows that the delete ran once, and true that the wallets are kept.
    EXPECT_EQ(session.deletes, QList<bool>{true});
    EXPECT_EQ(session.restores, 0);
    const auto replaced = controller->current().get();
    ASSERT_NE(replaced, again);
    EXPECT_EQ(replaced->mode(), UnlockMode::create);
    EXPECT_EQ(replaced->operation(), UnlockOperat::save);
    // The stored lock was a gesture while the request asked for a password, so the type is carried
    // over from the request.
    EXPECT_EQ(replaced->unlockType(), UnlockType::password);
}

// The other side of the limit: a count of 10 still allows the tenth attempt, and only a wrong
// entry there deletes the lock.
TEST_F(ScreenUnlockTest, ARightSecretAfterNineWrongOnesStillOpens) {
    setLocked();
    auto request = makeRequest(UnlockMode::verify, UnlockOperat::read, UnlockType::gesture);
    for (int i = 0; i < 9; ++i) EXPECT_FALSE(await(request->verify(QStringLiteral("wrong"))));
    EXPECT_EQ(request->failCount(), 10);
    EXPECT_TRUE(await(request->verify(QStringLiteral("01258"))));
    EXPECT_TRUE(lock->hasPin());
    EXPECT_TRUE(session.deletes.isEmpty());
    EXPECT_EQ(session.restores, 1);
}

TEST_F(ScreenUnlockTest, OverlappingAttemptsAreDroppedUncounted) {
    setLocked();
    auto request = makeRequest(UnlockMode::verify, UnlockOperat::read, UnlockType::gesture);
    FastKdf::hold = true;
    // The task starts running at the call and stops inside the held derivation; it is awaited only
    // after the second attempt has been made.
    auto first = request->verify(QStringLiteral("wrong"));
    // Without this wait, release() could come before the verify is parked and there would be no
    // signal to emit.
    ASSERT_TRUE(test::spinUntil([] { return FastKdf::gate != nullptr; }));
    EXPECT_TRUE(request->busy());
    // The right secret is used on purpose: had it been queued instead of dropped, the key would be
    // open at the end.
    EXPECT_FALSE(await(request->verify(QStringLiteral("01258"))));  // dropped while busy
    FastKdf::release();
    EXPECT_FALSE(await(std::move(first)));
    EXPECT_EQ(request->failCount(), 2);  // only the first counted
    EXPECT_FALSE(lock->isKeyOpen());
}

// No lock is set up first, so hasPin() can only become true through save().
TEST_F(ScreenUnlockTest, CreateRequestSavesTheSecretAndRestoresTheSession) {
    auto request = makeRequest(UnlockMode::create, UnlockOperat::save, UnlockType::gesture);
    QSignalSpy closed(request.get(), &ScreenUnlock::closeRequested);
    // What the password form does once both fields agree.
    request->setMode(UnlockMode::verify);
    // The request was made as a gesture; the password type checked below shows that save() uses
    // the type held at that moment.
    request->setUnlockType(UnlockType::password);
    await(request->save(QStringLiteral("Secret#123")));
    EXPECT_TRUE(lock->hasPin());
    EXPECT_TRUE(lock->isKeyOpen());
    EXPECT_EQ(lock->unlockType(), UnlockType::password);
    EXPECT_EQ(session.restores, 1);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(toasts, QStringList{kSuccessKind + QStringLiteral(":app_lock_set_success")});
    // A save request never matches a typed secret.
    EXPECT_FALSE(await(request->verify(QStringLiteral("Secret#123"))));
}

TEST_F(ScreenUnlockTest, SaveErrorsReachTheCallerAndKeepTheScreenOpen) {
    // Switched on after SetUp, so loading the lock has already succeeded and only the save meets
    // the failure.
    store->setFailing(true);
    auto request = makeRequest(UnlockMode::create, UnlockOperat::save, UnlockType::gesture);
    QSignalSpy closed(request.get(), &ScreenUnlock::closeRequested);
    EXPECT_ANY_THROW(await(request->save(QStringLiteral("012345"))));
    // The busy flag must be dropped on the error path as well, or the user could not try again on
    // the screen that stays open.
    EXPECT_FALSE(request->busy());
    EXPECT_EQ(closed.count(), 0);
    EXPECT_EQ(session.restores, 0);
}

// The rows for re-confirmation and create have every biometric flag on, which shows that the
// request alone rules the step out. In the last row biometrics are switched off but the mark is
// pending, and the fallback step still applies.
TEST_F(ScreenUnlockTest, InitialGateFollowsTheRequestAndTheBiometricState) {
    struct Case {
        const char* name;
        bool installed, enabled, pending;
        UnlockMode mode;
        UnlockOperat op;
        bool callback;
        BioGate gate;
    } cases[] = {
        {"no biometrics on this host", false, true, false, UnlockMode::verify, UnlockOperat::read, false, BioGate::none},
        {"read with biometrics", true, true, false, UnlockMode::verify, UnlockOperat::read, false, BioGate::bio},
        {"auto-lock with biometrics", true, true, false, UnlockMode::verify, UnlockOperat::verify, false, BioGate::bio},
        {"re-confirmation never", true, true, true, UnlockMode::verify, UnlockOperat::verify, true, BioGate::none},
        {"create never", true, true, true, UnlockMode::create, UnlockOperat::save, false, BioGate::none},
        {"switched off", true, false, false, UnlockMode::verify, UnlockOperat::read, false, BioGate::none},
        {"pending fallback", true, false, true, UnlockMode::verify, UnlockOperat::read, false, BioGate::fallback},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bioInUse = c.installed ? &bio : nullptr;
        bio.enabled = c.enabled;
        bio.pending = c.pending;
        ScreenUnlock::VerifiedCallback cb;
        // The mere presence of a callback marks a re-confirmation; the body is not run in this
        // test.
        if (c.callback) cb = []() -> QCoro::Task<> { co_return; };
        auto request = makeRequest(c.mode, c.op, UnlockType::gesture, cb);
        EXPECT_EQ(request->gate().get(), c.gate);
        // True in the bio gate alone: a pending fallback must not bring the biometric prompt back.
        EXPECT_EQ(request->biometricAllowed(), c.gate == BioGate::bio);
    }
}

TEST_F(ScreenUnlockTest, SecretsAreRefusedUncountedInTheBiometricStep) {
    setLocked();
    useBiometrics();
    auto request = makeRequest(UnlockMode::verify, UnlockOperat::read, UnlockType::gesture);
    ASSERT_EQ(request->gate().get(), BioGate::bio);
    // Even the right secret is refused here, and the count stays at its starting value of 1.
    EXPECT_FALSE(await(request->verify(QStringLiteral("01258"))));
    EXPECT_FALSE(lock->isKeyOpen());
    EXPECT_EQ(request->failCount(), 1);

    bio.script = {BioUnlockResult::ok};
    // A passed prompt only moves the gate on to the secret. The key opens and the session is
    // restored by the verify() that follows.
    EXPECT_EQ(await(request->checkBiometric([] { return true; })), BioUnlockResult::ok);
    EXPECT_EQ(request->gate().get(), BioGate::pin);  // the secret is still asked
    EXPECT_TRUE(await(request->verify(QStringLiteral("01258"))));
    EXPECT_EQ(session.restores, 1);
}

TEST_F(ScreenUnlockTest, BiometricFailuresMoveToTheFallbackOnlyWhenTheMarkIsStored) {
    useBiometrics();
    struct Case {
        const char* name;
        // {4, BioUnlockResult::failed} makes four copies: 4 does not convert to the enum, so the
        // count-and-value constructor is chosen over the element list.
        std::deque<BioUnlockResult> script;
        bool markWorks;
        BioGate gate;
        int bioFails;
    } cases[] = {
        {"four failures stay", {4, BioUnlockResult::failed}, true, BioGate::bio, 4},
        {"the fifth falls back", {5, BioUnlockResult::failed}, true, BioGate::fallback, 5},
        {"cancel changes nothing", {BioUnlockResult::cancelled}, true, BioGate::bio, 0},
        {"lockout at once", {BioUnlockResult::lockout}, true, BioGate::fallback, 0},
        {"changed at once", {BioUnlockResult::changed}, true, BioGate::fallback, 0},
        {"unavailable at once", {BioUnlockResult::unavailable}, true, BioGate::fallback, 0},
        {"mark not stored", {BioUnlockResult::lockout}, false, BioGate::bio, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // An earlier case may have left the mark set, and a request made then would start in the
        // fallback step instead of the biometric one.
        bio.pending = false;
        bio.markWorks = c.markWorks;
        bio.script = c.script;
        auto request = makeRequest(UnlockMode::verify, UnlockOperat::read, UnlockType::gesture);
        while (!bio.script.empty()) await(request->checkBiometric([] { return true; }));
        // The loop above ends when the script is used up, so each case makes exactly as many
        // attempts as it has results.
        EXPECT_EQ(request->gate().get(), c.gate);
        // Only plain failures are counted. Lockout, changed and unavailable switch to the fallback
        // at once and leave the count at 0.
        EXPECT_EQ(request->bioFails(), c.bioFails);
        // Gate and stored mark must agree. If the mark cannot be stored, the request stays in the
        // biometric step, since a restart would not know about the fallback.
        EXPECT_EQ(bio.pending, c.gate == BioGate::fallback);
    }

    // An attempt that no longer belongs to the screen changes nothing.
    bio.pending = false;
    bio.markWorks = true;
    auto request = makeRequest(UnlockMode::verify, UnlockOperat::read, UnlockType::gesture);
    // Parks the prompt after the fake has asked stillMine once, so ownership can change while the
    // prompt is open.
    bio.holdPrompt = true;
    bool mine = true;
    bio.script = {BioUnlockResult::lockout};
    auto attempt = request->checkBiometric([&mine] { return mine; });
    ASSERT_TRUE(test::spinUntil([this] { return bio.promptGate != nullptr; }));
    // The fake does not ask again, so the request itself has to check ownership once the result
    // arrives.
    mine = false;
    Q_EMIT bio.promptGate->done();
    // The caller still gets the raw result; what must not change is the gate and the mark,
    // although a lockout would otherwise switch both.
    EXPECT_EQ(await(std::move(attempt)), BioUnlockResult::lockout);
    EXPECT_EQ(request->gate().get(), BioGate::bio);
    EXPECT_FALSE(bio.pending);
}

// The fallback step: the right secret starts the server re-check.
class RecheckTest : public UnlockFixture {
protected:
    // The lock, the biometrics and the mark are all in place before a test makes a request, which
    // is what puts it in the fallback step from the start.
    void SetUp() override {
        UnlockFixture::SetUp();
        setLocked();
        useBiometrics();
        bio.pending = true;
        // Reads reply on every call, so a test can change the server's answer between two posts
        // without building a new re-check.
        begin = [this]() -> QCoro::Task<Result> {
            ++posts;
            co_return std::as_const(reply);  // a copy: the member would be moved from
        };
        // Replaces the empty re-check from the base SetUp; no request exists yet that could still
        // point to the old one.
        useRecheck(begin);
    }

    // Makes one wrong entry on the way, so the count is 2 when the test takes over and a later 1
    // proves that it was cleared. It uses EXPECT because ASSERT macros need a function that
    // returns void.
    std::shared_ptr<ScreenUnlock> enterFallback(UnlockOperat op = UnlockOperat::read) {
        auto request = makeRequest(UnlockMode::verify, op, UnlockType::gesture);
        EXPECT_EQ(request->gate().get(), BioGate::fallback);
        EXPECT_FALSE(await(request->verify(QStringLiteral("wrong"))));
        EXPECT_EQ(request->failCount(), 2);
        return request;
    }

    // Builds a refusal with the given key; value is where a step-up plan travels when there is
    // one.
    static Result failure(const char* key, std::optional<Json> value = std::nullopt) {
        Json map{{"state", -1}, {"key", key}, {"code", "9"}};
        if (value) map["value"] = *value;
        return Result::fromMap(map);
    }

    // A passing answer by default; tests overwrite it before the entry or retry that posts.
    Result reply = Result::fromMap(Json{{"state", 1}});
    AppLockRecheck::Begin begin;
    int posts = 0;
};

TEST_F(RecheckTest, PassedRecheckClearsTheMarkClosesAndRestores) {
    auto request = enterFallback();
    QSignalSpy closed(request.get(), &ScreenUnlock::closeRequested);
    EXPECT_TRUE(await(request->verify(QStringLiteral("01258"))));
    EXPECT_EQ(request->failCount(), 1);
    // One post in all, so the wrong entry made in enterFallback() did not reach the server.
    EXPECT_EQ(posts, 1);
    EXPECT_EQ(session.peeks, 1);  // cold start: the saved session is peeked at
    EXPECT_FALSE(bio.pending);
    EXPECT_EQ(request->gate().get(), BioGate::none);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(session.restores, 1);
    // The fallback has its own message, and the usual unlock_success toast does not appear beside
    // it.
    EXPECT_EQ(toasts, QStringList{kSuccessKind + QStringLiteral(":app_lock_fallback_done")});
}

// Each row sets either a final result or the failed flag, not both: a final result ends the
// re-check, while the flag leaves it open to a retry. The last row's reply would pass, so the
// missing session alone decides it.
TEST_F(RecheckTest, ServerAnswersGiveFinalOrRetryableResults) {
    struct Case {
        const char* name;
        Result reply;
        bool peek;
        std::optional<RecheckResult> final;
        bool failed;
    } cases[] = {
        {"no off-device factor", failure("verify.applock_no_offdevice_factor"), true,
         RecheckResult::noOffDeviceFactor, false},
        {"fail limit", failure("verify.applock_fail_limit"), true, RecheckResult::failLimit, false},
        {"unknown key", failure("verify.other"), true, std::nullopt, true},
        {"empty failure", Result(), true, std::nullopt, true},
        {"no saved session", Result::fromMap(Json{{"state", 1}}), false, RecheckResult::noAccount, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bio.pending = true;
        reply = c.reply;
        session.peekAnswer = c.peek;
        session.restores = 0;
        // Expects the count to go from 1 to 2 on every round, which works because the right secret
        // in the round before cleared the stored count.
        auto request = enterFallback();
        QSignalSpy closed(request.get(), &ScreenUnlock::closeRequested);
        // True means that the secret matched, not that the screen is done: the gate is now recheck
        // and nothing has closed.
        EXPECT_TRUE(await(request->verify(QStringLiteral("01258"))));
        EXPECT_EQ(request->gate().get(), BioGate::recheck);
        EXPECT_EQ(request->recheckResult().get(), c.final);
        EXPECT_EQ(request->recheckFailed().get(), c.failed);
        EXPECT_FALSE(request->recheckBusy().get());
        EXPECT_EQ(closed.count(), 0);
        EXPECT_EQ(session.restores, 0);
        // The mark stays until a re-check passes, so a request made after a restart would begin in
        // the fallback step again.
        EXPECT_TRUE(bio.pending);
        // No more secrets in this step.
        EXPECT_FALSE(await(request->verify(QStringLiteral("01258"))));
    }
}

TEST_F(RecheckTest, RetryRunsOnlyAfterARetryableFailureAndCanPass) {
    reply = failure("verify.other");
    auto request = enterFallback(UnlockOperat::verify);
    await(request->retryRecheck());  // not in the re-check step yet
    EXPECT_EQ(posts, 0);
    EXPECT_TRUE(await(request->verify(QStringLiteral("01258"))));
    EXPECT_EQ(session.peeks, 0);  // resumed app: the signed-in flag is read
    EXPECT_TRUE(request->recheckFailed().get());

    reply = Result::fromMap(Json{{"state", 1}});
    await(request->retryRecheck());
    // One post came from the right secret and one from the retry; the early retry above added
    // none.
    EXPECT_EQ(posts, 2);
    EXPECT_EQ(request->gate().get(), BioGate::none);
    EXPECT_EQ(session.restores, 0);  // verify operation: nothing to restore

    reply = failure("verify.applock_fail_limit");
    // The passed retry removed the mark, so it has to be set again for the next request to start
    // in the fallback step.
    bio.pending = true;
    auto final = enterFallback();
    EXPECT_TRUE(await(final->verify(QStringLiteral("01258"))));
    const int before = posts;
    await(final->retryRecheck());  // a final answer is not retried
    EXPECT_EQ(posts, before);
}

TEST_F(RecheckTest, APlanGoesToTheStepUpDialogUnlessTheTotpLivesOnThisDevice) {
    // A flag of false means that the step is still asked for, and true that it is not; this plan
    // therefore has a TOTP step and the next one has none.
    const Json planWithTotp{{"steps", {{"totpcode", false}, {"walletsign", true}}}};
    const Json planWithoutTotp{{"steps", {{"totpcode", true}}}};
    QList<StepUpRequest> shown;
    // true: the dialog finishes; false: it stops on a business failure; none: closed.
    std::optional<bool> answer;
    // The lambda refers to shown and answer, so both are declared before the re-check that keeps
    // it.
    AppLockRecheck recheck(AppLockRecheckDeps{begin, keepCaptures([&](StepUpRequest r, StepUpCompletion done) -> QCoro::Task<> {
        shown << r;
        if (answer == true) {
            // Completes the step-up first and then reports an error as well; the result must stay
            // ok, as the first answer counts.
            co_await done(Json::object());
            r.onBusinessError(Result());  // a later answer is ignored
        } else if (answer == false) {
            r.onBusinessError(failure("verify.applock_fail_limit"));
        }
    }), &session});

    // Plan with a TOTP step: straight to the dialog, which passes.
    reply = failure("verify.sbsv", planWithTotp);
    answer = true;
    EXPECT_EQ(await(recheck.run(true)), RecheckResult::ok);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown[0].path, QStringLiteral("/user/applock-recheck"));
    EXPECT_EQ(shown[0].data, Json::object());
    EXPECT_EQ(shown[0].plan, planWithTotp);
    EXPECT_EQ(shown[0].type, ValidateType::verifyAppLock);
    // These refusals end the dialog with a final result instead of being shown as an ordinary
    // error. The comparison also fixes their order.
    EXPECT_EQ(shown[0].businessKeys,
              (QStringList{QStringLiteral("verify.applock_fail_limit"), QStringLiteral("verify.applock_no_offdevice_factor")}));

    // Business refusal and a dialog closed without an answer.
    answer = false;
    EXPECT_EQ(await(recheck.run(true)), RecheckResult::failLimit);
    // With no value the dialog returns without calling either callback, which must read as
    // cancelled and not as a failure.
    answer.reset();
    EXPECT_EQ(await(recheck.run(true)), RecheckResult::cancelled);

    // Without a TOTP step the device's authenticator is asked first; none
    // registered counts as holding it.
    shown.clear();
    reply = failure("verify.sbsv", planWithoutTotp);
    EXPECT_EQ(await(recheck.run(true)), RecheckResult::totpOnDevice);
    reply = failure("verify.sbsv", Json::object());  // no steps: the wallet signature alone
    EXPECT_EQ(await(recheck.run(true)), RecheckResult::totpOnDevice);
    // The dialog must not open in either case: a wallet signature alone would prove nothing beyond
    // this device when the TOTP is held here too.
    EXPECT_TRUE(shown.isEmpty());

    // Without a step-up dialog the plan cannot be answered.
    reply = failure("verify.sbsv", planWithTotp);
    // An empty step-up function gives failed at once; the result is not cancelled, since no dialog
    // was there to close.
    EXPECT_EQ(await(AppLockRecheck(AppLockRecheckDeps{begin, {}, &session}).run(true)), RecheckResult::failed);
}

// The offer depends on the step first and on the answer second. Outside the re-check step the user
// is not even asked, which the empty list of dialogs shows.
TEST_F(RecheckTest, WipeIsOfferedOnlyAfterTheRecheckAndOnlyWhenConfirmed) {
    reply = failure("verify.applock_no_offdevice_factor");
    auto request = enterFallback();
    EXPECT_FALSE(await(request->wipeFromLock()));  // not in the re-check step
    EXPECT_TRUE(dialogs->asked.isEmpty());
    EXPECT_TRUE(await(request->verify(QStringLiteral("01258"))));

    // Declining must leave the lock alone and still count as one dialog asked.
    dialogs->answer = false;
    EXPECT_FALSE(await(request->wipeFromLock()));
    EXPECT_EQ(session.userDeletes, 0);
    ASSERT_EQ(dialogs->asked.size(), 1);
    EXPECT_EQ(dialogs->asked[0].title, QStringLiteral("app_lock_wipe"));
    EXPECT_EQ(dialogs->asked[0].content, QStringLiteral("delNeedReLogin"));
    EXPECT_EQ(dialogs->asked[0].confirmText, QStringLiteral("delete"));
    EXPECT_TRUE(dialogs->asked[0].danger);

    dialogs->answer = true;
    EXPECT_TRUE(await(request->wipeFromLock()));
    // The deletion goes through the by-user call of the session, not the one used after ten wrong
    // entries.
    EXPECT_EQ(session.userDeletes, 1);
}

// The fields are sn, issuer, account name and secret. An entry without a secret does not count,
// whatever else matches. The issuer is compared without case, spaces, punctuation or symbols, but
// an extra word such as "Pay" still makes it another issuer. It helps only when the entry has no
// sn: with 2002 against 1001 the matching issuer is not enough.
TEST(AuthenticatorHoldsAccountTotp, MatchesTheAccountOrTheProductIssuer) {
    const QString sn = QStringLiteral("1001");
    struct Case {
        const char* name;
        AuthenticatorAccount account;
        bool holds;
    } cases[] = {
        {"own sn", {"1001", "Other", "x", "SECRET"}, true},
        {"account name is the sn", {"", "Other", "1001", "SECRET"}, true},
        {"issuer differs in case and marks", {"", " zem-ko!\u00ae ", "me", "SECRET"}, true},
        {"issuer with a symbol and full stop", {"", "ZEM.KO$", "me", "SECRET"}, true},
        {"product issuer but another sn", {"2002", "Zem Ko", "me", "SECRET"}, false},
        {"no secret", {"1001", "Zem Ko", "1001", ""}, false},
        {"another issuer", {"", "Zemko Pay", "me", "SECRET"}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(authenticatorHoldsAccountTotp({c.account}, sn), c.holds) << c.name;
    }
    // Without an sn nothing can be ruled out, so the answer leans to true even for an empty list;
    // with a known sn the same empty list gives false.
    EXPECT_TRUE(authenticatorHoldsAccountTotp({}, QString()));  // no sn: assume it may
    EXPECT_FALSE(authenticatorHoldsAccountTotp({}, sn));
}

// Within a steps object only an explicit true takes the TOTP step away; false, null and a missing
// flag all leave it in. When steps itself is null or absent, the plan has no TOTP step at all.
TEST(AppLockRecheckPlan, TotpStepIsReadFromTheStepFlags) {
    EXPECT_TRUE(AppLockRecheck::planHasTotpStep(Json{{"steps", {{"totpcode", false}}}}));
    EXPECT_TRUE(AppLockRecheck::planHasTotpStep(Json{{"steps", Json::object()}}));
    EXPECT_TRUE(AppLockRecheck::planHasTotpStep(Json{{"steps", {{"totpcode", nullptr}}}}));
    EXPECT_FALSE(AppLockRecheck::planHasTotpStep(Json{{"steps", {{"totpcode", true}}}}));
    EXPECT_FALSE(AppLockRecheck::planHasTotpStep(Json{{"steps", nullptr}}));
    EXPECT_FALSE(AppLockRecheck::planHasTotpStep(Json::object()));
}

}  // namespace
}  // namespace zk::screen_unlock_test
