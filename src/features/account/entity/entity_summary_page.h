// What the entity list and application pages share: both show the entity
// summary under a titled bar with a refresh action, and pushes reload them.
// Only the newest load counts, a reply after closing changes nothing, a first
// load's failure shows the error state and a reload's only a failure toast.
#pragma once

#include "core/async_util.h"
#include "core/controller/base_controller.h"
#include "core/json.h"
#include "core/rx.h"
#include "features/account/entity/entity_deps.h"
#include "services/account/verification/entity_flow.h"
#include "services/account/verification/entity_records.h"

#include <qcoro/qcorotask.h>

#include <any>
#include <functional>
#include <memory>

namespace zk {

class PageChrome;

class EntitySummaryPage : public BaseController {
    Q_OBJECT
public:
    ~EntitySummaryPage() override;

    void onInit() override;
    void onClose() override;

    const Rx<EntityPhase>& phase() const { return m_phase; }
    const Rx<QString>& error() const { return m_error; }
    const Rx<EntityInfo>& info() const { return m_info; }

    void load();
    QCoro::Task<> loadTask();
    // Opens the identity page and reloads once it is left.
    QCoro::Task<> goKycTask();
    // Applies a summary map and shows it.
    virtual void applySummary(const Json& value);

protected:
    // title: the bar's title, translated when the page opens.
    EntitySummaryPage(EntityDeps deps, std::function<QString()> title, QObject* parent);
    void say(const QString& text, MessageType type) const;
    // Opens a page and, once it is left, hands answered the value it closed
    // with, then reloads; nothing after this page closed.
    QCoro::Task<> visitThenReload(RouteId id, std::any argument, std::function<void(const std::any&)> answered = {});

    EntityDeps m_deps;
    std::unique_ptr<PageChrome> m_chrome;
    Rx<EntityPhase> m_phase{EntityPhase::loading};
    Rx<QString> m_error;
    Rx<EntityInfo> m_info;
    LoadGeneration m_loads;

private:
    std::function<QString()> m_title;
};

}  // namespace zk
