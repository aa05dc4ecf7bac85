/*
 * Builds a link on the deployment's web base, puts it on the system clipboard and shows the
 * message from ShopStoreLink.
 */
#include "services/shop/share/ui/shop_link_copy.h"

#include "core/snackbar_util.h"
#include "services/shop/share/shop_link.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zk {

namespace shop_link_copy_detail {

void copy(const QString& link) {
    if (QClipboard* board = QGuiApplication::clipboard()) board->setText(link, QClipboard::Clipboard);
    SnackbarUtil::say(ShopStoreLink::copiedText(), MessageType::success);
}

}  // namespace shop_link_copy_detail

void shopCopyStoreLink(const QString& merchantid) { shop_link_copy_detail::copy(ShopStoreLink::of(merchantid)); }

// Takes no location, so reading the copied link back with shopLinkOf gives an empty locationId.
void shopCopyProductLink(const QString& merchantid, const QString& productid) {
    shop_link_copy_detail::copy(ShopStoreLink::ofProduct(merchantid, productid));
}

}  // namespace zk
