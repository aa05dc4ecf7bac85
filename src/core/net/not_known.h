// A write whose answer never came: it may have been made, so it is neither a
// success nor a refusal. One name for it, whether the transport gave up or a
// caller was told so.
#pragma once

#include "core/result.h"
#include "core/write_outcome.h"

#include <QLatin1String>

namespace zk {

// The key a caller hears for such a call.
inline constexpr QLatin1String kNotKnownKey{"stepup.outcome_unknown"};

// A failure that carries no answer of the server (none came, it broke off or
// could not be read, or a gateway answered for it), or the failure that says
// so (kNotKnownKey): what the call did is not known. Any reply with another
// key, a value or a success is the server's answer.
bool outcomeNotKnown(const Result& result);
// What a caller hears when a call that may have been carried out got no
// answer: a failure with kNotKnownKey, the reply's code and the text that says so.
Result notKnownOutcome(const Result& reply = {});
// A write's failed reply: not known when no answer came, else refused.
template <typename T>
WriteOutcome<T> failedWrite(const Result& reply) {
    return outcomeNotKnown(reply) ? WriteOutcome<T>::unknown(reply) : WriteOutcome<T>::refused(reply);
}

}  // namespace zk
