// A post's voice clip: kept in the user-content partition of the media cache
// and downloaded there on a miss, downloaded without it while the cache is not
// open, and none when the download fails, is empty or is too large.
#include "services/media/voice_clip_downloads.h"

#include "services/files/url_media_cache.h"
#include "support/test_util.h"

#include <QHash>

#include <gtest/gtest.h>

namespace zk {
namespace voice_clip_downloads_test {

// The media cache's partitions in memory; closed: every get throws, as before the database opens.
class MemoryDisk : public UrlDiskLayer {
public:
    bool closed = false;
    QStringList partitions;
    QHash<QString, QByteArray> held;
    QCoro::Task<std::optional<QByteArray>> get(QString partition, QString url, Fill fill, Validate valid,
                                               DownloadCancel cancel) override {
        if (closed) throw std::runtime_error("media cache not installed");
        partitions << partition;
        if (held.contains(url) && valid(held.value(url))) co_return held.value(url);
        const FetchResult r = co_await fill(std::move(cancel));
        if (r.status != FetchStatus::ok || !r.bytes || !valid(*r.bytes)) co_return std::nullopt;
        held.insert(url, *r.bytes);
        co_return std::optional<QByteArray>(*r.bytes);
    }
    QCoro::Task<> clear(QString) override {
        held.clear();
        co_return;
    }
};

// The server: one answer for every GET, each remembered with its cap.
struct Server {
    FetchResult answer = FetchResult::of(FetchStatus::ok);
    QList<qint64> caps;
    VoiceClipDownloads with(UrlDiskLayer* disk) {
        VoiceClipDownloads d;
        d.fetch = [this](QString, DownloadCancel, qint64 maxBytes) { return get(this, maxBytes); };
        d.disk = disk;
        return d;
    }
    static QCoro::Task<FetchResult> get(Server* self, qint64 maxBytes) {
        self->caps << maxBytes;
        FetchResult r = self->answer;
        co_return r;
    }
};

FetchResult body(const QByteArray& bytes) {
    FetchResult r = FetchResult::of(FetchStatus::ok);
    r.bytes = bytes;
    return r;
}

const QString kUrl = QStringLiteral("https://media.example/ugc/ugc_voice/7-ab");

TEST(VoiceClipDownloadsTest, KeptInTheUserContentPartitionAndDownloadedOnAMiss) {
    MemoryDisk disk;
    Server server;
    server.answer = body("ftypM4A");
    EXPECT_EQ(test::await(voiceClipBytes(server.with(&disk), kUrl)), QByteArray("ftypM4A"));
    EXPECT_EQ(test::await(voiceClipBytes(server.with(&disk), kUrl)), QByteArray("ftypM4A"));
    EXPECT_EQ(server.caps, (QList<qint64>{VoiceClipDownloads::kMaxBytes})) << "the second play reads the copy";
    EXPECT_EQ(disk.partitions, (QStringList{"ugc_full", "ugc_full"}));

    // Before the cache opens, and without one, each play downloads.
    disk.closed = true;
    EXPECT_EQ(test::await(voiceClipBytes(server.with(&disk), kUrl)), QByteArray("ftypM4A"));
    EXPECT_EQ(test::await(voiceClipBytes(server.with(nullptr), kUrl)), QByteArray("ftypM4A"));
    EXPECT_EQ(server.caps.size(), 3);
}

TEST(VoiceClipDownloadsTest, NothingPlaysOfAFailedEmptyOrTooLargeDownload) {
    const struct {
        const char* name;
        FetchResult answer;
    } cases[] = {
        {"not found", FetchResult::of(FetchStatus::notFound)},
        {"too large", FetchResult::of(FetchStatus::tooLarge)},
        {"empty", body(QByteArray())},
        {"past the cap", body(QByteArray(VoiceClipDownloads::kMaxBytes + 1, 'x'))},
    };
    for (const auto& c : cases) {
        for (const bool open : {true, false}) {
            MemoryDisk disk;
            disk.closed = !open;
            Server server;
            server.answer = c.answer;
            EXPECT_EQ(test::await(voiceClipBytes(server.with(&disk), kUrl)), std::nullopt) << c.name << open;
            EXPECT_TRUE(disk.held.isEmpty()) << c.name;
        }
    }
    EXPECT_EQ(test::await(voiceClipBytes(VoiceClipDownloads{}, kUrl)), std::nullopt) << "nothing downloads";
}

}  // namespace voice_clip_downloads_test
}  // namespace zk
