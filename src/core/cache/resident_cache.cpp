/*
 * Caches type-erased values per zone and lets overlapping fetches of a key share one load. The
 * main path is fetchAny: it joins a running flight with the same tag or runs the loader, then
 * stores through putAny and wakes the joiners. Three marks decide what a late result may do: a tag
 * moved by invalidate has it stored as stale, a newer run in m_latest keeps it from being stored,
 * and a generation moved by clearAll drops it. Changes reach the listeners through emitChange; a
 * plain putAny announces nothing.
 */
#include "core/cache/resident_cache.h"

#include <QDebug>

#include <time.h>

namespace zk {

QString toString(ResidentChangeKind kind) {
    switch (kind) {
    case ResidentChangeKind::cleared: return QStringLiteral("ResidentChangeKind.cleared");
    case ResidentChangeKind::invalidated: return QStringLiteral("ResidentChangeKind.invalidated");
    case ResidentChangeKind::removed: return QStringLiteral("ResidentChangeKind.removed");
    case ResidentChangeKind::updated: return QStringLiteral("ResidentChangeKind.updated");
    case ResidentChangeKind::refreshed: return QStringLiteral("ResidentChangeKind.refreshed");
    }
    return {};
}

bool ResidentChange::touches(const ResidentZone& z, const QString& k) const {
    if (zone && *zone != z.name) return false;
    if (!key) return true;
    return *key == k;
}


// The coarse check in freshOf is used only when clock is the very object Clock::system() returns;
// with another clock, its own nowMs decides.
ResidentCache::ResidentCache(const Clock* clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_systemClock(clock == &Clock::system()) {}

ResidentCache::~ResidentCache() = default;

void ResidentCache::sessionChanged() {
    m_account.clear();
    clearAll(ResidentClearReason::session);
}

void ResidentCache::accountChanged(const QString& account) {
    if (account == m_account) return;
    m_account = account;
    clearAll(ResidentClearReason::session);
}

void ResidentCache::languageChanged() { clearAll(ResidentClearReason::language); }

std::function<void()> ResidentCache::listen(Listener fn) {
    const quint64 id = ++m_nextListener;
    m_listeners.emplace(id, std::move(fn));
    QPointer<ResidentCache> self = this;
    return [self, id] {
        if (self) self->m_listeners.erase(id);
    };
}

bool ResidentCache::preciseFresh(const ResidentZone& zone, const Entry& e) const {
    // With a ttlMs of 1000, an age of 999 is fresh and 1000 is not.
    return m_clock->nowMs() - e.fetchedAtMs < zone.ttlMs;
}

ResidentCache::Zone* ResidentCache::findZone(const QString& zone) {
    if (m_hotZone && zone == m_hotName) return m_hotZone;
    auto z = m_buckets.find(zone);
    if (z == m_buckets.end()) return nullptr;
    // Sharing the caller's text, not just equal characters, lets the pointer compare in zoneOf
    // succeed the next time the same zone object is used.
    m_hotName = zone;
    m_hotZone = &z.value();
    return m_hotZone;
}

ResidentCache::Entry* ResidentCache::lookup(const QString& zone, const QString& key) {
    Zone* z = zoneOf(zone);
    return z ? z->find(key) : nullptr;
}

bool ResidentCache::isFresh(const ResidentZone& zone, const QString& key) const {
    auto z = m_buckets.constFind(zone.name);
    if (z == m_buckets.constEnd()) return false;
    const Entry* e = z->find(key);
    return e && freshOf(zone, *e);
}

int ResidentCache::length(const ResidentZone& zone) const {
    auto z = m_buckets.constFind(zone.name);
    return z == m_buckets.constEnd() ? 0 : int(z->size());
}

QStringList ResidentCache::keys(const ResidentZone& zone, const QString& prefix) const {
    QStringList out;
    auto z = m_buckets.constFind(zone.name);
    if (z == m_buckets.constEnd()) return out;
    z->forEach([&](const QString& key, const Entry&) {
        if (key.startsWith(prefix)) out.append(key);
    });
    return out;
}

void ResidentCache::putAny(const ResidentZone& zone, const QString& key, std::any value) {
    Zone& z = m_buckets[zone.name];
    m_hotName = zone.name;
    m_hotZone = &z;
    // Goes in as the newest entry, so the trimming below drops older ones first; a maxEntries of 0
    // or less drops this one too.
    z.put(key, Entry{std::move(value), m_clock->nowMs(), false});
    while (z.size() > std::max(zone.maxEntries, 0)) z.popOldest();
}

quint64 ResidentCache::tagOf(const QString& zone, const QString& key) const {
    // Both counters only rise until clearAll, so invalidating either the zone or the key changes
    // the sum: 2 + 1 = 3 becomes 4.
    return m_zoneTags.value(zone, 0) + m_keyTags.value(idOf(zone, key), 0);
}

void ResidentCache::forEachEntry(const QString& zone, const QString& prefix,
                                 const std::function<void(const QString&, std::any&)>& fn) {
    auto z = m_buckets.find(zone);
    if (z == m_buckets.end()) return;
    z->forEach([&](const QString& key, Entry& entry) {
        if (key.startsWith(prefix)) fn(key, entry.value);
    });
}

QCoro::Task<std::any> ResidentCache::fetchAny(ResidentZone zone, QString key, AnyLoader loader, AnyMerge merge) {
    const QString id = idOf(zone.name, key);
    const quint64 tag = tagOf(zone.name, key);
    // A flight with another tag began before an invalidation and may bring old data, so this
    // caller starts its own load and takes over the place in m_flights.
    if (auto it = m_flights.constFind(id); it != m_flights.constEnd() && it.value()->tag == tag) {
        std::shared_ptr<Flight> joined = it.value();
        if (!joined->finished) co_await qCoro(&joined->signal, &FlightSignal::done);
        co_return std::as_const(joined->value);
    }
    QPointer<ResidentCache> guard = this;
    const quint64 gen = m_generation;
    auto flight = std::make_shared<Flight>();
    flight->tag = tag;
    m_flights.insert(id, flight);
    const quint64 my = ++m_seq;
    m_latest.insert(id, my);

    std::any value;
    // An exception that escaped here would leave the flight in m_flights and its joiners waiting,
    // so a failure becomes an empty value and the steps below still run.
    try {
        value = co_await loader();
    } catch (...) {
        value.reset();
    }
    // The cache may have been destroyed during the load; from here only the flight, which this
    // coroutine co-owns, may be touched, and its joiners still have to be woken.
    if (!guard) {
        flight->finished = true;
        Q_EMIT flight->signal.done();
        co_return std::any();
    }
    // The place may by now hold a newer run's flight, which must stay.
    if (auto it = m_flights.constFind(id); it != m_flights.constEnd() && it.value() == flight) m_flights.erase(it);
    const bool current = m_latest.value(id, 0) == my && m_latest.contains(id);
    if (current) m_latest.remove(id);
    const bool sameGen = m_generation == gen;
    if (sameGen && current && value.has_value()) {
        if (merge) {
            // Looked up after the load, so merge sees what is cached now, including updates made
            // meanwhile.
            if (Entry* cached = lookup(zone.name, key)) {
                if (std::optional<std::any> merged = merge(cached->value, value)) value = std::move(*merged);
            }
        }
        putAny(zone, key, value);
        // Invalidated during the load: the value is kept for display, but the next get also starts
        // a refresh. The look-up finds nothing when maxEntries left no room.
        if (tagOf(zone.name, key) != tag) {
            if (Entry* stored = lookup(zone.name, key)) stored->stale = true;
        }
    }
    // A run overtaken by a newer one still gives its value to its own waiters, though it was not
    // stored.
    flight->value = sameGen ? value : std::any();
    flight->finished = true;
    Q_EMIT flight->signal.done();
    co_return std::as_const(flight->value);
}

QCoro::Task<> ResidentCache::refreshAny(ResidentZone zone, QString key, AnyLoader loader) {
    QPointer<ResidentCache> guard = this;
    std::any value = co_await fetchAny(zone, key, std::move(loader), {});
    // Empty after a failed load or a clearAll in between; neither is told as a refresh.
    if (!guard || !value.has_value()) co_return;
    emitChange({ResidentChangeKind::refreshed, zone.name, key, std::nullopt});
}

void ResidentCache::invalidate(const ResidentZone& zone, const std::optional<QString>& key, const QString& prefix) {
    auto z = m_buckets.find(zone.name);
    if (z != m_buckets.end()) {
        z->forEach([&](const QString& k, Entry& entry) {
            if (key ? k == *key : k.startsWith(prefix)) entry.stale = true;
        });
    }
    if (key) {
        // Raised even when the key is not cached, since a first load of it may be running.
        m_keyTags[idOf(zone.name, *key)] += 1;
    } else if (!prefix.isEmpty()) {
        const QString base = idOf(zone.name, prefix);
        // A set, so a key both cached and loading is raised once; flights of other zones are
        // dropped by the test against base, which starts with the zone's name.
        QSet<QString> ids;
        if (z != m_buckets.end()) z->forEach([&](const QString& k, const Entry&) { ids.insert(idOf(zone.name, k)); });
        for (auto it = m_flights.cbegin(); it != m_flights.cend(); ++it) ids.insert(it.key());
        for (const QString& id : std::as_const(ids))
            if (id.startsWith(base)) m_keyTags[id] += 1;
    } else {
        m_zoneTags[zone.name] += 1;
    }
    emitChange({ResidentChangeKind::invalidated, zone.name, key, std::nullopt});
}

void ResidentCache::remove(const ResidentZone& zone, const std::optional<QString>& key) {
    auto z = m_buckets.find(zone.name);
    if (z == m_buckets.end()) return;
    if (key) {
        if (!z->take(*key)) return;
    } else {
        // Empties the zone but leaves it in m_buckets, so m_hotZone stays valid.
        z->clear();
    }
    emitChange({ResidentChangeKind::removed, zone.name, key, std::nullopt});
}

void ResidentCache::clearAll(ResidentClearReason reason) {
    ++m_generation;
    m_hotZone = nullptr;
    m_hotName.clear();
    m_buckets.clear();
    // Running loads still hold their own flights and wake their joiners, with an empty value.
    // m_seq is not reset, so an old run's number cannot match a newer one in m_latest.
    m_flights.clear();
    m_zoneTags.clear();
    m_keyTags.clear();
    m_latest.clear();
    emitChange({ResidentChangeKind::cleared, std::nullopt, std::nullopt, reason});
}

void ResidentCache::emitChange(const ResidentChange& change) {
    // With the copy, a listener removed during delivery may still get this change, and one added
    // waits for the next.
    const auto listeners = m_listeners;  // a subscriber may unsubscribe during delivery
    for (const auto& [id, fn] : listeners) {
        try {
            fn(change);
        } catch (const std::exception& e) {
            qWarning().noquote() << "resident 订阅回调出错 " + toString(change.kind) + ": " + QString::fromUtf8(e.what());
        } catch (...) {
            qWarning().noquote() << "resident 订阅回调出错 " + toString(change.kind) + ": unknown error";
        }
    }
}

}  // namespace zk
