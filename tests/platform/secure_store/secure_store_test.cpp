#include "platform/files/posix_file_lock.h"
#include "platform/secure_store/secure_store.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace zk {
namespace secure_store_test {

using test::await;

mode_t modeOf(const QString& path) {
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0) return 0;
    return st.st_mode & 07777;
}

TEST(FileSecureStoreTest, KeepsEntriesInPrivateFilesInsideItsFolder) {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/secure");
    FileSecureStore store(dir);
    EXPECT_FALSE(await(store.read(QStringLiteral("totp_accounts"))).has_value());

    const QString tricky = QStringLiteral("../../escape/é");
    await(store.write(tricky, QStringLiteral("v1")));
    await(store.write(tricky, QStringLiteral("v2 ünïcode")));
    EXPECT_EQ(await(store.read(tricky)), std::optional<QString>(QStringLiteral("v2 ünïcode")));
    EXPECT_EQ(modeOf(dir), mode_t(0700));
    EXPECT_EQ(modeOf(store.pathOf(tricky)), mode_t(0600));
    EXPECT_TRUE(store.pathOf(tricky).startsWith(dir + QLatin1Char('/')));
    EXPECT_EQ(QDir(dir).entryList(QDir::Files).size(), 1);  // no temporary left behind
    EXPECT_FALSE(QDir(tmp.path() + QStringLiteral("/escape")).exists());

    // A folder that was loosened is tightened again on the next write.
    ::chmod(QFile::encodeName(dir).constData(), 0755);
    await(store.write(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(modeOf(dir), mode_t(0700));

    await(store.remove(tricky));
    await(store.remove(tricky));  // removing a missing entry is fine
    EXPECT_FALSE(await(store.read(tricky)).has_value());
}

bool refused(QCoro::Task<std::optional<QString>>&& task) {
    try {
        await(std::move(task));
    } catch (const SecureStoreError& e) {
        return !e.unavailable() && QString::fromUtf8(e.what()).startsWith(QStringLiteral("refused "));
    }
    return false;
}

TEST(FileSecureStoreTest, RefusesEntriesAndFoldersItCannotTrust) {
    QTemporaryDir tmp;
    const QString dir = tmp.path() + QStringLiteral("/secure");
    FileSecureStore store(dir);
    const QString key = QStringLiteral("app_lock_pass");
    const QString path = store.pathOf(key);
    const QByteArray native = QFile::encodeName(path);
    const QString other = tmp.path() + QStringLiteral("/planted");
    const bool root = ::geteuid() == 0;
    struct Case {
        const char* name;
        bool needsRoot;
        std::function<void()> spoil;
    };
    const std::vector<Case> cases = {
        {"readable by the group", false, [&] { ::chmod(native.constData(), 0640); }},
        {"executable", false, [&] { ::chmod(native.constData(), 0700); }},
        {"a symbolic link to a private file", false,
         [&] {
             QFile f(other);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("planted");
             f.close();
             ::chmod(QFile::encodeName(other).constData(), 0600);
             ::unlink(native.constData());
             ASSERT_EQ(::symlink(QFile::encodeName(other).constData(), native.constData()), 0);
         }},
        {"a file of another user", true, [&] { ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && !root) continue;  // only root can hand a file to another user
        await(store.write(key, QStringLiteral("secret")));
        ASSERT_NO_FATAL_FAILURE(c.spoil());
        EXPECT_TRUE(refused(store.read(key)));
        // A fresh write replaces the entry with a private file of ours again.
        await(store.write(key, QStringLiteral("renewed")));
        EXPECT_EQ(await(store.read(key)), std::optional<QString>(QStringLiteral("renewed")));
        EXPECT_EQ(modeOf(path), mode_t(0600));
    }
    QFile planted(other);
    ASSERT_TRUE(planted.open(QIODevice::ReadOnly));
    EXPECT_EQ(planted.readAll(), QByteArray("planted"));  // a link is never written through

    if (root) {
        // A folder of another user is not used at all.
        ASSERT_EQ(::chown(QFile::encodeName(dir).constData(), 65534, 65534), 0);
        EXPECT_TRUE(refused(store.read(key)));
        EXPECT_THROW(await(store.write(key, QStringLiteral("x"))), SecureStoreError);
        EXPECT_THROW(await(store.remove(key)), SecureStoreError);
        EXPECT_TRUE(QFile::exists(path));
    }
}

TEST(FileSecureStoreTest, ChangesWaitForTheFolderLock) {
    QTemporaryDir tmp;
    FileSecureStore store(tmp.path() + QStringLiteral("/secure"), std::chrono::milliseconds(40));
    const QString key = QStringLiteral("sign_keys");
    await(store.write(key, QStringLiteral("v1")));
    PosixFileLock held = await(PosixFileLock::acquire(store.lockPath(), std::chrono::milliseconds(0)));
    ASSERT_TRUE(held.held());
    // Another process holds the folder: nothing changes, and the caller is told.
    EXPECT_THROW(await(store.write(key, QStringLiteral("v2"))), SecureStoreError);
    EXPECT_THROW(await(store.remove(key)), SecureStoreError);
    EXPECT_EQ(await(store.read(key)), std::optional<QString>(QStringLiteral("v1")));  // reads need no lock
    held.release();
    await(store.write(key, QStringLiteral("v2")));
    EXPECT_EQ(await(store.read(key)), std::optional<QString>(QStringLiteral("v2")));
    EXPECT_EQ(modeOf(store.lockPath()), mode_t(0600));
}

TEST(SecureStoreTest, SaysWhetherEntriesAreKeptInFiles) {
    QTemporaryDir tmp;
    const std::shared_ptr<SecureKeyStorage> files = std::make_shared<FileSecureStore>(tmp.path());
    const std::shared_ptr<SecureKeyStorage> memory = std::make_shared<MemorySecureStore>();
    EXPECT_TRUE(files->persisted());
    EXPECT_FALSE(memory->persisted());
    const std::shared_ptr<SecureKeyStorage> keyring = std::make_shared<KeychainSecureStore>(QStringLiteral("x"));
    EXPECT_FALSE(keyring->persisted());
}

// A keyring whose answers the test sets: none there (unavailable) or an error (broken).
struct Script {
    bool unavailable = false;
    bool broken = false;
    int calls = 0;
    std::optional<SecureStoreError> failure() {
        ++calls;
        if (unavailable) return SecureStoreError("no backend", true);
        if (broken) return SecureStoreError("denied", false);
        return std::nullopt;
    }
};

// Tells its failures by throwing them.
class ScriptedStore : public MemorySecureStore, public Script {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override {
        if (auto e = failure()) throw *e;
        co_return co_await MemorySecureStore::read(key);
    }
    QCoro::Task<> write(QString key, QString value) override {
        if (auto e = failure()) throw *e;
        co_await MemorySecureStore::write(key, value);
    }
};

// Tells its failures as answers, as the keychain store does; counts the calls
// that would have thrown them instead.
class AnsweringScriptedStore : public AnsweringSecureStorage, public Script {
public:
    int throwingCalls = 0;
    QCoro::Task<StoreAnswer<std::optional<QString>>> answerRead(QString key) override {
        if (auto e = failure()) co_return {{}, *e};
        std::optional<QString> text = co_await m_kept.read(key);
        co_return {std::move(text), {}};
    }
    QCoro::Task<StoreAnswer<bool>> answerWrite(QString key, QString value) override {
        if (auto e = failure()) co_return {false, *e};
        co_await m_kept.write(key, value);
        co_return {true, {}};
    }
    QCoro::Task<StoreAnswer<bool>> answerRemove(QString key) override {
        if (auto e = failure()) co_return {false, *e};
        co_await m_kept.remove(key);
        co_return {true, {}};
    }
    QCoro::Task<std::optional<QString>> read(QString key) override {
        ++throwingCalls;
        return AnsweringSecureStorage::read(std::move(key));
    }
    QCoro::Task<> write(QString key, QString value) override {
        ++throwingCalls;
        return AnsweringSecureStorage::write(std::move(key), std::move(value));
    }
    const QHash<QString, QString>& entries() const { return m_kept.entries(); }

private:
    MemorySecureStore m_kept;
};

template <typename Primary>
void switchesForGoodWhenNoKeyringEverAnswers() {
    auto primary = std::make_shared<Primary>();
    auto fallback = std::make_shared<MemorySecureStore>();
    FallbackSecureStore store(primary, fallback);
    primary->unavailable = true;
    EXPECT_FALSE(store.persisted());
    await(store.write(QStringLiteral("b"), QStringLiteral("2")));
    EXPECT_TRUE(static_cast<const SecureKeyStorage&>(store).persisted());
    EXPECT_EQ(fallback->entries().value(QStringLiteral("b")), QStringLiteral("2"));
    primary->unavailable = false;
    const int before = primary->calls;
    EXPECT_EQ(await(store.read(QStringLiteral("b"))), std::optional<QString>(QStringLiteral("2")));
    EXPECT_EQ(primary->calls, before);
}

template <typename Primary>
void aKeyringThatAnsweredKeepsItsErrors() {
    auto primary = std::make_shared<Primary>();
    auto fallback = std::make_shared<MemorySecureStore>();
    FallbackSecureStore store(primary, fallback);
    primary->broken = true;  // an answer with an error (denied): the error is the caller's
    EXPECT_THROW(await(store.read(QStringLiteral("a"))), SecureStoreError);
    EXPECT_FALSE(store.persisted());

    primary->broken = false;
    await(store.write(QStringLiteral("a"), QStringLiteral("1")));
    EXPECT_EQ(primary->entries().value(QStringLiteral("a")), QStringLiteral("1"));
    // Once the keyring has answered, going missing is an error, not a silent switch.
    primary->unavailable = true;
    try {
        await(store.read(QStringLiteral("a")));
        ADD_FAILURE() << "a keyring gone missing after answering was read as empty";
    } catch (const SecureStoreError& e) {
        EXPECT_TRUE(e.unavailable());
        EXPECT_STREQ(e.what(), "no backend");
    }
    EXPECT_FALSE(store.persisted());
    EXPECT_TRUE(fallback->entries().isEmpty());
}

TEST(FallbackSecureStoreTest, SwitchesForGoodWhenNoKeyringEverAnswers) {
    switchesForGoodWhenNoKeyringEverAnswers<ScriptedStore>();
    switchesForGoodWhenNoKeyringEverAnswers<AnsweringScriptedStore>();
}

TEST(FallbackSecureStoreTest, AKeyringThatAnsweredKeepsItsErrors) {
    aKeyringThatAnsweredKeepsItsErrors<ScriptedStore>();
    aKeyringThatAnsweredKeepsItsErrors<AnsweringScriptedStore>();
}

TEST(FallbackSecureStoreTest, AKeyringThatAnswersWithoutThrowingIsAskedSo) {
    // A desktop with no keyring learns so at every start: no exception on the way.
    auto primary = std::make_shared<AnsweringScriptedStore>();
    auto fallback = std::make_shared<MemorySecureStore>();
    FallbackSecureStore store(primary, fallback);
    primary->unavailable = true;
    EXPECT_EQ(await(store.read(QStringLiteral("k"))), std::nullopt);
    EXPECT_TRUE(store.persisted());
    primary->unavailable = false;
    auto other = std::make_shared<AnsweringScriptedStore>();
    FallbackSecureStore answered(other, fallback);
    await(answered.write(QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_EQ(await(answered.read(QStringLiteral("k"))), std::optional<QString>(QStringLiteral("v")));
    EXPECT_EQ(other->entries().value(QStringLiteral("k")), QStringLiteral("v"));
    EXPECT_EQ(primary->throwingCalls + other->throwingCalls, 0);
    // Called directly, it throws what it answers.
    other->broken = true;
    EXPECT_THROW(await(other->read(QStringLiteral("k"))), SecureStoreError);
}

TEST(MemorySecureStoreTest, CanBeMadeToFail) {
    MemorySecureStore store;
    await(store.write(QStringLiteral("k"), QStringLiteral("v")));
    store.setFailing(true);
    EXPECT_THROW(await(store.read(QStringLiteral("k"))), SecureStoreError);
    store.setFailing(false);
    await(store.remove(QStringLiteral("k")));
    EXPECT_FALSE(await(store.read(QStringLiteral("k"))).has_value());
}

}  // namespace secure_store_test
}  // namespace zk
