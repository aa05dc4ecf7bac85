/*
 * Reads the header of an MP4-family file and judges whether the video should play widely.
 * probeVideo checks the start of the file, loads the moov box and hands it to Parser, which walks
 * the tracks by byte offsets and gathers codec, colour, timing and audio facts into a VideoProbe.
 * judgeUniversal then turns a probe into a list of issues. Damaged or oversized input ends in
 * missing fields, an empty result or an internal exception that is caught here, and limits on
 * nesting and box count bound the work.
 */
#include "platform/media/video_probe.h"

#include "platform/media/mp4_boxes.h"
#include "platform/media/mp4_meta.h"
#include "platform/media/video_sniff.h"

#include <QHash>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

namespace zk {

namespace video_probe_detail {

// A moov larger than this (32 MiB) is not loaded.
constexpr qint64 kMoovMax = 33554432;
// Above this size (256 KiB) the parse moves to a worker thread; smaller ones are parsed in place.
constexpr qint64 kInlineMax = 262144;
constexpr int kMaxLevel = 16;
// Boxes one Parser may visit in total, across all its walks.
constexpr int kBudget = 20000;

// Thrown by Parser when the nesting or box limit is passed; it abandons the whole parse. The two
// below abandon just the SPS being read.
struct Overflow {};
struct BitsRange {};
struct BitsFormat {};

// These readers do no range handling of their own for bad input, so callers must compare offsets
// with the box end first. Multi-byte values are big-endian.
int u8(const QByteArray& b, qint64 at) { return uchar(b.at(at)); }
int u16(const QByteArray& b, qint64 at) { return (u8(b, at) << 8) | u8(b, at + 1); }
quint32 u32(const QByteArray& b, qint64 at) {
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(b.constData()) + at);
}

// Reads bits from the highest of each byte downwards. Running past the last bit throws BitsRange,
// so parsing code needs no length checks.
class Bits {
public:
    explicit Bits(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    // Takes up to 32 bits: u(3) at the start of byte 0xA0 (1010 0000) gives 5.
    quint32 u(int n) {
        quint32 v = 0;
        for (int i = 0; i < n; ++i) {
            if (m_pos >= qint64(m_bytes.size()) * 8) throw BitsRange{};
            const int bit = (uchar(m_bytes.at(m_pos / 8)) >> (7 - m_pos % 8)) & 1;
            v = (v << 1) | quint32(bit);
            ++m_pos;
        }
        return v;
    }
    // Unsigned Exp-Golomb code: count zeros up to the first 1, then read as many bits again. For
    // 00101 that is two zeros and then 01, so 3 + 1 = 4.
    quint64 ue() {
        int zeros = 0;
        while (u(1) == 0) {
            // At most 31 zeros pass, which keeps the following read within 32 bits.
            if (++zeros >= 32) throw BitsFormat{};
        }
        return (quint64(1) << zeros) - 1 + u(zeros);
    }
    // Maps the unsigned codes 0, 1, 2, 3, 4 to 0, 1, -1, 2, -2.
    qint64 se() {
        const quint64 k = ue();
        return (k & 1) ? qint64((k + 1) / 2) : -qint64(k / 2);
    }

private:
    QByteArray m_bytes;
    qint64 m_pos = 0;
};

// Facts about the one video track, collected while walking it. The avcBitDepth and avcChroma
// values come from the avcC tail and are kept apart because they serve as a fallback when the SPS
// can't be read.
struct Video {
    std::optional<QString> codec;
    std::optional<int> profile, level, bitDepth, chroma, primaries, transfer, matrix, dvProfile, avcBitDepth, avcChroma;
    bool dolbyVision = false;
    bool hdrMeta = false;
    int entryWidth = 0, entryHeight = 0, trackWidth = 0, trackHeight = 0, rotation = 0;
    std::optional<double> fps, peakFps, mediaSeconds, sttsSeconds;
    bool vfr = false;
};

struct Tkhd {
    int width = 0;
    int height = 0;
    int rotation = 0;
};

std::optional<Tkhd> tkhdOf(const QByteArray& b, qint64 start, qint64 end) {
    // 84 bytes is the size of a version 0 box. Version 1 has longer time fields in front, so
    // everything below is located from the end, where both versions agree.
    if (end - start < 84) return std::nullopt;
    Tkhd t;
    // Sizes are 16.16 fixed point; the shift drops the fraction.
    t.width = int(u32(b, end - 8) >> 16);
    t.height = int(u32(b, end - 4) >> 16);
    const qint64 matrix = end - 8 - 36;
    const auto a = qint32(u32(b, matrix));
    const auto c = qint32(u32(b, matrix + 4));
    // Widened to 64 bits first, since the magnitude of the smallest 32-bit value doesn't fit in 32
    // bits.
    const qint64 absA = std::llabs(qint64(a));
    const qint64 absB = std::llabs(qint64(c));
    // The first two matrix entries give the nearest quarter turn: (0, 65536) is 90, (0, -65536) is
    // 270 and (-65536, 0) is 180. Mirroring isn't detected.
    if (absA < absB)
        t.rotation = c > 0 ? 90 : 270;
    else
        t.rotation = a < 0 ? 180 : 0;
    return t;
}

// Works on a reference to the moov payload, which must outlive it. Box references are offsets into
// these bytes, so walking copies no content.
class Parser {
public:
    explicit Parser(const QByteArray& b) : m_b(b) {}

    // Lists the direct children of a range. The level is passed in by the caller and isn't tracked
    // here, so a new nested call has to give a number one deeper.
    QList<Mp4BoxRef> kids(qint64 start, qint64 end, int level) {
        if (level > kMaxLevel) throw Overflow{};
        QList<Mp4BoxRef> out;
        Mp4Children walk(m_b, start, end);
        while (const auto box = walk.next()) {
            // The counter isn't reset between calls, so walking the same range again also uses up
            // the budget.
            if (++m_count > kBudget) throw Overflow{};
            out.append(*box);
        }
        return out;
    }
    QHash<QString, Mp4BoxRef> pick(qint64 start, qint64 end, int level, const QStringList& names) {
        QHash<QString, Mp4BoxRef> out;
        for (const auto& box : kids(start, end, level)) {
            const QString type = QString::fromLatin1(box.type, 4);
            // The first box of a type wins and duplicates are ignored. Types not found are absent
            // from the result, so callers test with contains().
            if (names.contains(type) && !out.contains(type)) out.insert(type, box);
        }
        return out;
    }

    std::optional<VideoProbe> moov(qint64 fileLength, const std::optional<QString>& container);

private:
    void trak(const Mp4BoxRef& trak, std::optional<Video>& video, QList<VideoAudioTrack>& audio);
    void stts(const Mp4BoxRef& box, Video& v, quint32 timescale, quint64 mdhdDuration);
    void visual(const Mp4BoxRef& entry, Video& v);
    VideoAudioTrack audioEntry(const Mp4BoxRef& entry);
    void esds(const Mp4BoxRef& box, VideoAudioTrack& track);

    const QByteArray& m_b;
    int m_count = 0;
};

std::optional<VideoProbe> Parser::moov(qint64 fileLength, const std::optional<QString>& container) {
    std::optional<double> movieSeconds;
    std::optional<Video> video;
    QList<VideoAudioTrack> audio;
    bool sawTrak = false;
    for (const auto& box : kids(0, m_b.size(), 1)) {
        if (box.is("mvhd")) {
            const auto d = mp4MvhdDuration(m_b, box.start, box.end);
            // A zero duration is treated as unknown, leaving the track's own times to supply the
            // length.
            if (d && d->duration > 0) movieSeconds = double(d->duration) / double(d->timescale);
        } else if (box.is("trak")) {
            sawTrak = true;
            trak(box, video, audio);
        }
    }
    // With neither a track nor a movie length there is nothing to report. A movie length alone
    // still gives a readable probe without a codec.
    if (!sawTrak && !movieSeconds) return std::nullopt;
    VideoProbe p;
    p.readable = true;
    p.bytes = fileLength;
    p.container = container;
    p.audio = audio;
    if (video) {
        const Video& v = *video;
        // The transfer code decides first; HDR metadata boxes count only when it is neither 16 nor
        // 18. An empty optional equals neither.
        p.hdr = v.transfer == 16 ? VideoHdr::pq : v.transfer == 18 ? VideoHdr::hlg : v.hdrMeta ? VideoHdr::other : VideoHdr::none;
        p.codec = v.codec;
        p.profile = v.profile;
        p.bitDepth = v.bitDepth;
        p.chroma = v.chroma;
        p.primaries = v.primaries;
        p.matrix = v.matrix;
        p.dolbyVision = v.dolbyVision;
        p.dvProfile = v.dvProfile;
        p.entryWidth = v.entryWidth;
        p.entryHeight = v.entryHeight;
        p.trackWidth = v.trackWidth;
        p.trackHeight = v.trackHeight;
        p.rotation = v.rotation;
        p.fps = v.fps;
        p.peakFps = v.peakFps;
        p.vfr = v.vfr;
    }
    // Takes the longest of the known times: 10.0 from the movie, 10.5 from the track and 9.9 from
    // the sample table give 10.5. With none known it stays 0, which judgeUniversal reports.
    double best = 0;
    for (const auto& s : {movieSeconds, video ? video->mediaSeconds : std::nullopt,
                          video ? video->sttsSeconds : std::nullopt})
        if (s && std::isfinite(*s) && *s > best) best = *s;
    p.duration = best;
    return p;
}

// Follows mdia, minf, stbl and stsd down to the first sample entry. A sound track is added to the
// audio list; the first video track fills video; other tracks are dropped.
void Parser::trak(const Mp4BoxRef& box, std::optional<Video>& video, QList<VideoAudioTrack>& audio) {
    const auto t = pick(box.start, box.end, 2, {"mdia", "tkhd"});
    if (!t.contains("mdia")) return;
    const auto m = pick(t["mdia"].start, t["mdia"].end, 3, {"hdlr", "mdhd", "minf"});
    // The handler type sits 8 bytes into the payload and is 4 long, hence the minimum of 12.
    if (!m.contains("hdlr") || m["hdlr"].size() < 12) return;
    const QByteArray handler = m_b.mid(m["hdlr"].start + 8, 4);
    const bool sound = handler == "soun";
    if (!sound && (handler != "vide" || video)) return;
    std::optional<Mp4BoxRef> stsd, sttsBox, entry;
    if (m.contains("minf")) {
        const auto mi = pick(m["minf"].start, m["minf"].end, 4, {"stbl"});
        if (mi.contains("stbl")) {
            const auto st = pick(mi["stbl"].start, mi["stbl"].end, 5, {"stsd", "stts"});
            if (st.contains("stsd")) stsd = st["stsd"];
            if (st.contains("stts")) sttsBox = st["stts"];
        }
    }
    // Eight bytes of version, flags and entry count come before the entries. Just the first entry
    // is used.
    if (stsd && stsd->size() >= 8) {
        const auto entries = kids(stsd->start + 8, stsd->end, 6);
        if (!entries.isEmpty()) entry = entries.first();
    }
    if (sound) {
        // A sound track without a readable entry is still listed, with no codec, so judgeUniversal
        // reports it as an audio issue.
        audio.append(entry ? audioEntry(*entry) : VideoAudioTrack{});
        return;
    }
    Video v;
    if (t.contains("tkhd")) {
        if (const auto h = tkhdOf(m_b, t["tkhd"].start, t["tkhd"].end)) {
            v.trackWidth = h->width;
            v.trackHeight = h->height;
            v.rotation = h->rotation;
        }
    }
    std::optional<Mp4Duration> mdhd;
    // The mdhd box starts with the same version, time, timescale and duration fields as mvhd, so
    // the same reader serves.
    if (m.contains("mdhd")) mdhd = mp4MvhdDuration(m_b, m["mdhd"].start, m["mdhd"].end);
    if (mdhd) v.mediaSeconds = double(mdhd->duration) / double(mdhd->timescale);
    if (sttsBox && mdhd) stts(*sttsBox, v, mdhd->timescale, mdhd->duration);
    if (entry) {
        v.codec = QString::fromLatin1(entry->type, 4);
        visual(*entry, v);
    }
    if (!video) video = v;
}

// Derives frame rates from the table of (sample count, duration) pairs, with durations in
// timescale units.
void Parser::stts(const Mp4BoxRef& box, Video& v, quint32 timescale, quint64 mdhdDuration) {
    if (box.size() <= 7) return;
    quint64 count = u32(m_b, box.start + 4);
    if (count > 1048576) return;
    // The stated count is cut to the pairs that fit in the box, which keeps the loop's reads
    // inside it.
    count = std::min<quint64>(count, quint64(box.size() - 8) / 8);
    double sum = 0;
    double total = 0;
    std::optional<quint32> minD, maxD;
    for (quint64 i = 0; i < count; ++i) {
        const quint32 n = u32(m_b, box.start + 8 + qint64(i) * 8);
        const quint32 d = u32(m_b, box.start + 12 + qint64(i) * 8);
        sum += double(n) * double(d);
        total += n;
        // A lone last sample often has an odd duration and would make a steady video look
        // variable. With timescale 30000 and pairs (299, 1000) and (1, 500), it still counts in
        // the average, 30.05, but the peak stays 30 and vfr false.
        if (n == 0 || d == 0 || (count >= 2 && i == count - 1 && n == 1)) continue;
        minD = minD ? std::min(*minD, d) : d;
        maxD = maxD ? std::max(*maxD, d) : d;
    }
    if (sum == 0 || total == 0 || !minD) return;
    v.sttsSeconds = sum / timescale;
    // A table that disagrees with the track length by more than 5% or one second, whichever is
    // larger, is not used for rates. At timescale 1000 and length 10000, a sum of 11500 is
    // refused. The seconds set above remain.
    if (mdhdDuration > 0 &&
        std::abs(sum - double(mdhdDuration)) > std::max(double(mdhdDuration) * 0.05, double(timescale)))
        return;
    const double fps = total * timescale / sum;
    if (!std::isfinite(fps) || fps <= 0 || fps > 1000) return;
    v.fps = fps;
    // The shortest sample duration gives the highest momentary rate.
    v.peakFps = double(timescale) / double(*minD);
    v.vfr = *maxD != *minD;
}

// Reads the picture size and the codec's configuration boxes. The fixed part of a visual entry is
// 78 bytes, and child boxes follow it.
void Parser::visual(const Mp4BoxRef& entry, Video& v) {
    if (entry.size() < 78) return;
    v.entryWidth = u16(m_b, entry.start + 24);
    v.entryHeight = u16(m_b, entry.start + 26);
    const QString codec = v.codec.value_or(QString());
    if (codec == "dvh1" || codec == "dvhe" || codec == "dva1" || codec == "dvav") v.dolbyVision = true;
    QByteArray sps;
    for (const auto& box : kids(entry.start + 78, entry.end, 8)) {
        const qint64 s = box.start;
        const qint64 n = box.size();
        if (box.is("avcC")) {
            if (n < 7) continue;
            v.profile = u8(m_b, s + 1);
            v.level = u8(m_b, s + 3);
            // Parameter sets follow as a two-byte length and that many bytes; the SPS list comes
            // first, then the PPS list with its own count byte.
            qint64 at = s + 6;
            const int spsCount = u8(m_b, s + 5) & 0x1F;
            bool ok = true;
            for (int i = 0; i < spsCount; ++i) {
                if (at + 2 > box.end) { ok = false; break; }
                const int len = u16(m_b, at);
                if (at + 2 + len > box.end) { ok = false; break; }
                // Kept even if a later length turns out broken, because the first SPS is enough
                // for parsing below.
                if (i == 0) sps = m_b.mid(at + 2, len);
                at += 2 + len;
            }
            if (!ok || at >= box.end) continue;
            const int ppsCount = u8(m_b, at++);
            for (int i = 0; i < ppsCount && ok; ++i) {
                if (at + 2 > box.end) { ok = false; break; }
                // This may step past the box end after a bad length; the next pass, or the range
                // test before the tail is read, catches it.
                at += 2 + u16(m_b, at);
            }
            const int prof = *v.profile;
            // High profiles may have a tail with chroma and depth. The reserved bits must all be
            // set, or the bytes are taken for something else. FD F8 F8 reads as chroma 1 and depth
            // 8.
            if (ok && (prof == 100 || prof == 110 || prof == 122 || prof == 144) && at + 3 <= box.end &&
                (u8(m_b, at) & 0xFC) == 0xFC && (u8(m_b, at + 1) & 0xF8) == 0xF8 && (u8(m_b, at + 2) & 0xF8) == 0xF8) {
                v.avcChroma = u8(m_b, at) & 3;
                v.avcBitDepth = (u8(m_b, at + 1) & 7) + 8;
            }
        } else if (box.is("hvcC")) {
            if (n < 19) continue;
            v.chroma = u8(m_b, s + 16) & 3;
            v.bitDepth = (u8(m_b, s + 17) & 7) + 8;
        } else if (box.is("av1C")) {
            if (n < 3) continue;
            const int b = u8(m_b, s + 2);
            // One byte of flags: 0x4C has the high-depth bit without the twelve-bit one, so depth
            // is 10, and both subsampling bits, so chroma is 1.
            v.bitDepth = (b & 0x40) && (b & 0x20) ? 12 : (b & 0x40) ? 10 : 8;
            v.chroma = (b & 0x10) ? 0 : ((b & 0x08) && (b & 0x04)) ? 1 : (b & 0x08) ? 2 : 3;
        } else if (box.is("vpcC")) {
            if (n < 9) continue;
            const int b = u8(m_b, s + 6);
            // Depth is in the upper four bits and subsampling in the next three: 0xA2 gives depth
            // 10 and chroma 1.
            v.bitDepth = b >> 4;
            const int sub = (b >> 1) & 7;
            v.chroma = sub <= 1 ? 1 : sub == 2 ? 2 : 3;
            // These fill gaps only, while colr below overwrites, so colr wins whichever box comes
            // first.
            if (!v.primaries) v.primaries = u8(m_b, s + 7);
            if (!v.transfer) v.transfer = u8(m_b, s + 8);
            if (!v.matrix && n > 9) v.matrix = u8(m_b, s + 9);
        } else if (box.is("dvcC") || box.is("dvvC") || box.is("dvwC")) {
            v.dolbyVision = true;
            // The profile is the upper seven bits, so 0x10 means profile 8.
            if (n >= 3) v.dvProfile = u8(m_b, s + 2) >> 1;
        } else if (box.is("colr")) {
            if (n < 10) continue;
            const QByteArray kind = m_b.mid(s, 4);
            // Other kinds of colr box, such as ICC profiles, don't hold the three numeric codes.
            if (kind != "nclx" && kind != "nclc") continue;
            v.primaries = u16(m_b, s + 4);
            v.transfer = u16(m_b, s + 6);
            v.matrix = u16(m_b, s + 8);
        } else if (box.is("mdcv") || box.is("clli") || box.is("SmDm") || box.is("CoLL")) {
            v.hdrMeta = true;
        }
    }
    const bool avc = codec == "avc1" || codec == "avc3";
    std::optional<H264Sps> parsed;
    if (avc && !sps.isEmpty()) parsed = parseH264Sps(sps);
    if (parsed) {
        // The SPS describes the coded stream itself, so its depth and chroma replace what the
        // boxes gave.
        v.bitDepth = parsed->bitDepth;
        v.chroma = parsed->chroma;
        // Stream colours are taken only when the container gave none at all, so the three codes
        // aren't mixed from two sources.
        if (!v.primaries && !v.transfer && !v.matrix) {
            v.primaries = parsed->primaries;
            v.transfer = parsed->transfer;
            v.matrix = parsed->matrix;
        }
    } else {
        if (!v.bitDepth) v.bitDepth = v.avcBitDepth;
        if (!v.chroma) v.chroma = v.avcChroma;
    }
    // Baseline, Main and Extended profiles are always 8-bit 4:2:0, so missing values can be filled
    // in. For higher profiles they stay unknown.
    if (avc && v.profile && *v.profile < 100) {
        if (!v.bitDepth) v.bitDepth = 8;
        if (!v.chroma) v.chroma = 1;
    }
}

// Finds the esds box of an mp4a entry, either directly inside it or within a QuickTime wave box.
// For other codecs the track carries just the type name.
VideoAudioTrack Parser::audioEntry(const Mp4BoxRef& entry) {
    VideoAudioTrack track;
    track.codec = QString::fromLatin1(entry.type, 4);
    if (!entry.is("mp4a") || entry.size() <= 27) return track;
    const int version = u16(m_b, entry.start + 8);
    QList<qint64> starts;
    // QuickTime sound entries of version 1 and 2 have 16 and 36 extra bytes before the child
    // boxes. The plain offset 28 is tried last in each case, for entries whose layout doesn't
    // match their version.
    if (version == 1) starts << 44;
    if (version == 2) starts << 64;
    starts << 28;
    for (const qint64 off : starts) {
        const qint64 from = entry.start + off;
        if (from > entry.end) continue;
        for (const auto& box : kids(from, entry.end, 8)) {
            if (box.is("esds")) {
                esds(box, track);
                return track;
            }
            if (box.is("wave")) {
                for (const auto& inner : kids(box.start, box.end, 9)) {
                    if (inner.is("esds")) {
                        esds(inner, track);
                        return track;
                    }
                }
            }
        }
    }
    return track;
}

// Steps through nested descriptors: 3 for the stream, 4 for the decoder configuration, 5 for the
// codec's own data. Stopping early keeps what was already stored in the track.
void Parser::esds(const Mp4BoxRef& box, VideoAudioTrack& track) {
    // A descriptor: tag, then up to four size bytes; the body starts behind them.
    const auto descriptor = [&](qint64 at, int tag) -> std::optional<qint64> {
        if (at >= box.end || u8(m_b, at) != tag) return std::nullopt;
        qint64 p = at + 1;
        for (int i = 0; i < 4; ++i) {
            if (p >= box.end) return std::nullopt;
            const int byte = u8(m_b, p++);
            // A clear top bit marks the last size byte. The size itself isn't used; bounds are
            // checked against the box.
            if (!(byte & 0x80)) break;
        }
        return p;
    };
    const auto es = descriptor(box.start + 4, 3);
    if (!es || *es + 3 > box.end) return;
    // Two id bytes, then flags that announce optional fields: two bytes for 0x80, a
    // length-prefixed string for 0x40 and two more bytes for 0x20. Each must be skipped to reach
    // the next descriptor.
    const int flags = u8(m_b, *es + 2);
    qint64 at = *es + 3;
    if (flags & 0x80) at += 2;
    if (flags & 0x40) {
        if (at >= box.end) return;
        at += 1 + u8(m_b, at);
    }
    if (flags & 0x20) at += 2;
    const auto config = descriptor(at, 4);
    if (!config || *config >= box.end) return;
    track.objectType = u8(m_b, *config);
    // Thirteen bytes of fixed configuration fields lie before the next descriptor.
    const auto info = descriptor(*config + 13, 5);
    if (!info || *info >= box.end) return;
    const int first = u8(m_b, *info);
    int aot = first >> 3;
    // The type is the top five bits, so 0x12 gives 2. The value 31 means that six more bits
    // follow: F8 40 gives 32 + 2 = 34.
    if (aot == 31 && *info + 1 < box.end) aot = 32 + (((first & 7) << 3) | (u8(m_b, *info + 1) >> 5));
    track.audioObjectType = aot;
}

QString fixed2(const std::optional<double>& v) { return v ? QString::number(*v, 'f', 2) : QStringLiteral("null"); }
template <typename T>
QString orNull(const std::optional<T>& v) {
    if (!v) return QStringLiteral("null");
    // Chosen at compile time, since QString::number has no form for a QString.
    if constexpr (std::is_same_v<T, QString>)
        return *v;
    else
        return QString::number(*v);
}

}  // namespace video_probe_detail

bool VideoAudioTrack::isAacLc() const {
    // Object type 0x40 covers many MPEG-4 audio formats, so the inner type must be 2 as well; 0x67
    // already means MPEG-2 AAC LC.
    return codec == "mp4a" && ((objectType == 0x40 && audioObjectType == 2) || objectType == 0x67);
}

// Builds the usual codec string, such as "mp4a.40.2", with the object type in hexadecimal and the
// audio type in decimal.
QString VideoAudioTrack::label() const {
    if (!objectType) return codec;
    QString out = codec + '.' + QString::number(*objectType, 16);
    if (audioObjectType) out += '.' + QString::number(*audioObjectType);
    return out;
}

// Width as displayed: a quarter turn swaps the sides, so a 1920x1080 track with rotation 90 is
// 1080 wide. The sample entry's size stands in when the track gives none.
int VideoProbe::width() const {
    if (rotation == 90 || rotation == 270) return trackHeight < 1 ? entryHeight : trackHeight;
    return trackWidth < 1 ? entryWidth : trackWidth;
}

int VideoProbe::height() const {
    if (rotation == 90 || rotation == 270) return trackWidth < 1 ? entryWidth : trackWidth;
    return trackHeight < 1 ? entryHeight : trackHeight;
}

// Looks at both sizes, so a large coded picture counts even if the track shows it smaller;
// rotation makes no difference.
int VideoProbe::longEdge() const { return std::max({entryWidth, entryHeight, trackWidth, trackHeight}); }

std::optional<qint64> VideoProbe::bitrate() const {
    // Written as a negation so that NaN is refused along with zero and negative lengths.
    if (!(duration > 0)) return std::nullopt;
    // One tick of a fine time scale over a large file gives more bits a second
    // than 64 bits hold: such a rate stays at the largest.
    const double rate = double(bytes) * 8 / duration;
    if (!(rate < 0x1p63)) return std::numeric_limits<qint64>::max();
    return qint64(std::llround(rate));
}

QString VideoProbe::summary() const {
    using video_probe_detail::fixed2;
    using video_probe_detail::orNull;
    // Indexed by the enum's value, so the order must follow VideoHdr.
    static const char* kHdr[] = {"none", "pq", "hlg", "other"};
    QStringList parts;
    parts << "container=" + orNull(container);
    parts << "video=" + orNull(codec) + (profile ? "/p" + QString::number(*profile) : QString());
    parts << "depth=" + orNull(bitDepth);
    parts << QStringLiteral("hdr=") + kHdr[int(hdr)];
    if (dolbyVision) parts << "dv=" + (dvProfile ? QString::number(*dvProfile) : QStringLiteral("?"));
    QStringList labels;
    for (const auto& a : audio) labels << a.label();
    parts << "audio=" + (labels.isEmpty() ? QStringLiteral("-") : labels.join('+'));
    parts << QString::number(width()) + "x" + QString::number(height());
    parts << "rot=" + QString::number(rotation);
    parts << "fps=" + fixed2(fps) + "/" + fixed2(peakFps) + (vfr ? QStringLiteral("vfr") : QString());
    parts << "dur=" + QString::number(duration, 'f', 2);
    return parts.join(' ');
}

QString VideoProbe::toString() const {
    return QStringLiteral("VideoProbe(") + (readable ? summary() : QStringLiteral("unreadable")) + ')';
}

QString videoIssueName(VideoIssue issue) {
    // The position in this table is the enum's value; a new VideoIssue needs its name at the same
    // place.
    static const char* kNames[] = {"unreadable", "container",        "noVideo",   "videoCodec",    "h264Profile",
                                   "bitDepth",   "chroma",           "hdr",       "dolbyVision",   "colorSpace",
                                   "resolution", "frameRateUnknown", "frameRate", "peakFrameRate", "audioCodec",
                                   "durationUnknown"};
    return QString::fromLatin1(kNames[int(issue)]);
}

QString VideoVerdict::toString() const {
    if (issues.isEmpty()) return QStringLiteral("VideoVerdict(ok)");
    QStringList names;
    for (const auto i : issues) names << videoIssueName(i);
    return "VideoVerdict(" + names.join(',') + ')';
}

// Collects all issues instead of stopping at the first. Unknown depth, chroma or colour passes,
// but an unknown profile, frame rate or duration is reported. An unreadable probe skips the
// missing-video, audio and duration rules.
VideoVerdict judgeUniversal(const VideoProbe& p) {
    VideoVerdict v;
    auto add = [&](VideoIssue i) { v.issues.append(i); };
    if (!p.readable) add(VideoIssue::unreadable);
    if (!p.container || !QStringList{"mp4", "mov", "m4v"}.contains(*p.container)) add(VideoIssue::container);
    if (!p.codec) {
        // Without a video track the video rules do not apply.
        if (p.readable) add(VideoIssue::noVideo);
    } else {
        const bool avc = p.codec == "avc1" || p.codec == "avc3";
        if (!avc) add(VideoIssue::videoCodec);
        if (avc && !(p.profile == 66 || p.profile == 77 || p.profile == 100)) add(VideoIssue::h264Profile);
        if (p.bitDepth && *p.bitDepth > 8) add(VideoIssue::bitDepth);
        if (p.chroma && *p.chroma != 1) add(VideoIssue::chroma);
        if (p.hdr != VideoHdr::none) add(VideoIssue::hdr);
        if (p.dolbyVision) add(VideoIssue::dolbyVision);
        if (p.primaries == 9 || p.matrix == 9 || p.matrix == 10) add(VideoIssue::colorSpace);
        if (p.longEdge() > 1920) add(VideoIssue::resolution);
        if (!p.fps || !p.peakFps) {
            add(VideoIssue::frameRateUnknown);
        } else {
            // The margins let slightly uneven timing pass: an average of 30.05 or a peak of 60 is
            // accepted.
            if (*p.fps > 31) add(VideoIssue::frameRate);
            if (*p.peakFps > 60.5) add(VideoIssue::peakFrameRate);
        }
    }
    // A video without sound passes, but one track that isn't AAC LC is enough to fail.
    if (p.readable && std::any_of(p.audio.begin(), p.audio.end(), [](const auto& a) { return !a.isAacLc(); }))
        add(VideoIssue::audioCodec);
    if (p.readable && !(p.duration > 0)) add(VideoIssue::durationUnknown);
    // Sorting gives a stable enum order and puts equal values side by side, which std::unique
    // needs.
    std::sort(v.issues.begin(), v.issues.end());
    v.issues.erase(std::unique(v.issues.begin(), v.issues.end()), v.issues.end());
    return v;
}

// Reads an SPS in bitstream order. Fields that aren't needed must still be read, because their
// lengths vary and decide where the next one starts.
std::optional<H264Sps> parseH264Sps(const QByteArray& nal) {
    using video_probe_detail::Bits;
    if (nal.size() <= 3 || (uchar(nal.at(0)) & 0x1F) != 7) return std::nullopt;
    QByteArray rbsp;
    int zeros = 0;
    for (qsizetype i = 1; i < nal.size(); ++i) {
        const uchar c = uchar(nal.at(i));
        // A 03 after two zero bytes is stuffing and isn't part of the data: 00 00 03 01 becomes 00
        // 00 01. The zero count restarts after it.
        if (c == 0x03 && zeros >= 2) {
            zeros = 0;
            continue;
        }
        zeros = c == 0 ? zeros + 1 : 0;
        rbsp.append(char(c));
    }
    try {
        Bits b(rbsp);
        H264Sps out;
        out.profile = int(b.u(8));
        // Skips the constraint flags and the level, then the parameter set id.
        b.u(16);
        b.ue();
        static const QList<int> kHigh{100, 110, 122, 244, 44, 83, 86, 118, 128, 138, 139, 134, 135};
        // Only these profiles carry chroma and depth fields; reading them for others would shift
        // the rest.
        if (kHigh.contains(out.profile)) {
            // chroma_format_idc is 0..3 and bit_depth_luma_minus8 0..6; anything
            // else is no stream a decoder takes (and would not fit an int).
            const quint64 chroma = b.ue();
            if (chroma > 3) return std::nullopt;
            out.chroma = int(chroma);
            if (out.chroma == 3) b.u(1);
            const quint64 depthMinus8 = b.ue();
            if (depthMinus8 > 6) return std::nullopt;
            out.bitDepth = int(depthMinus8) + 8;
            b.ue();
            b.u(1);
            if (b.u(1)) {
                // The scaling lists are walked just to find their end: 8 lists, or 12 for chroma
                // 3.
                const int lists = out.chroma == 3 ? 12 : 8;
                for (int i = 0; i < lists; ++i) {
                    if (!b.u(1)) continue;
                    const int size = i < 6 ? 16 : 64;
                    qint64 last = 8, next = 8;
                    for (int j = 0; j < size; ++j) {
                        // Once next reaches 0 the list has no more deltas in the stream. Starting
                        // from 8, a first delta of -8 does that.
                        if (next != 0) next = (last + b.se() + 256) % 256;
                        last = next == 0 ? last : next;
                    }
                }
            }
        }
        b.ue();  // log2_max_frame_num_minus4
        const quint64 pocType = b.ue();
        if (pocType == 0) {
            b.ue();
        } else if (pocType == 1) {
            b.u(1);
            b.se();
            b.se();
            const quint64 cycle = b.ue();
            // The standard's upper limit, which also keeps a damaged value from driving a long
            // loop.
            if (cycle > 255) return std::nullopt;
            for (quint64 i = 0; i < cycle; ++i) b.se();
        }
        b.ue();  // max_num_ref_frames
        b.u(1);
        // Picture width and height in macroblocks are skipped; sizes come from the container.
        b.ue();
        b.ue();
        if (!b.u(1)) b.u(1);  // frame_mbs_only_flag, then mb_adaptive_frame_field_flag
        b.u(1);
        if (b.u(1)) {
            b.ue();
            b.ue();
            b.ue();
            b.ue();
        }
        if (b.u(1)) {  // vui_parameters_present_flag
            // Aspect code 255 means an explicit ratio of two 16-bit numbers follows.
            if (b.u(1) && b.u(8) == 255) b.u(32);
            if (b.u(1)) b.u(1);
            if (b.u(1)) {
                // Three bits of video format and one of range come before the flag for the colour
                // codes.
                b.u(4);
                if (b.u(1)) {
                    out.primaries = int(b.u(8));
                    out.transfer = int(b.u(8));
                    out.matrix = int(b.u(8));
                }
            }
        }
        // The rest of the SPS isn't needed and stays unread.
        return out;
    } catch (const video_probe_detail::BitsRange&) {
        return std::nullopt;
    } catch (const video_probe_detail::BitsFormat&) {
        return std::nullopt;
    }
}

std::optional<VideoProbe> parseVideoMoov(const QByteArray& moov, qint64 fileLength, std::optional<QString> container) {
    try {
        video_probe_detail::Parser parser(moov);
        return parser.moov(fileLength, container);
    } catch (const video_probe_detail::Overflow&) {
        return std::nullopt;
    }
}

// The reader is held by reference and must live until the task ends. Early returns hand back the
// probe as filled so far, so length and container can be known for a file that couldn't be parsed.
QCoro::Task<VideoProbe> probeVideo(Mp4ByteReader& reader) {
    VideoProbe probe;
    try {
        probe.bytes = reader.length();
        const QByteArray head = reader.read(0, 16);
        if (head.size() < 12 || head.mid(4, 4) != "ftyp") co_return probe;
        probe.container = sniffVideoExt(head);
        const auto moov = findMp4Box(reader, probe.bytes);
        if (!moov) co_return probe;
        const qint64 size = moov->end - moov->start;
        if (size > video_probe_detail::kMoovMax) co_return probe;
        const QByteArray payload = reader.read(moov->start, size);
        // A short read would cut boxes in the middle, so nothing is parsed.
        if (payload.size() < size) co_return probe;
        std::optional<VideoProbe> parsed;
        if (size > video_probe_detail::kInlineMax) {
            const qint64 length = probe.bytes;
            const std::optional<QString> container = probe.container;
            // The worker gets its own copies and never touches the reader.
            auto work = QtConcurrent::run([payload, length, container] { return parseVideoMoov(payload, length, container); });
            parsed = co_await work;
        } else {
            parsed = parseVideoMoov(payload, probe.bytes, probe.container);
        }
        if (parsed) co_return std::move(*parsed);
    } catch (...) {
        // A failure in the reader or parser becomes an unreadable probe instead of an exception
        // for the caller.
        probe.readable = false;
    }
    co_return probe;
}

}  // namespace zk
