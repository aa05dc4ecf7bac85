/*
 * Walks ISO media boxes by reading each header, checking its size against the enclosing range and
 * jumping to the box's end. mp4BoxAt decodes one header and serves both Mp4Children, which
 * iterates over a buffer in memory, and findMp4Box, which reads headers through a reader. All
 * offsets share the base of `at`, so a returned box can be used directly as the range for the next
 * walk.
 */
#include "platform/media/mp4_boxes.h"

#include "platform/media/mp4_meta.h"

#include <QtEndian>

#include <algorithm>

namespace zk {

namespace mp4_boxes_detail {
quint32 be32(const char* p) { return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(p)); }
quint64 be64(const char* p) { return qFromBigEndian<quint64>(reinterpret_cast<const uchar*>(p)); }
}  // namespace mp4_boxes_detail

// For example, a size field of 24 at offset 100 gives a payload from 108 to 124, and the next box
// starts at 124.
std::optional<Mp4BoxRef> mp4BoxAt(const QByteArray& head, qint64 at, qint64 end) {
    using namespace mp4_boxes_detail;  // NOLINT: two byte readers of this unit
    if (head.size() < 8 || end - at < 8) return std::nullopt;
    Mp4BoxRef box;
    std::memcpy(box.type, head.constData() + 4, 4);
    const quint32 size32 = be32(head.constData());
    quint64 size = size32;
    qint64 header = 8;
    if (size32 == 1) {
        if (head.size() < 16) return std::nullopt;
        size = be64(head.constData() + 8);
        // The limit also keeps the later cast to qint64 from going negative.
        if (size >= kMp4MaxBoxSize) return std::nullopt;
        header = 16;
    } else if (size32 == 0) {
        size = quint64(end - at);
    }
    // A size below its own header would let a walk stand still or go backwards. Comparing with end
    // - at, not at + size, avoids overflow.
    if (size < quint64(header) || size > quint64(end - at)) return std::nullopt;
    box.at = at;
    box.start = at + header;
    box.end = at + qint64(size);
    return box;
}

std::optional<Mp4BoxRef> Mp4Children::next() {
    if (m_stopped || m_end - m_at < 8) return std::nullopt;
    // When m_end lies past the buffer, this can fall below 8 or even below zero, hence the test
    // before the header is decoded.
    const qint64 avail = std::min<qint64>(16, std::min<qint64>(m_end, m_bytes.size()) - m_at);
    const auto box = avail >= 8 ? mp4BoxAt(QByteArray::fromRawData(m_bytes.constData() + m_at, avail), m_at,
                                           std::min<qint64>(m_end, m_bytes.size()))
                                : std::nullopt;
    if (!box) {
        // The position does not move after a bad header, so the flag keeps later calls returning
        // none.
        m_stopped = true;
        return std::nullopt;
    }
    m_at = box->end;
    return box;
}

// Reads at most 16 bytes per box, so a large media payload ahead of the wanted box is skipped
// without loading it.
std::optional<Mp4BoxRef> findMp4Box(Mp4ByteReader& reader, qint64 fileLength, const char* type) {
    qint64 at = 0;
    for (int seen = 0; seen < kMp4MaxTopBoxes && fileLength - at >= 8; ++seen) {
        const QByteArray head = reader.read(at, std::min<qint64>(16, fileLength - at));
        if (head.size() < 8) return std::nullopt;
        const auto box = mp4BoxAt(head, at, fileLength);
        if (!box) return std::nullopt;
        if (box->is(type)) return box;
        at = box->end;
    }
    return std::nullopt;
}

std::optional<Mp4Duration> mp4MvhdDuration(const QByteArray& bytes, qint64 start, qint64 end) {
    using namespace mp4_boxes_detail;  // NOLINT: two byte readers of this unit
    end = std::min<qint64>(end, bytes.size());
    const qint64 len = end - start;
    if (len <= 0) return std::nullopt;
    const char* p = bytes.constData() + start;
    Mp4Duration d;
    if (uchar(p[0]) == 1) {
        if (len < 32) return std::nullopt;
        // Version 1 has 4 bytes of version and flags and two 8-byte times, which puts the
        // timescale at 20; version 0 has 4-byte times, which puts it at 12.
        d.timescale = be32(p + 20);
        d.duration = be64(p + 24);
        if (d.duration >= kMp4MaxBoxSize) return std::nullopt;
    } else {
        if (len < 20) return std::nullopt;
        d.timescale = be32(p + 12);
        d.duration = be32(p + 16);
    }
    // Callers can divide by the timescale of any returned result.
    if (d.timescale == 0) return std::nullopt;
    return d;
}

}  // namespace zk
