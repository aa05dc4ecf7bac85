/*
 * Loads a store's log page by page and keeps what the screen shows in the single m_state value.
 * First open, retry, filter change and further pages all go through loadPage(), which replaces or
 * extends the list. m_gen numbers the resets, so an answer can tell whether it is still wanted.
 */
#include "features/shop/manage/shop_oplog_controller.h"

#include "core/translator.h"
#include "models/shop/common/shop_values.h"

#include <QPointer>

namespace zk {

ShopOplogController::ShopOplogController(ShopOplogDeps deps, QString merchantid, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_merchantid(std::move(merchantid)) {
    retranslate();
}

void ShopOplogController::onClose() {
    ++m_gen;
    BaseController::onClose();
}

QString ShopOplogController::actorError(const QString& sn) {
    if (sn.trimmed().isEmpty() || shopSnOk(sn)) return {};
    return zk::tr(QStringLiteral("shopm_err_sn"));
}

void ShopOplogController::retranslate() {
    updateTitle(zk::tr(QStringLiteral("shopm_row_oplog")));
}

void ShopOplogController::start() {
    if (std::exchange(m_started, true)) return;
    launch(loadPage(true));
}

QCoro::Task<> ShopOplogController::loadPage(bool reset) {
    if (!m_deps.oplog) co_return;
    // Only a further page gives way to a running load; a reset overtakes it.
    if (!reset && m_state.get().loading) co_return;
    if (reset) ++m_gen;
    const quint64 gen = m_gen;
    QPointer<ShopOplogController> self = this;
    m_state.update([](ShopOplogState& s) {
        s.loading = true;
        s.failed = false;
    });
    const ShopOplogState& now = m_state.get();
    // A reset asks without a cursor, though the old entries stay in the state until its answer
    // arrives.
    const QString before = reset || now.logs.isEmpty() ? QString() : now.logs.last().logid;
    std::optional<ShopOplogPage> page;
    try {
        page = co_await m_deps.oplog(m_merchantid, now.filter.sn, before);
    } catch (const std::exception&) {
    }
    // A load begun as number 4 is dropped once a reset has made m_gen 5. It leaves the loading
    // flag alone, which now belongs to the newer load.
    if (!self || isClosed() || gen != m_gen) co_return;
    m_state.update([&](ShopOplogState& s) {
        s.loading = false;
        // The empty catch above leaves page unset, so a throw ends here and the entries already
        // shown survive.
        if (!page) {
            s.failed = true;
            return;
        }
        if (reset) s.logs.clear();
        s.logs << page->logs;
        s.more = page->more;
        s.loaded = true;
    });
}

QCoro::Task<> ShopOplogController::runFilter() {
    if (!m_deps.filterSheet) co_return;
    QPointer<ShopOplogController> self = this;
    const std::optional<ShopOplogFilter> picked = co_await m_deps.filterSheet(m_state.get().filter);
    if (!self || isClosed() || !picked) co_return;
    // The sheet refuses what is no serial number; nothing else is asked for.
    if (!actorError(picked->sn).isEmpty()) co_return;
    // Stored first, because loadPage() takes the serial number from the state.
    m_state.update([&](ShopOplogState& s) { s.filter = *picked; });
    co_await loadPage(true);
}

}  // namespace zk
