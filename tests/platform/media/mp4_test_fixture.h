// Builders of small MP4 files for the header-reader tests.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QtEndian>

#include <algorithm>
#include <optional>

namespace zk::mp4_fixture {

// MP4 stores integers big-endian: 0x200 becomes the bytes 00 00 02 00.
inline QByteArray u32(quint32 v) {
    QByteArray b(4, '\0');
    qToBigEndian(v, b.data());
    return b;
}
inline QByteArray u64(quint64 v) {
    QByteArray b(8, '\0');
    qToBigEndian(v, b.data());
    return b;
}
// The size field counts its own 8 header bytes, so a 100-byte body gives 108. The type is appended
// as a C string and must be exactly four characters for the layout to hold.
inline QByteArray box(const char* type, const QByteArray& body) { return u32(quint32(8 + body.size())) + type + body; }

inline QByteArray mvhd(quint32 timescale, quint64 duration, int version = 0) {
    // The version sits in the top byte of the first word, with the flags below it: version 1 gives
    // 01 00 00 00.
    QByteArray b = u32(quint32(version) << 24);
    // Version 1 widens the two times and the duration to 64 bits but leaves the timescale at 32.
    // In version 0 the duration is cut to 32 bits, so longer values need version 1.
    if (version == 1)
        b += u64(0) + u64(0) + u32(timescale) + u64(duration);
    else
        b += u32(0) + u32(0) + u32(timescale) + u32(quint32(duration));
    b += QByteArray(80, '\0');
    return box("mvhd", b);
}

// A track header whose matrix turns the picture by the given quarter turns.
inline QByteArray tkhd(int width, int height, int quarterTurns = 0, int version = 0) {
    // 1.0 in 16.16 fixed point.
    const qint32 one = 0x10000;
    const qint32 rot[4][4] = {{one, 0, 0, one}, {0, one, -one, 0}, {-one, 0, 0, -one}, {0, -one, one, 0}};
    // The modulo wraps 4 back to 0, but a negative turn count would stay negative, so callers pass
    // 0 or more.
    const auto& m = rot[quarterTurns % 4];
    QByteArray b = u32(quint32(version) << 24);
    // Times, track id, reserved word and duration: five 32-bit words in version 0, while version 1
    // widens three of them to 64 bits, 12 bytes more.
    b += QByteArray(version == 1 ? 32 : 20, '\0');
    b += QByteArray(16, '\0');
    // The matrix is stored row by row with a third column between the pairs; its last entry is
    // 2.30 fixed point, where 0x40000000 is 1.0.
    b += u32(quint32(m[0])) + u32(quint32(m[1])) + u32(0) + u32(quint32(m[2])) + u32(quint32(m[3])) + u32(0) +
         u32(0) + u32(0) + u32(0x40000000);
    // Sizes are 16.16 fixed point as well, so 1920 is written as 0x07800000.
    b += u32(quint32(width) << 16) + u32(quint32(height) << 16);
    return box("tkhd", b);
}

// The 13 zeros are 12 reserved bytes and the terminator of an empty name.
inline QByteArray hdlr(const char* kind) { return box("hdlr", u32(0) + u32(0) + kind + QByteArray(13, '\0')); }
inline QByteArray trak(const QByteArray& header, const char* kind) {
    return box("trak", header + box("mdia", hdlr(kind)));
}
inline QByteArray ftyp() { return box("ftyp", QByteArray("isom") + u32(0x200) + "isomiso2mp41"); }

// Sample entries, their configuration boxes and the media boxes of a track.
inline QByteArray avcC(int profile, const QByteArray& spsNal) {
    // The bytes are appended one by one because a C string would end at the first zero. The SPS
    // length takes two bytes, high byte first, and the closing zero says that no PPS follows.
    return box("avcC", QByteArray::fromHex("01") + char(profile) + char(0) + char(40) + char(0xFF) + char(0xE1) +
                           u32(0).left(0) + char(spsNal.size() >> 8) + char(spsNal.size() & 0xFF) +
                           spsNal + char(0));
}

inline QByteArray visualEntry(const char* codec, int w, int h, const QByteArray& children) {
    // Fixed part of a video sample entry; width and height lie at offsets 24 and 26, high byte
    // first, so 1280 is stored as 05 00. Child boxes must start right after these 78 bytes.
    QByteArray p(78, '\0');
    p[24] = char(w >> 8);
    p[25] = char(w & 0xFF);
    p[26] = char(h >> 8);
    p[27] = char(h & 0xFF);
    return box(codec, p + children);
}

inline QByteArray esds(int objectType, std::optional<int> aot) {
    QByteArray dec = QByteArray(1, char(objectType)) + QByteArray(12, '\0');
    // The audio object type fills the top five bits of its byte, so 2 becomes 0x10. Without a
    // value the whole descriptor is left out.
    if (aot) dec += QByteArray(1, char(5)) + char(2) + char(*aot << 3) + char(0);
    // Descriptor lengths are written as one byte, which works below 128. With an object type
    // given, dec has 13 + 4 = 17 bytes and es has 3 + 2 + 17 = 22.
    QByteArray es = QByteArray::fromHex("0000") + char(0) + QByteArray(1, char(4)) + char(dec.size()) + dec;
    return box("esds", u32(0) + QByteArray(1, char(3)) + char(es.size()) + es);
}

inline QByteArray audioEntry(const char* codec, const QByteArray& children) { return box(codec, QByteArray(28, '\0') + children); }

inline QByteArray mdhd(quint32 timescale, quint32 duration) {
    return box("mdhd", u32(0) + u32(0) + u32(0) + u32(timescale) + u32(duration) + u32(0));
}

// Each pair is a sample count and the duration of each of those samples in media timescale units.
inline QByteArray stts(const QList<QPair<quint32, quint32>>& entries) {
    QByteArray b = u32(0) + u32(entries.size());
    for (const auto& [n, d] : entries) b += u32(n) + u32(d);
    return box("stts", b);
}

inline QByteArray track(const char* handler, const QByteArray& header, const QByteArray& media, const QByteArray& entry,
                 const QByteArray& times = {}) {
    // An empty entry leaves out the whole stsd box instead of writing one without entries.
    const QByteArray stsd = entry.isEmpty() ? QByteArray() : box("stsd", u32(0) + u32(1) + entry);
    return box("trak", header + box("mdia", media + hdlr(handler) +
                                                box("minf", box("stbl", stsd + times))));
}

// A whole file: one video track (H.264 Main unless told otherwise, 30 fps for
// the given seconds), AAC-LC audio when asked, and an "mdat" box that pads it
// to at least minBytes.
struct VideoFileSpec {
    const char* brand = "isom";
    const char* codec = "avc1";
    int seconds = 10;
    int width = 1280;
    int height = 720;
    bool audio = true;
    qint64 minBytes = 0;
    QByteArray extraBoxes{};  // more boxes in the sample entry (colour, for example)
};
inline QByteArray videoFile(const VideoFileSpec& s) {
    // Durations are computed in 32 bits; the largest product, secs * 48000, fits up to 89478
    // seconds.
    const auto secs = quint32(s.seconds);
    const QByteArray config = QByteArray(s.codec) == "avc1" ? avcC(77, {}) : QByteArray();
    // The three durations must agree. For 10 seconds, 300 samples of 1000 units make 300000 units,
    // which at 30000 units a second is 10 seconds again.
    QByteArray moov = mvhd(1000, secs * 1000) +
                      track("vide", tkhd(s.width, s.height), mdhd(30000, secs * 30000),
                            visualEntry(s.codec, s.width, s.height, config + s.extraBoxes), stts({{secs * 30, 1000}}));
    // The audio track gets no tkhd box, since its header argument is empty.
    if (s.audio) moov += track("soun", {}, mdhd(48000, secs * 48000), audioEntry("mp4a", esds(0x40, 2)));
    const QByteArray head = box("ftyp", QByteArray(s.brand) + u32(0x200) + "isomavc1") + box("moov", moov);
    // The 8 is the mdat header. A head that already exceeds minBytes leaves the padding at 0, and
    // an empty mdat is still written.
    const qint64 pad = std::max<qint64>(0, s.minBytes - head.size() - 8);
    return head + box("mdat", QByteArray(int(pad), 'm'));
}

}  // namespace zk::mp4_fixture
