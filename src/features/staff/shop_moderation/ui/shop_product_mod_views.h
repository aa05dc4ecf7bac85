// The product moderation's two pages: the list of products and queued
// catalogue entries under its search field, and one product's detail with its
// revisions, ban or unban and audit item.
#pragma once

#include "models/staff/shop_admin/shop_product_mod_records.h"
#include "services/shop/media/ui/shop_media_image.h"
#include "widgets/part_builder.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class AppLazyRow;
class AppLazyRows;
class AppRowColumn;
class AppSearchField;
struct AppLazyHeights;
class ShopProductModListController;
class ShopProductModDetailController;

class ShopProductModListView : public QWidget {
    Q_OBJECT
public:
    ShopProductModListView(ShopProductModListController* controller, ShopMediaPorts ports, QWidget* parent = nullptr);
    ~ShopProductModListView() override;

    // Places given at first and each time the view nears the last one. A first draw places and makes only
    // the rows that cover the view's height, measured as made: the rest of the first step get theirs on a later turn.
    static constexpr int kPlaceStep = 30;

    // The rows' holders in the order shown (tests).
    QList<AppLazyRow*> rowSlots() const;
    // Whether a first draw's rest of the step is still to come (tests).
    bool restPending() const { return m_restLater; }

private:

    // A row as drawn, and its holder: kept while the same row comes back.
    struct Drawn {
        AdminProductRow row;
        QPointer<AppLazyRow> slot;
    };

    void rebuild();
    void syncNotice();
    void syncState();
    void syncRows();
    void syncTail();
    void placeMore();
    AppLazyRow* slotFor(const AdminProductRow& row);
    QWidget* rowWidget(const AdminProductRow& row);

    ShopProductModListController* m_controller;
    ShopMediaPorts m_ports;
    AppSearchField* m_search = nullptr;
    QWidget* m_notice = nullptr;
    QVBoxLayout* m_noticeBox = nullptr;
    QVBoxLayout* m_body = nullptr;
    // Above the rows: the first load's busy or failed state, or the empty list.
    QVBoxLayout* m_stateBox = nullptr;
    QScrollArea* m_scroll = nullptr;
    AppRowColumn* m_rows = nullptr;
    AppLazyRows* m_lazy = nullptr;
    std::shared_ptr<AppLazyHeights> m_heights;
    // Below the rows: "more", a failed page, or the end's space.
    QVBoxLayout* m_tailBox = nullptr;
    QList<Drawn> m_drawn;  // the rows placed: the answer's first ones
    qsizetype m_placeUpTo = 0;
    bool m_allPlaced = true;
    QString m_noticeKey, m_stateKey, m_tailKey, m_language;
    bool m_drawnOnce = false;
    // The first draw's rest waits for placeRest, a turn after the first rows are drawn.
    bool m_restLater = false;
    PartBuilder m_placeRest{this};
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
