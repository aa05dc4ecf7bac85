// The staff consoles' writes: one request through the sysadmin repository,
// and when the server asks for verification, the user step-up dialog
// (verifyUserSafe) re-posting it until it is accepted or left.
#pragma once

#include "core/json.h"
#include "core/result.h"
#include "core/write_outcome.h"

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

// Who tells the user of a failure: the runner's toast, or the page itself (a
// banner or notice of its own, in the user's language), so that the same
// failure is not said twice: every failure (byPage), or only a write whose
// outcome is not known (unknownByPage; refusals are toasted). The callback
// forms below count only when they have an onFail to hand the failure to.
enum class StaffFailShown { byToast, byPage, unknownByPage };

// One staff write as its outcome.
using StaffStepUpWrite = std::function<QCoro::Task<WriteOutcome<Json>>(QString path, Json body)>;

// A write as one outcome (core/write_outcome.h): done with the accepted answer's
// value as a map (an empty map when it is not one); refused with the refusal;
// not known when it went out and no answer came back (failure() is
// notKnownOutcome), or left when the user closed the dialog before it
// was sent or another verification dialog was open (which a toast says).
// Unless the page says so itself, a refusal is toasted and an unknown outcome
// gets a warning that it may have been done. A "verify." key among failKeys
// ends the dialog like any other refusal instead of counting as a wrong
// answer. The dialog runs onBeforeSubmit right before it re-posts the last step.
QCoro::Task<WriteOutcome<Json>> stepUpWrite(SysadminRepository* repository, StepUpVerifier* verifier, QString path,
                                            Json body, QStringList failKeys = {},
                                            std::function<void()> onBeforeSubmit = {},
                                            StaffFailShown shown = StaffFailShown::byToast);

// stepUpWrite bound to a repository and a dialog.
StaffStepUpWrite staffStepUpWriteOver(SysadminRepository* repository, StepUpVerifier* verifier,
                                      StaffFailShown shown = StaffFailShown::byToast);

// stepUpWrite for a caller that hears failures by a callback. A write ends one of three ways:
// - done: the accepted answer's value as a map (an empty map when it is not one);
// - failed: none, and onFail gets the refusal (after the failure toast, unless
//   the page shows failures itself); none too when the user left the dialog
//   before anything was sent;
// - not known: the write went out and no answer came back. It may have been
//   made, so it is no refusal: onFail gets notKnownOutcome
//   (outcomeNotKnown), and the caller reads the item back and shows
//   it as it stands, or, where nothing can be read back, says the outcome is
//   not known and takes no further input on the form until it is reloaded.
//   Unless the page says so itself, a warning toast says it may have been done.
// A "verify." key among failKeys ends the dialog like any other refusal instead
// of counting as a wrong answer. The dialog runs onBeforeSubmit right before it
// re-posts the last step. A plan that comes while another verification dialog
// is open is refused with a toast.
QCoro::Task<std::optional<Json>> runStepUp(SysadminRepository* repository, StepUpVerifier* verifier, QString path,
                                           Json body, std::function<void(const Result&)> onFail = {},
                                           QStringList failKeys = {}, std::function<void()> onBeforeSubmit = {},
                                           StaffFailShown shown = StaffFailShown::byToast);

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

}  // namespace zk
