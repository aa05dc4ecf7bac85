#include "core/async_util.h"
#include "core/keep_captures.h"
#include "core/ready_task.h"
#include "features/staff/sys_roles/sys_devices_controller.h"
#include "models/staff/admin/sys_state_labels.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/sys_devices_peer.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotask.h>

#include <memory>

namespace zk {
namespace sys_devices_test_detail {

using test::await;

const QString kAdminSn = QStringLiteral("100000000000000010");
const QString kColleagueSn = QStringLiteral("100000000000000041");
const QString kStaffSn = QStringLiteral("100000000000000011");

// A reply held back until open().
struct Gate {
    std::unique_ptr<FlightSignal> signal = std::make_unique<FlightSignal>();
    bool opened = false;
    QCoro::Task<> wait() {
        if (!opened) co_await qCoro(signal.get(), &FlightSignal::done);
    }
    void open() {
        opened = true;
        Q_EMIT signal->done();
    }
};

// The reading rules of the list reply: text forms, integers from text, only the boolean
// true as a flag, no time below 1, limits of 0 without "limits", and a reply whose lists
// are not lists of maps refused whole.
TEST(SysDevicesRecords, ReadTheReplyByItsRules) {
    const Json reply = Json::parse(R"({
        "devices": [{"sn": 1001, "deviceid": "d1", "devname": "", "platform": "linux", "kind": "3",
                     "add_via": 2.9, "persisted": 1, "expired": true, "current": "true",
                     "create_time": 0, "first_used": -5, "last_used": 1767261600000}],
        "requests": [{"instid": "", "sn": "1002", "fp": "ab", "kind": 1, "expired": true, "renew": true},
                     {"instid": "77", "sn": "1003", "fp": "cd"}, {"instid": "78", "sn": "1004"}]})");
    const std::optional<SysDevicesData> data = SysDevicesData::fromValue(reply);
    ASSERT_TRUE(data);
    const SysDevice& d = data->devices.at(0);
    EXPECT_EQ(d.sn, "1001");
    EXPECT_EQ(d.shownName(), "linux");
    EXPECT_EQ(d.kind, 3);
    EXPECT_EQ(d.addVia, 2);
    EXPECT_FALSE(d.persisted);
    EXPECT_TRUE(d.expired);
    EXPECT_FALSE(d.current);
    EXPECT_FALSE(d.createTime);
    EXPECT_FALSE(d.firstUsed);
    ASSERT_TRUE(d.lastUsed);
    EXPECT_EQ(d.lastUsed->toMSecsSinceEpoch(), 1767261600000);
    EXPECT_EQ(data->webIdleDays + data->webMaxDays + data->nativeIdleDays, 0);
    // Two open requests and one expired: the tab counts two; a request without an instance
    // is keyed by its account and fingerprint.
    EXPECT_EQ(data->openRequests(), 2);
    EXPECT_EQ(data->requests.at(0).keySuffix(), "none_1002_ab");
    EXPECT_EQ(data->requests.at(1).keySuffix(), "77");

    const auto limits = SysDevicesData::fromValue(Json{{"limits", {{"web_idle_days", "7"}, {"web_max_days", 30}}}});
    ASSERT_TRUE(limits);
    EXPECT_TRUE(limits->devices.isEmpty());
    EXPECT_EQ(limits->webIdleDays, 7);
    EXPECT_EQ(limits->webMaxDays, 30);
    EXPECT_EQ(limits->nativeIdleDays, 0);

    for (const char* bad : {R"([])", R"({"devices": {}})", R"({"devices": [1]})", R"({"requests": ["x"]})"})
        EXPECT_FALSE(SysDevicesData::fromValue(Json::parse(bad))) << bad;
}

// Which requests open and which are the administrator's own; the kinds' labels and badges.
TEST(SysDevicesRecords, RequestsOpenUnlessOwnOrWithoutInstance) {
    struct Case {
        const char* instId;
        const char* sn;
        const char* authSn;
        bool self;
        bool opens;
    };
    const Case cases[] = {
        {"77", "1002", "1001", false, true},
        {"77", "1001", "1001", true, false},
        {"", "1002", "1001", false, false},
        {"77", "", "", false, true},  // no account known: nobody's own
    };
    for (const Case& c : cases) {
        SysDeviceReq r;
        r.instId = QString::fromLatin1(c.instId);
        r.sn = QString::fromLatin1(c.sn);
        EXPECT_EQ(deviceReqIsSelf(r, QString::fromLatin1(c.authSn)), c.self) << c.instId << c.sn;
        EXPECT_EQ(deviceReqOpens(r, QString::fromLatin1(c.authSn)), c.opens) << c.instId << c.sn;
    }
    EXPECT_EQ(kindBadgeLook(1).tone, BadgeTone::primary);
    EXPECT_EQ(kindBadgeLook(2).tone, BadgeTone::neutral);
    EXPECT_TRUE(kindBadgeLook(3).globe);
    EXPECT_EQ(kindBadgeLook(3).tone, BadgeTone::warn);
    EXPECT_FALSE(kindBadgeLook(0).globe);
    EXPECT_EQ(adminKindLabel(7), "-");
}

// The devices page against the devices peer; the step-up answers the authenticator plan as
// the dialog would.
class SysDevicesTest : public ::testing::Test {
protected:
    qint64 now = 1767261600000;
    peer::AdminPeer staff;
    peer::AuthPeer auth{[this] { return now; }};
    peer::SysDevicesPeer devices{staff, auth, nullptr, [this] { return now; }};
    QString caller = kAdminSn;
    QStringList toasts;
    bool confirmAnswer = true;
    int confirms = 0;
    Gate* hold = nullptr;   // the next list reply waits for it
    bool failNext = false;  // the next list call fails at the transport

    void SetUp() override {
        staff.setStaff(kAdminSn, {}, {peer::AdminPeer::kSysadminRole});
        staff.setStaff(kColleagueSn, {}, {peer::AdminPeer::kSysadminRole});
        staff.setStaff(kStaffSn, {}, {peer::AdminPeer::kStaffRole});
        devices.seedDemo(kAdminSn, kColleagueSn);
        devices.requests[0].instId = QStringLiteral("901");  // no flow peer here: the colleague's instance
        devices.requests.append({QString(), kAdminSn, QStringLiteral("ff"), QStringLiteral("Own phone"), {}, 1});
    }
    Result call(const QString& path, const Json& body) {
        peer::PeerSession s;
        s.sn = caller;
        return Result::fromMap(devices.answer(path, body, s).map);
    }
    std::shared_ptr<const SysDevicesApi> api() {
        auto post = keepCaptures([this](QString path, Json body) -> QCoro::Task<Result> {
            Gate* gate = std::exchange(hold, nullptr);
            if (gate) co_await gate->wait();
            if (std::exchange(failNext, false)) co_return Result::fromError(QStringLiteral("network_unavailable"));
            co_return call(path, body);
        });
        auto write = [this](QString path, Json body) {
            Result r = call(path, body);
            if (r.key() == QLatin1String("verify.required")) {
                body["stepname"] = "totpcode";
                body["stepvalue"] = peer::AuthPeer::kDemoCode;
                r = call(path, body);
            }
            if (r.isFailure()) {
                toasts << r.key();
                return readyTask(WriteOutcome<Json>::refused(r));
            }
            return readyTask(WriteOutcome<Json>::done(r.value().value_or(Json::object())));
        };
        return std::make_shared<const SysDevicesApi>(post, write);
    }
    SysDeviceDetailDeps detailDeps() {
        SysDeviceDetailDeps d;
        d.api = api();
        d.confirm = [this](ConfirmDialogArgs args) {
            ++confirms;
            EXPECT_TRUE(args.danger);
            return readyTask(confirmAnswer);
        };
        d.toastSuccess = [this](QString t) { toasts << t; };
        return d;
    }
    SysDevicesDeps deps() {
        SysDevicesDeps d;
        d.api = api();
        d.authSn = [this] { return caller; };
        d.openDevice = keepCaptures([this](SysDevice device) -> QCoro::Task<bool> {
            SysDeviceDetailController detail(std::move(device), detailDeps());
            bool removed = false;
            detail.onRemoved = [&removed] { removed = true; };
            co_await detail.remove();
            co_return removed;
        });
        return d;
    }
};

TEST_F(SysDevicesTest, ListsTheDevicesAndRequestsAndOpensOnlyOthersRequests) {
    std::vector<QString> opened;
    SysDevicesDeps d = deps();
    d.openFlow = [&opened](QString instId) {
        opened.push_back(instId);
        return readyTask();
    };
    SysDevicesController page(std::move(d));
    EXPECT_TRUE(page.loading());
    await(page.load());
    ASSERT_TRUE(page.data());
    EXPECT_FALSE(page.loading());
    EXPECT_EQ(page.data()->devices.size(), 4);
    EXPECT_EQ(page.data()->webIdleDays, 7);
    int current = 0;
    for (const SysDevice& x : page.data()->devices) current += x.current ? 1 : 0;
    EXPECT_EQ(current, 1);
    ASSERT_EQ(page.data()->requests.size(), 2);
    const SysDeviceReq own = page.data()->requests.at(1);
    EXPECT_TRUE(deviceReqIsSelf(own, page.authSn()));
    await(page.openRequest(own));
    EXPECT_TRUE(opened.empty());
    const int lists = devices.bodies.value(SysDevicesApi::listPath()).size();
    await(page.openRequest(page.data()->requests.at(0)));
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "901");
    // Back from the flow page the lists are read again.
    EXPECT_EQ(devices.bodies.value(SysDevicesApi::listPath()).size(), lists + 1);
}

// A failed first load shows the failure with its result; a failed reload keeps the lists.
TEST_F(SysDevicesTest, OnlyAFirstFailedLoadFails) {
    SysDevicesController page(deps());
    failNext = true;
    await(page.load());
    EXPECT_TRUE(page.failed());
    EXPECT_FALSE(page.data());
    ASSERT_TRUE(page.failure());
    EXPECT_EQ(page.failure()->message(), "network_unavailable");
    await(page.load());
    ASSERT_TRUE(page.data());
    EXPECT_FALSE(page.failure());
    page.setTab(1);
    failNext = true;
    await(page.load());
    EXPECT_TRUE(page.data());
    EXPECT_EQ(page.tab(), 1);
    EXPECT_EQ(page.data()->devices.size(), 4);
}

// A slow load that a newer one overtook never replaces it.
TEST_F(SysDevicesTest, AnOlderLoadNeverLandsOverANewerOne) {
    SysDevicesController page(deps());
    Gate slow;
    hold = &slow;
    QCoro::Task<> older = page.load();
    devices.devices.removeLast();
    await(page.load());
    ASSERT_TRUE(page.data());
    EXPECT_EQ(page.data()->devices.size(), 3);
    devices.devices.clear();
    slow.open();
    await(std::move(older));
    EXPECT_EQ(devices.bodies.value(SysDevicesApi::listPath()).size(), 2);
    EXPECT_EQ(page.data()->devices.size(), 3);
}

// The page's refresh (its opening, F5, the pull) waits for a read that is out instead of sending another.
TEST_F(SysDevicesTest, ARefreshWhileAReadIsOutSendsNoOther) {
    SysDevicesController page(deps());
    Gate slow;
    hold = &slow;
    QCoro::Task<> opening = page.refresh();
    QCoro::Task<> f5 = page.refresh();
    slow.open();
    await(std::move(f5));
    EXPECT_TRUE(page.data());
    await(std::move(opening));
    EXPECT_EQ(devices.bodies.value(SysDevicesApi::listPath()).size(), 1);
    await(page.refresh());
    EXPECT_EQ(devices.bodies.value(SysDevicesApi::listPath()).size(), 2) << "with none out, it reads";
}

// A removal asks first (danger), then goes through the step-up; the list is read again.
// Declined, nothing is sent; the current device can be removed too.
TEST_F(SysDevicesTest, RemovesADeviceAfterTheConfirmation) {
    SysDevicesController page(deps());
    await(page.load());
    const SysDevice currentDevice = page.data()->devices.at(0);
    ASSERT_TRUE(currentDevice.current);
    confirmAnswer = false;
    await(page.openDevice(currentDevice));
    EXPECT_EQ(confirms, 1);
    EXPECT_TRUE(devices.bodies.value(SysDevicesApi::removePath()).isEmpty());
    confirmAnswer = true;
    await(page.openDevice(currentDevice));
    EXPECT_EQ(devices.removals, 1);
    EXPECT_TRUE(toasts.contains(QStringLiteral("sys_dev_removed")));
    EXPECT_EQ(page.data()->devices.size(), 3);
    // Removed already: the runner reports the refusal, the page stays.
    SysDeviceDetailController stale(currentDevice, detailDeps());
    bool closed = false;
    stale.onRemoved = [&closed] { closed = true; };
    await(stale.remove());
    EXPECT_FALSE(closed);
    EXPECT_FALSE(stale.removing());
    EXPECT_TRUE(toasts.contains(QStringLiteral("sysadmin.device_not_found")));
}

// Staff without the system administration are refused both calls.
TEST_F(SysDevicesTest, ThePeerRefusesOtherStaff) {
    caller = kStaffSn;
    EXPECT_EQ(call(SysDevicesApi::listPath(), Json::object()).key(), "system.permission_denied");
    EXPECT_EQ(call(SysDevicesApi::removePath(), Json{{"sn", kAdminSn.toStdString()}, {"deviceid", "dev-desk"}}).key(),
              "system.permission_denied");
    EXPECT_EQ(devices.devices.size(), 4);
}

}  // namespace sys_devices_test_detail
}  // namespace zk
