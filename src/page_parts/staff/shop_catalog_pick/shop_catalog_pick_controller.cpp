/*
 * Loads catalogue pages one after another and signals each change through bump(). A load notes the
 * generation before it waits; a reset raises it, so an older load finds a different number on
 * return and leaves the state alone.
 */
#include "page_parts/staff/shop_catalog_pick/shop_catalog_pick_controller.h"

#include "core/translator.h"

#include <QPointer>

namespace zk {

ShopCatalogPickController::ShopCatalogPickController(ShopCatalogPickDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

void ShopCatalogPickController::onInit() {
    BaseController::onInit();
    launch(load(true));
}

AdminCatalogFilter ShopCatalogPickController::filter() {
    AdminCatalogFilter f;
    f.state = 2;
    return f;
}

QCoro::Task<> ShopCatalogPickController::load(bool reset) {
    if (!m_deps.api) co_return;
    if (m_loading && !reset) co_return;
    if (!reset && m_next.isEmpty()) co_return;
    // A search during load 1 makes the generation 2. When reply 1 arrives it must not clear
    // m_loading either, as that flag now belongs to load 2.
    if (reset) ++m_generation;
    const int generation = m_generation;
    m_loading = true;
    m_errorText.clear();
    bump();
    const QString after = reset ? QString() : m_next;
    const QString query = m_query;
    // The controller may be destroyed during the wait, so members are touched afterwards only once
    // this guard is checked.
    QPointer<ShopCatalogPickController> guard = this;
    std::optional<AdminLibPage<AdminCatalogRow>> page;
    QString failed;
    try {
        page = co_await m_deps.api->catalogList(filter(), after, query);
    } catch (const ShopAdminError& e) {
        failed = e.text();
    } catch (const std::exception&) {
        failed = zk::tr(QStringLiteral("sys_load_failed"));
    }
    // Gone, or a newer search started meanwhile.
    if (!guard || generation != m_generation) co_return;
    m_loading = false;
    if (page) {
        // Old rows go only when the new first page is here; a failed reset keeps them and their
        // cursor.
        if (reset) m_rows.clear();
        m_rows.append(page->items);
        m_next = page->next;
        m_loaded = true;
    } else {
        m_errorText = failed;
    }
    bump();
}

QCoro::Task<> ShopCatalogPickController::search(QString text) {
    m_query = text.trimmed();
    co_await load(true);
}

void ShopCatalogPickController::pick(const QString& catalogid) {
    if (!catalogid.isEmpty() && m_deps.picked) m_deps.picked(catalogid);
}

}  // namespace zk
