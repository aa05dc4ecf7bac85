// The merchant's product list as its benchmarks open it: the real controller
// and view of an open store's "on" tab at 480 x 900 points, shown, and the
// first page's posted layout, polish and move events delivered until the list
// keeps its height.
#pragma once

#include "features/shop/editing/shop_product_list_controller.h"
#include "features/shop/editing/ui/shop_product_list_view.h"

#include <QCoreApplication>
#include <QLayout>
#include <QScrollArea>

#include <memory>

struct ShopProductListFixture {
    std::unique_ptr<zk::ShopProductListController> list;
    std::unique_ptr<zk::ShopProductListView> view;
    QScrollArea* scroll = nullptr;  // none: the list never showed

    explicit ShopProductListFixture(zk::ShopProductListDeps deps) {
        zk::ShopManage store;
        store.merchantid = "7";
        store.state = 1;
        store.my.rel = 1;
        list = std::make_unique<zk::ShopProductListController>(std::move(deps), store, "on");
        view = std::make_unique<zk::ShopProductListView>(*list, zk::ShopProductListViewParts{});
        view->resize(480, 900);
        view->show();
        int lastHeight = -1;
        for (int i = 0; i < 50; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
            if (!scroll) scroll = view->findChild<QScrollArea*>(QStringLiteral("shop_product_list"));
            if (scroll) scroll->widget()->layout()->activate();
            const int h = scroll ? scroll->widget()->height() : -1;
            if (i >= 3 && h == lastHeight) break;
            lastHeight = h;
        }
    }
    // Whether the first page of shown products is on screen.
    bool shows(int shown) const {
        return scroll && list->state().get().page && list->state().get().page->items.size() == shown;
    }
};
