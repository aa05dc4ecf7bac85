// The editor's sections built from these files, ready for the page: each
// builder edits the editor's product in place and calls editor.touch().
#pragma once

#include "services/shop/kit/ui/shop_edit_slots.h"
#include "services/shop/media/ui/shop_media_image.h"

#include "features/shop/editing/shop_edit_sec_combo.h"
#include "features/shop/editing/shop_product_edit_sections.h"
#include "models/shop/common/shop_place.h"

#include <qcoro/qcorotask.h>

#include <functional>

namespace zk {

struct ShopManage;
class ShopProductEditController;

// What the sections reach outside the editor; an empty member leaves its part out.
struct ShopEditSectionDeps {
    // What the product's own pictures load through; empty ports show their placeholders.
    ShopMediaPorts mediaPorts;
    // The store's locations; throws on failure.
    std::function<QCoro::Task<QList<ShopLocation>>(QString merchantid)> locations;
    // The store's first product page and one product, for combo items; throw on failure.
    std::function<QCoro::Task<ShopProductPage>(QString merchantid)> products;
    std::function<QCoro::Task<ShopProductEdit>(QString merchantid, QString productid)> product;
    // The library pages, until they close.
    std::function<QCoro::Task<>(const ShopManage& store)> optGroupLibrary;
    std::function<QCoro::Task<>(const ShopManage& store)> cfieldLibrary;
    // The description page of one language (the editor, language, its blocks, whether the
    // translation handle goes along); the edited blocks, none when left.
    std::function<QCoro::Task<std::optional<QList<ShopDescBlock>>>(ShopProductEditController& editor, QString lang,
                                                                   QList<ShopDescBlock> blocks, bool mainLang)>
        descPage;
    // The input of an attribute of the type "resource"; null, or none at all: the attribute shows as unsupported.
    std::function<QWidget*(QWidget* parent, ShopResAttrFieldArgs args)> resourceField;
};

// media, category, storeSections, requiredAttrs, options, combo, inputs, desc, attrs,
// unit, deliveries, locs and sale; the others stay as given.
void shopEditFillSections(ShopEditSections& sections, ShopEditSectionDeps deps);

}  // namespace zk
