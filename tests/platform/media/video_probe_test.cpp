// The video probe over files built box by box in the test.
#include "platform/media/mp4_boxes.h"
#include "platform/media/mp4_meta.h"
#include "platform/media/mp4_test_fixture.h"
#include "platform/media/video_probe.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk {
namespace video_probe_test {

using mp4_fixture::box;
using mp4_fixture::u32;
using mp4_fixture::u64;
using mp4_fixture::audioEntry;
using mp4_fixture::avcC;
using mp4_fixture::esds;
using mp4_fixture::mdhd;
using mp4_fixture::stts;
using mp4_fixture::track;
using mp4_fixture::visualEntry;

// Serves a file from memory. Its claimed length may exceed the bytes it holds, so a test can
// present a file of many megabytes while storing just its head.
class MemoryReader : public Mp4ByteReader {
public:
    // A negative length means the real size. The move into m_bytes happens first, so
    // m_bytes.size() already counts the bytes taken over.
    explicit MemoryReader(QByteArray bytes, qint64 length = -1)
        : m_bytes(std::move(bytes)), m_length(length < 0 ? m_bytes.size() : length) {}
    qint64 length() const override { return m_length; }
    QByteArray read(qint64 pos, qint64 count) override {
        // Bytes between the stored data and the claimed length read as zeros: with 10 bytes held
        // and a length of 100, read(8, 4) gives 2 real bytes and 2 zeros. Past the claimed length
        // the wanted count turns negative, nothing is added, and the result comes back short or
        // empty.
        QByteArray out = m_bytes.mid(pos, count);
        const qint64 want = std::min(count, m_length - pos);
        if (out.size() < want) out.append(QByteArray(want - out.size(), '\0'));
        return out;
    }

private:
    // Must stay declared ahead of m_length, whose initializer reads its size.
    QByteArray m_bytes;
    qint64 m_length;
};

// Collects single bits, most significant first, and packs them into bytes at the end, because SPS
// fields do not start on byte boundaries.
class BitWriter {
public:
    // Writes the low n bits of v. With n of 0 it writes nothing, which ue(0) relies on; n may not
    // pass 32, the width of v.
    void u(quint32 v, int n) {
        for (int i = n - 1; i >= 0; --i) bits.push_back((v >> i) & 1);
    }
    // Unsigned Exp-Golomb code: v + 1 in binary, preceded by one zero for each bit after its
    // first. For v = 2, x is 3 (binary 11) and len is 1, giving 011. The largest value that works
    // is 0xFFFFFFFE, as v + 1 has to fit in 32 bits.
    void ue(quint32 v) {
        const quint32 x = v + 1;
        int len = 0;
        while ((x >> len) > 1) ++len;
        u(0, len);
        u(x, len + 1);
    }
    QByteArray bytes() const {
        // Rounds up to whole bytes and leaves the unused low bits zero, so 9 bits take 2 bytes.
        QByteArray out((bits.size() + 7) / 8, '\0');
        for (size_t i = 0; i < bits.size(); ++i)
            if (bits[i]) out[int(i / 8)] = char(uchar(out[int(i / 8)]) | (0x80 >> (i % 8)));
        return out;
    }
    std::vector<int> bits;
};

// The defaults describe a Main profile stream. chroma and depthMinus8 reach the output just for
// profiles 100 and 110; with 77 they are ignored.
struct SpsSpec {
    int profile = 77;
    quint32 chroma = 1;
    quint32 depthMinus8 = 0;
    std::optional<std::array<int, 3>> colour{};
};

QByteArray sps(const SpsSpec& s) {
    BitWriter w;
    w.u(s.profile, 8);
    // One write for two bytes: the constraint flags, all zero, and then level 40.
    w.u(40, 16);
    w.ue(0);
    // The syntax has these fields for the High profiles but not for Main. Writing them for 77
    // would shift every later field.
    if (s.profile == 100 || s.profile == 110) {
        w.ue(s.chroma);
        w.ue(s.depthMinus8);
        w.ue(s.depthMinus8);
        w.u(0, 1);
        w.u(0, 1);
    }
    w.ue(0);     // log2_max_frame_num_minus4
    w.ue(0);     // poc type 0
    w.ue(2);     // log2_max_poc_lsb_minus4
    w.ue(1);     // max_num_ref_frames
    w.u(0, 1);   // gaps
    // 119 + 1 macroblocks of 16 pixels make 1920.
    w.ue(119);   // width in mbs - 1
    // 68 units of 16 lines make 1088, and cropping is off. The tests still expect 1080, the size
    // given to the sample entry and track header.
    w.ue(67);    // height in map units - 1
    w.u(1, 1);   // frame_mbs_only
    w.u(1, 1);   // direct_8x8
    w.u(0, 1);   // cropping
    w.u(1, 1);   // vui
    w.u(0, 1);   // aspect ratio
    w.u(0, 1);   // overscan
    w.u(s.colour ? 1 : 0, 1);
    if (s.colour) {
        // Video format 5, limited range, then the flag announcing the three colour bytes:
        // primaries, transfer and matrix, in that order.
        w.u(5, 3);
        w.u(0, 1);
        w.u(1, 1);
        for (int c : *s.colour) w.u(c, 8);
    }
    w.u(1, 1);  // stop bit
    // 0x67 is the NAL header: reference idc 3 and type 7, an SPS.
    return QByteArray(1, char(0x67)) + w.bytes();
}








// The brand has to be four characters to keep the layout. The compatible brands list isom whatever
// the major brand is, so the 3gp4 case is refused although isom is listed.
QByteArray ftyp(const char* brand = "isom") { return box("ftyp", QByteArray(brand) + u32(0x200) + "isomavc1"); }

QByteArray mvhd(quint32 timescale, quint32 duration) { return mp4_fixture::mvhd(timescale, duration); }

// A 10 s, 30 fps H.264 track with the given entry; timescale 30000.
QByteArray videoTrack(const QByteArray& entry, int quarterTurns = 0, int w = 1920, int h = 1080,
                      QList<QPair<quint32, quint32>> times = {{300, 1000}}) {
    // The media header is fixed at 300000 ticks, 10 s. The default 300 samples of 1000 ticks add
    // up to just that; other times must too, unless a mismatch is what the test wants.
    return track("vide", mp4_fixture::tkhd(w, h, quarterTurns), mdhd(30000, 300000), entry, stts(times));
}

QByteArray aacTrack() { return track("soun", {}, mdhd(48000, 480000), audioEntry("mp4a", esds(0x40, 2))); }

// moov comes after mdat, so the probe has to step over the media data to find it.
QByteArray movie(const QByteArray& moovBody, const char* brand = "isom") {
    return ftyp(brand) + box("mdat", QByteArray(100, 'm')) + box("moov", moovBody);
}

// The reader is local, so the probe has to finish before this returns; await sees to that.
VideoProbe probe(const QByteArray& file, qint64 length = -1) {
    MemoryReader reader(file, length);
    return test::await(probeVideo(reader));
}

QString verdict(const VideoProbe& p) { return judgeUniversal(p).toString(); }

TEST(VideoProbeTest, VerdictsOfBuiltFiles) {
    const QByteArray main = visualEntry("avc1", 1920, 1080, avcC(77, sps({})));
    struct Case {
        const char* name;
        QByteArray file;
        QString verdict;
    };
    // Verdicts are compared as text, so the order of the reasons counts. The 60 fps case has 600
    // samples of 500 ticks, still 10 s; with 1000 ticks each they last 20 s against 10 s in the
    // media header, and no rate is trusted.
    const Case cases[] = {
        {"universal", movie(mvhd(1000, 10000) + videoTrack(main) + aacTrack()), "VideoVerdict(ok)"},
        {"quicktime brand", movie(mvhd(1000, 10000) + videoTrack(main) + aacTrack(), "qt  "), "VideoVerdict(ok)"},
        {"3gp brand", movie(mvhd(1000, 10000) + videoTrack(main), "3gp4"), "VideoVerdict(container)"},
        {"not an ftyp file", QByteArray(64, 'x'), "VideoVerdict(unreadable,container)"},
        {"high 10 by its sps",
         movie(mvhd(1000, 10000) + videoTrack(visualEntry("avc1", 1920, 1080, avcC(110, sps({110, 1, 2}))))),
         "VideoVerdict(h264Profile,bitDepth)"},
        {"hevc with pq colour",
         movie(mvhd(1000, 10000) +
               videoTrack(visualEntry("hvc1", 3840, 2160,
                                      box("colr", QByteArray("nclx") + QByteArray::fromHex("0009001000090000"))),
                          0, 3840, 2160)),
         "VideoVerdict(videoCodec,hdr,colorSpace,resolution)"},
        {"dolby vision", movie(mvhd(1000, 10000) + videoTrack(visualEntry("dvh1", 1280, 720, box("dvcC", "\x01\x00\x10")), 0, 1280, 720)),
         "VideoVerdict(videoCodec,dolbyVision)"},
        {"60 fps", movie(mvhd(1000, 10000) + videoTrack(main, 0, 1920, 1080, {{600, 500}})), "VideoVerdict(frameRate)"},
        {"stts far from mdhd", movie(mvhd(1000, 10000) + videoTrack(main, 0, 1920, 1080, {{600, 1000}})),
         "VideoVerdict(frameRateUnknown)"},
        {"ac-3 beside aac", movie(mvhd(1000, 10000) + videoTrack(main) + aacTrack() +
                                  track("soun", {}, mdhd(48000, 480000), audioEntry("ac-3", {}))),
         "VideoVerdict(audioCodec)"},
        {"movie header only", movie(mvhd(1000, 4000)), "VideoVerdict(noVideo)"},
    };
    for (const auto& c : cases) EXPECT_EQ(verdict(probe(c.file)), c.verdict) << c.name;
}

TEST(VideoProbeTest, FieldsOfTheFirstVideoTrack) {
    const QByteArray entry = visualEntry("avc1", 1920, 1080, avcC(100, sps({100, 1, 0, std::array{1, 1, 1}})));
    // The movie header says 9 s and the track 10 s, so 10 is expected. The audio track with an
    // empty entry must show as "unknown", and the second video track must change nothing.
    const auto p = probe(movie(mvhd(1000, 9000) + videoTrack(entry, 1) + aacTrack() +
                               track("soun", {}, mdhd(48000, 480000), {}) +
                               videoTrack(visualEntry("hvc1", 64, 64, {}))));
    ASSERT_TRUE(p.readable);
    EXPECT_EQ(p.container, "mp4");
    EXPECT_EQ(p.codec, "avc1");
    EXPECT_EQ(p.profile, 100);
    EXPECT_EQ(p.bitDepth, 8);
    EXPECT_EQ(p.chroma, 1);
    EXPECT_EQ(p.primaries, 1);
    EXPECT_EQ(p.rotation, 90);
    EXPECT_EQ(p.width(), 1080);
    EXPECT_EQ(p.height(), 1920);
    EXPECT_EQ(p.longEdge(), 1920);
    EXPECT_DOUBLE_EQ(*p.fps, 30.0);
    EXPECT_DOUBLE_EQ(p.duration, 10.0) << "the longest of movie, media and sample durations";
    ASSERT_EQ(p.audio.size(), 2);
    EXPECT_EQ(p.audio[0].label(), "mp4a.40.2");
    EXPECT_TRUE(p.audio[0].isAacLc());
    EXPECT_EQ(p.audio[1].codec, "unknown");
    EXPECT_EQ(p.summary(), "container=mp4 video=avc1/p100 depth=8 hdr=none audio=mp4a.40.2+unknown 1080x1920 rot=90 "
                           "fps=30.00/30.00 dur=10.00");

    // A Main profile avcC whose SPS is cut off: 8-bit 4:2:0 all the same.
    QByteArray cut = sps({});
    // Leaves 4 bytes: the NAL header, profile, constraints and level. The profile is still
    // readable, but the first coded field is gone.
    cut.chop(cut.size() - 4);
    const auto m = probe(movie(mvhd(1000, 10000) + videoTrack(visualEntry("avc1", 640, 480, avcC(77, cut)))));
    EXPECT_EQ(m.bitDepth, 8);
    EXPECT_EQ(m.chroma, 1);
    EXPECT_FALSE(parseH264Sps(cut).has_value());

    // Constant 30 fps with a last single sample of another delta is not variable.
    const auto c = probe(movie(mvhd(1000, 10000) + videoTrack(entry, 0, 1920, 1080, {{299, 1000}, {1, 1500}})));
    // 299 samples of 1000 ticks run at 30 fps; the last, at 1500, would be 20 fps.
    EXPECT_FALSE(c.vfr);
    EXPECT_DOUBLE_EQ(*c.peakFps, 30.0);
}

TEST(VideoProbeTest, SpsFieldsOutOfRangeAreRefused) {
    struct Case {
        quint32 chroma;
        quint32 depthMinus8;
        std::optional<int> bitDepth;  // none: the SPS is refused
    };
    // Depth 6 + 8 = 14 is the highest accepted and 7 is already refused. 0xFFFFFFFE is the largest
    // number BitWriter::ue can write.
    const Case cases[] = {
        {1, 6, 14},
        {2, 2, 10},
        {1, 7, std::nullopt},
        {4, 0, std::nullopt},
        {1, 0x7FFFFFFF, std::nullopt},  // + 8 overflowed an int
        {1, 0xFFFFFFFE, std::nullopt},
        {0xFFFFFFFE, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto parsed = parseH264Sps(sps({100, c.chroma, c.depthMinus8, {}}));
        EXPECT_EQ(parsed ? std::optional<int>(parsed->bitDepth) : std::nullopt, c.bitDepth)
            << c.chroma << " " << c.depthMinus8;
    }
    // A refused SPS leaves the depth to the avcC's own fields: none here.
    const auto p = probe(movie(mvhd(1000, 10000) +
                               videoTrack(visualEntry("avc1", 1920, 1080, avcC(100, sps({100, 1, 0x7FFFFFFF}))))));
    EXPECT_TRUE(p.readable);
    EXPECT_EQ(p.bitDepth, std::nullopt);
}

TEST(VideoProbeTest, HostileAndLargeFiles) {
    const QByteArray main = visualEntry("avc1", 1920, 1080, avcC(77, sps({})));
    // 25,000 boxes inside moov: the parse gives up, the container stays.
    QByteArray crowd = mvhd(1000, 10000);
    // At 8 bytes each these come to 200,000 bytes, below the 256 KiB worker threshold, so it is
    // the number of boxes that stops the parse.
    for (int i = 0; i < 25000; ++i) crowd += box("free", {});
    const auto crowded = probe(movie(crowd));
    EXPECT_FALSE(crowded.readable);
    EXPECT_EQ(crowded.container, "mp4");

    // A 64-bit size of 2^53 inside moov ends that level quietly.
    const auto huge = probe(movie(mvhd(1000, 10000) + videoTrack(main) + u32(1) + "free" + u64(quint64(1) << 53)));
    // A 32-bit size of 1 announces a 64-bit size after the type. The broken box follows the video
    // track, so what was read before it must survive.
    EXPECT_TRUE(huge.readable);
    EXPECT_EQ(huge.codec, "avc1");

    // Boxes nested 17 deep inside the sample entry, the track and moov are
    // not descended: the video reads as it does without them.
    QByteArray nest = box("free", "x");
    // The innermost free box plus 16 wrappers makes 17 levels. Both wrapper types are containers,
    // which a parser would normally enter.
    for (int i = 1; i < 17; ++i) nest = box(i % 2 ? "stbl" : "trak", nest);  // a trak outermost
    const auto nested = probe(movie(mvhd(1000, 10000) + nest +
                                    videoTrack(visualEntry("avc1", 1920, 1080, avcC(77, sps({})) + nest))));
    EXPECT_TRUE(nested.readable);
    EXPECT_EQ(nested.codec, "avc1");
    EXPECT_EQ(verdict(nested), verdict(probe(movie(mvhd(1000, 10000) + videoTrack(main)))));

    // A moov above 256 KiB is parsed on a worker with the same answer.
    const auto big = probe(movie(mvhd(1000, 10000) + videoTrack(main) + aacTrack() + box("free", QByteArray(300000, 0))));
    EXPECT_EQ(verdict(big), "VideoVerdict(ok)");

    // A moov above 32 MiB is not read; the container stays.
    const qint64 body = 33554433;
    // Just the headers exist in memory. The moov size and the length passed to probe agree on one
    // byte over 32 MiB, so the size limit is the reason for the refusal, not a truncated file.
    const QByteArray head = ftyp() + u32(quint32(8 + body)) + "moov" + mvhd(1000, 10000);
    const auto over = probe(head, ftyp().size() + 8 + body);
    EXPECT_FALSE(over.readable);
    EXPECT_EQ(over.container, "mp4");
}

}  // namespace video_probe_test
}  // namespace zk
