// The fee rules section: every version of every rule, grouped by rule with
// the older versions folded away, and the approval flow "shop_fee_rule" for
// a new rule or a new version of one (prefilled from its newest version),
// offered only when the flow engine says it can start. The page never writes
// a rule. Loads are numbered and only the newest lands; closing drops a late
// reply; a denial stays. One launch at a time, and only an outcome reloads.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/rx.h"
#include "models/staff/shop_ops/shop_ops_fee_rules.h"
#include "models/staff/shop_ops/shop_ops_parse.h"

#include <QList>
#include <QSet>
#include <QString>

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <optional>

class QWidget;

namespace zk {

struct ShopOpsFeeDeps {
    // Throws AdminShopOpsError.
    std::function<QCoro::Task<QList<AdminShopFeeRule>>()> rules;
    // True, false, or none when it cannot be told.
    std::function<QCoro::Task<std::optional<bool>>(QString biztype)> canStart;
    // The outcome once the form was sent, none when it was left.
    std::function<QCoro::Task<std::optional<ShopOpsStartResult>>(QWidget* context, QString biztype, Json data)> launch;
    std::function<qint64()> nowMs;
    // Opens the approval that made a version; unset: versions show no link.
    std::function<void(QString instid)> openInstance;
};

class ShopOpsFeeController : public BaseController {
    Q_OBJECT
public:
    explicit ShopOpsFeeController(ShopOpsFeeDeps deps, QObject* parent = nullptr);
    ~ShopOpsFeeController() override;

    void start();
    void onClose() override;

    const Rx<int>& revision() const { return m_revision; }
    // None until the first load succeeds.
    const std::optional<QList<AdminShopFeeRule>>& rules() const { return m_rules; }
    // The rules grouped (adminShopFeeRuleGroups), once per load that lands.
    const QList<QList<AdminShopFeeRule>>& groups() const { return m_groups; }
    bool expanded(const QString& ruleid) const { return m_expanded.contains(ruleid); }
    const std::optional<bool>& mayEdit() const { return m_mayEdit; }
    bool startableChecked() const { return m_startableChecked; }
    bool denied() const { return m_denied; }
    bool launching() const { return m_launching; }
    const std::optional<QString>& errorText() const { return m_errorText; }
    const std::exception_ptr& error() const { return m_error; }
    qint64 nowMs() const;
    bool opensInstances() const { return static_cast<bool>(m_deps.openInstance); }

    // The new-rule action and each rule's edit, from the state above.
    bool newOffered() const { return m_mayEdit == true && !m_denied && !m_unsure; }
    bool editOffered(const AdminShopFeeRule& newest) const;
    bool startableUnknown() const { return m_startableChecked && !m_mayEdit; }

    void toggle(const QString& ruleid);
    void reload() { launch(load()); }
    void launchNew(QWidget* context);
    void launchEdit(QWidget* context, const AdminShopFeeRule& newest);
    void openInstance(const QString& instid);

    QCoro::Task<> load();
    QCoro::Task<> checkStartable();
    QCoro::Task<> launchTask(QWidget* context, Json data);

private:
    void bump() { m_revision.set(m_revision.get() + 1); }

    ShopOpsFeeDeps m_deps;
    std::optional<QList<AdminShopFeeRule>> m_rules;
    QList<QList<AdminShopFeeRule>> m_groups;
    QSet<QString> m_expanded;
    std::optional<bool> m_mayEdit;
    bool m_startableChecked = false;
    bool m_denied = false;
    bool m_launching = false;
    // A start went out without an answer and the rules have not been read back
    // since: it may have been filed, so no second one is offered.
    bool m_unsure = false;
    std::optional<QString> m_errorText;
    std::exception_ptr m_error;
    bool m_started = false;
    Rx<int> m_revision{0};
    LoadGeneration m_generation;
};

}  // namespace zk
