// The buyer's order page: the bar (back, title) and the body, in this order of
// precedence: the feature-off panel, not found, the busy logo, the full error
// with retry, then the order in one column pulled to refresh: the inline
// error of a failed reload, status, the no-escrow warning, pickup codes,
// fulfilments, timeline, goods, amounts, pay plan, address, order information,
// invoice and the action bar stacked. It paints shopOrderDetailSections.
//
// Object names: "shop_order_detail_view", "shop_order_back", "shop_order_off",
// "shop_order_not_found", "shop_order_loading", "shop_order_error",
// "shop_order_error_inline", "shop_order_body", "shop_order_status",
// "shop_order_noescrow", "shop_order_pickup_qr_<fulfilid>",
// "shop_order_pickup_code", "shop_order_fulfil_<fulfilid>",
// "shop_order_fulfil_state_<fulfilid>", "shop_order_track_<no>",
// "shop_order_track_copy_<no>", "shop_order_track_open_<no>",
// "shop_order_parcel_<parcelid>_<lineid>", "shop_order_courier_phone_<fulfilid>",
// "shop_order_eta_<fulfilid>", "shop_order_timeline", "shop_order_lines",
// "shop_order_line_<lineid>", "shop_order_amounts", "shop_order_amt_<id>",
// "shop_order_pay_rows", "shop_order_pay_state_<payid>", "shop_order_addr",
// "shop_order_addr_hint", "shop_order_addr_full", "shop_order_addr_loading",
// "shop_order_addr_masked", "shop_order_addr_name", "shop_order_addr_place",
// "shop_order_info", "shop_order_no", "shop_order_no_copy", "shop_order_invoice",
// "shop_order_invoice_state", "shop_order_invoice_apply".
#pragma once

#include "core/clock.h"
#include "core/next_turn.h"
#include "core/rx.h"
#include "models/shop/common/shop_amount.h"
#include "models/shop/common/shop_media.h"
#include "models/shop/order/shop_order.h"

#include <QList>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class ShopOrderDetailController;
struct ShopOrderDetailSections;
struct ShopOrderFulfilView;
struct ShopOrderLineView;

enum class ShopOrderAmountLook { plain, minus, payable, due };

struct ShopOrderDetailViewParts {
    // A line's cover, 48 points square, owned by the order's merchant.
    std::function<QWidget*(const ShopMedia& cover, const QString& merchantid, const QString& title, QWidget* parent)>
        cover;
    std::function<QWidget*(const ShopAmount& amount, ShopOrderAmountLook look, QWidget* parent)> amount;
    // The pay method's icon of a pay row.
    std::function<QWidget*(int method, QWidget* parent)> payIcon;
    // The order's action bar, stacked; onDone reloads the order.
    std::function<QWidget*(const ShopOrderCard& card, std::function<QCoro::Task<>()> onDone, QWidget* parent)> actionBar;
    // The save and send entries under a pickup code's card.
    std::function<QList<QWidget*>(QWidget* capture, QString fileName, QString keyPrefix)> qrEntries;
    std::function<void()> back;
    TimeSource time;
};

class ShopOrderDetailView : public QWidget {
    Q_OBJECT
public:
    ShopOrderDetailView(ShopOrderDetailController& controller, ShopOrderDetailViewParts parts, QWidget* parent = nullptr);

    QScrollArea* scroll() const { return m_scroll; }

private:
    void rebuild();
    void buildOrder(QVBoxLayout* column);
    QWidget* statusPanel(const ShopOrderDetailSections& s, QWidget* parent);
    void addPickups(const ShopOrderDetailSections& s, QVBoxLayout* list, QWidget* parent);
    QWidget* fulfilCard(const ShopOrderFulfilView& f, QWidget* parent);
    QWidget* timelineCard(const ShopOrderDetailSections& s, QWidget* parent);
    QWidget* linesCard(const ShopOrderDetailSections& s, QWidget* parent);
    QWidget* lineRow(const ShopOrderLineView& line, QWidget* parent);
    QWidget* amountsCard(const ShopOrderDetailSections& s, QWidget* parent);
    QWidget* payCard(const ShopOrderDetailSections& s, QWidget* parent);
    QWidget* addressCard(const ShopOrderDetailSections& s, QWidget* parent);
    QWidget* infoCard(const ShopOrderDetailSections& s, QWidget* parent);
    QWidget* invoiceCard(const ShopOrderDetailSections& s, QWidget* parent);

    ShopOrderDetailController& m_c;
    ShopOrderDetailViewParts m_parts;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_body = nullptr;
    QScrollArea* m_scroll = nullptr;
    Rx<QString> m_title;
    NextTurn m_redraw{this, [this] { rebuild(); }};
};

}  // namespace zk
