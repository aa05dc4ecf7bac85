// Whether product pictures are hidden on metered networks: one choice per
// device, shared by its accounts, under "shop_no_image_metered" (true while
// on, absent while off).
#pragma once

#include "models/shop/common/shop_local_store.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

class ShopNoImagePref {
public:
    static constexpr const char* kKey = "shop_no_image_metered";

    explicit ShopNoImagePref(ShopLocalStore store = ShopLocalStore::device(QString::fromLatin1(kKey)))
        : m_store(std::move(store)) {}

    // On only when the stored value is exactly true.
    bool read() const;
    // On stores true, off removes the key.
    void write(bool on);

private:
    ShopLocalStore m_store;
};

// The choice read at once: the starting value of a page's picture hiding.
bool shopNoImageInitial(const ShopNoImagePref& pref = ShopNoImagePref());

// True when pictures are to be hidden now: the choice is on and the device is
// on a metered network (asked only while the choice is on; a failed check
// counts as not metered). metered: the platform's check when empty.
QCoro::Task<bool> shopAutoNoImage(ShopNoImagePref pref = ShopNoImagePref(),
                                  std::function<QCoro::Task<bool>()> metered = {});

}  // namespace zk
