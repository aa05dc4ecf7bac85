// "/news_mine": the signed-in user's standing as an author (a score out of
// 100 and a few counts) over every article they submitted, newest first, with
// its review state and a filter by state. The list lives in the "news_mine"
// entry of the resident cache (200 articles at most); articles paged in beyond
// that are held only while the page is open.
#pragma once

#include "core/cache/resident_cache.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/content/news/news_records.h"
#include "services/content/news/news_resident.h"

#include <QList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class NewsRepository;

struct NewsMineDeps {
    NewsRepository* repository = nullptr;  // required
    ResidentCache* cache = nullptr;        // required
};

class NewsMineController : public BaseController {
    Q_OBJECT
public:
    explicit NewsMineController(NewsMineDeps deps, QObject* parent = nullptr);
    ~NewsMineController() override;

    void onInit() override;
    void onClose() override;

    void load();
    // The full reload pull to refresh waits for.
    QCoro::Task<> reload() { return refresh(false); }
    void loadMore();
    void onScroll(double offset);
    // 0 all, else one review state (1 pending, 2 published, 3 rejected, 4 hidden).
    void setFilter(int value);
    // The articles the filter lets through.
    QList<NewsMineItem> visible() const;

    const Rx<QList<NewsMineItem>>& items() const { return m_items; }
    const Rx<AuthorStats>& stats() const { return m_stats; }
    const Rx<int>& filter() const { return m_filter; }
    const Rx<bool>& loadingMore() const { return m_loadingMore; }
    const Rx<bool>& noMore() const { return m_noMore; }
    // Rises with every change the page shows.
    const Rx<int>& revision() const { return m_rev; }

protected:
    void retranslate() override;

private:
    void enter();
    QCoro::Task<> refresh(bool merge);
    QCoro::Task<> more();
    void show(const NewsMineSnap& snap);
    void mutate(const std::function<void(NewsMineSnap&)>& change);
    void applyPending();
    void onCache(const ResidentChange& change);
    void touch() { m_rev.set(m_rev.get() + 1); }

    NewsMineDeps m_deps;
    Rx<QList<NewsMineItem>> m_items;
    Rx<AuthorStats> m_stats{AuthorStats{}};
    Rx<int> m_filter{0};
    Rx<bool> m_loadingMore{false};
    Rx<bool> m_noMore{false};
    Rx<int> m_rev{0};
    std::optional<NewsMineSnap> m_snap;
    double m_offset = 0;
    int m_gen = 0;
    std::function<void()> m_unlisten;
};

}  // namespace zk
