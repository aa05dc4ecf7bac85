#include "services/flow/engine/ui/flow_step_entries.h"

#include "core/translator.h"
#include "models/staff/admin/sys_role.h"
#include "models/flow/common/flow_records.h"
#include "services/flow/engine/flow_badges.h"
#include "services/flow/engine/flow_registries.h"

namespace zk {

namespace flow_step_entries_detail {

AppIcon glyphOf(FlowStepIcon icon) {
    switch (icon) {
        case FlowStepIcon::upload: return AppIcon::cloudUpload;
        case FlowStepIcon::editNote: return AppIcon::editNote;
        case FlowStepIcon::check: return AppIcon::check;
        case FlowStepIcon::undo: return AppIcon::back;
        case FlowStepIcon::block: return AppIcon::block;
        case FlowStepIcon::checkCircle: return AppIcon::checkCircle;
        case FlowStepIcon::error: return AppIcon::error;
        case FlowStepIcon::replay: return AppIcon::refresh;
    }
    return AppIcon::refresh;
}

}  // namespace flow_step_entries_detail

QList<AppStepEntry> flowStepEntries(const FlowDetail& detail, const FlowRegistries& registries) {
    const QString sep = QStringLiteral(" · ");
    const bool coded = !detail.rejectcodes.isEmpty();
    QList<AppStepEntry> out;
    out.reserve(detail.steps.size());
    for (const FlowStep& step : detail.steps) {
        const FlowStepLook look = flowStepLook(step.action);
        QString actor = zk::tr(QStringLiteral("flow_system"));
        if (step.sn != 0) actor = step.name.isEmpty() ? QString::number(step.sn) : step.name;
        QStringList detailParts;
        if (!step.nodeName.isEmpty()) detailParts << step.nodeName;
        const QString role = roleDisplayName(step.roleId, step.roleName);
        if (!role.isEmpty()) detailParts << role;
        AppStepEntry e;
        e.title = actor + sep + zk::tr(look.label);
        e.subtitle = detailParts.join(sep);
        e.time = fmtTime(step.time);
        if (step.action != 7)
            e.note = registries.stepComment(detail.biztype, step.comment, step.hasSn ? step.sn : -1, coded);
        e.tone = look.tone;
        e.icon = flow_step_entries_detail::glyphOf(look.icon);
        out << e;
    }
    return out;
}

}  // namespace zk
