// Error types and byte helpers shared by the key backends and the crypto core:
// strict Base64, zero-filling of secret buffers, hexadecimal.
#pragma once

#include "core/byte_slice.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <string>

namespace zk {

// An argument that the operation cannot take (unknown algorithm, empty password...).
class CryptoArgumentError : public std::invalid_argument {
public:
    using std::invalid_argument::invalid_argument;
};

// A length or index outside what the data allows (too short to split off a tag...).
class CryptoRangeError : public std::out_of_range {
public:
    using std::out_of_range::out_of_range;
};

// Text that is not valid Base64, UTF-8 or JSON.
class CryptoFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An AEAD tag that does not match: wrong key or changed data.
class CryptoAuthError : public std::runtime_error {
public:
    CryptoAuthError() : std::runtime_error("authentication failed") {}
};

// A failure of an underlying cryptographic library (OpenSSL, PQClean...).
class CryptoLibraryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// An operation of a scheme that this build does not offer.
class UnimplementedError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace keybytes {

// Fills the buffer with zeros where it is (not optimised away), so every copy
// sharing it sees zeros, and empties it.
void wipe(QByteArray& bytes);
void wipe(QString& text);
void wipe(std::string& bytes);
// Zero-fills, in place, the whole buffer each slice lies in (a reply's opened
// plaintext, header and map included): for the holder done with the blobs,
// after which every slice and copy sharing those buffers reads zeros.
void wipe(const ByteSlices& slices);
// For a copy handed in by value: zero-filled when this is the buffer's last
// holder, else only let go (the holder that still has it wipes it where it dies).
void release(QByteArray& bytes);
void release(QString& text);
// A copy in a buffer of its own, for a holder whose wipe must not reach the original.
QByteArray ownCopy(const QByteArray& bytes);

// Standard Base64 with "=" padding; decoding refuses anything else with CryptoFormatError.
QString toBase64(const QByteArray& bytes);
QByteArray fromBase64(const QString& text);
QByteArray fromBase64(const QByteArray& text);

// Lowercase hexadecimal, two digits a byte.
QString toHex(const QByteArray& bytes);

// Random bytes from the system CSPRNG.
QByteArray random(int n);

}  // namespace keybytes

// Keeps a secret buffer and zero-fills it when the scope ends, on every path.
class WipeGuard {
public:
    explicit WipeGuard(QByteArray& bytes) : m_bytes(bytes) {}
    ~WipeGuard() { keybytes::wipe(m_bytes); }
    WipeGuard(const WipeGuard&) = delete;
    WipeGuard& operator=(const WipeGuard&) = delete;

private:
    QByteArray& m_bytes;
};

}  // namespace zk
