// "/main/entity_verify": the user's legal entities ("lines") and open
// applications with the quota; each opens the application page, and a new
// application starts there while the quota allows.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/rx.h"
#include "features/entity/entity_deps.h"
#include "services/verification/entity_flow.h"
#include "services/verification/entity_records.h"

#include <memory>

namespace zk {

class PageChrome;

class EntityListController : public BaseController {
    Q_OBJECT
public:
    explicit EntityListController(EntityDeps deps, QObject* parent = nullptr);
    ~EntityListController() override;

    void onInit() override;
    void onClose() override;

    const Rx<EntityPhase>& phase() const { return m_phase; }
    const Rx<QString>& error() const { return m_error; }
    const Rx<EntityInfo>& info() const { return m_info; }

    // Not internal, identity verified and below the quota.
    bool canAdd() const;
    // Why the add button is off (translated), "" when it is not.
    QString addWhy() const;

    // Intents.
    void load();
    void onAdd();
    void onOpenApp(const EntityApp& app);
    void onOpenLine(const EntityLine& line);
    void onGoKyc();

    QCoro::Task<> loadTask();
    // Opens the application page and reloads once it is left.
    QCoro::Task<> openTask(EntityTarget target);
    QCoro::Task<> goKycTask();

private:
    void say(const QString& text, MessageType type) const;

    EntityDeps m_deps;
    std::unique_ptr<PageChrome> m_chrome;
    Rx<EntityPhase> m_phase{EntityPhase::loading};
    Rx<QString> m_error;
    Rx<EntityInfo> m_info;
    LoadGeneration m_loads;
};

}  // namespace zk
