// A server dictionary as staff edit it: a tree of coded nodes (never deleted,
// only disabled), names per language and the version of the last load or save.
// Plain rules over the detail reply and the save body; nothing here posts.
#pragma once

#include "core/json.h"
#include "models/staff/admin/dict_flag_change.h"
#include "models/staff/admin/dict_flags.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace zk {

struct AdminDictSummary {
    QString name;
    QString remarks;
    int maxdepth = 1;

    static AdminDictSummary fromMap(const Json& map);
    // The remarks, else the name.
    QString shownTitle() const { return remarks.isEmpty() ? name : remarks; }
    bool operator==(const AdminDictSummary&) const = default;
};

struct AdminDictNode {
    qint64 id = 0;
    QString icon;
    bool enabled = true;
    QStringList flags;
    QList<AdminDictNode> children;
    // Keys this client does not know, in their order; written back behind the known ones.
    Json other = Json::object();

    // None when the map, its "id" or a child is not what a node needs: such a
    // tree cannot be saved back without losing what it holds.
    static std::optional<AdminDictNode> fromMap(const Json& map);
    Json toMap() const;
};

// One visible line of the tree: depth first, parent before its children.
struct AdminDictRow {
    QList<int> path;  // indexes from the roots down to the node
    qint64 id = 0;
    int depth = 0;
    int siblings = 1;  // the size of the list that holds the node
    bool enabled = true;
    bool ancestorsOn = true;
    bool hasChildren = false;
    QStringList flags;

    int index() const { return path.last(); }
    bool first() const { return index() == 0; }
    bool last() const { return index() == siblings - 1; }
    bool live() const { return enabled && ancestorsOn; }
};

// The dictionary as the detail reply gives it.
struct AdminDictDoc {
    QString base;  // the version text
    bool stepup = false;
    int maxdepth = 1;
    qint64 nextid = 0;
    QList<AdminDictNode> roots;
    Json loadedItems = Json::array();  // the raw items: the before side of the flag comparison
    std::optional<DictFlagRule> rule;
    QStringList langs{QStringLiteral("zh")};
    Json names = Json::object();  // language → {id text → name}

    // None when the value is not a map or a node cannot be read.
    static std::optional<AdminDictDoc> fromDetail(const Json& value);
};

QList<AdminDictRow> adminDictRows(const QList<AdminDictNode>& roots);
// The ids of every node, in row order.
QList<qint64> adminDictIds(const QList<AdminDictNode>& roots);
Json adminDictItems(const QList<AdminDictNode>& roots);
// {"nextid", "items"}.
Json adminDictData(qint64 nextid, const QList<AdminDictNode>& roots);
// {"name", "version", "data", "names"}, in that order.
Json adminDictSaveBody(const QString& name, const QString& base, qint64 nextid, const QList<AdminDictNode>& roots,
                       const Json& names);
// Empty without a rule; otherwise what the edited tree changes of the loaded flags.
QList<DictFlagChange> adminDictFlagChanges(const std::optional<DictFlagRule>& rule, const Json& loadedItems,
                                           const QList<AdminDictNode>& roots);

// The name in the present language (lower case, "zh" without one), then
// "zh", then "default"; the first that is not empty, else "#" and the id.
QString adminDictLabel(const Json& names, qint64 id, const QString& presentLang);
// The present name of id in each language ("" where there is none).
QMap<QString, QString> adminDictNamesOf(const Json& names, const QStringList& langs, qint64 id);
// Each offered language's name trimmed: stored when not empty, removed when
// empty; languages not offered stay as they are.
void adminDictSetNames(Json& names, const QStringList& langs, qint64 id, const QMap<QString, QString>& typed);

// Only a new top-level node may still choose its type.
bool adminDictTypeFree(int layer, qint64 id, const QList<qint64>& loadedIds);
// On layer 1 the types of the other top-level nodes; below it none.
QSet<qint64> adminDictTakenTypes(const DictFlagRule& rule, const QList<AdminDictNode>& roots, int layer, qint64 id);

AdminDictNode* adminDictNodeAt(QList<AdminDictNode>& roots, const QList<int>& path);
// The list that holds the node at path (the roots for a top-level one).
QList<AdminDictNode>* adminDictSiblingsAt(QList<AdminDictNode>& roots, const QList<int>& path);
// Moves the node one place up (-1) or down (1) among its siblings; false when it cannot.
bool adminDictMove(QList<AdminDictNode>& roots, const QList<int>& path, int step);

}  // namespace zk
