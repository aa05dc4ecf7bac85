// The shop's window-phase parts: its row of the system page, and the
// storefront's listing pieces and pages.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace zk {

class Registry;
class ShopCardPictures;
class ShopServices;
struct SystemPageParts;

void registerShopUi(SystemPageParts& systemPage);

// What the storefront's pages share: the decoded card pictures, kept for the process.
struct ShopListUi {
    ShopCardPictures* pictures = nullptr;
};

// The card pictures and "/shop/browse"; before the route tree is first read.
ShopListUi registerShopListUi(Registry& reg, ShopServices& shop);

// A payment's store as the storefront's store card (by reference, through the card batcher).
std::function<QWidget*(const QString& merchantid, bool leg)> shopStoreRowOf(ShopServices& shop, const ShopListUi& list);

}  // namespace zk
