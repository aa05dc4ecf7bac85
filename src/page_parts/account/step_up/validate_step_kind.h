// One kind of step of the step-up dialog (the captcha, the device, the
// password and code inputs, the authenticator set-up, the wallet signature):
// what it does when a plan adds it, the value its post carries, what the main
// button does on it and how a refused post of it is read. ValidateController
// keeps the tabs, the plan, the posts and the outcome and hands each step to
// the kind that names it; each kind keeps its own state and reaches the
// controller through the helpers below. A new kind is a class of its own,
// made in the controller's constructor.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/snackbar_util.h"
#include "models/account/step_up/sbsv_info.h"
#include "services/account/step_up/step_up_ports.h"
#include "services/account/step_up/step_up_rules.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <optional>

namespace zk {

class ValidateController;
struct ValidateArgs;

namespace validate_reply {

// The reply's value is a map (a plan, or the accepted call's answer).
bool isMap(const std::optional<Json>& value);
// The server says the verification expired: the plan starts again.
bool verifyExpired(const Result& reply);
// Overwrites the reply's opened buffer where it lives: every holder of it
// sees zeros afterwards.
void zeroFill(const Result& reply);

}  // namespace validate_reply

class ValidateStepKind {
public:
    explicit ValidateStepKind(ValidateController& controller) : m_controller(controller) {}
    virtual ~ValidateStepKind() = default;
    ValidateStepKind(const ValidateStepKind&) = delete;
    ValidateStepKind& operator=(const ValidateStepKind&) = delete;

    // The step names this kind answers.
    virtual QStringList names() const = 0;
    bool owns(const QString& name) const { return names().contains(name); }

    // A plan was read (the first one, or a later one merged into it).
    virtual void planRead(const SbsvInfo& plan) { Q_UNUSED(plan); }
    // A plan added the step to the tabs.
    virtual void added(const QString& name) { Q_UNUSED(name); }
    // A rebuild from a later plan keeps the step's tab.
    virtual bool keptOnRebuild(const QString& name, bool done) const {
        Q_UNUSED(name);
        Q_UNUSED(done);
        return false;
    }
    // The step's "stepvalue"; none stops the post. passwordHash is the typed
    // login password's hash under the plan's salt ("" when none was typed).
    virtual QCoro::Task<std::optional<QString>> value(QString name, QString passwordHash);
    // The plan's summary is refused: true when the step shows text itself
    // (otherwise it is a toast).
    virtual bool showTxRejected(const QString& text) {
        Q_UNUSED(text);
        return false;
    }
    // The main button on the shown step, before any form check: true when
    // the kind answered it.
    virtual bool pressUnchecked(const QString& name, bool done) {
        Q_UNUSED(name);
        Q_UNUSED(done);
        return false;
    }
    // The main button once the form is valid: true when the kind answered it
    // instead of a post.
    virtual bool pressChecked(const QString& name) {
        Q_UNUSED(name);
        return false;
    }
    // A later plan (merged already) says the step is done and the controller
    // marked it: true when the kind moved the dialog on itself.
    virtual QCoro::Task<bool> passed(QString name, SbsvInfo plan);
    // A post of the step was refused; withPlan: the reply carried a plan,
    // merged already.
    virtual void refused(const QString& name, const Result& reply, bool withPlan) {
        Q_UNUSED(name);
        Q_UNUSED(reply);
        Q_UNUSED(withPlan);
    }
    // An expired verification starts the plan again: back to the first state.
    virtual void reset() {}
    // The dialog closed: timers stop, later replies change nothing.
    virtual void close() {}

protected:
    ValidateController& controller() const { return m_controller; }
    QPointer<ValidateController> guard() const;
    // The dialog gave its outcome or closed: nothing more happens.
    bool gone() const;
    const StepUpPorts& ports() const;
    const ValidateArgs& args() const;
    const SbsvInfo& plan() const;
    const QString& account() const;
    QString planSn() const;
    qint64 nowMs() const;
    void toast(const QString& text, MessageType type = MessageType::fail) const;
    void launch(QCoro::Task<> task) const;

    // The tabs.
    void syncOperateLabel() const;
    void setStepFinish(const QString& name) const;
    void stepPassed(const QString& name) const;
    void tabAnimateTo() const;
    void addValidateStep(const SbsvInfo& plan) const;
    void rebuildStepsFrom(const SbsvInfo& plan) const;

    // The plan and the lock.
    SbsvInfo mergePlan(const Json& map, const QString& key, const QString& message) const;
    void replacePlan(const SbsvInfo& plan) const;
    void applyLock(qint64 until, const QString& key, const QString& message = {}) const;

    // Outcomes.
    void finish(const Result& reply, bool withBlobs) const;
    void abort(const Result& result) const;
    QCoro::Task<> restartFromFirst(Result result) const;
    // Every post of an answer to the call's path goes through here
    // (ValidateController::postAnswer): none once the dialog went meanwhile.
    QCoro::Task<std::optional<Result>> postAnswer(Json body, bool mayComplete, bool withBlobs) const;
    // Every step but this one is done: the server may carry the call out on its answer.
    bool isFinalStep(const QString& name) const;

private:
    ValidateController& m_controller;
};

}  // namespace zk
