// One device for session tests: a fresh key-value folder and database, an app
// lock with a cheap derivation, already set and open, and clean process state.
#pragma once

#include "routing/boot_state.h"
#include "core/kv_box.h"
#include "platform/db/sqlite_local_database.h"
#include "platform/secure_store/secure_store.h"
#include "services/auth/auth_service.h"
#include "services/auth/session_hooks.h"
#include "support/fast_app_lock_kdf.h"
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

    QTemporaryDir dir;
    std::shared_ptr<MemorySecureStore> store = std::make_shared<MemorySecureStore>();
    std::unique_ptr<SqliteLocalDatabase> db;
    std::unique_ptr<AppLockService> lock;
    QStringList shells, pushed, failures;
    QString location;
};

}  // namespace zk::test
