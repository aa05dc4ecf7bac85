// One order of the merchant list: number and state, buyer, brief lines, the
// pay row with its total, the no-escrow mark, the deadline, and at most one
// action button (the order's primary action). Everything above the button is
// one tap area that opens the order.
//
// Object names: "shopm_ord_card_" + id, "shopm_ord_open_" + id,
// "shopm_ord_state_" + id, "shopm_ord_buyer_" + id, "shopm_ord_total_" + id,
// "shopm_ord_noescrow_" + id, "shopm_ord_deadline_" + id and the button
// "shopm_ord_act_" + id + "_" + action.
#pragma once

#include "core/clock.h"

#include <QFrame>

#include <functional>

namespace zk {

struct ShopOrderCard;
struct ShopOrderLineBrief;

struct ShopMOrderTileArgs {
    std::function<void()> onOpen;
    std::function<void(const QString& action)> onAct;
    bool busy = false;
    // A brief line's cover; none: no cover.
    std::function<QWidget*(const ShopOrderLineBrief&, const ShopOrderCard&, QWidget* parent)> cover;
    // The pay method's icon; none: no icon.
    std::function<QWidget*(const ShopOrderCard&, QWidget* parent)> payIcon;
    // The order's total in bold, right-aligned; none: its plain text.
    std::function<QWidget*(const ShopOrderCard&, QWidget* parent)> total;
    TimeSource time;
};

class ShopMOrderTile : public QFrame {
    Q_OBJECT
public:
    ShopMOrderTile(const ShopOrderCard& order, ShopMOrderTileArgs args, QWidget* parent = nullptr);
};

}  // namespace zk
