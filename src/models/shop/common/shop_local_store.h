// A slot over one key of the device's default key-value box: the shop's small
// device lists (trail, search history, guest favourites, guest cart) are read
// and written through it. The slot keeps no copy, so two slots over one key
// see each other's writes at once.
#pragma once

#include "core/json.h"

#include <QString>

#include <functional>

namespace zk {

struct ShopLocalStore {
    // The stored value; null when absent or unreadable.
    std::function<Json()> read;
    // Stores the value; null removes the key. Failures are not reported.
    std::function<void(const Json& value)> write;

    // The slot over key of the default box.
    static ShopLocalStore device(const QString& key);
};

// The store a key lives in; pages pass ShopLocalStore::device.
using ShopStoreOf = std::function<ShopLocalStore(const QString& key)>;

}  // namespace zk
