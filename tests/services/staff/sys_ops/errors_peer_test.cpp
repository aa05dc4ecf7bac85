/*
 * Drives SysErrorsApi against an in-process ErrorsPeer, so reports, listings, details and state
 * changes meet the client's own calls. One lambda in the fixture puts the operator's number into a
 * PeerSession and hands path and body to the peer; the read callback passes its Result on and the
 * write callback turns it into a WriteOutcome. Reports enter through the peer's ingest directly,
 * and results are checked both through the client and in the peer's own fields.
 */
#include "core/ready_task.h"
#include "peer/admin_peer.h"
#include "peer/sys_ops_peer.h"
#include "repositories/staff/admin/sys_errors_api.h"

#include "support/test_util.h"

#include <gtest/gtest.h>

#include <qcoro/qcorotask.h>

namespace zk {
namespace errors_peer_test {

const QString kAdmin = QStringLiteral("100000000000000010");
const QString kPlain = QStringLiteral("100000000000000030");

// The error reports' client over the peer: the app's own report becomes an
// issue, a fix for a build, and a later report from that build a regression.
class ErrorsPeerTest : public ::testing::Test {
protected:
    qint64 now = 1'800'000'000;
    peer::AdminPeer staff;
    // The clock lambda reads now at each call. It captures the fixture, and staff is passed by
    // address, so staff has to stay declared before the peer.
    peer::ErrorsPeer errors{&staff, nullptr, [this] { return now; }};

    void SetUp() override {
        staff.setStaff(kAdmin, {}, {peer::AdminPeer::kStaffRole, peer::AdminPeer::kSysadminRole});
        staff.setStaff(kPlain, {}, {peer::AdminPeer::kStaffRole});
        errors.seed();
    }
    SysErrorsApi api(const QString& sn) {
        // The operator's number is copied, but the fixture is captured by pointer: a client built
        // here must not outlive the test.
        const auto call = [this, sn](const QString& path, const Json& body) {
            peer::PeerSession s;
            s.sn = sn;
            return Result::fromMap(errors.answer(path, body, s).map);
        };
        return SysErrorsApi([call](QString path, Json body) { return readyTask(call(path, body)); },
                            [call](QString path, Json body) {
                                const Result r = call(path, body);
                                // A successful write is reduced to an empty object, so tests can
                                // see that it was done but not what the peer answered.
                                return readyTask(r.isFailure() ? WriteOutcome<Json>::refused(r)
                                                               : WriteOutcome<Json>::done(Json::object()));
                            });
    }
    static Json report(qint64 build) {
        // The report names no platform, yet the first test reads the issue back under linux.
        return Json{{"fingerprint", "appfp"}, {"message", "forced failure"}, {"stack", "#0 boom"}, {"appversion", "2.5.0"},
                    {"appbuild", build},      {"hits", 1},                   {"area", "diag"},     {"crumbs", Json::array({"tap"})}};
    }
};

TEST_F(ErrorsPeerTest, TheAppsReportBecomesAnIssueThatIsFixedAndRegresses) {
    SysErrorsApi admin = api(kAdmin);
    errors.ingest(report(250), kAdmin);
    SysErrorQuery q;
    q.sort = QStringLiteral("recent");
    // The empty first argument asks for the first page. The search text matches the message
    // "forced failure" and leaves the seeded issues out.
    const SysErrorPage page = zk::test::await(admin.list({}, q, now - 6 * 86400, QStringLiteral("forced"), now));
    ASSERT_EQ(page.items.size(), 1);
    EXPECT_EQ(page.items[0].fingerprint, QStringLiteral("appfp"));
    EXPECT_EQ(page.items[0].platforms, QStringList{QStringLiteral("linux")});
    const SysErrorDetail detail = zk::test::await(admin.detail(QStringLiteral("appfp"), now - 86400, now));
    ASSERT_EQ(detail.logs.size(), 1);
    EXPECT_EQ(detail.logs[0].stack, QStringLiteral("#0 boom"));
    EXPECT_EQ(detail.logs[0].build, 250);
    // Marks the issue as fixed for linux from build 251. The next report, from 250, predates the
    // fix and changes nothing; the one from 251 sets regressed.
    ASSERT_TRUE(zk::test::await(admin.setState(QStringLiteral("appfp"), 2, 0, {{QStringLiteral("linux"), 251}}, QStringLiteral("patched"))).isDone());
    errors.ingest(report(250), kAdmin);
    EXPECT_FALSE(errors.issue(QStringLiteral("appfp"))->regressed);
    errors.ingest(report(251), kAdmin);
    EXPECT_TRUE(errors.issue(QStringLiteral("appfp"))->regressed);
    q.regressed = true;
    // No search text this time, so the regressed flag alone has to narrow the list to this issue.
    EXPECT_EQ(zk::test::await(admin.list({}, q, now - 86400, {}, now)).items.size(), 1);
}

TEST_F(ErrorsPeerTest, PagesByCursorWithFacetsAndRefusesPlainStaff) {
    for (int k = 0; k < 25; ++k) {
        Json r = report(250);
        // Reports with one fingerprint fall into one issue, so each needs its own to fill more
        // than a page.
        r["fingerprint"] = "bulk" + std::to_string(k);
        errors.ingest(r, kAdmin);
    }
    SysErrorsApi admin = api(kAdmin);
    const SysErrorPage first = zk::test::await(admin.list({}, {}, now - 30 * 86400, {}, now));
    EXPECT_EQ(first.items.size(), peer::ErrorsPeer::kPageSize);
    EXPECT_FALSE(first.cursor.isEmpty());
    EXPECT_TRUE(first.versions.contains(QStringLiteral("2.5.0")));
    const SysErrorPage second = zk::test::await(admin.list(first.cursor, {}, now - 30 * 86400, {}, now));
    EXPECT_EQ(first.items.size() + second.items.size(), errors.issues.size());
    EXPECT_TRUE(second.cursor.isEmpty());
    SysErrorsApi plain = api(kPlain);
    // A refused read throws, while a refused write comes back as an outcome.
    EXPECT_THROW(zk::test::await(plain.list({}, {}, 0, {}, now)), SysErrorLoadError);
    EXPECT_TRUE(zk::test::await(plain.setState(QStringLiteral("a1f0"), 3, 0, {}, {})).isRefused());
    // The 25 ingested reports do not count as writes, so zero shows that the refused change was
    // not recorded.
    EXPECT_EQ(errors.writes, 0);
}

}  // namespace errors_peer_test
}  // namespace zk
