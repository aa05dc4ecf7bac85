/*
 * Answers taps on the entity list by running page visits as tasks that end in a reload. Whether a
 * new application may start is read from the last summary applied to m_info.
 */
#include "features/account/entity/entity_list_controller.h"

#include "core/text/count_text.h"
#include "core/translator.h"

#include <QPointer>

namespace zk {

EntityListController::EntityListController(EntityDeps deps, QObject* parent)
    : EntitySummaryPage(std::move(deps), [] { return zk::tr(QStringLiteral("entity_title")); }, parent) {}

bool EntityListController::canAdd() const {
    const EntityInfo& i = m_info.get();
    return !i.internal && i.kycOk && i.limit.used < i.limit.max;
}

QString EntityListController::addWhy() const {
    // Identity is checked first, so a user without it who is also at the limit, say 3 of 3, hears
    // only about identity. An internal account gets no reason of its own; the list view shows it a
    // notice instead.
    const EntityInfo& i = m_info.get();
    if (!i.kycOk) return zk::tr(QStringLiteral("entity_need_kyc"));
    if (i.limit.used >= i.limit.max)
        return zk::trCount(QStringLiteral("entity_limit_full"), i.limit.max,
                           {{QStringLiteral("used"), QString::number(i.limit.used)}}, QStringLiteral("max"));
    return {};
}

void EntityListController::onAdd() {
    if (!canAdd()) return;
    launch(openTask(EntityTarget{}));
}

void EntityListController::onOpenApp(const EntityApp& app) { launch(openTask(EntityTarget{app.entityid, app.lineid})); }

void EntityListController::onOpenLine(const EntityLine& line) {
    launch(openTask(EntityTarget{QStringLiteral("0"), line.lineid}));
}

QCoro::Task<> EntityListController::openTask(EntityTarget target) {
    return visitThenReload(RouteId::mainEntityApp, std::any(std::move(target)));
}

void EntityListController::onGoKyc() { launch(goKycTask()); }

}  // namespace zk
