/*
 * Converts a dictionary between the server's JSON and an editable tree, and offers the lookups and
 * changes the editor makes on it. Parsing is strict about nodes, since one it cannot read rejects
 * the whole document, and keys it does not know are carried along and written back. Nodes are
 * addressed by a path of child indexes from the top, so a path holds only as long as the order it
 * was taken from. Names live outside the tree, keyed by language and then by id.
 */
#include "features/staff/admin_console/admin_dict_tree.h"

#include "core/text/lang_name_rules.h"
#include "repositories/staff/admin/admin_repository.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zk {

namespace admin_dict_tree_detail {

// A number truncated to an integer; none for anything else or one out of range.
std::optional<qint64> truncated(const Json& j) {
    if (j.is_number_integer()) return j.get<qint64>();
    if (!j.is_number()) return std::nullopt;
    // Drops the fraction towards zero: 3.9 gives 3 and -2.7 gives -2. The limit of 9.0e15 lies
    // below 2^53, so whole numbers within it are exact in a double and the cast cannot overflow.
    const double d = std::trunc(j.get<double>());
    if (!std::isfinite(d) || std::fabs(d) > 9.0e15) return std::nullopt;
    return static_cast<qint64>(d);
}

// Lists a parent before its children, which is the order the rows are shown in. One path is shared
// by the whole walk, so each append needs its removeLast; every row keeps its own copy.
void walkRows(const QList<AdminDictNode>& list, QList<int>& path, int depth, bool ancestorsOn, QList<AdminDictRow>& out) {
    for (int i = 0; i < list.size(); ++i) {
        const AdminDictNode& n = list.at(i);
        path.append(i);
        AdminDictRow row;
        row.path = path;
        row.id = n.id;
        row.depth = depth;
        row.siblings = static_cast<int>(list.size());
        row.enabled = n.enabled;
        row.ancestorsOn = ancestorsOn;
        row.hasChildren = !n.children.isEmpty();
        row.flags = n.flags;
        out.append(std::move(row));
        // A node's own state counts only for those below it: an enabled child of a disabled parent
        // has enabled true and ancestorsOn false.
        walkRows(n.children, path, depth + 1, ancestorsOn && n.enabled, out);
        path.removeLast();
    }
}

void walkIds(const QList<AdminDictNode>& list, QList<qint64>& out) {
    for (const AdminDictNode& n : list) {
        out.append(n.id);
        walkIds(n.children, out);
    }
}

QString textOf(const Json& j) { return jsonText(j); }

}  // namespace admin_dict_tree_detail

AdminDictSummary AdminDictSummary::fromMap(const Json& map) {
    namespace d = admin_dict_tree_detail;
    AdminDictSummary s;
    if (!map.is_object()) return s;
    s.name = d::textOf(map.value("name", Json()));
    s.remarks = d::textOf(map.value("remarks", Json()));
    // Clamped before the narrowing cast: 0 becomes 1 and 100 becomes 64. A missing or unreadable
    // depth leaves the field's initial value.
    if (const auto depth = d::truncated(map.value("maxdepth", Json()))) s.maxdepth = static_cast<int>(std::clamp<qint64>(*depth, 1, 64));
    return s;
}

// Reads a node with everything below it. A missing id, or flags or children of the wrong type,
// gives none, and that passes up through each parent, so a subtree is never silently left out.
std::optional<AdminDictNode> AdminDictNode::fromMap(const Json& map) {
    namespace d = admin_dict_tree_detail;
    if (!map.is_object()) return std::nullopt;
    const auto id = d::truncated(map.value("id", Json()));
    if (!id) return std::nullopt;
    AdminDictNode n;
    n.id = *id;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const std::string& key = it.key();
        const Json& v = it.value();
        if (key == "id") continue;
        if (key == "icon") {
            n.icon = d::textOf(v);
        } else if (key == "state") {
            // A null state counts as enabled, as does 1; any other value disables the node.
            n.enabled = v.is_null() || (v.is_number() && v.get<double>() == 1.0);
        } else if (key == "flags") {
            if (v.is_null()) continue;
            if (!v.is_array()) return std::nullopt;
            for (const Json& f : v) n.flags.append(d::textOf(f));
        } else if (key == "children") {
            if (v.is_null()) continue;
            if (!v.is_array()) return std::nullopt;
            for (const Json& c : v) {
                auto child = fromMap(c);
                if (!child) return std::nullopt;
                n.children.append(std::move(*child));
            }
        } else {
            // Unknown keys are kept as they came, so that saving does not strip fields this code
            // has no use for.
            n.other[key] = v;
        }
    }
    return n;
}

// Writes only what differs from a plain node: an enabled one has no state key, and empty icon,
// flags and children are left out.
Json AdminDictNode::toMap() const {
    Json m{{"id", id}};
    if (!icon.isEmpty()) m["icon"] = toStd(icon);
    if (!enabled) m["state"] = 0;
    if (!flags.isEmpty()) {
        Json f = Json::array();
        for (const QString& t : flags) f.push_back(toStd(t));
        m["flags"] = std::move(f);
    }
    if (!children.isEmpty()) m["children"] = adminDictItems(children);
    // For a node that was read by fromMap this overwrites nothing, because the keys written above
    // never end up in other.
    for (auto it = other.begin(); it != other.end(); ++it) m[it.key()] = it.value();
    return m;
}

std::optional<AdminDictDoc> AdminDictDoc::fromDetail(const Json& value) {
    namespace d = admin_dict_tree_detail;
    if (!value.is_object()) return std::nullopt;
    AdminDictDoc doc;
    doc.base = d::textOf(value.value("version", Json()));
    // Only a JSON true switches step-up on; a 1 or a string does not.
    doc.stepup = value.value("stepup", Json()) == Json(true);
    if (const auto depth = d::truncated(value.value("maxdepth", Json()))) doc.maxdepth = static_cast<int>(std::clamp<qint64>(*depth, 1, 64));
    const Json data = value.value("data", Json::object());
    if (data.is_object()) {
        if (const auto next = d::truncated(data.value("nextid", Json()))) doc.nextid = *next;
        const Json items = data.value("items", Json::array());
        if (items.is_array()) {
            for (const Json& item : items) {
                auto node = AdminDictNode::fromMap(item);
                if (!node) return std::nullopt;
                doc.roots.append(std::move(*node));
            }
            // The raw items are kept beside the parsed tree as the side adminDictFlagChanges
            // compares against.
            doc.loadedItems = items;
        }
    }
    // Ids are never given twice, even when the stored counter lags behind the tree.
    for (const qint64 id : adminDictIds(doc.roots)) {
        // With a stored counter of 5 and the ids 3 and 9, the counter becomes 10. The largest
        // possible id is skipped because adding 1 to it would overflow.
        if (id < std::numeric_limits<qint64>::max() && id >= doc.nextid) doc.nextid = id + 1;
    }
    doc.rule = DictFlagRule::fromDetail(value);
    QStringList langs;
    const Json rawLangs = value.value("langs", Json());
    if (rawLangs.is_array()) {
        for (const Json& l : rawLangs) langs.append(d::textOf(l));
    }
    doc.langs = orderLangNames(langs);
    const Json names = value.value("names", Json());
    if (names.is_object()) {
        for (auto it = names.begin(); it != names.end(); ++it) {
            if (!it.value().is_object()) continue;
            Json byId = Json::object();
            // Each name is stored as text, which adminDictLabel depends on, as it passes over
            // values that are not strings.
            for (auto n = it.value().begin(); n != it.value().end(); ++n) byId[n.key()] = toStd(d::textOf(n.value()));
            doc.names[it.key()] = std::move(byId);
        }
    }
    return doc;
}

QList<AdminDictRow> adminDictRows(const QList<AdminDictNode>& roots) {
    QList<AdminDictRow> out;
    QList<int> path;
    admin_dict_tree_detail::walkRows(roots, path, 0, true, out);
    return out;
}

QList<qint64> adminDictIds(const QList<AdminDictNode>& roots) {
    QList<qint64> out;
    admin_dict_tree_detail::walkIds(roots, out);
    return out;
}

Json adminDictItems(const QList<AdminDictNode>& roots) {
    Json items = Json::array();
    for (const AdminDictNode& n : roots) items.push_back(n.toMap());
    return items;
}

Json adminDictData(qint64 nextid, const QList<AdminDictNode>& roots) {
    return Json{{"nextid", nextid}, {"items", adminDictItems(roots)}};
}

Json adminDictSaveBody(const QString& name, const QString& base, qint64 nextid, const QList<AdminDictNode>& roots,
                       const Json& names) {
    return AdminRepository::dictSaveBody(name, adminDictData(nextid, roots), names, base);
}

// Without a rule no change is ever reported, so such a dictionary takes the direct save. Otherwise
// the edited tree is serialized first, to set like against like.
QList<DictFlagChange> adminDictFlagChanges(const std::optional<DictFlagRule>& rule, const Json& loadedItems,
                                           const QList<AdminDictNode>& roots) {
    if (!rule) return {};
    return dictFlagsDiff(loadedItems, adminDictItems(roots));
}

// Tries the present language, then zh, then default, and takes the first name that is not empty.
// For "en_US" the first key is "en"; if id 12 has no name in any of them, the label is "#12".
QString adminDictLabel(const Json& names, qint64 id, const QString& presentLang) {
    const std::string key = QString::number(id).toStdString();
    const QString present = presentLang.section(u'_', 0, 0).toLower();
    if (names.is_object()) {
        for (const QString& lang : {present.isEmpty() ? QStringLiteral("zh") : present, QStringLiteral("zh"), QStringLiteral("default")}) {
            const auto m = names.find(lang.toStdString());
            if (m == names.end() || !m->is_object()) continue;
            const auto n = m->find(key);
            if (n != m->end() && n->is_string() && !n->get<std::string>().empty()) return toQString(n->get<std::string>());
        }
    }
    return QStringLiteral("#") + QString::number(id);
}

// Gives an entry for each language asked for, empty where no name is stored, so the sheet has a
// field for every one of them.
QMap<QString, QString> adminDictNamesOf(const Json& names, const QStringList& langs, qint64 id) {
    const std::string key = QString::number(id).toStdString();
    QMap<QString, QString> out;
    for (const QString& lang : langs) {
        QString name;
        const auto m = names.is_object() ? names.find(lang.toStdString()) : names.end();
        if (m != names.end() && m->is_object()) {
            const auto n = m->find(key);
            if (n != m->end()) name = jsonText(*n);
        }
        out.insert(lang, name);
    }
    return out;
}

// Writes the typed names back under one id. Languages outside langs are left as they are, so names
// the sheet did not show survive.
void adminDictSetNames(Json& names, const QStringList& langs, qint64 id, const QMap<QString, QString>& typed) {
    if (!names.is_object()) names = Json::object();
    const std::string key = QString::number(id).toStdString();
    for (const QString& lang : langs) {
        const QString name = typed.value(lang).trimmed();
        const std::string code = lang.toStdString();
        if (!name.isEmpty()) {
            if (!names.contains(code) || !names[code].is_object()) names[code] = Json::object();
            names[code][key] = toStd(name);
        } else if (names.contains(code) && names[code].is_object()) {
            // A name that is blank after trimming removes the entry instead of storing an empty
            // text. A language missing from typed is treated the same way.
            names[code].erase(key);
        }
    }
}

// The type is open only on a top-level node that was not in the tree when it was last loaded.
bool adminDictTypeFree(int layer, qint64 id, const QList<qint64>& loadedIds) {
    return layer == 1 && !loadedIds.contains(id);
}

QSet<qint64> adminDictTakenTypes(const DictFlagRule& rule, const QList<AdminDictNode>& roots, int layer, qint64 id) {
    QSet<qint64> out;
    if (layer != 1) return out;
    for (const AdminDictNode& n : roots) {
        // The node being edited is left out, or its own type would be reported as taken.
        if (n.id == id) continue;
        if (const auto type = DictFlagValues::parse(n.flags, rule, 1).type) out.insert(*type);
    }
    return out;
}

// Follows all but the last index and returns the list that holds the node. For {2, 0, 1} that is
// the children of node 0 under node 2. The last index is not checked here, so callers do that. An
// empty path names no node and gives null.
QList<AdminDictNode>* adminDictSiblingsAt(QList<AdminDictNode>& roots, const QList<int>& path) {
    QList<AdminDictNode>* list = &roots;
    for (int i = 0; i + 1 < path.size(); ++i) {
        if (path.at(i) < 0 || path.at(i) >= list->size()) return nullptr;
        list = &(*list)[path.at(i)].children;
    }
    return path.isEmpty() ? nullptr : list;
}

AdminDictNode* adminDictNodeAt(QList<AdminDictNode>& roots, const QList<int>& path) {
    QList<AdminDictNode>* list = adminDictSiblingsAt(roots, path);
    if (!list || path.last() < 0 || path.last() >= list->size()) return nullptr;
    // Points into the caller's tree, so it is good only until that list is changed or goes away.
    return &(*list)[path.last()];
}

bool adminDictMove(QList<AdminDictNode>& roots, const QList<int>& path, int step) {
    QList<AdminDictNode>* list = adminDictSiblingsAt(roots, path);
    if (!list) return false;
    // A step of -1 moves the node up and 1 moves it down among its siblings. In a list of three,
    // index 2 with step 1 gives 3 and is refused, leaving the order as it was.
    const int from = path.last(), to = from + step;
    if (from < 0 || from >= list->size() || to < 0 || to >= list->size()) return false;
    list->move(from, to);
    return true;
}

}  // namespace zk
