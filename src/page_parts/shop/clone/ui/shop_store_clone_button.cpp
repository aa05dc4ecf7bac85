/*
 * Builds an outlined button with a translated label whose click runs the handed callback, which
 * the button keeps; an empty callback makes a click do nothing.
 */
#include "page_parts/shop/clone/ui/shop_store_clone_button.h"

#include "core/translator.h"

namespace zk {

ShopStoreCloneButton::ShopStoreCloneButton(std::function<void()> onClone, QWidget* parent)
    : QPushButton(zk::tr(QStringLiteral("shopcln_store_clone")), parent) {
    setObjectName(QStringLiteral("shop_store_clone"));
    setProperty("variant", QStringLiteral("outlined"));
    connect(this, &QPushButton::clicked, this, [onClone = std::move(onClone)] {
        if (onClone) onClone();
    });
}

}  // namespace zk
