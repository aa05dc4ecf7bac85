// The console's page of one order: its head, facts, delivery address state
// and invoice block, lines, payments, funds with their adjustments, refunds and
// disputes, and the forced refund when it can be started. Pulled down it loads
// again without the busy logo; a failure then shows above the kept detail.
//
// Object names: "shopops_ordd_view", "shopops_ordd_list", "shopops_ordd_error",
// "shopops_ordd_refresh_error", "shopops_startable_warn", "shopops_acts_unknown",
// "shopops_ordd_head", "shopops_ordd_risk", "shopops_ordd_payable", "shopops_ordd_addr",
// "shopops_ordd_addr_hint", "shopops_ordd_addr_view", "admin_shopinv_block",
// "admin_shopinv_block_state", "admin_shopinv_block_masked", "admin_shopinv_block_file",
// "admin_shopinv_open", "shopops_ordd_lines", "shopops_ordd_pays",
// "shopops_ordd_adjusts_unknown", "shopops_fund_<id>", "shopops_fund_r_<id>",
// "shopops_fund_inflight_<id>", "shopops_fund_adjust_<id>", "shopops_adj_<id>",
// "shopops_adj_state_<id>", "shopops_ordd_refund_<id>", "shopops_ordd_dispute_<id>",
// "shopops_ordd_force_refund", "shopops_ordd_refund_no_unit", "admin_shop_ops_denied_orders".
#pragma once

#include "services/staff/shop_ops/ui/admin_shop_order_card.h"
#include "widgets/part_builder.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <vector>

class QScrollArea;
class QVBoxLayout;

namespace zk {

class ShopOpsOrderController;

// Each distinct amount of a unit formatted once: an order's funds show the
// same few values on every card, and its lines often repeat a price.
class ShopOpsAmountLines {
public:
    AdminShopOpsAmountLine of(const ShopOpsUnit& unit, const QString& minor);
    void clear() { m_units.clear(); }

private:
    struct Unit {
        ShopOpsUnit unit;
        QHash<QString, AdminShopOpsAmountLine> byMinor;
    };
    std::vector<Unit> m_units;
};

class ShopOpsOrderView : public QWidget {
    Q_OBJECT
public:
    explicit ShopOpsOrderView(ShopOpsOrderController* controller, QWidget* parent = nullptr);

    // Builds the page's body now (the page rebuilds on every change): what
    // about two screens show at once, the parts below over the turns after.
    void rebuild();
    // Every part of the body is made: none is left for later.
    bool complete() const { return m_parts.isEmpty(); }

private:
    // A part of the page below its top: it makes its rows.
    using Part = std::function<QList<QWidget*>()>;
    void later(Part make);
    // The parts that fill the page's first screen made now, the rest over the
    // turns after.
    void makeParts();
    void addRows(const QList<QWidget*>& rows);
    QWidget* fundCard(ShopOpsOrderController* c, const AdminShopOrderFund& f);
    QWidget* adjustLine(const AdminShopFundAdjust& a);

    QPointer<ShopOpsOrderController> m_controller;
    QVBoxLayout* m_frame = nullptr;  // the busy, failed and denied states
    QScrollArea* m_scroll = nullptr;
    QVBoxLayout* m_body = nullptr;
    QList<Part> m_parts;
    QList<QWidget*> m_made;  // a turn's rows, added at its end
    PartBuilder m_more{this};
    ShopOpsAmountLines m_amounts;
};

}  // namespace zk
