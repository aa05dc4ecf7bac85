#include "services/staff/shop_admin/shop_admin_tree.h"

#include "models/staff/shop_admin/shop_admin_read.h"
#include "widgets/lang_names.h"

#include <algorithm>

namespace zk {

namespace shop_admin_tree_detail {

namespace rd = shop_admin_read;

// The names by language and id, and the order the languages are tried in (the same for every category).
struct NameMaps {
    QList<QHash<QString, QString>> byLang;
    QList<qsizetype> order;
};

NameMaps namesOf(const Json& names, const LangPick& pick) {
    NameMaps out;
    QStringList langs;
    const Json& m = rd::map(names);
    for (auto it = m.begin(); it != m.end(); ++it) {
        QHash<QString, QString> byId;
        const Json& ids = rd::map(it.value());
        byId.reserve(qsizetype(ids.size()));
        for (auto jt = ids.begin(); jt != ids.end(); ++jt) byId.insert(toQString(jt.key()), rd::text(jt.value()));
        langs.append(toQString(it.key()));
        out.byLang.append(std::move(byId));
    }
    out.order = langPickOrder(langs, pick);
    return out;
}

QString nameOf(const NameMaps& names, const QString& id) {
    for (const qsizetype i : names.order) {
        const auto it = names.byLang.at(i).constFind(id);
        if (it == names.byLang.at(i).constEnd()) continue;
        QString name = it->trimmed();
        if (!name.isEmpty()) return name;
    }
    return QStringLiteral("#") + id;
}

// Whether a category's "state" reads as "1"; numbers and texts without making the text form.
bool stateOn(const Json& state) {
    if (state.is_number_integer())
        return state.is_number_unsigned() ? state.get<std::uint64_t>() == 1 : state.get<std::int64_t>() == 1;
    if (state.is_string()) return state.get_ref<const std::string&>() == "1";
    return rd::text(state) == QLatin1String("1");
}

void walk(const Json& items, int depth, bool parentOn, const QString& parentPath, const NameMaps& names,
          QList<ShopAdminNode>& out) {
    for (const Json& item : rd::list(items)) {
        if (!item.is_object()) continue;
        ShopAdminNode node;
        node.id = rd::text(rd::at(item, "id"));
        const Json& state = rd::at(item, "state");
        node.active = parentOn && (!item.contains("state") || stateOn(state));
        const Json& children = rd::list(rd::at(item, "children"));
        node.leaf = children.empty();
        node.depth = depth;
        node.name = nameOf(names, node.id);
        node.path = parentPath.isEmpty() ? node.name : parentPath + QStringLiteral(" / ") + node.name;
        const bool on = node.active;
        const QString path = node.path;
        out.append(std::move(node));
        walk(children, depth + 1, on, path, names, out);
    }
}

}  // namespace shop_admin_tree_detail

QList<ShopAdminNode> ShopAdminNode::flatten(const Json& detail) {
    namespace d = shop_admin_tree_detail;
    const Json& data = d::rd::map(d::rd::at(detail, "data"));
    const d::NameMaps names = d::namesOf(d::rd::at(detail, "names"), presentLangPick());  // the language read once
    QList<ShopAdminNode> out;
    d::walk(d::rd::at(data, "items"), 0, true, QString(), names, out);
    return out;
}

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
    for (qsizetype i = 0; i < nodes.size(); ++i) out.insert(nodes.at(i).id, statuses.at(i));
    return out;
}

QHash<QString, QStringList> shopAdminAncestors(const QList<ShopAdminNode>& nodes) {
    QHash<QString, QStringList> out;
    QStringList stack;
    for (const ShopAdminNode& n : nodes) {
        while (stack.size() > n.depth) stack.removeLast();
        out.insert(n.id, stack);
        stack.append(n.id);
    }
    return out;
}

QSet<QString> shopScopeSubtree(const QList<ShopAdminNode>& nodes, const QString& rootId) {
    QSet<QString> out;
    if (rootId.isEmpty()) return out;
    int rootDepth = -1;
    for (const ShopAdminNode& n : nodes) {
        if (rootDepth < 0) {
            if (n.id == rootId) {
                out.insert(n.id);
                rootDepth = n.depth;
            }
            continue;
        }
        if (n.depth <= rootDepth) break;
        out.insert(n.id);
    }
    return out;
}

bool shopScopeRootBlocked(const ShopAdminNode& node, const QHash<QString, int>& effective,
                          const QHash<QString, QStringList>& ancestors, const ShopCatBannedOf& banned) {
    if (!node.active || effective.value(node.id) != 0) return true;
    if (banned && banned(node.id)) return true;
    if (!banned) return false;
    const QStringList up = ancestors.value(node.id);
    return std::any_of(up.cbegin(), up.cend(), [&banned](const QString& id) { return banned(id); });
}

int shopScopeOutsideShown(const QList<ShopAdminNode>& nodes, const QString& rootId, const QHash<QString, int>& effective,
                          const ShopCatBannedOf& banned) {
    const QSet<QString> inside = shopScopeSubtree(nodes, rootId);
    // Banned flags by depth along the present path: a banned ancestor hides everything below.
    QList<bool> bannedUp;
    int count = 0;
    for (const ShopAdminNode& n : nodes) {
        while (bannedUp.size() > n.depth) bannedUp.removeLast();
        const bool underBan = !bannedUp.isEmpty() && bannedUp.last();
        const bool own = banned && banned(n.id);
        bannedUp.append(underBan || own);
        if (inside.contains(n.id)) continue;
        if (n.active && effective.value(n.id) == 0 && !own && !underBan) ++count;
    }
    return count;
}

}  // namespace zk
