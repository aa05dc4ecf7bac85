/*
 * Loads a store's price rules into an observable state and opens the editor and the simulation
 * sheet through functions handed in with the dependencies. A yes from the editor runs the same
 * load that start and reload use, so the list is written in one place. A coroutine that has waited
 * checks that the controller still exists before it touches a member again.
 */
#include "features/shop/price/shop_price_rules_controller.h"

#include "core/translator.h"
#include "models/shop/common/shop_query.h"
#include "services/shop/price/shop_price_scope.h"
#include "services/shop/price/shop_price_texts.h"

#include <QPointer>

namespace zk {

// m_lang reads m_deps rather than the parameter, which has been moved from by then. This depends
// on m_deps being declared before m_lang, because members are initialised in declaration order.
ShopPriceRulesController::ShopPriceRulesController(ShopPriceRulesDeps deps, ShopManage store, QObject* parent)
    : BaseController(parent),
      m_deps(std::move(deps)),
      m_store(std::move(store)),
      m_lang(m_deps.uiLang.isEmpty() ? shopPriceUiLang() : m_deps.uiLang) {}

ShopPriceRuleRow ShopPriceRulesController::lineOf(const ShopPriceRule& rule) const {
    ShopPriceRuleRow row;
    row.key = QStringLiteral("shopr_rule_") + rule.ruleid;
    row.title = rule.displayName(m_lang, m_store.lang);
    if (!rule.excl.isEmpty()) row.excl = zk::tr(QStringLiteral("shopr_excl_v"), {{QStringLiteral("g"), rule.excl}});
    row.stop = rule.stop;
    row.off = rule.state != 1;
    row.summary = QStringList{shopActionText(rule.action, m_store.currency),
                              zk::tr(QStringLiteral("shopr_conds_n"), {{QStringLiteral("n"), QString::number(rule.conds.size())}}),
                              zk::tr(QStringLiteral("shopr_priority_v"), {{QStringLiteral("n"), QString::number(rule.priority)}})}
                      .join(QStringLiteral(" · "));
    return row;
}

void ShopPriceRulesController::start() {
    // Sets the flag and tests its former value in one step, so a repeated start does not load
    // again.
    if (std::exchange(m_started, true)) return;
    reload();
}

void ShopPriceRulesController::add() {
    if (canAdd()) launch(openTask(std::nullopt));
}

void ShopPriceRulesController::simulateNow() {
    if (m_deps.simulate) launch(m_deps.simulate(m_store));
}

QCoro::Task<> ShopPriceRulesController::load() {
    if (!m_deps.api) co_return;
    QPointer guard = this;
    const quint64 ticket = m_gen.next();
    m_state.update([](ShopPriceRulesState& s) { s.failed = false; });
    std::optional<QList<ShopPriceRule>> rules;
    bool off = false;
    try {
        rules = co_await m_deps.api->rules(m_store.merchantid);
    } catch (const ShopFeatureOffError&) {
        off = true;
    } catch (const std::exception&) {
        rules.reset();
    }
    // If a second load starts while the first still waits, the first one's ticket is out of date
    // and its answer is dropped, whichever returns last.
    if (!guard || !m_gen.isCurrent(ticket)) co_return;
    m_state.update([&](ShopPriceRulesState& s) {
        if (off) s.off = true;
        else if (rules) s.rules = rules;
        else s.failed = true;
    });
}

QCoro::Task<> ShopPriceRulesController::openTask(std::optional<ShopPriceRule> rule) {
    if (!m_deps.openEditor) co_return;
    QPointer guard = this;
    const bool changed = co_await m_deps.openEditor(m_store, std::move(rule));
    if (!guard || !changed) co_return;
    co_await load();
}

}  // namespace zk
