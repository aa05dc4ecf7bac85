// Doubles of the session and the biometric unlock, a fast app lock over
// in-memory storage and a fixture that registers them.
#pragma once

#include "core/async_util.h"
#include "core/controller/controller_test_env.h"
#include "core/controller/dialogs.h"
#include "core/registry.h"
#include "core/snackbar_util.h"
#include "features/account/screen_unlock/app_lock_recheck.h"
#include "features/account/screen_unlock/screen_unlock.h"
#include "services/account/app_lock/screen_unlock_session.h"
#include "services/account/app_lock/unlock_biometrics.h"
#include "features/account/screen_unlock/unlock_controller.h"
#include "platform/keys/key_bytes.h"
#include "platform/secure_store/secure_store.h"
#include "services/account/app_lock/app_lock_service.h"
#include "support/snackbar_recorder.h"
#include "support/test_util.h"

#include <QCryptographicHash>
#include <QStringList>

#include <gtest/gtest.h>

#include <deque>
#include <memory>

namespace zk::screen_unlock_test {

// A cheap stand-in for the app-lock derivation; verify can be held open.
struct FastKdf {
    // Static, so it outlives a single test; the fixture clears it in SetUp and again through
    // release() in TearDown.
    static inline bool hold = false;
    // Set once a held verify is parked, which tests wait for before they act. It has room for one
    // signal, so hold one verify at a time.
    static inline std::shared_ptr<FlightSignal> gate;

    static QByteArray key(const QByteArray& salt, const QString& secret) {
        return QCryptographicHash::hash(salt + secret.toUtf8(), QCryptographicHash::Sha256);
    }
    // The form is base64(salt), a colon, base64(SHA-256 of the key). Base64 has no colon in its
    // alphabet, so splitting on it gives exactly two parts.
    static QString verifier(const QByteArray& salt, const QByteArray& k) {
        return keybytes::toBase64(salt) + QLatin1Char(':') +
               keybytes::toBase64(QCryptographicHash::hash(k, QCryptographicHash::Sha256));
    }
    // Each call draws its own 16-byte salt, so the salt has to travel inside the verifier for
    // verify to rebuild the key.
    static QCoro::Task<AppLockKey> derive(QString secret, QString) {
        const QByteArray salt = keybytes::random(16);
        const QByteArray k = key(salt, secret);
        co_return AppLockKey{verifier(salt, k), k};
    }
    // Rebuilds the key from the stored salt and compares the complete verifier text. A wrong
    // secret and a malformed stored value both give nullopt; a match gives the key itself.
    static QCoro::Task<std::optional<QByteArray>> verify(QString secret, QString, QString stored) {
        if (hold) {
            // The local copy keeps the signal alive while this coroutine waits on it, because
            // release() empties gate before it emits.
            auto signal = gate = std::make_shared<FlightSignal>();
            co_await qCoro(signal.get(), &FlightSignal::done);
        }
        const QStringList parts = stored.split(QLatin1Char(':'));
        if (parts.size() != 2) co_return std::nullopt;
        const QByteArray salt = keybytes::fromBase64(parts[0]);
        const QByteArray k = key(salt, secret);
        if (verifier(salt, k) != stored) co_return std::nullopt;
        co_return k;
    }
    // Clears hold first, so a verify started by the resumed code runs straight through. Taking the
    // signal out of gate means a second call emits nothing, and calling it with no verify parked
    // is fine.
    static void release() {
        hold = false;
        if (auto g = std::exchange(gate, nullptr)) Q_EMIT g->done();
    }
};

class FakeSession : public ScreenUnlockSession {
public:
    QCoro::Task<> restoreSession() override {
        ++restores;
        co_return;
    }
    QCoro::Task<bool> peekActiveSession() override {
        ++peeks;
        co_return peekAnswer;
    }
    bool isLoggedIn() const override { return loggedIn; }
    QString activeSn() const override { return sn; }
    // Records one flag per call, so the list shows both how often and how the delete was asked
    // for. The stored lock is not touched here: a test that sees hasPin() turn false has seen the
    // removal happen elsewhere.
    QCoro::Task<> deleteAppLock(bool keepWallets) override {
        deletes << keepWallets;
        // What the session service does to an open lock screen.
        if (screen) screen->replaceOpenRequestWithCreate();
        co_return;
    }
    QCoro::Task<> deleteAppLockByUser() override {
        ++userDeletes;
        co_return;
    }

    int restores = 0;
    int peeks = 0;
    bool peekAnswer = true;
    bool loggedIn = true;
    QString sn = QStringLiteral("1001");
    QList<bool> deletes;
    int userDeletes = 0;
    // Not owned and may be null; the fixture points it at its own LockScreenState.
    LockScreenState* screen = nullptr;
};

class FakeBiometrics : public UnlockBiometrics {
public:
    bool bioSupported() const override { return supported; }
    bool bioEnabled() const override { return enabled; }
    bool fallbackPending() const override { return pending; }
    // The prompt is counted before stillMine is asked, so refused calls count too. Ownership is
    // not asked again after a held prompt: the scripted result is returned even to an outdated
    // attempt, and the caller has to notice. An empty script answers cancelled.
    QCoro::Task<BioUnlockResult> verifyBiometric(std::function<bool()> stillMine) override {
        ++prompts;
        if (!stillMine()) co_return BioUnlockResult::cancelled;
        if (holdPrompt) {
            // Unlike FastKdf::gate, this is not cleared after use, so waiting for it to become
            // non-null works for the first held prompt only.
            auto signal = promptGate = std::make_shared<FlightSignal>();
            co_await qCoro(signal.get(), &FlightSignal::done);
        }
        co_return script.empty() ? BioUnlockResult::cancelled : takeFirst();
    }
    // With markWorks off it reports failure and leaves pending as it was, like a store that could
    // not write the mark.
    QCoro::Task<bool> markFallbackPending() override {
        if (!markWorks) co_return false;
        pending = true;
        co_return true;
    }
    QCoro::Task<> clearFallbackPending() override {
        pending = false;
        co_return;
    }
    // Only counts; a held prompt stays parked until promptGate is emitted.
    void cancelBiometric() override { ++cancels; }

    // The script must not be empty, since front() on an empty deque is undefined; verifyBiometric
    // checks that first.
    BioUnlockResult takeFirst() {
        auto r = script.front();
        script.pop_front();
        return r;
    }

    bool supported = true;
    bool enabled = true;
    bool pending = false;
    bool markWorks = true;
    bool holdPrompt = false;
    std::shared_ptr<FlightSignal> promptGate;
    std::deque<BioUnlockResult> script;
    int prompts = 0;
    int cancels = 0;
};

class FakeDialogs : public Dialogs {
public:
    bool answer = true;
    QList<ConfirmDialogArgs> asked;
    QCoro::Task<bool> confirmDialog(ConfirmDialogArgs args) override {
        asked << args;
        co_return answer;
    }
    void closeGetDialog(const QVariant&) override {}
};

class UnlockFixture : public ::testing::Test {
protected:
    // The environment comes first, before anything is registered. The stored lock is loaded before
    // the test body runs, so requests start from a settled state.
    void SetUp() override {
        env = std::make_unique<test::ControllerEnv>();
        FastKdf::hold = false;
        // Toasts are kept as "kind:text" with the kind as a number, so one string comparison
        // checks both; kSuccessKind supplies the matching prefix.
        test::onToast([this](const QString& text, int kind) { toasts << QStringLiteral("%1:%2").arg(kind).arg(text); });
        session.screen = &screen;
        // The registry owns the service; lock is a plain pointer that ends with the registry
        // entry.
        lock = Registry::instance().put(std::make_unique<AppLockService>(store, AppLockKdf{&FastKdf::derive, &FastKdf::verify}));
        test::await(lock->load());
        dialogs = static_cast<FakeDialogs*>(Registry::instance().put<Dialogs>(std::make_unique<FakeDialogs>()));
        // Comes last because the re-check takes the dialogs pointer at construction, which is null
        // until the line above has run.
        useRecheck({});
    }
    // A parked verify is released while the lock service still exists, as the resumed code uses
    // it. Events left over are then processed while the fixture's members are still alive.
    void TearDown() override {
        FastKdf::release();
        env.reset();  // clears the registry
        QCoreApplication::processEvents();
    }

    // A lock with secret "01258", closed as after a restart.
    void setLocked(const QString& secret = QStringLiteral("01258"), UnlockType type = UnlockType::gesture) {
        test::await(lock->setPin(secret, type));
        lock->lock();
    }

    // Registers a controller for request as the session's lock screen does.
    UnlockController* openController(std::shared_ptr<ScreenUnlock> request) {
        return Registry::instance().put(std::make_unique<UnlockController>(std::move(request), screen));
    }

    // Affects requests made afterwards, since a request gets its biometrics when it is created.
    void useBiometrics() { bioInUse = &bio; }
    // The re-check the next requests use: begin posts it, stepUp answers a plan.
    void useRecheck(AppLockRecheck::Begin begin, AppLockRecheck::StepUp stepUp = {}) {
        // Destroys the previous re-check. Requests hold a plain pointer to it, so call this before
        // making the request that is to use it.
        ownRecheck = std::make_unique<AppLockRecheck>(
            AppLockRecheckDeps{std::move(begin), std::move(stepUp), &session, nullptr, dialogs});
    }
    // What a request of the lock screen is built with: this fixture's lock,
    // biometrics (once in use), session and re-check.
    ScreenUnlockDeps unlockDeps() { return ScreenUnlockDeps{lock, bioInUse, &session, ownRecheck.get()}; }
    // Reads lock, bioInUse and ownRecheck at the moment of the call; a test that swaps one of them
    // needs a new request to see the change.
    std::shared_ptr<ScreenUnlock> makeRequest(UnlockMode mode, UnlockOperat operation, UnlockType type,
                                              ScreenUnlock::VerifiedCallback onVerified = {}) {
        return ScreenUnlock::create(unlockDeps(), mode, operation, type, std::move(onVerified));
    }

    std::unique_ptr<test::ControllerEnv> env;
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
    AppLockService* lock = nullptr;
    FakeDialogs* dialogs = nullptr;
    // Declared before session, which points to it, so it is destroyed after session.
    LockScreenState screen;
    FakeSession session;
    FakeBiometrics bio;
    // Null stands for a host without biometrics, which is the default until useBiometrics() is
    // called.
    UnlockBiometrics* bioInUse = nullptr;
    std::unique_ptr<AppLockRecheck> ownRecheck;
    QStringList toasts;
};

inline const QString kSuccessKind = QString::number(static_cast<int>(MessageType::success));
inline const QString kFailKind = QString::number(static_cast<int>(MessageType::fail));

}  // namespace zk::screen_unlock_test
