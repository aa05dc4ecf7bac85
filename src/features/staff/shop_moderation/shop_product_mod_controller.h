// The product moderation: the products and the catalogue entries waiting in the
// audit queue by keyword, tab, category, sample, queue and store, 50 a page,
// and one product's detail at any revision where it is banned with a reason,
// let back, and its audit item closed. Only the newest load changes a page.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "repositories/staff/shop_admin/shop_product_admin_api.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

// What a product's detail hands back: whether it changed the product, or a
// filter naming its store for the list to keep to.
struct ShopProductModReturn {
    bool changed = false;
    std::optional<AdminProductFilter> store;
};

struct ShopProductModListDeps {
    std::shared_ptr<ShopProductAdminApi> api;
    // The filter sheet: the new filter, or none when left.
    std::function<QCoro::Task<std::optional<AdminProductFilter>>(AdminProductFilter present)> pickFilter;
    std::function<QCoro::Task<ShopProductModReturn>(std::shared_ptr<ShopProductAdminApi> api, AdminProductRow row)> openProduct;
    // The platform catalogue's editor for a queued entry; true when it changed the entry.
    std::function<QCoro::Task<bool>(std::shared_ptr<ShopProductAdminApi> api, AdminProductRow row)> openCatalog;
};

class ShopProductModListController : public BaseController {
    Q_OBJECT
public:
    explicit ShopProductModListController(ShopProductModListDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void retranslate() override;

    // Bumped whenever anything shown changes.
    const Rx<int>& shown() const { return m_shown; }
    const QList<AdminProductRow>& rows() const { return m_rows; }
    const QString& next() const { return m_next; }
    bool busy() const { return m_busy; }
    bool loaded() const { return m_loaded; }
    bool failed() const { return m_failed; }
    const QString& errorText() const { return m_errorText; }
    const AdminProductFilter& filter() const { return m_filter; }
    const QString& keyword() const { return m_keyword; }

    // reset: the first page again; otherwise the next page, never while a load runs.
    QCoro::Task<> load(bool reset = false);
    void search(const QString& keyword);
    void setFilter(AdminProductFilter filter);
    void clearStore();
    QCoro::Task<> chooseFilter();
    QCoro::Task<> open(AdminProductRow row);

private:
    void bump() { m_shown.set(m_shown.get() + 1); }

    ShopProductModListDeps m_deps;
    Rx<int> m_shown{0};
    QList<AdminProductRow> m_rows;
    QString m_next;
    AdminProductFilter m_filter;
    QString m_keyword;
    QString m_errorText;
    bool m_busy = false;
    bool m_loaded = false;
    bool m_failed = false;
    LoadGeneration m_gen;
};

struct ShopProductModDetailDeps {
    std::shared_ptr<ShopProductAdminApi> api;
    QString merchantid;
    QString productid;
    std::optional<AdminAuditItem> auditItem;
    // The ban reason's sheet from the present choice: the picked code, or none when left.
    std::function<QCoro::Task<std::optional<QString>>(std::optional<QString> present)> pickReason = {};
    // The revision's sheet over the detail's revisions: the picked one, or none when left.
    std::function<QCoro::Task<std::optional<qint64>>(QList<AdminProductRev> revs, qint64 liveRev, qint64 present)> pickRev = {};
};

class ShopProductModDetailController : public BaseController {
    Q_OBJECT
public:
    explicit ShopProductModDetailController(ShopProductModDetailDeps deps, QObject* parent = nullptr);

    void onInit() override;
    void retranslate() override;

    const Rx<int>& shown() const { return m_shown; }
    const std::optional<AdminProductDetail>& detail() const { return m_detail; }
    const QString& errorText() const { return m_errorText; }
    bool busy() const { return m_busy; }
    bool changed() const { return m_changed; }
    bool auditDone() const { return m_auditDone; }
    // The page's audit item until its audit is done.
    std::optional<AdminAuditItem> auditItem() const { return m_auditDone ? std::nullopt : m_deps.auditItem; }
    bool hasAuditItem() const { return m_deps.auditItem.has_value(); }
    const std::optional<AdminAuditItem>& auditItemGiven() const { return m_deps.auditItem; }
    const std::optional<QString>& reason() const { return m_reason; }
    // The revision shown in the select field: the choice, or the detail's while none was chosen.
    qint64 shownRev() const;
    // What the list is handed when the page closes.
    ShopProductModReturn result() const { return {m_changed, std::nullopt}; }
    // The filter "only this store" closes the page with.
    AdminProductFilter storeFilter() const;

    // rollback: the choice to go back to when this load fails.
    QCoro::Task<> load(std::optional<qint64> rollback = std::nullopt);
    QCoro::Task<> chooseRev(qint64 rev);
    // Through the sheets of the deps.
    QCoro::Task<> pickRevision();
    QCoro::Task<> pickReason();
    void setReason(const QString& reason);
    QCoro::Task<> ban();
    QCoro::Task<> unban();
    // 2 passed, 3 banned.
    QCoro::Task<> done(int result);

private:
    QCoro::Task<> act(bool banIt);
    void bump() { m_shown.set(m_shown.get() + 1); }

    ShopProductModDetailDeps m_deps;
    Rx<int> m_shown{0};
    std::optional<AdminProductDetail> m_detail;
    QString m_errorText;
    bool m_busy = false;
    bool m_changed = false;
    bool m_auditDone = false;
    std::optional<QString> m_reason;
    qint64 m_rev = 0;
    LoadGeneration m_gen;
};

}  // namespace zk
