/*
 * Reads the category tree and product templates from JSON, writes the tree back, and works out
 * which categories a buyer sees and which template fields can filter. Reading, writing and
 * searching all recurse through a node's children. shopVisibleNodes and shopOpenCategoryIds drop a
 * closed node with everything below it, while find and shopCategoryVisible also reach nodes under
 * closed parents. No state is kept between calls, and a search returns a pointer into the tree it
 * was given.
 */
#include "models/shop/common/shop_category.h"

#include "models/shop/common/shop_read.h"

namespace zk {

namespace rd = shop_read;

namespace shop_category_detail {

// Starts from an array rather than a default Json, so an empty list is written as [] and not as
// null.
Json textList(const QStringList& texts) {
    Json out = Json::array();
    for (const QString& t : texts) out.push_back(toStd(t));
    return out;
}

// Each element printed; a null one as "null".
QStringList printed(const Json& value) {
    QStringList out;
    for (const Json& item : rd::list(value)) out.append(item.is_null() ? QStringLiteral("null") : rd::str(item));
    return out;
}

// The result points at an element of the searched lists, so it holds only while that tree lives
// unchanged. If an id occurs twice, the first one in depth-first order wins.
const ShopCategoryNode* findIn(const QList<ShopCategoryNode>& nodes, const QString& id) {
    for (const ShopCategoryNode& n : nodes) {
        if (n.id == id) return &n;
        if (const ShopCategoryNode* hit = findIn(n.children, id)) return hit;
    }
    return nullptr;
}

// The status test comes before the recursion, so an open child of a closed node is left out too.
// Age plays no part: an open node with minAge 18 is included.
void openIds(const QList<ShopCategoryNode>& nodes, QSet<QString>& out) {
    for (const ShopCategoryNode& n : nodes) {
        if (n.status != 0) continue;
        out.insert(n.id);
        openIds(n.children, out);
    }
}

}  // namespace shop_category_detail

ShopCategoryNode ShopCategoryNode::fromJson(const Json& value) {
    ShopCategoryNode n;
    n.id = rd::str(rd::at(value, "id"));
    n.name = rd::str(rd::at(value, "name"));
    n.image = rd::str(rd::at(value, "image"));
    n.sensitive = rd::flag(rd::at(value, "sensitive"));
    n.banned = rd::flag(rd::at(value, "banned"));
    n.hasTemplate = rd::flag(rd::at(value, "has_template"));
    n.minAge = rd::integer(rd::at(value, "min_age"));
    // A "view_mode" on the node itself goes before the one nested in "meta"; toJson writes the
    // first form, so a saved node reads back through this branch.
    n.viewMode = rd::has(value, "view_mode") ? rd::integer(rd::at(value, "view_mode"))
                                             : rd::integer(rd::at(rd::at(value, "meta"), "view_mode"));
    const qint64 status = rd::integer(rd::at(value, "status"));
    // Only 1 and 2 are kept as closed states; another number, such as 3 or -1, becomes 0 and the
    // node counts as open.
    n.status = status == 1 || status == 2 ? static_cast<int>(status) : 0;
    n.forms = shop_category_detail::printed(rd::at(value, "forms"));
    n.banStore = shop_category_detail::printed(rd::at(value, "ban_store"));
    n.banBuyer = shop_category_detail::printed(rd::at(value, "ban_buyer"));
    n.children = rd::listOf<ShopCategoryNode>(rd::at(value, "children"), &ShopCategoryNode::fromJson);
    return n;
}

// The keys must stay the ones fromJson reads, or a written tree loses values when it is read
// again.
Json ShopCategoryNode::toJson() const {
    using shop_category_detail::textList;
    Json kids = Json::array();
    for (const ShopCategoryNode& c : children) kids.push_back(c.toJson());
    return Json{{"id", toStd(id)},          {"name", toStd(name)},          {"image", toStd(image)},
                {"sensitive", sensitive},   {"min_age", minAge},            {"forms", textList(forms)},
                {"banned", banned},         {"ban_store", textList(banStore)}, {"ban_buyer", textList(banBuyer)},
                {"has_template", hasTemplate}, {"view_mode", viewMode},     {"status", status},
                {"children", std::move(kids)}};
}

ShopCategoryTree ShopCategoryTree::fromJson(const Json& value, const std::optional<QString>& lang) {
    ShopCategoryTree t;
    t.version = rd::str(rd::at(value, "version"));
    // A given lang wins even when it is an empty text, because only its presence is tested.
    t.lang = lang ? *lang : rd::str(rd::at(value, "lang"));
    t.imageBase = rd::str(rd::at(value, "image_base"));
    t.tree = rd::listOf<ShopCategoryNode>(rd::at(value, "tree"), &ShopCategoryNode::fromJson);
    return t;
}

Json ShopCategoryTree::toJson() const {
    Json nodes = Json::array();
    for (const ShopCategoryNode& n : tree) nodes.push_back(n.toJson());
    return Json{{"lang", toStd(lang)}, {"version", toStd(version)}, {"image_base", toStd(imageBase)}, {"tree", std::move(nodes)}};
}

const ShopCategoryNode* ShopCategoryTree::find(const QString& id) const { return shop_category_detail::findIn(tree, id); }

QString ShopCategoryTree::imageUrl(const ShopCategoryNode& node) const { return shopImageUrl(imageBase, node.image); }

ShopOption ShopOption::fromJson(const Json& value) {
    ShopOption o;
    o.id = rd::integer(rd::at(value, "id"));
    // The fallback is 1, the active state, so an option sent without a state still counts in
    // filterFields.
    o.state = rd::intOr(value, "state", 1);
    o.label = rd::str(rd::at(value, "label"));
    return o;
}

ShopField ShopField::fromJson(const Json& value) {
    ShopField f;
    f.key = rd::str(rd::at(value, "key"));
    f.type = rd::str(rd::at(value, "type"));
    f.unit = rd::str(rd::at(value, "unit"));
    f.label = rd::str(rd::at(value, "label"));
    f.rkind = rd::integer(rd::at(value, "rkind"));
    f.required = rd::flag(rd::at(value, "required"));
    f.filterable = rd::flag(rd::at(value, "filterable"));
    f.max = rd::integer(rd::at(value, "max"));
    f.state = rd::intOr(value, "state", 1);
    f.options = rd::listOf<ShopOption>(rd::at(value, "options"), &ShopOption::fromJson);
    f.defaultValue = rd::at(value, "default");
    f.locked = rd::flag(rd::at(value, "locked"));
    return f;
}

ShopTemplate ShopTemplate::fromJson(const Json& value) {
    ShopTemplate t;
    t.templateid = rd::str(rd::at(value, "templateid"));
    t.fields = rd::listOf<ShopField>(rd::at(value, "fields"), &ShopField::fromJson);
    // Rules are carried as raw JSON; entries that are not objects are dropped.
    for (const Json& rule : rd::list(rd::at(value, "rules")))
        if (rule.is_object()) t.rules.append(rule);
    return t;
}

QList<ShopField> ShopTemplate::filterFields() const {
    QList<ShopField> out;
    for (const ShopField& f : fields) {
        if (f.state != 1 || !f.filterable) continue;
        // A "bool" field needs no options. "single" and "multi" need at least one active option,
        // so a "single" field whose options have states 0 and 2 is skipped, as is every other
        // type. Returned fields keep their inactive options.
        bool fits = f.type == QLatin1String("bool");
        if (f.type == QLatin1String("single") || f.type == QLatin1String("multi"))
            fits = std::any_of(f.options.begin(), f.options.end(), [](const ShopOption& o) { return o.state == 1; });
        if (fits) out.append(f);
    }
    return out;
}

QString shopImageUrl(const QString& base, const QString& path) {
    if (base.isEmpty() || path.isEmpty()) return {};
    // One slash is taken from each side before joining, so "img/" and "/a.png" give "img/a.png",
    // the same as "img" and "a.png".
    const QString b = base.endsWith(QLatin1Char('/')) ? base.chopped(1) : base;
    const QString p = path.startsWith(QLatin1Char('/')) ? path.mid(1) : path;
    return b + QLatin1Char('/') + p;
}

QList<ShopCategoryNode> shopVisibleNodes(const QList<ShopCategoryNode>& nodes, bool allowAdult) {
    QList<ShopCategoryNode> out;
    for (const ShopCategoryNode& n : nodes) {
        if (!n.shownTo(allowAdult)) continue;
        ShopCategoryNode copy = n;
        // The copy's children are replaced by the filtered ones, leaving the input untouched. A
        // group whose children are all hidden stays in the result and then answers isLeaf() with
        // true.
        copy.children = shopVisibleNodes(n.children, allowAdult);
        out.append(std::move(copy));
    }
    return out;
}

bool shopCategoryVisible(const QString& id, bool allowAdult, const std::optional<ShopCategoryTree>& tree) {
    if (!tree) return false;
    const ShopCategoryNode* node = tree->find(id);
    return node && node->shownTo(allowAdult);
}

QList<ShopCategoryNode> shopEntryNodes(const QList<ShopCategoryNode>& nodes) {
    // Only one level is unwrapped, and a lone root without children is returned itself, so the
    // entry list is empty only for empty input.
    if (nodes.size() == 1 && !nodes.first().isLeaf()) return nodes.first().children;
    return nodes;
}

QSet<QString> shopOpenCategoryIds(const std::optional<ShopCategoryTree>& tree) {
    QSet<QString> out;
    if (tree) shop_category_detail::openIds(tree->tree, out);
    return out;
}

}  // namespace zk
