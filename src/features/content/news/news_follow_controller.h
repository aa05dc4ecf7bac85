// "/news_follow": what the signed-in user did to news, in three tabs, each a
// paged list of the resident cache shared with the article and author pages:
// the followed authors, the liked and the ranted articles. Each entry can be
// cancelled from the list: the row goes at once, comes back where it was when
// the server refuses, and a success reaches every other news list.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/content/news/news_paged_list.h"
#include "models/content/news/news_records.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zk {

class DictService;
class NewsRepository;
class NewsService;
class ResidentCache;

struct NewsFollowDeps {
    NewsRepository* repository = nullptr;  // required
    ResidentCache* cache = nullptr;        // required
    NewsService* service = nullptr;        // the signed-in account and the change events
    // Withdraws the account's rant on an article; false after a refusal (shown). None: rants stay.
    std::function<QCoro::Task<bool>(QString newsid)> unrant;
    DictService* dicts = nullptr;  // the rant reasons; none: rants show no note
    // The success toast; none: nothing is said.
    std::function<void(const QString& text)> said;
};

class NewsFollowController : public BaseController {
    Q_OBJECT
public:
    NewsFollowController(NewsFollowDeps deps, QObject* parent = nullptr);
    ~NewsFollowController() override;

    void onInit() override;
    void onClose() override;

    // 0 follows, 1 likes, 2 rants; any other value shows the follows.
    void select(int tab);
    const Rx<int>& tab() const { return m_tab; }
    void unfollow(const NewsAuthor& author);
    void unlike(const NewsCard& card);
    void unrant(const NewsCard& card);
    // "news_rant_with" with the reason's name; "" for code 0, an unknown code or no dictionary.
    QString rantNote(qint64 reason) const;

    NewsPagedList<NewsAuthor>& follows() { return *m_follows; }
    NewsPagedList<NewsCard>& liked() { return *m_liked; }
    NewsPagedList<NewsActed>& ranted() { return *m_ranted; }
    bool isRead(const QString& newsid) const;
    const Rx<int>* readRev() const;
    const Rx<NewsConfig>* configRx() const;
    void openArticle(const QString& newsid) const;
    DictService* dicts() const { return m_deps.dicts; }

protected:
    void retranslate() override;

private:
    template <typename T>
    QCoro::Task<> cancel(NewsPagedList<T>* list, QString id, NewsChangeKind kind,
                         std::function<QCoro::Task<bool>()> call);
    void loadRantDict(const QString& name);
    void onCache(const ResidentChange& change);
    QString account() const;

    NewsFollowDeps m_deps;
    Rx<int> m_tab{0};
    std::unique_ptr<NewsPagedList<NewsAuthor>> m_follows;
    std::unique_ptr<NewsPagedList<NewsCard>> m_liked;
    std::unique_ptr<NewsPagedList<NewsActed>> m_ranted;
    std::function<void()> m_unlisten;
};

}  // namespace zk
