/*
 * Reads one store through the supplied manage call and publishes the outcome as observable state
 * for a view to draw. start launches the first load once, while reload and openRow launch later
 * ones. Each load takes a ticket from one shared generation counter and closing invalidates that
 * counter, so an answer overtaken by a newer load or by the close is dropped.
 */
#include "features/shop_editing/shop_manage_controller.h"

#include "core/translator.h"
#include "models/shop/shop_query.h"

#include <QPointer>

namespace zk {

ShopManageController::ShopManageController(ShopManageDeps deps, QString merchantid, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_merchantid(std::move(merchantid)) {}

void ShopManageController::onClose() {
    m_gen.invalidate();
    BaseController::onClose();
}

void ShopManageController::start() {
    if (m_started) return;
    m_started = true;
    reload();
}

QCoro::Task<> ShopManageController::load() {
    QPointer<ShopManageController> self = this;
    const quint64 ticket = m_gen.next();
    // featureOff keeps its old value until an answer arrives, so a retry does not clear it early.
    m_state.update([](ShopManageState& s) {
        s.loading = true;
        s.failed = false;
    });
    std::optional<ShopManage> store;
    bool off = false;
    try {
        // An empty merchantid sends no request: store stays empty and the load ends as failed.
        if (!m_merchantid.isEmpty()) store = co_await m_deps.manage(m_merchantid);
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (const std::exception&) {
    }
    if (!self || isClosed() || !m_gen.isCurrent(ticket)) co_return;
    m_state.update([&](ShopManageState& s) {
        s.loading = false;
        s.featureOff = off;
        if (store) {
            s.store = std::move(store);
            ++s.loads;
        } else {
            s.failed = !off;  // a store shown before stays
        }
    });
}

namespace shop_manage_controller_detail {

// Takes everything by value so that the callback and the store live in the coroutine frame while
// the page is open. If open throws, the second read is skipped.
QCoro::Task<> openThenLoad(QPointer<ShopManageController> self,
                           std::function<QCoro::Task<>(const ShopManage& store)> open, ShopManage store) {
    co_await open(store);
    if (self && !self->isClosed()) co_await self->load();
}

}  // namespace shop_manage_controller_detail

void ShopManageController::openRow(std::function<QCoro::Task<>(const ShopManage& store)> open, ShopManage store) {
    if (!open) return;
    launch(shop_manage_controller_detail::openThenLoad(this, std::move(open), std::move(store)));
}

void ShopManageController::retranslate() { updateTitle(zk::tr(QStringLiteral("shopm_manage"))); }

}  // namespace zk
