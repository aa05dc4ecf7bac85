/*
 * Reads an approval request, with loose texts and strict numbers, and counts its remaining time
 * down by value: tick() returns a changed copy, so the caller must keep the result.
 */
#include "models/account/device/pending_approval.h"

#include "models/account/approval/approval_event.h"
#include "models/common/json_read.h"

namespace zk {

PendingApproval PendingApproval::fromJson(const Json& map) {
    using namespace json_read;
    PendingApproval p;
    p.id = anyText(at(map, "id"));
    p.action = anyText(at(map, "action"));
    p.device = anyText(at(map, "device"));
    p.ip = anyText(at(map, "ip"));
    p.location = anyText(at(map, "location"));
    p.nonce = anyText(at(map, "nonce"));
    p.createat = anyText(at(map, "createat"));
    p.expirein = strictInt64(map, "expirein", 0);
    // An absent state reads as 1, like the member default, not as 0.
    p.state = strictInt(map, "state", 1);
    p.tx = TxSummary::maybeFromJson(at(map, "tx"));
    return p;
}

PendingApproval PendingApproval::tick() const {
    PendingApproval p = *this;
    // 5 gives 4, 1 gives 0, and a negative value from the server also gives 0.
    p.expirein = expirein > 0 ? expirein - 1 : 0;
    return p;
}

QString PendingApproval::actionLabel() const { return approvalActionLabel(action); }

}  // namespace zk
