// The decoders of a private picture's bytes: one capped for a page (1600 on
// the longer side), one for the full-window viewer (2048). Both read the same
// buffer through QImageReader's scaled size, so a large photo is never decoded
// whole, and neither keeps anything: no QPixmapCache, no disk. The shop's
// private pictures and the staff document reviews show through these.
#pragma once

#include <QByteArray>
#include <QImage>

#include <array>

namespace zk {

struct KycImageProvider {
    const QByteArray* bytes = nullptr;  // borrowed: valid while its holder keeps them
    int cap = 0;

    // A null image when the bytes are no picture.
    QImage decode() const;
    bool operator==(const KycImageProvider&) const = default;
};

inline constexpr int kKycPageSide = 1600;
inline constexpr int kKycViewerSide = 2048;

// The page's decoder, then the viewer's.
std::array<KycImageProvider, 2> kycImageProviders(const QByteArray& bytes);

// Zero-fills the bytes where they are (every copy sharing the buffer sees
// zeros) and empties them. Nothing decoded from them is cached, so nothing
// else needs dropping.
void wipeKycImage(QByteArray& bytes);

}  // namespace zk
