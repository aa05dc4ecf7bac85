/*
 * Reads the index status into m_status and runs a confirmed rebuild, with each change announced by
 * raising m_shown. Start, tick and rebuild all go through load(), where a ticket from m_gen lets
 * only the newest reply land. Each coroutine checks its QPointer after a wait before touching a
 * member, as the card may be gone by then.
 */
#include "features/staff/shop_moderation/shop_index_card_controller.h"

#include "core/translator.h"

#include <QPointer>

#include <memory>

namespace zk {

ShopIndexCardController::ShopIndexCardController(ShopIndexCardDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {}

void ShopIndexCardController::onInit() {
    BaseController::onInit();
    launch(load());
}

void ShopIndexCardController::onClose() {
    m_gen.invalidate();  // a reply still on its way is dropped
    BaseController::onClose();
}

// m_tick starts at 0, so a first tick of 0 reads nothing beyond what onInit() already asked for.
void ShopIndexCardController::setTick(int tick) {
    if (tick == m_tick) return;
    m_tick = tick;
    launch(load());
}

void ShopIndexCardController::toggle() {
    m_expanded = !m_expanded;
    m_shown.set(m_shown.get() + 1);
}

QCoro::Task<> ShopIndexCardController::load() {
    QPointer<ShopIndexCardController> guard = this;
    const quint64 ticket = m_gen.next();
    std::shared_ptr<ShopIndexAdminApi> api = m_deps.api;
    if (!api) co_return;
    std::optional<ShopIndexStatus> status = co_await api->status();
    if (!guard || isClosed() || !m_gen.isCurrent(ticket)) co_return;
    // A failed read hides a card that showed before.
    m_status = std::move(status);
    m_shown.set(m_shown.get() + 1);
}

QCoro::Task<> ShopIndexCardController::rebuild() {
    if (!rebuildEnabled() || !m_deps.confirm) co_return;
    QPointer<ShopIndexCardController> guard = this;
    ConfirmDialogArgs ask;
    ask.title = zk::tr(QStringLiteral("shopidx_rebuild"));
    ask.content = zk::tr(QStringLiteral("shopidx_rebuild_confirm"));
    ask.confirmText = zk::tr(QStringLiteral("shopidx_rebuild"));
    ask.danger = true;
    const bool yes = co_await m_deps.confirm(std::move(ask));
    if (!guard || isClosed() || !yes) co_return;
    m_busy = true;
    m_shown.set(m_shown.get() + 1);
    // No null check is needed: rebuildEnabled() requires a status, and only load() sets one,
    // through a non-null api. The local copy keeps the client alive while the call waits, even if
    // the controller goes.
    std::shared_ptr<ShopIndexAdminApi> api = m_deps.api;
    auto rebuilding = api->rebuild();
    const WriteOutcome<Json> outcome = co_await rebuilding;
    if (!guard || isClosed()) co_return;
    m_busy = false;
    m_shown.set(m_shown.get() + 1);
    // Without an answer the status read again shows whether a rebuild runs.
    if (outcome.mayStand()) co_await load();
}

}  // namespace zk
