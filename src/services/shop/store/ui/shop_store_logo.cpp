/*
 * Fills a fixed square with one child, chosen once at construction: the logo picture or, failing
 * that, the category icon.
 */
#include "services/shop/store/ui/shop_store_logo.h"

#include "models/shop/common/shop_category.h"
#include "services/shop/kit/ui/shop_category_icon.h"
#include "services/shop/media/ui/shop_media_image.h"

#include <QVBoxLayout>

namespace zk {

ShopStoreLogo::ShopStoreLogo(ShopStoreLogoArgs args, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("shop_store_logo"));
    setFixedSize(args.size, args.size);
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // A logo record whose k is empty counts as no logo, so such a store gets the category icon.
    m_showsLogo = args.logo && !args.logo->k.isEmpty();
    if (m_showsLogo) {
        ShopMediaImageArgs a;
        a.media = args.logo;
        a.name = args.name;
        a.size = args.size;
        a.merchantid = args.merchantid;
        a.productid = QStringLiteral("0");
        a.admin = args.admin;
        a.radius = 0;
        a.ports = args.ports;
        box->addWidget(new ShopMediaImage(std::move(a), this));
        // Without this return the icon would be added below the picture in the same column.
        return;
    }
    ShopCategoryIconArgs a;
    a.name = args.name;
    a.url = shopImageUrl(args.imageBase, args.imagePath);
    a.size = args.size;
    a.cache = args.icons;
    box->addWidget(new ShopCategoryIcon(std::move(a), this));
}

}  // namespace zk
