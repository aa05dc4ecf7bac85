/*
 * Drives one paged search: submit() checks and normalises the text into m_query, then load()
 * builds a query from the key, the text, the filter and the cursor, and applies the reply to the
 * shared list. A first page takes a new ticket from m_generation and empties the list, while a
 * further page runs under the current ticket and appends. After a wait, the code checks that the
 * controller still exists, is open and, in load(), holds the current ticket before it touches
 * state. revision is bumped after the fields change, so the page redraws from a consistent state.
 */
#include "features/staff/shop_ops/shop_ops_order_search_controller.h"

#include "core/snackbar_util.h"
#include "core/translator.h"
#include "core/util/load_fail.h"
#include "core/text/search_query.h"

#include <QPointer>

namespace zk {

ShopOpsOrderSearchController::ShopOpsOrderSearchController(ShopOpsOrderSearchDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

void ShopOpsOrderSearchController::onInit() {
    BaseController::onInit();
    retranslate();
}

void ShopOpsOrderSearchController::onClose() {
    // Replies still in flight change nothing.
    m_generation.invalidate();
    BaseController::onClose();
}

void ShopOpsOrderSearchController::retranslate() { updateTitle(zk::tr(QStringLiteral("shopops_sec_orders"))); }

// For the two id keys the text goes through shopOpsId as a JSON string; for any other key it is
// just trimmed, so " A12 " becomes "A12".
QString ShopOpsOrderSearchController::normalise(const QString& key, const QString& text) {
    const QString trimmed = text.trimmed();
    if (key == QLatin1String("buyer_sn") || key == QLatin1String("merchantid")) return shopOpsId(Json(toStd(trimmed)));
    return trimmed;
}

void ShopOpsOrderSearchController::setKey(const QString& key) {
    if (key == m_key) return;
    // The list already shown stays.
    m_key = key;
    // With the query gone, a later load() under the new key stops at the hint instead of sending
    // text that was typed for the old key.
    m_query.clear();
    m_clearField.set(m_clearField.get() + 1);
    changed();
}

QCoro::Task<> ShopOpsOrderSearchController::submit(QString text) {
    // The box keeps what was typed: an id that is no number ("1001,2" is not 10012) or an order number
    // past the server's 40 characters is refused with the box's error, and the list shown stays.
    const std::optional<QString> error =
        m_key == QLatin1String("no") ? textSearchError(text, kNoMaxLength) : idSearchError(text, kIdMaxDigits);
    if (error) {
        SnackbarUtil::say(*error, MessageType::warn);
        co_return;
    }
    m_query = normalise(m_key, text);
    co_await load();
}

QCoro::Task<> ShopOpsOrderSearchController::load(bool more) {
    // The controller can be destroyed while the coroutine waits. The guard has to be tested before
    // isClosed() or any member is read.
    QPointer<ShopOpsOrderSearchController> guard = this;
    if (m_query.isEmpty()) {
        // Nothing is sent; whatever list was shown stays under the hint.
        m_queryNeeded = true;
        changed();
        co_return;
    }
    if (more && (m_cursor.isEmpty() || m_loadingMore || m_busy)) co_return;
    // Sharing the current ticket means a further page is dropped as soon as a new first page
    // starts. Its dropped reply leaves m_loadingMore set, and the first page's own reply clears
    // it.
    const quint64 ticket = more ? m_generation.current() : m_generation.next();
    m_queryNeeded = false;
    if (more) {
        m_loadingMore = true;
    } else {
        m_busy = true;
        m_errorText.reset();
        m_error = nullptr;
        m_items.clear();
        m_cursor.clear();
    }
    changed();
    AdminShopOrderQuery q;
    q.key = m_key;
    q.query = m_query;
    q.cursor = more ? m_cursor : QString();
    // With days = 7 the window starts 7 * 86400000 = 604800000 ms before now; days = 0 sends 0,
    // for any time.
    q.fromMs = m_filter.days > 0 ? m_deps.time.clock->nowMs() - m_filter.days * kDayMs : 0;
    q.method = m_filter.method;
    q.riskOnly = m_filter.riskOnly;
    q.state = m_filter.state;
    try {
        // A missing search port takes the same failure path as a search that failed, so the busy
        // flags are still cleared.
        if (!m_deps.search) throw AdminShopOpsError({}, {});
        auto searching = m_deps.search(std::move(q));
        ShopOpsPage<AdminShopOrderItem> page = co_await searching;
        if (!guard || isClosed() || !m_generation.isCurrent(ticket)) co_return;
        if (more) {
            m_items.append(page.items);
        } else {
            m_items = std::move(page.items);
        }
        m_cursor = page.cursor;
        m_busy = false;
        m_loadingMore = false;
        m_loadedOnce = true;
        changed();
    } catch (const AdminShopOpsError& e) {
        if (!guard || isClosed() || !m_generation.isCurrent(ticket)) co_return;
        m_busy = false;
        m_loadingMore = false;
        m_error = std::current_exception();
        // A denial counts on a further page too, and nothing in this class resets m_denied. Other
        // further-page failures leave m_items and m_cursor alone, so the same page can be asked
        // for again.
        if (loadFailPermDenied(e)) {
            m_denied = true;
        } else if (!more) {
            m_errorText = e.message().isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : e.message();
        }
        changed();
    } catch (...) {
        if (!guard || isClosed() || !m_generation.isCurrent(ticket)) co_return;
        m_busy = false;
        m_loadingMore = false;
        if (!more) m_errorText = zk::tr(QStringLiteral("msg_load_failed"));
        changed();
    }
}

QCoro::Task<> ShopOpsOrderSearchController::filterTask() {
    QPointer<ShopOpsOrderSearchController> guard = this;
    if (!m_deps.pickFilter) co_return;
    auto picking = m_deps.pickFilter(m_filter);
    const std::optional<AdminShopOrderFilter> picked = co_await picking;
    if (!guard || isClosed() || !picked) co_return;
    m_filter = *picked;
    changed();
    // Without a query the new filter is just stored, and the next submit sends it.
    if (!m_query.isEmpty()) co_await load();
}

void ShopOpsOrderSearchController::open(const AdminShopOrderItem& item) {
    if (m_deps.open) launch(m_deps.open(item));
}

}  // namespace zk
