/*
 * Keeps the rows of the dispute queue and decides when they are read again. A new tab, a changed
 * filter or the return from a dispute page starts a fresh load, which replaces the rows, while
 * scrolled() asks for a further page, which is appended. A fresh load takes a new ticket and a
 * further page shares the current one, so a fresh load also drops a page still under way.
 */
#include "features/staff/shop_dispute_admin/shop_dispute_queue_controller.h"

#include "features/staff/shop_dispute_admin/shop_dispute_admin_rules.h"

#include <QPointer>
#include <QSet>

namespace zk {

ShopDisputeQueueController::ShopDisputeQueueController(ShopDisputeQueueDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    retranslate();
}

void ShopDisputeQueueController::onInit() {
    BaseController::onInit();
    launch(load());
}

void ShopDisputeQueueController::onClose() {
    m_generation.invalidate();
    BaseController::onClose();
}

void ShopDisputeQueueController::retranslate() { updateTitle(zk::tr(QStringLiteral("admin_shopd_title"))); }

std::shared_ptr<AdminShopDisputeApi> ShopDisputeQueueController::api() {
    // A factory that gives null is asked again next time. A null client ends in load() as an
    // ordinary failure.
    if (!m_api && m_deps.makeApi) m_api = m_deps.makeApi();
    return m_api;
}

QCoro::Task<> ShopDisputeQueueController::load(bool more) {
    QPointer<ShopDisputeQueueController> guard = this;
    const quint64 ticket = more ? m_generation.current() : m_generation.next();
    if (more) {
        m_loadingMore = true;
    } else {
        m_busy = true;
        m_failureText.reset();
        m_failure.reset();
        m_cursor.clear();
    }
    changed();
    const std::shared_ptr<AdminShopDisputeApi> client = api();
    const QList<AdminShopDisputeTab> tabs = adminShopDisputeTabs();
    const int state = tabs.value(m_tab).state;
    std::optional<AdminShopDisputeQueuePage> page;
    std::optional<AdminShopDisputeError> error;
    try {
        if (!client) throw AdminShopDisputeError({}, {});
        auto call = client->queue(more ? m_cursor : QString(), m_mine, state);
        page = co_await call;
    } catch (const AdminShopDisputeError& e) {
        error = e;
    } catch (const std::exception&) {
        error = AdminShopDisputeError({}, {});
    }
    if (!guard || isClosed() || !m_generation.isCurrent(ticket)) co_return;
    m_busy = false;
    // A fresh load clears this too: the further page it overtook returns above without resetting
    // the flag, and scrolled() would then never load again.
    m_loadingMore = false;
    if (page) {
        if (more) {
            // The queue can shift between two pages. With A and B shown, a page of B and C adds
            // only C.
            QSet<QString> shown;
            for (const ShopDisputeQueueItem& row : m_rows) shown.insert(row.disputeid);
            for (const ShopDisputeQueueItem& row : page->rows) {
                if (shown.contains(row.disputeid)) continue;
                shown.insert(row.disputeid);
                m_rows.append(row);
            }
        } else {
            m_rows = page->rows;
        }
        // An empty cursor ends the paging, as scrolled() returns on it.
        m_cursor = page->next;
    } else if (!more) {
        // A further page that fails reports nothing and keeps the cursor, so the next scroll near
        // the end asks for the same page.
        m_failureText = error && !error->message().isEmpty() ? error->message() : zk::tr(QStringLiteral("sys_load_failed"));
        m_failure = error;
    }
    changed();
}

void ShopDisputeQueueController::setTab(int index) {
    if (index == m_tab || index < 0 || index >= adminShopDisputeTabs().size()) return;
    m_tab = index;
    // Cleared at once so that the old tab's rows do not stand under the new tab while it loads. A
    // plain reload() keeps them.
    m_rows.clear();
    launch(load());
}

void ShopDisputeQueueController::scrolled(int remaining) {
    // With kNearEnd at 200, a remaining distance of 199 loads and 200 does not.
    if (remaining >= kNearEnd || m_cursor.isEmpty() || m_busy || m_loadingMore) return;
    launch(load(true));
}

QCoro::Task<> ShopDisputeQueueController::filterTask() {
    QPointer<ShopDisputeQueueController> guard = this;
    if (!m_deps.filter) co_return;
    auto asking = m_deps.filter(m_mine);
    const std::optional<bool> picked = co_await asking;
    // None means dismissed, and an unchanged answer costs no request.
    if (!guard || isClosed() || !picked || *picked == m_mine) co_return;
    m_mine = *picked;
    m_rows.clear();
    co_await load();
}

QCoro::Task<> ShopDisputeQueueController::openTask(ShopDisputeQueueItem row) {
    QPointer<ShopDisputeQueueController> guard = this;
    if (!m_deps.open) co_return;
    auto opened = m_deps.open(std::move(row), api());
    co_await opened;
    if (!guard || isClosed()) co_return;
    // The dispute may have been claimed or judged on its page, so the queue is read again from the
    // start.
    co_await load();
}

}  // namespace zk
