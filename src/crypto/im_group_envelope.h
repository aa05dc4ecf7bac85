// Group envelopes: a message sealed under a group content key, named by the
// key's id so that a receiver knows which key to fetch. Layout: 0x02 0x02, the
// key id's length (one byte), the key id (UTF-8), then the body sealed as
// CryptoUtil's sealed data with cipher 1 under the decoded key.
// The key travels as the standard base64 text of its 32 bytes: that text is
// also what each device's copy of the key seals.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace zk::im_group_envelope {

constexpr int kKeyBytes = 32;
constexpr int kMaxKeyIdBytes = 255;

// Header and body joined; CryptoArgumentError when the key id is over 255 bytes.
QByteArray encode(const QString& keyId, const QByteArray& body);

// None when text, key or key id is empty, the key is not 32 bytes of base64,
// or the key id is too long; never throws. The body's salt comes from random
// (empty: the system's).
std::optional<QByteArray> seal(const QString& text, const QByteArray& keyBase64, const QString& keyId,
                               const std::function<QByteArray(int)>& random = {});
// None when the bytes are not a group envelope, the key is empty or wrong, or
// the body is not UTF-8 text; never throws.
std::optional<QString> open(const QByteArray& envelope, const QByteArray& keyBase64);

// A fresh group key: base64 text of 32 random bytes.
QByteArray newKey(const std::function<QByteArray(int)>& random);
// A fresh key id: 8 random bytes as 16 lowercase hex characters.
QString newKeyId(const std::function<QByteArray(int)>& random);

}  // namespace zk::im_group_envelope
