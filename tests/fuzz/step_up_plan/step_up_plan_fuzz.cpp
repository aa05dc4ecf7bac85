// The verification plan a server answers a sensitive call with, and the
// dialog's rules over it: the reply read as a plan, later plans merged in,
// the lock moment against the clock, the steps asked for, and the posts and
// the message the device signs.
#include "core/json.h"
#include "core/result.h"
#include "fuzz_util.h"
#include "models/common/json_read.h"
#include "models/account/step_up/sbsv_info.h"
#include "services/account/step_up/step_up_rules.h"
#include "services/account/step_up/validate_type.h"

#include <limits>

namespace zk::step_up_plan_fuzz {

constexpr qint64 kNows[] = {0, 1'700'000'000'000, std::numeric_limits<qint64>::max(),
                            std::numeric_limits<qint64>::min(), -1};

void checkPlan(const SbsvInfo& plan, const Json& reply) {
    ZK_FUZZ_CHECK(SbsvInfo::fromJson(plan.toJson()).toJson() == plan.toJson());
    plan.toString();

    // The lock holds exactly while now is before the moment, however far off it is.
    const QString key = json_read::lenientStr(json_read::at(reply, "code"));
    const QString message = json_read::lenientStr(json_read::at(reply, "message"));
    const step_up::StepUpLock lock = step_up::StepUpLock::applied(plan.lockuntil, key, message);
    for (const qint64 now : kNows) {
        const bool before = static_cast<__int128>(now) < static_cast<__int128>(lock.until) * 1000;
        ZK_FUZZ_CHECK(lock.isLocked(now) == before);
        for (const QString& step : {verify_name::captcha, verify_name::devicesign, verify_name::loginpwd,
                                    verify_name::tradingpwd, verify_name::walletsign}) {
            ZK_FUZZ_CHECK(!lock.lockedFor(step, now) || lock.noticeFor(step, now));
        }
    }

    for (int t = 0; t < kValidateTypeCount; ++t) {
        const auto type = static_cast<ValidateType>(t);
        for (const bool binding : {false, true}) {
            QStringList order = step_up::stepOrderOf(plan.steps, binding, type);
            ZK_FUZZ_CHECK(!order.contains(verify_name::captcha) && !order.contains(verify_name::skipdevice));
            ZK_FUZZ_CHECK(order.removeDuplicates() == 0);
            for (const QString& step : order) {
                step_up::channelsFor(step_up::smsChannels(), binding, plan.devicechannel, false, true, step, type,
                                     !plan.steps.totpcode);
            }
        }
        const CheckedSignText message = step_up::approvalMessage(plan.sn, type, plan.challenge, plan.tx());
        ZK_FUZZ_CHECK(message.text.has_value() == message.refusal.isEmpty());
        if (message.text) {
            ZK_FUZZ_CHECK(message.text->startsWith(plan.sn + QLatin1Char('|') + purposeWord(type) + QLatin1Char('|')));
            ZK_FUZZ_CHECK(!plan.sn.contains(QLatin1Char('|')) && !plan.challenge.contains(QLatin1Char('|')));
        }
    }
    const auto shown = step_up::shownTx(plan, {});
    ZK_FUZZ_CHECK(!step_up::txRejected(plan, {}) || (shown && !shown->valid()));
    const Json body = step_up::stepPostBody(QStringLiteral("hash"), verify_name::walletsign, plan.pwdnonce,
                                            plan.toJson(), plan.walletchallenge.is_object()
                                                               ? std::optional<Json>(plan.walletchallenge)
                                                               : std::nullopt);
    ZK_FUZZ_CHECK(body.is_object());
    jsonBytes(body);
}

std::optional<SbsvInfo> planOf(const Json& value) {
    try {
        return SbsvInfo::fromJson(value);
    } catch (const ModelTypeError&) {
        return std::nullopt;
    }
}

}  // namespace zk::step_up_plan_fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    using namespace zk::step_up_plan_fuzz;
    const std::optional<Json> json = parseJson(fuzz::bytesOf(data, size));
    if (!json) return 0;
    // A failed reply whose value is the plan, as the first post answers.
    if (json->is_object()) {
        try {
            const Result reply = Result::fromMap(*json);
            if (const auto plan = SbsvInfo::planOf(reply)) checkPlan(*plan, *json);
        } catch (const ReplyDecodeError&) {
        }
    }
    // A plan alone, or a list of plans each merged into the one before.
    if (const auto plan = planOf(*json)) checkPlan(*plan, *json);
    if (json->is_array()) {
        std::optional<SbsvInfo> merged;
        for (const Json& item : *json) {
            const auto later = planOf(item);
            if (!later) continue;
            merged = merged ? step_up::mergedPlan(*merged, *later) : *later;
            checkPlan(*merged, item);
        }
    }
    return 0;
}
