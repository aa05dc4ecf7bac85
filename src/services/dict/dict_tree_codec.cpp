#include "services/dict/dict_tree_codec.h"

#include "core/json.h"
#include "models/common/json_read.h"

namespace zk {

namespace dict_tree_codec_detail {

QList<DictItem> itemsOf(const Json& map, const char* key) {
    const Json& list = json_read::at(map, key);
    QList<DictItem> items;
    if (list.is_null()) return items;
    if (!list.is_array()) throw ModelTypeError(std::string("\"") + key + "\" must be a list");
    items.reserve(static_cast<qsizetype>(list.size()));
    for (const Json& e : list) items.append(dictItemFromMap(e));
    return items;
}

QString textOf(const Json& map, const char* key) { return json_read::anyText(json_read::at(map, key)); }

}  // namespace dict_tree_codec_detail

DictItem dictItemFromMap(const Json& map) {
    if (!map.is_object()) throw ModelTypeError("a dictionary item must be a map");
    DictItem item;
    item.id = dict_tree_codec_detail::textOf(map, "id");
    item.name = dict_tree_codec_detail::textOf(map, "name");
    item.icon = dict_tree_codec_detail::textOf(map, "icon");
    const Json& flags = json_read::at(map, "flags");
    if (flags.is_array()) {
        for (const Json& f : flags) {
            if (f.is_string() && !f.get<std::string>().empty()) item.flags.append(toQString(f.get<std::string>()));
        }
    }
    item.children = dict_tree_codec_detail::itemsOf(map, "children");
    return item;
}

DictTree dictTreeFromMap(const Json& map) {
    if (!map.is_object()) throw ModelTypeError("a dictionary must be a map");
    DictTree tree;
    tree.name = dict_tree_codec_detail::textOf(map, "name");
    tree.version = dict_tree_codec_detail::textOf(map, "version");
    const qint64 depth = json_read::strictInt64(map, "maxdepth", 1);
    tree.maxDepth = static_cast<int>(std::clamp<qint64>(depth, INT_MIN, INT_MAX));
    tree.items = dict_tree_codec_detail::itemsOf(map, "items");
    return tree;
}

Json dictItemToMap(const DictItem& item) {
    Json m = Json::object();
    m["id"] = item.id.toStdString();
    m["name"] = item.name.toStdString();
    if (!item.icon.isEmpty()) m["icon"] = item.icon.toStdString();
    if (!item.flags.isEmpty()) {
        Json flags = Json::array();
        for (const QString& f : item.flags) flags.push_back(f.toStdString());
        m["flags"] = std::move(flags);
    }
    Json children = Json::array();
    for (const DictItem& c : item.children) children.push_back(dictItemToMap(c));
    m["children"] = std::move(children);
    return m;
}

Json dictTreeToMap(const DictTree& tree) {
    Json m = Json::object();
    m["name"] = tree.name.toStdString();
    m["version"] = tree.version.toStdString();
    m["maxdepth"] = tree.maxDepth;
    Json items = Json::array();
    for (const DictItem& i : tree.items) items.push_back(dictItemToMap(i));
    m["items"] = std::move(items);
    return m;
}

}  // namespace zk
