#include "platform/keys/key_bytes.h"

#include <sodium.h>

namespace zk::keybytes {

void wipe(QByteArray& bytes) {
    // In place: a detach would zero a fresh copy and leave the shared buffer as it was.
    // A literal or raw view has no buffer of its own and is only let go.
    if (!bytes.isEmpty() && bytes.data_ptr().isMutable())
        sodium_memzero(const_cast<char*>(bytes.constData()), static_cast<size_t>(bytes.size()));
    bytes = QByteArray();
}

void wipe(QString& text) {
    if (!text.isEmpty() && text.data_ptr().isMutable())
        sodium_memzero(const_cast<QChar*>(text.constData()), static_cast<size_t>(text.size()) * sizeof(QChar));
    text = QString();
}

void release(QByteArray& bytes) {
    if (bytes.data_ptr().isShared())
        bytes = QByteArray();
    else
        wipe(bytes);
}

void release(QString& text) {
    if (text.data_ptr().isShared())
        text = QString();
    else
        wipe(text);
}

QByteArray ownCopy(const QByteArray& bytes) { return QByteArray(bytes.constData(), bytes.size()); }

void wipe(std::string& bytes) {
    if (!bytes.empty()) sodium_memzero(bytes.data(), bytes.size());
    bytes.clear();
}

void wipe(const ByteSlices& slices) {
    for (const ByteSlice& slice : slices) {
        QByteArray shared = slice.buffer();
        wipe(shared);
    }
}

// The text forms of secrets pass through a byte buffer of their own: zero-filled here.
QString toBase64(const QByteArray& bytes) {
    QByteArray text = bytes.toBase64();
    QString out = QString::fromLatin1(text);
    wipe(text);
    return out;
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
    if (!result) {
        wipe(result.decoded);
        throw CryptoFormatError("Invalid base64");
    }
    return std::move(*result);
}

QByteArray fromBase64(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() > 0x7f) throw CryptoFormatError("Invalid base64 character");
    }
    QByteArray latin = text.toLatin1();
    WipeGuard guard(latin);
    return fromBase64(latin);
}

QString toHex(const QByteArray& bytes) {
    QByteArray text = bytes.toHex();
    QString out = QString::fromLatin1(text);
    wipe(text);
    return out;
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
