/*
 * Turns the nested category dictionary into a flat pre-order list of nodes and answers questions
 * about it. The walk keeps an explicit stack of sibling lists, so it can stop after some nodes and
 * go on later, while its name indexes and item pointers refer into the caller's Json. The
 * functions after it take the flat list and rely on two things: a parent comes before its
 * children, and depth grows by one per level. With these, a stack cut back to a node's depth holds
 * exactly that node's ancestors.
 */
#include "services/staff/shop_admin/shop_admin_tree.h"

#include "models/staff/shop_admin/shop_admin_read.h"
#include "widgets/lang_names.h"

#include <algorithm>
#include <limits>

namespace zk {

namespace shop_admin_tree_detail {

namespace rd = shop_admin_read;

// Whether a category's "state" reads as "1"; numbers and texts without making the text form.
bool stateOn(const Json& state) {
    // Each integer is read in its own signedness, so a very large unsigned value is not forced
    // into a signed type before the comparison.
    if (state.is_number_integer())
        return state.is_number_unsigned() ? state.get<std::uint64_t>() == 1 : state.get<std::int64_t>() == 1;
    if (state.is_string()) return state.get_ref<const std::string&>() == "1";
    return rd::text(state) == QLatin1String("1");
}

QString joined(const QString& parentPath, const QString& name) {
    return parentPath.isEmpty() ? name : parentPath + QStringLiteral(" / ") + name;
}

// Whether an item's "id" reads as id, without making its text when it is one.
bool sameId(const Json& value, const std::string& id, const QString& text) {
    if (value.is_string()) return value.get_ref<const std::string&>() == id;
    return rd::text(value) == text;
}

}  // namespace shop_admin_tree_detail

QList<ShopAdminNode> ShopAdminNode::flatten(const Json& detail) {
    QList<ShopAdminNode> out;
    ShopAdminTreeWalk walk(detail);
    while (!walk.done()) walk.next(std::numeric_limits<qsizetype>::max(), out);
    return out;
}

ShopAdminTreeWalk::ShopAdminTreeWalk(const Json& detail) {
    namespace rd = shop_admin_tree_detail::rd;
    const Json& data = rd::map(rd::at(detail, "data"));
    // Kept apart from the stack, so pathOf can search from the top even when the walk has moved on
    // or finished.
    m_items = &rd::list(rd::at(data, "items"));
    // The language read once per tree; each language's names indexed by id where they stand.
    QStringList langs;
    const Json& names = rd::map(rd::at(detail, "names"));
    for (auto it = names.begin(); it != names.end(); ++it) {
        NameIndex byId;
        const Json& ids = rd::map(it.value());
        byId.reserve(ids.size());
        // The index keys are views of the detail's own key strings and the values are pointers
        // into it; changing the detail would leave both dangling.
        for (auto jt = ids.begin(); jt != ids.end(); ++jt) byId[jt.key()] = &jt.value();
        langs.append(toQString(it.key()));
        // Appended in step with langs, since m_order holds positions in langs that nameOf uses as
        // positions in m_names.
        m_names.push_back(std::move(byId));
    }
    m_order = langPickOrder(langs, presentLangPick());
    m_stack.push_back(Level{m_items, 0, 0, true, QString()});
    // With an empty top list this pops the level just pushed, so done() is true from the start.
    dropFinished();
}

QString ShopAdminTreeWalk::nameOf(const Json& id, const QString& text) const {
    namespace rd = shop_admin_tree_detail::rd;
    // Dictionary keys are texts, so a numeric id 12 is looked up as "12". The string must live as
    // long as the view made from it below.
    const std::string asText = id.is_string() ? std::string() : toStd(text);
    const std::string_view key = id.is_string() ? std::string_view(id.get_ref<const std::string&>()) : std::string_view(asText);
    for (const qsizetype i : m_order) {
        const NameIndex& byId = m_names.at(size_t(i));
        const auto it = byId.find(key);
        if (it == byId.end()) continue;
        QString name = rd::text(*it->second).trimmed();
        // A blank name is passed over like a missing one, and the next language in the order is
        // tried; when none has a name, id 12 shows as "#12".
        if (!name.isEmpty()) return name;
    }
    return QStringLiteral("#") + text;
}

// Pops every exhausted level, parents included. Afterwards the stack is empty or its top has an
// item left, which is what lets next() index without a check and done() look at emptiness alone.
void ShopAdminTreeWalk::dropFinished() {
    while (!m_stack.empty() && m_stack.back().at >= m_stack.back().items->size()) m_stack.pop_back();
}

void ShopAdminTreeWalk::next(qsizetype n, QList<ShopAdminNode>& out) {
    namespace d = shop_admin_tree_detail;
    while (n > 0 && !m_stack.empty()) {
        Level& level = m_stack.back();
        // The position moves on before any child level is pushed, so when the children are
        // finished the walk resumes at the next sibling.
        const Json& item = (*level.items)[level.at++];
        // An entry that is not an object gives no node and does not count towards n.
        if (!item.is_object()) {
            dropFinished();
            continue;
        }
        ShopAdminNode node;
        const Json& id = d::rd::at(item, "id");
        node.id = d::rd::text(id);
        // A missing "state" counts as enabled. The level's flag carries the ancestors' result, so
        // one disabled category makes its whole subtree inactive.
        node.active = level.on && (!item.contains("state") || d::stateOn(d::rd::at(item, "state")));
        const Json& children = d::rd::list(d::rd::at(item, "children"));
        node.leaf = children.empty();
        node.depth = level.depth;
        node.name = nameOf(id, node.id);
        node.path = d::joined(level.path, node.name);
        // Pushing may move the level: nothing of it is read after.
        if (!children.empty()) m_stack.push_back(Level{&children, 0, node.depth + 1, node.active, node.path});
        // Moved out only now, because the child level above copies the node's path and flag.
        out.append(std::move(node));
        --n;
        dropFinished();
    }
}

std::optional<QString> ShopAdminTreeWalk::pathOf(const QString& id) const {
    namespace d = shop_admin_tree_detail;
    const std::string key = toStd(id);
    std::optional<QString> found;
    // The items from the top down to the one looked at.
    std::vector<const Json*> chain;
    // Depth-first over the whole tree, with the recursion as deep as the tree. Names are looked up
    // only for the chain of a match, not for each item passed.
    const std::function<void(const Json&)> visit = [&](const Json& items) {
        for (const Json& item : items) {
            if (!item.is_object()) continue;
            chain.push_back(&item);
            if (d::sameId(d::rd::at(item, "id"), key, id)) {
                QString path;
                for (const Json* up : chain) {
                    const Json& upId = d::rd::at(*up, "id");
                    path = d::joined(path, nameOf(upId, d::rd::text(upId)));
                }
                // The search does not stop here: with a duplicate id the later one in pre-order
                // overwrites the earlier.
                found = std::move(path);
            }
            visit(d::rd::list(d::rd::at(item, "children")));
            chain.pop_back();
        }
    };
    visit(*m_items);
    return found;
}

// The stack holds the effective status of each ancestor. For depths 0, 1, 1, 0 with own statuses
// 1, 0, 2, 0 the result is 1, 1, 2, 0: the second inherits 1, the third raises it to 2, and the
// fourth starts afresh because the stack is emptied. Without a status function each result is 0.
QList<int> shopAdminEffectiveStatusList(const QList<ShopAdminNode>& nodes, const ShopCatStatusOf& ownStatus) {
    QList<int> out;
    out.reserve(nodes.size());
    QList<int> stack;
    for (const ShopAdminNode& n : nodes) {
        while (stack.size() > n.depth) stack.removeLast();
        const int inherited = stack.isEmpty() ? 0 : stack.last();
        const int own = ownStatus ? ownStatus(n.id) : 0;
        const int effective = std::max(inherited, own);
        out.append(effective);
        stack.append(effective);
    }
    return out;
}

QHash<QString, int> shopAdminEffectiveStatus(const QList<ShopAdminNode>& nodes, const ShopCatStatusOf& ownStatus) {
    const QList<int> statuses = shopAdminEffectiveStatusList(nodes, ownStatus);
    QHash<QString, int> out;
    out.reserve(nodes.size());
    // The list has one entry per node, so the index matches; for a duplicate id the last node's
    // status stays.
    for (qsizetype i = 0; i < nodes.size(); ++i) out.insert(nodes.at(i).id, statuses.at(i));
    return out;
}

QHash<QString, QStringList> shopAdminAncestors(const QList<ShopAdminNode>& nodes) {
    QHash<QString, QStringList> out;
    QStringList stack;
    for (const ShopAdminNode& n : nodes) {
        while (stack.size() > n.depth) stack.removeLast();
        // Stored before the node's own id is pushed, so a category is not its own ancestor; a top
        // category gets an empty list.
        out.insert(n.id, stack);
        stack.append(n.id);
    }
    return out;
}

QSet<QString> shopScopeSubtree(const QList<ShopAdminNode>& nodes, const QString& rootId) {
    QSet<QString> out;
    if (rootId.isEmpty()) return out;
    // Negative means the root has not been met yet; real depths start at 0.
    int rootDepth = -1;
    for (const ShopAdminNode& n : nodes) {
        if (rootDepth < 0) {
            if (n.id == rootId) {
                out.insert(n.id);
                rootDepth = n.depth;
            }
            continue;
        }
        // In pre-order a subtree is one unbroken run, so the first node no deeper than the root
        // ends it. For depths 0, 1, 2, 2, 1 with the root second, the run is the second to fourth
        // nodes.
        if (n.depth <= rootDepth) break;
        out.insert(n.id);
    }
    return out;
}

bool shopScopeRootBlocked(const ShopAdminNode& node, const QHash<QString, int>& effective,
                          const QHash<QString, QStringList>& ancestors, const ShopCatBannedOf& banned) {
    // An id missing from the map reads as status 0, so it does not block by itself.
    if (!node.active || effective.value(node.id) != 0) return true;
    if (banned && banned(node.id)) return true;
    if (!banned) return false;
    const QStringList up = ancestors.value(node.id);
    return std::any_of(up.cbegin(), up.cend(), [&banned](const QString& id) { return banned(id); });
}

int shopScopeOutsideShown(const QList<ShopAdminNode>& nodes, const QString& rootId, const QHash<QString, int>& effective,
                          const ShopCatBannedOf& banned) {
    // An empty or unknown rootId gives an empty set, and then every shown category is counted.
    const QSet<QString> inside = shopScopeSubtree(nodes, rootId);
    // Banned flags by depth along the present path: a banned ancestor hides everything below.
    QList<bool> bannedUp;
    int count = 0;
    for (const ShopAdminNode& n : nodes) {
        while (bannedUp.size() > n.depth) bannedUp.removeLast();
        const bool underBan = !bannedUp.isEmpty() && bannedUp.last();
        const bool own = banned && banned(n.id);
        bannedUp.append(underBan || own);
        // Skipped only after its flag is stacked: the stack needs one entry per depth, or the
        // nodes that follow would read the wrong ancestor.
        if (inside.contains(n.id)) continue;
        if (n.active && effective.value(n.id) == 0 && !own && !underBan) ++count;
    }
    return count;
}

}  // namespace zk
