// Zones of flow work, the flows a staff member may start, and the grouping of
// business types with their definitions that the definitions page shows.
#pragma once

#include "core/json.h"
#include "models/staff/admin/sys_role.h"
#include "models/flow/common/flow_records.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>
#include <utility>

namespace zk {

struct FlowZone {
    QString zone;
    QString name;
    qint64 todo = 0;

    static FlowZone fromMap(const Json& map);
    // The object entries of a list; anything else gives an empty list.
    static QList<FlowZone> listFrom(const Json& value);
};

struct FlowStartItem {
    QString biztype;
    QString bizname;
    QString nodeName;
    QString form;
    QString formName;
    bool stepup = false;

    static FlowStartItem fromMap(const Json& map);
};

// How a start filed through a flow's form ended: not filed (the form was left,
// or the start refused), filed, or sent without an answer, so that it may have
// been filed and nothing on the page tells which.
enum class FlowFiled { no, yes, unknown };

// One business type with its current definition and its superseded versions.
struct FlowBizDefs {
    FlowBiz biz;
    std::optional<FlowDef> current;  // the first of its definitions not in state 3
    QList<FlowDef> history;          // its definitions in state 3, in list order
};

// One entry per business type, in the order of bizs.
QList<FlowBizDefs> flowGrouped(const QList<FlowBiz>& bizs, const QList<FlowDef>& defs);

// The business types by zone: the listed zones first, then the zones only
// business types name; zones without business types are left out. A group's
// name comes from names, else it is the zone code.
QList<std::pair<QString, QList<FlowBizDefs>>> flowZoneGroups(const QList<FlowZone>& zones,
                                                            const QList<FlowBiz>& bizs,
                                                            const QList<FlowDef>& defs,
                                                            const QMap<QString, QString>& names);

// The roles a node may be given: state 1, and neither id 9 nor 50, in order.
QList<SysRole> pickableRoles(const QList<SysRole>& roles);

}  // namespace zk
