// One kind of step of the step-up dialog (the captcha, the device, the
// password and code inputs, the authenticator set-up, the wallet signature):
// what it does when a plan adds it, the value its post carries, what the main
// button does on it and how a refused post of it is read. ValidateController
// keeps the tabs, the plan, the posts and the outcome and hands each step to
// the kind that names it; each kind keeps its own state and reaches the
// controller through the ValidateStepHost it is made with. A new kind is a
// class of its own, made in the controller's constructor.
#pragma once

#include "core/json.h"
#include "core/result.h"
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

namespace validate_reply {

// The reply's value is a map (a plan, or the accepted call's answer).
bool isMap(const std::optional<Json>& value);
// The server says the verification expired: the plan starts again.
bool verifyExpired(const Result& reply);
// Overwrites the reply's opened buffer where it lives: every holder of it
// sees zeros afterwards.
void zeroFill(const Result& reply);

}  // namespace validate_reply

// What a kind may do to the dialog it runs in beyond the public state and
// intents: the moves on the tabs, the plan and the outcome that only the kinds
// make. The controller is the one host; each kind it makes gets it.
class ValidateStepHost {
public:
    // The dialog's state and intents, as its view sees them.
    virtual ValidateController& dialog() = 0;
    virtual const StepUpPorts& ports() const = 0;
    // The dialog gave its outcome or closed: nothing more happens.
    virtual bool gone() const = 0;

    // The tabs.
    virtual void syncOperateLabel() = 0;
    // Marks every step of that name done.
    virtual void setStepFinish(const QString& name) = 0;
    // A step the server passed: done, and the restart count starts again.
    virtual void stepPassed(const QString& name) = 0;
    // Adds the plan's steps not shown yet.
    virtual void addValidateStep(const SbsvInfo& plan) = 0;
    // Keeps the tabs their kinds keep, then adds the plan's.
    virtual void rebuildStepsFrom(const SbsvInfo& plan) = 0;
    // Every step but this one is done: the server may carry the call out on its answer.
    virtual bool isFinalStep(const QString& name) const = 0;

    // The plan and the lock.
    // Merges a later plan from a reply into the dialog's, with its lock.
    virtual SbsvInfo mergePlan(const Json& map, const QString& key, const QString& message) = 0;
    virtual void replacePlan(const SbsvInfo& plan) = 0;
    virtual void applyLock(qint64 until, const QString& key, const QString& message = {}) = 0;

    // Outcomes.
    // Every post of an answer to the call's path goes through here: none
    // once the dialog went meanwhile (ValidateController::postAnswer).
    virtual QCoro::Task<std::optional<Result>> postAnswer(Json body, bool mayComplete, bool withBlobs) = 0;
    virtual void finish(const Result& reply, bool withBlobs) = 0;
    virtual void abort(const Result& result) = 0;

protected:
    ~ValidateStepHost() = default;
};

class ValidateStepKind {
public:
    explicit ValidateStepKind(ValidateStepHost& host) : m_host(host) {}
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
    ValidateStepHost& host() const { return m_host; }
    ValidateController& dialog() const { return m_host.dialog(); }

private:
    ValidateStepHost& m_host;
};

}  // namespace zk
