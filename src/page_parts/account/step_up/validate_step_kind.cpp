#include "page_parts/account/step_up/validate_step_kind.h"

#include "core/net/response_code.h"
#include "page_parts/account/step_up/validate_controller.h"
#include "platform/keys/key_bytes.h"

namespace zk {

namespace validate_reply {

bool isMap(const std::optional<Json>& value) { return value && value->is_object(); }

bool verifyExpired(const Result& reply) {
    return response_code::parseCode(response_code::numberOf(reply.code())) == ResponseCode::verifyExpired;
}

void zeroFill(const Result& reply) { keybytes::wipe(reply.blobs()); }

}  // namespace validate_reply

QCoro::Task<std::optional<QString>> ValidateStepKind::value(QString, QString) { co_return QString(); }

QCoro::Task<bool> ValidateStepKind::passed(QString, SbsvInfo) { co_return false; }

QPointer<ValidateController> ValidateStepKind::guard() const { return QPointer<ValidateController>(&m_controller); }
bool ValidateStepKind::gone() const { return m_controller.gone(); }
const StepUpPorts& ValidateStepKind::ports() const { return m_controller.m_ports; }
const ValidateArgs& ValidateStepKind::args() const { return m_controller.m_args; }
const SbsvInfo& ValidateStepKind::plan() const { return m_controller.m_sbsv; }
const QString& ValidateStepKind::account() const { return m_controller.m_account; }
QString ValidateStepKind::planSn() const { return m_controller.planSn(); }
qint64 ValidateStepKind::nowMs() const { return m_controller.nowMs(); }
void ValidateStepKind::toast(const QString& text, MessageType type) const { m_controller.toast(text, type); }
void ValidateStepKind::launch(QCoro::Task<> task) const { m_controller.launch(std::move(task)); }

void ValidateStepKind::syncOperateLabel() const { m_controller.syncOperateLabel(); }
void ValidateStepKind::setStepFinish(const QString& name) const { m_controller.setStepFinish(name); }
void ValidateStepKind::stepPassed(const QString& name) const { m_controller.stepPassed(name); }
void ValidateStepKind::tabAnimateTo() const { m_controller.tabAnimateTo(); }
void ValidateStepKind::addValidateStep(const SbsvInfo& plan) const { m_controller.addValidateStep(plan); }
void ValidateStepKind::rebuildStepsFrom(const SbsvInfo& plan) const { m_controller.rebuildStepsFrom(plan); }

SbsvInfo ValidateStepKind::mergePlan(const Json& map, const QString& key, const QString& message) const {
    return m_controller.mergeSbsv(map, key, message);
}
void ValidateStepKind::replacePlan(const SbsvInfo& plan) const { m_controller.m_sbsv = plan; }
void ValidateStepKind::applyLock(qint64 until, const QString& key, const QString& message) const {
    m_controller.applyLock(until, key, message);
}

void ValidateStepKind::finish(const Result& reply, bool withBlobs) const { m_controller.finish(reply, withBlobs); }
void ValidateStepKind::abort(const Result& result) const { m_controller.abort(result); }
QCoro::Task<> ValidateStepKind::restartFromFirst(Result result) const {
    return m_controller.restartFromFirst(std::move(result));
}
QCoro::Task<std::optional<Result>> ValidateStepKind::postAnswer(Json body, bool mayComplete, bool withBlobs) const {
    return m_controller.postAnswer(std::move(body), mayComplete, withBlobs);
}
bool ValidateStepKind::isFinalStep(const QString& name) const { return m_controller.isFinalStep(name); }

}  // namespace zk
