#include "gallery/gallery_section.h"
#include "services/shop/media/ui/shop_no_image_tile.h"

ZK_GALLERY_SECTION(shop_no_image_tile, "Shop no-image switch") {
    auto* page = new SectionPage(QStringLiteral("Shop no-image switch"));
    auto* tile = new zk::ShopNoImageTile;
    tile->setMinimumWidth(420);  // as wide as the system page's rows
    page->add(QStringLiteral("The system page's row (kept in the default box)"), tile);
    return page;
}
