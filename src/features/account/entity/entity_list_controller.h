// "/main/entity_verify": the user's legal entities ("lines") and open
// applications with the quota; each opens the application page, and a new
// application starts there while the quota allows.
#pragma once

#include "features/account/entity/entity_summary_page.h"

namespace zk {

class EntityListController : public EntitySummaryPage {
    Q_OBJECT
public:
    explicit EntityListController(EntityDeps deps, QObject* parent = nullptr);

    // Not internal, identity verified and below the quota.
    bool canAdd() const;
    // Why the add button is off (translated), "" when it is not.
    QString addWhy() const;

    // Intents.
    void onAdd();
    void onOpenApp(const EntityApp& app);
    void onOpenLine(const EntityLine& line);
    void onGoKyc();

    // Opens the application page and reloads once it is left.
    QCoro::Task<> openTask(EntityTarget target);
};

}  // namespace zk
