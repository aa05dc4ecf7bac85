/*
 * Lists the data exports, starts new ones through a flow form and opens the link of a finished
 * one. The list load and the startable check run independently: the first is numbered by m_gen,
 * the second runs once and writes only startItem and startMissing. newExport depends on that
 * startItem, and both it and download may end in a reload. Busy marks in the shared state
 * (starting, downloading) are set before the first wait and keep a second call out. After each
 * wait the coroutines check that the controller still exists and is open before using it.
 */
#include "features/staff/shop_ops/shop_ops_export_controller.h"

#include "core/translator.h"
#include "core/util/load_fail.h"
#include "features/staff/shop_ops/shop_ops_sheet.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"

#include <QDateTime>
#include <QPointer>

#include <memory>

namespace zk {

ShopOpsExportController::ShopOpsExportController(ShopOpsExportDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    title().set(zk::tr(QStringLiteral("admin_shopexp_title")));
}

ShopOpsExportController::~ShopOpsExportController() { m_gen.invalidate(); }

void ShopOpsExportController::onClose() {
    m_gen.invalidate();
    BaseController::onClose();
}

BadgeTone ShopOpsExportController::tone(const AdminShopPExport& e, qint64 nowMs) {
    // Expiry is tested before the state, so a ready export past its time shows neutral and not
    // success.
    if (e.expired(nowMs)) return BadgeTone::neutral;
    switch (e.state) {
    case 2:
        return BadgeTone::primary;
    case AdminShopPExport::kReady:
        return BadgeTone::success;
    case AdminShopPExport::kFailed:
        return BadgeTone::critical;
    default:
        return BadgeTone::neutral;
    }
}

qint64 ShopOpsExportController::nowMs() const {
    return m_deps.nowMs ? m_deps.nowMs() : QDateTime::currentMSecsSinceEpoch();
}

void ShopOpsExportController::start() {
    if (std::exchange(m_started, true)) return;
    reload();
    launch(loadStartable());
}

// Tells two cases apart: a throw or no list sets startMissing, while a list without a kBizType
// item leaves it false with startItem empty. The first of several matching items is taken.
QCoro::Task<> ShopOpsExportController::loadStartable() {
    if (!m_deps.startable) co_return;
    QPointer guard = this;
    std::optional<QList<FlowStartItem>> items;
    try {
        items = co_await m_deps.startable();
    } catch (...) {
        items.reset();
    }
    if (!guard || isClosed()) co_return;
    m_state.update([&items](ShopOpsExportState& s) {
        s.startMissing = !items.has_value();
        s.startItem.reset();
        if (!items) return;
        for (const FlowStartItem& item : *items) {
            if (item.biztype == kBizType) {
                s.startItem = item;
                return;
            }
        }
    });
}

QCoro::Task<> ShopOpsExportController::load() {
    if (!m_deps.exports) co_return;
    QPointer guard = this;
    const quint64 ticket = m_gen.next();
    // The exports already shown stay in the state while loading and after a failure; only a
    // successful reply replaces them.
    m_state.update([](ShopOpsExportState& s) {
        s.loading = true;
        s.errorText.reset();
        s.error = nullptr;
    });
    std::optional<QList<AdminShopPExport>> exports;
    std::exception_ptr error;
    QString message;
    bool denied = false;
    try {
        exports = co_await m_deps.exports();
    } catch (const AdminShopOpsError& e) {
        error = std::current_exception();
        denied = loadFailPermDenied(e);
        message = e.message();
    }
    if (!guard || isClosed() || !m_gen.isCurrent(ticket)) co_return;
    m_state.update([&](ShopOpsExportState& s) {
        s.loading = false;
        if (exports) {
            s.exports = std::move(*exports);
            // A later success lifts an earlier denial, since reload still asks while denied is
            // set.
            s.denied = false;
            return;
        }
        s.error = error;
        s.denied = denied;
        s.errorText = message.isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : message;
    });
}

QCoro::Task<> ShopOpsExportController::newExport() {
    const ShopOpsExportState& now = m_state.get();
    if (now.starting || !now.startItem || !m_deps.openForm) co_return;
    // Copied because now refers into m_state, which is updated below and may change while the form
    // is open.
    const FlowStartItem item = *now.startItem;
    QPointer guard = this;
    m_state.update([](ShopOpsExportState& s) { s.starting = true; });
    // Cleared on every way out, a failure of the form included.
    auto clear = std::shared_ptr<void>(nullptr, [guard](void*) {
        // A shared_ptr given a deleter runs it even for a null pointer, here when the coroutine's
        // locals are destroyed by a return or a throw. The captured guard covers a controller that
        // went away while the form was open.
        if (guard && !guard->isClosed()) guard->m_state.update([](ShopOpsExportState& s) { s.starting = false; });
    });
    auto opening = m_deps.openForm(item);
    const FlowFiled started = co_await opening;
    if (!guard || isClosed()) co_return;
    if (started == FlowFiled::yes && m_deps.toast)
        m_deps.toast(zk::tr(QStringLiteral("admin_shopexp_started")), MessageType::success);
    // Sent without an answer, the list read again shows whether it was filed.
    if (started != FlowFiled::no) reload();
}

QCoro::Task<> ShopOpsExportController::download(AdminShopPExport e) {
    if (m_state.get().downloading.contains(e.exportid) || !m_deps.exportUrl) co_return;
    QPointer guard = this;
    const QString id = e.exportid;
    // Marked by id, so different exports can be fetched side by side while a repeat of the same
    // one is turned away.
    m_state.update([&id](ShopOpsExportState& s) { s.downloading.insert(id); });
    std::optional<QString> url;
    QString failKey;
    try {
        url = shopOpsTaken(co_await m_deps.exportUrl(id), failKey);
        // An empty link counts as none: the browser is not asked, and the open-failed toast below
        // stays away.
        if (url && url->isEmpty()) url.reset();
    } catch (...) {
        url.reset();
    }
    if (!guard || isClosed()) co_return;
    bool opened = false;
    if (url && m_deps.openUrl) {
        // A browser that throws did not open.
        try {
            opened = co_await m_deps.openUrl(*url);
        } catch (...) {
            opened = false;
        }
    }
    // Opening the browser is a second wait, so the page may have closed since the check above.
    if (!guard || isClosed()) co_return;
    // Removed only after both waits, which keeps the export marked as busy until the browser has
    // answered.
    m_state.update([&id](ShopOpsExportState& s) { s.downloading.remove(id); });
    // Needs a link that did not open, which includes openUrl being unset. When no link came, no
    // toast is shown here.
    if (url && !opened && m_deps.toast) m_deps.toast(zk::tr(QStringLiteral("admin_shopexp_open_failed")), MessageType::fail);
    // The export changed its state or went: the list says how.
    if (failKey == QLatin1String("shop.order_state") || failKey == QLatin1String("shop.not_found")) reload();
}

void ShopOpsExportController::openInstance(const QString& instid) const {
    if (m_deps.openInstance && !instid.isEmpty()) m_deps.openInstance(instid);
}

}  // namespace zk
