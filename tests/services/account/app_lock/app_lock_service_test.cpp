/*
 * Drives AppLockService through its public calls against an in-memory secure store, and checks
 * both what the service reports and which entries it leaves behind. The store outlives the
 * services, so a restart is modelled by building another service over it and awaiting its load.
 * Setting a secret leaves the lock open; tests that need a closed one call lock() or build a fresh
 * service first. Store variants that fail, or hold reads until a signal, cover errors, destruction
 * in mid-load and competing first loads. A scripted biometric store does the same for the
 * biometric path, whose result is judged against entries in the secure store.
 */
#include "services/account/app_lock/app_lock_service.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/net/app_lifecycle.h"
#include "platform/keys/key_bytes.h"
#include "platform/secure_store/secure_store.h"
#include "support/fast_app_lock_kdf.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSignalSpy>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

#include <functional>

using namespace std::chrono_literals;

namespace zk {


namespace {

// gtest builds a new fixture for each test, so a test begins with an empty store unless it writes
// entries itself.
class AppLockServiceTest : public ::testing::Test {
protected:
    // The load is awaited before the service is handed out, so assertions see the stored state and
    // not the constructor's defaults. The key derivation is the test one;
    // StandardDerivationOpensOnlyWithTheRightSecret runs the default.
    std::unique_ptr<AppLockService> make() {
        auto service = std::make_unique<AppLockService>(store, test::fastAppLockKdf());
        test::await(service->load());
        return service;
    }
    // The same device after a restart: a fresh service over the same entries.
    std::unique_ptr<AppLockService> restart() { return make(); }

    // Shared with the services built over it, so entries survive a service's destruction and tests
    // can read, alter or fail the store while a service is using it.
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
};

TEST(AutoLockPolicyTest, StoredDelaysAndFormatting) {
    // The accepted range is 5 to 3599 seconds, both ends included. Anything outside it falls back
    // to the 30 second default and is not clamped to the nearest end: "4" gives 30, not 5, and
    // "3600" gives 30, not 3599.
    const std::vector<std::pair<std::optional<QString>, std::chrono::seconds>> cases = {
        {QStringLiteral("4"), 30s},  {QStringLiteral("3600"), 30s}, {QStringLiteral("abc"), 30s},
        {std::nullopt, 30s},         {QStringLiteral("5"), 5s},     {QStringLiteral("3599"), 3599s},
        {QStringLiteral("-10"), 30s}, {QStringLiteral(""), 30s},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(AutoLockPolicy::fromSeconds(text), expected) << text.value_or(QStringLiteral("<none>")).toStdString();
    // Minutes and seconds, zero padded: 3599 = 59 * 60 + 59.
    EXPECT_EQ(AutoLockPolicy::format(3599s), QStringLiteral("59:59"));
    EXPECT_EQ(AutoLockPolicy::format(5s), QStringLiteral("00:05"));
    // validate() returns an error key for a bad delay and an empty string for a good one, while
    // fromSeconds() replaces bad values silently.
    EXPECT_EQ(AutoLockPolicy::validate(4s), QStringLiteral("auto_lock_range_err"));
    EXPECT_TRUE(AutoLockPolicy::validate(3599s).isEmpty());
}

TEST_F(AppLockServiceTest, StartsWithoutLockAndWithDefaults) {
    auto service = make();
    EXPECT_FALSE(service->hasPin());
    EXPECT_FALSE(service->isKeyOpen());
    EXPECT_EQ(service->unlockType(), UnlockType::gesture);
    EXPECT_EQ(service->lockAfter().get(), 30s);
    EXPECT_EQ(service->wrongEntries(), 0);
    EXPECT_NO_THROW(test::await(service->loadForStartup()));
    // With no secret set, unlock() answers false and does not throw, so callers can't tell this
    // case from a wrong secret by the result alone.
    EXPECT_FALSE(test::await(service->unlock(QStringLiteral("1234"))));
}

TEST_F(AppLockServiceTest, CreateOpensAndSurvivesRestartLocked) {
    auto service = make();
    test::await(service->setPin(QStringLiteral("secret-1"), UnlockType::password));
    EXPECT_TRUE(service->hasPin());
    EXPECT_TRUE(service->isKeyOpen());
    // The unlock type is stored as a numeric code in text form, and password is 2. Changing the
    // code would make existing entries read back as another type.
    EXPECT_EQ(store->entries().value(QStringLiteral("_lock_type")), QStringLiteral("2"));
    EXPECT_FALSE(store->entries().value(QStringLiteral("_lock_pass")).contains(QStringLiteral("secret-1")));
    const QString deviceKey = store->entries().value(QStringLiteral("_dk"));
    EXPECT_EQ(keybytes::fromBase64(deviceKey).size(), 32);

    auto again = restart();
    EXPECT_TRUE(again->hasPin());
    EXPECT_FALSE(again->isKeyOpen());
    EXPECT_EQ(again->unlockType(), UnlockType::password);
    EXPECT_FALSE(test::await(again->unlock(QStringLiteral("secret-2"))));
    EXPECT_FALSE(again->isKeyOpen());
    // verify() also opens the key when it is closed; the failed unlock just above left it closed,
    // so this call is what opens it.
    EXPECT_TRUE(test::await(again->verify(QStringLiteral("secret-1"))));
    EXPECT_TRUE(again->isKeyOpen());

    // Another device key (another machine) cannot open the verifier.
    test::await(store->write(QStringLiteral("_dk"), keybytes::toBase64(keybytes::random(32))));
    // The secret is the right one here, and it still fails because the verifier depends on the
    // device key as well. A fresh service makes sure the replaced key comes from the store.
    auto elsewhere = restart();
    EXPECT_FALSE(test::await(elsewhere->unlock(QStringLiteral("secret-1"))));
}

// The device's cipher needs no secret: what it sealed opens in the next run
// on this device only, a lock set later keeps the device key it made, and
// the app lock's own key is another.
TEST_F(AppLockServiceTest, TheDeviceCipherOpensWhatItSealedAfterARestartOnThisDeviceOnly) {
    // No secret is set before the first encrypt, which shows that the device cipher works without
    // the lock being open or even existing.
    auto service = make();
    const QString plain = QStringLiteral("0x") + QString(64, u'5');
    const QString sealed = test::await(service->deviceCipher().encrypt(plain));
    // Looks for a run of 16 digits taken after the "0x" prefix, so a partial leak of the plain
    // text fails the test too, not just a full copy.
    EXPECT_FALSE(sealed.contains(plain.mid(2, 16)));
    const QString deviceKey = store->entries().value(QStringLiteral("_dk"));
    EXPECT_EQ(keybytes::fromBase64(deviceKey).size(), 32);

    auto again = restart();
    EXPECT_EQ(test::await(again->deviceCipher().decrypt(sealed)), plain);
    test::await(again->setPin(QStringLiteral("secret-1"), UnlockType::password));
    // Setting a secret must reuse the device key already stored. A new one would make everything
    // the device cipher sealed earlier unreadable.
    EXPECT_EQ(store->entries().value(QStringLiteral("_dk")), deviceKey);
    // setPin() has left the lock open, so this throws because the lock's key differs from the
    // device key, not because the lock is closed.
    EXPECT_ANY_THROW(test::await(again->decrypt(sealed)));

    test::await(store->write(QStringLiteral("_dk"), keybytes::toBase64(keybytes::random(32))));
    auto elsewhere = restart();
    EXPECT_ANY_THROW(test::await(elsewhere->deviceCipher().decrypt(sealed)));
    store->setFailing(true);
    // Built directly and not loaded, so the exception checked next comes from encrypt() itself,
    // which cannot get a device key from the failing store.
    auto unreadable = std::make_unique<AppLockService>(store, test::fastAppLockKdf());
    EXPECT_ANY_THROW(test::await(unreadable->deviceCipher().encrypt(plain)));
}

// The production derivation (Argon2id on a worker) wired end to end, once.
TEST_F(AppLockServiceTest, StandardDerivationOpensOnlyWithTheRightSecret) {
    // Leaving out the second argument selects the default derivation.
    AppLockService service(store);
    test::await(service.load());
    test::await(service.setPin(QStringLiteral("2580"), UnlockType::gesture));
    // Closes the key that setPin() left open, so the unlocks below have to derive it again from
    // the secret.
    service.lock();
    EXPECT_FALSE(test::await(service.unlock(QStringLiteral("2581"))));
    EXPECT_TRUE(test::await(service.unlock(QStringLiteral("2580"))));
    EXPECT_EQ(test::await(service.decrypt(test::await(service.encrypt(QStringLiteral("x"))))), QStringLiteral("x"));
}

TEST_F(AppLockServiceTest, RefusesEmptySecret) {
    auto service = make();
    EXPECT_THROW(test::await(service->setPin(QString(), UnlockType::gesture)), AppLockArgumentError);
    // The refusal comes before any change of state: the service still has no secret.
    EXPECT_FALSE(service->hasPin());
}

TEST_F(AppLockServiceTest, StoredUnlockTypeCodes) {
    auto service = make();
    // Starts from password on purpose. Gesture is the default, so starting there would hide the
    // difference between keeping the current type and falling back to gesture.
    test::await(service->setPin(QStringLiteral("p"), UnlockType::password));
    test::await(store->write(QStringLiteral("_lock_type"), QStringLiteral("abc")));
    test::await(service->load());
    EXPECT_EQ(service->unlockType(), UnlockType::password);  // unparsable: left as it was
    test::await(store->write(QStringLiteral("_lock_type"), QStringLiteral("77")));
    test::await(service->load());
    EXPECT_EQ(service->unlockType(), UnlockType::gesture);  // unknown code
}

TEST_F(AppLockServiceTest, WrongEntriesAreCountedAcrossRestartsUntilTheWipe) {
    auto service = make();
    test::await(service->setPin(QStringLiteral("right"), UnlockType::gesture));
    service->lock();
    // Runs limit - 2 times, since it starts at 1 and stops before limit - 1. With a limit of 10
    // that would be 8 wrong entries: one more leaves a single try, and the one after that wipes.
    for (int i = 1; i < AppLockService::kWipeAfterWrongEntries - 1; ++i)
        EXPECT_EQ(test::await(service->enter(QStringLiteral("wrong"))), AppLockService::EntryResult::wrong);
    EXPECT_EQ(service->wrongEntries(), AppLockService::kWipeAfterWrongEntries - 2);

    // A restart does not clear the count.
    service.reset();
    auto again = restart();
    EXPECT_EQ(again->wrongEntries(), AppLockService::kWipeAfterWrongEntries - 2);
    // This is wrong entry number limit - 1, counted on top of those read back from the store.
    EXPECT_EQ(test::await(again->enter(QStringLiteral("wrong"))), AppLockService::EntryResult::wrong);
    EXPECT_EQ(again->entriesLeft(), 1);
    EXPECT_FALSE(again->isKeyOpen());

    // Connected before the last entry, because the signal is emitted during enter() and a later
    // spy would miss it.
    QSignalSpy wiped(again.get(), &AppLockService::wipedAfterWrongEntries);
    EXPECT_EQ(test::await(again->enter(QStringLiteral("wrong"))), AppLockService::EntryResult::wiped);
    EXPECT_EQ(wiped.count(), 1);
    EXPECT_FALSE(again->hasPin());
    EXPECT_FALSE(again->isKeyOpen());
    // The wipe removes the verifier together with its type, delay and fail count, so the next
    // secret starts from defaults and with a full set of tries.
    for (const char* key : {"_lock_pass", "_lock_type", "_lock_after", "_lock_fails"})
        EXPECT_FALSE(store->entries().contains(QString::fromLatin1(key))) << key;
    EXPECT_TRUE(store->entries().contains(QStringLiteral("_dk")));  // the device key stays

    // A new secret works again on the same device.
    test::await(again->setPin(QStringLiteral("fresh"), UnlockType::gesture));
    again->lock();
    EXPECT_EQ(test::await(again->enter(QStringLiteral("fresh"))), AppLockService::EntryResult::unlocked);
}

TEST_F(AppLockServiceTest, RightEntryAlwaysOpensAndClearsTheCount) {
    auto service = make();
    test::await(service->setPin(QStringLiteral("right"), UnlockType::gesture));
    service->lock();
    // Runs limit - 1 times, which is as far as the count can go without a wipe.
    for (int i = 1; i < AppLockService::kWipeAfterWrongEntries; ++i)
        test::await(service->enter(QStringLiteral("wrong")));
    ASSERT_EQ(service->entriesLeft(), 1);

    // The last chance still opens with the right secret, in both modes.
    for (auto mode : {AppLockService::EntryMode::verify, AppLockService::EntryMode::unlock}) {
        // The pass before leaves the key open, so without this lock() the isKeyOpen() check of the
        // second mode would prove nothing.
        service->lock();
        EXPECT_EQ(test::await(service->enter(QStringLiteral("right"), mode)), AppLockService::EntryResult::unlocked);
        EXPECT_TRUE(service->isKeyOpen());
        EXPECT_EQ(service->wrongEntries(), 0);
        EXPECT_FALSE(store->entries().contains(QStringLiteral("_lock_fails")));
    }
    EXPECT_EQ(restart()->wrongEntries(), 0);
}

TEST_F(AppLockServiceTest, StoreFailuresAreNotCountedAsWrongEntries) {
    auto service = make();
    test::await(service->setPin(QStringLiteral("right"), UnlockType::gesture));
    service->lock();
    store->setFailing(true);
    // A store failure surfaces as an exception and not as EntryResult::wrong. Were it counted, a
    // broken store could bring on the wipe although the user typed the right secret.
    EXPECT_ANY_THROW(test::await(service->enter(QStringLiteral("right"))));
    EXPECT_EQ(service->wrongEntries(), 0);
    EXPECT_TRUE(service->hasPin());
}

// Reads answer only when the test lets them, from the event loop.
class HeldSecureStore : public MemorySecureStore {
public:
    // The key is taken by value so that it lives in the coroutine frame while the read is
    // suspended; a reference could dangle by the time the signal arrives.
    QCoro::Task<std::optional<QString>> read(QString key) override {
        co_await qCoro(&release, &FlightSignal::done);
        auto inner = MemorySecureStore::read(std::move(key));
        co_return co_await inner;
    }
    FlightSignal release;
};

TEST_F(AppLockServiceTest, AServiceGoneWhileItsLoadWaitsIsNotTouched) {
    auto held = std::make_shared<HeldSecureStore>();
    // Built directly because make() would block on a load whose reads wait for a signal that
    // nobody is sending yet.
    auto service = std::make_unique<AppLockService>(held, test::fastAppLockKdf());
    auto load = service->load();
    bool ended = false;
    load.then([&] { ended = true; });
    // The load is suspended inside a read at this point, so it resumes after its service has been
    // destroyed.
    service.reset();
    // Each read resumes the load once; none may reach the destroyed service.
    EXPECT_TRUE(test::spinUntil([&] {
        // Emitted again on each spin, because a signal sent while no read is waiting is lost and
        // the next read needs one of its own.
        Q_EMIT held->release.done();
        return ended;
    }));
}

// Counts the reads that reach it.
class CountedHeldStore : public HeldSecureStore {
public:
    // A plain function that forwards, not a coroutine, so the count rises when a read is
    // requested, even while its answer is still held back.
    QCoro::Task<std::optional<QString>> read(QString key) override {
        ++reads;
        return HeldSecureStore::read(std::move(key));
    }
    int reads = 0;
};

// A deferred first load reads nothing on init; whichever of the start-up
// gate and the window's first frame asks first loads, and the other one starts
// no second load (a second would leave the gate's without its answer).
TEST_F(AppLockServiceTest, ADeferredFirstLoadWaitsForTheGateOrTheFirstFrame) {
    // Writes a real lock through the plain store, whose reads answer without a release. Its
    // entries are then copied into the held stores below.
    test::await(make()->setPin(QStringLiteral("right"), UnlockType::password));
    // Writes into the held store complete without a release, since only read() is overridden. The
    // copy therefore causes no reads, and the counter still stands at 0 when the service starts.
    const auto heldCopy = [&] {
        auto held = std::make_shared<CountedHeldStore>();
        for (auto it = store->entries().cbegin(); it != store->entries().cend(); ++it)
            test::await(held->write(it.key(), it.value()));
        return held;
    };
    const auto released = [](CountedHeldStore& held, const std::function<bool()>& done) {
        return test::spinUntil([&] {
            Q_EMIT held.release.done();
            return done();
        });
    };

    auto held = heldCopy();
    AppLockService gated(held, test::fastAppLockKdf());
    // Has to come before onInit(), which would otherwise be free to start the load at once.
    gated.deferFirstLoad();
    gated.onInit();
    // Gives anything that onInit() may have queued on the event loop a chance to run before the
    // reads are counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(held->reads, 0) << "nothing reaches the keychain on init";
    bool gateDone = false;
    bool gateFailed = false;
    // A coroutine lambda reaches its captures through the closure object, so that object must live
    // as long as the coroutine can resume; runGate stays a local of the test for this reason.
    auto runGate = keepCaptures([&]() -> QCoro::Task<> {
        try {
            auto load = gated.loadForStartup();
            co_await load;
        } catch (const AppLockStoreUnavailable&) {
            gateFailed = true;
        }
        gateDone = true;
    });
    auto gate = runGate();
    gated.loadOnce();  // the first frame comes while the gate's reads wait
    ASSERT_TRUE(released(*held, [&] { return gateDone; }));
    EXPECT_FALSE(gateFailed);
    EXPECT_TRUE(gated.hasPin());
    // Taken as a baseline once the gate's load has ended; a further loadOnce() must leave it
    // unchanged.
    const int oneLoad = held->reads;
    gated.loadOnce();
    EXPECT_EQ(held->reads, oneLoad);

    // No gate: the first frame's load alone reads the lock.
    auto alone = heldCopy();
    AppLockService framed(alone, test::fastAppLockKdf());
    framed.deferFirstLoad();
    framed.onInit();
    framed.loadOnce();
    ASSERT_TRUE(released(*alone, [&] { return framed.hasPin(); }));
    EXPECT_EQ(framed.unlockType(), UnlockType::password);
}

TEST_F(AppLockServiceTest, UnreadableStoreMakesTheLockUnavailable) {
    auto service = make();
    test::await(service->setPin(QStringLiteral("right"), UnlockType::gesture));
    store->setFailing(true);
    EXPECT_THROW(test::await(service->loadForStartup()), AppLockStoreUnavailable);
    EXPECT_FALSE(service->available());
    // hasPin() is false here although a secret is stored, so a caller has to ask available() as
    // well before treating the app as having no lock.
    EXPECT_FALSE(service->hasPin());
    // Refused while the store is unreadable, so a lock that merely could not be read is not
    // replaced by a new one.
    EXPECT_THROW(test::await(service->setPin(QStringLiteral("x"), UnlockType::gesture)), AppLockStoreUnavailable);

    store->setFailing(false);
    // Being unavailable is not final: a later load that succeeds brings the stored lock back.
    EXPECT_NO_THROW(test::await(service->loadForStartup()));
    EXPECT_TRUE(service->hasPin());
}

TEST_F(AppLockServiceTest, SealsTextsOnlyWhileOpen) {
    auto service = make();
    // Used through the interface to check the contract that other code sees when it seals texts.
    AppLockCipher& cipher = *service;
    EXPECT_THROW(test::await(cipher.encrypt(QStringLiteral("x"))), AppLockClosed);

    test::await(service->setPin(QStringLiteral("right"), UnlockType::gesture));
    const QString plain = QStringLiteral("{\"sn\":\"u1\",\"name\":\"Zé\"}");
    const QString sealed = test::await(cipher.encrypt(plain));
    EXPECT_NE(sealed, plain);
    // Sealing adds a fixed overhead to the UTF-8 bytes, not to the characters. The é takes two
    // bytes, so these 23 characters count as 24.
    EXPECT_EQ(keybytes::fromBase64(sealed).size(), plain.toUtf8().size() + CryptoUtil::kOverhead);
    EXPECT_EQ(test::await(cipher.decrypt(sealed)), plain);

    service->lock();
    EXPECT_FALSE(cipher.isKeyOpen());
    EXPECT_THROW(test::await(cipher.decrypt(sealed)), AppLockClosed);

    // A restarted lock opened with the same secret reads what was sealed before.
    auto again = restart();
    ASSERT_TRUE(test::await(again->unlock(QStringLiteral("right"))));
    EXPECT_EQ(test::await(again->decrypt(sealed)), plain);
    EXPECT_ANY_THROW(test::await(again->decrypt(QStringLiteral("AAEB"))));

    // A new secret means a new key: old texts no longer open.
    test::await(again->setPin(QStringLiteral("other"), UnlockType::gesture));
    // Whatever was sealed under the old secret has to be opened before the secret is changed if it
    // is still needed afterwards.
    EXPECT_ANY_THROW(test::await(again->decrypt(sealed)));
}

TEST_F(AppLockServiceTest, VerifyKeepsAnOpenKeyUnlockReplacesIt) {
    auto service = make();
    test::await(service->setPin(QStringLiteral("right"), UnlockType::gesture));
    const QString sealed = test::await(service->encrypt(QStringLiteral("v")));
    EXPECT_TRUE(test::await(service->verify(QStringLiteral("right"))));
    EXPECT_EQ(test::await(service->decrypt(sealed)), QStringLiteral("v"));
    // unlock() puts a newly derived key in place, yet the same secret on the same device gives the
    // same key, so the earlier text still opens.
    EXPECT_TRUE(test::await(service->unlock(QStringLiteral("right"))));
    EXPECT_EQ(test::await(service->decrypt(sealed)), QStringLiteral("v"));
    EXPECT_FALSE(test::await(service->verify(QStringLiteral("wrong"))));
    EXPECT_TRUE(service->isKeyOpen());  // a mismatch changes nothing
}

TEST_F(AppLockServiceTest, LockDelayIsValidatedStoredAndObservable) {
    auto service = make();
    QObject ctx;
    std::vector<qint64> seen;
    // The observer is told of changes, not of the current value: the list ends up as just 5,
    // without the initial 30 and without the two rejected delays.
    service->lockAfter().changes(&ctx, [&](std::chrono::seconds d) { seen.push_back(d.count()); });
    EXPECT_THROW(test::await(service->setLockAfter(4s)), AppLockArgumentError);
    EXPECT_THROW(test::await(service->setLockAfter(3600s)), AppLockArgumentError);
    test::await(service->setLockAfter(5s));
    EXPECT_EQ(store->entries().value(QStringLiteral("_lock_after")), QStringLiteral("5"));
    EXPECT_EQ(seen, std::vector<qint64>{5});
    EXPECT_EQ(restart()->lockAfter().get(), 5s);
    test::await(service->reset());
    EXPECT_EQ(service->lockAfter().get(), 30s);
}

TEST_F(AppLockServiceTest, ResumeLocksOnlyAfterTheDelay) {
    auto service = make();
    test::ManualClock clock(1'700'000'000'000);
    AppLifecycle lifecycle(&clock);
    QDateTime now = clock.now();
    bool dialogOpen = false;
    std::vector<AppLifecycle::UnlockKind> shown;
    // The flag is captured by reference and read when the hook runs, so the loop below can change
    // it from case to case.
    lifecycle.hooks().lockState = [&] { return service->lifecycleLockState(dialogOpen, false); };
    lifecycle.hooks().showScreenUnlock = [&](AppLifecycle::UnlockKind kind) { shown.push_back(kind); };

    struct Case {
        const char* name;
        bool withPin;
        std::chrono::seconds away;
        bool dialog;
        bool expectLock;
    };
    // The order matters: the cases share one service, and the secret set for the second case
    // stays, so the case without a secret must come first. The delay is 30 seconds, where 29 does
    // not lock and 30 does. An open lock screen prevents a second one, however long the absence.
    const std::vector<Case> cases = {
        {"no secret set", false, 3600s, false, false},
        {"just under the delay", true, 29s, false, false},
        {"exactly the delay", true, 30s, false, true},
        {"lock screen already showing", true, 600s, true, false},
    };
    for (const Case& c : cases) {
        if (c.withPin && !service->hasPin()) test::await(service->setPin(QStringLiteral("p"), UnlockType::password));
        shown.clear();
        dialogOpen = c.dialog;
        lifecycle.inactive();
        // The clock advances in milliseconds, so 30 seconds away becomes 30000.
        clock.advance(c.away.count() * 1000);
        lifecycle.resumed();
        now = clock.now();
        EXPECT_EQ(!shown.empty(), c.expectLock) << c.name;
        // Asks the service directly with the same interval, leaving at now minus the time away, so
        // the lifecycle route and the plain decision must agree.
        EXPECT_EQ(service->shouldLockOnResume(now.addSecs(-c.away.count()), now, c.dialog), c.expectLock) << c.name;
        if (!shown.empty()) {
            EXPECT_EQ(shown.front(), AppLifecycle::UnlockKind::password);
        }
    }

    // A shorter delay takes effect at once; a deferred start-up lock holds back only while closed.
    test::await(service->setLockAfter(5s));
    // An absence of 5 seconds locks now, while under the 30 second default it would not have.
    EXPECT_TRUE(service->shouldLockOnResume(now, now.addSecs(5), false));
    service->lock();
    EXPECT_FALSE(service->shouldLockOnResume(now, now.addSecs(5), false, true));
    EXPECT_TRUE(test::await(service->unlock(QStringLiteral("p"))));
    // Same arguments as the refusal above; the difference is that the key is open now, so the
    // deferral no longer applies.
    EXPECT_TRUE(service->shouldLockOnResume(now, now.addSecs(5), false, true));
}


// A host biometric store that keeps the key it is given and answers reads as scripted.
class ScriptedBio : public AppLockBio {
public:
    bool supported() const override { return true; }
    QCoro::Task<AppLockBioStatus> status() const override { co_return AppLockBioStatus::ok; }
    // Throws before the key is kept, so a refused prompt leaves the earlier contents as they were.
    QCoro::Task<> store(const QByteArray& key, const QString&) const override {
        if (failStore) throw AppLockBioException(*failStore);
        held = key;
        co_return;
    }
    QCoro::Task<QByteArray> read(const QString&) const override {
        // Counted before the scripted failure, so a read that fails still shows as a prompt.
        ++prompts;
        if (failRead) throw AppLockBioException(*failRead);
        // An empty replacement means that the key given to store() is returned; a filled one plays
        // a store that releases some other key.
        co_return replaceWith.isEmpty() ? held : replaceWith;
    }
    QCoro::Task<> remove() const override {
        held.clear();
        co_return;
    }
    QCoro::Task<> cancel() const override { co_return; }

    // Mutable because the overridden interface methods are const, yet the fake has to record what
    // they were given.
    mutable QByteArray held;
    mutable int prompts = 0;
    QByteArray replaceWith;
    std::optional<AppLockBioError> failStore;
    std::optional<AppLockBioError> failRead;
};

class AppLockBioTest : public AppLockServiceTest {
protected:
    std::unique_ptr<AppLockService> makeWithBio() {
        auto service = std::make_unique<AppLockService>(store, test::fastAppLockKdf(), bio);
        test::await(service->load());
        return service;
    }
    // The order is needed: enabling biometrics requires an open lock, and setPin() is what leaves
    // it open.
    std::unique_ptr<AppLockService> openWithBio() {
        auto service = makeWithBio();
        test::await(service->setPin(QStringLiteral("right"), UnlockType::password));
        test::await(service->enableBiometric());
        return service;
    }
    // Stands for a lock screen that is still showing; verifyBiometric() asks it before prompting.
    static std::function<bool()> mine() {
        return [] { return true; };
    }

    // Shared by the services of one test, so the held key survives a restart just as the store's
    // entries do.
    std::shared_ptr<ScriptedBio> bio = std::make_shared<ScriptedBio>();
};

TEST_F(AppLockServiceTest, ThisHostHasNoBiometricUnlock) {
    test::await(store->write(QStringLiteral("_lock_bio"), QStringLiteral("1")));
    auto service = make();
    EXPECT_FALSE(service->bioSupported());
    EXPECT_FALSE(service->bioEnabled());  // a stored switch means nothing here
    EXPECT_EQ(test::await(service->bioStatus()), AppLockBioStatus::unsupported);
    // With no secret set the refusal is AppLockLocked, even on a host without biometrics. The
    // host's own error appears only once the lock is open, as checked below.
    EXPECT_THROW(test::await(service->enableBiometric()), AppLockLocked);

    test::await(service->setPin(QStringLiteral("right"), UnlockType::gesture));
    try {
        test::await(service->enableBiometric());
        ADD_FAILURE() << "enabling biometrics on this host must fail";
    } catch (const AppLockBioException& e) {
        EXPECT_EQ(e.error(), AppLockBioError::unavailable);
    }
    EXPECT_EQ(test::await(service->verifyBiometric([] { return true; })), BioUnlockResult::unavailable);
}

TEST_F(AppLockBioTest, ProvesTheStoredKeyWithoutOpeningTheLock) {
    auto service = openWithBio();
    EXPECT_TRUE(service->bioEnabled());
    EXPECT_EQ(store->entries().value(QStringLiteral("_lock_bio")), QStringLiteral("1"));
    // The check entry is what a released key is tested against later, so the switch alone is not
    // enough to pass verifyBiometric().
    EXPECT_FALSE(store->entries().value(QStringLiteral("_lock_bio_check")).isEmpty());

    auto restarted = makeWithBio();
    EXPECT_TRUE(restarted->bioEnabled());
    EXPECT_EQ(test::await(restarted->verifyBiometric(mine())), BioUnlockResult::ok);
    EXPECT_FALSE(restarted->isKeyOpen());  // the secret is still asked afterwards
    EXPECT_FALSE(restarted->fallbackPending());

    // A screen that is no longer showing gets no prompt.
    const int before = bio->prompts;
    EXPECT_EQ(test::await(restarted->verifyBiometric([] { return false; })), BioUnlockResult::cancelled);
    EXPECT_EQ(bio->prompts, before);
}

TEST_F(AppLockBioTest, StoreErrorsMapToResultsAndAChangedStoreForcesTheFallback) {
    struct Case {
        const char* name;
        std::optional<AppLockBioError> readError;
        bool wrongKey;
        bool dropCheck;
        BioUnlockResult expected;
    };
    const Case cases[] = {
        {"changed", AppLockBioError::changed, false, false, BioUnlockResult::changed},
        {"not found", AppLockBioError::notFound, false, false, BioUnlockResult::changed},
        {"cancelled", AppLockBioError::cancelled, false, false, BioUnlockResult::cancelled},
        {"lockout", AppLockBioError::lockout, false, false, BioUnlockResult::lockout},
        {"unavailable", AppLockBioError::unavailable, false, false, BioUnlockResult::unavailable},
        {"failed", AppLockBioError::failed, false, false, BioUnlockResult::failed},
        {"another key released", std::nullopt, true, false, BioUnlockResult::changed},
        {"check entry removed by hand", std::nullopt, false, true, BioUnlockResult::changed},
    };
    for (const Case& c : cases) {
        // Both stores are replaced before openWithBio() reads the members, so a fallback flag or a
        // dropped entry from one case cannot reach the next.
        store = std::make_shared<MemorySecureStore>();
        bio = std::make_shared<ScriptedBio>();
        auto service = openWithBio();
        bio->failRead = c.readError;
        // The read itself succeeds here, so the mismatch can be found only by comparing with the
        // check entry.
        if (c.wrongKey) bio->replaceWith = QByteArray(32, '\x5a');
        if (c.dropCheck) test::await(store->remove(QStringLiteral("_lock_bio_check")));

        EXPECT_EQ(test::await(service->verifyBiometric(mine())), c.expected) << c.name;
        // Only a changed result switches biometrics off and records the fallback, and that record
        // lasts over a restart. Cancelled, lockout, unavailable and failed leave the switch on, so
        // the user can try again.
        const bool changed = c.expected == BioUnlockResult::changed;
        EXPECT_EQ(service->fallbackPending(), changed) << c.name;
        EXPECT_EQ(service->bioEnabled(), !changed) << c.name;
        EXPECT_EQ(store->entries().contains(QStringLiteral("_lock_bio_fallback")), changed) << c.name;
        EXPECT_EQ(store->entries().contains(QStringLiteral("_lock_bio")), !changed) << c.name;
        EXPECT_EQ(makeWithBio()->fallbackPending(), changed) << c.name << " (after a restart)";
    }
}

TEST_F(AppLockBioTest, NewSecretResetAndFailedSwitchLeaveBiometricsOff) {
    auto service = openWithBio();
    EXPECT_TRUE(test::await(service->markFallbackPending()));
    // A new secret clears the pending fallback and takes the old key out of the biometric store,
    // so biometrics must be enabled again for the new one.
    test::await(service->setPin(QStringLiteral("other"), UnlockType::gesture));
    EXPECT_FALSE(service->bioEnabled());
    EXPECT_FALSE(service->fallbackPending());
    EXPECT_FALSE(store->entries().contains(QStringLiteral("_lock_bio_check")));
    EXPECT_TRUE(bio->held.isEmpty());

    // No unlock is needed first, because the setPin() above left the lock open.
    test::await(service->enableBiometric());
    test::await(service->reset());
    EXPECT_FALSE(service->bioEnabled());
    EXPECT_FALSE(store->entries().contains(QStringLiteral("_lock_bio")));

    // The prompt refused: nothing written, the error reaches the settings page.
    test::await(service->setPin(QStringLiteral("again"), UnlockType::gesture));
    bio->failStore = AppLockBioError::cancelled;
    EXPECT_THROW(test::await(service->enableBiometric()), AppLockBioException);
    EXPECT_FALSE(service->bioEnabled());
    EXPECT_FALSE(store->entries().contains(QStringLiteral("_lock_bio_check")));

    // The store fails after the prompt: the switch is undone.
    bio->failStore.reset();
    store->setFailing(true);
    // The biometric store accepts the key this time and the secure store is what fails, so the
    // service has to take back a switch that was half done.
    EXPECT_ANY_THROW(test::await(service->enableBiometric()));
    EXPECT_FALSE(service->bioEnabled());
    // Reports the failed write as false instead of throwing, and the flag in memory stays unset,
    // in step with what is stored.
    EXPECT_FALSE(test::await(service->markFallbackPending()));
    EXPECT_FALSE(service->fallbackPending());
}

}  // namespace
}  // namespace zk
