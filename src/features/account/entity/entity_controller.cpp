/*
 * Runs the page of one entity application or line: it derives what to show from the loaded summary
 * and the target, and carries out commit, discard, cancel and renew. Nothing derived is stored;
 * app() and line() look up the current summary on every call, and the other getters build on them.
 * Actions check their conditions, ask for confirmation, check again, and then send the request
 * with m_busy set. Their outcome comes back as a new summary or a reload, and the target is moved
 * when the application's id changes.
 */
#include "features/account/entity/entity_controller.h"

#include "core/text/count_text.h"
#include "core/translator.h"
#include "repositories/account/kyc/entity_repository.h"

#include <QPointer>

namespace zk {

// Numbers other than 1 and 2 get the review title, so callers have to pass 1 to 3 for a meaningful
// result.
QString entityStepTitle(int n) {
    if (n == 1) return zk::tr(QStringLiteral("entity_step_kyc"));
    if (n == 2) return zk::tr(QStringLiteral("entity_step_doc"));
    return zk::tr(QStringLiteral("entity_step_review"));
}

EntityController::EntityController(EntityDeps deps, EntityTarget target, QObject* parent)
    : EntitySummaryPage(std::move(deps), [] { return zk::tr(QStringLiteral("entity_app_title")); }, parent),
      m_target(std::move(target)) {}

// --- derived values

std::optional<EntityApp> EntityController::app() const {
    const EntityInfo& i = m_info.get();
    const EntityTarget& t = m_target.get();
    // The id is tried first. The id "0" stands for no application chosen yet, and then the line's
    // open application is taken if it has one; another id that isn't found gives no application.
    if (std::optional<EntityApp> a = i.appOf(t.entityid)) return a;
    if (t.entityid == QLatin1String("0")) return i.openOfLine(t.lineid);
    return std::nullopt;
}

std::optional<EntityLine> EntityController::line() const {
    // The application's own lineid goes before the target's, which may lag behind until
    // applySummary aligns it.
    const std::optional<EntityApp> a = app();
    return m_info.get().lineOf(a ? a->lineid : m_target.get().lineid);
}

// True when the target isn't a new one and the summary knows neither its application nor its line.
bool EntityController::gone() const { return !m_target.get().isNew() && !app() && !line(); }

QList<EntityStep> EntityController::steps() const { return entityStepsOf(app(), m_info.get().kycOk); }

bool EntityController::showSteps() const { return app() || m_target.get().isNew(); }

EntityPrimary EntityController::primary() const {
    if (!showSteps()) return EntityPrimary::none;
    const std::optional<EntityApp> a = app();
    // Without an application the target is a new one, as showSteps has passed, and counts as
    // editable.
    return entityPrimaryOf(steps(), a ? a->editable : true);
}

bool EntityController::canEditDoc() const {
    if (m_target.get().isNew()) return true;
    const std::optional<EntityApp> a = app();
    return a && a->editable;
}

bool EntityController::canDiscard() const {
    const std::optional<EntityApp> a = app();
    return a && a->editable;
}

bool EntityController::canCancel() const {
    const std::optional<EntityLine> l = line();
    return l && l->state == 1;
}

EntityRenewKind EntityController::renewKind() const {
    const std::optional<EntityLine> l = line();
    // An existing application hides renewal, since the page then deals with that application.
    // Without one, a line in state 1 offers renew if canRenew allows it, and a line in another
    // state offers recert.
    if (!l || app()) return EntityRenewKind::none;
    if (l->state == 1) return l->canRenew ? EntityRenewKind::renew : EntityRenewKind::none;
    return EntityRenewKind::recert;
}

bool EntityController::stepTappable(const EntityStep& step) const {
    const QString& s = step.status;
    // A locked step accepts the tap so that onStepTap can name the step that has to come first.
    if (s == QLatin1String("locked")) return true;
    if (s == QLatin1String("todo") || s == QLatin1String("redo")) return step.step == 2 ? canEditDoc() : true;
    if (s == QLatin1String("done")) return step.step == 2 && canEditDoc();
    return false;
}

// --- helpers

QCoro::Task<bool> EntityController::ask(QString title, QString content, QString confirmText, bool danger) const {
    // With no confirm handler the answer is no, so an action that needs confirmation doesn't run.
    if (!m_deps.confirm) co_return false;
    auto asking = m_deps.confirm(std::move(title), std::move(content), std::move(confirmText), danger);
    const bool yes = co_await asking;
    co_return yes;
}

void EntityController::applySummary(const Json& value) {
    m_loads.invalidate();  // an action's summary beats a slower load
    m_info = EntityInfo::fromJson(value);
    if (const std::optional<EntityApp> a = app()) {
        const EntityTarget& t = m_target.get();
        if (a->entityid != t.entityid || a->lineid != t.lineid) m_target = EntityTarget{a->entityid, a->lineid};
    }
    m_phase = EntityPhase::ready;
}

// --- intents

void EntityController::onPrimary() {
    if (m_busy.get()) return;
    switch (primary()) {
    case EntityPrimary::goKyc: goKyc(); break;
    case EntityPrimary::fillDoc:
    case EntityPrimary::editDoc: goDoc(); break;
    case EntityPrimary::commit: onCommit(); break;
    case EntityPrimary::none: break;
    }
}

void EntityController::goKyc() { launch(goKycTask()); }


void EntityController::goDoc() {
    if (m_busy.get()) return;
    launch(goDocTask());
}

QCoro::Task<> EntityController::goDocTask() {
    if (m_busy.get()) co_return;
    const std::optional<EntityApp> a = app();
    const std::optional<EntityLine> l = line();
    const EntityDocArgs args = EntityDocArgs::of(m_info.get(), a, l);
    auto visiting = visitThenReload(RouteId::mainEntityDoc, std::any(args), [this, lineid = args.lineid](const std::any& result) {
        // The pointer form of any_cast gives null for another type instead of throwing. A visit
        // that ends without a saved id, or with an empty one or "0", leaves target and error as
        // they were.
        const QString* saved = std::any_cast<QString>(&result);
        if (!saved || saved->isEmpty() || *saved == QLatin1String("0")) return;
        m_actionError = QString();
        m_target = EntityTarget{*saved, lineid};
    });
    co_await visiting;
}

QCoro::Task<bool> EntityController::run(QCoro::Task<Result> call, QString okKey, EntityAction action) {
    // The controller can be destroyed or closed while a request is awaited. After such a wait self
    // and isClosed are checked before a member is touched, in the catch block as well.
    QPointer<EntityController> self(this);
    m_busy = true;
    m_actionError = QString();
    bool ok = false;
    try {
        const Result r = co_await call;
        if (!self || isClosed()) co_return false;
        if (!r.isSuccess()) {
            m_actionError = entityErrorText(r, action);
            auto loading = loadTask();
            // After a failure the page is loaded again to show the present state; ok stays false,
            // so the caller doesn't go on as if the action had worked.
            co_await loading;
        } else {
            ok = true;
            say(zk::tr(okKey), MessageType::success);
            // A body that is an object is taken as the new summary and saves a load; otherwise the
            // summary is fetched.
            if (r.value() && r.value()->is_object()) {
                applySummary(*r.value());
            } else {
                auto loading = loadTask();
                co_await loading;
            }
        }
    } catch (...) {
        // An exception must not leave the page busy, as the actions return early while m_busy is
        // set.
        if (self && !isClosed()) m_busy = false;
        throw;
    }
    if (self && !isClosed()) m_busy = false;
    co_return ok;
}

void EntityController::onCommit() {
    if (m_busy.get() || !app()) return;
    launch(commitTask());
}

QCoro::Task<> EntityController::commitTask() {
    const std::optional<EntityApp> a = app();
    if (m_busy.get() || !a) co_return;
    QPointer<EntityController> self(this);
    auto asking = ask(zk::tr(QStringLiteral("entity_commit")), zk::tr(QStringLiteral("entity_commit_desc")),
                      zk::tr(QStringLiteral("entity_commit")), false);
    const bool yes = co_await asking;
    // The dialog may stay open for long, so the state is checked again after it. The application
    // was copied before the question, so the one sent is the one that was current when the user
    // was asked.
    if (!yes || !self || isClosed() || m_busy.get()) co_return;
    auto running = run(m_deps.repo->commit(a->entityid), QStringLiteral("entity_submitted"), EntityAction::commit);
    co_await running;
}

void EntityController::onDiscard() {
    if (m_busy.get() || !canDiscard()) return;
    launch(discardTask());
}

QCoro::Task<> EntityController::discardTask() {
    const std::optional<EntityApp> a = app();
    if (m_busy.get() || !a || !a->editable) co_return;
    QPointer<EntityController> self(this);
    auto asking = ask(zk::tr(QStringLiteral("entity_discard_title")), zk::tr(QStringLiteral("entity_discard_desc")),
                      zk::tr(QStringLiteral("delete")), true);
    const bool yes = co_await asking;
    if (!yes || !self || isClosed() || m_busy.get()) co_return;
    auto running = run(m_deps.repo->discard(a->entityid), QStringLiteral("entity_discarded"), EntityAction::discard);
    const bool ok = co_await running;
    // After a failed discard the target stays, so the user remains on the application.
    if (!ok || !self || isClosed()) co_return;
    // The copied lineid is needed here, since the application itself may be gone from the summary.
    // If its line still exists, the target becomes that line with id "0"; otherwise nothing is
    // left to show and the page goes back.
    if (m_info.get().lineOf(a->lineid)) {
        m_target = EntityTarget{QStringLiteral("0"), a->lineid};
        co_return;
    }
    if (m_deps.back) m_deps.back({});
}

void EntityController::onCancel() {
    if (m_busy.get() || !canCancel()) return;
    launch(cancelTask());
}

QCoro::Task<> EntityController::cancelTask() {
    const std::optional<EntityLine> l = line();
    if (m_busy.get() || !l || l->state != 1) co_return;
    // A line with an open application is refused before the question is asked, with an error on
    // the page instead of a dialog.
    if (m_info.get().openOfLine(l->lineid)) {
        m_actionError = zk::tr(QStringLiteral("entity_err_line_busy"));
        co_return;
    }
    QPointer<EntityController> self(this);
    auto asking = ask(zk::tr(QStringLiteral("entity_cancel_title")), entityCancelBody(l->stores),
                      zk::tr(QStringLiteral("entity_cancel_verb")), true);
    const bool yes = co_await asking;
    if (!yes || !self || isClosed() || m_busy.get()) co_return;
    m_busy = true;
    m_actionError = QString();
    try {
        // Stays empty when there is no stepUp handler. An empty result is neither a success nor an
        // error: no message is set and the summary is simply reloaded.
        std::optional<Result> r;
        if (m_deps.stepUp) {
            auto verifying = m_deps.stepUp(EntityRepository::cancelPath(), Json{{"lineid", toStd(l->lineid)}});
            r = co_await verifying;
        }
        if (!self || isClosed()) co_return;
        if (r && !r->isSuccess()) m_actionError = entityErrorText(*r, EntityAction::cancel);
        if (r && r->isSuccess()) say(zk::tr(QStringLiteral("entity_cancelled")), MessageType::success);
        // The body counts as a summary only if it is an object holding "kyc_ok"; another
        // successful answer leads to a reload, so that applySummary doesn't replace the page's
        // data with something else.
        if (r && r->isSuccess() && r->value() && r->value()->is_object() && r->value()->contains("kyc_ok")) {
            applySummary(*r->value());
        } else {
            auto loading = loadTask();
            co_await loading;
        }
    } catch (...) {
        if (self && !isClosed()) m_busy = false;
        throw;
    }
    if (self && !isClosed()) m_busy = false;
}

void EntityController::onRenew() {
    if (m_busy.get()) return;
    const EntityInfo& i = m_info.get();
    if (!i.kycOk) {
        say(zk::tr(QStringLiteral("entity_need_kyc")), MessageType::warn);
        return;
    }
    // The limit applies to recert alone: with 5 of 5 used it stops here, with 4 of 5 it goes on,
    // and a plain renew isn't checked against it.
    if (renewKind() == EntityRenewKind::recert && i.limit.used >= i.limit.max) {
        say(zk::trCount(QStringLiteral("entity_limit_full"), i.limit.max,
                        {{QStringLiteral("used"), QString::number(i.limit.used)}}, QStringLiteral("max")),
            MessageType::warn);
        return;
    }
    goDoc();
}

void EntityController::onStepTap(int n) {
    // Keeps the index n - 1 within 0 to 2; steps() has to return three entries in step order for
    // this lookup.
    if (n < 1 || n > 3) return;
    const QList<EntityStep> all = steps();
    const EntityStep& s = all[n - 1];
    if (!stepTappable(s)) return;
    if (s.status == QLatin1String("locked")) {
        say(zk::tr(QStringLiteral("entity_need_first"), {{QStringLiteral("step"), entityStepTitle(entityBlockingStep(all, n))}}),
            MessageType::warn);
        return;
    }
    if (n == 1 && (s.status == QLatin1String("todo") || s.status == QLatin1String("redo"))) {
        goKyc();
        return;
    }
    if (n == 2) {
        if (canEditDoc()) goDoc();
        return;
    }
    if (n == 3 && s.status == QLatin1String("todo")) onCommit();
}

}  // namespace zk
