// What a ShopPagedList shows: its cards in a ShopCardListView once there are
// any (with the caller's header above them and the footer of further pages
// below: a spinner, a retry, or a 16-point gap), else the busy logo while the
// first page loads, the error state with a retry when it failed, or the empty
// state "shopb_no_result". Scrolling near the end asks the list for more.
//
// Object names, after the key prefix: "_list" (the card list), "_more",
// "_more_error", "_list_error", "_list_empty"; the busy logo "shop_list_busy".
#pragma once

#include "core/clock.h"
#include "models/shop/common/shop_browse.h"
#include "services/shop/kit/shop_view_mode.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zk {

class ShopCardListView;
class ShopCardPictures;
class ShopPagedList;
struct ShopCategoryTree;

struct ShopPagedListViewArgs {
    ShopViewMode mode = ShopViewMode::thumb;
    QString keyPrefix = QStringLiteral("shop_list");
    QWidget* header = nullptr;  // the view takes it; shown above the cards
    ShopCardPictures* pictures = nullptr;
    const ShopCategoryTree* tree = nullptr;
    bool noImage = false;
    TimeSource time;  // the busy logo's delay and the spinners
    // A card's control over its corner (ShopCardListView::setActionOf); none: no controls.
    std::function<QWidget*(const ShopCardValue& card, QWidget* parent)> actionOf;
};

class ShopPagedListView : public QWidget {
    Q_OBJECT
public:
    ShopPagedListView(ShopPagedList& list, ShopPagedListViewArgs args, QWidget* parent = nullptr);

    // Null until the first cards are shown.
    ShopCardListView* cards() const { return m_cards; }

private:
    void sync();
    void syncFooter();

    ShopPagedList& m_list;
    ShopPagedListViewArgs m_args;
    QVBoxLayout* m_column = nullptr;
    QPointer<QWidget> m_state;  // busy, error or empty while no cards show
    ShopCardListView* m_cards = nullptr;
    enum class Footer { none, gap, more, error } m_footer = Footer::none;
};

}  // namespace zk
