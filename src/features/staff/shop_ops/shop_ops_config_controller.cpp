/*
 * Keeps the configuration page's state in one observable value and moves it on through three
 * flows: loading the segments, finding the startable change flow, and filing a change. The first
 * two run independently from start(). A change needs the start item found by the second, and once
 * filed it runs the first again. Replies are dropped after closing, and segment replies also when
 * a newer load has begun.
 */
#include "features/staff/shop_ops/shop_ops_config_controller.h"

#include "core/translator.h"
#include "core/util/load_fail.h"
#include "repositories/staff/shop_ops/admin_shop_ops_api.h"

#include <QPointer>

namespace zk {

ShopOpsConfigController::ShopOpsConfigController(ShopOpsConfigDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

ShopOpsConfigController::~ShopOpsConfigController() { m_gen.invalidate(); }

// Invalidated before the segments are cleared, so a late reply cannot fill them again.
void ShopOpsConfigController::onClose() {
    m_gen.invalidate();
    m_state.update([](ShopOpsConfigState& s) { s.segments.clear(); });
    BaseController::onClose();
}

void ShopOpsConfigController::start() {
    if (std::exchange(m_started, true)) return;
    launch(load());
    launch(loadStartable());
}

QCoro::Task<> ShopOpsConfigController::load() {
    if (!m_deps.configs) co_return;
    QPointer guard = this;
    const quint64 ticket = m_gen.next();
    // Starting a load lifts the unknown mark, which lets changes start again. The segments and the
    // denied flag stay until the reply decides.
    m_state.update([](ShopOpsConfigState& s) {
        s.loading = true;
        s.unknown = false;
        s.error = nullptr;
        s.errorText.reset();
    });
    std::optional<QList<AdminShopConfigSeg>> segments;
    std::exception_ptr error;
    bool denied = false;
    QString message;
    try {
        segments = co_await m_deps.configs();
    } catch (const AdminShopOpsError& e) {
        error = std::current_exception();
        denied = loadFailPermDenied(e);
        message = e.message();
    }
    if (!guard || isClosed() || !m_gen.isCurrent(ticket)) co_return;
    m_state.update([&](ShopOpsConfigState& s) {
        s.loading = false;
        // Success replaces the segments and lifts a former denial; a failure leaves the old
        // segments in place beside the error.
        if (segments) {
            s.segments = std::move(*segments);
            s.denied = false;
            return;
        }
        s.error = error;
        s.denied = denied;
        s.errorText = message.isEmpty() ? zk::tr(QStringLiteral("msg_load_failed")) : message;
    });
}

// Takes no generation ticket, because a segment reload must not discard this answer.
QCoro::Task<> ShopOpsConfigController::loadStartable() {
    if (!m_deps.startable) co_return;
    QPointer guard = this;
    std::optional<QList<FlowStartItem>> items;
    try {
        items = co_await m_deps.startable();
    } catch (...) {
        items.reset();
    }
    if (!guard || isClosed()) co_return;
    m_state.update([&](ShopOpsConfigState& s) {
        // Keeps two cases apart: no list at all sets flowsUnavailable, while a list without the
        // change type leaves it false with no start item.
        s.flowsUnavailable = !items.has_value();
        s.startItem.reset();
        if (!items) return;
        for (const FlowStartItem& i : *items) {
            if (i.biztype != QLatin1String(kShopConfigChangeType)) continue;
            s.startItem = i;
            return;
        }
    });
}

void ShopOpsConfigController::toggle(const QString& name) {
    m_state.update([&name](ShopOpsConfigState& s) {
        // remove() answers true when the name was present, so the first call for a name opens it
        // and the second closes it.
        if (!s.expanded.remove(name)) s.expanded.insert(name);
    });
}

QCoro::Task<> ShopOpsConfigController::change(AdminShopConfigSeg seg, QWidget* context) {
    const ShopOpsConfigState& now = m_state.get();
    if (!now.startItem || now.busy || now.unknown || !m_deps.openForm) co_return;
    QPointer guard = this;
    // Copied out because the state can be updated while the form is open, which may replace the
    // start item.
    const FlowStartItem item = *now.startItem;
    m_state.update([](ShopOpsConfigState& s) { s.busy = true; });
    FlowFiled started = FlowFiled::no;
    std::exception_ptr failure;
    try {
        started = co_await m_deps.openForm(context, item, adminShopConfigChangeInitial(seg));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard || isClosed()) co_return;
    const bool unknown = started == FlowFiled::unknown;
    m_state.update([unknown](ShopOpsConfigState& s) {
        s.busy = false;
        s.unknown = s.unknown || unknown;
    });
    // Rethrown after busy is cleared, so a failed form does not block later changes.
    if (failure) std::rethrow_exception(failure);
    // An unknown outcome stops here without a toast or a reload, since a load would lift the mark
    // that holds back a second change.
    if (started != FlowFiled::yes) co_return;
    if (m_deps.toast) m_deps.toast(QStringLiteral("admin_shopcfg_started"));
    co_await load();
}

QCoro::Task<> ShopOpsConfigController::openEditor(QString name) {
    if (!m_deps.openEditor) co_return;
    co_await m_deps.openEditor(std::move(name));
}

}  // namespace zk
