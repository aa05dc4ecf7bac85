/*
 * Fills the flow registries for five business types: each gets a form editor, the rows of a filed
 * request and its failure keys, and all but the fee rule get the texts of a last confirmation.
 * Three forms share one template; the penalty and the fee rule have builders of their own, which
 * carry the clock, the time wheel or the category parts. The lambdas hold copies, so an editor can
 * be built long after the registering call has returned.
 */
#include "features/staff/shop_ops_forms/ui/register_shop_ops_forms.h"

#include "features/staff/shop_ops_forms/ui/shop_fee_rule_form.h"
#include "features/staff/shop_ops_forms/ui/shop_ops_form_fields.h"
#include "features/staff/shop_ops_forms/ui/shop_ops_money_forms.h"

#include <QDateTime>

namespace zk {

namespace register_shop_ops_forms_detail {

// The editor is a type argument and the row function a plain pointer, so one body serves the
// editors whose constructor takes just key, initial, busy and parent. One that needs more, such as
// a clock, has to be given a builder of its own.
template <typename Editor>
FlowFormSpec specOf(QList<ShopOpsRow> (*rows)(const Json&)) {
    FlowFormSpec spec;
    spec.build = [](const QString& key, const Json& initial, bool busy, QWidget* parent) -> FlowFormEditor* {
        return new Editor(key, initial, busy, parent);
    };
    spec.view = [rows](const Json& data) { return shopOpsFlowFields(rows(data)); };
    return spec;
}

}  // namespace register_shop_ops_forms_detail

void registerShopOpsForms(FlowRegistries& flows, ShopOpsNow now, ShopOpsPickTime pickTime, ShopFeeRuleFormParts fee) {
    namespace d = register_shop_ops_forms_detail;
    // Has to come before the penalty builder below copies now: calling an empty std::function
    // throws.
    if (!now) now = [] { return QDateTime::currentMSecsSinceEpoch(); };
    const QString exec = QStringLiteral("shopops_final_exec");
    flows.registerFinalConfirm(kShopAdjustType, {QStringLiteral("shopops_final_adjust_title"),
                                                 QStringLiteral("shopops_final_adjust_desc"), exec});
    flows.registerFinalConfirm(kShopForceRefundType,
                               {QStringLiteral("shopops_final_refund_title"), QStringLiteral("shopops_final_refund_desc"),
                                QStringLiteral("shopops_final_refund_verb")});
    flows.registerFinalConfirm(kShopPenaltyType, {QStringLiteral("shopops_final_penalty_title"),
                                                  QStringLiteral("shopops_final_penalty_desc"), exec});
    flows.registerFinalConfirm(kShopSettleHoldType,
                               {QStringLiteral("shopops_final_hold_title"), QStringLiteral("shopops_final_hold_desc"), exec});
    const QSet<QString> conflicts = {QStringLiteral("flow.resource_busy"), QStringLiteral("flow.party_conflict")};
    // A copy is extended, so that the shared set keeps its two keys: the adjustment ends up with
    // three, the other four types with two.
    QSet<QString> adjust = conflicts;
    adjust.insert(QStringLiteral("shop.adjust_conflict"));
    flows.registerActFailKeys(kShopAdjustType, adjust);
    flows.registerActFailKeys(kShopForceRefundType, conflicts);
    flows.registerActFailKeys(kShopPenaltyType, conflicts);
    flows.registerActFailKeys(kShopSettleHoldType, conflicts);
    // The fee rule asks no confirmation of its last approval.
    flows.registerActFailKeys(kShopFeeRuleType, conflicts);
    flows.registerForms(kShopAdjustType, {{QStringLiteral("adjust"), d::specOf<ShopAdjustFormEditor>(&shopAdjustRows)}});
    flows.registerForms(kShopForceRefundType,
                        {{QStringLiteral("refund"), d::specOf<ShopForceRefundFormEditor>(&shopForceRefundRows)}});
    FlowFormSpec penalty;
    // Written out because this constructor takes the clock and the wheel between busy and parent.
    penalty.build = [now, pickTime](const QString& key, const Json& initial, bool busy,
                                    QWidget* parent) -> FlowFormEditor* {
        return new ShopPenaltyFormEditor(key, initial, busy, now, pickTime, parent);
    };
    penalty.view = [](const Json& data) { return shopOpsFlowFields(shopPenaltyRows(data)); };
    flows.registerForms(kShopPenaltyType, {{QStringLiteral("penalty"), penalty}});
    flows.registerForms(kShopSettleHoldType,
                        {{QStringLiteral("hold"), d::specOf<ShopSettleHoldFormEditor>(&shopSettleHoldRows)}});
    FlowFormSpec rule;
    rule.build = [fee, pickTime](const QString& key, const Json& initial, bool busy, QWidget* parent) -> FlowFormEditor* {
        return new ShopFeeRuleFormEditor(key, initial, busy, fee, pickTime, parent);
    };
    // Copied out so that the view holds the name lookup alone and not the category picker with it.
    const ShopFeeCategoryName names = fee.categoryName;
    rule.view = [names](const Json& data) { return shopOpsFlowFields(shopFeeRuleRows(data, names)); };
    flows.registerForms(kShopFeeRuleType, {{QStringLiteral("rule"), rule}});
}

}  // namespace zk
