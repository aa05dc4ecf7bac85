/*
 * Splits the server's binary KE and HS frames and builds the client's HS frame. The parsers check
 * the stated 16-bit length against the bytes present before they cut anything, and answer none for
 * a short frame.
 */
#include "services/session/hs_frame.h"

#include <stdexcept>

namespace zk {

namespace hs_frame_detail {
// The casts keep bytes from 0x80 up from turning negative where char is signed: 0x01 0x80 gives
// 256 + 128 = 384. The caller makes sure that at + 1 exists.
int be16At(const QByteArray& b, int at) {
    return (static_cast<quint8>(b.at(at)) << 8) | static_cast<quint8>(b.at(at + 1));
}
}  // namespace hs_frame_detail

QString HsFrame::token() const {
    return QString::fromLatin1(tokenBytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals))
        .remove(QLatin1Char('='));
}

std::optional<HsFrame> parseHsFrame(const QByteArray& bytes) {
    if (bytes.size() <= 3 || !bytes.startsWith("HS")) return std::nullopt;
    const int length = hs_frame_detail::be16At(bytes, 2);
    if (bytes.size() < length + 4) return std::nullopt;
    return HsFrame{bytes.mid(4, length), bytes.mid(4 + length)};
}

std::optional<KeFrame> parseKeFrame(const QByteArray& bytes) {
    if (bytes.size() < 9 || !bytes.startsWith("KE")) return std::nullopt;
    const int m = hs_frame_detail::be16At(bytes, 7);
    // The value starts at byte 9 and 32 more signed bytes follow it: m = 100 needs 141 bytes, and
    // the signature is what comes after them, possibly empty.
    if (bytes.size() < m + 41) return std::nullopt;
    KeFrame f;
    f.kexAlgoId = static_cast<quint8>(bytes.at(2));
    f.handshakeSignAlgoId = static_cast<quint8>(bytes.at(3));
    f.cryptoAlgoId = static_cast<quint8>(bytes.at(4));
    f.passAlgoId = static_cast<quint8>(bytes.at(5));
    f.hashAlgoId = static_cast<quint8>(bytes.at(6));
    f.serverValue = bytes.mid(9, m);
    f.signedPart = bytes.left(41 + m);
    f.signature = bytes.mid(41 + m);
    return f;
}

QByteArray buildClientHsFrame(const QByteArray& clientValue, const QByteArray& sealedProof) {
    // A longer value would lose its high bits in the two length bytes.
    if (clientValue.size() > 0xFFFF) throw std::length_error("key-agreement value longer than 65535 bytes");
    QByteArray out("HS");
    out.append(static_cast<char>((clientValue.size() >> 8) & 0xFF));
    out.append(static_cast<char>(clientValue.size() & 0xFF));
    out.append(clientValue);
    out.append(sealedProof);
    return out;
}

}  // namespace zk
