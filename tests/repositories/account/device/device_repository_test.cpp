/*
 * Checks the requests of DeviceRepository and how its replies become approvals, device records and
 * trusted devices. One table covers path, body and silent flag of the plain calls, and push token
 * registration has tests of its own because it can first wait for a time zone refresh. That
 * refresh runs through LocalTz, whose fetch function and running state are static, so they are
 * shared by the tests in the process. The push tests therefore install their own fetch function
 * before they call. The last two tests register replies with the peer and look at the decoded
 * record, or at its absence.
 */
#include "core/async_util.h"
#include "core/keep_captures.h"
#include "models/account/device/device_record.h"
#include "models/account/device/pending_approval.h"
#include "models/account/device/trusted_device.h"
#include "repositories/account/device/device_repository.h"
#include "repositories/repo_test_support.h"

namespace zk::test {

class DeviceRepositoryTest : public RepositoryFixture {};

TEST_F(DeviceRepositoryTest, EveryCallPostsItsPathBodyAndSilence) {
    DeviceRepository repo(provider.get());
    // Stands for a request without a body. That differs from Json::object(), which the staff key
    // status and cancel rows expect: there an empty map is sent.
    const auto none = std::nullopt;
    // Calls that answer a typed record go through resultOf, so that they fit the same row type as
    // the plain ones. In the reject row a signature is passed in, but the body must hold the
    // signature key with an empty text: the key stays, the value goes.
    checkCalls({
        {"device-code capable", [&] { return repo.registerDeviceCodeCapable("dev-1"); }, "/verify/devicecode/capable",
         Json{{"dev", "dev-1"}}, true},
        {"take device code", [&] { return repo.takeDeviceCode("AbCdEfGhIjKlMnOpQrStU_", "sig"); },
         "/verify/devicecode/take", Json{{"n", "AbCdEfGhIjKlMnOpQrStU_"}, {"sign", "sig"}}, true},
        {"approvals", [&] { return resultOf(repo.pendingApprovals()); }, "/device/approvals", none, false},
        {"approvals, silent", [&] { return resultOf(repo.pendingApprovals(true)); }, "/device/approvals", none, true},
        {"approval history", [&] { return repo.approvalHistory(); }, "/device/approval-history", none, true},
        {"approve", [&] { return repo.resolveApproval("7", true, "c2ln"); }, "/device/approve",
         Json{{"id", "7"}, {"approve", true}, {"signature", "c2ln"}}, false},
        {"reject sends no signature", [&] { return repo.resolveApproval("7", false, "c2ln"); }, "/device/approve",
         Json{{"id", "7"}, {"approve", false}, {"signature", ""}}, false},
        {"approval info", [&] { return repo.approvalInfo("7"); }, "/device/approve-info", Json{{"id", "7"}}, false},
        {"request approval", [&] { return resultOf(repo.requestApproval("ali")); }, "/device/request-approval",
         Json{{"account", "ali"}}, false},
        {"watch an approval", [&] { return resultOf(repo.approveWatch("7", "ali")); }, "/device/approve-watch",
         Json{{"id", "7"}, {"account", "ali"}}, false},
        {"QR scan", [&] { return repo.qrScan("q1"); }, "/auth/qr/scan", Json{{"id", "q1"}}, false},
        {"QR confirm", [&] { return repo.qrConfirm("q1", "s"); }, "/auth/qr/confirm",
         Json{{"id", "q1"}, {"signature", "s"}}, false},
        {"QR reject", [&] { return repo.qrReject("q1"); }, "/auth/qr/reject", Json{{"id", "q1"}}, false},
        {"trust request", [&] { return repo.trustRequest("ed25519:AAA="); }, "/device/trust-request",
         Json{{"publickey", "ed25519:AAA="}}, true},
        {"trusted devices", [&] { return resultOf(repo.trustedDevices()); }, "/device/trusted", none, false},
        {"trust claim status", [&] { return resultOf(repo.trustClaimStatus()); }, "/device/trust-claim-status", none,
         true},
        {"claim trust", [&] { return repo.claimTrust("pk"); }, "/device/trust-claim", Json{{"publickey", "pk"}}, false},
        {"cancel claim", [&] { return repo.cancelTrustClaim(); }, "/device/trust-claim-cancel", none, false},
        {"revoke trust", [&] { return repo.revokeTrust("d1"); }, "/device/trust-revoke", Json{{"deviceid", "d1"}},
         false},
        {"sessions", [&] { return resultOf(repo.sessions()); }, "/device/sessions", none, false},
        {"log out a device type", [&] { return repo.logout(2); }, "/device/logout", Json{{"devicetype", 2}}, false},
        {"records", [&] { return resultOf(repo.records()); }, "/device/records", none, false},
        {"remove", [&] { return repo.remove("d1"); }, "/device/remove", Json{{"deviceid", "d1"}}, false},
        {"passkey available", [&] { return resultOf(repo.passkeyAvailable()); }, "/passkey/available", none, false},
        {"passkey list", [&] { return resultOf(repo.passkeyList()); }, "/passkey/list", none, false},
        {"passkey begin", [&] { return repo.passkeyRegisterBegin("laptop"); }, "/passkey/register/begin",
         Json{{"name", "laptop"}}, false},
        {"passkey finish", [&] { return repo.passkeyRegisterFinish("laptop", "{\"id\":1}"); },
         "/passkey/register/finish", Json{{"name", "laptop"}, {"response", "{\"id\":1}"}}, false},
        {"passkey delete", [&] { return repo.passkeyDelete("pk1"); }, "/passkey/delete", Json{{"id", "pk1"}}, false},
        {"staff key status", [&] { return repo.staffKeyStatus(); }, "/device/staff-key/status", Json::object(), true},
        {"staff key request", [&] { return repo.requestStaffKey("ed25519:AAA=", 2, false); },
         "/device/staff-key/request", Json{{"pubkey", "ed25519:AAA="}, {"kind", 2}, {"persisted", false}}, false},
        {"staff key cancel", [&] { return repo.cancelStaffKey(); }, "/device/staff-key/cancel", Json::object(), false},
    });
}

TEST_F(DeviceRepositoryTest, PushTokenCarriesTheTimeZone) {
    DeviceRepository repo(provider.get());
    // Counts the zone refreshes, which tells the two registrations below apart: 0 after the one
    // with an empty token, 1 after the one with a token.
    int fetches = 0;
    LocalTz::setFetchName([&fetches]() -> QCoro::Task<std::optional<QString>> {
        ++fetches;
        co_return QStringLiteral("Asia/Kuala_Lumpur");
    });

    // Push switched off: posted at once, without a zone refresh.
    zk::test::await(repo.registerPushToken("fcm", ""));
    EXPECT_EQ(fetches, 0);
    // Stops the test when nothing was posted, since last() on an empty list is not allowed. The
    // exact count also shows that one registration makes one request.
    ASSERT_EQ(peer.requests().size(), 1);
    const Json off = bodyOf(peer.requests().last());
    EXPECT_EQ(off["provider"], "fcm");
    EXPECT_EQ(off["token"], "");
    EXPECT_EQ(off["tz"], toStd(LocalTz::name()));
    // The type is checked on its own because Json compares 480 and 480.0 as equal, so the value
    // check below would let a floating-point offset pass.
    EXPECT_TRUE(off["tz_offset"].is_number_integer());
    EXPECT_EQ(off["tz_offset"], LocalTz::offset());
    EXPECT_TRUE(toasts.isEmpty());  // silent

    // A token that is not empty means push is on, so this call runs the fetch function once. The
    // count of 2 below includes the earlier request.
    zk::test::await(repo.registerPushToken("fcm", "tok"));
    EXPECT_EQ(fetches, 1);
    ASSERT_EQ(peer.requests().size(), 2);
    const Json on = bodyOf(peer.requests().last());
    // Collecting all the keys makes the test fail on an additional field as well as on a missing
    // one, which looking up single fields would not do.
    Json keys = Json::array();
    for (const auto& [k, v] : on.items()) keys.push_back(k);
    EXPECT_EQ(keys, Json::parse(R"(["provider","token","tz","tz_offset"])"));
}

TEST_F(DeviceRepositoryTest, PushTokenDoesNotWaitLongForAStuckZoneRefresh) {
    DeviceRepository repo(provider.get());
    // Caps the wait for the zone at 30 ms. The fetch below does not finish until the test releases
    // it, so the post can go out only because this limit runs out.
    repo.setZoneWait(std::chrono::milliseconds(30));
    FlightSignal release;
    // Set before the signal is emitted, so a fetch that starts later returns at once and does not
    // wait for a signal that has already fired.
    bool released = false;
    // This coroutine suspends, and the captures of a coroutine lambda live in the lambda object,
    // not in the coroutine frame. The object therefore has to outlast the wait, which is why the
    // lambda goes through keepCaptures.
    LocalTz::setFetchName(keepCaptures([&]() -> QCoro::Task<std::optional<QString>> {
        if (!released) co_await qCoro(&release, &FlightSignal::done);
        co_return std::nullopt;
    }));
    // Taken before the call. The stuck refresh has delivered nothing by the time of the post, so
    // this name must be the one in the body.
    const QString known = LocalTz::name();

    const Result r = zk::test::await(repo.registerPushToken("fcm", "tok"));
    EXPECT_TRUE(LocalTz::refreshing());  // still running when the token went out
    ASSERT_EQ(peer.requests().size(), 1);
    EXPECT_EQ(bodyOf(peer.requests().last())["tz"], toStd(known));
    // No reply is registered in this test, so the text is the peer's default answer. It shows that
    // the caller gets the outcome of the post itself, not of the zone refresh that is still
    // running.
    EXPECT_EQ(r.message(), QStringLiteral("nope"));

    // The refresh has to end inside the test: its coroutine uses the local signal and flag, and
    // the static refreshing state would otherwise carry over into the next test.
    released = true;
    Q_EMIT release.done();
    EXPECT_TRUE(spinUntil([] { return !LocalTz::refreshing(); }));
}

TEST_F(DeviceRepositoryTest, RepliesDecodeIntoDeviceRecords) {
    DeviceRepository repo(provider.get());
    // One id is text and the other a number, and both must read as text: 6 becomes "6". Only the
    // second entry has a tx.
    peer.on(QStringLiteral("/api/v1/device/approvals"),
            sealedJsonReply(Json::parse(R"({"state":1,"value":{"trusted":true,"list":[
                {"id":"5","action":"login","expirein":60,"state":1},
                {"id":6,"action":"pay","expirein":30,"tx":{"text":"tx2"}}]}})")));
    const Reply<PendingApprovals> r = zk::test::await(repo.pendingApprovals());
    ASSERT_TRUE(r.ok());
    EXPECT_TRUE(r.value->deviceTrusted);
    // Refers into r, so it is valid only while r lives and its value is unchanged.
    const QList<PendingApproval>& list = r.value->list;
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[1].id, QStringLiteral("6"));
    EXPECT_TRUE(list[1].tx);

    // Here the value is the array itself, while approvals and trusted devices wrap theirs in a map
    // under list.
    peer.on(
        QStringLiteral("/api/v1/device/records"),
        sealedJsonReply(Json::parse(R"({"state":1,"value":[{"deviceid":"d1","devicetype":3,"isprimary":true},7]})")));
    const Reply<QList<DeviceRecord>> records = zk::test::await(repo.records());
    ASSERT_TRUE(records.ok());
    ASSERT_EQ(records.value->size(), 1);  // the item that is no map is skipped
    EXPECT_TRUE(records.value->first().isprimary);

    peer.on(QStringLiteral("/api/v1/device/trusted"),
            sealedJsonReply(Json::parse(R"({"state":1,"value":{"list":[{"deviceid":"t1","current":true}]}})")));
    const Reply<QList<TrustedDevice>> trusted = zk::test::await(repo.trustedDevices());
    ASSERT_TRUE(trusted.ok());
    ASSERT_EQ(trusted.value->size(), 1);
    EXPECT_EQ(trusted.value->first().deviceid, QStringLiteral("t1"));
}

// Whether a typed call answered a record, and whether the transport saw a success.
template <typename T>
QCoro::Task<std::pair<bool, bool>> shapeOf(QCoro::Task<Reply<T>> call) {
    // The task is taken by value, so it sits in this coroutine's frame for as long as it is
    // awaited.
    const Reply<T> reply = co_await call;
    // The record type is dropped here, which lets calls with different records share one table.
    co_return std::make_pair(reply.ok(), reply.result.isSuccess());
}

TEST_F(DeviceRepositoryTest, RepliesOfTheWrongShapeGiveNoRecord) {
    DeviceRepository repo(provider.get());
    struct Case {
        const char* path;
        const char* reply;
        // A function rather than a started task, so the request begins only after the loop has
        // registered the reply for that row.
        std::function<QCoro::Task<std::pair<bool, bool>>()> call;
    };
    // What counts as wrong depends on the call: an empty array is refused by approvals and the
    // passkey list, which expect something else, while sessions refuses a map that holds a list. A
    // missing value and a null are refused too.
    const std::vector<Case> cases = {
        {"/device/approvals", R"({"state":1,"value":[]})", [&] { return shapeOf(repo.pendingApprovals()); }},
        {"/device/approvals", R"({"state":1})", [&] { return shapeOf(repo.pendingApprovals()); }},
        {"/device/trusted", R"({"state":1,"value":"x"})", [&] { return shapeOf(repo.trustedDevices()); }},
        {"/device/sessions", R"({"state":1,"value":{"list":[]}})", [&] { return shapeOf(repo.sessions()); }},
        {"/device/records", R"({"state":1,"value":null})", [&] { return shapeOf(repo.records()); }},
        {"/device/trust-claim-status", R"({"state":1,"value":null})", [&] { return shapeOf(repo.trustClaimStatus()); }},
        {"/passkey/list", R"({"state":1,"value":[]})", [&] { return shapeOf(repo.passkeyList()); }},
    };
    for (const auto& c : cases) {
        peer.on(QStringLiteral("/api/v1") + QLatin1String(c.path), sealedJsonReply(Json::parse(c.reply)));
        // The two flags must disagree: no record, but a successful result. A caller that looks
        // only at the result would miss that there is nothing to read.
        const auto [ok, success] = zk::test::await(c.call());
        EXPECT_FALSE(ok) << c.path << " " << c.reply;
        EXPECT_TRUE(success) << c.path << " " << c.reply;  // the transport took it as a success
    }
}

}  // namespace zk::test
