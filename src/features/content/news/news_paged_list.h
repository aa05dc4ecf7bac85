// One paged news list kept in a resident entry (the followed authors, the
// liked and the ranted articles): shown from the cache at once, refreshed when
// stale, paged 20 at a time up to 200, fresh items held back while the list is
// scrolled down, and single entries taken out and put back for cancelling.
// A failed next page blocks further pages until retryMore or a full load.
#pragma once

#include "core/async_util.h"
#include "core/cache/resident_cache.h"
#include "core/result.h"
#include "core/rx.h"
#include "services/content/news/news_resident.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <algorithm>
#include <functional>
#include <optional>

namespace zk {

// m_snap is the list's own state; m_items, m_noMore and m_dict are derived from it in show().
// Every local edit goes through mutate(), which changes m_snap, writes it to the cache and shows
// it. The coroutines check three things after waiting: the list still exists, it is not closed,
// and no newer refresh has begun.
template <typename T>
class NewsPagedList {
public:
    using Snap = NewsListSnap<T>;
    using Loader = std::function<QCoro::Task<Result>(QString cursor)>;
    using Parser = std::function<T(const Json&)>;
    using IdOf = std::function<QString(const T&)>;
    using Merger = std::function<Snap(const Snap&, const Snap&)>;
    // Runs a task nobody awaits (the owning controller's launch).
    using Launch = std::function<void(QCoro::Task<>)>;

    // What remove() took out and where it stood in the shown list, enough for putBack() to undo
    // it.
    struct Removed {
        int index = 0;
        T entry;
    };

    NewsPagedList(ResidentCache* cache, ResidentZone zone, QString key, Loader loader, Parser parser, IdOf idOf,
                  Merger merger, Launch launch)
        : m_cache(cache),
          m_zone(std::move(zone)),
          m_key(std::move(key)),
          m_loader(std::move(loader)),
          m_parser(std::move(parser)),
          m_idOf(std::move(idOf)),
          m_merger(std::move(merger)),
          m_launch(std::move(launch)) {}
    // Expires the tokens held by waiting coroutines, so they return without touching the destroyed
    // list.
    ~NewsPagedList() { m_life.kill(); }
    NewsPagedList(const NewsPagedList&) = delete;
    NewsPagedList& operator=(const NewsPagedList&) = delete;

    const QString& key() const { return m_key; }
    const IdOf& idOf() const { return m_idOf; }
    const Rx<QList<T>>& items() const { return m_items; }
    const Rx<bool>& loading() const { return m_loading; }
    const Rx<QString>& dict() const { return m_dict; }
    const Rx<bool>& failed() const { return m_failed; }
    const Rx<bool>& moreFailed() const { return m_moreFailed; }
    const Rx<bool>& loadingMore() const { return m_loadingMore; }
    const Rx<bool>& noMore() const { return m_noMore; }
    // Rises with every change the list's body shows.
    const Rx<int>& revision() const { return m_rev; }
    bool entered() const { return m_entered; }
    bool shown() const { return m_snap.has_value(); }
    double offset() const { return m_offset; }

    // Called from show() when a non-empty dictionary name differs from the last one, before the
    // new items are set. Assign it before enter(), or the first name is missed.
    std::function<void(const QString& dict)> onDict;
    // Set by the owner. Afterwards answers still on their way are ignored, but remove() and
    // putBack() keep writing to the cache, so a cancel that ends late can still be undone there.
    bool closed = false;

    void enter() {
        m_entered = true;
        const ResidentHit<Snap> hit = m_cache->read<Snap>(m_zone, m_key);
        if (!hit.value) {
            m_launch(refresh(false));
            return;
        }
        Snap snap = *hit.value;
        if (snap.hasPending()) {
            snap = snap.withPendingApplied(m_idOf);
            m_cache->update<Snap>(m_zone, m_key, [&snap](const Snap&) { return snap; });
        }
        show(snap);
        // A stale hit is replaced by the new first page; one that is merely not fresh is merged
        // with it.
        if (!hit.fresh) m_launch(refresh(!hit.stale));
    }
    void load() { m_launch(refresh(false)); }
    // The full reload pull to refresh waits for.
    QCoro::Task<> reload() { return refresh(false); }
    // Only clears the entered flag for the owner to read; the items stay shown and nothing is
    // loaded. enter() or a refresh sets it again.
    void markStale() { m_entered = false; }

    void loadMore() {
        // Also waits for a first load and stops after a failed page, so scrolling near the end
        // does not repeat a failing request.
        if (closed || !m_snap || m_noMore.get() || m_loadingMore.get() || m_loading.get() || m_moreFailed.get()) return;
        if (m_items.get().isEmpty() || !m_snap->canMore()) return;
        m_launch(more());
    }
    void retryMore() {
        m_moreFailed.set(false);
        touch();
        loadMore();
    }
    void onScroll(double offset) {
        m_offset = offset;
        if (offset <= 1) applyPending();
    }

    std::optional<Removed> remove(const QString& id) {
        const QList<T>& shownItems = m_items.get();
        for (int i = 0; i < shownItems.size(); ++i) {
            if (m_idOf(shownItems[i]) != id) continue;
            // The entry is copied before mutate(), which replaces the list that shownItems refers
            // to.
            Removed out{i, shownItems[i]};
            mutate([&](Snap& s) { s.removeId(id, m_idOf); });
            return out;
        }
        return std::nullopt;
    }
    void putBack(const Removed& removed) {
        mutate([&](Snap& s) {
            const QString id = m_idOf(removed.entry);
            for (const T& i : s.items) {
                // The entry may have come back through a refresh in the meantime; inserting it
                // again would show it twice.
                if (m_idOf(i) == id) return;
            }
            // The list may have shrunk since the removal: index 5 in a list of 3 is clamped to 3,
            // which appends.
            s.items.insert(std::clamp<qsizetype>(removed.index, 0, s.items.size()), removed.entry);
        });
    }

    // An updated cache entry: shown when this list shows one already.
    void cacheUpdated() {
        if (!m_snap) return;
        if (std::optional<Snap> snap = m_cache->peek<Snap>(m_zone, m_key)) show(*snap);
    }
    QCoro::Task<> refresh(bool combine) {
        const std::weak_ptr<int> alive = m_life.token();
        m_entered = true;
        // Outdates every refresh or next page still waiting. Such a page no longer clears its own
        // flag, which is why m_loadingMore is reset below.
        const int gen = ++m_gen;
        m_failed.set(false);
        m_moreFailed.set(false);
        m_loadingMore.set(false);
        m_loading.set(m_items.get().isEmpty());
        touch();
        ResidentCache::Merge<Snap> merge;
        if (combine) merge = m_merger;
        ResidentCache* cache = m_cache;
        std::optional<Snap> snap = co_await cache->fetch<Snap>(m_zone, m_key, firstPage(m_loader, m_parser), merge);
        if (alive.expired() || closed || gen != m_gen) co_return;
        m_loading.set(false);
        if (!snap) {
            // A failed refresh counts as failed only when there is nothing to show; otherwise the
            // old items simply stay.
            m_failed.set(m_items.get().isEmpty());
            touch();
            co_return;
        }
        show(*snap);
        if (m_offset <= 1) applyPending();
    }

private:
    // Static, with its own copies of loader and parser, so the cache can run the load without
    // depending on this list's lifetime.
    static ResidentCache::Loader<Snap> firstPage(Loader loader, Parser parser) {
        return [loader, parser] { return page(loader, parser); };
    }
    static QCoro::Task<std::optional<Snap>> page(Loader loader, Parser parser) {
        const Result r = co_await loader(QString());
        co_return Snap::parsePage(r, parser);
    }

    QCoro::Task<> more() {
        const std::weak_ptr<int> alive = m_life.token();
        const int gen = m_gen;
        m_loadingMore.set(true);
        touch();
        // A copy in the coroutine keeps the callable alive while its task waits, even if the list
        // is destroyed.
        Loader loader = m_loader;
        const Result r = co_await loader(m_snap->next);
        if (alive.expired() || closed || gen != m_gen) co_return;
        m_loadingMore.set(false);
        const std::optional<Snap> page = Snap::parsePage(r, m_parser);
        if (!page) {
            m_moreFailed.set(true);
            touch();
            co_return;
        }
        mutate([&](Snap& s) { s.appendPage(page->items, m_idOf, page->next); });
    }

    void show(const Snap& snap) {
        m_snap = snap;
        if (!snap.dict.isEmpty() && snap.dict != m_dict.get()) {
            m_dict.set(snap.dict);
            if (onDict) onDict(snap.dict);
        }
        m_loading.set(false);
        m_items.set(snap.items);
        m_noMore.set(!snap.canMore());
        touch();
    }
    // Without a snapshot there is nothing to change and the cache is left alone. The copy in now
    // keeps the written and the shown value the same, whatever a cache notification does to
    // m_snap.
    void mutate(const std::function<void(Snap&)>& change) {
        if (!m_snap) return;
        change(*m_snap);
        const Snap now = *m_snap;
        m_cache->update<Snap>(m_zone, m_key, [&now](const Snap&) { return now; });
        if (!closed) show(now);
    }
    void applyPending() {
        if (!m_snap || !m_snap->hasPending()) return;
        mutate([&](Snap& s) { s = s.withPendingApplied(m_idOf); });
    }
    void touch() { m_rev.set(m_rev.get() + 1); }

    ResidentCache* m_cache;
    ResidentZone m_zone;
    QString m_key;
    Loader m_loader;
    Parser m_parser;
    IdOf m_idOf;
    Merger m_merger;
    Launch m_launch;
    Rx<QList<T>> m_items;
    Rx<bool> m_loading{false};
    Rx<QString> m_dict;
    Rx<bool> m_failed{false};
    Rx<bool> m_moreFailed{false};
    Rx<bool> m_loadingMore{false};
    Rx<bool> m_noMore{false};
    Rx<int> m_rev{0};
    bool m_entered = false;
    std::optional<Snap> m_snap;
    // Last scroll position; at 1 or less the list counts as being at the top and pending items are
    // applied.
    double m_offset = 0;
    // Number of the latest refresh, raised by refresh() alone.
    int m_gen = 0;
    Liveness m_life;
};

}  // namespace zk
