/*
 * Keeps each account's search texts as a JSON array in the key-value box. Without a serial number
 * nothing is read, written or removed.
 */
#include "services/system/location/search_history_store.h"

#include "core/kv_box.h"
#include "models/common/json_read.h"

namespace zk {

QStringList SearchHistoryStore::read(const QString& sn) {
    if (sn.isEmpty()) return {};
    const Json stored = KvBox::defaultBox().value(keyOf(sn));
    QStringList out;
    if (!stored.is_array()) return out;
    for (const Json& e : stored) out.append(json_read::anyText(e));
    return out;
}

void SearchHistoryStore::write(const QString& sn, const QStringList& list) {
    if (sn.isEmpty()) return;
    Json texts = Json::array();
    // Drops entries from the end: of 12 texts, the first 10 are stored. An empty list is stored as
    // an empty array.
    for (const QString& t : list.mid(0, kMaxEntries)) texts.push_back(t.toStdString());
    KvBox::defaultBox().put(keyOf(sn), texts);
}

void SearchHistoryStore::clearAccount(const QString& sn) {
    if (sn.isEmpty()) return;
    KvBox::defaultBox().remove(keyOf(sn));
}

}  // namespace zk
