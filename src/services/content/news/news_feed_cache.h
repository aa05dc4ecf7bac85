// The loaded pages of each news feed tab in the resident cache (zone
// "news_feed"): fresh cards a background refresh finds wait above the list as
// pending cards instead of pushing it down, cards the server dropped are marked
// gone, and a change of one article reaches every cached tab. notifyNewsChange
// is the one way news pages announce a like, a rant or a follow.
#pragma once

#include "core/cache/resident_cache.h"
#include "models/content/news/news_records.h"

#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct NewsFeedPage {
    static constexpr int kMaxPending = 160;
    static constexpr int kMaxItems = 200;
    static constexpr int kGoneWindow = 20;

    QList<NewsCard> items;
    QString next;
    QList<NewsCard> pending;
    QSet<QString> gone;
    // (number of items before the page, cursor that fetched it) per appended page.
    QList<QPair<int, QString>> marks;
    // Tells a new item list from an in-place change of the same one (compared by address).
    std::shared_ptr<const bool> listId;

    static NewsFeedPage first(QList<NewsCard> items, QString next);
    bool hasPending() const { return !pending.isEmpty() || !gone.isEmpty(); }
    void appendPage(const QString& cursor, const QList<NewsCard>& cards, const QString& next);
    static NewsFeedPage mergeFresh(const NewsFeedPage& old, const NewsFeedPage& fresh);
    NewsFeedPage withPendingApplied() const;

    // Replaces (or, when fn gives none, removes) the first card of newsid in the
    // items and in the pending cards; true when either changed.
    bool each(const QString& newsid, const std::function<std::optional<NewsCard>(const NewsCard&)>& fn);

    static std::shared_ptr<const bool> newListId();
};

class NewsFeedCache {
public:
    // "news_feed", 300 s, 24 entries.
    static const ResidentZone& zone();
    static inline const QString kViewKey = QStringLiteral("#view");
    static inline const QString kFollowingKey = QStringLiteral("following:");

    static void replaceCard(ResidentCache& cache, const NewsCard& card);
    static void removeCard(ResidentCache& cache, const QString& newsid);
    static void onNewsChange(ResidentCache& cache, const NewsChange& change);
    static void invalidateAll(ResidentCache& cache);

    // Heat and likes moved by delta, kept within 0 and 2^31.
    static NewsCard liked(const NewsCard& card, int delta);

private:
    static void each(ResidentCache& cache, const QString& newsid,
                     const std::function<std::optional<NewsCard>(const NewsCard&)>& fn);
};

// How the article page writes its card back when it closes: every feed tab,
// then the other cached lists.
class NewsFeedSync {
public:
    static void syncToFeed(ResidentCache& cache, const NewsCard& card);
};

class NewsService;

// Applies the change to every cache and the news service, only while sn is the
// account signed in now as the service sees it (the caller read it before its
// request). cache or service may be null; without a service nobody is signed in.
void notifyNewsChange(const NewsChange& change, const QString& sn, ResidentCache* cache, NewsService* service);

}  // namespace zk
