/*
 * Builds a slot from two closures that look up the default box on each call and turn a standard
 * exception into a log warning.
 */
#include "models/shop/common/shop_local_store.h"

#include "core/kv_box.h"

#include <QDebug>

namespace zk {

ShopLocalStore ShopLocalStore::device(const QString& key) {
    ShopLocalStore slot;
    // The key is captured by value because the closures outlive the reference passed in.
    slot.read = [key]() -> Json {
        try {
            return KvBox::defaultBox().value(key);
        } catch (const std::exception& e) {
            qWarning().noquote() << "shop device store: not read:" << e.what();
            return nullptr;
        }
    };
    slot.write = [key](const Json& value) {
        try {
            if (value.is_null()) KvBox::defaultBox().remove(key);
            else KvBox::defaultBox().put(key, value);
        } catch (const std::exception& e) {
            qWarning().noquote() << "shop device store: not written:" << e.what();
        }
    };
    return slot;
}

}  // namespace zk
