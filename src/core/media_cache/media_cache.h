// The scoped media cache: downloaded and sent media on disk, one MediaCache per
// partition, indexed in the local database, under a byte cap per partition and
// separated per account. Every write, delete and eviction of every cache runs
// in one serial queue; tokens (epoch, account generation, cache generation) and
// doom marks make writes that lost a race with a removal do nothing.
#pragma once

#include "core/async_util.h"
#include "core/media_cache/download_cancel.h"
#include "core/media_cache/media_store_port.h"
#include "core/serial_gate.h"

#include <QByteArray>
#include <QHash>
#include <QIODevice>
#include <QObject>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

namespace zk {

class MediaCache;

// A validator's answer for bytes that are intact but not what the caller asked for.
struct MediaMismatch {};

// Validator answers: an empty std::any means corrupt; MediaMismatch intact but
// unwanted; any other value is valid and handed to the caller.
using MediaValidator = std::function<QCoro::Task<std::any>(const QByteArray&)>;
using MediaPartValidator = std::function<QCoro::Task<std::any>(MediaPartFile&)>;
using MediaProgress = std::function<void(qint64 received, qint64 expected)>;

struct MediaEntryMeta {
    QString grp;
    QString item{};
    qint64 kind = 0;
    bool thumb = false;
    qint64 origin = 0;  // chat: 0 fetched on demand, 1 sent here, 2 prefetched
    bool operator==(const MediaEntryMeta&) const = default;
};

struct MediaTokens {
    qint64 epoch = 0;
    qint64 account = 0;
    qint64 cache = 0;
    bool operator==(const MediaTokens&) const = default;
};

// Makes a write fail once the account or the cache was wiped after it was issued.
class MediaTicket {
public:
    MediaTicket(std::weak_ptr<MediaCache> cache, QString sn, MediaTokens tokens)
        : m_cache(std::move(cache)), m_sn(std::move(sn)), m_tokens(tokens) {}
    bool isCurrent() const;
    const QString& sn() const { return m_sn; }
    const MediaTokens& tokens() const { return m_tokens; }
    std::shared_ptr<MediaCache> cache() const { return m_cache.lock(); }

private:
    std::weak_ptr<MediaCache> m_cache;
    QString m_sn;
    MediaTokens m_tokens;
};

// Keeps eviction away from an entry until released (once).
class MediaLease {
public:
    MediaLease(std::weak_ptr<MediaCache> cache, QString id) : m_cache(std::move(cache)), m_id(std::move(id)) {}
    ~MediaLease() { release(); }
    MediaLease(const MediaLease&) = delete;
    MediaLease& operator=(const MediaLease&) = delete;
    void release();
    bool released() const { return m_released; }
    const QString& id() const { return m_id; }

private:
    std::weak_ptr<MediaCache> m_cache;
    QString m_id;
    bool m_released = false;
};

struct MediaOpen {
    std::unique_ptr<QIODevice> stream;
    std::unique_ptr<MediaLease> lease;  // released by the reader when done
    qint64 size = 0;
};

enum class MediaGetState { ok, gone, failed, cancelled };

struct MediaGetResult {
    MediaGetState state = MediaGetState::failed;
    std::optional<QByteArray> bytes{};
    std::any value{};  // for ok: the validator's answer, true without one
    bool fromCache = false;
    std::optional<FetchResult> fetch{};
};

struct MediaFetchArgs {
    MediaPartFile* part = nullptr;  // none: keep the body in memory
    MediaProgress onBytes;
    DownloadCancel cancel;
};

using MediaFetch = std::function<QCoro::Task<FetchResult>(MediaFetchArgs)>;

struct MediaGetOptions {
    std::optional<DownloadCancel> cancel{};
    QString flight{};
    bool force = false;
    std::function<bool(const FetchResult&)> goneWhen{};
    MediaEntryMeta meta{};
    MediaProgress onBytes{};
    bool sameGroup = false;
    QString sn{};
    bool stream = false;
    std::optional<MediaTicket> ticket{};
    MediaValidator validate{};
    MediaPartValidator validatePart{};
    bool wantBytes = true;
};

// A read-only part over bytes in memory, so a part validator can judge bytes that were not streamed.
class MediaMemPart : public MediaPartFile {
public:
    explicit MediaMemPart(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    void add(const QByteArray&) override;
    QCoro::Task<qint64> close() override;
    QCoro::Task<qint64> commit() override;
    QCoro::Task<> discard() override;
    QCoro::Task<QByteArray> readAll() override;

private:
    QByteArray m_bytes;
};

namespace media_cache_detail {

template <typename T>
class Completer {
public:
    bool completed() const { return m_state->value.has_value(); }
    void complete(T value) {
        if (m_state->value) return;
        m_state->value = std::move(value);
        Q_EMIT m_state->signal.done();
    }
    QCoro::Task<T> wait() const {
        auto state = m_state;
        if (!state->value) co_await qCoro(&state->signal, &FlightSignal::done);
        co_return std::as_const(*state->value);
    }
    FlightSignal* signal() const { return &m_state->signal; }

private:
    struct State {
        std::optional<T> value;
        FlightSignal signal;
    };
    std::shared_ptr<State> m_state = std::make_shared<State>();
};

struct Op {
    QString sn;
    QString key;
    MediaEntryMeta meta;
    MediaTokens tokens;
    bool doomed = false;
    bool sameGroup = false;
    int refs = 1;
};

struct Outcome {
    MediaGetState state = MediaGetState::failed;
    std::optional<QByteArray> bytes{};
    std::any value{};
    std::optional<FetchResult> fetch{};
};

struct Waiter {
    MediaProgress onBytes;
    bool wantBytes = true;
    Completer<Outcome> done;
    void release() { onBytes = nullptr; }
    void finish(const Outcome& o) {
        release();
        done.complete(o);
    }
};

struct Flight {
    std::shared_ptr<Op> op;
    QString id;
    DownloadCancel cancel;
    std::vector<std::shared_ptr<Waiter>> waiters;
    Completer<bool> done;
    std::optional<Outcome> outcome;
    std::optional<qint64> received;
    std::optional<qint64> total;
    bool retiring = false;
    QObject context;  // owns the cancel watches of its waiters

    void complete(const Outcome& o);
    void progress(qint64 r, qint64 t);
    bool wantsBytes() const;
};

}  // namespace media_cache_detail

class MediaCache : public std::enable_shared_from_this<MediaCache> {
public:
    explicit MediaCache(MediaCachePartition partition);

    const MediaCachePartition& partition() const { return m_partition; }

    QCoro::Task<bool> ready(QString sn);
    QCoro::Task<MediaGetResult> get(QString key, MediaFetch fetch, MediaGetOptions options = {});
    QCoro::Task<bool> put(QString key, QByteArray bytes, QString sn, MediaEntryMeta meta = {},
                          std::optional<MediaTicket> ticket = std::nullopt);
    QCoro::Task<std::optional<MediaOpen>> open(QString key, QString grp, QString sn);
    std::unique_ptr<MediaLease> hold(const QString& key, const QString& sn);
    MediaTicket ticket(const QString& sn);
    QCoro::Task<int> fillItem(QString key, QString item, QString grp, QString sn);
    QCoro::Task<int> reclaimItem(QString key, QString item, std::function<bool(const QString&)> canReclaim,
                                 QString grp, QString sn);
    QCoro::Task<MediaCacheUsage> usage();
    qint64 cap() const;
    QCoro::Task<> setCap(qint64 cap);

    // Removal at every grain; none of them throws for a failing store.
    QCoro::Task<int> remove(QStringList keys, QString sn, std::optional<QString> grp = std::nullopt,
                            std::function<bool(const QString&)> where = {});
    QCoro::Task<int> removeItem(QString grp, QString item, QString sn);
    QCoro::Task<int> removeGroup(QString grp, QString sn, std::function<bool(const QString&)> where = {});
    QCoro::Task<> removeScope(QString sn);
    QCoro::Task<> clear();

    // For tests and the storage page.
    qint64 generation() const { return m_generation; }
    std::optional<qint64> total() const { return m_total; }
    int runningOps() const { return static_cast<int>(m_ops.size()); }
    int flights() const { return m_flights.size(); }
    bool leased(const QString& key, const QString& sn) const { return m_leases.contains(id(sn, key)); }
    void clearTotal() { m_total.reset(); }

    static QString id(const QString& sn, const QString& key);
    static QString flightId(const QString& sn, const QString& key, const QString& label);

private:
    friend class MediaCaches;
    friend class MediaLease;
    friend class MediaTicket;
    using OpPtr = std::shared_ptr<media_cache_detail::Op>;
    using FlightPtr = std::shared_ptr<media_cache_detail::Flight>;
    using Outcome = media_cache_detail::Outcome;
    using Op = media_cache_detail::Op;
    using Waiter = media_cache_detail::Waiter;
    using Flight = media_cache_detail::Flight;

    void checkArgs(const QString& key, const QString& sn) const;
    bool isVolatile(const QString& sn) const;
    MediaTokens tokens(const QString& sn) const;
    OpPtr opBegin(const QString& sn, const QString& key, const MediaEntryMeta& meta,
                  const std::optional<MediaTicket>& ticket);
    void opEnd(const OpPtr& op);
    void doom(const std::function<bool(const media_cache_detail::Op&)>& test);
    bool writable(const OpPtr& op) const;
    QCoro::Task<bool> write(OpPtr op, std::optional<QByteArray> bytes, std::shared_ptr<MediaPartFile> part,
                            FlightPtr flight);
    QCoro::Task<bool> writeNow(OpPtr op, std::optional<QByteArray> bytes, std::shared_ptr<MediaPartFile> part);
    // The bodies of put, open and get, run between opBegin and opEnd.
    QCoro::Task<bool> putSteps(OpPtr op, QByteArray bytes);
    QCoro::Task<std::optional<MediaOpen>> openSteps(QString key, QString grp, QString sn, OpPtr op);
    QCoro::Task<MediaGetResult> getSteps(QString key, MediaFetch fetch, MediaGetOptions o, OpPtr op);
    bool foreignRow(const OpPtr& op);
    QCoro::Task<> heal(QString key, QString sn, OpPtr op);
    void touch(const MediaCacheRow& row, qint64 now);
    QCoro::Task<> evictSafely(qint64 cap, bool force);
    QCoro::Task<> evictTo(qint64 target);
    QCoro::Task<> evictNoSpace();
    bool downloading(const QString& sn, const QString& key) const;
    void unhold(MediaLease* lease);
    bool expired(const MediaCacheRow& row, qint64 now) const;

    QCoro::Task<std::optional<MediaGetResult>> lookup(QString key, QString sn, OpPtr op, MediaValidator validate,
                                                      bool wantBytes, bool ignoreAge);
    QCoro::Task<Outcome> join(QString id, OpPtr op, std::optional<DownloadCancel> cancel, MediaFetch fetch,
                              std::function<bool(const FetchResult&)> goneWhen, MediaProgress onBytes, bool toPart,
                              MediaValidator validate, MediaPartValidator validatePart, bool noDisk, bool wantBytes);
    bool joinable(const FlightPtr& flight) const;
    void watchCancel(const FlightPtr& flight, const std::shared_ptr<media_cache_detail::Waiter>& waiter,
                     const std::optional<DownloadCancel>& cancel);
    QCoro::Task<> run(FlightPtr flight, MediaFetch fetch, std::function<bool(const FetchResult&)> goneWhen,
                      bool toPart, MediaValidator validate, MediaPartValidator validatePart, bool noDisk);
    void retire(const FlightPtr& flight);
    QCoro::Task<> markGone(FlightPtr flight);

    QCoro::Task<int> deleteRowsThenFiles(QString sn, std::function<QStringList()> rows);
    void forget(const std::optional<QString>& sn);

    MediaCachePartition m_partition;
    QHash<QString, FlightPtr> m_flights;
    QHash<QString, QSet<MediaLease*>> m_leases;
    std::unordered_set<OpPtr> m_ops;
    qint64 m_generation = 0;
    std::optional<qint64> m_total;
};

// The registry of caches and what they share. Static: lives for the process.
class MediaCaches {
public:
    using ForgetListener = std::function<void(const std::optional<QString>& sn)>;

    // Start-up hands over the platform's store and index.
    static void install(std::shared_ptr<MediaStorePort> port);
    static MediaStorePort& port();
    static bool installed();
    // Drops every cache, counter and hook (tests, teardown).
    static void reset();

    static std::shared_ptr<MediaCache> of(const MediaCachePartition& partition);
    static QCoro::Task<bool> recheckKey();
    static QCoro::Task<bool> ensureKey();

    static std::function<qint64()>& clock();
    static std::function<QString()>& currentSn();
    static bool& enabled();

    // Listeners are told which account's in-memory copies to forget (none: all).
    // A listener is added once per owner.
    static void addForgetListener(const void* owner, ForgetListener listener);
    static QCoro::Task<> removeAccount(QString sn);
    static QCoro::Task<> wipeAll();
    // Maintenance's stop hook, called by wipeAll.
    static void setInterruptMaintenance(std::function<void()> fn);

    static qint64 epoch();
    static qint64 accountGeneration(const QString& sn);
    static QList<std::shared_ptr<MediaCache>> caches();

    // Runs task after everything queued before it; its failure reaches only the caller.
    template <typename T>
    static QCoro::Task<T> serial(std::function<QCoro::Task<T>()> task) {
        SerialGate gate = queue();
        auto hold = co_await gate.acquire();
        co_return co_await task();
    }

    static void notifyForget(const std::optional<QString>& sn);

private:
    static SerialGate& queue();
};

// The integer preferences of the media caches, in the app's key-value box.
struct GetStorageMediaPrefs {
    static std::optional<qint64> readInt(const QString& key);
    static void writeInt(const QString& key, qint64 value);
};

// The entry point the local-data wipe invokes.
struct MediaCacheCleanup {
    static QCoro::Task<> wipeAll() { return MediaCaches::wipeAll(); }
};

// Developer log line: the literal, then the type name of the error being handled.
void mediaCacheLog(const char* line);
QString currentErrorTypeName();

}  // namespace zk
