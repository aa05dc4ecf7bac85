// The staff consoles' writes: one request through the sysadmin repository,
// and when the server asks for verification, the user step-up dialog
// (verifyUserSafe) re-posting it until it is accepted or left.
#pragma once

#include "core/json.h"
#include "core/result.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace zk {

class SysadminRepository;
class StepUpVerifier;

using StaffStepUpRun =
    std::function<QCoro::Task<std::optional<Json>>(QString path, Json body, std::function<void(const Result&)> onFail)>;

// StaffStepUpRun with the "verify." keys that end the dialog as failures of the call.
using StaffStepUpKeyedRun = std::function<QCoro::Task<std::optional<Json>>(
    QString path, Json body, QStringList failKeys, std::function<void(const Result&)> onFail)>;

// The accepted answer's value as a map (an empty map when it is not one), or
// none when the call failed (after the failure toast; onFail gets it too) or
// the user left the dialog before anything was sent. A write that went out
// without an answer is no refusal: onFail gets step_up::unknownOutcome (its
// toast says the change may have been made), and the page looks it up. A "verify." key among failKeys ends the dialog
// like any other refusal instead of counting as a wrong answer. The dialog
// runs onBeforeSubmit right before it re-posts the last step. A plan that
// comes while another verification dialog is open is refused with a toast.
QCoro::Task<std::optional<Json>> runStepUp(SysadminRepository* repository, StepUpVerifier* verifier, QString path,
                                           Json body, std::function<void(const Result&)> onFail = {},
                                           QStringList failKeys = {}, std::function<void()> onBeforeSubmit = {});

// A reply with the byte buffers that came with it.
struct StaffBlobReply {
    QList<QByteArray> blobs;
    Json value = Json::object();
};

// As runStepUp, for replies that carry attachments: after a verification the
// blobs are those of the final re-post, not of the first.
QCoro::Task<std::optional<StaffBlobReply>> runStepUpBlobs(SysadminRepository* repository, StepUpVerifier* verifier,
                                                          QString path, Json body,
                                                          std::function<void(const Result&)> onFail = {});

// runStepUp bound to a repository and a dialog.
StaffStepUpRun staffStepUpOver(SysadminRepository* repository, StepUpVerifier* verifier);
StaffStepUpKeyedRun staffStepUpKeyedOver(SysadminRepository* repository, StepUpVerifier* verifier);

}  // namespace zk
