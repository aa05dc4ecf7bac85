/*
 * Each endpoint call becomes one post with a fixed path and, where there are arguments, a Json
 * body whose strings pass through text(). Every endpoint method but registerPushToken is a plain
 * function that returns the task of post directly, so it has no coroutine frame of its own and
 * uses no member afterwards. registerPushToken suspends on a time zone refresh before it builds
 * its body, which is why it needs a box shared with the refresh and a liveness token for the
 * repository.
 */
#include "repositories/device/device_repository.h"

#include "core/net/http_provider.h"

#include "core/async_util.h"
#include "core/net/local_tz.h"

#include <memory>

namespace zk {

DeviceRepository::DeviceRepository(HttpProvider* provider) : BaseRepository(provider) {}

namespace device_repository_detail {

// The refresh's completion, seen even after the waiter stopped waiting.
struct ZoneRefreshBox {
    // Lets a waiter that arrives after the refresh has ended skip the wait, because a signal is
    // not kept for later listeners.
    bool done = false;
    FlightSignal signal;
};

// The box is taken by value so that this coroutine's frame holds its own reference. When the
// waiter gives up first, the flag and the signal are still alive for the two lines after the
// refresh.
QCoro::Task<> runZoneRefresh(std::shared_ptr<ZoneRefreshBox> box) {
    co_await LocalTz::refresh();  // never fails
    // The flag goes up before the signal, so code that runs inside the emit already sees done as
    // true.
    box->done = true;
    Q_EMIT box->signal.done();
}

// Waits for a zone refresh at most wait; a slower refresh goes on in the background.
QCoro::Task<> refreshZoneWithin(std::chrono::milliseconds wait) {
    auto box = std::make_shared<ZoneRefreshBox>();
    // A QCoro task starts at once and runs to its first suspension, so the refresh may be complete
    // when this line returns. Dropping the task on a timeout does not stop the coroutine.
    auto running = runZoneRefresh(box);
    // Without the check, a refresh that ended at once would have emitted before anyone listened,
    // and the caller would sit out the full wait. A timeout is not reported: the function returns
    // the same way in both cases.
    if (!box->done) co_await qCoro(&box->signal, &FlightSignal::done, wait);
}

// Returning Json and not a string gives both arms of the conditional in resolveApproval the same
// type.
Json text(const QString& s) { return Json(toStd(s)); }

}  // namespace device_repository_detail

using device_repository_detail::text;

QCoro::Task<Result> DeviceRepository::registerPushToken(QString provider, QString token) {
    if (!token.isEmpty()) {
        // Taken before the suspension, because m_alive itself may no longer be read once the
        // repository is gone.
        const std::weak_ptr<int> alive = m_alive.token();
        co_await device_repository_detail::refreshZoneWithin(m_zoneWait);
        // If the repository was destroyed during the wait, post and every member are out of reach,
        // so the call ends with a default Result and nothing is sent.
        if (alive.expired()) co_return Result();
    }
    // Built after the wait so that name and offset come from the refreshed zone. With a wait of
    // 2000 ms and a refresh that takes 3000 ms, the post goes out with what LocalTz holds at 2000
    // ms.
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

QCoro::Task<Result> DeviceRepository::pendingApprovals() { return post(QStringLiteral("/device/approvals")); }

// Same path as pendingApprovals. The nullopt only fills the body's place so that the silent flag
// can follow it.
QCoro::Task<Result> DeviceRepository::pendingApprovalsSilent() {
    return post(QStringLiteral("/device/approvals"), std::nullopt, true);
}

QCoro::Task<Result> DeviceRepository::approvalHistory() {
    return post(QStringLiteral("/device/approval-history"), std::nullopt, true);
}

// The signature key is present in both cases. Approving with "abc" sends "abc"; rejecting with
// "abc" sends "", whatever the caller passed.
QCoro::Task<Result> DeviceRepository::resolveApproval(QString id, bool approve, QString signature) {
    return post(QStringLiteral("/device/approve"),
                Json{{"id", text(id)}, {"approve", approve}, {"signature", approve ? text(signature) : Json("")}});
}

QCoro::Task<Result> DeviceRepository::approvalInfo(QString id) {
    return post(QStringLiteral("/device/approve-info"), Json{{"id", text(id)}});
}

QCoro::Task<Result> DeviceRepository::requestApproval(QString account) {
    return post(QStringLiteral("/device/request-approval"), Json{{"account", text(account)}});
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

QCoro::Task<Result> DeviceRepository::trustedDevices() { return post(QStringLiteral("/device/trusted")); }

QCoro::Task<Result> DeviceRepository::trustClaimStatus() {
    return post(QStringLiteral("/device/trust-claim-status"), std::nullopt, true);
}

QCoro::Task<Result> DeviceRepository::claimTrust(QString publickey) {
    return post(QStringLiteral("/device/trust-claim"), Json{{"publickey", text(publickey)}});
}

QCoro::Task<Result> DeviceRepository::cancelTrustClaim() { return post(QStringLiteral("/device/trust-claim-cancel")); }

QCoro::Task<Result> DeviceRepository::revokeTrust(QString deviceid) {
    return post(QStringLiteral("/device/trust-revoke"), Json{{"deviceid", text(deviceid)}});
}

QCoro::Task<Result> DeviceRepository::sessions() { return post(QStringLiteral("/device/sessions")); }

// Sent as a JSON number, with no range check here.
QCoro::Task<Result> DeviceRepository::logout(int devicetype) {
    return post(QStringLiteral("/device/logout"), Json{{"devicetype", devicetype}});
}

QCoro::Task<Result> DeviceRepository::records() { return post(QStringLiteral("/device/records")); }

QCoro::Task<Result> DeviceRepository::remove(QString deviceid) {
    return post(QStringLiteral("/device/remove"), Json{{"deviceid", text(deviceid)}});
}

QCoro::Task<Result> DeviceRepository::passkeyAvailable() { return post(QStringLiteral("/passkey/available")); }

QCoro::Task<Result> DeviceRepository::passkeyList() { return post(QStringLiteral("/passkey/list")); }

QCoro::Task<Result> DeviceRepository::passkeyRegisterBegin(QString name) {
    return post(QStringLiteral("/passkey/register/begin"), Json{{"name", text(name)}});
}

// Nothing is kept from passkeyRegisterBegin, so the caller passes the name again. The response
// travels as one JSON string and is not parsed into nested JSON.
QCoro::Task<Result> DeviceRepository::passkeyRegisterFinish(QString name, QString response) {
    return post(QStringLiteral("/passkey/register/finish"), Json{{"name", text(name)}, {"response", text(response)}});
}

QCoro::Task<Result> DeviceRepository::passkeyDelete(QString id) {
    return post(QStringLiteral("/passkey/delete"), Json{{"id", text(id)}});
}

}  // namespace zk
