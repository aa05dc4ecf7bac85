/*
 * These tests check where AvatarCache gets a picture from: memory first, then disk, then the file
 * service. A key record in the local database remembers which file key a user's avatar has,
 * separately for each account. The fixture replaces the disk with a map and the clock with a
 * number moved by hand. Requests counted at the peer show whether a load was answered locally, and
 * the collected bytes show what the caller was given and in which order.
 */
#include "file_peer_fixture.h"

#include "platform/db/sqlite_local_database.h"
#include "services/files/avatar_cache.h"

#include <QTemporaryDir>

namespace zk::test {
namespace {

// A fixed head of eight bytes and then n copies of c, so the letter tells the pictures apart. The
// head matters: further down, 40 bytes of 'z' without it are not kept by the cache.
QByteArray face(char c, int n = 300) { return QByteArray::fromHex("89504e470d0a1a0a") + QByteArray(n, c); }

// The "avatar" partition as a map of account and file key.
class MapAvatarDisk : public AvatarDisk {
public:
    QCoro::Task<bool> ready(QString account) override { co_return !account.isEmpty(); }
    QCoro::Task<std::optional<QByteArray>> read(QString fileKey, QString account, Validate valid) override {
        const auto it = held.constFind(account + '|' + fileKey);
        // A missing entry and one that the validator refuses look the same to the caller. The
        // refused bytes stay in the map.
        if (it == held.constEnd() || !valid(it.value())) co_return std::nullopt;
        co_return it.value();
    }
    QCoro::Task<> write(QString fileKey, QByteArray bytes, QString account) override {
        held.insert(account + '|' + fileKey, bytes);
        co_return;
    }
    QCoro::Task<> remove(QString fileKey, QString account) override {
        held.remove(account + '|' + fileKey);
        co_return;
    }
    QCoro::Task<> removeScope(QString account) override {
        // erase returns the next position, so the iterator is advanced only when nothing was
        // removed. The '|' in the prefix keeps account "a" from also matching entries of "ab".
        for (auto it = held.begin(); it != held.end();) it = it.key().startsWith(account + '|') ? held.erase(it) : ++it;
        co_return;
    }
    QHash<QString, QByteArray> held;
};

class AvatarCacheTest : public FilePeerFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(FilePeerFixture::SetUp());
        ASSERT_TRUE(dir.isValid());
        db = std::make_unique<SqliteLocalDatabase>(dir.path());
        db->initDb();
        AvatarCacheHooks hooks;
        // The hooks for database and account are functions read at each call, so a test can change
        // account while the cache is in use. The files and disk hooks are plain pointers that must
        // outlive the cache.
        hooks.database = [this] { return db.get(); };
        hooks.currentAccount = [this] { return account; };
        hooks.files = service.get();
        hooks.disk = &disk;
        hooks.mediaEnabled = [] { return true; };
        cache = std::make_unique<AvatarCache>(
            hooks, [this] { return std::chrono::steady_clock::time_point(std::chrono::milliseconds(nowMs)); });
    }
    void TearDown() override {
        // The cache goes first because it points to the database and to the service of the base
        // fixture.
        cache.reset();
        db.reset();
        FilePeerFixture::TearDown();
    }
    int avatarPresigns() const { return peer.countFor("/api/v1/file/avatar"); }
    QString seedAvatar(const QString& owner, const QByteArray& bytes) {
        return files.seed(peer::PeerFile::of("avatar", owner, true), bytes);
    }

    QTemporaryDir dir;
    std::unique_ptr<SqliteLocalDatabase> db;
    MapAvatarDisk disk;
    std::unique_ptr<AvatarCache> cache;
    QString account = QStringLiteral("sn-me");
    // The cache's whole idea of time, in milliseconds. It stands still unless a test adds to it.
    qint64 nowMs = 1'000'000;
};

TEST_F(AvatarCacheTest, PeerAvatarsAreFetchedOnceAndMissesRemembered) {
    const QString key1 = seedAvatar("sn-peer", face('a'));
    QList<QByteArray> got;
    const auto collect = [&](const QByteArray& b) { got << b; };
    // Two callers while the first fetch runs: one download.
    int done = 0;
    QObject ctx;  // after the count, so the callbacks end before it goes
    // Both loads start before either has finished. The second joins the running fetch, so both
    // callers get the bytes and the peer sees one request.
    QCoro::connect(cache->loadPeer("sn-peer", key1, collect), &ctx, [&] { ++done; });
    QCoro::connect(cache->loadPeer("sn-peer", key1, collect), &ctx, [&] { ++done; });
    ASSERT_TRUE(spinUntil([&] { return done == 2; }));
    EXPECT_EQ(got, (QList<QByteArray>{face('a'), face('a')}));
    EXPECT_EQ(avatarPresigns(), 1);
    EXPECT_TRUE(cache->hasInMemory("sn-peer", key1));
    EXPECT_EQ(disk.held.value("sn-me|" + key1), face('a'));
    EXPECT_EQ(await(cache->cachedKeyFor("sn-peer")), key1);
    // Held with the same file key: at once, no request.
    got.clear();
    await(cache->loadPeer("sn-peer", key1, collect));
    EXPECT_EQ(got.size(), 1);
    EXPECT_EQ(avatarPresigns(), 1);

    // A failed fetch is remembered for 300 s for that file key only.
    int revision = cache->revision().get();
    got.clear();
    // The first call adds a request, making 2, and the repeat is answered by the remembered miss.
    // Another file key for the same user is tried at once and makes 3.
    await(cache->loadPeer("sn-ghost", "k-old", collect));
    await(cache->loadPeer("sn-ghost", "k-old", collect));
    EXPECT_EQ(avatarPresigns(), 2);
    await(cache->loadPeer("sn-ghost", "k-new", collect));
    EXPECT_EQ(avatarPresigns(), 3);
    // The wait is over at exactly kMissMs, not one step later, so the next load asks again and
    // makes 4.
    nowMs += AvatarCache::kMissMs;
    await(cache->loadPeer("sn-ghost", "k-old", collect));
    EXPECT_EQ(avatarPresigns(), 4);
    EXPECT_TRUE(got.isEmpty());
    cache->forgetMiss("sn-ghost");
    EXPECT_EQ(cache->revision().get(), revision + 1);

    // Groups are keyed apart; the disk copy serves after memory is gone.
    peer::PeerFile group = peer::PeerFile::of("gavatar", {}, true);
    group.convid = "g1";
    files.seed(group, face('g'));
    await(cache->loadGroup("g1", "gk", collect));
    EXPECT_EQ(got.last(), face('g'));
    // The "g:" prefix keeps a group and a user with the same id from sharing an entry.
    EXPECT_TRUE(cache->hasInMemory("g:g1", "gk"));
    // Starting a session empties the memory but not the disk, so the load below needs no new
    // request.
    cache->forSession();
    const int presigns = avatarPresigns();
    await(cache->loadGroup("g1", "gk", collect));
    EXPECT_EQ(avatarPresigns(), presigns);
    EXPECT_EQ(got.last(), face('g'));
}

TEST_F(AvatarCacheTest, OwnAvatarRevalidatesOncePerSession) {
    const auto first = await(service->upload(face('1'), "image/png", "a.png", "avatar"));
    ASSERT_TRUE(first);
    QList<QByteArray> got;
    const auto collect = [&](const QByteArray& b) { got << b; };
    await(cache->loadOwn("sn-me", collect));
    EXPECT_EQ(got, QList<QByteArray>{face('1')});
    EXPECT_EQ(await(cache->cachedKeyFor("sn-me")), first->filekey);

    // A newer avatar appears: the next load answers from memory, then once downloads the newer one.
    const auto second = await(service->upload(face('2'), "image/png", "b.png", "avatar"));
    ASSERT_TRUE(second);
    // Drops the memory and lets the own avatar be checked against the server once more.
    cache->forSession();
    got.clear();
    await(cache->loadOwn("sn-me", collect));  // from disk by the key record, then revalidated
    // The callback runs twice in one load: first with the old picture, which can be shown at once,
    // then with the newer one. A caller has to accept a second call.
    EXPECT_EQ(got, (QList<QByteArray>{face('1'), face('2')}));
    EXPECT_FALSE(disk.held.contains("sn-me|" + first->filekey));  // the old file left the disk
    EXPECT_EQ(disk.held.value("sn-me|" + second->filekey), face('2'));
    // Counted after this session's check is done. The next load must neither list the files again
    // nor call back twice.
    const int lists = peer.countFor("/api/v1/file/list");
    got.clear();
    await(cache->loadOwn("sn-me", collect));
    EXPECT_EQ(got, QList<QByteArray>{face('2')});
    EXPECT_EQ(peer.countFor("/api/v1/file/list"), lists);

    // Not a picture: nothing kept.
    await(cache->store("sn-x", "kx", QByteArray("GIF")));
    await(cache->store("sn-x", "kx", QByteArray(40, 'z')));
    EXPECT_EQ(cache->held("sn-x"), std::nullopt);

    // clear forgets one user, memory, disk and record.
    await(cache->clear("sn-me"));
    EXPECT_EQ(cache->held("sn-me"), std::nullopt);
    EXPECT_EQ(await(cache->cachedKeyFor("sn-me")), QString());
    EXPECT_FALSE(disk.held.contains("sn-me|" + second->filekey));
}

TEST_F(AvatarCacheTest, SessionAndAccountClearing) {
    const int start = cache->revision().get();
    cache->forSession();
    EXPECT_EQ(cache->revision().get(), start);
    await(cache->store("sn-p", "kp", face('p')));
    // Another account's removal leaves this session's memory alone.
    db->insert("avatar:sn-other:key:u", Json{{"filekey", "x"}});
    disk.held.insert("sn-other|x", face('o'));
    await(cache->clearAccount("sn-other"));
    EXPECT_EQ(cache->held("sn-p"), face('p'));
    EXPECT_FALSE(db->get("avatar:sn-other:key:u"));
    EXPECT_FALSE(disk.held.contains("sn-other|x"));
    EXPECT_EQ(cache->revision().get(), start);
    // The current account's removal empties memory too.
    await(cache->clearAccount("sn-me"));
    EXPECT_EQ(cache->held("sn-p"), std::nullopt);
    EXPECT_FALSE(db->get("avatar:sn-me:key:sn-p"));
    // Only the removal that emptied this session's memory raises the revision; the other account's
    // removal and the new session left it unchanged.
    EXPECT_EQ(cache->revision().get(), start + 1);
    // Without an account no key record is used.
    account.clear();
    await(cache->store("sn-q", "kq", face('q')));
    EXPECT_EQ(await(cache->cachedKeyFor("sn-q")), QString());
    EXPECT_EQ(cache->held("sn-q"), face('q'));
    // The length 12 is needed because the literal contains zero bytes, and without it QByteArray
    // would stop at the first. For a "BM" head the two checks below show the limit: 8 bytes pass,
    // 7 do not.
    EXPECT_TRUE(AvatarCache::looksLikeImage(QByteArray("RIFF\0\0\0\0WEBP", 12)));
    EXPECT_TRUE(AvatarCache::looksLikeImage(QByteArray("BM123456")));
    EXPECT_FALSE(AvatarCache::looksLikeImage(QByteArray("BM12345")));
}

}  // namespace
}  // namespace zk::test
