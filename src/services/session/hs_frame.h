// The frames of the session key exchange.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace zk {

// The server's HS frame: "HS", a 16-bit big-endian payload length, the payload
// (sealed under the session key, may be empty), then the token bytes.
struct HsFrame {
    QByteArray payload;
    QByteArray tokenBytes;

    // base64url of the token bytes without "=".
    QString token() const;
};

std::optional<HsFrame> parseHsFrame(const QByteArray& bytes);

// The server's KE frame split into its parts.
struct KeFrame {
    int kexAlgoId = 0;
    int handshakeSignAlgoId = 0;
    int cryptoAlgoId = 0;
    int passAlgoId = 0;
    int hashAlgoId = 0;
    QByteArray serverValue;
    QByteArray signedPart;  // bytes 0 .. 40+m
    QByteArray signature;
};

// None unless the frame begins with "KE" and is long enough for its stated value.
std::optional<KeFrame> parseKeFrame(const QByteArray& bytes);

// "HS", the client value's length, the value and the sealed device proof.
QByteArray buildClientHsFrame(const QByteArray& clientValue, const QByteArray& sealedProof);

}  // namespace zk
