// "/main/entity_app": one application, one line or a new application, with
// its steps, notice and every action on it: the identity step, the document
// form, submit, discard, renew or re-certify, and a cancel under step-up.
#pragma once

#include "features/account/entity/entity_summary_page.h"

#include <optional>

namespace zk {

enum class EntityRenewKind { none, renew, recert };

class EntityController : public EntitySummaryPage {
    Q_OBJECT
public:
    // target: the route argument ("0", "0" for a new application).
    EntityController(EntityDeps deps, EntityTarget target, QObject* parent = nullptr);

    const Rx<EntityTarget>& target() const { return m_target; }
    const Rx<bool>& busy() const { return m_busy; }
    const Rx<QString>& actionError() const { return m_actionError; }

    // Derived from the summary and the target.
    std::optional<EntityApp> app() const;
    std::optional<EntityLine> line() const;
    bool gone() const;
    QList<EntityStep> steps() const;
    bool showSteps() const;
    EntityPrimary primary() const;
    bool canEditDoc() const;
    bool canDiscard() const;
    bool canCancel() const;
    EntityRenewKind renewKind() const;
    bool stepTappable(const EntityStep& step) const;

    // Intents.
    void onPrimary();
    void goKyc();
    void goDoc();
    void onCommit();
    void onDiscard();
    void onCancel();
    void onRenew();
    void onStepTap(int n);

    QCoro::Task<> goDocTask();
    QCoro::Task<> commitTask();
    QCoro::Task<> discardTask();
    QCoro::Task<> cancelTask();

    // Applies a summary map and follows the target to the application found;
    // moves the load generation on, so it beats a slower load.
    void applySummary(const Json& value) override;

private:
    // Busy while call runs; a failure words itself and reloads. True on success.
    QCoro::Task<bool> run(QCoro::Task<Result> call, QString okKey, EntityAction action);
    QCoro::Task<bool> ask(QString title, QString content, QString confirmText, bool danger) const;

    Rx<EntityTarget> m_target;
    Rx<bool> m_busy{false};
    Rx<QString> m_actionError;
};

// The translated name of step n: "entity_step_kyc", "entity_step_doc", "entity_step_review".
QString entityStepTitle(int n);

}  // namespace zk
