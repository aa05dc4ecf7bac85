/*
 * Tests how the staff key page decides its state and how it moves along with a peer that plays the
 * server. The first two tests hand status replies straight to StaffKeyModel::decide; the fixture
 * tests run StaffKeyController over lambdas that lead to keys.answer and to the key service. One
 * clock, now, is moved by hand and read by the time-dependent peers and the service. Approval,
 * rejection and device removal are played by changing the peers' data directly, so a test has to
 * call load() afterwards before it reads the model.
 */
#include "core/ready_task.h"
#include "features/staff/sys_roles/staff_key_controller.h"
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"
#include "peer/flow_peer_forms.h"
#include "peer/staff_key_peer.h"
#include "peer/sys_devices_peer.h"
#include "services/staff/signing/staff_signing_doubles.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <memory>

namespace zk {
namespace staff_key_test_detail {

using test::await;

// The text form of a public key: the prefix, then Base64 of 32 bytes, the length of an Ed25519
// public key. The bytes are a plain fill and no private half exists here, so these two serve for
// matching fingerprints and not for signing.
const QString kMine = QStringLiteral("ed25519:") + QString::fromLatin1(QByteArray(32, '\x01').toBase64());
const QString kOther = QStringLiteral("ed25519:") + QString::fromLatin1(QByteArray(32, '\x02').toBase64());

// Expected values come from the production function, so the table checks the matching and not the
// form of a fingerprint. The fixture test below compares it with the peer's own fingerprint
// function.
QString fp(const QString& pub) { return AdminKeyService::fingerprint(pub); }

// Every state of the decision, and the times and texts that do not count.
TEST(StaffKeyModel, DecidesEveryStateFromTheStatusAndTheLocalKey) {
    const std::string mine = fp(kMine).toStdString(), other = fp(kOther).toStdString();
    // local is this device's public key, empty when it has none. Where fpShown is true the model
    // must carry this device's fingerprint, even if the reply also names another key.
    struct Case {
        const char* name;
        Json status;
        QString local;
        StaffKeyState state;
        bool fpShown;
    };
    // The rows fix the precedence. "staff" false beats an active key; a request pending for this
    // key beats a key active elsewhere; an ended request counts only with this key's fingerprint.
    // So a "last" of another key gives none on its own, but lost once another key is active. The
    // rows with an empty "fp" make sure that a missing or unreadable local key does not match it:
    // they expect none, not pending or rejected.
    const Case cases[] = {
        {"not staff wins", Json{{"staff", false}, {"state", "active"}, {"fp", mine}}, kMine, StaffKeyState::notStaff, false},
        {"no staff flag: staff", Json{{"state", "active"}, {"fp", mine}}, kMine, StaffKeyState::active, true},
        {"nothing", Json::object(), kMine, StaffKeyState::none, false},
        {"pending for this key", Json{{"pending", {{"fp", mine}, {"expire_time", 5}}}}, kMine, StaffKeyState::pending, true},
        {"pending for another key", Json{{"pending", {{"fp", other}}}}, kMine, StaffKeyState::none, false},
        {"expired key", Json{{"state", "expired"}, {"fp", mine}}, kMine, StaffKeyState::expired, true},
        {"active, another key", Json{{"state", "active"}, {"fp", other}}, kMine, StaffKeyState::lost, false},
        {"active elsewhere, pending here", Json{{"state", "active"}, {"fp", other}, {"pending", {{"fp", mine}}}}, kMine,
         StaffKeyState::pending, true},
        {"rejected", Json{{"last", {{"fp", mine}, {"state", "rejected"}}}}, kMine, StaffKeyState::rejected, true},
        {"lapsed", Json{{"last", {{"fp", mine}, {"state", "expired"}}}}, kMine, StaffKeyState::lapsed, true},
        {"ended of another key", Json{{"last", {{"fp", other}, {"state", "rejected"}}}}, kMine, StaffKeyState::none, false},
        {"ended of another key, active elsewhere", Json{{"state", "active"}, {"fp", other}, {"last", {{"fp", other}, {"state", "rejected"}}}},
         kMine, StaffKeyState::lost, false},
        {"last of an unknown state", Json{{"last", {{"fp", mine}, {"state", "cancelled"}}}}, kMine, StaffKeyState::none, false},
        {"no local key", Json{{"state", "active"}, {"fp", mine}, {"pending", {{"fp", ""}}}}, QString(), StaffKeyState::lost, false},
        {"no local key, nothing", Json{{"pending", {{"fp", ""}}}, {"last", {{"fp", ""}, {"state", "rejected"}}}}, QString(),
         StaffKeyState::none, false},
        {"unreadable local key", Json{{"pending", {{"fp", ""}}}}, QStringLiteral("ed25519"), StaffKeyState::none, false},
        {"pending not a map", Json{{"pending", mine}}, kMine, StaffKeyState::none, false},
    };
    for (const Case& c : cases) {
        // Kind 2 and persisted true are the same for every row, so a differing result can only
        // come from the status or the local key.
        const StaffKeyModel m = StaffKeyModel::decide(c.status, c.local, 2, true);
        EXPECT_EQ(m.state, c.state) << c.name;
        EXPECT_EQ(m.fp.isEmpty(), !c.fpShown) << c.name;
        if (c.fpShown) EXPECT_EQ(m.fp, fp(kMine)) << c.name;
        // The kind handed in is kept in the model, except for notStaff, which has no key to
        // describe and reads 0.
        EXPECT_EQ(m.kind, c.state == StaffKeyState::notStaff ? 0 : 2) << c.name;
    }
    EXPECT_EQ(StaffKeyModel::unavailableModel().state, StaffKeyState::unavailable);
    EXPECT_EQ(StaffKeyModel::unavailableModel().kind, 0);
}

TEST(StaffKeyModel, TimesCountOnlyAsNumbersAboveZeroAndCommentsAreTrimmed) {
    const std::string mine = fp(kMine).toStdString();
    // The third value holds good digits but as text, so it is its type that rules it out. Each
    // value is tried as the creation, expiry and end time, since each of them is read from a
    // different place in the reply.
    for (const Json& t : {Json(0), Json(-5), Json("1767261600000"), Json(nullptr)}) {
        const StaffKeyModel active =
            StaffKeyModel::decide(Json{{"state", "active"}, {"fp", mine}, {"create_time", t}}, kMine, 2, false);
        EXPECT_FALSE(active.created) << t.dump();
        const StaffKeyModel pending = StaffKeyModel::decide(Json{{"pending", {{"fp", mine}, {"expire_time", t}}}}, kMine, 2, false);
        EXPECT_FALSE(pending.expires) << t.dump();
        const StaffKeyModel ended =
            StaffKeyModel::decide(Json{{"last", {{"fp", mine}, {"state", "rejected"}, {"end_time", t}}}}, kMine, 2, false);
        EXPECT_FALSE(ended.ended) << t.dump();
    }
    // A fraction is cut off and not rounded: 1767261600000.7 reads as 1767261600000, where
    // rounding would end in 1. Kind 1 and persisted true differ from the calls above, to show that
    // both reach the model.
    const StaffKeyModel active =
        StaffKeyModel::decide(Json{{"state", "active"}, {"fp", mine}, {"create_time", 1767261600000.7}}, kMine, 1, true);
    ASSERT_TRUE(active.created);
    EXPECT_EQ(active.created->toMSecsSinceEpoch(), 1767261600000);
    EXPECT_TRUE(active.persisted);
    EXPECT_EQ(active.kind, 1);
    // A comment of blanks has to end up the same as an empty one, as the page would otherwise have
    // a reason with nothing to read. The end time of 9 is tiny but above zero, so it counts.
    for (const char* comment : {"", "   "}) {
        const StaffKeyModel m = StaffKeyModel::decide(
            Json{{"last", {{"fp", mine}, {"state", "rejected"}, {"comment", comment}, {"end_time", 9}}}}, kMine, 2, false);
        EXPECT_TRUE(m.reason.isEmpty());
        ASSERT_TRUE(m.ended);
    }
    EXPECT_EQ(StaffKeyModel::decide(Json{{"last", {{"fp", mine}, {"state", "rejected"}, {"comment", "  no  "}}}}, kMine, 2, false)
                  .reason,
              "no");
}

// The page over the staff key peer with this device's real software key (Ed25519, sealed in
// a memory store under the app lock): none, applied, approved on the desk, active; the
// account's staff calls then need its signature; a replaced key goes pending again.
class StaffKeyTest : public ::testing::Test {
protected:
    qint64 now = 1767261600000;
    const QString sn = QStringLiteral("100000000000000010");
    const QString token = QStringLiteral("tok-1");
    // The order of these members matters, because C++ builds them as declared: flow is given staff
    // and auth, devices is given flow, and keys is given flow and devices. A peer moved above one
    // it depends on would be handed an object not yet built.
    peer::AdminPeer staff;
    peer::AuthPeer auth{[this] { return now; }};
    peer::FlowPeer flow{&staff, &auth, [this] { return now; }};
    peer::SysDevicesPeer devices{staff, auth, &flow, [this] { return now; }};
    peer::StaffKeyPeer keys{staff, &flow, devices, [this] { return now; }};
    // Storage and lock are shared with the second key backend in applyOnPeer(), so a key made
    // there is found by the service, and closing the lock shuts both.
    std::shared_ptr<test::MemoryKeyStorage> storage = std::make_shared<test::MemoryKeyStorage>();
    std::shared_ptr<test::PrefixAppLock> lock = std::make_shared<test::PrefixAppLock>();
    // The environment gets a raw pointer to the lock, while the shared pointer copied into the
    // lambda keeps the lock alive for as long as the lambda exists.
    AdminKeyService service{std::make_unique<NativeAdminKey>(AdminKeyEnvironment{
                                nullptr, storage, [l = lock]() -> AppLockCipher* { return l.get(); }}),
                            {}, [this] { return now; }};
    QStringList toasts;

    void SetUp() override {
        peer::FlowFormsPeer::seedCatalogue(flow);
        // The system administrator role is what staffCall() asks about. With it in place, the
        // refusals the tests see come from the signature or the device and not from a missing
        // right.
        staff.setStaff(sn, {}, {peer::AdminPeer::kSysadminRole});
        keys.checkStaffCalls();
    }
    // Takes the transport's place: puts the account's session and the body into a sealed call and
    // turns the answer's map into a Result. The request is observed before the answer is asked
    // for, the same order as in staffCall().
    Result call(const QString& path, const Json& body, const peer::PeerRequest& request = {}) {
        peer::SealedCall c;
        c.session.sn = sn;
        c.session.token = token;
        c.body = body;
        c.request = request;
        keys.observe(request);
        return Result::fromMap(keys.answer(path, body, c).map);
    }
    // What the key service's apply posts, straight to the peer.
    QCoro::Task<Result> applyOnPeer(bool fresh) {
        // A separate backend over the shared storage and lock. It lives in the coroutine's frame,
        // so it outlasts the awaits below.
        NativeAdminKey backend(AdminKeyEnvironment{nullptr, storage, [l = lock]() -> AppLockCipher* { return l.get(); }});
        // Only regenerate asks for a fresh key and drops the stored one first; apply leaves the
        // store as it is before generate().
        if (fresh) co_await backend.deleteKey();
        const std::optional<QString> pub = co_await backend.generate();
        // When no key could be made, the request still goes out with an empty "pubkey", and its
        // result decides what the page does.
        co_return call(QStringLiteral("/device/staff-key/request"),
                       Json{{"pubkey", pub.value_or(QString()).toStdString()}, {"kind", 2}, {"persisted", false}});
    }
    StaffKeyDeps deps() {
        StaffKeyDeps d;
        d.status = [this] { return readyTask(call(QStringLiteral("/device/staff-key/status"), Json::object())); };
        d.localKey = [this] { return service.localKey(); };
        d.apply = [this] { return applyOnPeer(false); };
        d.cancel = [this] { return readyTask(call(QStringLiteral("/device/staff-key/cancel"), Json::object())); };
        d.regenerate = [this] { return applyOnPeer(true); };
        // Says yes only to a dialog marked as dangerous, so an action that asks without that mark
        // counts as declined.
        d.confirm = [](ConfirmDialogArgs args) { return readyTask(args.danger); };
        d.toastSuccess = [this](QString t) { toasts << t; };
        d.toastFailure = [this](QString t) { toasts << t; };
        return d;
    }
    // A staff request as the transport sends it, signed by the key service.
    peer::PeerRequest staffRequest(const QByteArray& body, bool sign = true) {
        peer::PeerRequest r;
        r.method = "POST";
        r.path = QStringLiteral("/api/v1/admin/sys/device/list");
        r.body = body;
        r.headers.append({"token", token.toUtf8()});
        // An unsigned request still carries its token, so the signature is the one thing it lacks.
        if (!sign) return r;
        // The signature is made from the same body, account, token and path that the request
        // carries. Changing one of them here but not in the request would make the two disagree.
        const std::optional<QString> sig =
            await(service.header(body, sn, token, QUrl(QStringLiteral("http://127.0.0.1") + r.path)));
        if (sig) r.headers.append({"X-Admin-Sig", sig->toUtf8()});
        return r;
    }
    // Answers the key of the refusal, or empty text when the call is admitted. The request has to
    // be observed first, because refusal() is given only the session and the right and could not
    // see the headers or the body.
    QString staffCall(const peer::PeerRequest& r) {
        keys.observe(r);
        peer::PeerSession s;
        s.sn = sn;
        const auto refused = staff.refusal(s, peer::StaffRight::sysadmin);
        return refused ? QString::fromStdString(refused->map.value("key", std::string())) : QString();
    }
};

// One key is followed through its whole life. Each block starts from the state the one before
// left, so the blocks cannot be reordered.
TEST_F(StaffKeyTest, TheKeyGoesFromNoneThroughTheDeskToActiveAndSignsStaffCalls) {
    StaffKeyController page(deps());
    await(page.load());
    ASSERT_TRUE(page.model());
    EXPECT_EQ(page.model()->state, StaffKeyState::none);
    // Without an active key the account's calls are not checked.
    EXPECT_EQ(staffCall(staffRequest("{}", false)), "");

    await(page.apply());
    EXPECT_TRUE(toasts.contains(QStringLiteral("staff_key_applied")));
    ASSERT_EQ(page.model()->state, StaffKeyState::pending);
    ASSERT_TRUE(page.model()->expires);
    // Taken while the request is pending, as the test needs the id to approve that flow instance
    // further down.
    const QString instId = keys.key(sn).pending->instId;
    ASSERT_FALSE(instId.isEmpty());
    // The key is Ed25519 and what the server keeps is its fingerprint.
    EXPECT_EQ(page.model()->fp, peer::StaffKeyPeer::fingerprint(keys.key(sn).pending->pub));
    EXPECT_TRUE(keys.key(sn).pending->pub.startsWith(QLatin1String("ed25519:")));
    // The private half never leaves the sealed store.
    for (const auto& [name, value] : storage->items) EXPECT_TRUE(value.startsWith(QLatin1String("sealed|"))) << name.toStdString();

    flow.instance(instId)->state = 3;  // approved on the desk
    await(page.load());
    ASSERT_EQ(page.model()->state, StaffKeyState::active);
    EXPECT_TRUE(page.model()->created);

    const peer::PeerRequest good = staffRequest(R"({"a":1})");
    EXPECT_EQ(staffCall(good), "");
    // The copy keeps the signature made for {"a":1} while its body now says {"a":2}, so a
    // signature is present but does not fit.
    peer::PeerRequest altered = good;
    altered.body = R"({"a":2})";
    EXPECT_EQ(staffCall(altered), "sysadmin.sig_invalid");
    // Starts again from the good request, so that the missing header is the only difference and
    // gives a key of its own.
    peer::PeerRequest unsigned_ = good;
    unsigned_.headers.removeIf([](const auto& h) { return h.first == "X-Admin-Sig"; });
    EXPECT_EQ(staffCall(unsigned_), "sysadmin.sig_missing");
    // An empty answer from staffCall() also comes when nothing is checked, as before the key was
    // active. The count shows that the three calls above, good, altered and unsigned, really were
    // checked.
    EXPECT_GE(keys.signaturesChecked, 3);

    // The device removed: the key is gone and a call it signs is refused.
    const QString deviceId = keys.key(sn).deviceId;
    // Exactly one removed entry proves that the approval had registered the device under this id,
    // so the next refusal is due to its removal.
    ASSERT_EQ(devices.devices.removeIf([&](const peer::SysDevicesPeer::Device& d) { return d.deviceId == deviceId; }), 1);
    // The local store still holds the key and signs with it. The refusal therefore names the
    // removed device and not a bad or missing signature.
    EXPECT_EQ(staffCall(staffRequest(R"({"a":3})")), "sysadmin.device_removed");
    await(page.load());
    EXPECT_EQ(page.model()->state, StaffKeyState::none);

    // A new key: pending again.
    await(page.regenerate());
    EXPECT_EQ(page.model()->state, StaffKeyState::pending);
}

// The same page goes through each way a request can end. Every new apply() also shows that the
// earlier ending does not stand in the way of another request.
TEST_F(StaffKeyTest, RejectionLapseCancelAndAnUnusableKeyStore) {
    StaffKeyController page(deps());
    await(page.apply());
    ASSERT_EQ(page.model()->state, StaffKeyState::pending);
    await(page.cancel());
    EXPECT_EQ(page.model()->state, StaffKeyState::none);
    EXPECT_TRUE(toasts.contains(QStringLiteral("staff_key_cancelled")));

    await(page.apply());
    // Looked up again after the second apply(), because the cancelled request had an instance of
    // its own.
    peer::FlowPeer::Instance* inst = flow.instance(keys.key(sn).pending->instId);
    inst->state = 5;
    // The reason on the page comes from this step's comment and arrives without its outer blanks.
    inst->steps.push_back(Json{{"comment", " Unknown laptop "}});
    await(page.load());
    ASSERT_EQ(page.model()->state, StaffKeyState::rejected);
    EXPECT_EQ(page.model()->reason, "Unknown laptop");
    EXPECT_TRUE(page.model()->ended);

    await(page.apply());
    // Moves the clock by exactly the pending period, with no millisecond more: a request that has
    // reached its limit already counts as lapsed.
    now += peer::StaffKeyPeer::kPendingMs;
    await(page.load());
    EXPECT_EQ(page.model()->state, StaffKeyState::lapsed);

    // The app lock closed: the page shows the unavailable state, an action says so.
    lock->open = false;
    await(page.load());
    EXPECT_EQ(page.model()->state, StaffKeyState::unavailable);
    // Drops the earlier toasts, so the exact comparison below proves that the action raised this
    // one message and no other.
    toasts.clear();
    await(page.apply());
    EXPECT_EQ(toasts, QStringList{QStringLiteral("staff_key_unavailable")});
    // A failed action must release the page too, or its buttons would stay blocked.
    EXPECT_FALSE(page.busy());
}

// Other accounts read "staff" false and may not apply.
TEST_F(StaffKeyTest, ANonStaffAccountIsRefusedTheRequest) {
    peer::SealedCall c;
    c.session.sn = QStringLiteral("100000000000000099");
    // The flag has to be sent as false and not just left out, since the model takes a status
    // without it as that of a staff account.
    EXPECT_EQ(keys.answer(QStringLiteral("/device/staff-key/status"), Json::object(), c).map["value"]["staff"], false);
    // The key is well formed, so the refusal rests on the account alone. The empty flow list below
    // shows that no request was opened before the refusal.
    const Json refused = keys.answer(QStringLiteral("/device/staff-key/request"), Json{{"pubkey", kMine.toStdString()}}, c).map;
    EXPECT_EQ(refused.value("key", std::string()), "system.permission_denied");
    EXPECT_TRUE(flow.instances.isEmpty());
}

}  // namespace staff_key_test_detail
}  // namespace zk
