// One device for session tests: a fresh key-value folder and database, an app
// lock with a cheap derivation, already set and open, and clean process state.
#pragma once

#include "routing/boot_state.h"
#include "core/kv_box.h"
#include "platform/db/sqlite_local_database.h"
#include "platform/channels/app_lock_bio.h"
#include "platform/secure_store/secure_store.h"
#include "services/account/auth/auth_route_state.h"
#include "services/account/auth/auth_service.h"
#include "services/account/auth/session_hooks.h"
#include "support/fast_app_lock_kdf.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QTemporaryDir>

#include <memory>

namespace zk::test {

struct AuthTestDevice {
    // Call from SetUp (fatal gtest assertions need a void function).
    void open() {
        ASSERT_TRUE(dir.isValid());
        KvBox::closeAll();
        KvBox::setDirectory(dir.path());
        db = std::make_unique<SqliteLocalDatabase>(dir.path());
        db->initDb();
        lock = std::make_unique<AppLockService>(store, fastAppLockKdf());
        await(lock->load());
        await(lock->setPin(QStringLiteral("2580"), UnlockType::gesture));
    }
    void close() {
        KvBox::closeAll();
    }

    // Ports that record navigation and failures and run frame callbacks at once.
    AuthUiPorts recordingPorts() {
        AuthUiPorts p;
        p.goShell = [this](const QString& r) {
            shells.append(r);
            location = r;
        };
        p.push = [this](const QString& r) { pushed.append(r); };
        p.currentLocation = [this] { return location; };
        p.afterFrame = [](std::function<void()> fn) { fn(); };
        p.showFailure = [this](const QString& t) { failures.append(t); };
        return p;
    }

    // A session over this device and its hooks whose lock screen records its request and answers yes.
    std::unique_ptr<AuthService> makeSession() {
        SqliteLocalDatabase* database = db.get();
        auto session = std::make_unique<AuthService>(
            AuthServiceDeps{[database] { return database; }, lock.get(), &routes, &hooks, &bioPrompts});
        AuthUiPorts p = recordingPorts();
        p.showUnlock = [this](UnlockRequestSpec r) -> QCoro::Task<bool> {
            unlockRequests.append(r);
            co_return true;
        };
        session->setUiPorts(p);
        return session;
    }

    // A login follows a (guest) key exchange, which set the session's algorithms and key.
    static void guestExchange(AuthService& session) {
        KexTransport t;
        t.kexAlgoId = 1;
        t.handshakeSignAlgoId = 102;
        t.cryptoAlgoId = 1;
        t.passAlgoId = 1;
        t.hashAlgoId = 5;
        t.sessionKey = QByteArray(32, '\x5a');
        t.token = QStringLiteral("guest");
        session.userSafe().adoptTransport(t);
    }

    static void loginAs(AuthService& session, const char* sn, Json extra = Json::object()) {
        guestExchange(session);
        Json reply = {{"token", std::string("tok-") + sn}, {"sn", sn}};
        for (auto it = extra.begin(); it != extra.end(); ++it) reply[it.key()] = *it;
        await(session.login(reply));
    }

    QTemporaryDir dir;
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
    std::unique_ptr<SqliteLocalDatabase> db;
    std::unique_ptr<AppLockService> lock;
    ManualClock clock;
    AuthRouteState routes{&clock};
    SessionHooks hooks;
    BioPromptGuard bioPrompts{&clock};  // the app lock's biometric prompts, on this device's clock
    QStringList shells, pushed, failures;
    QList<UnlockRequestSpec> unlockRequests;
    QString location;
};

}  // namespace zk::test
