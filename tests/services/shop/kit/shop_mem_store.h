// The device's key-value box in memory, for the shop's device lists: the keys
// and values written, and how many writes there were.
#pragma once

#include "models/shop/common/shop_local_store.h"

#include <QHash>
#include <QString>

#include <memory>

namespace zk::test {

class ShopMemStore {
public:
    // Each slot holds the shared data and not this object, so it stays usable after the
    // ShopMemStore is gone, and what one slot writes another reads at once.
    ShopStoreOf storeOf() {
        return [data = m_data](const QString& key) {
            ShopLocalStore slot;
            // A key that was never written, or was removed, reads as null.
            slot.read = [data, key]() -> Json { return data->values.value(key, Json()); };
            slot.write = [data, key](const Json& value) {
                // Counts removals too, because writing null is how a key is deleted.
                ++data->writes;
                if (value.is_null()) data->values.remove(key);
                else data->values.insert(key, value);
            };
            return slot;
        };
    }
    ShopLocalStore device(const QString& key) { return storeOf()(key); }

    bool has(const QString& key) const { return m_data->values.contains(key); }
    Json value(const QString& key) const { return m_data->values.value(key, Json()); }
    // Leaves the counter alone, so a test can set up values and still expect writes() to be 0.
    void put(const QString& key, const Json& value) { m_data->values.insert(key, value); }
    int writes() const { return m_data->writes; }
    QStringList keys() const { return m_data->values.keys(); }

private:
    struct Data {
        QHash<QString, Json> values;
        int writes = 0;
    };
    std::shared_ptr<Data> m_data = std::make_shared<Data>();
};

}  // namespace zk::test
