/*
 * Packs one notice kind's items, version and read mark into JSON text and rebuilds them from it.
 * Both directions leave the items and the mark to NoticeItem and NoticeMark; on decoding, an
 * absent or null member keeps its default.
 */
#include "models/content/notice/notice_copy.h"

#include "core/json.h"
#include "models/common/json_read.h"

namespace zk {

QString NoticeCopy::encode() const {
    Json list = Json::array();
    for (const NoticeItem& n : items) list.push_back(n.toMap());
    Json v = Json::object();
    v["version"] = version.toStdString();
    v["items"] = std::move(list);
    v["mark"] = mark.toMap();
    return QString::fromUtf8(jsonBytes(v));
}

NoticeCopy NoticeCopy::decode(const QString& text) {
    const Json v = parseJsonOrThrow(text.toUtf8());
    if (!v.is_object()) throw ModelTypeError("a stored notice copy must be a map");
    NoticeCopy c;
    const auto version = v.find("version");
    if (version != v.end() && !version->is_null()) {
        if (!version->is_string()) throw ModelTypeError("\"version\" must be a text");
        c.version = toQString(version->get<std::string>());
    }
    const auto items = v.find("items");
    if (items != v.end() && !items->is_null()) {
        if (!items->is_array()) throw ModelTypeError("\"items\" must be a list");
        for (const Json& e : *items) {
            c.items << NoticeItem::fromMap(e);
            // The key counts, not its text: a "lang" of "" leaves lacksLang false.
            if (!e.contains("lang")) c.lacksLang = true;
        }
    }
    const auto mark = v.find("mark");
    if (mark != v.end() && !mark->is_null()) {
        if (!mark->is_object()) throw ModelTypeError("\"mark\" must be a map");
        c.mark = NoticeMark::fromMap(*mark);
    }
    // The items stay usable. encode writes "lang" for every item, so a saved copy no longer sets
    // lacksLang, but its version remains empty.
    if (c.lacksLang) c.version.clear();
    return c;
}

}  // namespace zk
