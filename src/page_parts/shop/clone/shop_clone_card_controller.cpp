/*
 * Drives the card that lets a store be cloned: what its switch and subtitle show, the saving of a
 * toggle and the opening of the clone wizard. The store is a copy taken at construction; after a
 * save or the wizard the controller only asks its dependencies to reload. Each wait may outlast
 * the controller, so a guard is checked before members are used again.
 */
#include "page_parts/shop/clone/shop_clone_card_controller.h"

#include "core/cache/resident_cache.h"
#include "core/text/count_text.h"
#include "core/translator.h"

#include <QPointer>

namespace zk {

bool shopCloneCardVisible(const ShopManage& store) {
    return !store.locked() && (store.my.owner() || store.my.can(QStringLiteral("settings")));
}

void shopStoreResidentChanged(ResidentCache* cache, const QString& merchantid) {
    if (!cache || merchantid.isEmpty()) return;
    static const ResidentZone zone{QStringLiteral("shop_store"), 300'000, 20};
    // The colon ends the id: as a prefix, "12:" does not match the keys of store "123".
    cache->invalidate(zone, std::nullopt, merchantid + QLatin1Char(':'));
}

ShopCloneCardController::ShopCloneCardController(ShopCloneCardDeps deps, ShopManage store, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)), m_store(std::move(store)) {}

bool ShopCloneCardController::switchOn() const {
    // A store with a reason in clonableWhy shows as off even if its clonable flag is set.
    return m_store.clonable && m_store.clonableWhy.isEmpty();
}

bool ShopCloneCardController::switchEnabled() const {
    return m_store.my.owner() && m_store.clonableWhy.isEmpty() && !m_busy.get();
}

QString ShopCloneCardController::subtitle() const {
    if (!m_store.clonableWhy.isEmpty())
        return zk::tr(QStringLiteral("shopcln_clonable_why"), {{QStringLiteral("why"), m_store.clonableWhy}});
    // Only a missing count gives the hint; a count of 0 is still shown as a count.
    if (!m_store.cloneCount) return zk::tr(QStringLiteral("shopcln_clonable_hint"));
    return zk::trCount(QStringLiteral("shopcln_clone_count"), *m_store.cloneCount);
}

QCoro::Task<> ShopCloneCardController::toggleTask(bool on) {
    if (m_busy.get() || !m_deps.saveManage) co_return;
    QPointer guard = this;
    if (on && m_deps.confirm) {
        ConfirmDialogArgs ask;
        ask.title = zk::tr(QStringLiteral("shopcln_clonable_on_title"));
        ask.content = zk::tr(QStringLiteral("shopcln_clonable_on_body"));
        ask.confirmText = zk::tr(QStringLiteral("shopcln_clonable_on"));
        ask.danger = true;
        const bool yes = co_await m_deps.confirm(std::move(ask));
        // Declining leaves everything as it was, with no save and no reload. Switching off does
        // not ask.
        if (!guard || !yes) co_return;
    }
    m_busy.set(true);
    Json body = Json::object();
    body["merchantid"] = toStd(m_store.merchantid);
    body["version"] = toStd(m_store.version);
    body["clonable"] = on;
    const Result r = co_await m_deps.saveManage(std::move(body));
    if (!guard) co_return;
    m_busy.set(false);
    // A conflict refreshes just as a success does, since the copy held here is out of date; other
    // failures end here without a refresh.
    if (!r.isSuccess() && r.key() != QLatin1String("shop.conflict")) co_return;
    if (m_deps.consoleChanged) m_deps.consoleChanged(m_store.merchantid);
    if (m_deps.storeChanged) m_deps.storeChanged(m_store.merchantid);
    if (m_deps.reload) co_await m_deps.reload();
}

QCoro::Task<> ShopCloneCardController::openTask(ShopCloneSetup setup) {
    if (!m_deps.openWizard) co_return;
    QPointer guard = this;
    co_await m_deps.openWizard(std::move(setup));
    // The wizard's outcome is not known here, so the reload follows however it ended.
    if (!guard || !m_deps.reload) co_return;
    co_await m_deps.reload();
}

}  // namespace zk
