/*
 * Finds the dictionary nodes whose flags changed, either by comparing two trees or by reading back
 * a stored list of changes. Both ways send flag lists through the same filter, which drops the
 * no-badge flag. A tree is first flattened into an id order and a map from id to flags, and the
 * comparison works on those alone.
 */
#include "models/staff/admin/dict_flag_change.h"

#include "models/flow/common/flow_read.h"

#include <QHash>
#include <QList>

namespace zk {

namespace dict_flag_detail {

const QString kNoBadge = QStringLiteral("badge:0");

QStringList flagsOf(const Json& list) {
    QStringList out;
    if (!list.is_array()) return out;
    for (const Json& f : list) {
        const QString t = flow_read::textOf(f);
        if (t != kNoBadge) out.append(t);
    }
    return out;
}

struct Walked {
    QList<qint64> order;
    QHash<qint64, QStringList> flags;
};

void walk(const Json& nodes, Walked& out) {
    if (!nodes.is_array()) return;
    for (const Json& n : nodes) {
        if (!n.is_object()) continue;
        const auto id = n.find("id");
        if (id != n.end() && !id->is_null()) {
            const qint64 key = flow_read::integerOf(*id);
            // An id met twice keeps its first place in the order but takes the flags of the later
            // node.
            if (!out.flags.contains(key)) out.order.append(key);
            out.flags.insert(key, flagsOf(n.value("flags", Json())));
        }
        walk(n.value("children", Json()), out);
    }
}

}  // namespace dict_flag_detail

QList<DictFlagChange> dictFlagsDiff(const Json& before, const Json& after) {
    namespace d = dict_flag_detail;
    d::Walked was, now;
    d::walk(before, was);
    d::walk(after, now);
    QList<DictFlagChange> out;
    for (qint64 id : now.order) {
        // An id missing from before reads as an empty list, so a new node without flags gives no
        // change, and neither does ["badge:0"] against [].
        const QStringList old = was.flags.value(id);
        if (old != now.flags.value(id)) out.append({id, old, now.flags.value(id)});
    }
    for (qint64 id : was.order) {
        if (!now.flags.contains(id) && !was.flags.value(id).isEmpty()) out.append({id, was.flags.value(id), {}});
    }
    return out;
}

std::optional<QList<DictFlagChange>> dictFlagsChangesOf(const Json& stored) {
    namespace d = dict_flag_detail;
    if (!stored.is_array()) return std::nullopt;
    QList<DictFlagChange> out;
    for (const Json& e : stored) {
        // One malformed entry voids the whole list, so a caller never gets part of a stored
        // change.
        if (!e.is_object()) return std::nullopt;
        const Json id = e.value("id", Json());
        const Json before = e.value("before", Json());
        const Json after = e.value("after", Json());
        if (!id.is_number() || !before.is_array() || !after.is_array()) return std::nullopt;
        DictFlagChange c{flow_read::integerOf(id), d::flagsOf(before), d::flagsOf(after)};
        if (c.before != c.after) out.append(c);
    }
    return out;
}

}  // namespace zk
