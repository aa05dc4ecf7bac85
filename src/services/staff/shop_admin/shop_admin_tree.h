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
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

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

// The same flattening a part at a time, for a list whose first rows should not
// wait for the rest of a tree of thousands. It reads the detail in place: the
// detail must outlive the walk and stay unchanged.
class ShopAdminTreeWalk {
public:
    explicit ShopAdminTreeWalk(const Json& detail);

    bool done() const { return m_stack.empty(); }
    // Up to n more nodes in pre-order, appended to out.
    void next(qsizetype n, QList<ShopAdminNode>& out);
    // The path of the last category with that id anywhere in the tree, walked or not; none when absent.
    std::optional<QString> pathOf(const QString& id) const;

private:
    struct Level {
        const Json* items;
        size_t at;
        int depth;
        bool on;
        QString path;
    };
    // A name by id per language: pointers into the detail, text made only for the nodes walked.
    using NameIndex = std::unordered_map<std::string_view, const Json*>;
    QString nameOf(const Json& id, const QString& text) const;
    void dropFinished();

    const Json* m_items;
    std::vector<NameIndex> m_names;
    QList<qsizetype> m_order;
    std::vector<Level> m_stack;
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
