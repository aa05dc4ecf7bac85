// Reading duration and picture size from an MP4/QuickTime header without
// loading the whole video: only the box headers and the "moov" box are read.
#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace zk {

class VideoSource;

struct Mp4Meta {
    int durationSec = 0;  // whole seconds, rounded
    int width = 0;        // of the first video track, as displayed (0 when none)
    int height = 0;
    bool operator==(const Mp4Meta&) const = default;
};

// Random access to the bytes of one file.
class Mp4ByteReader {
public:
    virtual ~Mp4ByteReader() = default;
    virtual qint64 length() const = 0;
    // Up to count bytes from pos; throws on a read error.
    virtual QByteArray read(qint64 pos, qint64 count) = 0;
};

// An open video file and its length.
class FileMp4Reader : public Mp4ByteReader {
public:
    FileMp4Reader(VideoSource& source, qint64 length) : m_source(source), m_length(length) {}
    qint64 length() const override { return m_length; }
    QByteArray read(qint64 pos, qint64 count) override;

private:
    VideoSource& m_source;
    qint64 m_length;
};

// A "moov" box larger than this is not read.
inline constexpr qint64 kMp4MoovMaxBytes = 32LL * 1024 * 1024;

// The header facts of an MP4 file, or none when it has no readable "moov" box
// with a movie header. Read errors give none.
std::optional<Mp4Meta> readMp4Meta(Mp4ByteReader& reader);

}  // namespace zk
