/*
 * Turns a verification plan and the state of a step-up dialog into what the dialog shows and
 * posts. Nothing here keeps state or reads a clock, so callers pass in the operation, the flags
 * and the current time in milliseconds. A plan goes through stepOrderOf for its steps, channelsFor
 * narrows the channels of a code step, and stepPostBody builds each post. When a reply brings
 * another plan, mergedPlan joins it to the current one, and txRejected and shownTx then judge the
 * joined summary.
 */
#include "services/account/step_up/step_up_rules.h"

#include "core/net/response_code.h"
#include "core/text/lang_marks.h"
#include "core/translator.h"
#include "services/account/step_up/approval_challenge.h"

#include <QtNumeric>

namespace zk::step_up {

namespace step_up_rules_detail {

// Keeps the order of ids; an id that SendChannel::byId doesn't know is left out silently.
QList<SendChannel> channelsById(std::initializer_list<const char*> ids) {
    QList<SendChannel> out;
    for (const char* id : ids)
        if (auto c = SendChannel::byId(QString::fromLatin1(id))) out << *c;
    return out;
}

// An entry already in body is overwritten, so the last call wins. Entries that are no object, null
// included, add nothing.
void putAll(Json& body, const Json& entries) {
    if (!entries.is_object()) return;
    for (auto it = entries.begin(); it != entries.end(); ++it) body[it.key()] = it.value();
}

}  // namespace step_up_rules_detail

// A flag that is set leaves its step out. For verifyRegistrar with only devicesign, emailcode and
// totpcode unset, the result is emailcode, authenticator, totpcode: the device step is skipped for
// that type although its flag is open.
QStringList stepOrderOf(const SbsvStep& steps, bool binding, ValidateType type) {
    QStringList out;
    if (!steps.devicesign && type != ValidateType::verifyRegistrar && type != ValidateType::oauthRegister)
        out << verify_name::devicesign;
    if (!steps.walletsign) out << verify_name::walletsign;
    if (!steps.emailcode) out << verify_name::emailcode;
    if (!steps.mobilecode) out << verify_name::mobilecode;
    // Where a new authenticator is set up, its own step has to come before the code it produces.
    // updateTotp with binding false gets totpcode alone.
    if (!steps.totpcode) {
        if (type == ValidateType::verifyRegistrar || (type == ValidateType::updateTotp && binding))
            out << verify_name::authenticator;
        out << verify_name::totpcode;
    }
    if (!steps.loginpwd) out << verify_name::loginpwd;
    if (!steps.tradingpwd) out << verify_name::tradingpwd;
    return out;
}

QList<SendChannel> emailChannels() { return step_up_rules_detail::channelsById({"device", "email"}); }

QList<SendChannel> smsChannels() {
    return step_up_rules_detail::channelsById({"device", "sms", "whatsapp", "telegram"});
}

bool deviceCodeAllowed(ValidateType type, const QString& stepName, bool binding) {
    switch (type) {
    case ValidateType::verifyRegistrar:
    case ValidateType::trustClaim:
    case ValidateType::oauthRegister:
    case ValidateType::verifyAppLock:
        return false;
    // Only the code for the address being bound loses the device channel, since a code read on
    // another device would prove nothing about the new address. Other steps of the same operation
    // keep it.
    case ValidateType::updateEmail:
        return stepName == verify_name::emailcode ? !binding : true;
    case ValidateType::updateMobile:
        return stepName == verify_name::mobilecode ? !binding : true;
    default:
        return true;
    }
}

QList<SendChannel> channelsFor(const QList<SendChannel>& channels, bool binding, bool deviceChannel, bool fallbackUsed,
                               bool signedIn, const QString& stepName, ValidateType type, bool totpInPlan) {
    const bool noChat = type == ValidateType::verifyTrading || (type == ValidateType::verifyBalanceRisky && !totpInPlan);
    // Both tests are needed: trustClaim and verifyAppLock lie inside the ranges of
    // isAccountOperation, and only deviceCodeAllowed takes them out. With the device channel open,
    // verifyTrading on the SMS list is left with device and sms.
    const bool device = signedIn && deviceChannel && !fallbackUsed && isAccountOperation(type) &&
                        deviceCodeAllowed(type, stepName, binding);
    QList<SendChannel> out;
    for (const auto& c : channels) {
        if (noChat && (c.id == QLatin1String("whatsapp") || c.id == QLatin1String("telegram"))) continue;
        if (c.id == QLatin1String("device") && !device) continue;
        out << c;
    }
    return out;
}

// waiting is tested before trusted, so a pending request shows as waiting either way. A trusted
// device that isn't waiting falls through to validate or next, like an ordinary step.
QString operateLabelKey(bool done, bool last, const QString& stepName, bool trusted, bool waiting) {
    if (!done && stepName == verify_name::captcha) return QStringLiteral("refresh");
    if (!done && stepName == verify_name::devicesign) {
        if (waiting) return QStringLiteral("approval_waiting");
        if (!trusted) return QStringLiteral("approval_request");
    }
    return last ? QStringLiteral("validate") : QStringLiteral("next");
}

QString withSeconds(const QString& text, int seconds) {
    if (seconds <= 0) return text;
    return withBracketed(text, QString::number(seconds) + QLatin1Char('s'));
}

TxSummary emptyTxSummary() {
    TxSummary s;
    s.decimals = 0;
    return s;
}

// An absent summary is no conflict; the one that is present stands. Two present ones are compared
// by their JSON, and a difference gives neither of them, so a later reply can't quietly swap the
// transaction being approved.
std::optional<TxSummary> mergeTx(const std::optional<TxSummary>& current, const std::optional<TxSummary>& later) {
    if (!later) return current;
    if (!current) return later;
    if (current->toJson() == later->toJson()) return later;
    return emptyTxSummary();
}

SbsvInfo mergedPlan(const SbsvInfo& current, const SbsvInfo& later) {
    SbsvInfo m = later;
    if (m.sn.isEmpty()) m.sn = current.sn;
    if (m.challenge.isEmpty()) m.challenge = current.challenge;
    if (m.walletmode.isEmpty()) m.walletmode = current.walletmode;
    if (m.walletchallenge.is_null()) m.walletchallenge = current.walletchallenge;
    // A later plan with no summary takes over the current one, so leaving it out of a reply
    // doesn't make it vanish from the dialog.
    if (!later.hasTx()) {
        m.shareTx(current);
    } else if (current.hasTx()) {
        m.setTx(mergeTx(current.tx(), later.tx()));
    }
    return m;
}

// A missing guard accepts. The guard receives the optional itself, so it must cope with a plan
// that has no summary, and it isn't asked once the summary blocks.
bool txRejected(const SbsvInfo& plan, const TxGuard& guard) {
    const auto tx = plan.tx();
    if (TxSummary::blocks(tx)) return true;
    return guard && !guard(tx);
}

// A rejected plan yields an empty summary rather than nullopt, which keeps it distinct from a plan
// that has none.
std::optional<TxSummary> shownTx(const SbsvInfo& plan, const TxGuard& guard) {
    if (txRejected(plan, guard)) return emptyTxSummary();
    return plan.tx();
}

bool isLockKey(const QString& key) {
    return key == QLatin1String("verify.pwd_locked") || key == QLatin1String("verify.tradingpwd_locked") ||
           key == QLatin1String("verify.wallet_locked") || key == QLatin1String("account.setup_locked");
}

StepUpLock StepUpLock::applied(qint64 until, QString key, QString message) {
    if (!(until <= 0 && isLockKey(key))) message.clear();
    // Has to follow the line above, as it tests the message that line may have cleared. (0,
    // "verify.pwd_locked", "wait") keeps key and message; (0, "other", "wait") loses both; a
    // positive moment keeps the key and drops the message.
    if (until < 1 && message.isEmpty()) key.clear();
    return StepUpLock{until, std::move(key), std::move(message)};
}

bool StepUpLock::isLocked(qint64 nowMs) const {
    qint64 untilMs = 0;
    // An overflowing negative moment counts as past. Without overflow the end is exclusive: until
    // 100 is locked at 99999 ms and free at 100000.
    if (qMulOverflow(until, qint64(1000), &untilMs)) return until > 0;
    return nowMs < untilMs;
}

bool StepUpLock::noticeFor(const QString& stepName, qint64 nowMs) const {
    if (!active(nowMs)) return false;
    if (key == QLatin1String("verify.pwd_locked")) return stepName == verify_name::loginpwd;
    if (key == QLatin1String("verify.tradingpwd_locked")) return stepName == verify_name::tradingpwd;
    if (key == QLatin1String("verify.wallet_locked")) return stepName == verify_name::walletsign;
    // A key tied to no single step, such as "account.setup_locked" or an empty one, shows on every
    // step.
    return true;
}

bool StepUpLock::lockedFor(const QString& stepName, qint64 nowMs) const {
    return noticeFor(stepName, nowMs) && stepName != verify_name::captcha && stepName != verify_name::devicesign;
}

Json stepPostBody(const QString& passwordHash, const QString& stepName, const QString& stepValue,
                  const Json& baseParams, const std::optional<Json>& finalParams) {
    Json body = Json::object();
    body["password"] = toStd(passwordHash);
    body["stepname"] = toStd(stepName);
    body["stepvalue"] = toStd(stepValue);
    body["stepexp"] = "";
    step_up_rules_detail::putAll(body, baseParams);
    // Written last, so these also replace entries of the same name from baseParams.
    if (finalParams) step_up_rules_detail::putAll(body, *finalParams);
    return body;
}

// Unlike stepPostBody it sends no "password" unless baseParams holds one.
Json restartBody(const Json& baseParams) {
    Json body = Json::object();
    body["stepname"] = "";
    body["stepvalue"] = "";
    body["stepexp"] = "";
    step_up_rules_detail::putAll(body, baseParams);
    return body;
}

CheckedSignText approvalMessage(const QString& sn, ValidateType type, const QString& challenge,
                                const std::optional<TxSummary>& tx) {
    // The purpose word ties the signature to one operation: the same sn and challenge give
    // different texts for updateEmail ("bindemail") and deleteAccount ("delaccount").
    return approvalSignText(sn, purposeWord(type), challenge, TxSummary::textOf(tx));
}

QString deviceLabelOf(const QString& name, const QString& osVersion, const QString& model) {
    QStringList parts;
    for (const QString& part : {name, osVersion, model})
        if (!part.trimmed().isEmpty()) parts << part.trimmed();
    return parts.join(QStringLiteral(" · "));
}

}  // namespace zk::step_up
