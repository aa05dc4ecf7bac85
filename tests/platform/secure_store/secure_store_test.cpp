#include "platform/secure_store/secure_store.h"
#include "support/test_util.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace zk {
namespace {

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

class ScriptedStore : public MemorySecureStore {
public:
    bool unavailable = false;
    bool broken = false;
    int calls = 0;
    QCoro::Task<std::optional<QString>> read(QString key) override {
        ++calls;
        if (unavailable) throw SecureStoreError("no backend", true);
        if (broken) throw SecureStoreError("denied", false);
        co_return co_await MemorySecureStore::read(key);
    }
    QCoro::Task<> write(QString key, QString value) override {
        ++calls;
        if (unavailable) throw SecureStoreError("no backend", true);
        if (broken) throw SecureStoreError("denied", false);
        co_await MemorySecureStore::write(key, value);
    }
};

TEST(FallbackSecureStoreTest, SwitchesForGoodWhenNoKeyringEverAnswers) {
    auto primary = std::make_shared<ScriptedStore>();
    auto fallback = std::make_shared<MemorySecureStore>();
    FallbackSecureStore store(primary, fallback);
    primary->unavailable = true;
    await(store.write(QStringLiteral("b"), QStringLiteral("2")));
    EXPECT_TRUE(store.persisted());
    EXPECT_EQ(fallback->entries().value(QStringLiteral("b")), QStringLiteral("2"));
    primary->unavailable = false;
    const int before = primary->calls;
    EXPECT_EQ(await(store.read(QStringLiteral("b"))), std::optional<QString>(QStringLiteral("2")));
    EXPECT_EQ(primary->calls, before);
}

TEST(FallbackSecureStoreTest, AKeyringThatAnsweredKeepsItsErrors) {
    auto primary = std::make_shared<ScriptedStore>();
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
    EXPECT_THROW(await(store.read(QStringLiteral("a"))), SecureStoreError);
    EXPECT_FALSE(store.persisted());
    EXPECT_TRUE(fallback->entries().isEmpty());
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

}  // namespace
}  // namespace zk
