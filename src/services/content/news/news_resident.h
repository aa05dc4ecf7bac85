// The news lists other than the feed in the resident cache: an author's page,
// the followed authors, the liked and the ranted articles. A refresh's fresh
// first page merges in without moving what is shown (fresh items wait as
// pending, vanished ones are marked gone), and a like, rant, follow, edit or
// deletion made anywhere reaches every cached list without a request.
#pragma once

#include "core/cache/resident_cache.h"
#include "core/result.h"
#include "models/content/news/news_records.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace zk {

class NewsRepository;

template <typename T>
struct NewsListSnap {
    static constexpr int kMaxPending = 40;
    static constexpr int kMaxItems = 200;
    static constexpr int kGoneWindow = 20;
    using IdOf = std::function<QString(const T&)>;
    using TimeOf = std::function<std::optional<QDateTime>(const T&)>;

    QList<T> items;
    QString next;
    bool done = true;
    QList<T> pending;
    QSet<QString> pendingGone;
    QString dict;

    static NewsListSnap of(QList<T> items, QString next = {}, std::optional<bool> done = std::nullopt) {
        NewsListSnap s;
        s.items = std::move(items);
        s.next = std::move(next);
        s.done = done ? *done : s.next.isEmpty();
        return s;
    }
    bool hasPending() const { return !pending.isEmpty() || !pendingGone.isEmpty(); }
    bool canMore() const { return !done && items.size() < kMaxItems; }

    static QList<T> parseItems(const Json& raw, const std::function<T(const Json&)>& reader) {
        QList<T> out;
        if (!raw.is_array()) return out;
        for (const Json& e : raw) {
            if (e.is_object()) out << reader(e);
        }
        return out;
    }
    static std::optional<NewsListSnap> parsePage(const Result& r, const std::function<T(const Json&)>& reader) {
        if (!r.isSuccess() || !r.value() || !r.value()->is_object()) return std::nullopt;
        const Json& v = *r.value();
        NewsListSnap s = of(parseItems(v.value("items", Json()), reader), news_read::text(v, "next"));
        s.dict = news_read::text(v, "reason_dict");
        return s;
    }

    void appendPage(const QList<T>& more, const IdOf& idOf, const QString& nextCursor = {},
                    std::optional<bool> isDone = std::nullopt) {
        QSet<QString> known;
        for (const T& i : items) known.insert(idOf(i));
        for (const T& i : pending) known.insert(idOf(i));
        for (const T& i : more) {
            const QString id = idOf(i);
            if (known.contains(id)) continue;
            known.insert(id);
            items << i;
        }
        next = nextCursor;
        done = isDone ? *isDone : next.isEmpty();
    }

    NewsListSnap withPendingApplied(const IdOf& idOf) const {
        NewsListSnap s;
        s.items = pending;
        for (const T& i : items) {
            if (!pendingGone.contains(idOf(i))) s.items << i;
        }
        s.next = next;
        s.done = done;
        s.dict = dict;
        return s;
    }

    bool removeId(const QString& id, const IdOf& idOf) {
        const auto n = items.size() + pending.size();
        items.removeIf([&](const T& i) { return idOf(i) == id; });
        pending.removeIf([&](const T& i) { return idOf(i) == id; });
        return items.size() + pending.size() != n;
    }

    bool mapItems(const std::function<std::optional<T>(const T&)>& fn) {
        bool any = false;
        for (QList<T>* list : {&items, &pending}) {
            for (T& i : *list) {
                if (std::optional<T> v = fn(i)) {
                    i = std::move(*v);
                    any = true;
                }
            }
        }
        return any;
    }

    static NewsListSnap mergeFresh(const NewsListSnap& old, const NewsListSnap& fresh, const IdOf& idOf,
                                   const TimeOf& timeOf = {}) {
        if (old.items.isEmpty() && old.pending.isEmpty()) return fresh;
        QHash<QString, T> byId;
        for (const T& i : fresh.items) byId.insert(idOf(i), i);
        QSet<QString> known;
        for (const T& i : old.items) known.insert(idOf(i));
        for (const T& i : old.pending) known.insert(idOf(i));
        std::optional<QDateTime> earliest, latest;
        if (timeOf) {
            for (const T& i : fresh.items) {
                const std::optional<QDateTime> t = timeOf(i);
                if (!t) continue;
                if (!earliest || *t < *earliest) earliest = t;
                if (!latest || *t > *latest) latest = t;
            }
        }
        NewsListSnap out;
        out.next = old.next;
        out.done = old.done;
        out.dict = fresh.dict.isEmpty() ? old.dict : fresh.dict;
        for (const T& i : old.items) out.items << byId.value(idOf(i), i);
        for (const T& i : fresh.items) {
            if (!known.contains(idOf(i))) out.pending << i;
        }
        for (const T& i : old.pending) {
            const QString id = idOf(i);
            if (!fresh.done || byId.contains(id)) out.pending << byId.value(id, i);
        }
        if (out.pending.size() > kMaxPending) out.pending.resize(kMaxPending);
        for (const QString& id : old.pendingGone) {
            if (!byId.contains(id)) out.pendingGone.insert(id);
        }
        for (int i = 0; i < old.items.size(); ++i) {
            const QString id = idOf(old.items[i]);
            if (byId.contains(id)) continue;
            bool goneNow = fresh.done;
            if (!goneNow && i < kGoneWindow && timeOf && earliest && latest) {
                const std::optional<QDateTime> t = timeOf(old.items[i]);
                goneNow = t && *t >= *earliest && *t <= *latest;
            }
            if (goneNow) out.pendingGone.insert(id);
        }
        return out;
    }
};

struct NewsAuthorSnap {
    NewsAuthor author;
    bool missing = false;
    qint64 followers = 0;
    bool following = false;
    NewsListSnap<NewsCard> list;

    static std::optional<NewsAuthorSnap> fromResult(const Result& r, const NewsAuthor& asked);
    static NewsAuthorSnap merge(const NewsAuthorSnap& old, const NewsAuthorSnap& fresh);
};

// My articles in the "news_mine" entry: the cached part (200 at most), then the
// articles paged in beyond it while the page is open (the overflow). Pages are
// 20 long; a shorter one ends the list.
struct NewsMineSnap {
    static constexpr int kPageSize = 20;
    static inline const QString kKey = QStringLiteral("mine");

    AuthorStats stats;
    NewsListSnap<NewsMineItem> list;
    QList<NewsMineItem> overflow;
    bool overflowDone = false;

    static QString idOf(const NewsMineItem& i) { return i.card.newsid; }
    static std::optional<QDateTime> timeOf(const NewsMineItem& i) { return i.createtime; }
    static QList<NewsMineItem> parseItems(const Json& value);
    static std::optional<NewsMineSnap> fromResult(const Result& r);
    static NewsMineSnap merge(const NewsMineSnap& old, const NewsMineSnap& fresh);

    // The cached part followed by the overflow.
    QList<NewsMineItem> all() const;
    // With an overflow its own end decides, else the cached part's.
    bool canMore() const { return overflow.isEmpty() ? !list.done : !overflowDone; }
    // Adds the articles not held yet: into the cached part up to 200, the rest to the overflow.
    void append(const QList<NewsMineItem>& page, bool done);
    // Fresh articles on top; the cached part is cut back to 200 (what falls off
    // heads the overflow, or is fetched again by the next page).
    void applyPending();
    bool removeId(const QString& newsid);
    void dropOverflow();
};

class NewsResident {
public:
    // "news_author" (300 s, 16), "news_follow" (300 s, 3), "news_mine" (300 s, 1).
    static const ResidentZone& authorZone();
    static const ResidentZone& followZone();
    static const ResidentZone& mineZone();
    static inline const QString kFollow = QStringLiteral("follow");
    static inline const QString kLike = QStringLiteral("like");
    static inline const QString kRant = QStringLiteral("rant");

    static QString cardId(const NewsCard& c) { return c.newsid; }
    static QString actedId(const NewsActed& a) { return a.card.newsid; }
    static QString authorId(const NewsAuthor& a) { return NewsChange::authorKey(a); }
    static std::optional<QDateTime> cardTime(const NewsCard& c) { return c.publishedat; }

    static NewsListSnap<NewsCard> mergeLiked(const NewsListSnap<NewsCard>& old, const NewsListSnap<NewsCard>& fresh);
    static NewsListSnap<NewsActed> mergeRanted(const NewsListSnap<NewsActed>& old,
                                               const NewsListSnap<NewsActed>& fresh);
    static NewsListSnap<NewsAuthor> mergeFollows(const NewsListSnap<NewsAuthor>& old,
                                                 const NewsListSnap<NewsAuthor>& fresh);

    // Loaders for the entries; repository must outlive them.
    static ResidentCache::Loader<NewsListSnap<NewsCard>> likedLoader(NewsRepository* repository);
    static ResidentCache::Loader<NewsListSnap<NewsActed>> rantedLoader(NewsRepository* repository);
    static ResidentCache::Loader<NewsListSnap<NewsAuthor>> followingLoader(NewsRepository* repository);
    static ResidentCache::Loader<NewsAuthorSnap> authorLoader(NewsRepository* repository, NewsAuthor author);
    static ResidentCache::Loader<NewsMineSnap> mineLoader(NewsRepository* repository);

    static void onNewsChange(ResidentCache& cache, const NewsChange& change);
    static void replaceCard(ResidentCache& cache, const NewsCard& card);
    static void removeCard(ResidentCache& cache, const QString& newsid);
    static void onPublished(ResidentCache& cache);
};

}  // namespace zk
