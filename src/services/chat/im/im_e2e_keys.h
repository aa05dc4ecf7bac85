// The own end-to-end keys of the IM engine: this installation's X25519 device
// key per account, the account's Ed25519 identity (only on the installation
// that made it), sealing and opening direct envelopes, and the decryption
// diagnostics. Seeds live in the secure key store and nowhere else; memory
// holds the one account's keys that are in use.
#pragma once

#include "core/async_util.h"
#include "crypto/im_envelope.h"
#include "services/chat/im/im_e2e.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ImRepository;
class SecureKeyStorage;

using ImE2ELog = std::function<void(const QString&)>;

// This installation's device key for one account at a time.
class E2eIdentity {
public:
    E2eIdentity(std::shared_ptr<SecureKeyStorage> store, im_envelope::RandomSource random, ImE2ELog log);
    ~E2eIdentity();

    static QString entryOf(const QString& sn) { return QStringLiteral("im_e2e:") + sn; }

    // Loads the key of the store entry, making and storing a seed when the entry
    // is missing or empty. False on a store failure or a stored seed that does
    // not decode (that entry is then left as it is).
    QCoro::Task<bool> ensure(QString entry);
    // The 32-byte agreement with a peer device key (base64); none without a
    // loaded key or for a key that is not one.
    std::optional<QByteArray> shared(const QString& peerPublic) const;
    // Clears memory, then deletes the entry.
    QCoro::Task<> wipe(QString entry);
    void clear();

    bool loaded() const { return !m_private.isEmpty(); }
    QString publicKey() const { return m_public; }
    QString entry() const { return m_entry; }
    const QByteArray& privateKey() const { return m_private; }

private:
    std::shared_ptr<SecureKeyStorage> m_store;
    im_envelope::RandomSource m_random;
    ImE2ELog m_log;
    QByteArray m_private;
    QString m_public;
    QString m_entry;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// The account's identity key: loaded when this installation stores it.
class E2eAccountIdentity : public ImAccountIdentity {
public:
    E2eAccountIdentity(std::shared_ptr<SecureKeyStorage> store, ImE2ELog log);
    ~E2eAccountIdentity() override;

    static QString storeKey(const QString& sn) { return QStringLiteral("e2e_account_identity_") + sn; }
    // sn "|" device id "|" device public key, as UTF-8, nothing trimmed.
    static QByteArray signedBytes(const QString& sn, const QString& deviceId, const QString& devicePub);

    // Whether the identity of sn is loaded (read from the store when needed).
    QCoro::Task<bool> ensure(QString sn);
    // The identity public key of sn, made and stored when the store has none; "" on failure.
    QCoro::Task<QString> createIfAbsent(QString sn);
    // A signature over the device key, made only with the identity loaded for
    // that same sn; "" otherwise.
    QString signDeviceKey(const QString& sn, const QString& deviceId, const QString& devicePub);
    QCoro::Task<bool> verifyDeviceKey(QString identityPub, QString sn, QString deviceId, QString devicePub,
                                      QString sig) override;
    bool verifyDeviceKeyNow(const QString& identityPub, const QString& sn, const QString& deviceId,
                            const QString& devicePub, const QString& sig) const;
    // Of a text beginning "shopev1|", with the identity loaded for sn; "" otherwise.
    QString signEvidence(const QString& sn, const QString& text);
    QCoro::Task<> wipe(QString sn);
    void clear();

    // Whether the loaded identity is sn's (the device may approve others of sn).
    bool loadedFor(const QString& sn) const { return !sn.isEmpty() && !m_seed.isEmpty() && m_entry == storeKey(sn); }
    QString publicKey() const { return m_public; }

private:
    std::shared_ptr<SecureKeyStorage> m_store;
    ImE2ELog m_log;
    QByteArray m_seed;
    QString m_public;
    QString m_entry;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

// Decryption diagnostics: one report per kind and reason each 30 s, the
// repeats in between counted into the next.
class E2eDiagReporter : public E2eDiag {
public:
    struct Report {
        QString stage;
        QString code;
        QString line;
    };
    // clock: epoch milliseconds; report: where a line goes (the app's
    // diagnostics when empty).
    explicit E2eDiagReporter(std::function<qint64()> clock, std::function<void(const Report&)> report = {});

    void note(const QString& kind, const QString& reason) override { note(kind, reason, 0); }
    void note(const QString& kind, const QString& reason, int state);

    static QString line(const QString& kind, const QString& reason, int skipped, int state);
    // The value as it is when known, else "other".
    static QString safe(const QString& value);

private:
    std::function<qint64()> m_clock;
    std::function<void(const Report&)> m_report;
    QHash<QString, qint64> m_last;
    QHash<QString, int> m_skipped;
};

struct ImE2EKeysDeps {
    std::shared_ptr<SecureKeyStorage> store;
    ImRepository* repo = nullptr;
    std::function<QString()> mySn;
    im_envelope::RandomSource random;  // empty: the system's
    ImE2ELog log;
};

class ImE2EKeys : public ImE2E {
public:
    explicit ImE2EKeys(ImE2EKeysDeps deps);
    ~ImE2EKeys() override;

    static QString envKey(const QString& sn, const QString& deviceId) { return sn + u':' + deviceId; }

    // --- ImE2E
    QCoro::Task<bool> ensureKeys() override;
    void forget() override;
    QCoro::Task<QString> myDeviceId() override;
    QString myDeviceIdentityPub() override { return m_device.publicKey(); }
    QString myAccountIdentityPub() override { return m_account.publicKey(); }
    QCoro::Task<std::optional<QByteArray>> seal(QString content, QMap<QString, QString> recipients) override;
    QCoro::Task<std::optional<QByteArray>> sealGroup(QString content, QByteArray key, QString keyId) override;
    std::optional<QString> groupKeyIdOf(const QByteArray& cipher) override;
    QCoro::Task<std::optional<QString>> openGroup(QByteArray cipher, QByteArray key) override;
    bool isEnvelope(const QByteArray& cipher) override;
    QString senderKeyOf(const QByteArray& cipher) override;
    QCoro::Task<std::optional<QString>> open(QByteArray cipher, QString deviceId, QString mySn) override;
    QStringList deviceIdsOf(const QByteArray& cipher) override;
    QString fingerprint(const QStringList& deviceKeys) override;
    QString safetyCode(const QString& myIdentityPub, const QString& peerIdentityPub) override;

    // Erases sn's stored device and account seeds (memory first).
    QCoro::Task<> wipe(QString sn);

    // --- for approving another device of the account
    // The id the server gave this installation at the last upload; "" before.
    QString deviceId() const { return m_deviceId; }
    // Whether this installation holds sn's account identity (loading it when stored).
    QCoro::Task<bool> canApprove(QString sn) { return m_account.ensure(std::move(sn)); }
    QString signDeviceKey(const QString& sn, const QString& deviceId, const QString& devicePub) {
        return m_account.signDeviceKey(sn, deviceId, devicePub);
    }
    E2eAccountIdentity& account() { return m_account; }
    E2eIdentity& device() { return m_device; }

private:
    QCoro::Task<bool> ensureFor(QString sn);
    void log(const QString& line) const;

    ImE2EKeysDeps m_deps;
    E2eIdentity m_device;
    E2eAccountIdentity m_account;
    QString m_deviceId;
    KeyedSingleFlight<QString, bool> m_flights;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

}  // namespace zk
