/*
 * Loads, merges and patches the cached news snapshots: author pages, the follow, like and rant
 * lists, and the user's own articles. A loader fetches a first page and parses it, giving nullopt
 * when the reply failed or is no object; a merge then joins the fresh snapshot to the old one
 * without moving shown items. Change events edit a copy of the cached snapshot and hand that copy
 * back. Items are matched by id throughout, so merging and removal in one list must use the same
 * id function.
 */
#include "services/content/news/news_resident.h"

#include "repositories/content/news/news_repository.h"
#include "services/content/news/news_feed_cache.h"

#include <algorithm>

namespace zk {

namespace news_resident_detail {

// Upper bound for a follower count adjusted locally. The shift is done in 64 bits because the
// result, 2147483648, does not fit a signed 32-bit int.
constexpr qint64 kTop = qint64(1) << 31;

// Starts with an empty cursor. Both functions are taken by value, so the coroutine frame still
// owns them when the reply arrives, after the loader lambda has returned.
template <typename T>
QCoro::Task<std::optional<NewsListSnap<T>>> page(std::function<QCoro::Task<Result>(QString)> fetch,
                                                 std::function<T(const Json&)> reader) {
    const Result r = co_await fetch(QString());
    co_return NewsListSnap<T>::parsePage(r, reader);
}

// The author is a copy held across the wait, as it is needed afterwards to stand in for one the
// reply leaves out.
QCoro::Task<std::optional<NewsAuthorSnap>> authorPage(NewsRepository* repository, NewsAuthor author) {
    const Result r = co_await repository->author(author.sn, author.official);
    co_return NewsAuthorSnap::fromResult(r, author);
}

QCoro::Task<std::optional<NewsMineSnap>> minePage(NewsRepository* repository) {
    const Result r = co_await repository->mine(0);
    co_return NewsMineSnap::fromResult(r);
}

// The follow-list step: on invalidates the list (the server places the new item), off drops it at once.
template <typename T>
void follow(ResidentCache& cache, const QString& key, const NewsChange& change,
            const typename NewsListSnap<T>::IdOf& idOf) {
    if (change.on) {
        cache.invalidate(NewsResident::followZone(), key);
        return;
    }
    cache.update<NewsListSnap<T>>(NewsResident::followZone(), key, [&](const NewsListSnap<T>& snap) {
        NewsListSnap<T> copy = snap;
        // Clears pending items as well as shown ones, so an undone like cannot come back when the
        // pending items are applied.
        copy.removeId(change.id, idOf);
        return copy;
    });
}

}  // namespace news_resident_detail

std::optional<NewsAuthorSnap> NewsAuthorSnap::fromResult(const Result& r, const NewsAuthor& asked) {
    if (!r.isSuccess() || !r.value() || !r.value()->is_object()) return std::nullopt;
    const Json& v = *r.value();
    NewsAuthorSnap s;
    s.author = NewsAuthor::fromMap(news_read::object(v, "author"));
    // An author neither official nor carrying an sn has no identity: the page is marked missing
    // and keeps the author asked for.
    if (!s.author.official && s.author.sn.isEmpty()) {
        s.missing = true;
        s.author = asked;
    }
    s.followers = std::max<qint64>(0, news_read::integer(v, "followers"));
    s.following = news_read::flag(v, "following");
    // No done flag is passed, so an empty next cursor is what ends the list.
    s.list = NewsListSnap<NewsCard>::of(
        NewsListSnap<NewsCard>::parseItems(v.value("items", Json()), &NewsCard::fromMap), news_read::text(v, "next"));
    return s;
}

NewsAuthorSnap NewsAuthorSnap::merge(const NewsAuthorSnap& old, const NewsAuthorSnap& fresh) {
    // Everything but the list comes from the fresh reply. Passing cardTime lets an unfinished
    // fresh page mark articles gone: one of the first 20 old items is gone if absent from a fresh
    // page whose dates span its own. With fresh dates from 10:00 to 12:00, a missing 11:00 article
    // is gone, while a missing 09:00 one may just be on a later page.
    NewsAuthorSnap s = fresh;
    s.list = NewsListSnap<NewsCard>::mergeFresh(old.list, fresh.list, &NewsResident::cardId, &NewsResident::cardTime);
    return s;
}

QList<NewsMineItem> NewsMineSnap::parseItems(const Json& value) {
    // Anything but an object gives an empty list, the same as an object without items.
    return NewsListSnap<NewsMineItem>::parseItems(value.is_object() ? value.value("items", Json()) : Json(),
                                                  &NewsMineItem::fromMap);
}

std::optional<NewsMineSnap> NewsMineSnap::fromResult(const Result& r) {
    if (!r.isSuccess() || !r.value() || !r.value()->is_object()) return std::nullopt;
    NewsMineSnap s;
    s.stats = AuthorStats::fromMap(news_read::object(*r.value(), "author"));
    const QList<NewsMineItem> items = parseItems(*r.value());
    // No cursor is read here, so the length decides: 20 items leave the list open, 19 end it.
    s.list = NewsListSnap<NewsMineItem>::of(items, {}, items.size() < kPageSize);
    return s;
}

NewsMineSnap NewsMineSnap::merge(const NewsMineSnap& old, const NewsMineSnap& fresh) {
    // Starts from the old snapshot, unlike the author merge, so the overflow and its end flag
    // survive a refresh.
    NewsMineSnap s = old;
    s.stats = fresh.stats;
    s.list = NewsListSnap<NewsMineItem>::mergeFresh(old.list, fresh.list, &idOf, &timeOf);
    return s;
}

QList<NewsMineItem> NewsMineSnap::all() const {
    // Pending articles are left out until applyPending() moves them in.
    return list.items + overflow;
}

void NewsMineSnap::append(const QList<NewsMineItem>& page, bool done) {
    QSet<QString> known;
    // Pending articles count as held, so one waiting for the top is not also added at the bottom.
    for (const QList<NewsMineItem>* l : {&list.items, &list.pending, &overflow}) {
        for (const NewsMineItem& i : *l) known.insert(idOf(i));
    }
    for (const NewsMineItem& i : page) {
        const QString id = idOf(i);
        if (known.contains(id)) continue;
        known.insert(id);
        // Once the overflow holds something, later articles go there even if a removal made room
        // in the cached part; otherwise all() would show them out of order. With 195 cached
        // articles and 20 new ones, 5 fill the cached part and 15 start the overflow.
        if (overflow.isEmpty() && list.items.size() < NewsListSnap<NewsMineItem>::kMaxItems)
            list.items << i;
        else
            overflow << i;
    }
    // Sets just the flag canMore() reads next. When an overflow exists, list.done keeps its
    // earlier value, which counts again after dropOverflow().
    if (overflow.isEmpty())
        list.done = done;
    else
        overflowDone = done;
}

void NewsMineSnap::applyPending() {
    if (!list.hasPending()) return;
    // The result has the pending articles first, then the old ones not marked gone, and nothing
    // pending any more.
    list = list.withPendingApplied(&idOf);
    constexpr int kMax = NewsListSnap<NewsMineItem>::kMaxItems;
    if (list.items.size() <= kMax) return;
    // Must run before the cut below. Without an overflow the tail is given up, and done is reset
    // so paging can fetch it again; with one, the tail moves to its head so no gap opens between
    // the two parts. With 200 articles and 3 pending, none gone, the last 3 of 203 are affected.
    if (overflow.isEmpty()) {
        list.done = false;
    } else {
        overflow = list.items.mid(kMax) + overflow;
    }
    list.items.resize(kMax);
}

bool NewsMineSnap::removeId(const QString& newsid) {
    // The result is stored first, so a hit in the cached part does not skip the overflow.
    const bool cached = list.removeId(newsid, &idOf);
    const auto n = overflow.size();
    overflow.removeIf([&](const NewsMineItem& i) { return idOf(i) == newsid; });
    return cached || overflow.size() != n;
}

void NewsMineSnap::dropOverflow() {
    overflow.clear();
    overflowDone = false;
}

const ResidentZone& NewsResident::authorZone() {
    // Built once on the first call, so the returned reference stays valid between calls.
    static const ResidentZone z{QStringLiteral("news_author"), 300'000, 16};
    return z;
}

const ResidentZone& NewsResident::followZone() {
    static const ResidentZone z{QStringLiteral("news_follow"), 300'000, 3};
    return z;
}

const ResidentZone& NewsResident::mineZone() {
    static const ResidentZone z{QStringLiteral("news_mine"), 300'000, 1};
    return z;
}

NewsListSnap<NewsCard> NewsResident::mergeLiked(const NewsListSnap<NewsCard>& old,
                                                const NewsListSnap<NewsCard>& fresh) {
    // No time function is given, so a missing article is marked gone only when the fresh page is
    // the whole list.
    return NewsListSnap<NewsCard>::mergeFresh(old, fresh, &cardId);
}

NewsListSnap<NewsActed> NewsResident::mergeRanted(const NewsListSnap<NewsActed>& old,
                                                  const NewsListSnap<NewsActed>& fresh) {
    return NewsListSnap<NewsActed>::mergeFresh(old, fresh, &actedId);
}

NewsListSnap<NewsAuthor> NewsResident::mergeFollows(const NewsListSnap<NewsAuthor>& old,
                                                    const NewsListSnap<NewsAuthor>& fresh) {
    // Matched by the author key, which is also what a follow event carries as its id.
    return NewsListSnap<NewsAuthor>::mergeFresh(old, fresh, &authorId);
}

ResidentCache::Loader<NewsListSnap<NewsCard>> NewsResident::likedLoader(NewsRepository* repository) {
    return [repository] {
        return news_resident_detail::page<NewsCard>([repository](QString c) { return repository->liked(c); },
                                                    &NewsCard::fromMap);
    };
}

ResidentCache::Loader<NewsListSnap<NewsActed>> NewsResident::rantedLoader(NewsRepository* repository) {
    return [repository] {
        return news_resident_detail::page<NewsActed>([repository](QString c) { return repository->ranted(c); },
                                                     &NewsActed::fromMap);
    };
}

ResidentCache::Loader<NewsListSnap<NewsAuthor>> NewsResident::followingLoader(NewsRepository* repository) {
    return [repository] {
        return news_resident_detail::page<NewsAuthor>([repository](QString c) { return repository->following(c); },
                                                      &NewsAuthor::fromMap);
    };
}

ResidentCache::Loader<NewsAuthorSnap> NewsResident::authorLoader(NewsRepository* repository, NewsAuthor author) {
    // The author is captured by value, so the loader does not depend on the caller's object.
    return [repository, author] { return news_resident_detail::authorPage(repository, author); };
}

ResidentCache::Loader<NewsMineSnap> NewsResident::mineLoader(NewsRepository* repository) {
    return [repository] { return news_resident_detail::minePage(repository); };
}

void NewsResident::onNewsChange(ResidentCache& cache, const NewsChange& change) {
    using namespace news_resident_detail;
    switch (change.kind) {
        case NewsChangeKind::follow:
            // The event's id serves as the entry key here, so author pages have to be cached under
            // NewsChange::authorKey.
            cache.update<NewsAuthorSnap>(authorZone(), change.id, [&change](const NewsAuthorSnap& snap) {
                NewsAuthorSnap s = snap;
                // The count moves only when the state differs: 10 followers become 11 on a follow,
                // and the same event again leaves 11. The clamp keeps an unfollow from going below
                // 0.
                if (s.following != change.on) {
                    s.following = change.on;
                    s.followers = std::clamp<qint64>(s.followers + (change.on ? 1 : -1), 0, kTop);
                }
                return s;
            });
            follow<NewsAuthor>(cache, kFollow, change, &authorId);
            break;
        case NewsChangeKind::rant:
            follow<NewsActed>(cache, kRant, change, &actedId);
            break;
        case NewsChangeKind::like: {
            const int delta = change.on ? 1 : -1;
            // The event names the article but not its author, so the cached author pages are
            // searched; a page without the article answers nullopt.
            cache.updateAll<NewsAuthorSnap>(
                authorZone(), [&](const QString&, const NewsAuthorSnap& snap) -> std::optional<NewsAuthorSnap> {
                    NewsAuthorSnap s = snap;
                    const bool changed = s.list.mapItems([&](const NewsCard& c) -> std::optional<NewsCard> {
                        if (c.newsid != change.id) return std::nullopt;
                        return NewsFeedCache::liked(c, delta);
                    });
                    if (!changed) return std::nullopt;
                    return s;
                });
            follow<NewsCard>(cache, kLike, change, &cardId);
            break;
        }
    }
}

void NewsResident::replaceCard(ResidentCache& cache, const NewsCard& card) {
    // Swaps in the whole card where the id matches; mapItems leaves an item alone on nullopt and
    // covers pending items too.
    const auto swapCard = [&card](const NewsCard& c) -> std::optional<NewsCard> {
        if (c.newsid != card.newsid) return std::nullopt;
        return card;
    };
    cache.updateAll<NewsAuthorSnap>(authorZone(),
                                    [&](const QString&, const NewsAuthorSnap& snap) -> std::optional<NewsAuthorSnap> {
                                        NewsAuthorSnap s = snap;
                                        if (!s.list.mapItems(swapCard)) return std::nullopt;
                                        return s;
                                    });
    cache.update<NewsListSnap<NewsCard>>(followZone(), kLike, [&](const NewsListSnap<NewsCard>& snap) {
        NewsListSnap<NewsCard> s = snap;
        s.mapItems(swapCard);
        return s;
    });
    cache.update<NewsListSnap<NewsActed>>(followZone(), kRant, [&](const NewsListSnap<NewsActed>& snap) {
        NewsListSnap<NewsActed> s = snap;
        s.mapItems([&card](const NewsActed& a) -> std::optional<NewsActed> {
            if (a.card.newsid != card.newsid) return std::nullopt;
            // The reason belongs to the user's rant, not to the article, so it is carried over.
            return NewsActed{card, a.reason};
        });
        return s;
    });
}

void NewsResident::removeCard(ResidentCache& cache, const QString& newsid) {
    cache.updateAll<NewsAuthorSnap>(authorZone(),
                                    [&](const QString&, const NewsAuthorSnap& snap) -> std::optional<NewsAuthorSnap> {
                                        NewsAuthorSnap s = snap;
                                        if (!s.list.removeId(newsid, &cardId)) return std::nullopt;
                                        return s;
                                    });
    cache.update<NewsListSnap<NewsCard>>(followZone(), kLike, [&](const NewsListSnap<NewsCard>& snap) {
        NewsListSnap<NewsCard> s = snap;
        s.removeId(newsid, &cardId);
        return s;
    });
    cache.update<NewsListSnap<NewsActed>>(followZone(), kRant, [&](const NewsListSnap<NewsActed>& snap) {
        NewsListSnap<NewsActed> s = snap;
        s.removeId(newsid, &actedId);
        return s;
    });
    cache.update<NewsMineSnap>(mineZone(), NewsMineSnap::kKey, [&](const NewsMineSnap& snap) {
        NewsMineSnap s = snap;
        // Covers the cached part, the pending articles and the overflow.
        s.removeId(newsid);
        return s;
    });
}

void NewsResident::onPublished(ResidentCache& cache) {
    // The new article's author is not passed in, so the author zone is invalidated without a key;
    // the follow lists are left alone.
    cache.invalidate(mineZone());
    cache.invalidate(authorZone());
}

}  // namespace zk
