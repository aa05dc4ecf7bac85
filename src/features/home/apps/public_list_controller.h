// The page "/apps_public": the whole public catalogue, searched page by page
// with an optional category of the dictionary "apps_category". A newer reload
// drops the replies of older ones and of a page request still out.
#pragma once

#include "core/async_util.h"
#include "core/clock.h"
#include "core/controller/base_controller.h"
#include "features/home/apps/apps_actions.h"

#include <memory>

namespace zk {

class DictService;

class PublicListController : public BaseController {
    Q_OBJECT
public:
    static constexpr qint64 kQueryDelayMs = 300;
    // A scroll position this close to the end loads the next page.
    static constexpr int kMoreDistance = 200;
    static inline const QString kCategoryDict = QStringLiteral("apps_category");

    // dict: the registered dictionary service when null.
    PublicListController(AppsActions actions, TimeSource time = {}, DictService* dict = nullptr,
                         QObject* parent = nullptr);
    ~PublicListController() override;
    void onInit() override;
    void onClose() override;

    const AppsActions& actions() const { return m_actions; }
    DictService* dict() const { return m_dict; }
    const Rx<QList<PublicApp>>& apps() const { return m_apps; }
    const Rx<qint64>& total() const { return m_total; }
    const Rx<QString>& query() const { return m_query; }
    const Rx<QString>& category() const { return m_category; }
    int page() const { return m_page; }

    bool hasMore() const { return m_apps.get().size() < m_total.get(); }
    bool hasCategories() const;
    // "apps_category" parsed as a decimal integer; 0 when empty or not a number.
    qint64 categoryId() const;

    void reload();
    void more();
    void onQuery(const QString& text);
    void pickCategory(const QString& code);
    // The list reports its scroll position; near the end the next page loads.
    void onScrolled(int value, int maximum);

private:
    QCoro::Task<> runReload();
    QCoro::Task<> runMore();

    AppsActions m_actions;
    TimeSource m_time;
    DictService* m_dict;
    Rx<QList<PublicApp>> m_apps;
    Rx<qint64> m_total{0};
    Rx<QString> m_query;
    Rx<QString> m_category;
    int m_page = 1;
    LoadGeneration m_gen;
    std::unique_ptr<OneShotTimer> m_debounce;
};

}  // namespace zk
