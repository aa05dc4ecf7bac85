// The marketplace's category tree in one language and a category's product
// template, with the picks of the nodes buyers see.
#pragma once

#include "core/json.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>

namespace zk {

// The server refused a template request.
class ShopTemplateError : public std::runtime_error {
public:
    ShopTemplateError() : std::runtime_error("ShopTemplateError") {}
};

struct ShopCategoryNode {
    QString id;  // also the item of the "shop_category" dictionary
    QString name;
    int status = 0;  // 0 open; 1 and 2 closed for listing
    qint64 viewMode = 0;
    QString image;  // below the tree's image base
    bool sensitive = false;
    bool banned = false;
    bool hasTemplate = false;
    qint64 minAge = 0;
    QStringList forms;
    QStringList banStore;
    QStringList banBuyer;
    QList<ShopCategoryNode> children;

    static ShopCategoryNode fromJson(const Json& value);
    Json toJson() const;
    // A leaf has no children; a node with children is a group.
    bool isLeaf() const { return children.isEmpty(); }
    // Shown to a buyer: open, and for 18 and over only where adult categories are allowed.
    bool shownTo(bool allowAdult) const { return status == 0 && (allowAdult || minAge < 18); }
};

struct ShopCategoryTree {
    QString version;  // empty: not usable, never cached
    QString lang;
    QString imageBase;
    QList<ShopCategoryNode> tree;

    // lang, when given, wins over the value's own.
    static ShopCategoryTree fromJson(const Json& value, const std::optional<QString>& lang = std::nullopt);
    Json toJson() const;
    // Depth first, a node before its children.
    const ShopCategoryNode* find(const QString& id) const;
    QString imageUrl(const ShopCategoryNode& node) const;
};

struct ShopOption {
    qint64 id = 0;
    qint64 state = 1;  // 1 active
    QString label;
    static ShopOption fromJson(const Json& value);
};

struct ShopField {
    QString key;
    QString type;  // "single", "multi", "bool", or another type carried as it is
    QString unit;
    QString label;
    qint64 rkind = 0;
    bool required = false;
    bool filterable = false;
    qint64 max = 0;
    qint64 state = 1;  // 1 active
    QList<ShopOption> options;
    Json defaultValue;
    bool locked = false;
    static ShopField fromJson(const Json& value);
};

struct ShopTemplate {
    QString templateid;
    QList<ShopField> fields;
    QList<Json> rules;  // {"if": ..., "then": ...}

    static ShopTemplate fromJson(const Json& value);
    // Active filterable option fields with an active option, and filterable flags.
    QList<ShopField> filterFields() const;
};

// base and path joined by one "/"; "" when either is empty.
QString shopImageUrl(const QString& base, const QString& path);
// Copies without closed nodes and, unless adult ones are allowed, nodes for 18 and over; a left-out node takes its subtree.
QList<ShopCategoryNode> shopVisibleNodes(const QList<ShopCategoryNode>& nodes, bool allowAdult);
// Whether the node id, anywhere in the tree, is shown to a buyer (its own
// status and age, not its parents'); false without a tree or such a node.
bool shopCategoryVisible(const QString& id, bool allowAdult, const std::optional<ShopCategoryTree>& tree);
// A single root with children stands for its children.
QList<ShopCategoryNode> shopEntryNodes(const QList<ShopCategoryNode>& nodes);
// The ids of open nodes reached through open parents only.
QSet<QString> shopOpenCategoryIds(const std::optional<ShopCategoryTree>& tree);

}  // namespace zk
