// The shop's category tree as the staff lists show it: the dictionary
// "shop_category" flattened in pre-order, and what the metadata pages ask of
// it (effective status, ancestors, the scope's subtree, whether a category
// may be the scope root and how many shown categories a new root would hide).
#pragma once

#include "core/json.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

namespace zk {

struct ShopAdminNode {
    QString id;
    QString name;  // in the present language, else "#" and the id
    int depth = 0;
    bool active = true;  // enabled, and every ancestor enabled
    bool leaf = true;
    QString path;  // the names from the top down, joined by " / "

    // From the dictionary detail's value; never throws.
    static QList<ShopAdminNode> flatten(const Json& detail);
};

using ShopCatStatusOf = std::function<int(const QString& id)>;
using ShopCatBannedOf = std::function<bool(const QString& id)>;

// The highest status among a category and its ancestors, by id.
QHash<QString, int> shopAdminEffectiveStatus(const QList<ShopAdminNode>& nodes, const ShopCatStatusOf& ownStatus);
// The same in the nodes' order, for one pass over thousands of rows.
QList<int> shopAdminEffectiveStatusList(const QList<ShopAdminNode>& nodes, const ShopCatStatusOf& ownStatus);
// Each category's ancestors, top down, by id.
QHash<QString, QStringList> shopAdminAncestors(const QList<ShopAdminNode>& nodes);
// The root and everything below it; empty for "" or an id not in the list.
QSet<QString> shopScopeSubtree(const QList<ShopAdminNode>& nodes, const QString& rootId);
// Disabled, restricted, banned or under a banned ancestor: no scope root.
bool shopScopeRootBlocked(const ShopAdminNode& node, const QHash<QString, int>& effective,
                          const QHash<QString, QStringList>& ancestors, const ShopCatBannedOf& banned);
// The categories buyers see now that making rootId the root would hide.
int shopScopeOutsideShown(const QList<ShopAdminNode>& nodes, const QString& rootId, const QHash<QString, int>& effective,
                          const ShopCatBannedOf& banned);

}  // namespace zk
