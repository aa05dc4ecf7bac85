/*
 * Tests the controller behind the lock screen without any widgets, then the request that asks the
 * server for the account re-check. The controller tests script the biometric fake, open a
 * controller on a request and follow the gate, the toasts and the open flag of the screen. They
 * also replace the request while it is shown, after which the old one may no longer affect the
 * screen. The repository test uses a transport fixture with a fake peer and reads back what was
 * posted.
 */
#include "screen_unlock_fakes.h"

#include "core/net/net_test_doubles.h"

namespace zk::screen_unlock_test {
namespace {

using test::await;

class UnlockControllerTest : public UnlockFixture {};

TEST_F(UnlockControllerTest, OpenMarksTheDialogAndTriesBiometricsOnceAfterTheFrame) {
    setLocked();
    useBiometrics();
    // One scripted result for one expected prompt.
    bio.script = {BioUnlockResult::ok};
    UnlockController* c = openController(makeRequest(UnlockMode::verify, UnlockOperat::read, UnlockType::gesture));
    EXPECT_TRUE(c->isGesture().get());
    EXPECT_TRUE(c->bioOffered());
    // Opening alone neither marks the dialog nor prompts; both wait for this turn of the event
    // loop.
    QCoreApplication::processEvents();  // onReady
    EXPECT_TRUE(screen.dialogIsOpen().get());
    ASSERT_TRUE(test::spinUntil([&] { return bio.prompts == 1 && !c->bioRunning().get(); }));
    // A successful fingerprint does not unlock by itself. It moves the gate on to the secret.
    EXPECT_EQ(c->gate(), BioGate::pin);
    EXPECT_TRUE(toasts.isEmpty());

    // Removing the controller is how the screen closes. The prompt has already ended, so there is
    // nothing to cancel.
    Registry::instance().remove<UnlockController>();
    EXPECT_FALSE(screen.dialogIsOpen().get());
    EXPECT_EQ(bio.cancels, 0);  // nothing was running
}

TEST_F(UnlockControllerTest, BiometricOutcomesShowTheirToasts) {
    useBiometrics();
    struct Case {
        const char* name;
        // In the rows below {2, failed} means two failures: a number cannot convert to the enum
        // class, so the braces pick the deque constructor that takes a count and a value.
        std::deque<BioUnlockResult> script;
        QStringList toasts;
    } cases[] = {
        {"failures count up", {2, BioUnlockResult::failed},
         {kFailKind + ":app_lock_bio_failed(max=5,n=1)", kFailKind + ":app_lock_bio_failed(max=5,n=2)"}},
        {"cancelled says nothing", {BioUnlockResult::cancelled}, {}},
        {"changed", {BioUnlockResult::changed}, {kFailKind + ":app_lock_bio_changed(max=5,n=0)"}},
        {"lockout", {BioUnlockResult::lockout}, {kFailKind + ":app_lock_bio_lockout(max=5,n=0)"}},
        {"unavailable falls back", {BioUnlockResult::unavailable},
         {kFailKind + ":app_lock_bio_unavailable_fallback(max=5,n=0)"}},
        {"fifth failure", {5, BioUnlockResult::failed},
         {kFailKind + ":app_lock_bio_failed(max=5,n=1)", kFailKind + ":app_lock_bio_failed(max=5,n=2)",
          kFailKind + ":app_lock_bio_failed(max=5,n=3)", kFailKind + ":app_lock_bio_failed(max=5,n=4)",
          kFailKind + ":app_lock_bio_too_many(max=5,n=5)"}},
    };
    test::KeyEchoTranslator translator;
    // Echoes each key with its parameters, so the toasts show the failure number n next to the
    // limit of 5. The fifth failure changes the key from app_lock_bio_failed to
    // app_lock_bio_too_many.
    Registry::instance().bind<Translator>(&translator);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        // Cleared for each case, so that the outcome of one does not decide what the next one is
        // offered.
        bio.pending = false;
        bio.script = c.script;
        Registry::instance().remove<UnlockController>();
        UnlockController* controller =
            openController(makeRequest(UnlockMode::verify, UnlockOperat::verify, UnlockType::gesture));
        // Marks the dialog open by hand, since no turn of the event loop has done it yet for this
        // controller.
        screen.setDialogOpen(true);
        while (!bio.script.empty() && controller->bioOffered()) await(controller->tryBiometric());
        EXPECT_EQ(toasts, c.toasts);
        EXPECT_FALSE(controller->bioRunning().get());
    }
}

TEST_F(UnlockControllerTest, APromptOutlivingItsScreenIsCancelledAndChangesNothing) {
    useBiometrics();
    // Keeps the prompt open until the test emits done on its gate, which leaves time to replace
    // the request and close the screen in between.
    bio.holdPrompt = true;
    bio.script = {BioUnlockResult::lockout};
    auto request = makeRequest(UnlockMode::verify, UnlockOperat::read, UnlockType::gesture);
    UnlockController* c = openController(request);
    screen.setDialogOpen(true);
    EXPECT_TRUE(c->stillMine(request));
    auto attempt = c->tryBiometric();
    // The gate exists only once the prompt is really up; without this wait the second call could
    // come before the first had started.
    ASSERT_TRUE(test::spinUntil([&] { return bio.promptGate != nullptr; }));
    EXPECT_TRUE(c->bioRunning().get());
    QCoro::Task<> second = c->tryBiometric();  // one prompt at a time
    // The second call returns while the first prompt is still held, and the prompt count stays at
    // 1.
    await(std::move(second));
    EXPECT_EQ(bio.prompts, 1);

    // The lock was deleted meanwhile: the screen shows a create request now.
    ASSERT_TRUE(screen.replaceOpenRequestWithCreate());
    EXPECT_FALSE(c->stillMine(request));
    EXPECT_EQ(c->current().get()->mode(), UnlockMode::create);
    EXPECT_FALSE(c->bioOffered());

    Registry::instance().remove<UnlockController>();  // closing cancels the prompt
    EXPECT_EQ(bio.cancels, 1);
    // Lets the held prompt finish with its scripted lockout after the controller is gone. The test
    // still holds the old request, so it can check that its gate did not move.
    Q_EMIT bio.promptGate->done();
    await(std::move(attempt));
    EXPECT_EQ(request->gate().get(), BioGate::bio);  // the late lockout was not applied
    EXPECT_FALSE(bio.pending);
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_FALSE(screen.replaceOpenRequestWithCreate());  // nothing open any more
}

TEST_F(UnlockControllerTest, OnlyTheShownRequestClosesTheScreen) {
    setLocked();
    auto old = makeRequest(UnlockMode::verify, UnlockOperat::verify, UnlockType::password);
    UnlockController* c = openController(old);
    EXPECT_FALSE(c->isGesture().get());
    int closes = 0;
    QObject frame;  // the sender outlives this frame's locals: the connection does not
    QObject::connect(c, &UnlockController::closeRequested, &frame, [&] { ++closes; });
    auto shown = makeRequest(UnlockMode::verify, UnlockOperat::verify, UnlockType::password);
    c->replaceRequest(shown);
    // The replaced request still verifies correctly, but its success must not close a screen that
    // now shows another one. Only the second verify raises the count to 1.
    EXPECT_TRUE(await(old->verify(QStringLiteral("01258"))));
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(await(shown->verify(QStringLiteral("01258"))));
    EXPECT_EQ(closes, 1);
}

TEST_F(UnlockControllerTest, TheEntrySwitchOnlyWorksWhileCreating) {
    UnlockController* c = openController(makeRequest(UnlockMode::create, UnlockOperat::save, UnlockType::gesture));
    // The argument is true for the pattern and false for the password. The switch changes the type
    // of the current request along with isGesture.
    c->switchEntry(false);
    EXPECT_FALSE(c->isGesture().get());
    EXPECT_EQ(c->current().get()->unlockType(), UnlockType::password);
    c->switchEntry(true);
    EXPECT_EQ(c->current().get()->unlockType(), UnlockType::gesture);

    c->replaceRequest(makeRequest(UnlockMode::verify, UnlockOperat::verify, UnlockType::gesture));
    // The same call that worked above has no effect here, because the type of a saved secret is
    // fixed when it is being checked.
    c->switchEntry(false);
    EXPECT_TRUE(c->isGesture().get());
}

class RecheckRepositoryTest : public test::TransportFixture {};

TEST_F(RecheckRepositoryTest, BeginPostsAnEmptyObject) {
    // The reply is set before the first call, and as a fallback it answers both posts of this
    // test.
    peer.setFallback([](const peer::PeerRequest&) { return test::sealedJsonReply(Json{{"state", 1}}); });
    provider->setTimeouts(test::kTransportWait, test::kTransportWait);  // a loaded machine is slow
    AppLockRecheckRepository repo(provider.get());
    const Result r = await(repo.begin());
    EXPECT_TRUE(r.isSuccess());
    // Must stop the test when it fails, since the next lines read the first request.
    ASSERT_EQ(peer.requests().size(), 1);
    EXPECT_EQ(peer.requests()[0].path, QStringLiteral("/api/v1/user/applock-recheck"));
    // The body travels sealed, so it is opened with the fake session's key before the comparison
    // with an empty JSON object.
    EXPECT_EQ(test::FakeSealer::open(peer.requests()[0].body, test::FakeSession::kKey), QByteArray("{}"));

    // The lock screen's re-check posts the same over the transport it is built with.
    EXPECT_TRUE(await(AppLockRecheck::beginOver(provider.get())()).isSuccess());
    ASSERT_EQ(peer.requests().size(), 2);
    EXPECT_EQ(peer.requests()[1].path, QStringLiteral("/api/v1/user/applock-recheck"));
}

}  // namespace
}  // namespace zk::screen_unlock_test
