/*
 * Fetches the broadcast metadata, which supplies the tabs, and goes on to the first page of rows;
 * later reloads and next pages run through the same loader. The loading tasks hold a weak pointer
 * to the controller and a generation ticket across their waits, so an answer that arrives after
 * closing or after a newer first page is dropped. The view learns of changes through the revision
 * counter, and the detail and editor pages open through the ports.
 */
#include "features/staff/shop_bcast/shop_bcast_list_controller.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "core/util/load_fail.h"
#include "repositories/staff/admin/admin_shop_bcast_api.h"
#include "services/staff/shop_bcast/admin_shop_bcast_link.h"

#include <QPointer>
#include <QSet>

namespace zk {

ShopBcastListController::ShopBcastListController(ShopBcastListPorts ports, QObject* parent)
    : BaseController(parent), m_ports(std::move(ports)) {
    updateTitle(zk::tr(QStringLiteral("shop_bcast_admin_title")));
}

ShopBcastListController::~ShopBcastListController() { m_generation.invalidate(); }

void ShopBcastListController::onClose() {
    m_generation.invalidate();
    BaseController::onClose();
}

QList<qint64> ShopBcastListController::states() const {
    const QList<BcastTab> all = tabs();
    // Without metadata the tab list is empty, so even index 0 is out of range and no states come
    // back.
    if (m_tab < 0 || m_tab >= all.size()) return {};
    return all[m_tab].states;
}

void ShopBcastListController::selectTab(int tab) {
    if (tab == m_tab || tab < 0 || tab >= tabs().size()) return;
    m_tab = tab;
    reload();
}

void ShopBcastListController::more() {
    // While a first page loads, the cursor still belongs to the rows before it, so a next page has
    // to wait.
    if (m_loading || m_loadingMore || m_cursor.isEmpty() || m_rows.isEmpty()) return;
    launch(load(true));
}

QCoro::Task<> ShopBcastListController::startTask() {
    QPointer<ShopBcastListController> guard = this;
    const quint64 ticket = m_generation.next();
    m_loading = true;
    m_metaFailed = false;
    m_failure = {};
    bump();
    // Copied to locals because the controller may be gone after the wait: the client must last
    // through the call, and the link is still dropped on failure.
    std::shared_ptr<AdminShopBcastApi> api = m_ports.api;
    AdminShopBcastLink* link = m_ports.link;  // start-up's: outlives the page
    std::optional<BcastMeta> meta;
    std::exception_ptr failure;
    try {
        if (!api) throw AdminShopBcastError(QString(), QString());
        auto call = api->metadata();
        meta = co_await call;
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        // Whatever happens next, a push's broadcast is not opened later by surprise.
        if (link) link->drop();
        if (!guard || isClosed() || !m_generation.isCurrent(ticket)) co_return;
        m_loading = false;
        m_failure = failure;
        m_metaFailed = true;
        try {
            std::rethrow_exception(failure);
        } catch (const AdminShopBcastError& e) {
            m_denied = loadFailPermDenied(e);
        } catch (...) {
        }
        bump();
        co_return;
    }
    if (!guard || isClosed() || !m_generation.isCurrent(ticket)) co_return;
    m_meta = std::move(meta);
    // The metadata decides the tabs, so an index beyond them, such as 3 with three tabs, goes back
    // to 0.
    if (m_tab >= tabs().size()) m_tab = 0;
    if (m_ports.link) {
        if (const std::optional<QString> id = m_ports.link->take(); id && m_ports.afterFrame) {
            const QString bcastid = *id;
            m_ports.afterFrame([guard, bcastid] {
                if (guard && !guard->isClosed()) guard->open(bcastid);
            });
        }
    }
    auto first = load(false);
    co_await first;
}

QCoro::Task<> ShopBcastListController::load(bool more) {
    QPointer<ShopBcastListController> guard = this;
    // A next page joins the current generation, while a first page opens a new one. If a next page
    // is out under ticket 5 and a reload takes 6, the answer for 5 is ignored.
    const quint64 ticket = more ? m_generation.current() : m_generation.next();
    m_moreError.reset();
    if (more) {
        m_loadingMore = true;
    } else {
        m_loading = true;
        m_listError.reset();
        m_failure = {};
    }
    bump();
    std::shared_ptr<AdminShopBcastApi> api = m_ports.api;
    const QString cursor = more ? m_cursor : QString();
    const QList<qint64> states = this->states();
    BcastPage page;
    std::exception_ptr failure;
    try {
        if (!api) throw AdminShopBcastError(QString(), QString());
        auto call = api->list(cursor, states);
        page = co_await call;
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard || isClosed() || !m_generation.isCurrent(ticket)) co_return;
    // Both flags go down whichever load this was: a next page superseded by this first page
    // returned above without clearing its own.
    m_loading = false;
    m_loadingMore = false;
    if (!failure) {
        if (more) {
            // Ids already shown are skipped, also within the new page: rows A, B and a page B, C,
            // C give A, B, C.
            QSet<QString> shown;
            for (const BcastListItem& r : m_rows) shown.insert(r.bcastId);
            for (const BcastListItem& r : page.items) {
                if (shown.contains(r.bcastId)) continue;
                shown.insert(r.bcastId);
                m_rows.append(r);
            }
        } else {
            m_rows = page.items;
        }
        m_cursor = page.next;
        bump();
        co_return;
    }
    // The rows and the cursor stay as they were, so a failed next page can be asked for again from
    // the same place.
    QString text = zk::tr(QStringLiteral("msg_load_failed"));
    try {
        std::rethrow_exception(failure);
    } catch (const AdminShopBcastError& e) {
        m_failure = failure;
        if (loadFailPermDenied(e)) m_denied = true;
        if (!e.message().isEmpty()) text = e.message();
    } catch (...) {
        if (!more) m_failure = failure;
    }
    if (more) {
        m_moreError = text;
    } else {
        m_listError = text;
    }
    bump();
}

QCoro::Task<> ShopBcastListController::openTask(QString bcastid) {
    QPointer<ShopBcastListController> guard = this;
    if (!m_meta || !m_ports.openDetail || bcastid.isEmpty()) co_return;
    const BcastMeta meta = *m_meta;
    auto opened = m_ports.openDetail(bcastid, meta);
    co_await opened;
    // The page may have been closed while the detail was open; then there is nothing to reload.
    if (!guard || isClosed()) co_return;
    launch(load(false));
}

QCoro::Task<> ShopBcastListController::createTask() {
    QPointer<ShopBcastListController> guard = this;
    if (!m_meta || !m_ports.openEditor) co_return;
    const BcastMeta meta = *m_meta;
    auto editing = m_ports.openEditor(meta);
    co_await editing;
    if (!guard || isClosed()) co_return;
    launch(load(false));
}

}  // namespace zk
