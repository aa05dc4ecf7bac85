// What the IM engine asks of end-to-end encryption: sealing for devices and
// groups, opening, and the own keys. The E2E layer fills it; until it does the
// engine holds none, answers "keys not ready" and sends nothing, so no text
// ever leaves unsealed (typed texts wait in the outbox).
#pragma once

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

// A group's current key for sending.
struct ImGroupSendKey {
    QByteArray key;
    QString keyId;
};

class ImE2ePort {
public:
    virtual ~ImE2ePort() = default;

    // --- own keys
    // Makes sure this device's keys exist and are published; false when they cannot be.
    virtual QCoro::Task<bool> ensureKeys() = 0;
    // This device's id; "" before it has one.
    virtual QCoro::Task<QString> myDeviceId() = 0;
    // This device's identity public key; "" when none is loaded.
    virtual QString myDeviceIdentityPub() = 0;
    // The account identity public key; "" when none is set up.
    virtual QString myAccountIdentityPub() = 0;

    // --- sealing
    // An envelope of content for every recipient ("sn:deviceid" to device public key); none on failure.
    virtual QCoro::Task<std::optional<QByteArray>> seal(QString content, QMap<QString, QString> recipients) = 0;
    virtual QCoro::Task<std::optional<ImGroupSendKey>> groupKeyForSend(QString groupId) = 0;
    virtual QCoro::Task<std::optional<QByteArray>> sealGroup(QString content, ImGroupSendKey key) = 0;
    // The next group send fetches the group's key state again.
    virtual void invalidateGroupKey(const QString& groupId) = 0;

    // --- opening
    // The key id of a group envelope; none for anything else.
    virtual std::optional<QString> groupKeyIdOf(const QByteArray& cipher) = 0;
    virtual QCoro::Task<std::optional<QByteArray>> groupKeyForOpen(QString groupId, QString keyId, bool live) = 0;
    virtual QCoro::Task<std::optional<QString>> openGroup(QByteArray cipher, QByteArray key) = 0;
    virtual bool isEnvelope(const QByteArray& cipher) = 0;
    virtual QString senderKeyOf(const QByteArray& cipher) = 0;
    virtual QCoro::Task<std::optional<QString>> open(QByteArray cipher, QString deviceId, QString mySn) = 0;
    // The recipients an envelope lists ("sn:deviceid" or a bare device id).
    virtual QStringList deviceIdsOf(const QByteArray& cipher) = 0;

    // --- keys of accounts
    // Whether the account identity key signed this device key.
    virtual QCoro::Task<bool> verifyDeviceKey(QString identityPub, QString sn, QString deviceId, QString devicePub,
                                              QString sig) = 0;
    // Of a set of device keys (sorted, joined, hashed); "" for none.
    virtual QString fingerprint(const QStringList& deviceKeys) = 0;
    // The code two users compare, the same on both sides.
    virtual QString safetyCode(const QString& myIdentityPub, const QString& peerIdentityPub) = 0;

    // A diagnostic note: kind "direct" or "group", and why a message did not open.
    virtual void note(const QString& kind, const QString& reason) = 0;
};

}  // namespace zk
