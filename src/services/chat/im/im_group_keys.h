// The group content keys of this device: the key to send a group message with
// (reused while fresh, kept under the server's hold on a stale key, otherwise
// a new one made and handed to every member device), and the key a received
// message names (cached by id, fetched once however many messages ask, with
// denials and cool-downs so that a key the server will not give costs no
// requests). One object per process, on the event loop; times come from the
// TimeSource it is built with.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/result.h"
#include "services/chat/im/im_e2e.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class ImRepository;

// A device's copy of a group key is the key's base64 text sealed to that one
// device; the device key agreement behind it is the E2E layer's.
class ImKeyCopySealer {
public:
    virtual ~ImKeyCopySealer() = default;
    // This installation's device id; "" before it has one.
    virtual QCoro::Task<QString> deviceId() = 0;
    // The copy of keyText for one device (recipient "sn:deviceid"); none on failure.
    virtual QCoro::Task<std::optional<QByteArray>> seal(QString keyText, QString recipient, QString devicePub) = 0;
    // The key text of a copy sealed to this device; none when it does not open.
    virtual QCoro::Task<std::optional<QString>> open(QByteArray copy, QString deviceId, QString mySn) = 0;
};

// The copies through the E2E port: a one-recipient envelope each. The port is
// read at each call, so it may be filled after this is built; none while empty.
class ImE2eKeyCopySealer : public ImKeyCopySealer {
public:
    explicit ImE2eKeyCopySealer(std::function<ImE2E*()> e2e) : m_e2e(std::move(e2e)) {}
    QCoro::Task<QString> deviceId() override;
    QCoro::Task<std::optional<QByteArray>> seal(QString keyText, QString recipient, QString devicePub) override;
    QCoro::Task<std::optional<QString>> open(QByteArray copy, QString deviceId, QString mySn) override;

private:
    std::function<ImE2E*()> m_e2e;
};

// The server's side of group keys.
class ImGroupKeyHttp {
public:
    virtual ~ImGroupKeyHttp() = default;
    // "/im/group/key": the state without a key id, one key with it.
    virtual QCoro::Task<Result> groupKey(QString groupId, QString keyId) = 0;
    // "/im/group/key/devices": one page of member devices.
    virtual QCoro::Task<Result> devices(QString groupId, QString cursor) = 0;
    // "/im/group/key/rotate": one chunk of copies, one per recipient of devs, in order.
    virtual QCoro::Task<Result> rotate(QString groupId, QString keyId, qint64 epoch, QStringList devs,
                                       QList<QByteArray> copies, bool final) = 0;
};

// The calls over the IM repository.
class ImGroupKeyRepoHttp : public ImGroupKeyHttp {
public:
    explicit ImGroupKeyRepoHttp(ImRepository* repo) : m_repo(repo) {}
    QCoro::Task<Result> groupKey(QString groupId, QString keyId) override;
    QCoro::Task<Result> devices(QString groupId, QString cursor) override;
    QCoro::Task<Result> rotate(QString groupId, QString keyId, qint64 epoch, QStringList devs,
                               QList<QByteArray> copies, bool final) override;

private:
    ImRepository* m_repo;
};

struct ImGroupKeysDeps {
    ImGroupKeyHttp* http = nullptr;
    ImKeyCopySealer* sealer = nullptr;
    std::function<E2eDiag*()> diag = [] { return static_cast<E2eDiag*>(nullptr); };
    TimeSource time;
    std::function<QString()> mySn;
    std::function<QByteArray(int)> random;  // secure random bytes; empty: CryptoUtil's
    std::function<void(const QString&)> log = [](const QString&) {};
};

class ImGroupKeysService : public ImGroupKeys {
public:
    static constexpr qint64 kFreshMs = 120'000;
    static constexpr qint64 kHeldFreshMs = 3'000;
    static constexpr qint64 kDenialMs = 3'600'000;
    static constexpr qint64 kCoolBaseMs = 30'000;
    static constexpr qint64 kCoolMaxMs = 600'000;
    static constexpr int kByIdBound = 256;
    static constexpr int kHoldBound = 256;
    static constexpr int kChunk = 512;
    static constexpr int kMaxDevicePages = 64;

    explicit ImGroupKeysService(ImGroupKeysDeps deps);

    void clear() override;
    void invalidate(const QString& groupId) override;
    QCoro::Task<std::optional<GroupKey>> forSend(QString groupId) override;
    QCoro::Task<std::optional<QByteArray>> forOpen(QString groupId, QString keyId, bool live) override;
    // A live message under another key id than the cached sending key: a member rotated.
    void noteObservedKeyId(const QString& groupId, const QString& keyId);

    // Recipient key ("sn:deviceid") to public key of the devices that name all three.
    static QMap<QString, QString> deviceMapOf(const Json& list);
    // At most 512 entries per chunk, in order; one empty chunk for none.
    static QList<QMap<QString, QByteArray>> chunksOf(const QMap<QString, QByteArray>& copies);
    // The wait after n failed fetches in a row: 30 s doubling, at most 600 s.
    static qint64 coolDownMs(int failures);

private:
    struct KeyState {
        QString keyId;
        qint64 memberEpoch = 0;
        QByteArray wrapped;
        bool stale = false;
        qint64 holdMs = 0;
    };

    qint64 now() const { return m_deps.time.clock->nowMs(); }
    void note(const QString& reason);
    bool holdExpired(const QString& k, qint64 holdMs);
    void remember(const QString& groupId, const GroupKey& key);
    void rememberById(const QString& k, const QByteArray& key);
    QCoro::Task<std::optional<QByteArray>> unwrap(QByteArray copy);
    QCoro::Task<std::optional<GroupKey>> rotate(QString groupId, qint64 epoch);
    QCoro::Task<QMap<QString, QString>> deviceKeys(QString groupId);
    QCoro::Task<bool> submit(QString groupId, QString keyId, qint64 epoch, QMap<QString, QByteArray> copies);
    QCoro::Task<std::optional<QByteArray>> openFresh(QString groupId, QString keyId, QString k);

    ImGroupKeysDeps m_deps;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);

    QHash<QString, GroupKey> m_current;
    QHash<QString, qint64> m_since;
    QSet<QString> m_holding;
    QHash<QString, qint64> m_holdSince;
    QStringList m_holdOrder;  // oldest first
    QHash<QString, QByteArray> m_byId;
    QStringList m_byIdOrder;  // least recently used first
    QSet<QString> m_missing;
    QHash<QString, qint64> m_deniedUntil;
    KeyedSingleFlight<QString, std::optional<QByteArray>> m_opening;
    QHash<QString, qint64> m_coolUntil;
    QHash<QString, int> m_coolFails;
    QHash<QString, QByteArray> m_pendingWrap;
};

}  // namespace zk
