// The checkout page's view: the address card, one card per store (lines,
// promotions, warnings, delivery, pay option, points, note, amounts), the
// platform offers and the totals, over a bottom bar with the submit (or, for a
// guest, the login) button; the pay option and coupon sheets it opens.
//
// Object names: "shop_checkout_view", "shop_checkout_back", "shop_checkout_list",
// "shop_checkout_busy", "shop_checkout_empty", "shop_checkout_error",
// "shop_checkout_addr", "shop_checkout_addr_pick", "shop_checkout_addr_name",
// "shop_checkout_guest_hint", "shop_checkout_submit", "shop_checkout_login",
// "shop_checkout_platform", "shop_checkout_plat", "shop_checkout_plat_amount",
// "shop_checkout_totals", "shop_checkout_total_points"; per store (key
// "merchantid:locationid") "shop_checkout_store_", "_warn_", "_dlv_", "_range_",
// "_pay_", "_price_", "_pts_", "_pts_cap_", "_pts_input_", "_note_", "_goods_",
// "_ship_", "_discount_", "_subsidy_", "_pts_used_", "_payable_", "_coupon_",
// "_total_", "_pay_row_" (the chosen option's icon and price) and
// "shop_checkout_line_" + the item id (or productid).
#pragma once

#include "core/next_turn.h"
#include "models/shop/common/shop_amount.h"
#include "features/shop/cart/shop_checkout_controller.h"
#include "models/shop/common/shop_cart.h"
#include "widgets/part_builder.h"

#include <QColor>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class ShopCheckoutController;

struct ShopCheckoutViewParts {
    // An amount as the shop shows it.
    std::function<QWidget*(const ShopAmount& amount, double size, bool bold, const QColor& color, QWidget* parent)> amount;
    // The round icon of a pay option's method (method 2 alone: the points icon); none: rows go without.
    std::function<QWidget*(const ShopPayOption& option, QWidget* parent)> payIcon;
};

// Below 1000 "999 m", else whole kilometres and the hundreds digit: "1.9 km".
QString shopDistText(qint64 metres);
// bps as a percentage: 5000 "50%", 1250 "12.50%", 1205 "12.05%".
QString shopBpsText(qint64 bps);

class ShopCheckoutView : public QWidget {
    Q_OBJECT
public:
    ShopCheckoutView(ShopCheckoutController& page, ShopCheckoutViewParts parts, QWidget* parent = nullptr);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    QWidget* body();
    void fillList();
    // The waiting cards in reach of the view built now; all: the first waiting
    // one, as a later part. Whether any is still waiting.
    bool buildStores(bool all);
    QWidget* bottomBar();
    QWidget* addressCard(QWidget* parent);
    QWidget* storeCard(const ShopCheckoutStore& store, QWidget* parent);
    QWidget* platformCard(QWidget* parent);
    QWidget* totalsCard(QWidget* parent);
    QWidget* guestGroup(const ShopCartGroup& group, QWidget* parent);
    QWidget* amountOf(const ShopAmount& amount, double size, bool bold, const QColor& color, QWidget* parent) const;
    QWidget* payIconOf(const ShopPayOption& option, QWidget* parent) const;

    ShopCheckoutController& m_page;
    ShopCheckoutViewParts m_parts;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    QWidget* m_bar = nullptr;
    // The list is kept across previews (it keeps its scroll place); a store's card is built when it comes near
    // the view, the others on later turns: the first frame of many stores waits for the cards it shows only.
    struct StoreSlot {
        QString key;
        QPointer<QWidget> widget;
        bool built = false;
    };
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_list = nullptr;
    QList<StoreSlot> m_stores;
    PartBuilder m_fill{this};  // builds the waiting cards over later turns
    NextTurn m_redraw{this, [this] { rebuild(); }};
    QHash<QString, QPixmap> m_icons;  // drawn once per icon and size
};

}  // namespace zk
