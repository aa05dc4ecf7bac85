// "/news_author": one news author's header (follower count, follow and tip)
// over their published articles, paged from the server and kept in the
// "news_author" entry of the resident cache, so coming back to an author shows
// the cached list at once and asks again only when it is older than 300 s or
// was invalidated. Following is optimistic and put back when refused.
#pragma once

#include "core/cache/resident_cache.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/content/news/news_records.h"
#include "services/content/news/news_resident.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <optional>

namespace zk {

class NewsRepository;
class NewsService;

struct NewsAuthorDeps {
    NewsRepository* repository = nullptr;  // required
    ResidentCache* cache = nullptr;        // required
    NewsService* service = nullptr;        // the signed-in account and the change events; none: nobody is signed in
    // Whether a feature key is on; none: FeatureGate::isOn.
    std::function<bool(const QString& key)> isOn;
    // Starts a tip to the author (sn, name); none: no tip is offered.
    std::function<bool(const QString& sn, const QString& name)> tip;
};

class NewsAuthorController : public BaseController {
    Q_OBJECT
public:
    static constexpr int kMaxItems = 200;

    NewsAuthorController(NewsAuthorDeps deps, NewsAuthor author, QObject* parent = nullptr);
    ~NewsAuthorController() override;

    // Whether a and b are one author page: both official, or neither and a's sn not empty and equal to b's.
    static bool same(const NewsAuthor& a, const NewsAuthor& b);
    // The route argument when it is an author, else an empty one.
    static NewsAuthor argAuthor(const std::any& arguments);

    void onInit() override;
    void onClose() override;

    void load();
    // The full reload pull to refresh waits for.
    QCoro::Task<> reload() { return refresh(false); }
    void loadMore();
    void onScroll(double offset);
    void onShown();
    bool canFollow() const;
    bool canTip() const;
    void toggleFollow();
    void tip();

    const Rx<NewsAuthor>& author() const { return m_author; }
    const Rx<QList<NewsCard>>& items() const { return m_items; }
    // loading(): a first load runs while nothing is shown.
    const Rx<bool>& failed() const { return m_failed; }
    const Rx<bool>& moreFailed() const { return m_moreFailed; }
    const Rx<bool>& loadingMore() const { return m_loadingMore; }
    const Rx<bool>& noMore() const { return m_noMore; }
    const Rx<bool>& missing() const { return m_missing; }
    const Rx<qint64>& followers() const { return m_followers; }
    const Rx<bool>& following() const { return m_following; }
    const Rx<bool>& loaded() const { return m_loaded; }
    // Rises with every change the page shows.
    const Rx<int>& revision() const { return m_rev; }
    QString key() const { return NewsChange::authorKey(m_author.get()); }
    // What the list reads of the news service: the settings, the read marks (rising with each), the opening.
    NewsConfig config() const;
    bool isRead(const QString& newsid) const;
    const Rx<int>* readRev() const;
    const Rx<NewsConfig>* configRx() const;
    void openArticle(const QString& newsid) const;

protected:
    void retranslate() override;

private:
    void enter();
    QCoro::Task<> refresh(bool merge);
    QCoro::Task<> more();
    QCoro::Task<> follow();
    void show(const NewsAuthorSnap& snap);
    void mutate(const std::function<void(NewsAuthorSnap&)>& change);
    void applyPending();
    void onCache(const ResidentChange& change);
    QString account() const;
    void touch() { m_rev.set(m_rev.get() + 1); }

    NewsAuthorDeps m_deps;
    Rx<NewsAuthor> m_author;
    Rx<QList<NewsCard>> m_items;
    Rx<bool> m_failed{false};
    Rx<bool> m_moreFailed{false};
    Rx<bool> m_loadingMore{false};
    Rx<bool> m_noMore{false};
    Rx<bool> m_missing{false};
    Rx<qint64> m_followers{0};
    Rx<bool> m_following{false};
    Rx<bool> m_loaded{false};
    Rx<int> m_rev{0};
    bool m_busy = false;
    int m_gen = 0;
    std::optional<NewsAuthorSnap> m_snap;
    double m_offset = 0;
    std::function<void()> m_unlisten;
};

}  // namespace zk
