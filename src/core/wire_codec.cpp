/*
 * Packs a JSON map and blobs into one buffer and takes it apart again. encode() sums the exact
 * size first, then fills the buffer front to back; decode() walks it with one cursor that
 * readPart() moves past each part. Any part that does not fit makes the whole decode fail.
 */
#include "core/wire_codec.h"

#include <QtEndian>

#include <limits>
#include <stdexcept>

namespace zk {

namespace wire_detail {
constexpr char kVersion = 1;

void putLength(char* at, qsizetype n) {
    if (n < 0 || static_cast<quint64>(n) > std::numeric_limits<quint32>::max()) {
        throw std::length_error("wire part too large");
    }
    qToBigEndian<quint32>(static_cast<quint32>(n), at);
}

// Reads one length-prefixed part at pos; false when it does not fit.
bool readPart(QByteArrayView bytes, qsizetype& pos, QByteArrayView& part) {
    // Compares against the bytes left rather than adding to pos, so a huge claimed length cannot
    // overflow the sum.
    if (bytes.size() - pos < 4) return false;
    const quint32 n = qFromBigEndian<quint32>(bytes.data() + pos);
    pos += 4;
    if (static_cast<quint64>(bytes.size() - pos) < n) return false;
    part = bytes.sliced(pos, static_cast<qsizetype>(n));
    pos += static_cast<qsizetype>(n);
    return true;
}
}  // namespace wire_detail

QByteArray WireCodec::encode(const Json& map, const QList<QByteArray>& blobs) {
    const QByteArray json = jsonBytes(map);
    // Five is the version byte plus the JSON's 4-byte length: 2 bytes of JSON and one 3-byte blob
    // give 5 + 2 + 4 + 3 = 14.
    qsizetype total = 5 + json.size();
    for (const QByteArray& b : blobs) total += 4 + b.size();
    QByteArray out(total, Qt::Uninitialized);
    char* p = out.data();
    p[0] = wire_detail::kVersion;
    wire_detail::putLength(p + 1, json.size());
    memcpy(p + 5, json.constData(), static_cast<size_t>(json.size()));
    qsizetype pos = 5 + json.size();
    for (const QByteArray& b : blobs) {
        wire_detail::putLength(p + pos, b.size());
        pos += 4;
        if (!b.isEmpty()) memcpy(p + pos, b.constData(), static_cast<size_t>(b.size()));
        pos += b.size();
    }
    return out;
}

bool WireCodec::isEncoded(QByteArrayView bytes) { return bytes.size() > 4 && bytes[0] == wire_detail::kVersion; }

std::optional<WireMessage> WireCodec::decode(const QByteArray& bytes) {
    const QByteArrayView all(bytes);
    if (!isEncoded(all)) return std::nullopt;
    qsizetype pos = 1;
    QByteArrayView jsonPart;
    if (!wire_detail::readPart(all, pos, jsonPart)) return std::nullopt;
    WireMessage msg;
    // An empty JSON part is accepted and leaves map as the default empty object.
    if (!jsonPart.isEmpty()) {
        try {
            // Strict UTF-8: the parser rejects malformed sequences.
            Json j = Json::parse(jsonPart.begin(), jsonPart.end());
            if (!j.is_object()) return std::nullopt;
            msg.map = std::move(j);
        } catch (const Json::exception&) {
            return std::nullopt;
        }
    }
    // Must end exactly on the last byte: one to three stray bytes cannot hold a length, so
    // readPart() fails.
    while (pos < all.size()) {
        QByteArrayView blob;
        if (!wire_detail::readPart(all, pos, blob)) return std::nullopt;
        msg.blobs.append(ByteSlice(bytes, blob.data() - all.data(), blob.size()));
    }
    return msg;
}

}  // namespace zk
