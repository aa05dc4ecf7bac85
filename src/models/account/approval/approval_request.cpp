/*
 * Reads approval requests and QR login scans from JSON and formats their times. Both readers take
 * texts and numbers leniently, so a missing field ends up empty or 0.
 */
#include "models/account/approval/approval_request.h"

#include "models/common/json_read.h"

#include <QDateTime>

namespace zk {

namespace approval_request_detail {
QString textAt(const Json& map, const char* key) { return json_read::anyText(json_read::at(map, key)); }
}  // namespace approval_request_detail

// Parses by way of text, so "5" is accepted like 5. Text that is not a whole number, or does not
// fit qint64, gives 0 and cannot be told from a real 0.
qint64 approvalIntOf(const Json& value) {
    bool ok = false;
    const qint64 v = json_read::anyText(value).toLongLong(&ok);
    return ok ? v : 0;
}

ApprovalRequest ApprovalRequest::fromJson(const Json& map) {
    namespace d = approval_request_detail;
    ApprovalRequest r;
    r.action = d::textAt(map, "action");
    r.device = d::textAt(map, "device");
    r.ip = d::textAt(map, "ip");
    r.createdAt = approvalIntOf(json_read::at(map, "createat"));
    r.state = approvalIntOf(json_read::at(map, "state"));
    r.nonce = d::textAt(map, "nonce");
    r.tx = TxSummary::maybeFromJson(json_read::at(map, "tx"));
    return r;
}

QrLoginScan QrLoginScan::fromJson(const Json& map) {
    namespace d = approval_request_detail;
    QrLoginScan s;
    s.device = d::textAt(map, "device");
    s.ip = d::textAt(map, "ip");
    s.location = d::textAt(map, "location");
    s.sn = d::textAt(map, "sn");
    const Json& trusted = json_read::at(map, "trusted");
    // Only a JSON true sets the flag; 1 and "true" leave it false.
    s.trusted = trusted.is_boolean() && trusted.get<bool>();
    s.nonce = d::textAt(map, "nonce");
    s.expirein = approvalIntOf(json_read::at(map, "expirein"));
    return s;
}

QString approvalTimeText(qint64 createdAt) {
    // Unreadable times arrive here as 0 and give empty text, not a date in 1970.
    if (createdAt < 1) return {};
    const QDateTime t = QDateTime::fromSecsSinceEpoch(createdAt).toLocalTime();
    // Pads to two digits, so 7 becomes "07" and a full result looks like "2024-03-07 09:05:02", in
    // the device's time zone.
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    return QString::number(t.date().year()) + QLatin1Char('-') + two(t.date().month()) + QLatin1Char('-') +
           two(t.date().day()) + QLatin1Char(' ') + two(t.time().hour()) + QLatin1Char(':') + two(t.time().minute()) +
           QLatin1Char(':') + two(t.time().second());
}

}  // namespace zk
