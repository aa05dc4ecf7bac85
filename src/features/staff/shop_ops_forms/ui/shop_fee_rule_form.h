// The fee rule form ("shop_fee_rule", form "rule"): a new rule, a new version
// of a rule (its id read-only, the edit or the deletion of the rule), its
// dimensions, rate, per-asset minimum and maximum fees and validity window.
// Deleting leaves only the mode enabled. Every error of a submit shows at
// once under its field; the data goes in the server's key order.
//
// Object names: "shopops_fee_ruleid", "shopops_fee_delete", "shopops_fee_notice",
// "shopops_fee_cat", "shopops_fee_cat_all", "shopops_fee_store_kind",
// "shopops_fee_tier", "shopops_fee_method", "shopops_fee_rate",
// "shopops_fee_row_<i>", "shopops_fee_asset_<i>", "shopops_fee_del_<i>",
// "shopops_fee_min_<i>", "shopops_fee_max_<i>", "shopops_fee_add_asset",
// "shopops_fee_from", "shopops_fee_to" (its error "shopops_fee_to_err").
#pragma once

#include "features/staff/shop_ops_forms/ui/shop_ops_money_forms.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zk {

class ShopFeeRuleFormEditor : public ShopOpsFormBase {
    Q_OBJECT
public:
    ShopFeeRuleFormEditor(const QString& key, const Json& initial, bool busy, ShopFeeRuleFormParts parts = {},
                          ShopOpsPickTime pickTime = {}, QWidget* parent = nullptr);
    ~ShopFeeRuleFormEditor() override;

    std::optional<Json> collect() override;
    // What the inputs hold now.
    ShopFeeRuleValues values() const;
    int rowCount() const { return int(m_rows.size()); }

protected:
    QList<QWidget*> blocks() override;

private:
    struct Row {
        TextController asset;
        TextController min;
        TextController max;
    };
    bool readOnly() const { return busy() || m_v.del; }
    void addRow(const ShopFeeRow& row);
    void pick();

    ShopFeeRuleValues m_v;
    ShopFeeRuleFormParts m_parts;
    ShopOpsPickTime m_pickTime;
    TextController m_rate;
    std::vector<std::unique_ptr<Row>> m_rows;
};

}  // namespace zk
