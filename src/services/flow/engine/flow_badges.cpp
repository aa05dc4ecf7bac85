/*
 * Turns the numbers and texts carried by flow records into labels, tones and icons through fixed
 * branches that keep no state. The badge and step functions return untranslated keys, which the
 * caller still has to translate. flowKindLabel translates at once, and flowNodeLabel returns a
 * name taken from the node itself, so neither result is a key.
 */
#include "services/flow/engine/flow_badges.h"

#include "core/translator.h"
#include "models/flow/common/flow_records.h"
#include "widgets/lang_names.h"

namespace zk {

FlowBadge flowStateBadge(int state) {
    switch (state) {
        case 1: return {QStringLiteral("flow_state_running"), BadgeTone::primary};
        case 2: return {QStringLiteral("flow_state_executing"), BadgeTone::warn};
        case 3: return {QStringLiteral("flow_state_done"), BadgeTone::success};
        case 4: return {QStringLiteral("flow_state_failed"), BadgeTone::critical};
        // Any number outside 1 to 4 ends here, so 0 or 5 shows as voided in the neutral tone.
        default: return {QStringLiteral("flow_state_voided"), BadgeTone::neutral};
    }
}

std::optional<FlowBadge> flowOriginBadge(int origin) {
    if (origin == 2) return FlowBadge{QStringLiteral("flow_origin_user"), BadgeTone::primary};
    if (origin == 3) return FlowBadge{QStringLiteral("flow_origin_system"), BadgeTone::primary};
    return std::nullopt;
}

FlowBadge userAppBadge(const QString& state) {
    // The comparison is case-sensitive: "Approved" or an empty text falls through to the pending
    // badge.
    if (state == QStringLiteral("approved")) return {QStringLiteral("my_apps_st_approved"), BadgeTone::success};
    if (state == QStringLiteral("rejected")) return {QStringLiteral("my_apps_st_rejected"), BadgeTone::critical};
    if (state == QStringLiteral("withdrawn")) return {QStringLiteral("my_apps_st_withdrawn"), BadgeTone::neutral};
    return {QStringLiteral("my_apps_st_pending"), BadgeTone::primary};
}

FlowStepLook flowStepLook(int action) {
    switch (action) {
        case 1: return {QStringLiteral("flow_step_submit"), BadgeTone::primary, FlowStepIcon::upload};
        case 2: return {QStringLiteral("flow_step_fill"), BadgeTone::primary, FlowStepIcon::editNote};
        case 3: return {QStringLiteral("flow_step_approve"), BadgeTone::success, FlowStepIcon::check};
        case 4: return {QStringLiteral("flow_step_returned"), BadgeTone::warn, FlowStepIcon::undo};
        case 5: return {QStringLiteral("flow_step_voided"), BadgeTone::critical, FlowStepIcon::block};
        case 6: return {QStringLiteral("flow_step_exec_ok"), BadgeTone::success, FlowStepIcon::checkCircle};
        case 7: return {QStringLiteral("flow_step_exec_err"), BadgeTone::critical, FlowStepIcon::error};
        case 8: return {QStringLiteral("flow_step_retry"), BadgeTone::warn, FlowStepIcon::replay};
        // An unknown action, such as 9, shares the label and icon of action 8 and differs from it
        // only in tone: primary instead of warn.
        default: return {QStringLiteral("flow_step_retry"), BadgeTone::primary, FlowStepIcon::replay};
    }
}

QString flowNodeLabel(const FlowNode& node) {
    // An empty pick is the signal to fall back; when node.name is empty too, so is the label.
    const QString picked = pickLangName(node.names);
    return picked.isEmpty() ? node.name : picked;
}

QString flowKindLabel(int kind) {
    // The text is translated during the call, so a label kept across a language change stays in
    // the earlier language until it is asked for again.
    if (kind == 1) return tr(QStringLiteral("flow_kind_submit"));
    if (kind == 2) return tr(QStringLiteral("flow_kind_fill"));
    return tr(QStringLiteral("flow_kind_review"));
}

}  // namespace zk
