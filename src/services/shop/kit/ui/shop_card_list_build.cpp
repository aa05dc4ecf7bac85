/*
 * Hands pages a function that makes card lists, all drawing through one picture store that the
 * function keeps alive; the views get a plain pointer to it.
 */
#include "services/shop/kit/ui/shop_card_list_build.h"

#include "services/shop/kit/shop_card_pictures.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/kit/ui/shop_card_list_view.h"

#include <memory>

namespace zk {

ShopCardListBuild shopCardListBuild(ShopServices& shop) {
    auto pictures = std::make_shared<ShopCardPictures>(&shop.mediaStore());
    return [pictures](ShopCardListArgs args, QWidget* parent) -> QAbstractScrollArea* {
        auto* view = new ShopCardListView(args.model, args.mode, parent);
        view->setPaint(pictures.get(), args.tree, args.noImage);
        view->setHeader(args.header);
        view->setFooter(args.footer);
        // An empty onTap keeps the view's default, opening the product or store.
        if (args.onTap) view->setOnTap(std::move(args.onTap));
        return view;
    };
}

}  // namespace zk
