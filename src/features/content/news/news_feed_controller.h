// The news feed of the home dashboard: the top tabs (the whole feed, the
// followed authors, one per sort of the "news_sort" dictionary), the sub-tabs of
// a sort with sub-sorts, and the paged cards of the tab in view. Each tab's pages
// live in the "news_feed" zone of the resident cache, so tabs switch at once and
// a refresh in the background holds fresh cards back as pending cards until the
// pill applies them (or at once while the list sits at its top). The news area
// keeps one for the process; the dashboard opens and leaves it with its view.
#pragma once

#include "core/cache/resident_cache.h"
#include "core/clock.h"
#include "core/rx.h"
#include "layout/home_page_ports.h"
#include "models/content/news/news_records.h"
#include "services/content/news/news_feed_cache.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

class DictService;
class NewsRepository;
class NewsService;
class ResidentCache;
struct DictTree;

struct FeedTab {
    QString tab;     // "", "following" or "hot"
    QString sortid;  // a "news_sort" code; "" for the whole feed and the followed authors
    QString label;
    bool trLabel = false;  // label is a translation key

    QString key() const { return tab + QLatin1Char(':') + sortid; }
    bool operator==(const FeedTab&) const = default;
};

struct NewsFeedDeps {
    NewsRepository* repository = nullptr;  // required
    ResidentCache* cache = nullptr;        // required
    NewsService* service = nullptr;        // its settings are awaited before the first revalidation
    DictService* dicts = nullptr;          // none: the two fixed tabs only
    std::function<bool()> signedIn;        // reloads after the cache was cleared only while true
    OneShotTimerFactory timers = [](qint64 ms, std::function<void()> fn) { return startOneShot(ms, std::move(fn)); };
    // A thumbnail's bytes; persist: it may go to disk (published articles only). None: cards draw no pictures.
    std::function<QCoro::Task<std::optional<QByteArray>>(QString url, bool persist)> thumbs;
    // Opens the article page of an id; none: nothing opens.
    std::function<void(const QString& newsid)> openArticle;
};

class NewsFeedController : public QObject, public NewsFeedSource {
    Q_OBJECT
public:
    static constexpr int kMaxCards = 200;
    static constexpr int kPageSize = 20;
    static constexpr int kMaxTopUps = 5;
    static constexpr qint64 kFlashMs = 2000;
    static inline const QString kSortDict = QStringLiteral("news_sort");

    explicit NewsFeedController(NewsFeedDeps deps, QObject* parent = nullptr);
    ~NewsFeedController() override;

    // The dashboard's view came (first time: restore and load; later: revalidate) or went (the view is saved).
    void open();
    void leave();

    // NewsFeedSource
    double savedOffset() const override { return m_restoreOffset; }
    const Rx<int>& scrollToTop() const override { return m_toTopTick; }
    const Rx<QList<NewsFeedTab>>& tops() const override { return m_tops; }
    const Rx<int>& topIndex() const override { return m_topIndex; }
    const Rx<QStringList>& subs() const override { return m_subLabels; }
    void noteOffset(double offset) override;
    void loadMore() override;
    void selectTop(int index) override;

    void selectSub(int index);
    void refreshCurrent(bool merge = false, bool showFresh = true, bool toTop = false);
    void applyPending(bool scrollTop = true);

    const QList<FeedTab>& tabs() const { return m_tabs; }
    FeedTab top() const;
    // None without sub-tabs.
    std::optional<QList<FeedTab>> subTabs() const;
    FeedTab currentTab() const;
    const Rx<int>& subIndex() const { return m_subIndex; }
    const Rx<QList<NewsCard>>& items() const { return m_items; }
    const Rx<bool>& loading() const { return m_loading; }
    const Rx<bool>& loadingMore() const { return m_loadingMore; }
    const Rx<bool>& failed() const { return m_failed; }
    const Rx<bool>& noMore() const { return m_noMore; }
    const Rx<int>& freshCount() const { return m_freshCount; }
    const Rx<int>& pendingCount() const { return m_pendingCount; }
    double offset() const { return m_offset; }

    // What the cards read of the news service: the settings (media base), the read marks.
    NewsConfig config() const;
    bool isRead(const QString& newsid) const;
    // Rises with every new read mark; null without a news service.
    const Rx<int>* readRev() const;
    const NewsFeedDeps& deps() const { return m_deps; }
    // Loads a card's picture; done runs with its bytes (none on failure) while context lives.
    // Without a thumbnail source nothing runs.
    void loadThumb(const QString& url, bool persist, QObject* context,
                   std::function<void(std::optional<QByteArray>)> done);
    // Marks the article read, then opens it.
    void openNews(const QString& newsid);

    static FeedTab wholeFeed();
    static FeedTab followingTab();

private:
    void init();
    void applySorts(std::shared_ptr<const DictTree> tree);
    void restoreView();
    void switchTo();
    void revalidate();
    QCoro::Task<> runRefresh(bool merge, bool showFresh, bool toTop);
    QCoro::Task<> runLoadMore();
    void show(const NewsFeedPage& page);
    void syncPending(const NewsFeedPage& page);
    void topUp(const NewsFeedPage& page);
    void flashFresh(int n);
    bool atTop() const { return m_offset <= 1; }
    std::optional<NewsFeedPage> cached() const;
    void onCacheChange(const ResidentChange& change);
    void publishTabs();
    ResidentCache::Loader<NewsFeedPage> firstPageLoader(const FeedTab& tab) const;

    NewsFeedDeps m_deps;
    QList<FeedTab> m_tabs;
    Rx<QList<NewsFeedTab>> m_tops;
    Rx<QStringList> m_subLabels;
    Rx<int> m_topIndex{0};
    Rx<int> m_subIndex{0};
    Rx<QList<NewsCard>> m_items;
    Rx<bool> m_loading{false};
    Rx<bool> m_loadingMore{false};
    Rx<bool> m_failed{false};
    Rx<bool> m_noMore{false};
    Rx<int> m_freshCount{0};
    Rx<int> m_pendingCount{0};
    Rx<int> m_toTopTick{0};
    double m_restoreOffset = 0;
    double m_offset = 0;
    std::shared_ptr<const DictTree> m_newsSort;
    quint64 m_gen = 0;
    bool m_hasPending = false;
    std::shared_ptr<const bool> m_shown;  // the list last shown; held, so its address stays its own
    int m_topUps = 0;
    std::unique_ptr<OneShotTimer> m_flash;
    std::function<void()> m_unlisten;
    QPointer<ResidentCache> m_listened;  // the cache m_unlisten belongs to
    bool m_started = false;
    bool m_closed = false;
};

}  // namespace zk
