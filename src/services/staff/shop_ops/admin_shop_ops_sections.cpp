#include "services/staff/shop_ops/admin_shop_ops_sections.h"

namespace zk {

QString adminShopOpsGroupTitleKey(AdminShopOpsGroup group) {
    switch (group) {
        case AdminShopOpsGroup::fund:
            return QStringLiteral("shopops_group_fund");
        case AdminShopOpsGroup::rules:
            return QStringLiteral("shopops_group_rules");
        case AdminShopOpsGroup::orders:
            return QStringLiteral("shopops_group_orders");
        case AdminShopOpsGroup::data:
            break;
    }
    return QStringLiteral("shopops_group_data");
}

bool AdminShopOpsSections::add(AdminShopOpsSection section) {
    if (find(section.key)) return false;
    m_sections.append(std::move(section));
    return true;
}

const AdminShopOpsSection* AdminShopOpsSections::find(const QString& key) const {
    for (const AdminShopOpsSection& s : m_sections) {
        if (s.key == key) return &s;
    }
    return nullptr;
}

QList<AdminShopOpsSection> AdminShopOpsSections::visible(const std::optional<AdminShopOpsHome>& home) const {
    if (!home) return m_sections;
    QList<AdminShopOpsSection> out;
    for (const AdminShopOpsSection& s : m_sections) {
        if (home->sections.contains(s.gate())) out.append(s);
    }
    return out;
}

qint64 adminShopOpsBacklog(const AdminShopOpsSection& section, const std::optional<AdminShopOpsHome>& home) {
    if (!section.badge || !home) return 0;
    return home->backlog.value(*section.badge, 0);
}

}  // namespace zk
