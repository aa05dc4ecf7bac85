// The product moderation's two pages: the list of products and queued
// catalogue entries under its search field, and one product's detail with its
// revisions, ban or unban and audit item.
#pragma once

#include "services/shop/media/ui/shop_media_image.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

class AppSearchField;
class ShopProductModListController;
class ShopProductModDetailController;

class ShopProductModListView : public QWidget {
    Q_OBJECT
public:
    ShopProductModListView(ShopProductModListController* controller, ShopMediaPorts ports, QWidget* parent = nullptr);

private:
    void rebuild();

    ShopProductModListController* m_controller;
    ShopMediaPorts m_ports;
    AppSearchField* m_search = nullptr;
    QWidget* m_notice = nullptr;
    QVBoxLayout* m_noticeBox = nullptr;
    QVBoxLayout* m_body = nullptr;
};

struct ShopProductModDetailViewParts {
    ShopMediaPorts ports;
    // Closes the page with the list's store restriction.
    std::function<void()> onlyStore;
};

class ShopProductModDetailView : public QWidget {
    Q_OBJECT
public:
    ShopProductModDetailView(ShopProductModDetailController* controller, ShopProductModDetailViewParts parts,
                             QWidget* parent = nullptr);

private:
    void rebuild();

    ShopProductModDetailController* m_controller;
    ShopProductModDetailViewParts m_parts;
    QVBoxLayout* m_body = nullptr;
};

}  // namespace zk
