/*
 * Reads notices and read marks from JSON and writes them back under the same keys. A mark is a
 * threshold, up to which every id counts as read, plus a set of single ids; readIds puts that set
 * in order for toMap.
 */
#include "models/content/notice/notice_item.h"

#include "models/home/apps/public_app.h"
#include "models/common/json_read.h"

#include <QHashFunctions>

#include <algorithm>

namespace zk {

NoticeItem NoticeItem::fromMap(const Json& map) {
    if (!map.is_object()) throw ModelTypeError("a notice must be a map");
    NoticeItem n;
    n.id = record_read::integer(map, "id");
    n.level = record_read::integer(map, "level");
    n.title = record_read::text(map, "title");
    n.content = record_read::text(map, "content");
    n.at = record_read::integer(map, "at");
    n.exp = record_read::integer(map, "exp");
    n.lang = record_read::text(map, "lang");
    return n;
}

Json NoticeItem::toMap() const {
    Json m = Json::object();
    m["id"] = id;
    m["level"] = level;
    m["title"] = title.toStdString();
    m["content"] = content.toStdString();
    m["at"] = at;
    m["exp"] = exp;
    m["lang"] = lang.toStdString();
    return m;
}

NoticeMark NoticeMark::fromMap(const Json& map) {
    const qint64 readmax = record_read::integer(map, "readmax");
    QSet<qint64> ids;
    const Json& list = json_read::at(map, "readids");
    // Null leaves the set empty, while a single bad entry rejects the whole mark. Ids are
    // truncated before insertion, so 7 and 7.9 are stored once, as 7.
    if (!list.is_null()) {
        if (!list.is_array()) throw ModelTypeError("\"readids\" must be a list");
        for (const Json& e : list) {
            const std::optional<qint64> id = json_read::truncatedNumber(e);
            if (!id) throw ModelTypeError("\"readids\" must hold numbers");
            ids.insert(*id);
        }
    }
    return NoticeMark(readmax, std::move(ids));
}

QList<qint64> NoticeMark::readIds() const {
    QList<qint64> ids(m_readids.begin(), m_readids.end());
    // A QSet has no dependable order; sorting makes equal marks produce the same list in toMap.
    std::sort(ids.begin(), ids.end());
    return ids;
}

Json NoticeMark::toMap() const {
    Json ids = Json::array();
    for (qint64 id : readIds()) ids.push_back(id);
    return Json{{"readmax", m_readmax}, {"readids", std::move(ids)}};
}

size_t qHash(const NoticeMark& mark, size_t seed) {
    // Only the number of ids is hashed, not the ids. Equal marks still hash alike, as they must;
    // with the same readmax, {1, 2} and {3, 4} collide and operator== tells them apart.
    return qHashMulti(seed, mark.readmax(), mark.readids().size());
}

}  // namespace zk
