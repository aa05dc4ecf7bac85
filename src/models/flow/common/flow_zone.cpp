/*
 * Builds zone and start-item records from JSON maps, and arranges business types with their
 * definitions for display. The fromMap functions read key by key through flow_read. flowZoneGroups
 * works on the result of flowGrouped: the definitions are first paired with their business type,
 * then those pairs are gathered under zone codes. No state is kept between calls, and the inputs
 * are left unchanged.
 */
#include "models/flow/common/flow_zone.h"

#include "models/flow/common/flow_read.h"

namespace zk {

FlowZone FlowZone::fromMap(const Json& map) {
    // Filled by position, so the order must match the members of FlowZone; zone and name are both
    // texts, and swapping them would still compile.
    return {flow_read::text(map, "zone"), flow_read::text(map, "name"), flow_read::integer(map, "todo")};
}

QList<FlowZone> FlowZone::listFrom(const Json& value) {
    QList<FlowZone> out;
    for (const Json& m : flow_read::objects(value)) out.append(fromMap(m));
    return out;
}

FlowStartItem FlowStartItem::fromMap(const Json& map) {
    FlowStartItem i;
    i.biztype = flow_read::text(map, "biztype");
    i.bizname = flow_read::text(map, "bizname");
    i.nodeName = flow_read::text(map, "nodename");
    i.form = flow_read::text(map, "form");
    i.formName = flow_read::text(map, "formname");
    i.stepup = flow_read::flag(map, "stepup");
    return i;
}

QList<FlowBizDefs> flowGrouped(const QList<FlowBiz>& bizs, const QList<FlowDef>& defs) {
    QList<FlowBizDefs> out;
    for (const FlowBiz& biz : bizs) {
        FlowBizDefs entry{biz, std::nullopt, {}};
        for (const FlowDef& def : defs) {
            if (def.biztype != biz.type) continue;
            if (def.state == 3) {
                entry.history.append(def);
            } else if (!entry.current) {
                // Later definitions that are not in state 3 appear nowhere: states 1, 3, 2 give
                // the first as current, the second as history, and drop the third.
                entry.current = def;
            }
        }
        out.append(std::move(entry));
    }
    return out;
}

QList<std::pair<QString, QList<FlowBizDefs>>> flowZoneGroups(const QList<FlowZone>& zones,
                                                            const QList<FlowBiz>& bizs,
                                                            const QList<FlowDef>& defs,
                                                            const QMap<QString, QString>& names) {
    QStringList codes;
    for (const FlowZone& z : zones) {
        // The first mention of a code fixes its place, so a zone listed twice still gives one
        // group.
        if (!codes.contains(z.zone)) codes.append(z.zone);
    }
    for (const FlowBiz& b : bizs) {
        if (!codes.contains(b.zone)) codes.append(b.zone);
    }
    const QList<FlowBizDefs> grouped = flowGrouped(bizs, defs);
    QList<std::pair<QString, QList<FlowBizDefs>>> out;
    for (const QString& code : codes) {
        QList<FlowBizDefs> members;
        for (const FlowBizDefs& g : grouped) {
            if (g.biz.zone == code) members.append(g);
        }
        if (members.isEmpty()) continue;
        out.append({names.value(code, code), std::move(members)});
    }
    return out;
}

QList<SysRole> pickableRoles(const QList<SysRole>& roles) {
    QList<SysRole> out;
    for (const SysRole& r : roles) {
        if (r.state == 1 && r.id != 9 && r.id != 50) out.append(r);
    }
    return out;
}

}  // namespace zk
