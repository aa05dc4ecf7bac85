// The local copies of article videos: one download per address, named by its
// hash; refused addresses are never fetched; a failed download leaves no file.
#include "services/content/news/news_video_files.h"

#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/uncaught_error.h"
#include "support/test_util.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace zk {
namespace news_video_files_test {

// Drives NewsVideoFiles with a fake server and checks what ends up on disk. The fetch made by
// Server counts its calls, notes the size cap and writes kClip into the part it is given, stopping
// after 100 bytes when set to fail. copyOf waits for one answer, while copyInto runs detached so
// that two asks can overlap. The counter tells a download from a copy that was already stored.
const QString kBase = QStringLiteral("https://media.example.com/news");
// The ending is in upper case here, while the stored name is expected to end in ".mp4".
const QString kUrl = kBase + QStringLiteral("/video/clip-of-the-day.MP4");
// 8 + 4000 = 4008 bytes, just under the cap of 4096 that copyInto passes.
const QByteArray kClip = QByteArray("ftypqt  ") + QByteArray(4000, 'v');

// A server stand-in: writes its body into the part, optionally only once let go.
struct Server {
    int gets = 0;
    qint64 lastCap = 0;
    FetchStatus status = FetchStatus::ok;
    bool hold = false;
    FlightSignal release;

    NewsVideoFiles::Fetch fetch() {
        // The lambda works on this Server through a pointer, so the Server must outlive every
        // fetch started from it.
        return keepCaptures([this](QString, DownloadCancel, qint64 maxBytes, MediaPartFile* part) -> QCoro::Task<FetchResult> {
            // Counted before the wait below, so a test that sees the count rise can emit done(); a
            // signal emitted before the coroutine waits would be lost.
            ++gets;
            lastCap = maxBytes;
            if (hold) co_await qCoro(&release, &FlightSignal::done);
            part->add(kClip.left(100));
            // 100 bytes are already in the part at this point, so a failed fetch has something
            // that must be cleaned up.
            if (status != FetchStatus::ok) co_return FetchResult::of(status);
            part->add(kClip.mid(100));
            co_await part->close();
            FetchResult ok = FetchResult::of(FetchStatus::ok);
            ok.part = part;
            co_return ok;
        });
    }
};

std::optional<QString> copyOf(NewsVideoFiles& files, const QString& url) {
    return test::await(files.localFile(url, kBase, 1'000'000));
}

// A detached ask: the coroutine holds what it needs as parameters, not through a closure.
QCoro::Task<> copyInto(NewsVideoFiles& files, std::optional<std::optional<QString>>& out) {
    // The outer optional stays empty until the coroutine ends; the inner one is the answer itself,
    // empty when there is no copy.
    out = co_await files.localFile(kUrl, kBase, 4096);
}

TEST(NewsVideoFilesTest, OneDownloadPerAddressNamedByItsHash) {
    QTemporaryDir dir;
    Server server;
    server.hold = true;
    NewsVideoFiles files(dir.filePath(QStringLiteral("news_video")), server.fetch());
    // Two pages asking while it downloads share the one GET.
    std::optional<std::optional<QString>> first, second;
    runDetached(copyInto(files, first), "first");
    runDetached(copyInto(files, second), "second");
    ASSERT_TRUE(test::spinUntil([&] { return server.gets == 1; }));
    Q_EMIT server.release.done();
    ASSERT_TRUE(test::spinUntil([&] { return first && second; }, 30000));
    ASSERT_TRUE(first->has_value());
    EXPECT_EQ(*first, *second);
    EXPECT_EQ(server.gets, 1);
    EXPECT_EQ(server.lastCap, 4096);

    const QString hash =
        QString::fromLatin1(QCryptographicHash::hash(kUrl.toUtf8(), QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(QFileInfo(**first).fileName(), hash + QStringLiteral(".mp4"));
    EXPECT_FALSE((**first).contains(QStringLiteral("clip-of-the-day")));
    QFile f(**first);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), kClip);

    // The next opening plays the copy on disk, also after a restart.
    server.hold = false;
    // A new object knows nothing of the first download, so an unchanged count means it found the
    // file by its name in the folder.
    NewsVideoFiles again(dir.filePath(QStringLiteral("news_video")), server.fetch());
    EXPECT_EQ(copyOf(again, kUrl), *first);
    EXPECT_EQ(server.gets, 1);
}

TEST(NewsVideoFilesTest, RefusedAddressesAreNeverFetched) {
    QTemporaryDir dir;
    Server server;
    NewsVideoFiles files(dir.path(), server.fetch());
    // In turn: empty, not https, another host, a query, a step up with "..", a wrong extension,
    // and a local file scheme.
    for (const QString& url : {QString(), QStringLiteral("http://media.example.com/news/video/a.mp4"),
                               QStringLiteral("https://other.example.com/news/video/a.mp4"),
                               kBase + QStringLiteral("/video/a.mp4?x=1"), kBase + QStringLiteral("/video/../a.mp4"),
                               kBase + QStringLiteral("/video/a.exe"), QStringLiteral("file:///etc/passwd.mp4")}) {
        EXPECT_EQ(copyOf(files, url), std::nullopt) << url.toStdString();
    }
    EXPECT_EQ(server.gets, 0);
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(NewsVideoFilesTest, AFailedDownloadLeavesNoFileAndIsTriedAgain) {
    for (const FetchStatus status : {FetchStatus::notFound, FetchStatus::tooLarge, FetchStatus::network}) {
        QTemporaryDir dir;
        Server server;
        server.status = status;
        NewsVideoFiles files(dir.path(), server.fetch());
        EXPECT_EQ(copyOf(files, kUrl), std::nullopt) << fetchStatusName(status).toStdString();
        EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty()) << fetchStatusName(status).toStdString();
        server.status = FetchStatus::ok;
        // The same object is asked again, so a failure must not be remembered as the answer for
        // that address; the count of 2 shows a second real fetch.
        EXPECT_NE(copyOf(files, kUrl), std::nullopt);
        EXPECT_EQ(server.gets, 2);
    }
}

}  // namespace news_video_files_test
}  // namespace zk
