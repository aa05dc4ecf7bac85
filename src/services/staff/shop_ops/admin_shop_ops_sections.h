// The console's sections: every area that adds one registers it once at
// start-up, before any page exists; the console keeps those the server allows
// the operator, in four groups, with backlog badges. The first registration of
// a key wins.
#pragma once

#include "models/staff/shop_ops/shop_ops_records.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace zk {

// In the order the console shows them.
enum class AdminShopOpsGroup { fund, rules, orders, data };

QString adminShopOpsGroupTitleKey(AdminShopOpsGroup group);

struct AdminShopOpsSection {
    QString key;                        // also the "section" route argument and the rows' automation keys
    QString titleKey;
    std::optional<QString> permission;  // none: the key itself
    std::optional<QString> badge;       // the backlog entry of the row's count
    AdminShopOpsGroup group = AdminShopOpsGroup::orders;
    QString icon;
    std::function<QWidget*(QWidget* parent)> build;
    // Called when the console was asked to open the section and cannot.
    std::function<void()> drop;

    const QString& gate() const { return permission ? *permission : key; }
};

class AdminShopOpsSections {
public:
    // False, changing nothing, when the key is already there.
    bool add(AdminShopOpsSection section);
    const QList<AdminShopOpsSection>& all() const { return m_sections; }
    const AdminShopOpsSection* find(const QString& key) const;
    // With no summary every section (the server decides on each call), else
    // those whose gate the summary allows, in registration order.
    QList<AdminShopOpsSection> visible(const std::optional<AdminShopOpsHome>& home) const;

private:
    QList<AdminShopOpsSection> m_sections;
};

// The count on a section's row: 0 without a badge key, a summary or an entry.
qint64 adminShopOpsBacklog(const AdminShopOpsSection& section, const std::optional<AdminShopOpsHome>& home);

}  // namespace zk
