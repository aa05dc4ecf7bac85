/*
 * Reads the user's stores through the supplied call and turns the answer into rows held in
 * observable state. start runs the first load once and reload repeats it. A load applies its
 * answer only if the controller is still alive and open and no later load has taken a newer
 * ticket.
 */
#include "features/shop_editing/shop_mine_controller.h"

#include "core/translator.h"
#include "models/shop/shop_query.h"

#include <QPointer>

namespace zk {

ShopMineController::ShopMineController(ShopMineDeps deps, QObject* parent) : BaseController(parent), m_deps(std::move(deps)) {}

void ShopMineController::onClose() {
    m_gen.invalidate();
    BaseController::onClose();
}

void ShopMineController::start() {
    if (m_started) return;
    m_started = true;
    reload();
}

void ShopMineController::open(const QString& merchantid) {
    if (m_deps.open) m_deps.open(merchantid);
}

QCoro::Task<> ShopMineController::load() {
    QPointer<ShopMineController> self = this;
    const quint64 ticket = m_gen.next();
    ShopMineState s = m_state.get();
    s.loading = true;
    s.failed = false;
    m_state.set(s);
    std::optional<ShopMine> mine;
    bool off = false;
    try {
        mine = co_await m_deps.mine();
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (const std::exception&) {
    }
    if (!self || isClosed() || !m_gen.isCurrent(ticket)) co_return;
    // The state is read afresh after the wait, so the copy made before it cannot overwrite a
    // change made in between.
    ShopMineState next = m_state.get();
    next.loading = false;
    next.featureOff = off;
    if (mine) {
        next.loaded = true;
        next.stores.clear();
        // Only a relation of 1 marks the owner: rel 1 gives owner true, rel 2 gives false.
        for (const ShopMineItem& i : mine->stores) next.stores.append({i.merchantid, i.name, i.state, i.rel == 1});
    } else {
        next.failed = !off;  // the stores shown before stay
    }
    m_state.set(std::move(next));
}

void ShopMineController::retranslate() { updateTitle(zk::tr(QStringLiteral("shopm_mine"))); }

}  // namespace zk
