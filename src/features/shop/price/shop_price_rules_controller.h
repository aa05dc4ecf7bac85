// The price rules page of a store: the rules in the server's order, each row's
// name, badges and summary, the rule editor for a new or an existing rule and
// the price simulation sheet. The list reloads only when the editor answers
// yes. A failed reload keeps the list on screen; the feature switched off
// replaces it with the feature-off panel for as long as the page lives.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "models/shop/common/shop_manage.h"
#include "models/shop/common/shop_price.h"
#include "repositories/shop/common/shop_price_repository.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

struct ShopPriceRulesDeps {
    ShopPriceApi* api = nullptr;  // outliving the page
    // The rule editor (none: a new rule); true when the rules changed.
    std::function<QCoro::Task<bool>(ShopManage store, std::optional<ShopPriceRule> rule)> openEditor;
    // The price simulation sheet; completes when it closes.
    std::function<QCoro::Task<>(ShopManage store)> simulate;
    // The interface's shop language ("zh", "en", "ms"); shopPriceUiLang() when empty.
    QString uiLang;
};

struct ShopPriceRulesState {
    std::optional<QList<ShopPriceRule>> rules;
    bool failed = false;
    bool off = false;
};

// What one rule's row shows.
struct ShopPriceRuleRow {
    QString key;      // "shopr_rule_" + ruleid
    QString title;
    QString excl;     // the group badge's text, "" without a group
    bool stop = false;
    bool off = false;  // the rule's state is not 1
    QString summary;  // action · conditions · priority
};

class ShopPriceRulesController : public BaseController {
    Q_OBJECT
public:
    ShopPriceRulesController(ShopPriceRulesDeps deps, ShopManage store, QObject* parent = nullptr);

    const Rx<ShopPriceRulesState>& state() const { return m_state; }
    const ShopManage& store() const { return m_store; }
    bool canAdd() const { return !m_store.locked(); }
    ShopPriceRuleRow lineOf(const ShopPriceRule& rule) const;

    void start();
    void reload() { launch(load()); }
    void add();
    void open(const ShopPriceRule& rule) { launch(openTask(rule)); }
    void simulateNow();

    QCoro::Task<> load();
    QCoro::Task<> openTask(std::optional<ShopPriceRule> rule);

private:
    ShopPriceRulesDeps m_deps;
    ShopManage m_store;
    QString m_lang;
    Rx<ShopPriceRulesState> m_state;
    LoadGeneration m_gen;
    bool m_started = false;
};

}  // namespace zk
