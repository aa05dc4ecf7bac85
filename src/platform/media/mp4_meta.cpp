/*
 * Extracts the duration and displayed picture size of an MP4 file from its "moov" box. readMp4Meta
 * finds that box, loads its payload into memory and passes it to parseMoov, which takes the
 * duration from "mvhd" and the size from the first track accepted as video. Box offsets inside the
 * helpers count from the start of that payload, not of the file. The helpers read bytes without
 * bounds checks of their own, so each caller compares the box length first.
 */
#include "platform/media/mp4_meta.h"

#include "platform/media/mp4_boxes.h"
#include "platform/media/video_playback.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace zk {

namespace mp4_meta_detail {

using Box = Mp4BoxRef;

quint32 be32(const QByteArray& b, qint64 at) {
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(b.constData()) + at);
}
quint64 be64(const QByteArray& b, qint64 at) {
    return qFromBigEndian<quint64>(reinterpret_cast<const uchar*>(b.constData()) + at);
}

// The direct children of [from, to) in buf.
QList<Box> children(const QByteArray& buf, qint64 from, qint64 to) {
    QList<Box> out;
    Mp4Children walk(buf, from, to);
    while (const auto box = walk.next()) out << *box;
    return out;
}

// Looks at direct children only and returns the first match; the result's offsets refer to buf,
// not to the parent.
std::optional<Box> child(const QByteArray& buf, const Box& parent, const char* type) {
    for (const Box& b : children(buf, parent.start, parent.end))
        if (b.is(type)) return b;
    return std::nullopt;
}

std::optional<int> durationOf(const QByteArray& buf, const Box& mvhd) {
    const qint64 len = mvhd.end - mvhd.start;
    if (len < 4) return std::nullopt;
    const int version = uchar(buf.at(mvhd.start));
    quint64 timescale = 0, duration = 0;
    if (version == 1) {
        if (len < 4 + 16 + 4 + 8) return std::nullopt;
        timescale = be32(buf, mvhd.start + 20);
        duration = be64(buf, mvhd.start + 24);
    } else {
        if (len < 4 + 8 + 4 + 4) return std::nullopt;
        timescale = be32(buf, mvhd.start + 12);
        duration = be32(buf, mvhd.start + 16);
    }
    // A zero timescale gives a duration of 0, not none, so parseMoov can still report the picture
    // size.
    if (timescale == 0) return 0;
    const double secs = std::round(double(duration) / double(timescale));
    // Converting a double beyond the int range is undefined, so the value is clamped first. Before
    // that, 2500 units at a timescale of 1000 are 2.5 seconds and round to 3.
    return secs > double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(secs);
}

// Width and height of a track header as displayed (turned by 90 or 270 degrees
// when the matrix says so).
std::optional<std::pair<int, int>> sizeOf(const QByteArray& buf, const Box& tkhd) {
    const qint64 len = tkhd.end - tkhd.start;
    if (len < 4) return std::nullopt;
    const int version = uchar(buf.at(tkhd.start));
    // version/flags, times, track id, reserved, duration; then reserved(8),
    // layer, group, volume, reserved (8), matrix (36), width, height.
    const qint64 matrixAt = tkhd.start + 4 + (version == 1 ? 32 : 20) + 16;
    if (matrixAt + 36 + 8 > tkhd.end) return std::nullopt;
    // The matrix entries are signed fixed-point numbers; only their ratio matters for the angle,
    // so they are not scaled.
    const auto a = qint32(be32(buf, matrixAt));
    const auto b = qint32(be32(buf, matrixAt + 4));
    // The size is 16.16 fixed point, and the shift drops the fraction: 0x07800000 becomes 1920.
    int width = int(be32(buf, matrixAt + 36) >> 16);
    int height = int(be32(buf, matrixAt + 40) >> 16);
    int degrees = int(std::lround(std::atan2(double(b), double(a)) * 180.0 / M_PI));
    // Brings atan2's range of -180 to 180 into 0 to 359, so -90 becomes 270.
    degrees = ((degrees % 360) + 360) % 360;
    // Rounds to the nearest quarter turn: 270 gives 315 / 90 = 3, which swaps the sides, while 350
    // gives 395 / 90 = 4 and wraps to 0.
    const int quarter = ((degrees + 45) / 90) % 4;
    if (quarter == 1 || quarter == 3) std::swap(width, height);
    return std::pair{width, height};
}

// Whether the track is a video track: its handler says "vide"; a track
// without a handler counts when its header has a picture size.
bool isVideoTrack(const QByteArray& buf, const Box& trak, const std::pair<int, int>& size) {
    if (const auto mdia = child(buf, trak, "mdia")) {
        if (const auto hdlr = child(buf, *mdia, "hdlr")) {
            // The handler type sits after 8 bytes, so 12 are needed. Once a handler exists it
            // decides alone, and the picture size is not consulted.
            if (hdlr->end - hdlr->start < 12) return false;
            return std::memcmp(buf.constData() + hdlr->start + 8, "vide", 4) == 0;
        }
    }
    return size.first > 0 && size.second > 0;
}

std::optional<Mp4Meta> parseMoov(const QByteArray& buf) {
    Box moov;
    moov.start = 0;
    moov.end = buf.size();
    std::optional<int> duration;
    std::optional<std::pair<int, int>> video;
    for (const Box& b : children(buf, moov.start, moov.end)) {
        if (b.is("mvhd") && !duration) {
            // A malformed "mvhd" leaves the duration unset, so a later one can still supply it.
            duration = durationOf(buf, b);
        } else if (b.is("trak") && !video) {
            const auto tkhd = child(buf, b, "tkhd");
            // A track without a header is passed over, and the search goes on with the next one.
            if (!tkhd) continue;
            const auto size = sizeOf(buf, *tkhd);
            if (size && isVideoTrack(buf, b, *size)) video = size;
        }
    }
    // The duration is required but a video track is not: without one, width and height keep the
    // defaults of Mp4Meta.
    if (!duration) return std::nullopt;
    Mp4Meta meta;
    meta.durationSec = *duration;
    if (video) {
        meta.width = video->first;
        meta.height = video->second;
    }
    return meta;
}

}  // namespace mp4_meta_detail

QByteArray FileMp4Reader::read(qint64 pos, qint64 count) { return m_source.readAt(pos, count); }

// Every failure, including an exception from the reader, becomes none, so callers cannot tell a
// read error from a file without usable metadata.
std::optional<Mp4Meta> readMp4Meta(Mp4ByteReader& reader) {
    try {
        const qint64 end = reader.length();
        const auto moov = findMp4Box(reader, end);
        if (!moov) return std::nullopt;
        const qint64 bodyLen = moov->end - moov->start;
        // The limit covers the header too and is tested before the read, so a huge declared size
        // never leads to a huge allocation.
        if (moov->end - moov->at > kMp4MoovMaxBytes) return std::nullopt;
        const QByteArray body = reader.read(moov->start, bodyLen);
        // A short read is refused because the parser takes the buffer's size as the extent of the
        // box.
        if (body.size() != bodyLen) return std::nullopt;
        return mp4_meta_detail::parseMoov(body);
    } catch (...) {
        return std::nullopt;
    }
}

}  // namespace zk
