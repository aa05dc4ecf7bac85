// What the IM engine uses of end-to-end encryption (sealing, opening, the own
// keys, group keys, device-key signatures, diagnostics), the IM media cache and
// its prefetching: one set of ports for the service, the sending and the
// opening side. The encryption layer fills them at start-up; until it does, the
// engine treats keys as not ready (nothing leaves unsealed, texts wait in the
// outbox), opens nothing, caches nothing it would have to forget and verifies
// no device key.
#pragma once

#include "models/chat/im/chat_message.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class ImE2E {
public:
    virtual ~ImE2E() = default;

    // --- own keys
    // True when this device's keys are ready for the signed-in account (made,
    // loaded and uploaded as needed); false when nobody is signed in or they
    // cannot be set up. Called again it uploads this device's key again.
    virtual QCoro::Task<bool> ensureKeys() = 0;
    // Drops the identity keys, account id and device id held in memory.
    virtual void forget() = 0;
    // This device's id; "" before it has one.
    virtual QCoro::Task<QString> myDeviceId() = 0;
    // This device's identity public key; "" when none is loaded.
    virtual QString myDeviceIdentityPub() = 0;
    // The account identity public key; "" when none is set up.
    virtual QString myAccountIdentityPub() = 0;

    // --- sealing
    // An envelope of content for every recipient ("sn:deviceid" to device public key); none on failure.
    virtual QCoro::Task<std::optional<QByteArray>> seal(QString content, QMap<QString, QString> recipients) = 0;
    // A group envelope sealed with the group's current key; none on failure.
    virtual QCoro::Task<std::optional<QByteArray>> sealGroup(QString content, QByteArray key, QString keyId) = 0;

    // --- opening
    // The key id of a group envelope; none for anything else.
    virtual std::optional<QString> groupKeyIdOf(const QByteArray& cipher) = 0;
    virtual QCoro::Task<std::optional<QString>> openGroup(QByteArray cipher, QByteArray key) = 0;
    virtual bool isEnvelope(const QByteArray& cipher) = 0;
    virtual QString senderKeyOf(const QByteArray& cipher) = 0;
    virtual QCoro::Task<std::optional<QString>> open(QByteArray cipher, QString deviceId, QString mySn) = 0;
    // The recipients an envelope lists ("sn:deviceid" or a bare device id).
    virtual QStringList deviceIdsOf(const QByteArray& cipher) = 0;

    // --- keys of accounts
    // Of a set of device keys (sorted, joined, hashed); "" for none.
    virtual QString fingerprint(const QStringList& deviceKeys) = 0;
    // The code two users compare, the same on both sides.
    virtual QString safetyCode(const QString& myIdentityPub, const QString& peerIdentityPub) = 0;
};

// A group's current key for sending.
struct GroupKey {
    QByteArray key;
    QString keyId;
};

class ImGroupKeys {
public:
    virtual ~ImGroupKeys() = default;
    // Empties every in-memory group-key cache.
    virtual void clear() = 0;
    // Drops the group's cached current send key and its fetch time: the next
    // group send fetches the group's key state again.
    virtual void invalidate(const QString& groupId) = 0;
    // The group's current key for sending; none when no key can be had.
    virtual QCoro::Task<std::optional<GroupKey>> forSend(QString groupId) = 0;
    // The group key of a key id; none when unknown, denied or cooling down.
    virtual QCoro::Task<std::optional<QByteArray>> forOpen(QString groupId, QString keyId, bool live) = 0;
};

class ImAccountIdentity {
public:
    virtual ~ImAccountIdentity() = default;
    // Whether sig is the account identity key's signature over the sn, the
    // device id and the device public key; false on any error.
    virtual QCoro::Task<bool> verifyDeviceKey(QString identityPub, QString sn, QString deviceId, QString devicePub,
                                              QString sig) = 0;
};

class E2eDiag {
public:
    virtual ~E2eDiag() = default;
    // "group" for a key beginning "2:", else "direct".
    static QString kindOf(const QString& convKey) {
        return convKey.startsWith(QLatin1String("2:")) ? QStringLiteral("group") : QStringLiteral("direct");
    }
    // Records a decryption diagnostic (rate-limited by the implementation); never throws.
    virtual void note(const QString& kind, const QString& reason) = 0;
};

class ImMedia {
public:
    virtual ~ImMedia() = default;
    // Each completes normally on any error; the engine does not wait for them.
    virtual void forgetItem(const QString& convKey, const QString& messageId) = 0;
    virtual void forgetMessage(const ChatMessage& message, const QString& convKey) = 0;
    virtual void forgetConv(const QString& convKey) = 0;
    virtual void forgetUpTo(const QString& convKey, const QString& floorId) = 0;
};

// Background fetching of the media of incoming messages: attached to the
// engine's announced messages at start-up.
class ImMediaPrefetch {
public:
    virtual ~ImMediaPrefetch() = default;
    virtual void onMessage(const ChatMessage& message) = 0;
};

// The encryption layer's parts as the engine holds them; any may be null.
struct ImE2EPorts {
    ImE2E* e2e = nullptr;
    ImGroupKeys* groupKeys = nullptr;
    ImAccountIdentity* identity = nullptr;
    E2eDiag* diag = nullptr;
    ImMedia* media = nullptr;
    ImMediaPrefetch* prefetch = nullptr;
};

}  // namespace zk
