// The cart page's view: the bar (back, title with the count, clear invalid),
// the groups by store and location with their lines, and the bottom bar with
// select all, the totals per unit and the checkout button. It redraws from the
// controller's state; pictures and logos come from the page's builders.
#pragma once

#include "core/clock.h"
#include "core/next_turn.h"
#include "core/rx.h"
#include "models/shop/common/shop_cart.h"

#include <QWidget>

#include <functional>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class ShopCartController;

struct ShopCartViewParts {
    // The line's cover picture, 64 by 64.
    std::function<QWidget*(const ShopCartItem& item, const ShopCartGroup& group, QWidget* parent)> cover;
    // The group's store logo, 24 by 24.
    std::function<QWidget*(const ShopCartGroup& group, QWidget* parent)> logo;
    // An amount in the danger-action colour: a unit price (semibold) or a total (bold, end-aligned).
    std::function<QWidget*(const ShopAmount& amount, bool total, QWidget* parent)> amount;
    // The line's quantity field; commit gets each quantity it settles on.
    std::function<QWidget*(const ShopCartItem& item, bool enabled, std::function<void(const QString&)> commit,
                           QWidget* parent)>
        qty;
    std::function<void()> back;
    TimeSource time;
};

class ShopCartView : public QWidget {
    Q_OBJECT
public:
    ShopCartView(ShopCartController& controller, ShopCartViewParts parts, bool asTab, QWidget* parent = nullptr);

private:
    void rebuild();
    void buildBar(QVBoxLayout* column);
    void buildBody(QVBoxLayout* column);
    QWidget* groupCard(const ShopCartGroup& group, QWidget* parent);
    QWidget* lineRow(const ShopCartItem& item, const ShopCartGroup& group, QWidget* parent);
    QWidget* bottomBar(QWidget* parent);

    ShopCartController& m_c;
    ShopCartViewParts m_parts;
    bool m_asTab;
    QVBoxLayout* m_column = nullptr;
    QWidget* m_content = nullptr;
    QScrollArea* m_scroll = nullptr;
    Rx<QString> m_title;
    NextTurn m_redraw{this, [this] { rebuild(); }};
};

}  // namespace zk
