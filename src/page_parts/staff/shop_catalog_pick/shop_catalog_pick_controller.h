// Choosing one listed entry of the platform catalogue: pages of 50 by the
// server's cursor, a keyword search on submit, one entry's id back. A reply
// to a load that a newer search replaced is dropped.
#pragma once

#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "models/staff/shop_admin/shop_library_records.h"
#include "repositories/staff/shop_admin/shop_library_admin_api.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace zk {

struct ShopCatalogPickDeps {
    std::shared_ptr<ShopLibraryAdminApi> api;
    // Closes the page with the tapped entry's id.
    std::function<void(QString catalogid)> picked;
};

class ShopCatalogPickController : public BaseController {
    Q_OBJECT
public:
    explicit ShopCatalogPickController(ShopCatalogPickDeps deps, QObject* parent = nullptr);

    void onInit() override;

    // Bumped on every change the page draws.
    const Rx<int>& changes() const { return m_changes; }
    const QList<AdminCatalogRow>& rows() const { return m_rows; }
    const QString& query() const { return m_query; }
    bool hasMore() const { return !m_next.isEmpty(); }
    bool loading() const { return m_loading; }
    bool loaded() const { return m_loaded; }
    const QString& errorText() const { return m_errorText; }

    // reset: from the first page (a search or a retry); else the next page, once at a time.
    QCoro::Task<> load(bool reset);
    // The trimmed text becomes the query and the list starts again.
    QCoro::Task<> search(QString text);
    void pick(const QString& catalogid);

    // The one filter the pick lists by: listed entries of any tier, source and category.
    static AdminCatalogFilter filter();

private:
    void bump() { m_changes.set(m_changes.get() + 1); }

    ShopCatalogPickDeps m_deps;
    Rx<int> m_changes{0};
    QList<AdminCatalogRow> m_rows;
    QString m_query, m_next, m_errorText;
    bool m_loading = false, m_loaded = false;
    int m_generation = 0;
};

}  // namespace zk
