// Builders of small MP4 files for the header-reader tests.
#pragma once

#include <QByteArray>
#include <QtEndian>

namespace zk::mp4_fixture {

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
inline QByteArray box(const char* type, const QByteArray& body) { return u32(quint32(8 + body.size())) + type + body; }

inline QByteArray mvhd(quint32 timescale, quint64 duration, int version = 0) {
    QByteArray b = u32(quint32(version) << 24);
    if (version == 1)
        b += u64(0) + u64(0) + u32(timescale) + u64(duration);
    else
        b += u32(0) + u32(0) + u32(timescale) + u32(quint32(duration));
    b += QByteArray(80, '\0');
    return box("mvhd", b);
}

// A track header whose matrix turns the picture by the given quarter turns.
inline QByteArray tkhd(int width, int height, int quarterTurns = 0, int version = 0) {
    const qint32 one = 0x10000;
    const qint32 rot[4][4] = {{one, 0, 0, one}, {0, one, -one, 0}, {-one, 0, 0, -one}, {0, -one, one, 0}};
    const auto& m = rot[quarterTurns % 4];
    QByteArray b = u32(quint32(version) << 24);
    b += QByteArray(version == 1 ? 32 : 20, '\0');
    b += QByteArray(16, '\0');
    b += u32(quint32(m[0])) + u32(quint32(m[1])) + u32(0) + u32(quint32(m[2])) + u32(quint32(m[3])) + u32(0) +
         u32(0) + u32(0) + u32(0x40000000);
    b += u32(quint32(width) << 16) + u32(quint32(height) << 16);
    return box("tkhd", b);
}

inline QByteArray hdlr(const char* kind) { return box("hdlr", u32(0) + u32(0) + kind + QByteArray(13, '\0')); }
inline QByteArray trak(const QByteArray& header, const char* kind) {
    return box("trak", header + box("mdia", hdlr(kind)));
}
inline QByteArray ftyp() { return box("ftyp", QByteArray("isom") + u32(0x200) + "isomiso2mp41"); }

}  // namespace zk::mp4_fixture
