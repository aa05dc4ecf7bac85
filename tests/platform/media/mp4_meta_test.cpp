/*
 * Feeds small MP4 files, built in memory by the fixture, to readMp4Meta and compares the whole
 * seconds and the displayed size it returns. An empty result is expected both for files whose
 * headers cannot be used and for failing reads. MemoryReader stands between the two: it serves the
 * bytes and lets a test claim a greater length, inject a failure or measure how much was
 * requested. The last test takes the same path through a file on disk and a video source.
 */
#include "platform/media/mp4_meta.h"
#include "platform/media/mp4_test_fixture.h"
#include "platform/media/video_playback.h"
#include "support/test_util.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace zk {
namespace mp4_meta_test {

using namespace mp4_fixture;

// An in-memory file whose declared length may exceed the bytes it holds, so a huge box can be
// described by its first few bytes.
class MemoryReader : public Mp4ByteReader {
public:
    // A negative length means the size of the given bytes. That size is read from m_bytes, since
    // the parameter has already been moved from; m_bytes must therefore stay declared before
    // m_length.
    explicit MemoryReader(QByteArray bytes, qint64 length = -1)
        : m_bytes(std::move(bytes)), m_length(length < 0 ? m_bytes.size() : length) {}
    qint64 length() const override { return m_length; }
    QByteArray read(qint64 pos, qint64 count) override {
        // Fails a read that would go past failAt; one that ends exactly there still succeeds. With
        // failAt 4, reading 8 bytes from 0 throws.
        if (failAt >= 0 && pos + count > failAt) throw std::runtime_error("read failed");
        // Counts the bytes asked for, even when fewer are returned at the end of the file.
        bytesRead += count;
        // Past the held bytes the (virtual) file reads as zeros.
        QByteArray out = m_bytes.mid(pos, count);
        // Past the declared length this is negative, so nothing is padded and the result stays
        // empty.
        const qint64 want = std::min(count, m_length - pos);
        if (out.size() < want) out.append(QByteArray(want - out.size(), '\0'));
        return out;
    }
    qint64 failAt = -1;
    qint64 bytesRead = 0;

private:
    QByteArray m_bytes;
    qint64 m_length;
};

TEST(Mp4MetaTest, ReadsDurationAndDisplayedSize) {
    const QByteArray audio = trak(tkhd(0, 0), "soun");
    struct Case {
        const char* name;
        QByteArray file;
        std::optional<Mp4Meta> want;
    };
    // Durations round to the nearest second: 12400 / 1000 is 12.4 and gives 12, while 900 / 600 is
    // 1.5 and gives 2. Quarter turns of 90 and 270 degrees swap width and height, 180 does not. A
    // zero timescale gives 0 seconds instead of a division by zero, and a box size of 4, smaller
    // than its own 8-byte header, ends the scan with no result.
    const Case cases[] = {
        {"plain", ftyp() + box("moov", mvhd(1000, 12400) + trak(tkhd(1920, 1080), "vide")), Mp4Meta{12, 1920, 1080}},
        {"rounds up", ftyp() + box("moov", mvhd(600, 900) + trak(tkhd(640, 480), "vide")), Mp4Meta{2, 640, 480}},
        {"turned 90", ftyp() + box("moov", mvhd(1, 5) + trak(tkhd(1920, 1080, 1), "vide")), Mp4Meta{5, 1080, 1920}},
        {"turned 180", ftyp() + box("moov", mvhd(1, 5) + trak(tkhd(1920, 1080, 2), "vide")), Mp4Meta{5, 1920, 1080}},
        {"turned 270", ftyp() + box("moov", mvhd(1, 5) + trak(tkhd(1920, 1080, 3), "vide")), Mp4Meta{5, 1080, 1920}},
        {"64-bit headers", ftyp() + box("moov", mvhd(90000, 90000ULL * 3600, 1) + trak(tkhd(720, 1280, 0, 1), "vide")),
         Mp4Meta{3600, 720, 1280}},
        {"first video track after audio",
         box("moov", mvhd(1, 7) + audio + trak(tkhd(320, 240), "vide") + trak(tkhd(99, 99), "vide")),
         Mp4Meta{7, 320, 240}},
        {"audio only", box("moov", mvhd(1, 7) + audio), Mp4Meta{7, 0, 0}},
        {"moov after mdat", ftyp() + box("mdat", QByteArray(5000, 'x')) + box("moov", mvhd(2, 8)), Mp4Meta{4, 0, 0}},
        {"large-size mdat", ftyp() + u32(1) + "mdat" + u64(16 + 100) + QByteArray(100, 'x') + box("moov", mvhd(1, 9)),
         Mp4Meta{9, 0, 0}},
        {"zero timescale", box("moov", mvhd(0, 9)), Mp4Meta{0, 0, 0}},
        {"no moov", ftyp() + box("mdat", QByteArray(64, 'x')), std::nullopt},
        {"moov without mvhd", box("moov", trak(tkhd(640, 480), "vide")), std::nullopt},
        {"truncated moov", (ftyp() + box("moov", mvhd(1, 5) + trak(tkhd(640, 480), "vide"))).chopped(10),
         std::nullopt},
        {"box size below its header", ftyp() + u32(4) + "free" + box("moov", mvhd(1, 5)), std::nullopt},
        {"empty file", QByteArray(), std::nullopt},
        {"not an mp4", QByteArray("RIFF\x10\0\0\0AVI LIST", 16), std::nullopt},
    };
    for (const Case& c : cases) {
        MemoryReader reader(c.file);
        EXPECT_EQ(readMp4Meta(reader), c.want) << c.name;
    }
}

TEST(Mp4MetaTest, MoovPastTheCapIsNotRead) {
    const qint64 body = kMp4MoovMaxBytes;  // with its header the box is just over the cap
    // Only the moov header and an mvhd are really held; the reader's declared length covers the
    // rest.
    const QByteArray head = ftyp() + u32(quint32(8 + body)) + "moov" + mvhd(1, 5);
    MemoryReader reader(head, ftyp().size() + 8 + body);
    EXPECT_EQ(readMp4Meta(reader), std::nullopt);
    // The file start and the box headers fit in this limit, so it shows that the moov body was
    // never requested.
    EXPECT_LT(reader.bytesRead, 64);

    // Exactly at the cap it is read.
    const QByteArray moov = mvhd(1, 5) + trak(tkhd(64, 48), "vide");
    // The cap counts the 8-byte header, so this body makes the whole box exactly kMp4MoovMaxBytes
    // long. The part after the track reads as zeros and must not spoil the result.
    const qint64 atCap = kMp4MoovMaxBytes - 8;
    MemoryReader fits(ftyp() + u32(quint32(8 + atCap)) + "moov" + moov, ftyp().size() + 8 + atCap);
    EXPECT_EQ(readMp4Meta(fits), (Mp4Meta{5, 64, 48}));
}

TEST(Mp4MetaTest, ReadErrorsGiveNone) {
    const QByteArray file = ftyp() + box("mdat", QByteArray(100, 'x')) + box("moov", mvhd(1, 5));
    // The three offsets fall inside the first box header, just past the mdat header and inside the
    // moov body. Reads reaching beyond them fail too, so the scan cannot recover later.
    for (const qint64 failAt : {qint64(4), qint64(ftyp().size() + 10), qint64(file.size() - 4)}) {
        MemoryReader reader(file);
        reader.failAt = failAt;
        EXPECT_EQ(readMp4Meta(reader), std::nullopt) << failAt;
    }
}

TEST(Mp4MetaTest, ReadsAFileThroughAVideoSource) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("clip.mp4"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(ftyp() + box("moov", mvhd(1000, 2500) + trak(tkhd(1280, 720, 1), "vide")));
    // Closing flushes the data before the source opens the same path.
    f.close();
    auto source = test::await(openVideoSourceImpl(path));
    FileMp4Reader reader(*source, source->length());
    // 2500 / 1000 is 2.5 and rounds up to 3; the quarter turn shows 1280x720 as 720x1280.
    EXPECT_EQ(readMp4Meta(reader), (Mp4Meta{3, 720, 1280}));
    test::await(source->close());
}

}  // namespace mp4_meta_test
}  // namespace zk
