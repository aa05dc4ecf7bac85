// The picture store over the real media cache (SQLite index and files in a
// temporary folder), scripted downloads, scripted signing and an app lock
// that is open or closed.
#include "services/shop/media/shop_media_store.h"

#include "core/keep_captures.h"
#include "core/kv_box.h"
#include "core/media_cache/media_cache.h"
#include "crypto/crypto_util.h"
#include "platform/db/sqlite_local_database.h"
#include "platform/keys/admin_key_ports.h"
#include "platform/media/file_media_store.h"
#include "platform/media/media_cache_store.h"
#include "services/files/media_cache_disks.h"
#include "core/async_util.h"
#include "support/manual_time.h"
#include "support/test_util.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace zk {
namespace shop_media_store_test {

// The bytes have to be a real encoded image, because the store refuses downloads that do not
// decode as a picture.
QByteArray png() {
    QImage img(8, 8, QImage::Format_RGB32);
    img.fill(Qt::red);
    QByteArray out;
    QBuffer b(&out);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return out;
}

// Seals by a reversible mark, so the stored key can be read back.
class FakeLock : public AppLockCipher {
public:
    bool isKeyOpen() const override { return open; }
    QCoro::Task<QString> encrypt(QString plain) override { co_return QStringLiteral("lock:") + plain; }
    QCoro::Task<QString> decrypt(QString sealed) override {
        // A value without the mark throws, which is how a damaged stored key looks to the code
        // that opens it.
        if (!sealed.startsWith(QStringLiteral("lock:"))) throw std::runtime_error("bad");
        co_return sealed.mid(5);
    }
    bool open = true;
};

// Signs every key with "https://obj.example/<round>/<key>", each round
// expiring sooner than the last (a fresh signature may well do that).
class Signing : public ShopMediaSignCalls {
public:
    QCoro::Task<Json> signProducts(Json items, bool, bool) override {
        // The count rises before the answer is built, so the first signed address is under /1/.
        // Addresses under /0/ in the tests came with the reference and not from signing.
        ++rounds;
        co_return answer(items);
    }
    // Round 1 expires 1 s before exp, round 2 2 s before it, so a later answer loses by the
    // ordinary comparison of expiries. An expiry of 0 marks the picture as public, and the store
    // files it accordingly.
    Json answer(const Json& items) const {
        Json urls = Json::array();
        for (const Json& k : items[0]["keys"]) {
            const std::string key = k.get<std::string>();
            urls.push_back({{"k", key},
                            {"url", "https://obj.example/" + std::to_string(rounds) + "/" + key},
                            {"exp_ms", publicUrls ? 0 : exp - rounds * 1000}});
        }
        return Json{{"items",
                     {{{"merchantid", items[0]["merchantid"]}, {"productid", items[0]["productid"]}, {"urls", urls}}}}};
    }
    QCoro::Task<Json> signCatalog(QString, QString, QStringList) override { co_return Json::object(); }
    int rounds = 0;
    qint64 exp = 0;
    bool publicUrls = false;  // answer addresses without an expiry (public pictures)
};

class ShopMediaStoreTest : public ::testing::Test {
protected:
    // Built from the bottom up: the boxes and the database first, then the files and the cache
    // over both, and last the signer, the keys and the store, which hold pointers to what came
    // before.
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        KvBox::closeAll();
        KvBox::setDirectory(tmp.path() + "/boxes");
        db = std::make_unique<SqliteLocalDatabase>(tmp.path() + "/db");
        db->initDb();
        MediaStoreSettings s;
        const QString dir = tmp.path() + "/support";
        QDir().mkpath(dir);
        s.appDir = [dir] { return dir; };
        files = std::make_unique<FileMediaStore>(s);
        MediaCaches::install(std::make_shared<MediaCacheStore>(*db, *files));
        MediaCaches::enabled() = true;

        signing.exp = time.clock.nowMs() + 3'600'000;
        // Posts the pump to the real event loop, which runs while a test awaits a load, so no test
        // has to turn it by hand.
        signer = std::make_unique<ShopMediaSigner>(&signing, time.source(),
                                                   [](std::function<void()> fn) { QTimer::singleShot(0, fn); });
        // The last function drops an account's cached entries. It is called when the account's key
        // is lost, since what was sealed with that key can no longer be opened.
        keys = std::make_unique<ShopAcctKeys>(ShopAcctKeys::Deps{
            &lock, []() -> KvBox& { return KvBox::defaultBox(); },
            [](QString sn) -> QCoro::Task<> { co_await mediaCacheOfPartition("shop_acct")->removeScope(sn); }});
        ShopMediaStoreDeps d;
        d.signer = signer.get();
        d.keys = keys.get();
        d.fetch = keepCaptures([this](QString url, DownloadCancel, qint64 max) -> QCoro::Task<FetchResult> {
            // The address is noted before the gate, so a test can see that a download has started.
            // The served table is read after the gate. An address missing from it gives 404, and
            // 403 alone counts as forbidden, the result that leads to a new signature.
            fetched << url;
            EXPECT_EQ(max, ShopMediaStore::kMaxBytes);
            while (holdFetch) co_await qCoro(&gate, &FlightSignal::done);
            const auto it = served.constFind(url);
            if (it == served.constEnd() || it->first != 200) {
                FetchResult r = FetchResult::of(it != served.constEnd() && it->first == 403 ? FetchStatus::forbidden
                                                                                            : FetchStatus::notFound);
                r.httpStatus = it != served.constEnd() ? it->first : 404;
                co_return r;
            }
            FetchResult r = FetchResult::of(FetchStatus::ok);
            r.bytes = it->second;
            r.httpStatus = 200;
            co_return r;
        });
        // Reads sn at each call, so a test signs out or changes the account just by assigning it.
        d.account = [this] { return sn; };
        d.cacheOf = [](const QString& name) { return mediaCacheOfPartition(name); };
        d.httpsOnly = [] { return true; };
        store = std::make_unique<ShopMediaStore>(std::move(d));
    }
    void TearDown() override {
        // Cache writes go on after a load has returned and use the database and the files, so each
        // cache must be idle before anything is taken down.
        for (const auto& c : MediaCaches::caches())
            EXPECT_TRUE(test::spinUntil([&] { return c->flights() == 0 && c->runningOps() == 0; }));
        store.reset();
        keys.reset();
        signer.reset();
        // The installed cache refers to db and files, which as members live until after TearDown,
        // so it is dropped while both still exist.
        MediaCaches::reset();
        KvBox::closeAll();
    }
    // The expiry is what makes this picture private; without one the store would treat it as
    // public.
    ShopMedia privateMedia(const QString& url = QStringLiteral("https://obj.example/0/g1")) {
        ShopMedia m;
        m.k = "g1";
        m.url = url;
        m.expMs = time.clock.nowMs() + 3'600'000;
        return m;
    }
    std::optional<QByteArray> load(const ShopMedia& m, bool thumb = false) {
        return test::await(store->load(m, owner, DownloadCancel(), thumb));
    }
    // Takes the key before the account, while rowGet wants the account first, so the two swap
    // places in the call.
    std::optional<MediaCacheRow> row(const QString& partition, const QString& key, const QString& who) {
        return MediaCaches::port().rowGet(partition, who, key);
    }

    QTemporaryDir tmp;
    std::unique_ptr<SqliteLocalDatabase> db;
    std::unique_ptr<FileMediaStore> files;
    // Members are destroyed in reverse order, so whatever the signer, keys and store point to has
    // to be declared above them.
    test::ManualTime time;
    FakeLock lock;
    Signing signing;
    std::unique_ptr<ShopMediaSigner> signer;
    std::unique_ptr<ShopAcctKeys> keys;
    std::unique_ptr<ShopMediaStore> store;
    QHash<QString, std::pair<int, QByteArray>> served;
    QStringList fetched;
    bool holdFetch = false;
    FlightSignal gate;
    QString sn = QStringLiteral("1001");
    ShopMediaRef owner{false, "7", "42", {}, false, false};
    const QByteArray picture = png();
};

TEST_F(ShopMediaStoreTest, SignedInPrivatePictureLandsSealedInTheAccountPartition) {
    served.insert("https://obj.example/0/g1", {200, picture});
    EXPECT_EQ(load(privateMedia()), picture);
    const QString stored = KvBox::defaultBox().text(ShopAcctKeys::storeKey(sn));
    ASSERT_TRUE(stored.startsWith("lock:")) << "the account key is kept sealed by the app lock";
    // Cutting off the five characters of "lock:" leaves the account key in base64, 32 bytes once
    // decoded.
    const QByteArray key = QByteArray::fromBase64(stored.mid(5).toLatin1());
    ASSERT_EQ(key.size(), 32);

    // The load returns the picture without waiting for the disk write, so the row has to be waited
    // for.
    ASSERT_TRUE(test::spinUntil([&] { return row("shop_acct", "g1", sn).has_value(); }));
    EXPECT_EQ(row("shop_acct", "g1", sn)->grp, owner.group());
    auto cache = mediaCacheOfPartition("shop_acct");
    std::optional<MediaOpen> open = test::await(cache->open("g1", owner.group(), sn));
    ASSERT_TRUE(open && open->stream);
    const QByteArray onDisk = open->stream->readAll();
    open->lease->release();
    EXPECT_NE(onDisk, picture);
    // Starts behind the eight signature bytes that each PNG shares, and so looks for content of
    // this picture.
    EXPECT_FALSE(onDisk.contains(picture.mid(8, 16))) << "nothing of the picture in the clear";
    EXPECT_EQ(CryptoUtil::openDataSync(onDisk, key), picture);

    // A cold start reads it back from disk, opened with the same key.
    store->clearMemory();
    keys->clearMemory();
    fetched.clear();
    EXPECT_EQ(load(privateMedia()), picture);
    EXPECT_TRUE(fetched.isEmpty());
}

TEST_F(ShopMediaStoreTest, GuestsNeverLoadPrivatePicturesButPublicOnesGoToThePlainPartitions) {
    served.insert("https://obj.example/0/g1", {200, picture});
    sn.clear();
    EXPECT_EQ(load(privateMedia()), std::nullopt);
    // The guest is turned away before any download, not after one.
    EXPECT_TRUE(fetched.isEmpty());

    // No expiry is set, so the cover is public and can be loaded without an account. Thumbnail and
    // full picture go to separate partitions, each under its own key, c1t and c1.
    ShopMedia cover;
    cover.k = "c1";
    cover.th = "c1t";
    cover.url = "https://obj.example/pub/c1";
    cover.thUrl = "https://obj.example/pub/c1t";
    served.insert(cover.url, {200, picture});
    served.insert(cover.thUrl, {200, picture});
    EXPECT_EQ(store->partitionOf(cover, true), "shop");
    EXPECT_EQ(store->partitionOf(cover, false), "shop_full");
    EXPECT_EQ(load(cover, true), picture);
    EXPECT_EQ(load(cover, false), picture);
    EXPECT_TRUE(test::spinUntil([&] { return row("shop", "c1t", {}) && row("shop_full", "c1", {}); }));
    EXPECT_EQ(store->memory(cover, true), picture);
}

TEST_F(ShopMediaStoreTest, ABareKeyIsSignedOnceBeforeItsDownload) {
    // A card's cover comes as its key alone; the server signs it to a public address.
    signing.publicUrls = true;
    ShopMedia cover;
    cover.k = "c9";
    served.insert("https://obj.example/1/c9", {200, picture});
    // The reference has no URL, so the load signs first and then fetches from round 1. It names no
    // thumbnail key either, so the thumbnail request is filed under c9 itself.
    EXPECT_EQ(load(cover, true), picture);
    EXPECT_EQ(signing.rounds, 1);
    EXPECT_EQ(fetched, QStringList({"https://obj.example/1/c9"}));
    EXPECT_TRUE(test::spinUntil([&] { return row("shop", "c9", {}).has_value(); }));
    fetched.clear();
    EXPECT_EQ(load(cover, true), picture);
    EXPECT_EQ(signing.rounds, 1) << "a key signed once is not signed again";
    EXPECT_TRUE(fetched.isEmpty());

    // A gallery picture signs to an expiring address: private, in the account's sealed partition.
    signing.publicUrls = false;
    ShopMedia gallery;
    gallery.k = "g7";
    // The round count goes on from the cover above, so this key is signed under /2/.
    served.insert("https://obj.example/2/g7", {200, picture});
    EXPECT_EQ(load(gallery), picture);
    EXPECT_EQ(signing.rounds, 2);
    EXPECT_TRUE(test::spinUntil([&] { return row("shop_acct", "g7", sn).has_value(); }));

    // A guest signs nothing private into view.
    sn.clear();
    ShopMedia other;
    other.k = "g8";
    // The address is served, so an empty result comes from the rule for guests and not from a
    // missing file.
    served.insert("https://obj.example/3/g8", {200, picture});
    EXPECT_EQ(load(other), std::nullopt);
}

TEST_F(ShopMediaStoreTest, ClosedAppLockKeepsPrivatePicturesInMemoryOnly) {
    lock.open = false;
    served.insert("https://obj.example/0/g1", {200, picture});
    EXPECT_EQ(load(privateMedia()), picture);
    EXPECT_EQ(store->memory(privateMedia(), false), picture);
    // With the lock closed a new account key could not be sealed, so neither a key nor a row is
    // written and the picture lives in memory.
    EXPECT_FALSE(KvBox::defaultBox().contains(ShopAcctKeys::storeKey(sn)));
    EXPECT_FALSE(row("shop_acct", "g1", sn).has_value());
    // Another account signed in on the same device sees none of it.
    sn = "1002";
    // The media is the same but the account is not: pictures held in memory belong to the account
    // that loaded them.
    EXPECT_EQ(store->memory(privateMedia(), false), std::nullopt);
}

TEST_F(ShopMediaStoreTest, OneRefusalGivesOneForcedResignAndThePicture) {
    // The held URL is refused; the fresh one expires sooner but works.
    served.insert("https://obj.example/0/g1", {403, {}});
    served.insert("https://obj.example/1/g1", {200, picture});
    // The held URL expires one second after the one round 1 will give, so an ordinary answer would
    // lose to it. The load succeeds because the new signature is forced.
    signer->absorb(owner, {privateMedia()});  // the product record came with the refused URL
    EXPECT_EQ(load(privateMedia()), picture);
    EXPECT_EQ(signing.rounds, 1);
    EXPECT_EQ(fetched, QStringList({"https://obj.example/0/g1", "https://obj.example/1/g1"}));

    // Refused again after the re-sign: nothing, and no second re-sign.
    served.insert("https://obj.example/x/g2", {403, {}});
    // The second refusal ends the load. Were it to sign again, rounds would reach 3 and a third
    // address would be fetched.
    served.insert("https://obj.example/2/g2", {403, {}});
    fetched.clear();
    ShopMedia other = privateMedia("https://obj.example/x/g2");
    other.k = "g2";
    EXPECT_EQ(load(other), std::nullopt);
    EXPECT_EQ(signing.rounds, 2);
    EXPECT_EQ(fetched, QStringList({"https://obj.example/x/g2", "https://obj.example/2/g2"}));

    // A cancelled load is not re-signed.
    served.insert("https://obj.example/x/g3", {403, {}});
    ShopMedia third = privateMedia("https://obj.example/x/g3");
    third.k = "g3";
    DownloadCancel cancel;
    // Cancelled before the load starts, so the 403 waiting at the address must not cost another
    // signing round.
    cancel.cancel();
    EXPECT_EQ(test::await(store->load(third, owner, cancel, false)), std::nullopt);
    EXPECT_EQ(signing.rounds, 2);
}

TEST_F(ShopMediaStoreTest, BytesThatAreNoPictureAreRefusedAndNeverKept) {
    // The status is 200, so it is the bytes themselves that are checked, before they reach memory
    // or disk.
    served.insert("https://obj.example/0/g1", {200, QByteArray("just some text, not a picture")});
    EXPECT_EQ(load(privateMedia()), std::nullopt);
    EXPECT_EQ(store->memory(privateMedia(), false), std::nullopt);
    EXPECT_FALSE(row("shop_acct", "g1", sn).has_value());

    // An address in the clear is never fetched while the server is https.
    ShopMedia plain = privateMedia("http://obj.example/0/g1");
    // The address would answer with a good picture, so the empty fetch list shows that plain http
    // is refused before the download.
    served.insert(plain.url, {200, picture});
    fetched.clear();
    EXPECT_EQ(load(plain), std::nullopt);
    EXPECT_TRUE(fetched.isEmpty());
}

TEST_F(ShopMediaStoreTest, AfterSignOutAnOldAnswerChangesNothing) {
    lock.open = false;  // memory only, so the answer's one effect would be the memory cache
    served.insert("https://obj.example/0/g1", {200, picture});
    holdFetch = true;
    // The outer optional tells whether the load has ended, the inner one is its result. Without
    // the outer one, an empty result would look like a load that is still running.
    std::optional<std::optional<QByteArray>> got;
    auto run = keepCaptures([&]() -> QCoro::Task<> { got = co_await store->load(privateMedia(), owner, DownloadCancel(), false); });
    auto t = run();
    // The download has to be under way before the sign-out, or the load would stop earlier and the
    // late answer would not be tested.
    EXPECT_TRUE(test::spinUntil([&] { return fetched.size() == 1; }));
    // Sign-out: the session end clears the media state, nobody is signed in.
    signer->clear();
    store->clearMemory();
    keys->clearMemory();
    const QString was = sn;
    sn.clear();
    holdFetch = false;
    Q_EMIT gate.done();
    EXPECT_TRUE(test::spinUntil([&] { return got.has_value(); }));
    EXPECT_EQ(*got, std::nullopt);
    EXPECT_EQ(store->acctMemory().length(), 0);
    // Signing in again to the same account shows that the late answer was not filed under the old
    // account either.
    sn = was;
    EXPECT_EQ(store->memory(privateMedia(), false), std::nullopt);
}

TEST_F(ShopMediaStoreTest, AccountKeysAreMadeOnceAndReplacedWhenTheStoredOneIsLost) {
    // Both calls start before either is awaited, so the second meets a key that is still being
    // made and has to join it. Two separate keys would leave one picture sealed with a key that
    // nobody keeps.
    auto a = keys->of(sn);
    auto b = keys->of(sn);
    const auto ka = test::await(std::move(a));
    const auto kb = test::await(std::move(b));
    ASSERT_TRUE(ka && kb);
    EXPECT_EQ(*ka, *kb) << "two loads at once share one key";
    EXPECT_EQ(test::await(keys->of({})), std::nullopt);

    // A stored key that cannot be opened drops the account's entries and makes a new one.
    served.insert("https://obj.example/0/g1", {200, picture});
    ASSERT_EQ(load(privateMedia()), picture);
    ASSERT_TRUE(test::spinUntil([&] { return row("shop_acct", "g1", sn).has_value(); }));
    // The key in memory would hide the damaged stored one, so it is dropped first.
    keys->clearMemory();
    // The text lacks the "lock:" mark, so opening it throws. The new key cannot open the old
    // entries, and they are gone by the time it is handed out.
    KvBox::defaultBox().put(ShopAcctKeys::storeKey(sn), "broken");
    const auto fresh = test::await(keys->of(sn));
    ASSERT_TRUE(fresh);
    EXPECT_NE(*fresh, *ka);
    EXPECT_FALSE(row("shop_acct", "g1", sn).has_value());

    // Forgetting reaches both places, the key held in memory and the sealed one in the box.
    test::await(keys->forget(sn));
    EXPECT_FALSE(keys->holds(sn));
    EXPECT_FALSE(KvBox::defaultBox().contains(ShopAcctKeys::storeKey(sn)));
}

TEST_F(ShopMediaStoreTest, ForgettingAProductDropsItsUrlsAndItsAccountEntries) {
    served.insert("https://obj.example/0/g1", {200, picture});
    signer->absorb(owner, {privateMedia()});
    ASSERT_EQ(load(privateMedia()), picture);
    ASSERT_TRUE(test::spinUntil([&] { return row("shop_acct", "g1", sn).has_value(); }));
    ShopMediaRef draft = owner;
    // The draft has the same ids as the product but counts as a different reference, so forgetting
    // it must leave the product's URLs alone.
    draft.draft = true;
    test::await(store->forgetProduct(draft));
    EXPECT_TRUE(signer->held("g1"));
    // One call clears three places: the signed URL, the account's pictures in memory and the row
    // on disk.
    test::await(store->forgetProduct(owner));
    EXPECT_FALSE(signer->held("g1"));
    EXPECT_EQ(store->acctMemory().length(), 0);
    EXPECT_FALSE(row("shop_acct", "g1", sn).has_value());
}

}  // namespace shop_media_store_test
}  // namespace zk
