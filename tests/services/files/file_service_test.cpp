/*
 * Runs the file service end to end: an upload asks the API peer for a presigned address, PUTs
 * plain or sealed bytes to the object store and commits them, and a download presigns, fetches
 * and, where needed, opens. Results are read from both ends, the service's return value and what
 * the two peers recorded, so bytes stored in the wrong form show up even when the round trip
 * succeeds. Settings on the peers and their request counts carry over within a test, so the order
 * of steps matters there, while gtest builds a new fixture for each test. A second suite checks
 * the static helpers on plain values and needs no peer.
 */
#include "file_peer_fixture.h"

#include "platform/keys/key_bytes.h"

#include <QFile>
#include <QTemporaryDir>

#include <limits>

namespace zk::test {
namespace {

using Progress = QList<double>;

class FileServiceTest : public FilePeerFixture {
protected:
    // The options keep the bare pointer, so the list must outlive the transfer that reports into
    // it.
    FileService::UploadOptions withProgress(Progress* out) {
        FileService::UploadOptions o;
        o.onProgress = [out](double f) { out->append(f); };
        return o;
    }
    // An unknown key gives a default-constructed record, so a missing file shows up as a failed
    // comparison.
    peer::PeerFile fileOf(const FileRecord& r) { return files.files().value(r.filekey); }
    // A missing object reads as empty bytes, which cannot equal the non-empty patterns the tests
    // upload.
    QByteArray stored(const FileRecord& r) { return store.object(r.filekey).value_or(QByteArray()); }
};

TEST_F(FileServiceTest, UploadSealsUnderTheServerKeyAndCommits) {
    const QByteArray plain = pattern(5000);
    Progress progress;
    QList<QByteArray> sealedSeen;
    auto options = withProgress(&progress);
    // The captures live in the lambda object and not in the coroutine's frame, so options has to
    // stay alive until the callback has finished.
    options.onSealed = [&](QByteArray sealed, FileRecord) -> QCoro::Task<> {
        sealedSeen << sealed;
        co_return;
    };
    const auto record = await(service->upload(plain, "image/png", "card.png", "id", options));
    ASSERT_TRUE(record);
    EXPECT_EQ(record->sort, "id");
    EXPECT_EQ(record->name, "card.png");
    EXPECT_EQ(record->size, 5000);
    EXPECT_EQ(record->contenttype, "image/png");
    // The doubles are compared exactly and in order, so an added, missing or rounded progress step
    // fails here.
    EXPECT_EQ(progress, (Progress{0.0, 0.1, 0.2, 0.9, 1.0}));
    // The store holds only the sealed form, which the server's key opens.
    const QByteArray held = stored(*record);
    EXPECT_EQ(held.size(), plain.size() + CryptoUtil::kOverhead);
    // A correct length alone would not show that the content is hidden, so a 64-byte slice of the
    // plain bytes must not occur anywhere in the stored object.
    EXPECT_FALSE(held.contains(plain.mid(100, 64)));
    // The key comes from the peer's own record, which proves that the upload used the key the
    // server handed out.
    EXPECT_EQ(CryptoUtil::openDataSync(held, fileOf(*record).contentKey), plain);
    // The callback may still be pending when the upload returns, so the test spins until it has
    // run.
    ASSERT_TRUE(spinUntil([&] { return !sealedSeen.isEmpty(); }));
    EXPECT_EQ(sealedSeen.first(), held);
    // The PUT carried exactly the headers of the reply; the type travels only in the commit.
    const auto puts = storeRequests("PUT");
    ASSERT_EQ(puts.size(), 1);
    EXPECT_EQ(puts[0].header("x-amz-meta-client"), "zemko");
    EXPECT_FALSE(puts[0].hasHeader("content-type")) << puts[0].header("content-type").toStdString();
}

TEST_F(FileServiceTest, CallerKeyAlwaysSealsAndOpens) {
    const QByteArray plain = pattern(3000);
    const QByteArray key = keybytes::random(32);
    FileService::UploadOptions options;
    options.contentKey = key;
    // "avatar" is a public sort: the caller's key still seals it.
    const auto record = await(service->upload(plain, "image/jpeg", "me.jpg", "avatar", options));
    ASSERT_TRUE(record);
    const QByteArray held = stored(*record);
    // The inequality shows that the public sort did not win over the key; opening with the
    // caller's key then shows which key was used.
    EXPECT_NE(held, plain);
    EXPECT_EQ(CryptoUtil::openDataSync(held, key), plain);

    FileService::DownloadOptions down;
    down.contentKey = key;
    EXPECT_EQ(await(service->download(record->filekey, down)), plain);
    // Without the key the public file comes back as stored.
    EXPECT_EQ(await(service->download(record->filekey)), held);
    // A key that does not open it gives none after 0.9.
    Progress progress;
    down.contentKey = keybytes::random(32);
    down.onProgress = [&](double f) { progress << f; };
    EXPECT_EQ(await(service->download(record->filekey, down)), std::nullopt);
    // Needed before last(), which must not be called on an empty list. A final 0.9 and no 1.0
    // means the transfer was over and the opening failed.
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_EQ(progress.last(), 0.9);
}

TEST_F(FileServiceTest, PublicAndScopedPlainAnswers) {
    const QByteArray plain = pattern(1200);
    int sealedCalls = 0;
    FileService::UploadOptions options;
    options.onSealed = [&](QByteArray, FileRecord) -> QCoro::Task<> {
        ++sealedCalls;
        co_return;
    };
    const auto pub = await(service->upload(plain, "image/png", "logo.png", "bank_logo", options));
    ASSERT_TRUE(pub);
    EXPECT_EQ(stored(*pub), plain);
    EXPECT_EQ(await(service->download(pub->filekey)), plain);

    const Json scope = {{"merchantid", "m1"}, {"use", "claim"}, {"sort", "x"}, {"name", "y"}};
    // The answer is held as Json so that one table can carry a boolean, a text and a null. Bytes
    // are stored plain only when the answer is the boolean true and the caller allows it, which is
    // the first row alone.
    struct Case {
        Json plainAnswer;
        bool allowPlain;
        bool storedPlain;
    };
    const Case cases[] = {
        {true, true, true},
        {"true", true, false},  // a text "true" does not count
        {true, false, false},
        {nullptr, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.plainAnswer.dump() + (c.allowPlain ? " allowed" : " not allowed"));
        // Set before the upload, because the peer uses it to answer that upload's presign.
        files.scopedPlain = c.plainAnswer;
        const auto r = await(service->uploadScoped(c.allowPlain, plain, "image/png", scope, "shot.png", "shop_priv"));
        ASSERT_TRUE(r);
        // A false here says only that the stored bytes differ from the plain ones; the download
        // that follows proves that they can still be opened.
        EXPECT_EQ(stored(*r) == plain, c.storedPlain);
        FileService::DownloadOptions priv;
        priv.sort = "shop_priv";
        EXPECT_EQ(await(service->download(r->filekey, priv)), plain);
        // The call's own sort and name replace the scope's.
        EXPECT_EQ(fileOf(*r).scope["sort"], "shop_priv");
        EXPECT_EQ(fileOf(*r).scope["name"], "shot.png");
        EXPECT_EQ(fileOf(*r).scope["merchantid"], "m1");
    }
    // The sealed callback can arrive after an upload has returned, so the loop gets time to
    // deliver a late one before the count is checked. Only the bank logo upload carried the
    // callback.
    spinIdle(20);
    EXPECT_EQ(sealedCalls, 0);
}

// A sealed upload ignores what the presign says of "public": the presign's
// key seals it, and without a key nothing leaves the device.
TEST_F(FileServiceTest, ASealedUploadIsNeverStoredPlain) {
    const QByteArray plain = pattern(1500);
    FileService::UploadOptions sealed;
    sealed.sealed = true;
    // The presign now says public for this sort but still hands out a key, as the opening with
    // contentKey below shows. The same bytes go up twice, and only the sealed option differs.
    files.markedPublic.insert("id");
    const auto asSaid = await(service->upload(plain, "image/png", "id.png", "id"));
    ASSERT_TRUE(asSaid);
    EXPECT_EQ(stored(*asSaid), plain) << "the presign's word is taken without the option";
    const auto kept = await(service->upload(plain, "image/png", "id.png", "id", sealed));
    ASSERT_TRUE(kept);
    EXPECT_EQ(CryptoUtil::openDataSync(stored(*kept), fileOf(*kept).contentKey), plain);

    files.publicSorts.insert("id");  // public and no key at all
    // The log still holds the PUTs of the two uploads above; without clearing it the empty check
    // below would fail.
    store.http().clearRequests();
    EXPECT_FALSE(await(service->upload(plain, "image/png", "id.png", "id", sealed)));
    EXPECT_TRUE(storeRequests("PUT").isEmpty());
}

TEST_F(FileServiceTest, CommitRetryAndRefusedUploads) {
    const QByteArray plain = pattern(800);
    // Each refused commit uses up one count: the first call fails, the second succeeds, and the
    // peer has seen two.
    files.failCommits = 1;
    Progress progress;
    EXPECT_TRUE(await(service->upload(plain, "application/pdf", "a.pdf", "entity", withProgress(&progress))));
    EXPECT_EQ(peer.countFor("/api/v1/file/commit"), 2);

    // Now both the commit and its single retry are refused. The peer's count is cumulative, so two
    // more calls make four.
    files.failCommits = 2;
    progress.clear();
    EXPECT_FALSE(await(service->upload(plain, "application/pdf", "a.pdf", "entity", withProgress(&progress))));
    EXPECT_EQ(peer.countFor("/api/v1/file/commit"), 4);
    // Progress reaches 1.0 although the upload gives no record, so success has to be judged by the
    // returned record and not by progress.
    EXPECT_EQ(progress.last(), 1.0);

    // An expired address: the store refuses the PUT, nothing is committed or retried.
    files.expiresSec = -5;
    // Cleared so that the count of one PUT below covers this upload alone and would expose a
    // retry.
    store.http().clearRequests();
    EXPECT_FALSE(await(service->upload(plain, "application/pdf", "a.pdf", "entity")));
    EXPECT_EQ(storeRequests("PUT").size(), 1);
    EXPECT_EQ(peer.countFor("/api/v1/file/commit"), 4);
    // Put back so that the cases below are not refused because of an expired address.
    files.expiresSec = 900;

    // No key and no public answer, or an address that is not http(s): nothing is sent.
    QTemporaryDir dir;
    // Qt's network stack can write to file addresses, so the path lies in a temporary directory
    // where a stray write would be noticed at the end of the test.
    const QString target = dir.filePath("written");
    // The first reply has a usable address but neither a key nor a public mark. The second is
    // marked public, so its scheme is the only ground left for refusing it.
    for (const Json& reply : {Json{{"url", toStd(store.baseUrl().toString() + "/bucket/x")}, {"filekey", "k"}},
                              Json{{"url", toStd(QUrl::fromLocalFile(target).toString())}, {"filekey", "k"}, {"public", true}}}) {
        // The reply is captured by value because the handler stays installed after this round of
        // the loop has ended.
        peer.onSealedCall("/api/v1/file/presign-upload", [reply](const peer::SealedCall&) {
            return peer::SealedReply::success(reply);
        });
        store.http().clearRequests();
        EXPECT_FALSE(await(service->upload(plain, "text/plain", "n.txt", "feedback")));
        EXPECT_TRUE(store.http().requests().isEmpty());
    }
    EXPECT_FALSE(QFile::exists(target));
}

TEST_F(FileServiceTest, DownloadPlansAndRefusals) {
    const QByteArray plain = pattern(2000);
    const QByteArray serverKey = keybytes::random(32);
    peer::PeerFile sealedFile = peer::PeerFile::of("id", "sn-me");
    sealedFile.contentKey = serverKey;
    // Sealed here with the same key that the peer's record holds, so the key in the presign opens
    // it.
    const QString sealedKey = files.seed(sealedFile, CryptoUtil::sealDataSync(plain, serverKey, 1));
    const QString publicKey = files.seed(peer::PeerFile::of("bank_logo", {}, true), plain);

    PresignDownload pub;
    pub.isPublic = true;
    PresignDownload keyed;
    keyed.contentkey = "a2V5";
    PresignDownload both = keyed;
    // With both a public mark and a server key present, the caller's key still decides the plan.
    // With nothing present the plan is none.
    both.isPublic = true;
    EXPECT_EQ(FileService::decryptPlanFor(pub, std::nullopt), DecryptPlan::raw);
    EXPECT_EQ(FileService::decryptPlanFor(keyed, std::nullopt), DecryptPlan::serverKey);
    EXPECT_EQ(FileService::decryptPlanFor(both, QByteArray("k")), DecryptPlan::callerKey);
    EXPECT_EQ(FileService::decryptPlanFor({}, std::nullopt), DecryptPlan::none);
    EXPECT_EQ(toString(DecryptPlan::serverKey), "DecryptPlan.serverKey");

    Progress progress;
    QList<qint64> received;
    FileService::DownloadOptions o;
    o.onProgress = [&](double f) { progress << f; };
    o.onBytes = [&](qint64 n, std::optional<qint64>) { received << n; };
    EXPECT_EQ(await(service->download(sealedKey, o)), plain);
    // Two entries are cut from each end below, so with fewer than four the slices would overlap
    // and the middle length would turn negative.
    ASSERT_GE(progress.size(), 4);
    EXPECT_EQ(progress.mid(0, 2), (Progress{0.0, 0.1}));
    EXPECT_EQ(progress.mid(progress.size() - 2), (Progress{0.9, 1.0}));
    // Reports during the transfer stay between 0.1 and 0.89, so 0.9 is left to mark its end.
    for (double f : progress.mid(2, progress.size() - 4)) EXPECT_TRUE(f >= 0.1 && f <= 0.89) << f;
    // The count is of stored bytes and not opened ones: 2000 of content and 51 of sealing make
    // 2051.
    EXPECT_EQ(received.last(), plain.size() + 51);
    EXPECT_EQ(await(service->download(publicKey)), plain);

    // A presign with neither public nor a key is refused before any GET.
    peer.onSealedCall("/api/v1/file/presign-download", [this](const peer::SealedCall&) {
        return peer::SealedReply::success(Json{{"url", toStd(store.presign("GET", "id/x", 60))}});
    });
    store.http().clearRequests();
    EXPECT_EQ(await(service->download(sealedKey)), std::nullopt);
    EXPECT_TRUE(store.http().requests().isEmpty());

    // A token fired before the call: none, no progress.
    DownloadCancel cancel;
    cancel.cancel();
    // The same options are used again, so the reports of the first download have to go before the
    // list can be checked for emptiness.
    progress.clear();
    o.cancel = cancel;
    EXPECT_EQ(await(service->download(publicKey, o)), std::nullopt);
    EXPECT_TRUE(progress.isEmpty());
}

TEST_F(FileServiceTest, AvatarsListAndChatPresign) {
    const QByteArray face = pattern(900);
    // An earlier avatar goes up first, so the single entry listed below shows that the newer one
    // took its place.
    ASSERT_TRUE(await(service->upload(pattern(10), "image/png", "old.png", "avatar")));
    const auto mine = await(service->upload(face, "image/png", "me.png", "avatar"));
    ASSERT_TRUE(mine);
    const QList<FileRecord> listed = await(service->list());
    // Stops the test before listed[0] if the list is empty.
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0], *mine);
    EXPECT_EQ(await(service->downloadAvatar("sn-me")), face);
    EXPECT_EQ(await(service->downloadAvatar("sn-nobody")), std::nullopt);
    // A group's picture is found by its convid, so the record needs one before it is seeded.
    peer::PeerFile group = peer::PeerFile::of("gavatar", {}, true);
    group.convid = "g7";
    files.seed(group, face);
    EXPECT_EQ(await(service->downloadGroupAvatar("g7")), face);
    EXPECT_EQ(await(service->downloadGroupAvatar("g8")), std::nullopt);

    // Chat sorts travel on the chat paths with the conversation.
    const QByteArray chatKey = keybytes::random(32);
    FileService::UploadOptions chat;
    chat.contentKey = chatKey;
    chat.convId = "c1";
    chat.convType = 1;
    const auto sent = await(service->upload(face, "image/png", "pic.png", "image", chat));
    ASSERT_TRUE(sent);
    // One call each, although two avatars were uploaded before: those did not travel on the chat
    // paths.
    EXPECT_EQ(peer.countFor("/api/v1/im/file/presign-upload"), 1);
    EXPECT_EQ(peer.countFor("/api/v1/im/file/commit"), 1);
    const ImPresign im = await(service->presignIm(sent->filekey, "c1", 1, "image"));
    ASSERT_TRUE(im.presign);
    EXPECT_EQ(peer.countFor("/api/v1/im/file/presign-download"), 1);
    // Gives the bytes as stored, still sealed; opening them is a separate step with the key that
    // only the caller holds.
    const auto sealedChat = await(service->getPresigned(im.presign->url, FileService::kSealedChatCap));
    ASSERT_TRUE(sealedChat);
    EXPECT_EQ(await(service->openSealed(*sealedChat, chatKey)), face);
    EXPECT_FALSE(await(service->presignIm("image/none", "c1", 1, "image")).presign);
}

TEST_F(FileServiceTest, DownloadsIntoMemoryStopAtTheirCap) {
    // One logo size serves four cases. The sort's cap refuses it, a stated cap of 300'000 replaces
    // that and lets exactly 300'000 bytes through, 299'999 stops it, and without a sort the larger
    // default applies.
    const QByteArray logo = pattern(300'000);  // above the bank logo sort's 262,144
    const QString logoKey = files.seed(peer::PeerFile::of("bank_logo", {}, true), logo);
    const QByteArray key = keybytes::random(32);
    const QByteArray plain = pattern(2000);
    peer::PeerFile sealedFile = peer::PeerFile::of("id", "sn-me");
    sealedFile.contentKey = key;
    // Stored as 2051 bytes but passed under a cap of 2000, so the 51 bytes of sealing are not held
    // against the caller.
    const QString sealedKey = files.seed(sealedFile, CryptoUtil::sealDataSync(plain, key, 1));
    struct Case {
        const char* name;
        QString fileKey;
        QString sort;
        std::optional<qint64> maxBytes;
        bool whole;
    };
    const Case cases[] = {
        {"over its sort's cap", logoKey, "bank_logo", std::nullopt, false},
        {"a stated cap above the size", logoKey, "bank_logo", 300'000, true},
        {"a stated cap below the size", logoKey, {}, 299'999, false},
        {"no sort: the default cap", logoKey, {}, std::nullopt, true},
        {"sealed: the cap counts content, not the sealing", sealedKey, "id", 2000, true},
        {"sealed: one byte short", sealedKey, "id", 1999, false},
    };
    for (const Case& c : cases) {
        FileService::DownloadOptions o;
        o.sort = c.sort;
        o.maxBytes = c.maxBytes;
        const auto got = await(service->download(c.fileKey, o));
        EXPECT_EQ(got.has_value(), c.whole) << c.name;
    }
    EXPECT_EQ(FileService::downloadCapOf({}), FileService::kDefaultDownloadCap);
    FileService::DownloadOptions video;
    video.sort = "video";
    // 50 times 1024 times 1024 bytes.
    EXPECT_EQ(FileService::downloadCapOf(video), 52'428'800);

    // Avatars stop at the avatar sort's cap, a user's and a group's alike.
    ASSERT_TRUE(await(service->upload(pattern(512'001), "image/png", "me.png", "avatar")));
    EXPECT_EQ(await(service->downloadAvatar("sn-me")), std::nullopt);
    peer::PeerFile group = peer::PeerFile::of("gavatar", {}, true);
    group.convid = "g9";
    files.seed(group, pattern(512'001));
    EXPECT_EQ(await(service->downloadGroupAvatar("g9")), std::nullopt);
    // Only the conversation and the size change: exactly 512'000 bytes still load, so the cap is
    // inclusive.
    group.convid = "g10";
    files.seed(group, pattern(512'000));
    EXPECT_TRUE(await(service->downloadGroupAvatar("g10")));
}

TEST_F(FileServiceTest, OpenSealedOnLoopAndWorker) {
    const QByteArray key = keybytes::random(32);
    // The sizes sit one byte below 1 MiB and exactly on it. Only the results are checked, and they
    // must be the same on both sides.
    for (qsizetype sealedSize : {qsizetype(1'048'575), qsizetype(1'048'576)}) {
        // The overhead is taken off first so that the sealed form, not the content, lands exactly
        // on the size under test.
        const QByteArray plain = pattern(sealedSize - CryptoUtil::kOverhead);
        const QByteArray sealed = CryptoUtil::sealDataSync(plain, key, 1);
        ASSERT_EQ(sealed.size(), sealedSize);
        EXPECT_EQ(await(service->openSealed(sealed, key)), plain);
        EXPECT_EQ(await(service->openSealed(sealed, keybytes::random(32))), std::nullopt);
    }
    // Five bytes are fewer than the sealing alone takes up, and such input must give none.
    EXPECT_EQ(await(service->openSealed(QByteArray("short"), key)), std::nullopt);
}

TEST(FileServiceStaticsTest, HeadersCodesAndDeadlines) {
    // An entry with an empty name or a value that is not text is dropped and the others are kept;
    // headers that are not an object give an empty result.
    const Json reply = {{"headers", {{"x-a", "1"}, {"", "skip"}, {"x-n", 5}, {"Content-Type", "image/png"}}}};
    EXPECT_EQ(FileService::presignedPutHeadersOf(reply),
              (PutHeaders{{"x-a", "1"}, {"Content-Type", "image/png"}}));
    EXPECT_TRUE(FileService::presignedPutHeadersOf(Json{{"headers", "x"}}).isEmpty());
    // The first Code element counts, and "-" stands for a missing, empty or unacceptable one. The
    // length limit lies at 64 characters, checked on both sides below.
    const struct {
        const char* body;
        const char* code;
    } codes[] = {
        {"<Error><Code>AccessDenied</Code></Error>", "AccessDenied"},
        {"<Code>a.b_c-9</Code><Code>Second</Code>", "a.b_c-9"},
        {"<Code>has space</Code>", "-"},
        {"<Code></Code>", "-"},
        {"not xml", "-"},
    };
    for (const auto& c : codes) EXPECT_EQ(FileService::s3ErrorCode(c.body), c.code) << c.body;
    EXPECT_EQ(FileService::s3ErrorCode("<Code>" + QString(65, 'A') + "</Code>"), "-");
    EXPECT_EQ(FileService::s3ErrorCode("<Code>" + QString(64, 'A') + "</Code>"), QString(64, 'A'));
    // The time is the length divided by 51'200 bytes a second, rounded up and held between 300 and
    // 1800 seconds. So 15'360'000 gives exactly 300, one byte more gives 301, and 10'000'000 would
    // need 196 but gets 300. An unknown, zero or negative length gets 1200.
    const std::pair<std::optional<qint64>, qint64> deadlines[] = {
        {std::nullopt, 1200}, {0, 1200}, {-5, 1200}, {10'000'000, 300}, {100'000'000, 1800},
        {15'360'000, 300}, {15'360'001, 301}, {51'200 * 1000, 1000},
        {std::numeric_limits<qint64>::max(), 1800},  // a server's Content-Length: rounding up must not overflow
    };
    for (const auto& [len, secs] : deadlines) EXPECT_EQ(FileService::transferTimeoutMsFor(len), secs * 1000);
    EXPECT_TRUE(FileService::isTransferUrl("https://a.example/x"));
    EXPECT_TRUE(FileService::isTransferUrl("http://127.0.0.1:9/x"));
    // The last address has an accepted scheme but no host, so checking the scheme alone would let
    // it through.
    for (const char* bad : {"file:///etc/passwd", "qrc:/x", "ftp://h/x", "", "https:///nohost"})
        EXPECT_FALSE(FileService::isTransferUrl(bad)) << bad;
}

}  // namespace
}  // namespace zk::test
