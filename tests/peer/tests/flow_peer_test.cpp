/*
 * Exercises the flow peer as the staff console and a user see it: work lists, node chains,
 * versions, roles, step-up, execution and definitions. Requests are put in place with addInstance
 * at a chosen node, or started through the API, and then moved on by calls that quote the version
 * last read. Roles come from the staff peer, which also gives the to-do counts, while the auth
 * peer checks the step-up codes. A step-up call is sent twice: once for the plan, then again with
 * the code.
 */
#include "peer/admin_peer.h"
#include "peer/auth_peer.h"
#include "peer/flow_peer.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace flow_peer_test_detail {

const QString kStaff = QStringLiteral("100000000000000010");
// Holds the compliance role alone, which makes this account the one to use both for the compliance
// node and for refusals by role.
const QString kOther = QStringLiteral("100000000000000011");
// Never registered as staff, so the console refuses this account; it appears as the filer of user
// requests.
const QString kUser = QStringLiteral("100000000000000099");
// Staff like kStaff, filing the requests kStaff reviews.
const QString kFiler = QStringLiteral("100000000000000012");

}  // namespace flow_peer_test_detail

using namespace flow_peer_test_detail;

class FlowPeerTest : public ::testing::Test {
protected:
    qint64 now = 1767261600000;
    peer::AdminPeer staff;
    peer::AuthPeer auth{[this] { return now; }};
    peer::FlowPeer flow{&staff, &auth, [this] { return now; }};

    // The roles must be in place before a request is looked at, since what an account may do with
    // it depends on them. The accounts set without a role list act as role 10 below.
    void SetUp() override {
        staff.setStaff(kStaff, {});
        staff.setStaff(kOther, {}, {peer::FlowPeer::kComplianceRole});
        staff.setStaff(kFiler, {});
        flow.seedCatalogue();
    }

    // The sn is all that identifies the caller here. A session left without one counts as not
    // signed in.
    static peer::PeerSession as(const QString& sn) {
        peer::PeerSession s;
        s.sn = sn;
        return s;
    }

    Json call(const char* path, const Json& body, const QString& sn = kStaff) {
        return flow.answer(QString::fromLatin1(path), body, as(sn)).map;
    }
    // Empty when the reply has no key, so a call that went through by mistake fails the comparison
    // with an expected refusal.
    static QString key(const Json& reply) { return QString::fromStdString(reply.value("key", std::string())); }
    Json detail(const QString& id, const QString& sn = kStaff) {
        return call("/admin/flow/detail", Json{{"instid", id.toStdString()}}, sn).at("value");
    }
    // Always acts as kStaff; tests that need another account build the body themselves. The
    // version is an argument, so that a stale one can be sent on purpose.
    Json act(const QString& id, qint64 ver, const char* action, Json extra = Json::object(), const char* path = "/admin/flow/act") {
        Json body{{"instid", id.toStdString()}, {"ver", ver}, {"action", action}, {"comment", ""}};
        // Extra fields are laid over the basic ones, which lets a test add data, a reject code or
        // the step-up answer, or replace the empty comment.
        for (auto it = extra.begin(); it != extra.end(); ++it) body[it.key()] = it.value();
        return call(path, body);
    }
    // Reads the count from the staff peer, not from the list call, so it proves that the flow peer
    // feeds the badge. A missing entry reads as 0, the same as an empty list.
    int todoCount(const QString& sn) {
        const Json counts = staff.countsValue(sn);
        for (const Json& c : counts.at("items"))
            if (c.value("route", std::string()) == "flow_todo") return c.value("count", 0);
        return 0;
    }
};

TEST_F(FlowPeerTest, OnlyStaffAreAnsweredAndUnknownInstancesAreNotFound) {
    // Three refusals that must stay apart: a signed-in user who is no staff, staff asking for an
    // unknown id, and a session with no account at all.
    EXPECT_EQ(key(call("/admin/flow/todo", Json{{"cursor", ""}, {"zone", ""}}, kUser)),
              QStringLiteral("system.permission_denied"));
    EXPECT_EQ(key(call("/admin/flow/detail", Json{{"instid", "1"}})), QStringLiteral("flow.not_found"));
    EXPECT_EQ(key(flow.answer(QStringLiteral("/admin/flow/zones"), Json::object(), peer::PeerSession{}).map),
              QStringLiteral("auth.no_auth"));
    const Json roles = call("/admin/role/list", Json::object()).at("value").at("roles");
    EXPECT_EQ(roles.size(), 5u);
}

// As a server does, names come back in the language the client asks in, its
// language alone naming it too; with none, or one no name is written in, Chinese.
TEST_F(FlowPeerTest, NamesComeInTheClientsLanguage) {
    const QString id = flow.addInstance(QStringLiteral("balance_grant"), QStringLiteral("Grant"), 1, kStaff);
    // Two full locales, one bare language, then the fallbacks: Chinese itself, no language, and
    // one that has no names written.
    const struct {
        const char* lang;
        const char* apply;
        const char* check;
        const char* def;
    } cases[] = {
        {"en_US", "Apply", "Check", "Grant"},
        {"ms_MY", "Mohon", "Periksa", "Pemberian"},
        {"en", "Apply", "Check", "Grant"},
        {"zh_CN", "申请", "核对", "发放"},
        {"", "申请", "核对", "发放"},
        {"fr_FR", "申请", "核对", "发放"},
    };
    for (const auto& c : cases) {
        const QString lang = QString::fromLatin1(c.lang);
        SCOPED_TRACE(c.lang);
        // Passes the language along, which the fixture's call() does not do.
        const auto answer = [&](const char* path, const Json& body) {
            return flow.answer(QString::fromLatin1(path), body, as(kStaff), lang).map.at("value");
        };
        const Json d = answer("/admin/flow/detail", Json{{"instid", id.toStdString()}});
        EXPECT_EQ(d.at("nodes").at(0).at("name"), c.apply);
        EXPECT_EQ(d.at("steps").at(0).at("nodename"), c.apply);
        // The stored table of names in every language must not reach the client; only the chosen
        // one does.
        EXPECT_FALSE(d.at("steps").at(0).contains("nodenames"));
        // The instance was added at node 1, so its to-do shows the check node, while the startable
        // list shows node 0, where a request begins.
        EXPECT_EQ(answer("/admin/flow/todo", Json{{"cursor", ""}, {"zone", ""}}).at("items").at(0).at("nodename"), c.check);
        EXPECT_EQ(answer("/admin/flow/startable", Json::object()).at("items").at(0).at("nodename"), c.apply);
        const Json defs = answer("/admin/flow/def/list", Json{{"biztype", "balance_grant"}}).at("items");
        EXPECT_EQ(defs.at(0).at("name"), c.def);
        EXPECT_EQ(defs.at(0).at("nodes").at(1).at("name"), c.check);
    }
}

// Walks a grant from node 1 to 3 and back: the check is filled in, the review passes under
// step-up, and compliance rejects it to node 1. The refusals in between must leave node and
// version as they were.
TEST_F(FlowPeerTest, AnInstanceWalksItsChainWithVersionsAndRoles) {
    const QString id = flow.addInstance(QStringLiteral("balance_grant"), QStringLiteral("Grant"), 1, kFiler);
    EXPECT_EQ(todoCount(kStaff), 1);
    Json d = detail(id);
    EXPECT_EQ(d.at("can"), Json::array({"submit"}));
    // Each accepted action raises the version by one, so the calls after the submit quote ver + 1.
    // Refused calls and the plan do not raise it, which is why ver + 1 serves for all of them up
    // to the approval.
    const qint64 ver = d.at("ver");
    EXPECT_EQ(key(act(id, ver - 1, "submit", Json{{"data", {{"ok", true}}}})), QStringLiteral("flow.version_changed"));
    EXPECT_EQ(key(act(id, ver, "approve")), QStringLiteral("flow.not_allowed"));  // a fill node takes data
    EXPECT_EQ(act(id, ver, "submit", Json{{"data", {{"ok", true}}}}).value("state", 0), 1);
    d = detail(id);
    EXPECT_EQ(d.at("nodeidx"), 2);
    // Submitted data is stored under the key of the node that took it, here check.
    EXPECT_EQ(d.at("data").at("check"), (Json{{"ok", true}}));
    EXPECT_TRUE(d.at("stepup").get<bool>());
    // The review under step-up: refused on the plain path, a plan on the step-up path.
    EXPECT_EQ(key(act(id, ver + 1, "approve")), QStringLiteral("flow.stepup_required"));
    // An answer sent before any plan was made is refused, never served.
    EXPECT_EQ(key(act(id, ver + 1, "approve", Json{{"stepname", "totpcode"}, {"stepvalue", peer::AuthPeer::kDemoCode}},
                      "/admin/flow/act/stepup")),
              QStringLiteral("verify.expired"));
    EXPECT_EQ(detail(id).at("nodeidx"), 2);
    // A plan is no success: its state is below 1, and the steps to answer are in its value.
    const Json plan = act(id, ver + 1, "approve", Json::object(), "/admin/flow/act/stepup");
    EXPECT_LT(plan.value("state", 0), 1);
    EXPECT_TRUE(plan.at("value").contains("steps"));
    // Sends the same action and version again, this time with the code. It is accepted only
    // because the plan was made just before.
    const Json done = act(id, ver + 1, "approve", Json{{"stepname", "totpcode"}, {"stepvalue", peer::AuthPeer::kDemoCode}},
                          "/admin/flow/act/stepup");
    EXPECT_EQ(done.value("state", 0), 1) << done.dump();
    // The compliance node is for role 1: no longer a to-do of role 10.
    d = detail(id);
    EXPECT_EQ(d.at("nodeidx"), 3);
    EXPECT_TRUE(d.at("can").empty());
    EXPECT_EQ(todoCount(kStaff), 0);
    EXPECT_EQ(todoCount(kOther), 1);
    // Its rejection goes back to its target, the fill node.
    const Json r = call("/admin/flow/act", Json{{"instid", id.toStdString()}, {"ver", d.at("ver")}, {"action", "reject"},
                                                {"comment", "recheck"}},
                        kOther);
    EXPECT_EQ(r.value("state", 0), 1) << r.dump();
    // The rejection reopens the request at an earlier node instead of closing it. Its history is
    // kept, with the rejection as the last step.
    EXPECT_EQ(detail(id).at("nodeidx"), 1);
    EXPECT_EQ(detail(id).at("steps").back().at("action"), 4);
}

// Two ways a request can end: a rejection that voids it for good, and an approval whose execution
// either works or fails and is tried again.
TEST_F(FlowPeerTest, RejectModesCodesAndExecution) {
    const QString kyc = flow.addInstance(QStringLiteral("kyc_review"), QStringLiteral("KYC"), 0, kUser);
    Json d = detail(kyc);
    EXPECT_EQ(d.at("rejectcodes").size(), 6u);
    // Code 9 is not among the six offered. The refusal costs no version, so the next call can use
    // the same one.
    EXPECT_EQ(key(act(kyc, d.at("ver"), "reject", Json{{"rejectcode", 9}})), QStringLiteral("flow.bad_reject_code"));
    EXPECT_EQ(act(kyc, d.at("ver"), "reject", Json{{"rejectcode", 4}}).value("state", 0), 1);
    d = detail(kyc);
    EXPECT_EQ(d.at("state"), 5);  // mode 3 voids
    // With an empty comment, the history records the reject code in its place.
    EXPECT_EQ(d.at("steps").back().at("comment"), "code:4");

    const QString ok = flow.addInstance(QStringLiteral("shop_unfreeze"), QStringLiteral("A"), 1, kFiler);
    const QString bad = flow.addInstance(QStringLiteral("shop_unfreeze"), QStringLiteral("B"), 1, kFiler);
    // Must be set before the approval, because the last approval runs the execution at once.
    flow.instance(bad)->exec = peer::FlowPeer::Exec::fail;
    act(ok, detail(ok).at("ver"), "approve");
    act(bad, detail(bad).at("ver"), "approve");
    EXPECT_EQ(detail(ok).at("state"), 3);
    // The execution is a step of its own after the approval, which is why the last step belongs to
    // account 0 and not to kStaff.
    EXPECT_EQ(detail(ok).at("steps").back().at("action"), 6);
    EXPECT_EQ(detail(ok).at("steps").back().at("sn"), 0);  // a system step
    EXPECT_EQ(detail(bad).at("state"), 4);
    // After a failed execution the request stays in state 4 with retry as the only action. The
    // approval is not asked for again.
    EXPECT_EQ(detail(bad).at("can"), Json::array({"retry"}));
    EXPECT_EQ(call("/admin/flow/retry", Json{{"instid", bad.toStdString()}}).value("state", 0), 1);
    // The retry brings it to the same state 3 as the request that worked the first time.
    EXPECT_EQ(detail(bad).at("state"), 3);
}

// Holding the reviewing role is not enough on one's own request: it is neither a
// to-do nor approvable, on either path, while a colleague may review it.
TEST_F(FlowPeerTest, AFilerNeverReviewsTheirOwnRequest) {
    const QString id = flow.addInstance(QStringLiteral("shop_unfreeze"), QStringLiteral("Mine"), 1, kFiler);
    EXPECT_EQ(todoCount(kFiler), 0);
    EXPECT_EQ(todoCount(kStaff), 1);
    const Json d = detail(id, kFiler);
    EXPECT_TRUE(d.at("can").empty());
    const Json body{{"instid", id.toStdString()}, {"ver", d.at("ver")}, {"action", "approve"}, {"comment", ""}};
    EXPECT_EQ(key(call("/admin/flow/act", body, kFiler)), QStringLiteral("flow.not_allowed"));
    Json verified = body;
    verified["stepname"] = "totpcode";
    verified["stepvalue"] = peer::AuthPeer::kDemoCode;
    // No plan was made, yet the answer is not verify.expired: the right to act is checked before
    // the code.
    EXPECT_EQ(key(call("/admin/flow/act/stepup", verified, kFiler)), QStringLiteral("flow.not_allowed"));
    Json rejected = body;
    rejected["action"] = "reject";
    EXPECT_EQ(key(call("/admin/flow/act", rejected, kFiler)), QStringLiteral("flow.not_allowed"));
    EXPECT_EQ(detail(id).at("state"), 1);
    // Reuses the body the filer was refused with. It still holds the current version, since none
    // of the refusals changed it.
    EXPECT_EQ(call("/admin/flow/act", body).value("state", 0), 1);
    EXPECT_EQ(detail(id).at("state"), 3);

    // Started from the console, too: the starter's own grant waits for a colleague.
    const Json started = call("/admin/flow/start", Json{{"biztype", "shop_unfreeze"}, {"data", {{"store", 7}}}}, kFiler);
    ASSERT_EQ(started.value("state", 0), 1) << started.dump();
    EXPECT_TRUE(detail(QString::fromStdString(started.at("value").at("instid")), kFiler).at("can").empty());
}

// Starting and terminating belong to the roles that run the flow's nodes, the
// refusal coming before any verification plan; definitions to administrators.
TEST_F(FlowPeerTest, StartTerminateAndDefinitionWritesCheckTheCallersRole) {
    const Json unfreeze{{"biztype", "shop_unfreeze"}, {"data", {{"store", 88}}}};
    // The unfreeze is refused because kOther has only the compliance role. The grant below does
    // have a compliance node, but being able to review late in a chain does not allow starting it.
    EXPECT_EQ(key(call("/admin/flow/start", unfreeze, kOther)), QStringLiteral("flow.not_allowed"));
    const Json grant{{"biztype", "balance_grant"}, {"data", {{"amount", "5"}}}, {"stepname", "totpcode"},
                     {"stepvalue", peer::AuthPeer::kDemoCode}};
    EXPECT_EQ(key(call("/admin/flow/start/stepup", grant, kOther)), QStringLiteral("flow.not_allowed"));
    // Checked because a refusal that came too late could still have left a request behind.
    EXPECT_TRUE(flow.instances.isEmpty());

    // Definitions are written by system administrators alone, on either write.
    const Json def{{"biztype", "shop_unfreeze"}, {"names", {{"zh", "新"}}}, {"baseversion", 1}, {"nodes", Json::array()}};
    EXPECT_EQ(key(call("/admin/flow/def/save", def)), QStringLiteral("system.permission_denied"));
    EXPECT_EQ(key(call("/admin/flow/def/state", Json{{"defid", "303"}, {"state", 2}})),
              QStringLiteral("system.permission_denied"));
    // Neither write went through: the catalogue still has its four definitions.
    EXPECT_EQ(flow.defs.size(), 4);

    const QString id = flow.addInstance(QStringLiteral("shop_unfreeze"), QStringLiteral("S"), 1, kFiler);
    const Json stop{{"instid", id.toStdString()}, {"comment", "no"}};
    EXPECT_EQ(key(call("/admin/flow/terminate/stepup", stop, kOther)), QStringLiteral("flow.not_allowed"));
    EXPECT_EQ(detail(id).at("state"), 1);
    EXPECT_LT(call("/admin/flow/terminate/stepup", stop).value("state", 0), 1);  // the plan
    // The plan alone left the request running. Only this second call, with the code added, ends it
    // in state 5.
    Json verified = stop;
    verified["stepname"] = "totpcode";
    verified["stepvalue"] = peer::AuthPeer::kDemoCode;
    EXPECT_EQ(call("/admin/flow/terminate/stepup", verified).value("state", 0), 1);
    EXPECT_EQ(detail(id).at("state"), 5);
}

// Eleven requests wait for kStaff: ten in one zone and one in identity. With pages of 8 that gives
// 8 and then 3.
TEST_F(FlowPeerTest, WorkListsPageByCursorAndZone) {
    for (int i = 0; i < 10; ++i) flow.addInstance(QStringLiteral("shop_unfreeze"), QStringLiteral("S%1").arg(i), 1, kFiler);
    flow.addInstance(QStringLiteral("kyc_review"), QStringLiteral("K"), 0, kUser);
    Json first = call("/admin/flow/todo", Json{{"cursor", ""}, {"zone", ""}}).at("value");
    EXPECT_EQ(first.at("items").size(), 8u);
    // The cursor is text and is handed back as it came. The last page leaves out next altogether,
    // so its absence is the end mark.
    EXPECT_EQ(first.at("next"), "8");
    Json second = call("/admin/flow/todo", Json{{"cursor", "8"}, {"zone", ""}}).at("value");
    EXPECT_EQ(second.at("items").size(), 3u);
    EXPECT_FALSE(second.contains("next"));
    EXPECT_EQ(call("/admin/flow/todo", Json{{"cursor", ""}, {"zone", "identity"}}).at("value").at("items").size(), 1u);
    EXPECT_EQ(call("/admin/flow/mine", Json{{"cursor", ""}, {"zone", ""}}, kFiler).at("value").at("items").size(), 8u);
    // The list of one's own requests goes by filer: kStaff can review all of these but filed none.
    EXPECT_TRUE(call("/admin/flow/mine", Json{{"cursor", ""}, {"zone", ""}}).at("value").at("items").empty());
    const Json zones = call("/admin/flow/zones", Json::object()).at("value").at("items");
    EXPECT_EQ(zones.at(2).at("todo"), 10);
    const QString id = QString::fromStdString(first.at("items").at(0).at("instid"));
    // One approval moves one request from the to-do list to the done list, so 11 waiting become
    // 10.
    act(id, detail(id).at("ver"), "approve");
    EXPECT_EQ(call("/admin/flow/done", Json{{"cursor", ""}, {"zone", ""}}).at("value").at("items").size(), 1u);
    EXPECT_EQ(todoCount(kStaff), 10);
}

TEST_F(FlowPeerTest, StartsDefinitionsAndApplications) {
    const Json startable = call("/admin/flow/startable", Json::object()).at("value").at("items");
    ASSERT_EQ(startable.size(), 2u);  // the user-origin type cannot be started from the console
    EXPECT_EQ(startable.at(0).at("biztype"), "balance_grant");
    const Json started = call("/admin/flow/start", Json{{"biztype", "shop_unfreeze"}, {"data", {{"store", 88}}}});
    ASSERT_EQ(started.value("state", 0), 1);
    const QString id = QString::fromStdString(started.at("value").at("instid"));
    EXPECT_EQ(detail(id).at("nodeidx"), 1);
    // What was sent with the start counts as the answer to the first node, ask, so the request
    // already waits at node 1.
    EXPECT_EQ(detail(id).at("data").at("ask"), (Json{{"store", 88}}));

    const Json defs = call("/admin/flow/def/list", Json{{"biztype", ""}}).at("value");
    EXPECT_EQ(defs.at("items").size(), 4u);
    // The staff role is listed again beside the new one, as kStaff goes on to start and terminate
    // requests below.
    staff.setStaff(kStaff, {}, {peer::AdminPeer::kStaffRole, peer::FlowPeer::kDefsRole});
    const Json body{{"biztype", "kyc_review"}, {"names", {{"zh", "新"}}}, {"baseversion", 0}, {"nodes", Json::array()}};
    // The outdated base version is reported straight away, with no plan first, so nobody verifies
    // for a save that cannot succeed.
    EXPECT_EQ(key(call("/admin/flow/def/save", body)), QStringLiteral("flow.def_conflict"));
    Json fresh = body;
    fresh["baseversion"] = 1;
    EXPECT_LT(call("/admin/flow/def/save", fresh).value("state", 0), 1);  // the plan first
    fresh["stepname"] = "totpcode";
    fresh["stepvalue"] = peer::AuthPeer::kDemoCode;
    const Json saved = call("/admin/flow/def/save", fresh);
    ASSERT_EQ(saved.value("state", 0), 1) << saved.dump();
    // A save based on version 1 makes version 2, which is why sending the very same body again is
    // a conflict.
    EXPECT_EQ(saved.at("value").at("version"), 2);
    EXPECT_EQ(key(call("/admin/flow/def/save", fresh)), QStringLiteral("flow.def_conflict"));  // 1 is outdated now

    // A start under step-up, and a terminate (always under step-up).
    EXPECT_TRUE(startable.at(0).at("stepup").get<bool>());
    const Json grant{{"biztype", "balance_grant"}, {"data", {{"amount", "5"}}}};
    // On the plain path a guarded start is refused rather than given a plan; the plan comes from
    // the step-up path.
    EXPECT_EQ(key(call("/admin/flow/start", grant)), QStringLiteral("flow.stepup_required"));
    EXPECT_LT(call("/admin/flow/start/stepup", grant).value("state", 0), 1);
    Json answered = grant;
    answered["stepname"] = "totpcode";
    answered["stepvalue"] = peer::AuthPeer::kDemoCode;
    const Json guarded = call("/admin/flow/start/stepup", answered);
    ASSERT_EQ(guarded.value("state", 0), 1) << guarded.dump();
    const QString grantId = QString::fromStdString(guarded.at("value").at("instid"));
    const Json stop{{"instid", grantId.toStdString()}, {"comment", "duplicate"}};
    EXPECT_LT(call("/admin/flow/terminate/stepup", stop).value("state", 0), 1);
    Json stopAnswered = stop;
    stopAnswered["stepname"] = "totpcode";
    stopAnswered["stepvalue"] = peer::AuthPeer::kDemoCode;
    EXPECT_EQ(call("/admin/flow/terminate/stepup", stopAnswered).value("state", 0), 1);
    EXPECT_EQ(detail(grantId).at("state"), 5);
    // The reason given with the terminate call is kept as the comment of the last step.
    EXPECT_EQ(detail(grantId).at("steps").back().at("comment"), "duplicate");

    // The desk holds two applications of kUser. With one per page, the first page must say that
    // more follow and the second that none do.
    flow.seedDesk(kStaff, kUser);
    const Json apps = call("/user/flow/mine", Json{{"page", 1}, {"size", 1}}, kUser).at("value");
    EXPECT_EQ(apps.at("items").size(), 1u);
    EXPECT_TRUE(apps.at("more").get<bool>());
    EXPECT_FALSE(call("/user/flow/mine", Json{{"page", 2}, {"size", 1}}, kUser).at("value").at("more").get<bool>());
}

}  // namespace zk::test
