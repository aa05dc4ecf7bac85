/*
 * Builds the product preview page and pushes it on the root navigator. openShopProductPreview
 * joins a controller, fed by the shop's product client, resident cache and media services, to a
 * view whose gallery, pictures, pay icons and back action are made by functions set here. Those
 * functions hold the shop as a plain pointer, so the shop services must outlive an open preview.
 */
#include "app/startup/ui/register_shop_preview_ui.h"

#include "core/uncaught_error.h"
#include "features/shop/editing/shop_product_preview_controller.h"
#include "features/shop/editing/ui/shop_product_preview_view.h"
#include "models/shop/common/shop_read.h"
#include "routing/navigation.h"
#include "routing/root_navigator.h"
#include "services/money/balance/ui/pay_method_icon.h"
#include "services/shop/media/shop_media_store.h"
#include "services/shop/product/shop_product_api.h"
#include "services/shop/kit/shop_services.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "services/shop/product/ui/shop_product_gallery.h"

#include <QLocale>
#include <QVBoxLayout>

namespace zk {

namespace register_shop_preview_ui_detail {

// The first two letters of the locale code in lower case, so "EN_us" becomes "en". A missing
// localeCode function or an empty code falls back to "zh".
QString uiLang(ShopServices* shop) {
    const QString code = shop->deps().localeCode ? shop->deps().localeCode().left(2).toLower() : QString();
    return code.isEmpty() ? QStringLiteral("zh") : code;
}

ShopPreviewDeps previewDeps(ShopServices* shop) {
    ShopProductApi* api = &shop->products();
    ShopPreviewDeps d;
    d.preview = [api](QString mid, QString pid) { return api->preview(std::move(mid), std::move(pid)); };
    d.cache = shop->deps().resident;
    d.uiLang = [shop] { return uiLang(shop); };
    d.forget = [shop](const ShopMediaRef& ref) {
        // Detached because forget is a plain callback that cannot wait for the store's task; the
        // label names the task for runDetached.
        runDetached(shop->mediaStore().forgetProduct(ref), QStringLiteral("shop preview forget"));
    };
    d.absorb = [shop](const ShopMediaRef& ref, const QList<ShopMedia>& media) { shop->mediaSigner().absorb(ref, media); };
    return d;
}

ShopProductPreviewViewParts viewParts(ShopServices* shop, RootNavigator* nav) {
    ShopProductPreviewViewParts parts;
    parts.gallery = [shop](const ShopProductDetail& detail, const ShopMediaRef& ref, std::function<void()> pending,
                           QWidget* parent) -> QWidget* {
        ShopProductGalleryArgs a;
        a.media = detail.media;
        a.owner = ref;
        a.name = detail.title;
        // The view's pending callback is handed on to the widget, so a picture that stays pending
        // reports back to the page that asked for it.
        a.onPendingTimeout = std::move(pending);
        a.ports = shop->mediaPorts();
        return new ShopProductGallery(std::move(a), parent);
    };
    parts.picture = [shop](const ShopMedia& media, const ShopMediaRef& ref, int radius, std::function<void()> pending,
                           QWidget* parent) -> QWidget* {
        ShopMediaImageArgs a;
        a.media = media;
        a.merchantid = ref.merchantid;
        a.productid = ref.productid;
        a.owner = ref;
        a.full = true;
        a.radius = radius;
        a.onPendingTimeout = std::move(pending);
        a.ports = shop->mediaPorts();
        return new ShopMediaImage(std::move(a), parent);
    };
    parts.payIcon = [](const Json& entry, QWidget* parent) -> QWidget* {
        return new PayMethodIcon(shopPreviewPayKind(entry), parent);
    };
    parts.back = [nav] { nav->pop(); };
    return parts;
}

// Drops the page's std::any result. The task is taken by value so that it lives in this
// coroutine's frame while it is awaited.
QCoro::Task<> shown(QCoro::Task<std::any> task) { co_await std::move(task); }

}  // namespace register_shop_preview_ui_detail

PayMethodKind shopPreviewPayKind(const Json& entry) {
    namespace rd = shop_read;
    // A method of 3 with the symbol "ABC" gives the crypto kind for "ABC"; a method of 7 matches
    // no case and is shown as offline.
    switch (rd::integer(rd::at(entry, "method"))) {
        case 1: return PayMethodKind::balance(rd::str(rd::at(entry, "asset")));
        case 2: return PayMethodKind::points();
        case 3: return PayMethodKind::crypto(rd::str(rd::at(entry, "symbol")), std::nullopt, false);
        default: return PayMethodKind::offline();
    }
}

QCoro::Task<> openShopProductPreview(ShopServices* shop, QString merchantid, QString productid) {
    namespace d = register_shop_preview_ui_detail;
    RootNavigator* nav = rootNavigator();
    // Checked before anything is allocated, so leaving here has nothing to free.
    if (!nav || !shop) co_return;
    auto* page = new QWidget;
    auto* col = new QVBoxLayout(page);
    col->setContentsMargins(0, 0, 0, 0);
    auto* controller = new ShopProductPreviewController(d::previewDeps(shop), std::move(merchantid), std::move(productid));
    col->addWidget(new ShopProductPreviewView(*controller, d::viewParts(shop, nav), page));
    // The controller goes with its page, closed first.
    QObject::connect(page, &QObject::destroyed, controller, [controller] {
        // onClose runs at once, while deleteLater leaves the object in place until control is back
        // in the event loop, so the rest of the page's teardown does not meet a freed controller.
        controller->onClose();
        controller->deleteLater();
    });
    co_await d::shown(nav->pushPlain(QStringLiteral("shop_product_preview"), {}, page, {}));
}

}  // namespace zk
