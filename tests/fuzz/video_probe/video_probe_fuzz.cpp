// A picked video's boxes as the probe reads them: the input as a whole file
// (box walk, "moov" search), as a "moov" payload (of a small and of a huge
// file), and as an H.264 SPS.
#include "fuzz_util.h"
#include "platform/media/mp4_boxes.h"
#include "platform/media/mp4_meta.h"
#include "platform/media/video_probe.h"

#include <cmath>
#include <limits>

namespace {

class MemoryFile : public zk::Mp4ByteReader {
public:
    explicit MemoryFile(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    qint64 length() const override { return m_bytes.size(); }
    QByteArray read(qint64 pos, qint64 count) override {
        ZK_FUZZ_CHECK(pos >= 0 && count >= 0 && pos <= m_bytes.size());
        return m_bytes.mid(pos, count);
    }

private:
    QByteArray m_bytes;
};

void checkSps(const std::optional<zk::H264Sps>& sps) {
    if (!sps) return;
    ZK_FUZZ_CHECK(sps->bitDepth >= 8 && sps->bitDepth <= 14);
    ZK_FUZZ_CHECK(sps->chroma >= 0 && sps->chroma <= 3);
}

void checkProbe(const zk::VideoProbe& p) {
    ZK_FUZZ_CHECK(p.readable);
    ZK_FUZZ_CHECK(std::isfinite(p.duration) && p.duration >= 0);
    ZK_FUZZ_CHECK(p.rotation == 0 || p.rotation == 90 || p.rotation == 180 || p.rotation == 270);
    ZK_FUZZ_CHECK(p.width() >= 0 && p.height() >= 0 && p.longEdge() >= 0);
    if (p.fps) ZK_FUZZ_CHECK(std::isfinite(*p.fps) && *p.fps > 0 && *p.fps <= 1000);
    if (p.bitrate()) ZK_FUZZ_CHECK(*p.bitrate() >= 0);
    const zk::VideoVerdict verdict = zk::judgeUniversal(p);
    ZK_FUZZ_CHECK(!verdict.issues.contains(zk::VideoIssue::unreadable));
    p.toString();
    verdict.toString();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const QByteArray bytes = fuzz::bytesOf(data, size);

    // The file: its top-level boxes, each inside the file.
    MemoryFile file(bytes);
    if (const auto moov = findMp4Box(file, bytes.size())) {
        ZK_FUZZ_CHECK(moov->at >= 0 && moov->start <= moov->end && moov->end <= bytes.size());
        if (const auto parsed = parseVideoMoov(bytes.mid(moov->start, moov->size()), bytes.size(), QStringLiteral("mp4")))
            checkProbe(*parsed);
    }
    Mp4Children top(bytes, 0, bytes.size());
    while (const auto box = top.next()) {
        ZK_FUZZ_CHECK(box->start >= box->at + 8 && box->start <= box->end && box->end <= bytes.size());
        if (const auto d = mp4MvhdDuration(bytes, box->start, box->end)) ZK_FUZZ_CHECK(d->timescale > 0);
    }

    // The payload of a "moov" box, in a file of its size and in one of the
    // largest (a file's length comes from the file system, not from its boxes).
    if (const auto parsed = parseVideoMoov(bytes, bytes.size(), std::nullopt)) checkProbe(*parsed);
    if (const auto parsed = parseVideoMoov(bytes, std::numeric_limits<qint64>::max(), std::nullopt)) checkProbe(*parsed);

    // A sequence parameter set, as an avcC carries one.
    checkSps(parseH264Sps(bytes));
    return 0;
}
