// The records the device and approval pages read from replies, through the
// shared lenient and strict readers, the payment summary they carry, and the
// verification plan and step-up records.
#include "core/json.h"
#include "fuzz_util.h"
#include "models/account/approval/approval_event.h"
#include "models/account/approval/tx_summary.h"
#include "models/common/json_read.h"
#include "models/account/device/device_record.h"
#include "models/account/device/pending_approval.h"
#include "models/account/device/trusted_device.h"
#include "models/home/bar/home_bar_config.h"
#include "models/account/step_up/sbsv_info.h"
#include "models/account/step_up/step_up_records.h"
#include "models/chat/sys_msg/sys_msg_info.h"

#include <QTimeZone>

namespace {

// Hands one JSON value to each record reader in turn, whatever its shape. Readers that may refuse
// it with ModelTypeError each have their own try block, so one refusal doesn't keep the later
// readers from running. The others are called bare, so an exception from them ends the run. The
// entry point calls this for the whole value, then for each direct child.
void readRecord(const zk::Json& map) {
    using namespace zk;
    // A fixed moment, in milliseconds since the epoch, keeps the result independent of the real
    // clock, so a saved input replays the same way.
    static const QDateTime kNow = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, QTimeZone::utc());
    static const TimeBasis kBasis{kNow, QTimeZone::utc()};

    const std::optional<TxSummary> tx = TxSummary::maybeFromJson(map);
    if (tx) {
        // blocks() must be the exact opposite of valid() for a summary that is present, and a
        // summary that isn't valid must give no text.
        ZK_FUZZ_CHECK(tx->valid() == !TxSummary::blocks(tx));
        ZK_FUZZ_CHECK(TxSummary::textOf(tx).isEmpty() || tx->valid());
        ZK_FUZZ_CHECK(TxSummary::fromJson(tx->toJson()) == *tx);
        TxSummary::maskSn(tx->payeeSn);
    }
    try {
        PendingApproval::fromJson(map).tick();
    } catch (const ModelTypeError&) {
    }
    try {
        ApprovalEvent::fromMap(map, kNow).copyWith();
    } catch (const ModelTypeError&) {
    }
    try {
        const DeviceRecord r = DeviceRecord::fromJson(map);
        ZK_FUZZ_CHECK(DeviceRecord::fromJson(r.toJson()) == r);
    } catch (const ModelTypeError&) {
    }
    try {
        const DeviceSession s = DeviceSession::fromJson(map);
        ZK_FUZZ_CHECK(DeviceSession::fromJson(s.toJson()) == s);
    } catch (const ModelTypeError&) {
    }
    TrustedDevice::fromJson(map, kBasis).display();
    try {
        const SbsvInfo plan = SbsvInfo::fromJson(map);
        // The plans are compared through their JSON forms, so this covers only what toJson writes.
        ZK_FUZZ_CHECK(SbsvInfo::fromJson(plan.toJson()).toJson() == plan.toJson());
        plan.toString();
    } catch (const ModelTypeError&) {
    }
    if (const auto bar = HomeBarConfig::fromMap(map)) {
        // A bar that is returned has at least one item and a max from 1 to kMaxCells.
        ZK_FUZZ_CHECK(bar->max >= 1 && bar->max <= HomeBarConfig::kMaxCells && !bar->items.isEmpty());
        ZK_FUZZ_CHECK(HomeBarConfig::fromMap(bar->toMap()) == *bar);
    }
    ApprovalTicket::fromJson(map);
    ApprovalWatch::fromJson(map);
    WalletLoginConfig::fromJson(map);
    WalletLoginRow::listOf(map);

    // The system messages' list and the code a second read reveals.
    const SysMsgList messages = SysMsgList::fromValue(map);
    // With no messages in the list, the value itself is read as one message, so the reveal below
    // has a record to work on either way.
    const SysMsgInfo first = messages.items.isEmpty() ? SysMsgInfo::fromJson(map) : messages.items.first();
    if (const auto revealed = RevealedCode::take(map, first, 1'700'000'000'000)) {
        ZK_FUZZ_CHECK(!revealed->first.isEmpty() && !revealed->second.code.isEmpty());
        // An expiry below 1 is accepted only if it equals the message's own: with first.exp at 0 a
        // result of 0 passes, with first.exp at 5 it fails.
        ZK_FUZZ_CHECK(revealed->second.exp >= 1 || revealed->second.exp == first.exp);
    }

    // These readers get the raw value of any JSON type and must cope without throwing.
    json_read::lenientBool(map);
    json_read::lenientStr(map);
    json_read::lenientMap(map);
    json_read::truncatedNumber(map);
    for (const Json& item : json_read::lenientList(map)) TxSummary::maybeFromJson(item);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace zk;
    const std::optional<Json> json = parseJson(fuzz::bytesOf(data, size));
    if (!json) return 0;
    readRecord(*json);
    // Records come alone, in lists and under the keys of a map.
    if (json->is_array() || json->is_object()) {
        for (const Json& item : *json) readRecord(item);
    }
    return 0;
}
