#include "services/staff/shop_ops/admin_shop_ops_builtin.h"

namespace zk {

namespace admin_shop_ops_builtin_detail {

void addIfBuilt(AdminShopOpsSections& sections, const char* key, const char* titleKey, const char* badge, const char* icon,
                const std::function<QWidget*(QWidget*)>& build, AdminShopOpsGroup group = AdminShopOpsGroup::orders,
                const char* permission = nullptr) {
    if (!build) return;
    AdminShopOpsSection s;
    if (permission) s.permission = QString::fromLatin1(permission);
    s.key = QString::fromLatin1(key);
    s.titleKey = QString::fromLatin1(titleKey);
    if (badge) s.badge = QString::fromLatin1(badge);
    s.group = group;
    s.icon = QString::fromLatin1(icon);
    s.build = build;
    sections.add(std::move(s));
}

}  // namespace admin_shop_ops_builtin_detail

void registerAdminShopOpsA2(AdminShopOpsSections& sections, const AdminShopOpsPages& pages) {
    namespace d = admin_shop_ops_builtin_detail;
    d::addIfBuilt(sections, "config", "admin_shopcfg_title", nullptr, "tune", pages.config, AdminShopOpsGroup::rules);
    d::addIfBuilt(sections, "export", "admin_shopexp_title", nullptr, "file_download_outlined", pages.exports,
                  AdminShopOpsGroup::data);
}

void registerAdminShopOpsA1(AdminShopOpsSections& sections, const AdminShopOpsPages& pages) {
    namespace d = admin_shop_ops_builtin_detail;
    d::addIfBuilt(sections, "fund", "shopops_sec_fund", "debt_pending", "account_balance", pages.fund,
                  AdminShopOpsGroup::fund);
    // The risk grant shows the merchants' credit too.
    d::addIfBuilt(sections, "credit", "shopops_sec_credit", nullptr, "verified_user", pages.credit,
                  AdminShopOpsGroup::orders, "risk");
}

void registerAdminShopOpsB(AdminShopOpsSections& sections, const AdminShopOpsPages& pages) {
    namespace d = admin_shop_ops_builtin_detail;
    d::addIfBuilt(sections, "orders", "shopops_sec_orders", nullptr, "list_alt", pages.orders);
    d::addIfBuilt(sections, "qr", "shopops_sec_qr", "qr_pending", "qr_code", pages.qr);
    d::addIfBuilt(sections, "risk", "shopops_sec_risk", nullptr, "security", pages.risk);
    d::addIfBuilt(sections, "rules", "shopops_sec_rules", nullptr, "toll", pages.rules, AdminShopOpsGroup::rules);
    d::addIfBuilt(sections, "dash", "shopops_sec_dash", nullptr, "insights", pages.dash, AdminShopOpsGroup::data);
}

void registerAdminShopOpsBcast(AdminShopOpsSections& sections, const AdminShopOpsBcastPage& page) {
    if (!page.build) return;
    AdminShopOpsSection s;
    s.key = QStringLiteral("bcast");
    s.titleKey = QStringLiteral("shop_bcast_admin_title");
    s.group = AdminShopOpsGroup::data;
    s.icon = QStringLiteral("campaign");
    s.build = page.build;
    s.drop = page.drop;
    sections.add(std::move(s));
}

void registerAdminShopOpsSections(AdminShopOpsSections& sections, const AdminShopOpsPages& pages,
                                  const AdminShopOpsBcastPage& bcast) {
    registerAdminShopOpsA2(sections, pages);
    registerAdminShopOpsA1(sections, pages);
    registerAdminShopOpsB(sections, pages);
    registerAdminShopOpsBcast(sections, bcast);
}

}  // namespace zk
