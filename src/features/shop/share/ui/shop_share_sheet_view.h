// The share sheet over the window: its title "shopv_share", a row per offered
// action ("shop_share_<id>"); a tap closes the sheet and, while the page that
// opened it is still there, runs that action. The built-in actions (copy the
// link, the QR card) and the product's QR page live here too.
//
// Object names: "shop_share_sheet", rows "shop_share_<id>"; the QR page's card
// "shop_product_qr_card" with entries "shop_product_qr_save", "shop_product_qr_share".
#pragma once

#include "features/shop/share/shop_share.h"
#include "services/shop/shop_media_ports.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QWidget;

namespace zk {

class UrlMediaCache;

struct ShopShareUiDeps {
    ShopMediaPorts ports;
    UrlMediaCache* icons = nullptr;
    // The save and send entries under a QR card (capture area, file name, key prefix); none: no entries.
    std::function<QList<QWidget*>(QWidget* capture, QString fileName, QString keyPrefix)> qrEntries;
};

// "copy_link" (10) and "qr" (20), offered where links are.
QList<ShopShareAction> shopShareBuiltins(ShopShareUiDeps deps);

// The sheet, then the chosen action; completes once that action has.
QCoro::Task<> openShopShareSheet(const ShopShareSheet* sheet, QObject* context, ShopShareTarget target);
// The same for a button's tap.
void shopShareOpen(const ShopShareSheet* sheet, QObject* context, ShopShareTarget target);

struct ShopProductQrArgs {
    std::optional<ShopMedia> cover;
    QString merchantid;
    QString title;
    QString productid;
};
// The QR card's content: the product's link, its cover and title (the id when untitled).
QList<QWidget*> shopProductQrContent(const ShopProductQrArgs& args, const ShopShareUiDeps& deps);
QCoro::Task<> openShopProductQr(ShopProductQrArgs args, ShopShareUiDeps deps);

}  // namespace zk
