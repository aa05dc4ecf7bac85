#include "core/net/not_known.h"

#include "core/net/response_code.h"
#include "core/translator.h"

namespace zk {

bool outcomeNotKnown(const Result& result) {
    if (!result.isFailure()) return false;
    if (result.key() == kNotKnownKey) return true;
    if (!result.key().isEmpty()) return false;
    if (result.value() && result.value()->is_object()) return false;
    if (result.code().isEmpty()) return true;
    // The transport's own codes are numbers; any other code is the server's word.
    bool numeric = false;
    result.code().toLongLong(&numeric);
    if (!numeric) return false;
    const ResponseCode code = response_code::parseCode(response_code::numberOf(result.code()));
    return code == ResponseCode::packetError || code == ResponseCode::serviceUnavailable ||
           code == ResponseCode::serverError;
}

Result notKnownOutcome(const Result& reply) {
    return Result::fromMap(Json{{"state", -1},
                                {"key", toStd(QString(kNotKnownKey))},
                                {"code", toStd(reply.code())},
                                {"message", toStd(zk::tr(QStringLiteral("stepup_outcome_unknown")))}});
}

}  // namespace zk
