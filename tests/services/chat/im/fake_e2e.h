// An E2E layer for tests: one object filling every encryption port.
#pragma once

#include "services/chat/im/im_e2e.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QStringList>

namespace zk::test {

// Seals by prefixing "sealed:" and the sorted recipients; opens what it sealed.
class FakeE2e : public ImE2E, public ImGroupKeys, public ImAccountIdentity, public E2eDiag {
public:
    bool keysReady = true;
    // When false, forSend and forOpen both answer nullopt; sealGroup and openGroup ignore it.
    bool groupKey = true;
    QString deviceId = QStringLiteral("dev-me");
    QString deviceIdentity = QStringLiteral("id-pub");
    QString accountIdentity;
    QStringList notes;
    QStringList invalidated;
    // One recipients map per seal call, in call order, values included; the sealed bytes carry the
    // keys only.
    QList<QMap<QString, QString>> sealedFor;
    QSet<QString> goodSigs;  // signatures that verify

    int forgotten = 0;
    int cleared = 0;

    // Every port filled by this one layer.
    ImE2EPorts ports() { return ImE2EPorts{this, this, this, this, nullptr, nullptr}; }

    QCoro::Task<bool> ensureKeys() override { co_return bool(keysReady); }
    void forget() override { ++forgotten; }
    void clear() override { ++cleared; }
    QCoro::Task<QString> myDeviceId() override { co_return QString(deviceId); }
    QString myDeviceIdentityPub() override { return deviceIdentity; }
    QString myAccountIdentityPub() override { return accountIdentity; }
    // QMap hands out its keys in ascending order, so the bytes do not depend on insertion order:
    // recipients 1002:d1 and 1001:dev-me with "hi" give "sealed:1001:dev-me,1002:d1|hi". Keys must
    // have the form sn:device for open to find them, and hold no comma or bar, which are the
    // separators.
    QCoro::Task<std::optional<QByteArray>> seal(QString content, QMap<QString, QString> recipients) override {
        sealedFor << recipients;
        co_return QByteArray("sealed:") + QStringList(recipients.keys()).join(QLatin1Char(',')).toUtf8() + "|" +
            content.toUtf8();
    }
    QCoro::Task<std::optional<GroupKey>> forSend(QString groupId) override {
        if (!groupKey) co_return std::nullopt;
        co_return GroupKey{QByteArray("gk"), QStringLiteral("k1-") + groupId};
    }
    QCoro::Task<std::optional<QByteArray>> sealGroup(QString content, QByteArray, QString keyId) override {
        co_return QByteArray("group:") + keyId.toUtf8() + "|" + content.toUtf8();
    }
    void invalidate(const QString& groupId) override { invalidated << groupId; }
    // Skips the 6 characters of "group:" and stops at the first bar: in "group:k1-77|hi" the bar
    // is at 11, so 5 characters remain, "k1-77", the id forSend gives for group 77.
    std::optional<QString> groupKeyIdOf(const QByteArray& cipher) override {
        if (!cipher.startsWith("group:")) return std::nullopt;
        return QString::fromUtf8(cipher.mid(6, cipher.indexOf('|') - 6));
    }
    QCoro::Task<std::optional<QByteArray>> forOpen(QString, QString, bool) override {
        if (!groupKey) co_return std::nullopt;
        co_return QByteArray("gk");
    }
    QCoro::Task<std::optional<QString>> openGroup(QByteArray cipher, QByteArray) override {
        co_return QString::fromUtf8(cipher.mid(cipher.indexOf('|') + 1));
    }
    bool isEnvelope(const QByteArray& cipher) override { return cipher.startsWith("sealed:"); }
    // A test names a sender key by appending "#key" to sealed bytes; everything after the first #
    // is the key, and without a # the result is null.
    QString senderKeyOf(const QByteArray& cipher) override {
        return cipher.contains("#") ? QString::fromUtf8(cipher.mid(cipher.indexOf('#') + 1)) : QString();
    }
    // Opens only for a listed sn:device pair, so a device left out of the recipients gets nullopt.
    // The text ends at the first #, where senderKeyOf starts reading: "hi#pub" opens as "hi".
    QCoro::Task<std::optional<QString>> open(QByteArray cipher, QString device, QString mySn) override {
        const QStringList listed = deviceIdsOf(cipher);
        if (!listed.contains(mySn + QLatin1Char(':') + device)) co_return std::nullopt;
        const QByteArray body = cipher.mid(cipher.indexOf('|') + 1);
        co_return QString::fromUtf8(body.left(body.contains('#') ? body.indexOf('#') : body.size()));
    }
    // 7 is the length of "sealed:". An empty head is caught first because splitting an empty
    // string would yield one empty id.
    QStringList deviceIdsOf(const QByteArray& cipher) override {
        const QByteArray head = cipher.mid(7, cipher.indexOf('|') - 7);
        return head.isEmpty() ? QStringList() : QString::fromUtf8(head).split(QLatin1Char(','));
    }
    // The signature alone decides; the other four arguments are ignored.
    QCoro::Task<bool> verifyDeviceKey(QString, QString, QString, QString, QString sig) override {
        co_return goodSigs.contains(sig);
    }
    // Sorting a copy makes the result independent of order: b, a and a, b both give "a+b".
    QString fingerprint(const QStringList& keys) override {
        QStringList sorted = keys;
        sorted.sort();
        return sorted.join(QLatin1Char('+'));
    }
    QString safetyCode(const QString& a, const QString& b) override { return a + QLatin1Char('/') + b; }
    void note(const QString& kind, const QString& reason) override { notes << kind + QLatin1Char(':') + reason; }
};

}  // namespace zk::test
