// What the IM engine uses of end-to-end encryption, the IM media cache and its
// prefetching. The encryption layer fills these ports at start-up; until it
// does, the engine treats keys as not ready (nothing leaves unsealed, texts
// wait in the outbox), caches nothing it would have to forget and verifies no
// device key.
#pragma once

#include "models/im/chat_message.h"

#include <QString>

#include <qcoro/qcorotask.h>

namespace zk {

class ImE2E {
public:
    virtual ~ImE2E() = default;
    // True when this device's keys are ready for the signed-in account (made,
    // loaded and uploaded as needed); false when nobody is signed in or they
    // cannot be set up. Called again it uploads this device's key again.
    virtual QCoro::Task<bool> ensureKeys() = 0;
    // Drops the identity keys, account id and device id held in memory.
    virtual void forget() = 0;
};

class ImGroupKeys {
public:
    virtual ~ImGroupKeys() = default;
    // Empties every in-memory group-key cache.
    virtual void clear() = 0;
    // Drops the group's cached current send key and its fetch time.
    virtual void invalidate(const QString& groupId) = 0;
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
