// The byte forms of the IM engine's sealed bodies, version 2: a direct
// envelope (a content key wrapped for each recipient device, then the body)
// and a group envelope (the group key's id, then the body). Parsing tells
// sealed bodies from plain ones and reads their parts as views; the direct
// form is also written, sealed and opened here, and the key fingerprints and
// safety codes two users compare are computed here.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>

#include <QStringList>

#include <functional>
#include <optional>

namespace zk {

struct DirectEnvelope {
    QByteArrayView senderKey;  // 32 bytes, X25519
    // Recipient key ("sn:device") to wrapped content key, in order; a repeated
    // recipient replaces the earlier one's value in place.
    QList<QPair<QString, QByteArrayView>> entries;
    QByteArrayView body;
};

struct GroupEnvelope {
    QString keyId;
    QByteArrayView body;
};

namespace im_envelope {

// None for anything that is not a whole direct envelope; never throws. The
// views point into bytes, which must outlive them.
std::optional<DirectEnvelope> parseDirect(QByteArrayView bytes);
std::optional<GroupEnvelope> parseGroup(QByteArrayView bytes);

bool isDirect(QByteArrayView bytes);
// The key id of a group envelope; empty when bytes are not one (or name none).
QString groupKeyIdOf(QByteArrayView bytes);

// Writes a direct envelope in one buffer. CryptoArgumentError when a limit is
// passed: "公钥长度 <n>" (sender key not 32 bytes), "收件设备太多" (over 65,535
// entries), "键或封装件太长" (a recipient key over 255 UTF-8 bytes or a wrapped
// key over 65,535 bytes).
QByteArray encodeDirect(QByteArrayView senderKey, const QList<QPair<QString, QByteArray>>& entries,
                        QByteArrayView body);

// n random bytes; sealing draws its content key and every salt from it.
using RandomSource = std::function<QByteArray(int n)>;
RandomSource systemRandom();

// One recipient device: its recipient key ("sn:device") and X25519 public key.
struct Recipient {
    QString key;
    QByteArray publicKey;
};

// Seals text under a fresh content key wrapped for every recipient whose key
// allows an agreement with senderPrivate (the others are left out). None when
// nobody is left; CryptoArgumentError when a limit is passed.
std::optional<QByteArray> sealDirect(const QString& text, const QByteArray& senderPrivate,
                                     const QByteArray& senderPublic, const QList<Recipient>& recipients,
                                     const RandomSource& random);
// The text of a direct envelope for the device of ownPrivate, found under
// recipientKey or else under the bare device id; none on any failure.
std::optional<QString> openDirect(QByteArrayView envelope, const QByteArray& ownPrivate, const QString& recipientKey,
                                  const QString& deviceId);

// The X25519 public key of a 32-byte private seed.
QByteArray x25519PublicOf(const QByteArray& seed);

// Of a set of public key texts, whatever their order: base64 of the first 16
// bytes of SHA-512 over the sorted keys joined by "|"; "" for none.
QString fingerprint(QStringList keys);
// Twelve groups of five digits from SHA-512 of the two sorted identity keys
// joined by "|"; the same on both sides.
QString safetyCode(const QString& a, const QString& b);

}  // namespace im_envelope

}  // namespace zk
