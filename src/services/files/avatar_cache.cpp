#include "services/files/avatar_cache.h"

#include "core/json.h"
#include "core/async_util.h"
#include "platform/db/sqlite_local_database.h"
#include "services/files/file_service.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace zk {

namespace avatar_cache_detail {

bool starts(const QByteArray& b, const char* text, qsizetype at = 0) {
    const qsizetype n = qsizetype(qstrlen(text));
    return b.size() >= at + n && std::memcmp(b.constData() + at, text, size_t(n)) == 0;
}

}  // namespace avatar_cache_detail

struct AvatarCache::Inflight {
    bool settled = false;
    std::optional<QByteArray> value;
    FlightSignal done;
};

AvatarCache::AvatarCache(AvatarCacheHooks hooks, Now now, QObject* parent)
    : QObject(parent), m_hooks(std::move(hooks)), m_missingNow(std::move(now)), m_missing(m_missingNow) {}

bool AvatarCache::looksLikeImage(const QByteArray& b) {
    using avatar_cache_detail::starts;
    if (b.size() < 8) return false;
    return starts(b, "\x89PNG") || starts(b, "\xFF\xD8\xFF") || starts(b, "GIF") || starts(b, "BM") ||
           (b.size() >= 12 && starts(b, "RIFF") && starts(b, "WEBP", 8));
}

QString AvatarCache::currentAccount() const {
    return m_hooks.currentAccount ? m_hooks.currentAccount() : QString();
}

QString AvatarCache::recordName(const QString& user) const {
    const QString account = currentAccount();
    if (account.isEmpty()) return {};
    return QStringLiteral("avatar:") + account + QStringLiteral(":key:") + user;
}

std::optional<QString> AvatarCache::readRecord(const QString& user) {
    SqliteLocalDatabase* db = m_hooks.database ? m_hooks.database() : nullptr;
    const QString name = recordName(user);
    if (!db || name.isEmpty()) return std::nullopt;
    try {
        const std::optional<Json> rec = db->get(name);
        if (rec && rec->contains("filekey") && (*rec)["filekey"].is_string())
            return toQString((*rec)["filekey"].get<std::string>());
    } catch (...) {
    }
    return std::nullopt;
}

QCoro::Task<bool> AvatarCache::diskReady(QString account) {
    if (account.isEmpty() || !m_hooks.disk) co_return false;
    try {
        const bool ready = co_await m_hooks.disk->ready(account);
        co_return ready;
    } catch (...) {
        co_return false;
    }
}

QCoro::Task<std::optional<QByteArray>> AvatarCache::readDisk(QString fileKey) {
    QPointer<AvatarCache> guard = this;
    const QString account = currentAccount();
    const bool ready = co_await diskReady(account);
    if (!guard || !ready) co_return std::nullopt;
    try {
        auto task = m_hooks.disk->read(fileKey, account, &AvatarCache::looksLikeImage);
        std::optional<QByteArray> bytes = co_await task;
        co_return bytes;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<> AvatarCache::loadOwn(QString user, OnBytes onBytes) {
    QPointer<AvatarCache> guard = this;
    if (user.isEmpty() || !m_hooks.database || !m_hooks.database()) co_return;
    if (std::optional<QByteArray> held = m_bytes.get(user)) {
        onBytes(*held);
        co_await revalidate(user, onBytes);
        co_return;
    }
    const QString fileKey = readRecord(user).value_or(QString());
    if (!fileKey.isEmpty()) {
        std::optional<QByteArray> bytes = co_await readDisk(fileKey);
        if (!guard) co_return;
        if (bytes && !bytes->isEmpty()) {
            m_bytes.put(user, *bytes);
            m_keys.insert(user, fileKey);
            onBytes(*bytes);
            co_await revalidate(user, onBytes);
            co_return;
        }
    }
    m_revalidated.insert(user);
    FileService* files = m_hooks.files;
    if (!files) co_return;
    const QList<FileRecord> newest = co_await files->list();
    if (!guard || newest.isEmpty()) co_return;
    co_await downloadOwn(user, newest.first().filekey, onBytes);
}

QCoro::Task<> AvatarCache::revalidate(QString user, OnBytes onBytes) {
    QPointer<AvatarCache> guard = this;
    if (m_revalidated.contains(user)) co_return;
    m_revalidated.insert(user);
    FileService* files = m_hooks.files;
    if (!files) co_return;
    const QList<FileRecord> newest = co_await files->list();
    if (!guard || newest.isEmpty() || newest.first().filekey == m_keys.value(user)) co_return;
    co_await downloadOwn(user, newest.first().filekey, onBytes);
}

QCoro::Task<> AvatarCache::downloadOwn(QString user, QString fileKey, OnBytes onBytes) {
    QPointer<AvatarCache> guard = this;
    FileService* files = m_hooks.files;
    if (!files || fileKey.isEmpty()) co_return;
    // An avatar is never larger than its sort allows; a larger body is stopped.
    FileService::DownloadOptions options;
    options.maxBytes = FileSort::maxSizeOf(QStringLiteral("avatar"));
    const std::optional<QByteArray> bytes = co_await files->download(fileKey, options);
    if (!guard || !bytes || bytes->isEmpty()) co_return;
    co_await store(user, fileKey, *bytes);
    if (!guard) co_return;
    onBytes(*bytes);
}

QCoro::Task<> AvatarCache::store(QString user, QString fileKey, QByteArray bytes) {
    QPointer<AvatarCache> guard = this;
    if (user.isEmpty() || fileKey.isEmpty() || !looksLikeImage(bytes)) co_return;
    const QString old = m_keys.value(user);
    m_bytes.put(user, bytes);
    m_keys.insert(user, fileKey);
    m_revalidated.insert(user);
    try {
        const QString account = currentAccount();
        const bool ready = co_await diskReady(account);
        if (!guard) co_return;
        if (ready) co_await m_hooks.disk->write(fileKey, bytes, account);
        if (!guard) co_return;
        SqliteLocalDatabase* db = m_hooks.database ? m_hooks.database() : nullptr;
        const QString name = recordName(user);
        if (db && !name.isEmpty()) db->insert(name, Json{{"filekey", toStd(fileKey)}});
        if (ready && !old.isEmpty() && old != fileKey) co_await m_hooks.disk->remove(old, account);
    } catch (...) {
    }
}

std::optional<QByteArray> AvatarCache::held(const QString& key) { return m_bytes.get(key); }

bool AvatarCache::hasInMemory(const QString& key, const QString& fileKey) const {
    return m_bytes.containsKey(key) && m_keys.value(key) == fileKey && !fileKey.isEmpty();
}

QCoro::Task<> AvatarCache::loadPeer(QString user, QString fileKey, OnBytes onBytes) {
    QString key = user;
    return loadKeyed(std::move(key), std::move(fileKey), false, std::move(user), std::move(onBytes));
}

QCoro::Task<> AvatarCache::loadGroup(QString groupId, QString fileKey, OnBytes onBytes) {
    QString key = QStringLiteral("g:") + groupId;
    return loadKeyed(std::move(key), std::move(fileKey), true, std::move(groupId), std::move(onBytes));
}

QCoro::Task<> AvatarCache::loadKeyed(QString key, QString fileKey, bool group, QString id, OnBytes onBytes) {
    QPointer<AvatarCache> guard = this;
    if (id.isEmpty() || fileKey.isEmpty()) co_return;
    if (m_keys.value(key) == fileKey) {
        if (std::optional<QByteArray> held = m_bytes.get(key)) {
            onBytes(*held);
            co_return;
        }
    }
    if (m_missing.get(key) == fileKey) co_return;
    std::shared_ptr<Inflight> flight = m_peerInflight.value(key);
    if (!flight) {
        flight = std::make_shared<Inflight>();
        m_peerInflight.insert(key, flight);
        auto work = fetchPeer(key, fileKey, group, id);
        QCoro::connect(std::move(work), this, [this, guard, flight, key](std::optional<QByteArray> bytes) {
            if (guard && m_peerInflight.value(key) == flight) m_peerInflight.remove(key);
            flight->value = std::move(bytes);
            flight->settled = true;
            Q_EMIT flight->done.done();
        });
    }
    if (!flight->settled) co_await qCoro(&flight->done, &FlightSignal::done);
    if (!guard) co_return;
    if (flight->value && !flight->value->isEmpty()) {
        onBytes(*flight->value);
    } else {
        m_missing.set(key, fileKey, std::chrono::milliseconds(kMissMs));
    }
}

QCoro::Task<std::optional<QByteArray>> AvatarCache::fetchPeer(QString key, QString fileKey, bool group, QString id) {
    QPointer<AvatarCache> guard = this;
    std::optional<QByteArray> stored = co_await readDisk(fileKey);
    if (!guard) co_return std::nullopt;
    if (stored && looksLikeImage(*stored)) {
        m_bytes.put(key, *stored);
        m_keys.insert(key, fileKey);
        co_return stored;
    }
    FileService* files = m_hooks.files;
    if (!files) co_return std::nullopt;
    std::optional<QByteArray> bytes;
    if (group) {
        bytes = co_await files->downloadGroupAvatar(id);
    } else {
        bytes = co_await files->downloadAvatar(id);
    }
    if (!guard || !bytes || bytes->isEmpty()) co_return std::nullopt;
    co_await store(key, fileKey, *bytes);
    co_return bytes;
}

QCoro::Task<> AvatarCache::clear(QString user) {
    QPointer<AvatarCache> guard = this;
    if (user.isEmpty()) co_return;
    QString fileKey = m_keys.take(user);
    m_bytes.remove(user);
    m_revalidated.remove(user);
    if (fileKey.isEmpty()) fileKey = co_await cachedKeyFor(user);
    if (!guard) co_return;
    try {
        const QString account = currentAccount();
        if (!fileKey.isEmpty()) {
            const bool ready = co_await diskReady(account);
            if (!guard) co_return;
            if (ready) co_await m_hooks.disk->remove(fileKey, account);
            if (!guard) co_return;
        }
        SqliteLocalDatabase* db = m_hooks.database ? m_hooks.database() : nullptr;
        const QString name = recordName(user);
        if (db && !name.isEmpty()) db->remove(name);
    } catch (...) {
    }
}

QCoro::Task<QString> AvatarCache::cachedKeyFor(QString user) {
    co_return readRecord(user).value_or(QString());
}

QCoro::Task<> AvatarCache::clearAccount(QString account) {
    QPointer<AvatarCache> guard = this;
    if (account.isEmpty()) co_return;
    if (m_hooks.disk && m_hooks.mediaEnabled && m_hooks.mediaEnabled()) {
        try {
            co_await m_hooks.disk->removeScope(account);
        } catch (...) {
        }
        if (!guard) co_return;
    }
    SqliteLocalDatabase* db = m_hooks.database ? m_hooks.database() : nullptr;
    if (db) {
        try {
            db->deleteByPrefix(QStringLiteral("avatar:") + account + QLatin1Char(':'));
        } catch (...) {
        }
    }
    if (account == currentAccount()) forSession();
}

void AvatarCache::forSession() {
    const bool held = m_missing.length() > 0 || !m_keys.isEmpty();
    m_bytes.clear();
    m_keys.clear();
    m_revalidated.clear();
    m_peerInflight.clear();
    m_missing = TtlMap<QString, QString>(m_missingNow);
    if (held) m_revision.set(m_revision.get() + 1);
}

void AvatarCache::forgetMiss(const QString& user) {
    if (m_missing.remove(user)) m_revision.set(m_revision.get() + 1);
}

}  // namespace zk
