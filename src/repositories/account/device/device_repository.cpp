/*
 * Turns device, approval, trust, passkey and QR calls into one POST each. Methods that answer a
 * Result mostly return the task of post directly, their arguments already placed in the JSON body.
 * Those that answer a Reply await the post and pass its Result with a small reader function to
 * Reply::of, which adds the typed value. registerPushToken differs: it may wait for the time zone
 * before posting, so it has to check afterwards that the repository still exists.
 */
#include "repositories/account/device/device_repository.h"

#include "core/net/http_provider.h"

#include "core/async_util.h"
#include "core/net/local_tz.h"
#include "models/common/json_read.h"

#include <memory>

namespace zk {

DeviceRepository::DeviceRepository(HttpProvider* provider) : BaseRepository(provider) {}

namespace device_repository_detail {

// The refresh's completion, seen even after the waiter stopped waiting.
struct ZoneRefreshBox {
    // Needed beside the signal because a signal is not remembered: a refresh that ends before
    // anyone listens would otherwise go unnoticed.
    bool done = false;
    FlightSignal signal;
};

// Takes the shared pointer by value, so the coroutine's own frame keeps the box alive. With a
// reference, a refresh that outlasts its waiter would write to a destroyed box.
QCoro::Task<> runZoneRefresh(std::shared_ptr<ZoneRefreshBox> box) {
    co_await LocalTz::refresh();  // never fails
    // Set before the signal, so that whoever the signal resumes already sees the finished state.
    box->done = true;
    Q_EMIT box->signal.done();
}

// Waits for a zone refresh at most wait; a slower refresh goes on in the background.
QCoro::Task<> refreshZoneWithin(std::chrono::milliseconds wait) {
    auto box = std::make_shared<ZoneRefreshBox>();
    // QCoro tasks start at once, so this runs up to the first real suspension inside the refresh.
    // Dropping the task object later does not cancel the coroutine.
    auto running = runZoneRefresh(box);
    // If the refresh finished without suspending, its signal has already fired and waiting here
    // would cost the full timeout. The outcome of the wait is ignored: completion and timeout look
    // the same to the caller.
    if (!box->done) co_await qCoro(&box->signal, &FlightSignal::done, wait);
}

Json text(const QString& s) { return Json(toStd(s)); }

// The map items of a list value; none for any other value.
template <typename T>
std::optional<QList<T>> listOf(const std::optional<Json>& value) {
    // No value means "the answer was not a list"; an empty list is a valid answer and yields an
    // empty QList.
    if (!value || !value->is_array()) return std::nullopt;
    QList<T> out;
    for (const Json& item : *value) {
        // Non-map items are dropped, not counted as errors: [{..}, 3, {..}] gives two records. A
        // map whose fields T::fromJson refuses throws, and that ends the whole list.
        if (item.is_object()) out.push_back(T::fromJson(item));
    }
    return out;
}

std::optional<PendingApprovals> readApprovals(const std::optional<Json>& value) {
    std::optional<PendingApprovals> out;
    if (!value || !value->is_object()) return out;
    // From here on a value exists, so a map without any pending request still reads as an empty
    // list and not as a missing answer.
    out.emplace();
    const Json& trusted = json_read::at(*value, "trusted");
    // Only the JSON value true counts; 1 or "true" reads as not trusted. The type test comes first
    // because get<bool> throws on another type.
    out->deviceTrusted = trusted.is_boolean() && trusted.get<bool>();
    for (const Json& item : json_read::lenientList(json_read::at(*value, "list"))) {
        out->list.push_back(PendingApproval::fromJson(item));
    }
    return out;
}

std::optional<QList<TrustedDevice>> readTrustedDevices(const std::optional<Json>& value) {
    std::optional<QList<TrustedDevice>> out;
    if (!value || !value->is_object()) return out;
    // Separates "no trusted devices" (an empty list) from "not a map" (no value).
    out.emplace();
    for (const Json& item : json_read::lenientList(json_read::at(*value, "list"))) {
        out->push_back(TrustedDevice::fromJson(item));
    }
    return out;
}

// Anything but a map, null included, leaves the optional empty, which is how "no claim waiting" is
// expressed.
std::optional<PendingTrustClaim> readTrustClaim(const std::optional<Json>& value) {
    std::optional<PendingTrustClaim> out;
    if (value && value->is_object()) out = PendingTrustClaim::fromJson(*value);
    return out;
}

// Unlike the other readers this one never returns an empty optional: an answer that is missing or
// malformed reads as false, so passkeys count as unavailable in doubt.
std::optional<bool> readPasskeyAvailable(const std::optional<Json>& value) {
    if (!value || !value->is_object()) return std::optional<bool>(false);
    const Json& flag = json_read::at(*value, "available");
    return std::optional<bool>(flag.is_boolean() && flag.get<bool>());
}

std::optional<QList<PasskeyInfo>> readPasskeys(const std::optional<Json>& value) {
    std::optional<QList<PasskeyInfo>> out;
    if (!value || !value->is_object()) return out;
    // As in readTrustedDevices, a map yields a value even if no passkey is listed.
    out.emplace();
    for (const Json& item : json_read::lenientList(json_read::at(*value, "list"))) {
        out->push_back(PasskeyInfo::fromJson(item));
    }
    return out;
}

}  // namespace device_repository_detail

using device_repository_detail::text;

QCoro::Task<Result> DeviceRepository::registerPushToken(QString provider, QString token) {
    // Only a registration waits for the zone. Switching push off sends the zone as currently
    // known, without delay.
    if (!token.isEmpty()) {
        // Taken before the wait, while the repository certainly exists. It lives in the coroutine
        // frame, so it can be tested even after the repository is gone.
        const std::weak_ptr<int> alive = m_alive.token();
        // With the default of 2000 ms, a refresh that needs 3 s does not hold the registration
        // back: the post goes out after 2 s with the zone LocalTz has at that moment.
        co_await device_repository_detail::refreshZoneWithin(m_zoneWait);
        // The repository may have been destroyed during the wait. post uses this object, so
        // nothing is sent then and a default Result is answered.
        if (alive.expired()) co_return Result();
    }
    // Built after the wait so that name and offset come from the refreshed zone. Moving this above
    // the wait would send the old one.
    Json data = {{"provider", text(provider)},
                 {"token", text(token)},
                 {"tz", text(LocalTz::name())},
                 {"tz_offset", LocalTz::offset()}};
    co_return co_await post(QStringLiteral("/device/push-token"), std::move(data), true);
}

QCoro::Task<Result> DeviceRepository::registerDeviceCodeCapable(QString dev) {
    return post(QStringLiteral("/verify/devicecode/capable"), Json{{"dev", text(dev)}}, true);
}

QCoro::Task<Result> DeviceRepository::takeDeviceCode(QString n, QString sign) {
    return post(QStringLiteral("/verify/devicecode/take"), Json{{"n", text(n)}, {"sign", text(sign)}}, true);
}

QCoro::Task<Reply<PendingApprovals>> DeviceRepository::pendingApprovals(bool silent) {
    Result r = co_await post(QStringLiteral("/device/approvals"), std::nullopt, silent);
    // The Result is moved into the Reply, so r must not be read after this line.
    Reply<PendingApprovals> reply = Reply<PendingApprovals>::of(std::move(r), &device_repository_detail::readApprovals);
    co_return reply;
}

QCoro::Task<Result> DeviceRepository::approvalHistory() {
    return post(QStringLiteral("/device/approval-history"), std::nullopt, true);
}

QCoro::Task<Result> DeviceRepository::resolveApproval(QString id, bool approve, QString signature) {
    // The signature key is present either way; text passed along with a rejection is dropped here.
    // The explicit Json("") gives both branches of the conditional the same type.
    return post(QStringLiteral("/device/approve"),
                Json{{"id", text(id)}, {"approve", approve}, {"signature", approve ? text(signature) : Json("")}});
}

QCoro::Task<Result> DeviceRepository::approvalInfo(QString id) {
    return post(QStringLiteral("/device/approve-info"), Json{{"id", text(id)}});
}

QCoro::Task<Reply<ApprovalTicket>> DeviceRepository::requestApproval(QString account) {
    auto call = post(QStringLiteral("/device/request-approval"), Json{{"account", device_repository_detail::text(account)}});
    const Result result = co_await call;
    auto out = Reply<ApprovalTicket>::of(result, [](const std::optional<Json>& value) {
        // The test for a value must come first, since is_object is called through the optional. A
        // refusal's details stay in the Result, which is passed on beside the value.
        return value && value->is_object() ? std::optional(ApprovalTicket::fromJson(*value)) : std::nullopt;
    });
    co_return out;
}

// Sends a single request. There is no loop or timer here, so repeating the look and deciding when
// to stop is up to the caller.
QCoro::Task<Reply<ApprovalWatch>> DeviceRepository::approveWatch(QString id, QString account) {
    auto call = post(QStringLiteral("/device/approve-watch"),
                     Json{{"id", device_repository_detail::text(id)}, {"account", device_repository_detail::text(account)}});
    const Result result = co_await call;
    auto out = Reply<ApprovalWatch>::of(result, [](const std::optional<Json>& value) {
        return value && value->is_object() ? std::optional(ApprovalWatch::fromJson(*value)) : std::nullopt;
    });
    co_return out;
}

QCoro::Task<Result> DeviceRepository::qrScan(QString id) {
    return post(QStringLiteral("/auth/qr/scan"), Json{{"id", text(id)}});
}

QCoro::Task<Result> DeviceRepository::qrConfirm(QString id, QString signature) {
    return post(QStringLiteral("/auth/qr/confirm"), Json{{"id", text(id)}, {"signature", text(signature)}});
}

QCoro::Task<Result> DeviceRepository::qrReject(QString id) {
    return post(QStringLiteral("/auth/qr/reject"), Json{{"id", text(id)}});
}

QCoro::Task<Result> DeviceRepository::trustRequest(QString publickey) {
    return post(QStringLiteral("/device/trust-request"), Json{{"publickey", text(publickey)}}, true);
}

QCoro::Task<Reply<QList<TrustedDevice>>> DeviceRepository::trustedDevices() {
    Result r = co_await post(QStringLiteral("/device/trusted"));
    Reply<QList<TrustedDevice>> reply = Reply<QList<TrustedDevice>>::of(std::move(r), &device_repository_detail::readTrustedDevices);
    co_return reply;
}

// Check the Result before the value: a success without a value means no claim is waiting, while a
// failed call says nothing about claims.
QCoro::Task<Reply<PendingTrustClaim>> DeviceRepository::trustClaimStatus() {
    Result r = co_await post(QStringLiteral("/device/trust-claim-status"), std::nullopt, true);
    Reply<PendingTrustClaim> reply = Reply<PendingTrustClaim>::of(std::move(r), &device_repository_detail::readTrustClaim);
    co_return reply;
}

QCoro::Task<Result> DeviceRepository::claimTrust(QString publickey) {
    return post(QStringLiteral("/device/trust-claim"), Json{{"publickey", text(publickey)}});
}

QCoro::Task<Result> DeviceRepository::cancelTrustClaim() { return post(QStringLiteral("/device/trust-claim-cancel")); }

QCoro::Task<Result> DeviceRepository::revokeTrust(QString deviceid) {
    return post(QStringLiteral("/device/trust-revoke"), Json{{"deviceid", text(deviceid)}});
}

QCoro::Task<Reply<QList<DeviceSession>>> DeviceRepository::sessions() {
    Result r = co_await post(QStringLiteral("/device/sessions"));
    Reply<QList<DeviceSession>> reply = Reply<QList<DeviceSession>>::of(std::move(r), &device_repository_detail::listOf<DeviceSession>);
    co_return reply;
}

// Selects by device type, sent as a JSON number, where revokeTrust and remove name one device by
// its deviceid.
QCoro::Task<Result> DeviceRepository::logout(int devicetype) {
    return post(QStringLiteral("/device/logout"), Json{{"devicetype", devicetype}});
}

QCoro::Task<Reply<QList<DeviceRecord>>> DeviceRepository::records() {
    Result r = co_await post(QStringLiteral("/device/records"));
    Reply<QList<DeviceRecord>> reply = Reply<QList<DeviceRecord>>::of(std::move(r), &device_repository_detail::listOf<DeviceRecord>);
    co_return reply;
}

QCoro::Task<Result> DeviceRepository::remove(QString deviceid) {
    return post(QStringLiteral("/device/remove"), Json{{"deviceid", text(deviceid)}});
}

// A value of false may also stand for an answer that could not be read; the Result in the reply
// tells whether the call itself succeeded.
QCoro::Task<Reply<bool>> DeviceRepository::passkeyAvailable() {
    Result r = co_await post(QStringLiteral("/passkey/available"));
    Reply<bool> reply = Reply<bool>::of(std::move(r), &device_repository_detail::readPasskeyAvailable);
    co_return reply;
}

QCoro::Task<Reply<QList<PasskeyInfo>>> DeviceRepository::passkeyList() {
    Result r = co_await post(QStringLiteral("/passkey/list"));
    Reply<QList<PasskeyInfo>> reply = Reply<QList<PasskeyInfo>>::of(std::move(r), &device_repository_detail::readPasskeys);
    co_return reply;
}

QCoro::Task<Result> DeviceRepository::passkeyRegisterBegin(QString name) {
    return post(QStringLiteral("/passkey/register/begin"), Json{{"name", text(name)}});
}

// Second half of the registration opened by passkeyRegisterBegin. response is sent as one JSON
// string: a JSON document inside it is not unpacked into the body.
QCoro::Task<Result> DeviceRepository::passkeyRegisterFinish(QString name, QString response) {
    return post(QStringLiteral("/passkey/register/finish"), Json{{"name", text(name)}, {"response", text(response)}});
}

QCoro::Task<Result> DeviceRepository::passkeyDelete(QString id) {
    return post(QStringLiteral("/passkey/delete"), Json{{"id", text(id)}});
}

// Posts an empty map, as cancelStaffKey does, where the other calls without arguments send no
// body.
QCoro::Task<Result> DeviceRepository::staffKeyStatus(bool silent) {
    return post(QStringLiteral("/device/staff-key/status"), Json::object(), silent);
}

QCoro::Task<Result> DeviceRepository::requestStaffKey(QString pubkey, int kind, bool persisted) {
    return post(QStringLiteral("/device/staff-key/request"),
                Json{{"pubkey", text(pubkey)}, {"kind", kind}, {"persisted", persisted}});
}

QCoro::Task<Result> DeviceRepository::cancelStaffKey() {
    return post(QStringLiteral("/device/staff-key/cancel"), Json::object());
}

}  // namespace zk
