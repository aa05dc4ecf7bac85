// The one walker of ISO base media boxes, shared by the header reader and the
// video probe: box headers with 32- and 64-bit sizes, a size of 0 running to
// the end of the enclosing range, and hard limits for hostile files.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <cstring>
#include <optional>
#include <utility>

namespace zk {

class Mp4ByteReader;

// One box: its type, where its payload starts and where the box ends.
struct Mp4BoxRef {
    char type[4] = {};
    qint64 at = 0;  // where its header starts
    qint64 start = 0;
    qint64 end = 0;
    bool is(const char* t) const { return std::memcmp(type, t, 4) == 0; }
    qint64 size() const { return end - start; }
};

// A 64-bit size at or above this is refused (larger than any real file).
inline constexpr quint64 kMp4MaxBoxSize = quint64(1) << 53;
// Top-level boxes looked at while searching for one.
inline constexpr int kMp4MaxTopBoxes = 10000;

// The header at `at`; head holds the bytes from there (8, or 16 for a 64-bit
// size), end is where the enclosing range ends. None for an invalid header.
std::optional<Mp4BoxRef> mp4BoxAt(const QByteArray& head, qint64 at, qint64 end);

// The boxes between start and end of bytes, one at a time; stops at the first invalid header.
class Mp4Children {
public:
    Mp4Children(const QByteArray& bytes, qint64 start, qint64 end) : m_bytes(bytes), m_at(start), m_end(end) {}
    std::optional<Mp4BoxRef> next();

private:
    const QByteArray& m_bytes;
    qint64 m_at;
    qint64 m_end;
    bool m_stopped = false;
};

// The first top-level box of that type, or none. Read errors pass on.
std::optional<Mp4BoxRef> findMp4Box(Mp4ByteReader& reader, qint64 fileLength,
                                                    const char* type = "moov");

struct Mp4Duration {
    quint32 timescale = 0;
    quint64 duration = 0;
};
// (timescale, duration) of an "mvhd" or "mdhd" payload, or none.
std::optional<Mp4Duration> mp4MvhdDuration(const QByteArray& bytes, qint64 start, qint64 end);

}  // namespace zk
