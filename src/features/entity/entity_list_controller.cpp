/*
 * Loads the entity summary into reactive state and opens the pages reached from the list. Opening,
 * closing and live updates frame its life: onInit hooks up the live updates and page chrome and
 * starts the first load, onClose undoes the live hook and drops replies still under way. Each
 * visit to another page ends in a fresh load, so changes made there show up on return.
 */
#include "features/entity/entity_list_controller.h"

#include "core/controller/action_item.h"
#include "core/translator.h"
#include "features/entity/entity_summary_load.h"
#include "layout/page_chrome.h"
#include "layout/shell_controller.h"
#include "repositories/kyc/entity_repository.h"
#include "services/verification/verify_live_pages.h"

#include <QPointer>

namespace zk {

EntityListController::EntityListController(EntityDeps deps, QObject* parent)
    : BaseController(parent), m_deps(std::move(deps)) {
    // Reads m_deps, since deps has been moved from by now. Without a shell there is no chrome, and
    // onInit skips title and actions.
    if (m_deps.shell) m_chrome = m_deps.shell->pageChrome();
}

EntityListController::~EntityListController() = default;

void EntityListController::onInit() {
    BaseController::onInit();
    if (m_deps.live) m_deps.live->add(VerifyPage::entity, this, [this] { load(); });
    if (m_chrome) {
        m_chrome->enterPage();
        m_chrome->setTitle(zk::tr(QStringLiteral("entity_title")));
        // The chrome keeps this action, so it holds a guarded pointer in case it is triggered
        // after the controller is gone.
        QPointer<EntityListController> self(this);
        m_chrome->setActions({ActionItem(m_deps.refreshIcon, [self] {
            if (self) self->load();
        }, zk::tr(QStringLiteral("refresh")))});
    }
    load();
}

void EntityListController::onClose() {
    if (m_deps.live) m_deps.live->remove(this);
    m_loads.invalidate();  // a reply in flight is dropped
    BaseController::onClose();
}

// The limit is exclusive: with a max of 3, used 2 allows another and used 3 does not.
bool EntityListController::canAdd() const {
    const EntityInfo& i = m_info.get();
    return !i.internal && i.kycOk && i.limit.used < i.limit.max;
}

// A missing identity check is named before a full limit when both apply.
QString EntityListController::addWhy() const {
    const EntityInfo& i = m_info.get();
    if (!i.kycOk) return zk::tr(QStringLiteral("entity_need_kyc"));
    if (i.limit.used >= i.limit.max)
        return zk::tr(QStringLiteral("entity_limit_full"), {{QStringLiteral("used"), QString::number(i.limit.used)},
                                                             {QStringLiteral("max"), QString::number(i.limit.max)}});
    return {};
}

void EntityListController::say(const QString& text, MessageType type) const {
    if (m_deps.say) m_deps.say(text, type);
    else SnackbarUtil::say(text, type);
}

void EntityListController::load() { launch(loadTask()); }

QCoro::Task<> EntityListController::loadTask() {
    auto loading = loadEntitySummary({this, m_deps.repo, &m_loads, &m_phase, &m_error,
                                      [this](const Json& value) {
                                          // The data is set before the phase, so whoever reacts to
                                          // ready finds the new info in place.
                                          m_info = EntityInfo::fromJson(value);
                                          m_phase = EntityPhase::ready;
                                      },
                                      [this](const QString& text) { say(text, MessageType::fail); }});
    co_await loading;
}

void EntityListController::onAdd() {
    // Checked again here, so a call while adding is not allowed does nothing.
    if (!canAdd()) return;
    launch(openTask(EntityTarget{}));
}

void EntityListController::onOpenApp(const EntityApp& app) { launch(openTask(EntityTarget{app.entityid, app.lineid})); }

void EntityListController::onOpenLine(const EntityLine& line) {
    launch(openTask(EntityTarget{QStringLiteral("0"), line.lineid}));
}

QCoro::Task<> EntityListController::openTask(EntityTarget target) {
    QPointer<EntityListController> self(this);
    if (m_deps.openAndWait) {
        auto visiting = m_deps.openAndWait(RouteId::mainEntityApp, std::any(target));
        co_await visiting;
    }
    // The controller may have been destroyed or closed during the visit, so the pointer is tested
    // before any member is touched. Without openAndWait the task goes straight to the reload.
    if (!self || isClosed()) co_return;
    auto loading = loadTask();
    co_await loading;
}

void EntityListController::onGoKyc() { launch(goKycTask()); }

QCoro::Task<> EntityListController::goKycTask() {
    QPointer<EntityListController> self(this);
    if (m_deps.openAndWait) {
        auto visiting = m_deps.openAndWait(RouteId::mainIdentityVerify, {});
        co_await visiting;
    }
    // The reload after the visit picks up a changed kycOk, which canAdd and addWhy depend on.
    if (!self || isClosed()) co_return;
    auto loading = loadTask();
    co_await loading;
}

}  // namespace zk
