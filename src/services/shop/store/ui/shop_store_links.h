// Passing stores on: the sheet in which a user pastes a store's shared link
// or types its number (answering the merchant id), the store's QR card on a
// page of its own (the shared link as the code, the logo and name, the save
// and send entries, the copyable store number) and the two rows a store's
// page or console lists for them (copy the link, show the QR card), offered
// only on a public web base.
//
// Object names: the sheet "shop_store_link_sheet", "shop_store_link_input",
// "shop_store_link_error", "shop_store_link_ok"; the QR page
// "shop_store_qr_card", "shop_store_qr_id" and the entries "shop_store_qr_save",
// "shop_store_qr_share"; the rows "shop_manage_store_copy_link", "shop_manage_store_qr".
#pragma once

#include "models/shop/common/shop_media.h"
#include "services/shop/media/shop_media_ports.h"

#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QWidget;

namespace zk {

class UrlMediaCache;

struct ShopStoreQrArgs {
    QString merchantid;
    QString name;
    std::optional<ShopMedia> logo;
    ShopMediaPorts ports;
    UrlMediaCache* icons = nullptr;
    // The save and send entries under the card for its capture area, a file
    // name and a key prefix; none: no entries.
    std::function<QList<QWidget*>(QWidget* capture, QString fileName, QString keyPrefix)> entries;
};

// The merchant id of a pasted store link or a typed store number; none for anything else.
std::optional<QString> shopStoreLinkInput(const QString& text);

// The sheet's body, answering through done; the sheet shows it.
QWidget* shopStoreLinkForm(std::function<void(QString merchantid)> done, QWidget* parent = nullptr);
// The sheet over the window: the merchant id, none when dismissed.
QCoro::Task<std::optional<QString>> showShopStoreLinkSheet();

// The QR card and the store number, as the QR page shows them; none for a
// merchant id that is no shop id (it would go into the link and the file name).
QList<QWidget*> shopStoreQrContent(const ShopStoreQrArgs& args);
// The QR page over every shell; completes when it closed.
QCoro::Task<> openShopStoreQr(ShopStoreQrArgs args);
// The same, for a tap that waits for nothing.
void showShopStoreQr(ShopStoreQrArgs args);

// The copy and QR rows; empty when links are not offered (no public web base).
QList<QWidget*> shopStoreLinkRows(ShopStoreQrArgs args, QWidget* parent = nullptr);

}  // namespace zk
