// The heap the store's product list holds per product shown (the real
// ShopProductListController and ShopProductListView at 480 points wide): a
// first page of 50, then "more" answered page by page and the list scrolled
// to its end after each, as a merchant pages through the list, until 1,000 and
// 10,000 are shown. The heap in use (malloc's own count) is read before the
// page is made and after the list settled; the difference over the products
// shown is the cost of one. Anchor: 190 KB a product when every row was made
// (1.7 GB at 8,450). Goals: at 10,000 within 1.25x of the same at 1,000 (flat
// per row), and at most 19 KB a product (a tenth of the anchor).
#include "features/shop/editing/shop_product_list_controller.h"
#include "features/shop/editing/ui/shop_product_list_view.h"

#include "core/json.h"
#include "widgets/ui/app_row_column.h"

#include <QApplication>
#include <QLayout>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>

#include <malloc.h>

#include <cstdio>
#include <memory>

namespace {

constexpr int kPage = 50;
constexpr double kAnchorKb = 190;

zk::ShopProductPage pageOf(int from, int count, int total) {
    zk::Json items = zk::Json::array();
    for (int i = from; i < from + count; ++i) {
        const std::string id = std::to_string(800000 + i);
        items.push_back(zk::Json{{"productid", id}, {"title", "Kopi beans 500 g no. " + std::to_string(i)}, {"version", "1"},
                                 {"price_min", "1990"}, {"price_max", "2490"}, {"currency", "MYR"}, {"state", i % 3 ? 1 : 0},
                                 {"audit", i % 7 == 0 ? 1 : 0}, {"stock", {{"out", i % 5 == 0 ? 1 : 0}, {"low", 0}, {"skus", 2}}}});
    }
    const bool more = from + count < total;
    return zk::ShopProductPage::fromJson(zk::Json{{"items", items}, {"next", more ? "c" + std::to_string(from + count) : ""},
                                                  {"counts", {{"on", total}}}});
}

QCoro::Task<zk::ShopProductPage> answer(zk::ShopProductPage page) { co_return page; }

size_t heapInUse() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    malloc_trim(0);
    return mallinfo2().uordblks;
}

struct Held {
    double kbPerProduct = 0;
    int shown = 0;
    int rowsMade = 0;
};

// The list paged by "more" to `total` products; the heap it holds then, per product.
Held pagedTo(int total) {
    zk::ShopProductListDeps deps;
    deps.list = [total](QString, QString, zk::ShopProductListArgs args) {
        const int from = args.after.isEmpty() ? 0 : args.after.mid(1).toInt();
        return answer(pageOf(from, std::min(kPage, total - from), total));
    };
    zk::ShopManage store;
    store.merchantid = "7";
    store.state = 1;
    store.my.rel = 1;
    const size_t before = heapInUse();
    auto list = std::make_unique<zk::ShopProductListController>(std::move(deps), store, "on");
    auto view = std::make_unique<zk::ShopProductListView>(*list, zk::ShopProductListViewParts{});
    view->resize(480, 900);
    view->show();
    QScrollArea* scroll = nullptr;
    const auto settle = [&] {
        for (int i = 0; i < 4; ++i) {
            QCoreApplication::sendPostedEvents();
            QCoreApplication::processEvents();
        }
        if (!scroll) scroll = view->findChild<QScrollArea*>(QStringLiteral("shop_product_list"));
        if (scroll) {
            scroll->widget()->layout()->activate();
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            QCoreApplication::sendPostedEvents();
        }
    };
    settle();
    for (int guard = 0; guard < total / kPage + 2; ++guard) {
        const auto& page = list->state().get().page;
        if (!page || page->next.isEmpty()) break;
        list->more();
        settle();
    }
    settle();
    Held held;
    held.shown = int(list->state().get().page ? list->state().get().page->items.size() : 0);
    held.kbPerProduct = double(heapInUse() - before) / 1024.0 / std::max(1, held.shown);
    if (scroll)
        if (auto* rows = scroll->widget()->findChild<zk::AppRowColumn*>())
            for (QWidget* row : scroll->widget()->findChildren<QWidget*>(QRegularExpression(QStringLiteral("^shop_product_row_"))))
                held.rowsMade += rows->isAncestorOf(row) && row->isVisibleTo(rows) ? 1 : 0;
    view->hide();
    view.reset();
    list.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return held;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::printf("goals: the heap held per product shown at 10,000 within 1.25x of the same at 1,000, and at most 19 KB "
                "(anchor: %.0f KB a product with every row made)\n",
                kAnchorKb);
    pagedTo(100);  // the fonts, styles and icons every list shares, made once
    const Held at1k = pagedTo(1000);
    const Held at10k = pagedTo(10000);
    bool met = at1k.shown == 1000 && at10k.shown == 10000;
    for (const Held& h : {at1k, at10k}) {
        const bool ok = h.kbPerProduct <= 19;
        met = met && ok;
        std::printf("  %6d products shown: %8.2f KB a product, %d rows made  (goal <= 19 KB)  %s\n", h.shown,
                    h.kbPerProduct, h.rowsMade, ok ? "met" : "MISSED");
    }
    const double ratio = at1k.kbPerProduct > 0 ? at10k.kbPerProduct / at1k.kbPerProduct : 0;
    const bool flat = ratio <= 1.25;
    met = met && flat;
    std::printf("  at 10,000 vs 1,000 per product: %.2fx  (goal <= 1.25x)  %s\n", ratio, flat ? "met" : "MISSED");
    return met ? 0 : 1;
}
