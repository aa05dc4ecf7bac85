/*
 * Keeps cached feed tabs usable while their content changes underneath. A tab starts from first
 * and grows through appendPage; a refresh goes through mergeFresh, which leaves the visible order
 * alone and collects the differences in pending and gone until withPendingApplied builds the new
 * list. The marks tie item positions to page cursors, so a step that adds or removes items ahead
 * of a mark has to shift it. Single-article changes run from notifyNewsChange through the
 * cache-wide each to the page's own.
 */
#include "services/content/news/news_feed_cache.h"

#include "services/content/news/news_resident.h"
#include "services/content/news/news_service.h"

#include <algorithm>

namespace zk {

namespace news_feed_cache_detail {

QSet<QString> idsOf(const QList<NewsCard>& cards) {
    QSet<QString> out;
    out.reserve(cards.size());
    for (const NewsCard& c : cards) out.insert(c.newsid);
    return out;
}

}  // namespace news_feed_cache_detail

// Only the address matters: each call allocates anew, so two lists alive together have different
// ones.
std::shared_ptr<const bool> NewsFeedPage::newListId() {
    return std::make_shared<const bool>(true);
}

NewsFeedPage NewsFeedPage::first(QList<NewsCard> items, QString next) {
    NewsFeedPage p;
    p.items = std::move(items);
    p.next = std::move(next);
    p.listId = newListId();
    return p;
}

// The mark is taken before anything is appended, so it counts the items ahead of this page. Cards
// already listed or pending are skipped, since pending ones join the same list later: 20 items
// plus a page of 20 with 3 known gives 37 items and the mark (20, cursor).
void NewsFeedPage::appendPage(const QString& cursor, const QList<NewsCard>& cards, const QString& nextCursor) {
    marks.append({int(items.size()), cursor});
    QSet<QString> known = news_feed_cache_detail::idsOf(items);
    for (const NewsCard& c : pending) known.insert(c.newsid);
    for (const NewsCard& c : cards) {
        if (known.contains(c.newsid)) continue;
        known.insert(c.newsid);
        items.append(c);
    }
    next = nextCursor;
}

// The old list keeps its order and length, with cards swapped for their fresh versions, so next
// and marks stay true. New cards go ahead of the older pending ones, and the cap cuts from the
// older end.
NewsFeedPage NewsFeedPage::mergeFresh(const NewsFeedPage& old, const NewsFeedPage& fresh) {
    if (old.items.isEmpty()) return fresh;
    QHash<QString, NewsCard> byId;
    for (const NewsCard& c : fresh.items) byId.insert(c.newsid, c);
    QSet<QString> known = news_feed_cache_detail::idsOf(old.items);
    for (const NewsCard& c : old.pending) known.insert(c.newsid);
    std::optional<QDateTime> earliest, latest;
    for (const NewsCard& c : fresh.items) {
        if (!c.publishedat) continue;
        if (!earliest || *c.publishedat < *earliest) earliest = c.publishedat;
        if (!latest || *c.publishedat > *latest) latest = c.publishedat;
    }
    NewsFeedPage out;
    out.listId = newListId();
    out.next = old.next;
    out.marks = old.marks;
    out.items.reserve(old.items.size());
    for (const NewsCard& c : old.items) out.items.append(byId.value(c.newsid, c));
    for (const NewsCard& c : fresh.items) {
        if (!known.contains(c.newsid)) out.pending.append(c);
    }
    for (const NewsCard& c : old.pending) out.pending.append(byId.value(c.newsid, c));
    if (out.pending.size() > kMaxPending) out.pending.resize(kMaxPending);
    out.gone = old.gone;
    if (earliest && latest) {
        const int n = std::min<int>(kGoneWindow, int(old.items.size()));
        for (int i = 0; i < n; ++i) {
            const NewsCard& c = old.items[i];
            if (byId.contains(c.newsid) || !c.publishedat) continue;
            // Absence alone proves little, as the card may lie outside the page fetched. Only one
            // published within the fresh cards' span counts as gone: with fresh cards from 10:00
            // to 12:00, a missing one from 11:00 is marked and one from 9:00 is not.
            if (*c.publishedat >= *earliest && *c.publishedat <= *latest) out.gone.insert(c.newsid);
        }
    }
    return out;
}

NewsFeedPage NewsFeedPage::withPendingApplied() const {
    NewsFeedPage out;
    out.listId = newListId();
    out.next = next;
    out.items = pending;
    // How many old items before each position were gone.
    QList<int> goneBefore;
    goneBefore.reserve(items.size() + 1);
    int goneSoFar = 0;
    for (const NewsCard& c : items) {
        goneBefore.append(goneSoFar);
        if (gone.contains(c.newsid))
            ++goneSoFar;
        else
            out.items.append(c);
    }
    // One extra entry lets a mark that sits at the end of the list be looked up too.
    goneBefore.append(goneSoFar);
    const int added = int(pending.size());
    for (const auto& [start, cursor] : marks) {
        const int before = goneBefore.value(std::clamp<int>(start, 0, int(items.size())));
        // With 5 pending cards put in front and 2 gone cards before a mark at 20, the mark moves
        // to 20 + 5 - 2 = 23.
        out.marks.append({start + added - before, cursor});
    }
    // Back to at most 200 cards at a page boundary, so the next load fetches that page again.
    if (out.items.size() > kMaxItems) {
        // Marks at 180 and 205 cut the list to 180 and make that page's cursor next; its mark goes
        // too, because appendPage will add it again. With no mark at or below 200 the list keeps
        // its length.
        int cut = -1;
        for (int i = int(out.marks.size()) - 1; i >= 0; --i) {
            if (out.marks[i].first <= kMaxItems) {
                cut = i;
                break;
            }
        }
        if (cut >= 0) {
            out.items.resize(std::max(0, out.marks[cut].first));
            out.next = out.marks[cut].second;
            out.marks.resize(cut);
        }
    }
    return out;
}

bool NewsFeedPage::each(const QString& newsid, const std::function<std::optional<NewsCard>(const NewsCard&)>& fn) {
    bool changed = false;
    for (int i = 0; i < items.size(); ++i) {
        if (items[i].newsid != newsid) continue;
        if (std::optional<NewsCard> next = fn(items[i])) {
            items[i] = std::move(*next);
        } else {
            items.removeAt(i);
            for (auto& mark : marks) {
                // A mark equal to i counts only the items before the removed one and stays put.
                if (mark.first > i) --mark.first;
            }
        }
        changed = true;
        break;
    }
    for (int i = 0; i < pending.size(); ++i) {
        if (pending[i].newsid != newsid) continue;
        if (std::optional<NewsCard> next = fn(pending[i]))
            pending[i] = std::move(*next);
        else
            pending.removeAt(i);
        changed = true;
        break;
    }
    return changed;
}

const ResidentZone& NewsFeedCache::zone() {
    static const ResidentZone z{QStringLiteral("news_feed"), 300'000, 24};
    return z;
}

void NewsFeedCache::each(ResidentCache& cache, const QString& newsid,
                         const std::function<std::optional<NewsCard>(const NewsCard&)>& fn) {
    cache.updateAll<NewsFeedPage>(zone(), [&](const QString&, const NewsFeedPage& page) -> std::optional<NewsFeedPage> {
        // The copy keeps its listId, so the edit does not pass for a new list.
        NewsFeedPage copy = page;
        if (!copy.each(newsid, fn)) return std::nullopt;
        return copy;
    });
}

void NewsFeedCache::replaceCard(ResidentCache& cache, const NewsCard& card) {
    each(cache, card.newsid, [&card](const NewsCard&) { return std::optional<NewsCard>(card); });
}

void NewsFeedCache::removeCard(ResidentCache& cache, const QString& newsid) {
    each(cache, newsid, [](const NewsCard&) { return std::optional<NewsCard>(); });
}

NewsCard NewsFeedCache::liked(const NewsCard& card, int delta) {
    constexpr qint64 kTop = qint64(1) << 31;
    return card.copyWith(std::clamp<qint64>(card.heat + delta, 0, kTop),
                         std::clamp<qint64>(card.likes + delta, 0, kTop));
}

void NewsFeedCache::onNewsChange(ResidentCache& cache, const NewsChange& change) {
    switch (change.kind) {
        case NewsChangeKind::follow:
            cache.invalidate(zone(), kFollowingKey);
            break;
        case NewsChangeKind::like: {
            const int delta = change.on ? 1 : -1;
            each(cache, change.id, [delta](const NewsCard& c) { return std::optional<NewsCard>(liked(c, delta)); });
            break;
        }
        case NewsChangeKind::rant:
            break;
    }
}

void NewsFeedCache::invalidateAll(ResidentCache& cache) {
    cache.invalidate(zone());
}

void NewsFeedSync::syncToFeed(ResidentCache& cache, const NewsCard& card) {
    NewsFeedCache::replaceCard(cache, card);
    NewsResident::replaceCard(cache, card);
}

void notifyNewsChange(const NewsChange& change, const QString& sn, ResidentCache* cache, NewsService* service) {
    // Without a service this is empty, so only a change with an empty sn goes on.
    const QString now = service ? service->account() : QString();
    // A reply that arrives after an account switch changes nothing.
    if (sn != now) return;
    if (cache) {
        NewsFeedCache::onNewsChange(*cache, change);
        NewsResident::onNewsChange(*cache, change);
    }
    // Told last, so listeners that read the caches find the change already applied.
    if (service) service->notifyChange(change);
}

}  // namespace zk
