// The rules of a step-up dialog as functions over values: which steps a plan
// asks for and in what order, the channels a code step offers, the main
// button's text, merging of later plans, transaction rejection, locks and the
// body of every step post.
#pragma once

#include "core/net/not_known.h"

#include "core/json.h"
#include "core/result.h"
#include "models/account/common/send_channel.h"
#include "models/account/step_up/sbsv_info.h"
#include "services/account/step_up/approval_challenge.h"
#include "services/account/step_up/validate_type.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zk {

// Step names; each is also the "stepname" posted for its step.
namespace verify_name {
inline const QString captcha = QStringLiteral("captcha");
inline const QString devicesign = QStringLiteral("devicesign");
inline const QString skipdevice = QStringLiteral("skipdevice");
inline const QString loginpwd = QStringLiteral("loginpwd");
inline const QString tradingpwd = QStringLiteral("tradingpwd");
inline const QString emailcode = QStringLiteral("emailcode");
inline const QString mobilecode = QStringLiteral("mobilecode");
inline const QString authenticator = QStringLiteral("authenticator");
inline const QString walletsign = QStringLiteral("walletsign");
inline const QString totpcode = QStringLiteral("totpcode");
}  // namespace verify_name

namespace step_up {

// The steps still to do, in tab order; never captcha or skipdevice.
QStringList stepOrderOf(const SbsvStep& steps, bool binding, ValidateType type);

// "device", "email" / "device", "sms", "whatsapp", "telegram".
QList<SendChannel> emailChannels();
QList<SendChannel> smsChannels();

// The channels a code step offers out of its list.
QList<SendChannel> channelsFor(const QList<SendChannel>& channels, bool binding, bool deviceChannel, bool fallbackUsed,
                               bool signedIn, const QString& stepName, ValidateType type, bool totpInPlan = false);
// Whether a code for this step may go to another device of the account.
bool deviceCodeAllowed(ValidateType type, const QString& stepName, bool binding);

// The translation key of the main button for the shown step.
QString operateLabelKey(bool done, bool last, const QString& stepName, bool trusted, bool waiting);
// "text（42s）" while seconds is above 0, else the text.
QString withSeconds(const QString& text, int seconds);

// A later plan merged into the current one: texts kept when the later one
// leaves them empty, the wallet challenge kept when absent, the summary merged;
// everything else is the later plan's.
SbsvInfo mergedPlan(const SbsvInfo& current, const SbsvInfo& later);
// Summaries that differ make the empty summary, which is never valid.
std::optional<TxSummary> mergeTx(const std::optional<TxSummary>& current, const std::optional<TxSummary>& later);
// Every text empty, decimals 0.
TxSummary emptyTxSummary();

using TxGuard = std::function<bool(const std::optional<TxSummary>&)>;
// The plan's summary blocks, or the caller's guard refuses it.
bool txRejected(const SbsvInfo& plan, const TxGuard& guard);
// What the device step shows: the empty summary while rejected, else the plan's.
std::optional<TxSummary> shownTx(const SbsvInfo& plan, const TxGuard& guard);

// "verify.pwd_locked", "verify.tradingpwd_locked", "verify.wallet_locked", "account.setup_locked".
bool isLockKey(const QString& key);

// A lock the server reported, replaced whole each time one is applied.
struct StepUpLock {
    qint64 until = 0;  // seconds since the epoch
    QString key;
    QString message;

    // The message survives only for a lock key without a moment; the key only
    // with a moment or a message.
    static StepUpLock applied(qint64 until, QString key, QString message = {});

    // A moment too far off for milliseconds is still locked.
    bool isLocked(qint64 nowMs) const;
    bool active(qint64 nowMs) const { return !message.isEmpty() || isLocked(nowMs); }
    // The step shows the lock notice.
    bool noticeFor(const QString& stepName, qint64 nowMs) const;
    // The step cannot be answered (the captcha and device steps stay usable).
    bool lockedFor(const QString& stepName, qint64 nowMs) const;

    bool operator==(const StepUpLock&) const = default;
};

inline bool lockNoticeFor(const StepUpLock& lock, const QString& stepName, qint64 nowMs) {
    return lock.noticeFor(stepName, nowMs);
}
inline bool lockedFor(const StepUpLock& lock, const QString& stepName, qint64 nowMs) {
    return lock.lockedFor(stepName, nowMs);
}

// The body of one step post: "password", "stepname", "stepvalue", "stepexp"
// (""), then the caller's entries (which win over the four), then the final
// entries.
Json stepPostBody(const QString& passwordHash, const QString& stepName, const QString& stepValue,
                  const Json& baseParams, const std::optional<Json>& finalParams = std::nullopt);
// The restart post: empty "stepname", "stepvalue", "stepexp", then the caller's entries.
Json restartBody(const Json& baseParams);

// sn|purpose|challenge, then |summary when the summary is present and valid;
// refused (as every approval page refuses) without an sn or when the sn or the
// challenge holds "|": such a challenge could carry another operation's fields.
CheckedSignText approvalMessage(const QString& sn, ValidateType type, const QString& challenge,
                        const std::optional<TxSummary>& tx);

// What the device step names this device by: its name, OS version and model,
// each trimmed, the blank ones left out, joined by " · ".
QString deviceLabelOf(const QString& name, const QString& osVersion, const QString& model);


}  // namespace step_up
}  // namespace zk
