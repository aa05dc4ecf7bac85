/*
 * Builds approval records from a JSON map and chooses labels for action codes. Texts are read
 * leniently but numbers strictly, so an ill-typed number throws and no event is returned. Both
 * label functions try a key built from the action before a fixed one.
 */
#include "models/account/approval/approval_event.h"

#include "core/translator.h"
#include "models/common/json_read.h"

namespace zk {

namespace approval_event_detail {
// The translation of key, or none when the key has no (non-blank) text.
std::optional<QString> translated(const QString& key) {
    const QString text = tr(key);
    // A key without a translation comes back from tr() unchanged, so equality with the key means
    // it is missing.
    if (text == key || text.trimmed().isEmpty()) return std::nullopt;
    return text;
}
}  // namespace approval_event_detail

ApprovalEvent ApprovalEvent::fromMap(const Json& map, const QDateTime& now) {
    using json_read::anyText;
    using json_read::at;
    ApprovalEvent e;
    e.id = anyText(at(map, "id"));
    e.action = anyText(at(map, "action"));
    e.device = anyText(at(map, "device"));
    e.ip = anyText(at(map, "ip"));
    e.location = anyText(at(map, "location"));
    e.state = json_read::strictInt64(map, "state");
    e.createat = json_read::strictInt64(map, "createat");
    e.resolvedat = json_read::strictInt64(map, "resolvedat");
    e.nonce = anyText(at(map, "nonce"));
    // Ties the remaining seconds to the caller's clock: 90 read at 12:00:00 expires at 12:01:30.
    // An absent value leaves expiry unset, whereas 0 expires at once.
    if (!at(map, "expirein").is_null()) e.expiry = now.addSecs(json_read::strictInt64(map, "expirein"));
    e.tx = TxSummary::maybeFromJson(at(map, "tx"));
    return e;
}

// Only the state differs in the copy; resolvedat and expiry keep their values.
ApprovalEvent ApprovalEvent::copyWith() const {
    ApprovalEvent e = *this;
    e.state = kExpiredState;
    return e;
}

QString approvalActionLabel(const QString& action) {
    if (auto t = approval_event_detail::translated(QStringLiteral("approval_action_") + action)) return *t;
    return tr(QStringLiteral("device_auth_title"));
}

QString codeActionLabel(const QString& action) {
    if (!action.isEmpty())
        if (auto t = approval_event_detail::translated(QStringLiteral("action_") + action)) return *t;
    return tr(QStringLiteral("action_unknown"));
}

}  // namespace zk
