// Avatars of the signed-in user, of other users and of groups: bytes in a
// 16 MiB memory layer, a copy on disk in the account-scoped "avatar" partition
// under the picture's file key, the own avatar's file key in a key record of
// the local database, one fetch per user or group at a time, failed fetches
// remembered for 300 s, and a revision counter that tells components to load
// again. All state lives for the process; every failure ends quietly.
#pragma once

#include "core/cache/byte_lru.h"
#include "core/clock.h"
#include "core/rx.h"
#include "core/util/ttl_map.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class FileService;
class SqliteLocalDatabase;

// The "avatar" partition of the scoped media cache as the avatar cache uses it.
class AvatarDisk {
public:
    using Validate = std::function<bool(const QByteArray&)>;
    virtual ~AvatarDisk() = default;
    virtual QCoro::Task<bool> ready(QString account) = 0;
    // Stored bytes only (never downloads); none when missing or refused by valid.
    virtual QCoro::Task<std::optional<QByteArray>> read(QString fileKey, QString account, Validate valid) = 0;
    virtual QCoro::Task<> write(QString fileKey, QByteArray bytes, QString account) = 0;
    virtual QCoro::Task<> remove(QString fileKey, QString account) = 0;
    virtual QCoro::Task<> removeScope(QString account) = 0;
};

// What the cache reaches of the rest of the app; start-up fills it.
struct AvatarCacheHooks {
    // The open local database; null until local storage is ready.
    std::function<SqliteLocalDatabase*()> database;
    // The signed-in account's serial number; "" when none.
    std::function<QString()> currentAccount;
    // The file service; null: nothing is downloaded.
    FileService* files = nullptr;
    // The disk partition; null: avatars live in memory only.
    AvatarDisk* disk = nullptr;
    std::function<bool()> mediaEnabled;
};

class AvatarCache : public QObject {
    Q_OBJECT
public:
    using OnBytes = std::function<void(const QByteArray&)>;
    using Now = TtlMap<QString, QString>::Now;
    static constexpr qint64 kMemoryBytes = 16 * 1024 * 1024;
    static constexpr qint64 kMissMs = 300'000;

    // now: the clock of the remembered misses.
    explicit AvatarCache(AvatarCacheHooks hooks, Now now = [] { return std::chrono::steady_clock::now(); },
                         QObject* parent = nullptr);

    // The own avatar of user: what memory or disk holds at once, then the newest
    // upload when it differs (once per session).
    QCoro::Task<> loadOwn(QString user, OnBytes onBytes);
    QCoro::Task<> loadPeer(QString user, QString fileKey, OnBytes onBytes);
    QCoro::Task<> loadGroup(QString groupId, QString fileKey, OnBytes onBytes);
    // Keeps bytes as user's picture under fileKey (memory, disk and key record).
    QCoro::Task<> store(QString user, QString fileKey, QByteArray bytes);
    std::optional<QByteArray> held(const QString& key);
    bool hasInMemory(const QString& key, const QString& fileKey) const;
    QCoro::Task<> clear(QString user);
    QCoro::Task<QString> cachedKeyFor(QString user);
    QCoro::Task<> clearAccount(QString account);
    void forSession();
    void forgetMiss(const QString& user);
    static bool looksLikeImage(const QByteArray& bytes);

    const Rx<int>& revision() const { return m_revision; }

private:
    Rx<int> m_revision{0};
    struct Inflight;

    QCoro::Task<> loadKeyed(QString key, QString fileKey, bool group, QString id, OnBytes onBytes);
    QCoro::Task<> revalidate(QString user, OnBytes onBytes);
    QCoro::Task<> downloadOwn(QString user, QString fileKey, OnBytes onBytes);
    QCoro::Task<std::optional<QByteArray>> fetchPeer(QString key, QString fileKey, bool group, QString id);
    QCoro::Task<std::optional<QByteArray>> readDisk(QString fileKey);
    QCoro::Task<bool> diskReady(QString account);
    QString recordName(const QString& user) const;
    std::optional<QString> readRecord(const QString& user);
    QString currentAccount() const;

    AvatarCacheHooks m_hooks;
    ByteLru m_bytes{kMemoryBytes};
    QHash<QString, QString> m_keys;
    QSet<QString> m_revalidated;
    QHash<QString, std::shared_ptr<Inflight>> m_peerInflight;
    TtlMap<QString, QString>::Now m_missingNow;
    TtlMap<QString, QString> m_missing;
};

}  // namespace zk
