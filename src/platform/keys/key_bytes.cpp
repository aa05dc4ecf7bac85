#include "platform/keys/key_bytes.h"

#include <sodium.h>

namespace zk::keybytes {

void wipe(QByteArray& bytes) {
    if (!bytes.isEmpty()) {
        bytes.detach();
        sodium_memzero(bytes.data(), static_cast<size_t>(bytes.size()));
    }
    bytes.clear();
}

void wipe(std::string& bytes) {
    if (!bytes.empty()) sodium_memzero(bytes.data(), bytes.size());
    bytes.clear();
}

QString toBase64(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray fromBase64(const QByteArray& text) {
    // Standard alphabet only, length a multiple of four, padding only at the end.
    if (text.size() % 4 != 0) throw CryptoFormatError("Invalid base64: length is not a multiple of 4");
    qsizetype pad = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text.at(i);
        const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                           c == '+' || c == '/';
        if (c == '=') {
            if (i < text.size() - 2) throw CryptoFormatError("Invalid base64: misplaced padding");
            ++pad;
        } else if (!alpha || pad > 0) {
            throw CryptoFormatError("Invalid base64 character");
        }
    }
    auto result = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!result) throw CryptoFormatError("Invalid base64");
    return *result;
}

QByteArray fromBase64(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() > 0x7f) throw CryptoFormatError("Invalid base64 character");
    }
    return fromBase64(text.toLatin1());
}

QString toHex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex());
}

QByteArray random(int n) {
    QByteArray out(n, Qt::Uninitialized);
    if (n > 0) {
        if (sodium_init() < 0) throw CryptoLibraryError("libsodium cannot be initialised");
        randombytes_buf(out.data(), static_cast<size_t>(n));
    }
    return out;
}

}  // namespace zk::keybytes
