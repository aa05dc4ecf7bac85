/*
 * Drives DeviceRepository through the fixture's transport and compares what reaches the peer with
 * what the caller gets back. A table test covers path, body and silence against the peer's default
 * failure. The later tests install their own input first: a zone fetcher in LocalTz or a reply on
 * the peer. LocalTz is reached through static calls, so its fetcher and known zone are shared
 * state rather than part of the repository, and a test has to set the fetcher before it registers
 * a token.
 */
#include "core/async_util.h"
#include "models/device/device_record.h"
#include "models/device/pending_approval.h"
#include "repositories/device/device_repository.h"
#include "repositories/repo_test_support.h"

namespace zk::test {

class DeviceRepositoryTest : public RepositoryFixture {};

// No reply is registered here, so each call meets the fixture's failure answer, and the last
// column then says whether that failure may raise a toast. The two approvals calls show the point:
// they post the same path with no body and differ only in the toast.
TEST_F(DeviceRepositoryTest, EveryCallPostsItsPathBodyAndSilence) {
    DeviceRepository repo(provider.get());
    // Stands for a request with no body at all, which checkCalls tells apart from an empty JSON
    // object: the former must arrive as zero bytes, the latter as "{}".
    const auto none = std::nullopt;
    // The lambdas hold repo by reference, which works because checkCalls awaits each call before
    // it returns. Bodies are compared as dumped text, so the keys below must stand in the order
    // the repository writes them, and 2 does not match "2". A rejection keeps the signature key
    // but empties it, even though the caller passed "c2ln".
    checkCalls({
        {"device-code capable", [&] { return repo.registerDeviceCodeCapable("dev-1"); }, "/verify/devicecode/capable",
         Json{{"dev", "dev-1"}}, true},
        {"take device code", [&] { return repo.takeDeviceCode("AbCdEfGhIjKlMnOpQrStU_", "sig"); },
         "/verify/devicecode/take", Json{{"n", "AbCdEfGhIjKlMnOpQrStU_"}, {"sign", "sig"}}, true},
        {"approvals", [&] { return repo.pendingApprovals(); }, "/device/approvals", none, false},
        {"approvals, silent", [&] { return repo.pendingApprovalsSilent(); }, "/device/approvals", none, true},
        {"approval history", [&] { return repo.approvalHistory(); }, "/device/approval-history", none, true},
        {"approve", [&] { return repo.resolveApproval("7", true, "c2ln"); }, "/device/approve",
         Json{{"id", "7"}, {"approve", true}, {"signature", "c2ln"}}, false},
        {"reject sends no signature", [&] { return repo.resolveApproval("7", false, "c2ln"); }, "/device/approve",
         Json{{"id", "7"}, {"approve", false}, {"signature", ""}}, false},
        {"approval info", [&] { return repo.approvalInfo("7"); }, "/device/approve-info", Json{{"id", "7"}}, false},
        {"request approval", [&] { return repo.requestApproval("ali"); }, "/device/request-approval",
         Json{{"account", "ali"}}, false},
        {"QR scan", [&] { return repo.qrScan("q1"); }, "/auth/qr/scan", Json{{"id", "q1"}}, false},
        {"QR confirm", [&] { return repo.qrConfirm("q1", "s"); }, "/auth/qr/confirm",
         Json{{"id", "q1"}, {"signature", "s"}}, false},
        {"QR reject", [&] { return repo.qrReject("q1"); }, "/auth/qr/reject", Json{{"id", "q1"}}, false},
        {"trust request", [&] { return repo.trustRequest("ed25519:AAA="); }, "/device/trust-request",
         Json{{"publickey", "ed25519:AAA="}}, true},
        {"trusted devices", [&] { return repo.trustedDevices(); }, "/device/trusted", none, false},
        {"trust claim status", [&] { return repo.trustClaimStatus(); }, "/device/trust-claim-status", none, true},
        {"claim trust", [&] { return repo.claimTrust("pk"); }, "/device/trust-claim", Json{{"publickey", "pk"}}, false},
        {"cancel claim", [&] { return repo.cancelTrustClaim(); }, "/device/trust-claim-cancel", none, false},
        {"revoke trust", [&] { return repo.revokeTrust("d1"); }, "/device/trust-revoke", Json{{"deviceid", "d1"}}, false},
        {"sessions", [&] { return repo.sessions(); }, "/device/sessions", none, false},
        {"log out a device type", [&] { return repo.logout(2); }, "/device/logout", Json{{"devicetype", 2}}, false},
        {"records", [&] { return repo.records(); }, "/device/records", none, false},
        {"remove", [&] { return repo.remove("d1"); }, "/device/remove", Json{{"deviceid", "d1"}}, false},
        {"passkey available", [&] { return repo.passkeyAvailable(); }, "/passkey/available", none, false},
        {"passkey list", [&] { return repo.passkeyList(); }, "/passkey/list", none, false},
        {"passkey begin", [&] { return repo.passkeyRegisterBegin("laptop"); }, "/passkey/register/begin",
         Json{{"name", "laptop"}}, false},
        {"passkey finish", [&] { return repo.passkeyRegisterFinish("laptop", "{\"id\":1}"); },
         "/passkey/register/finish", Json{{"name", "laptop"}, {"response", "{\"id\":1}"}}, false},
        {"passkey delete", [&] { return repo.passkeyDelete("pk1"); }, "/passkey/delete", Json{{"id", "pk1"}}, false},
    });
}

// An empty token means push is off and must not cost a zone lookup; a real token triggers one. The
// counter in the fetcher tells the two apart, going from 0 to 1 over the two calls.
TEST_F(DeviceRepositoryTest, PushTokenCarriesTheTimeZone) {
    DeviceRepository repo(provider.get());
    int fetches = 0;
    LocalTz::setFetchName([&fetches]() -> QCoro::Task<std::optional<QString>> {
        ++fetches;
        co_return QStringLiteral("Asia/Kuala_Lumpur");
    });

    // Push switched off: posted at once, without a zone refresh.
    zk::test::await(repo.registerPushToken("fcm", ""));
    EXPECT_EQ(fetches, 0);
    // Requests are not cleared between the two calls, so the count runs 1, then 2, and last() is
    // the newest. The fatal assert keeps last() from being called on an empty list.
    ASSERT_EQ(peer.requests().size(), 1);
    const Json off = bodyOf(peer.requests().last());
    EXPECT_EQ(off["provider"], "fcm");
    EXPECT_EQ(off["token"], "");
    // The fetcher has not run yet, so the expected zone is whatever LocalTz already knows on this
    // machine, not the name returned by the lambda.
    EXPECT_EQ(off["tz"], toStd(LocalTz::name()));
    // The type needs its own check because JSON numbers compare by value: 480.0 would equal 480 in
    // the next line.
    EXPECT_TRUE(off["tz_offset"].is_number_integer());
    EXPECT_EQ(off["tz_offset"], LocalTz::offset());
    EXPECT_TRUE(toasts.isEmpty());  // silent

    zk::test::await(repo.registerPushToken("fcm", "tok"));
    EXPECT_EQ(fetches, 1);
    ASSERT_EQ(peer.requests().size(), 2);
    const Json on = bodyOf(peer.requests().last());
    // Collecting the keys into an array makes the comparison cover the exact set and its order, so
    // an extra, missing or moved key fails.
    Json keys = Json::array();
    for (const auto& [k, v] : on.items()) keys.push_back(k);
    EXPECT_EQ(keys, Json::parse(R"(["provider","token","tz","tz_offset"])"));
}

// The fetcher hangs until the test lets it go, so the token can go out only if the repository
// gives up waiting. The request must then carry the zone known before the call.
TEST_F(DeviceRepositoryTest, PushTokenDoesNotWaitLongForAStuckZoneRefresh) {
    DeviceRepository repo(provider.get());
    // Shortens the wait to 30 ms so the test does not sit through the normal one.
    repo.setZoneWait(std::chrono::milliseconds(30));
    FlightSignal release;
    bool released = false;
    LocalTz::setFetchName([&]() -> QCoro::Task<std::optional<QString>> {
        // Waits for the next emission of the signal. The flag covers a fetch that starts after the
        // release: it returns at once instead of waiting for a signal that has already fired.
        if (!released) co_await qCoro(&release, &FlightSignal::done);
        co_return std::nullopt;
    });
    // Read before the call, as this is the value the request must fall back to.
    const QString known = LocalTz::name();

    const Result r = zk::test::await(repo.registerPushToken("fcm", "tok"));
    EXPECT_TRUE(LocalTz::refreshing());  // still running when the token went out
    ASSERT_EQ(peer.requests().size(), 1);
    EXPECT_EQ(bodyOf(peer.requests().last())["tz"], toStd(known));
    // The peer's failure still reaches the caller while the zone refresh is pending.
    EXPECT_EQ(r.message(), QStringLiteral("nope"));

    // The flag is set before the signal so that no later fetch can block. The suspended fetcher
    // refers to locals of this test, so it has to finish before they go out of scope; spinUntil
    // gives it the chance to.
    released = true;
    Q_EMIT release.done();
    EXPECT_TRUE(spinUntil([] { return !LocalTz::refreshing(); }));
}

TEST_F(DeviceRepositoryTest, RepliesDecodeIntoDeviceRecords) {
    DeviceRepository repo(provider.get());
    // A registered path replaces the fallback failure for that path and includes the "/api/v1"
    // prefix, which the repository's own paths leave out.
    peer.on(QStringLiteral("/api/v1/device/approvals"),
            sealedJsonReply(Json::parse(R"({"state":1,"value":{"trusted":true,"list":[
                {"id":"5","action":"login","expirein":60,"state":1},
                {"id":6,"action":"pay","expirein":30,"tx":{"text":"tx2"}}]}})")));
    const Result r = zk::test::await(repo.pendingApprovals());
    ASSERT_TRUE(r.isSuccess());
    std::vector<PendingApproval> list;
    // The repository hands back raw JSON, and the caller decodes it item by item. The second item
    // has a numeric id and no state: 6 must become the text "6", and the missing state must not
    // stop the decoding.
    for (const auto& item : (*r.value())["list"]) list.push_back(PendingApproval::fromJson(item));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[1].id, QStringLiteral("6"));
    EXPECT_TRUE(list[1].tx);

    // Here the value is the list itself, whereas the approvals sit under a "list" key inside an
    // object.
    peer.on(QStringLiteral("/api/v1/device/records"),
            sealedJsonReply(Json::parse(R"({"state":1,"value":[{"deviceid":"d1","devicetype":3,"isprimary":true}]})")));
    const Result records = zk::test::await(repo.records());
    ASSERT_TRUE(records.isSuccess());
    EXPECT_TRUE(DeviceRecord::fromJson((*records.value())[0]).isprimary);
}

}  // namespace zk::test
