// The console's own sections, registered at start-up in a fixed order: the
// configuration and export sections, the fund and credit sections, then the
// order, claim and risk sections (with fee rules and statistics), then the
// broadcasts. A section is registered once its page exists.
#pragma once

#include "services/staff/shop_ops/admin_shop_ops_sections.h"

#include <functional>

class QWidget;

namespace zk {

// The broadcasts' page and the hook that forgets the broadcast a push asked for.
struct AdminShopOpsBcastPage {
    std::function<QWidget*(QWidget* parent)> build;
    std::function<void()> drop;
};

// The pages of the built-in sections; an unset one leaves its section out.
struct AdminShopOpsPages {
    std::function<QWidget*(QWidget* parent)> orders;
    std::function<QWidget*(QWidget* parent)> qr;
    std::function<QWidget*(QWidget* parent)> risk;
    std::function<QWidget*(QWidget* parent)> dash;
    std::function<QWidget*(QWidget* parent)> fund = {};
    std::function<QWidget*(QWidget* parent)> credit = {};
    std::function<QWidget*(QWidget* parent)> exports = {};  // the data exports
    std::function<QWidget*(QWidget* parent)> rules = {};
    std::function<QWidget*(QWidget* parent)> config = {};
};

// Configuration, then the data exports.
void registerAdminShopOpsA2(AdminShopOpsSections& sections, const AdminShopOpsPages& pages);
// Fund (all stores, badged with the open debts), then credit, which shows under the grant "risk".
void registerAdminShopOpsA1(AdminShopOpsSections& sections, const AdminShopOpsPages& pages);
// Orders, payment-code claims, risk cases, fee rules and the statistics dashboard.
void registerAdminShopOpsB(AdminShopOpsSections& sections, const AdminShopOpsPages& pages);
// The broadcasts, in the data group, without a backlog.
void registerAdminShopOpsBcast(AdminShopOpsSections& sections, const AdminShopOpsBcastPage& page);
// All four, in their order.
void registerAdminShopOpsSections(AdminShopOpsSections& sections, const AdminShopOpsPages& pages,
                                  const AdminShopOpsBcastPage& bcast = {});

}  // namespace zk
