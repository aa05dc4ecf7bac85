/*
 * Reads replies on behalf of the step kinds and supplies the default step: an empty string as its
 * value, which still lets the post go out, and a passed step that leaves the next move to the
 * controller.
 */
#include "page_parts/account/step_up/validate_step_kind.h"

#include "core/net/response_code.h"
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

}  // namespace zk
