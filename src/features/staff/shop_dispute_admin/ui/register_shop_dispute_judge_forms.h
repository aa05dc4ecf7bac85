// The review of a judgement in the flow engine ("shop_dispute_judge"): its
// form "judge" only tells that the judgement is read-only and hands its data
// back unchanged; the saved judgement's rows and the confirmation asked
// before the last approval.
#pragma once

#include "services/flow/engine/flow_registries.h"
#include "services/flow/engine/ui/flow_form_editor.h"

namespace zk {

inline constexpr const char* kShopDisputeJudgeType = "shop_dispute_judge";
inline constexpr const char* kShopDisputeJudgeForm = "judge";

class ShopDisputeJudgeReadOnly : public FlowFormEditor {
    Q_OBJECT
public:
    ShopDisputeJudgeReadOnly(const QString& key, const Json& initial, bool busy, QWidget* parent = nullptr);
    std::optional<Json> collect() override { return initial(); }
};

// Sets the final confirmation and the one form of "shop_dispute_judge", replacing what they held.
void registerShopDisputeJudgeForms(FlowRegistries& flows);

}  // namespace zk
