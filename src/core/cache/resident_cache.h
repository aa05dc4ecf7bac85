// The process-wide memory cache of decoded server data. Features divide it into
// zones (a time-to-live and an entry count each); concurrent fetches of a key
// share one loader run, stale values are handed out while they refresh, and
// every change is told to listeners so open pages can redraw. It is emptied when
// the account, the session or the language changes; nothing reaches the disk.
#pragma once

#include "core/async_util.h"
#include "core/cache/lru_map.h"
#include "core/clock.h"
#include "core/keep_captures.h"
#include "core/uncaught_error.h"

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <time.h>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace zk {

struct ResidentZone {
    QString name;
    qint64 ttlMs = 0;
    int maxEntries = 1;
    QString toString() const { return QStringLiteral("ResidentZone(") + name + QLatin1Char(')'); }
};

enum class ResidentChangeKind { cleared, invalidated, removed, updated, refreshed };
enum class ResidentClearReason { session, language };
QString toString(ResidentChangeKind kind);

struct ResidentChange {
    ResidentChangeKind kind = ResidentChangeKind::updated;
    std::optional<QString> zone;  // none: every zone
    std::optional<QString> key;   // none: every key of the zone
    std::optional<ResidentClearReason> reason;  // only with cleared

    // Whether the change concerns this zone and key.
    bool touches(const ResidentZone& z, const QString& k) const;
};

template <typename T>
struct ResidentHit {
    std::optional<T> value;
    bool fresh = false;
    bool stale = false;
    std::optional<qint64> fetchedAtMs;  // milliseconds since the epoch

    std::optional<QDateTime> fetchedAt() const {
        if (!fetchedAtMs) return std::nullopt;
        return QDateTime::fromMSecsSinceEpoch(*fetchedAtMs);
    }
};

class ResidentCache : public QObject {
    Q_OBJECT
public:
    using Listener = std::function<void(const ResidentChange&)>;
    template <typename T>
    using Loader = std::function<QCoro::Task<std::optional<T>>()>;
    template <typename T>
    using Merge = std::function<T(const T& cached, const T& loaded)>;

    explicit ResidentCache(const Clock* clock = &Clock::system(), QObject* parent = nullptr);
    ~ResidentCache() override;

    // What the session and the language switch tell the cache start-up built:
    // a session began or ended (everything goes, the account is forgotten), the
    // signed-in account is now account (everything goes when it changed), the
    // language changed (everything goes).
    void sessionChanged();
    void accountChanged(const QString& account);
    void languageChanged();

    // Adds a subscriber; the returned function removes it.
    std::function<void()> listen(Listener fn);

    // Moves the entry to the most recently used place. A value that is not a T misses.
    template <typename T>
    ResidentHit<T> read(const ResidentZone& zone, const QString& key) {
        ResidentHit<T> hit;
        Entry* e = touch(zone.name, key);
        if (!e) return hit;
        const T* v = std::any_cast<T>(&e->value);
        if (!v) return hit;
        hit.value = *v;
        hit.fresh = freshOf(zone, *e);
        hit.stale = e->stale;
        hit.fetchedAtMs = e->fetchedAtMs;
        return hit;
    }
    template <typename T>
    std::optional<T> peek(const ResidentZone& zone, const QString& key) {
        return read<T>(zone, key).value;
    }
    bool isFresh(const ResidentZone& zone, const QString& key) const;
    int length(const ResidentZone& zone) const;
    // Keys that begin with prefix, least recently used first.
    QStringList keys(const ResidentZone& zone, const QString& prefix = {}) const;

    template <typename T>
    void put(const ResidentZone& zone, const QString& key, T value) {
        putAny(zone, key, std::any(std::move(value)));
    }

    // Loads through loader once per key and invalidation tag; a loader that
    // throws counts as none. merge (cached, loaded) gives the value to store.
    template <typename T>
    QCoro::Task<std::optional<T>> fetch(ResidentZone zone, QString key, Loader<T> loader, Merge<T> merge = {}) {
        AnyLoader anyLoader = keepCaptures([loader = std::move(loader)]() -> QCoro::Task<std::any> {
            std::optional<T> v = co_await loader();
            if (!v) co_return std::any();
            co_return std::any(std::move(*v));
        });
        AnyMerge anyMerge;
        if (merge) {
            anyMerge = [merge = std::move(merge)](const std::any& cached, const std::any& loaded) -> std::optional<std::any> {
                const T* c = std::any_cast<T>(&cached);
                const T* l = std::any_cast<T>(&loaded);
                if (!c || !l) return std::nullopt;
                return std::any(merge(*c, *l));
            };
        }
        std::any out = co_await fetchAny(std::move(zone), std::move(key), std::move(anyLoader), std::move(anyMerge));
        if (const T* v = std::any_cast<T>(&out)) co_return std::optional<T>(*v);
        co_return std::optional<T>();
    }

    // The cached value (refreshed in the background when not fresh), or a fetch.
    template <typename T>
    QCoro::Task<std::optional<T>> get(ResidentZone zone, QString key, Loader<T> loader, bool force = false) {
        if (!force) {
            ResidentHit<T> hit = read<T>(zone, key);
            if (hit.value) {
                if (!hit.fresh) refreshInBackground<T>(zone, key, loader);
                co_return std::move(hit.value);
            }
        }
        co_return co_await fetch<T>(std::move(zone), std::move(key), std::move(loader));
    }

    // Marks the key, the keys under prefix, or (neither) the whole zone stale.
    void invalidate(const ResidentZone& zone, const std::optional<QString>& key = std::nullopt,
                    const QString& prefix = {});
    // Drops one key or (no key) the whole zone.
    void remove(const ResidentZone& zone, const std::optional<QString>& key = std::nullopt);

    template <typename T>
    bool update(const ResidentZone& zone, const QString& key, const std::function<T(const T&)>& fn) {
        Entry* e = lookup(zone.name, key);
        if (!e) return false;
        const T* v = std::any_cast<T>(&e->value);
        if (!v) return false;
        e->value = std::any(fn(*v));
        emitChange({ResidentChangeKind::updated, zone.name, key, std::nullopt});
        return true;
    }

    // fn (key, value) gives the new value or none for "unchanged".
    template <typename T>
    int updateAll(const ResidentZone& zone, const std::function<std::optional<T>(const QString&, const T&)>& fn,
                  const QString& prefix = {}) {
        int count = 0;
        forEachEntry(zone.name, prefix, [&](const QString& key, std::any& value) {
            const T* v = std::any_cast<T>(&value);
            if (!v) return;
            std::optional<T> next = fn(key, *v);
            if (!next) return;
            value = std::any(std::move(*next));
            ++count;
        });
        if (count > 0) emitChange({ResidentChangeKind::updated, zone.name, std::nullopt, std::nullopt});
        return count;
    }

    void clearAll(ResidentClearReason reason);

private:
    struct Entry {
        std::any value;
        qint64 fetchedAtMs = 0;
        bool stale = false;
    };
    using Zone = LruMap<Entry>;
    struct Flight {
        std::any value;
        bool finished = false;
        quint64 tag = 0;
        FlightSignal signal;
    };
    using AnyLoader = std::function<QCoro::Task<std::any>()>;
    using AnyMerge = std::function<std::optional<std::any>(const std::any&, const std::any&)>;

    static QString idOf(const QString& zone, const QString& key) { return zone + QChar(u'\0') + key; }
    // Inline, as a read's whole path is: with the real clock most checks are
    // settled by the coarse wall clock's second, a plain read of the kernel's
    // timekeeping page (the millisecond reading's longer call made a read at
    // 100,000 entries a third slower).
    bool freshOf(const ResidentZone& zone, const Entry& e) const {
        if (e.stale) return false;
        if (m_systemClock) {
            if (const std::optional<qint64> coarse = coarseWallMs()) {
                // Never more than the entry's real age.
                const qint64 age = *coarse - e.fetchedAtMs;
                if (age >= zone.ttlMs) return false;
                if (age < zone.ttlMs - kCoarseLagMs) return true;
            }
        }
        return preciseFresh(zone, e);
    }
    bool preciseFresh(const ResidentZone& zone, const Entry& e) const;
    // How far the coarse reading may lag the precise one: the second it is
    // cut to, and the time since the last timekeeping tick (a few milliseconds,
    // given a generous second).
    static constexpr qint64 kCoarseLagMs = 2000;
    // The wall clock's whole second as of the last tick, never ahead of
    // QDateTime's; none where the system has no such clock.
    static std::optional<qint64> coarseWallMs() {
#ifdef __linux__
        // The C library answers from the kernel's mapped page, without a call
        // into the kernel.
        return qint64(::time(nullptr)) * 1000;
#else
        return std::nullopt;
#endif
    }
    // The zone last looked up when the name is the same text object (a
    // caller's kept zone), else the look-up.
    Zone* zoneOf(const QString& zone) {
        if (m_hotZone && zone.constData() == m_hotName.constData() && zone.size() == m_hotName.size()) return m_hotZone;
        return findZone(zone);
    }
    Zone* findZone(const QString& zone);
    Entry* touch(const QString& zone, const QString& key) {
        Zone* z = zoneOf(zone);
        return z ? z->touch(key) : nullptr;
    }
    Entry* lookup(const QString& zone, const QString& key);
    void putAny(const ResidentZone& zone, const QString& key, std::any value);
    quint64 tagOf(const QString& zone, const QString& key) const;
    void forEachEntry(const QString& zone, const QString& prefix, const std::function<void(const QString&, std::any&)>& fn);
    QCoro::Task<std::any> fetchAny(ResidentZone zone, QString key, AnyLoader loader, AnyMerge merge);
    QCoro::Task<> refreshAny(ResidentZone zone, QString key, AnyLoader loader);
    void emitChange(const ResidentChange& change);

    template <typename T>
    void refreshInBackground(const ResidentZone& zone, const QString& key, Loader<T> loader) {
        AnyLoader anyLoader = keepCaptures([loader = std::move(loader)]() -> QCoro::Task<std::any> {
            std::optional<T> v = co_await loader();
            if (!v) co_return std::any();
            co_return std::any(std::move(*v));
        });
        runDetached(refreshAny(zone, key, std::move(anyLoader)), QStringLiteral("ResidentCache::refresh"));
    }

    const Clock* m_clock;
    // With the real clock a coarse reading settles most freshness checks.
    bool m_systemClock = false;
    // The account accountChanged last saw.
    QString m_account;
    std::map<quint64, Listener> m_listeners;
    quint64 m_nextListener = 0;
    QHash<QString, Zone> m_buckets;
    // The zone last looked up: reads come in runs on one zone. Any insertion
    // into m_buckets may move its values, so putAny and clearAll reset it.
    QString m_hotName;
    Zone* m_hotZone = nullptr;
    QHash<QString, std::shared_ptr<Flight>> m_flights;
    QHash<QString, quint64> m_zoneTags;
    QHash<QString, quint64> m_keyTags;
    quint64 m_seq = 0;
    QHash<QString, quint64> m_latest;
    quint64 m_generation = 0;
};

}  // namespace zk
