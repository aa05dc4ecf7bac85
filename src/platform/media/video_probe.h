// What a picked or transcoded video is, read from its box headers and "moov"
// box without decoding a frame: container, first video track (codec, profile,
// depth, chroma, colour, HDR and Dolby Vision markers, size, rotation, frame
// rates), audio codecs and duration; and whether every player takes it as it is.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class Mp4ByteReader;

enum class VideoHdr { none, pq, hlg, other };

struct VideoAudioTrack {
    QString codec = QStringLiteral("unknown");
    std::optional<int> objectType;
    std::optional<int> audioObjectType;
    bool isAacLc() const;
    QString label() const;
    bool operator==(const VideoAudioTrack&) const = default;
};

struct VideoProbe {
    bool readable = false;
    qint64 bytes = 0;
    std::optional<QString> container;
    std::optional<QString> codec;
    std::optional<int> profile;
    std::optional<int> bitDepth;
    std::optional<int> chroma;
    std::optional<int> primaries;
    std::optional<int> matrix;
    VideoHdr hdr = VideoHdr::none;
    bool dolbyVision = false;
    std::optional<int> dvProfile;
    QList<VideoAudioTrack> audio;
    int entryWidth = 0;
    int entryHeight = 0;
    int trackWidth = 0;
    int trackHeight = 0;
    int rotation = 0;
    std::optional<double> fps;
    std::optional<double> peakFps;
    bool vfr = false;
    double duration = 0;

    int width() const;
    int height() const;
    int longEdge() const;
    std::optional<qint64> bitrate() const;
    QString summary() const;
    QString toString() const;
};

enum class VideoIssue {
    unreadable,
    container,
    noVideo,
    videoCodec,
    h264Profile,
    bitDepth,
    chroma,
    hdr,
    dolbyVision,
    colorSpace,
    resolution,
    frameRateUnknown,
    frameRate,
    peakFrameRate,
    audioCodec,
    durationUnknown,
};

QString videoIssueName(VideoIssue issue);

struct VideoVerdict {
    QList<VideoIssue> issues;
    bool ok() const { return issues.isEmpty(); }
    QString toString() const;
};

struct H264Sps {
    int bitDepth = 8;
    int chroma = 1;
    std::optional<int> primaries;
    std::optional<int> transfer;
    std::optional<int> matrix;
    int profile = 0;
};

QCoro::Task<VideoProbe> probeVideo(Mp4ByteReader& reader);
// The parse of a "moov" payload; none when it overflows its budget or holds neither track nor duration.
std::optional<VideoProbe> parseVideoMoov(const QByteArray& moov, qint64 fileLength, std::optional<QString> container);
VideoVerdict judgeUniversal(const VideoProbe& probe);
// An SPS NAL unit's profile, depth, chroma and colour; none when it is cut
// off or names a chroma format or bit depth no stream has.
std::optional<H264Sps> parseH264Sps(const QByteArray& nal);

}  // namespace zk
