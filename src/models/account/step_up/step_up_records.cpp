/*
 * Reads the smaller step-up replies: approval tickets, their polling state, captcha challenges and
 * wallet login data. The readers are lenient, replacing a field of the wrong type with a default
 * instead of failing. The captcha reader alone draws on both the value and the raw data of a
 * reply.
 */
#include "models/account/step_up/step_up_records.h"

#include "core/result.h"
#include "models/common/json_read.h"

namespace zk {

ApprovalTicket ApprovalTicket::fromJson(const Json& map) {
    ApprovalTicket t;
    t.id = json_read::anyText(json_read::at(map, "id"));
    const Json& pushed = json_read::at(map, "pushed");
    t.pushed = pushed.is_boolean() && pushed.get<bool>();
    t.ttl = json_read::lenientInteger(json_read::at(map, "ttl"));
    return t;
}

qint64 approvalCooldownOf(const Result& refused) {
    if (!refused.value() || !refused.value()->is_object()) return 0;
    const auto n = json_read::lenientInteger(json_read::at(*refused.value(), "expirein"));
    // A missing, unreadable, zero or negative "expirein" means no wait, so callers never get a
    // negative number.
    return n && *n > 0 ? *n : 0;
}

ApprovalWatch ApprovalWatch::fromJson(const Json& map) {
    ApprovalWatch w;
    w.expirein = json_read::lenientInteger(json_read::at(map, "expirein"));
    const auto state = json_read::lenientInteger(json_read::at(map, "state"));
    // The range is checked on the wide integer before narrowing to int: 3 stays 3, while 4 and -1
    // become 0.
    w.state = state && *state >= 0 && *state <= 3 ? int(*state) : 0;
    w.signature = json_read::anyText(json_read::at(map, "signature"));
    return w;
}

std::optional<CaptchaChallenge> captchaChallengeOf(const Result& reply) {
    if (!reply.isSuccess() || !reply.value() || reply.value()->is_null()) return std::nullopt;
    // The images travel in the raw data, so without a list there the challenge is dropped as a
    // whole.
    if (!reply.rawdata() || !reply.rawdata()->is_array()) return std::nullopt;
    CaptchaChallenge c;
    const Json& value = *reply.value();
    const Json& type = json_read::at(value, "type");
    if (type.is_number_integer()) {
        const auto n = type.get<qint64>();
        c.type = n >= 0 && n <= 2 ? int(n) : 0;
    }
    const Json& meta = json_read::at(value, "meta");
    if (meta.is_object()) c.meta = meta;
    // An item that is no text still adds an empty image, so later images keep their positions in
    // the list.
    for (const Json& item : *reply.rawdata())
        c.images << QByteArray::fromBase64(QByteArray::fromStdString(item.is_string() ? item.get<std::string>() : ""));
    return c;
}

WalletLoginConfig WalletLoginConfig::fromJson(const Json& map) {
    WalletLoginConfig c;
    const Json& enable = json_read::at(map, "enable");
    c.enable = enable.is_boolean() && enable.get<bool>();
    const Json& external = json_read::at(map, "external");
    if (external.is_object()) c.external = external;
    return c;
}

QList<WalletLoginRow> WalletLoginRow::listOf(const Json& value) {
    QList<WalletLoginRow> out;
    const Json& logins = json_read::at(value, "logins");
    if (!logins.is_array()) return out;
    for (const Json& item : logins) {
        // Entries that are no objects are skipped, so the result can be shorter than "logins".
        if (!item.is_object()) continue;
        WalletLoginRow r;
        r.address = json_read::anyText(json_read::at(item, "address"));
        r.wallet = json_read::anyText(json_read::at(item, "wallet"));
        const Json& source = json_read::at(item, "source");
        // A missing or non-integer source reads as 1, not 0.
        r.source = source.is_number_integer() ? int(source.get<qint64>()) : 1;
        out << r;
    }
    return out;
}

}  // namespace zk
