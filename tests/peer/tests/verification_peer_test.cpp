/*
 * Runs identity checks and entity applications against the peers in process, by handing sealed
 * calls straight to their answer methods. One fixture holds the peers and a clock in milliseconds
 * that they all read, so delays and reviews end when a test moves that clock and then asks again.
 * Files are seeded with a sort and an owner, and their keys go into the forms, where both are
 * checked. The entity peer asks the KYC peer whether a person has passed, which is why entity
 * tests take the fixture's person through KYC before they save an application.
 */
#include "peer/auth_peer.h"
#include "peer/entity_peer.h"
#include "peer/file_peer.h"
#include "peer/kyc_peer.h"
#include "peer/object_store.h"
#include "peer/test_peer.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace verification_peer_test_detail {

// The order of the members matters, as they are built from top to bottom: files needs api and
// store, and entity needs plans and files. The clock lambdas hold this, so a copied fixture would
// go on reading the clock of the one it was copied from.
struct Fixture {
    qint64 nowMs = 1'800'000'000'000;
    peer::TestPeer api;
    peer::ObjectStore store;
    peer::FilePeer files{api, store};
    peer::AuthPeer plans{[this] { return nowMs; }};
    peer::KycPeer kyc{&files, [this] { return nowMs; }};
    peer::EntityPeer entity{&plans, &files, [this] { return nowMs; }};
    QString sn = QStringLiteral("100000000000000007");

    Fixture() {
        // Asked anew through the lambda, so a pass reached in the middle of a test counts from the
        // next entity call on.
        entity.kycOk = [this](const QString& who) { return kyc.passed(who); };
    }
    // Puts a file in place without an upload and returns its key. Sort and owner are what the
    // tests vary to have a key refused.
    QString file(const char* sort, const QString& owner) {
        return files.seed(peer::PeerFile::of(QString::fromLatin1(sort), owner), QByteArray("sealed"));
    }
    Json kycPost(const QString& path, Json body = Json::object()) {
        peer::SealedCall call;
        call.body = std::move(body);
        call.session.sn = sn;
        return kyc.answer(path, call).map;
    }
    Json entityPost(const QString& path, Json body = Json::object()) {
        peer::SealedCall call;
        call.body = std::move(body);
        call.session.sn = sn;
        return entity.answer(path, call).map;
    }
    // The front and back keys are the only parts a test varies. The other fields stay valid, so a
    // refusal points to the photos.
    Json doc(const QString& front, const QString& back) const {
        return Json{{"doctype", 2},          {"country", "MY"},         {"realname", "Mei Tan"},
                    {"idno", "A12345678"},   {"birthday", "1990-01-02"}, {"expire", "2031-03-05"},
                    {"frontkey", toStd(front)}, {"backkey", toStd(back)}};
    }
    // The words come in step order: document, face, review.
    QStringList statuses(const Json& record) const {
        QStringList out;
        for (const Json& s : record["steps"]) out << QString::fromStdString(s["status"].get<std::string>());
        return out;
    }
    // Has to return void, because a failed ASSERT leaves only this helper; callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well. The face delay must pass before the commit, or the
    // steps are incomplete, and the review time counts from the commit.
    void passKyc() {
        ASSERT_EQ(kycPost("/user/kyc-save-doc", doc(file("id", sn), file("id", sn)))["state"], 1);
        nowMs += kyc.faceDelayMs;
        ASSERT_EQ(kycPost("/user/kyc-commit")["state"], 1);
        nowMs += kyc.reviewMs;
        ASSERT_TRUE(kyc.passed(sn));
    }
};

}  // namespace verification_peer_test_detail

using VerifyFixture = verification_peer_test_detail::Fixture;

TEST(KycPeer, FromTheEmptyRecordThroughFaceAndReviewToPassed) {
    VerifyFixture f;
    QStringList passedSns;
    f.kyc.onPassed = [&](const QString& who) { passedSns << who; };
    const Json empty = f.kycPost("/user/get-kyc")["value"];
    EXPECT_EQ(empty["state"], 0);
    EXPECT_TRUE(empty["steps"].empty());

    // Photos that are not the caller's committed "id" files are refused.
    const QString otherFront = f.file("id", QStringLiteral("100000000000000008"));
    const QString entityFile = f.file("entity", f.sn);
    const QString front = f.file("id", f.sn), back = f.file("id", f.sn);
    // Each call has one bad photo and one good one: first a front owned by somebody else, then a
    // back of the caller's own but of the wrong sort.
    EXPECT_EQ(f.kycPost("/user/kyc-save-doc", f.doc(otherFront, back))["key"], "kyc.file_invalid");
    EXPECT_EQ(f.kycPost("/user/kyc-save-doc", f.doc(front, entityFile))["key"], "kyc.file_invalid");
    EXPECT_EQ(f.kycPost("/user/kyc-commit")["key"], "kyc.steps_incomplete");

    const Json saved = f.kycPost("/user/kyc-save-doc", f.doc(front, back));
    ASSERT_EQ(saved["state"], 1);
    EXPECT_EQ(saved["value"]["idno"], "A1*****78");  // masked
    // A finished step opens the next one: the document is done, the face can start, and the review
    // stays locked until the face is done.
    EXPECT_EQ(f.statuses(saved["value"]), (QStringList{"done", "todo", "locked"}));
    EXPECT_EQ(f.kycPost("/user/kyc-commit")["key"], "kyc.steps_incomplete");  // the face is the phone's

    // No call reports the face. Once the delay has passed, the next read finds the step done.
    f.nowMs += f.kyc.faceDelayMs;
    EXPECT_EQ(f.statuses(f.kycPost("/user/get-kyc")["value"]), (QStringList{"done", "done", "todo"}));
    const Json committed = f.kycPost("/user/kyc-commit");
    ASSERT_EQ(committed["state"], 1);
    EXPECT_EQ(committed["value"]["state"], 2);
    EXPECT_EQ(f.kycPost("/user/kyc-discard")["key"], "kyc.not_discardable");

    // Checks the edge of the review time: one millisecond short the record is still in state 2,
    // and at exactly reviewMs it is in state 3.
    f.nowMs += f.kyc.reviewMs - 1;
    EXPECT_EQ(f.kycPost("/user/get-kyc")["value"]["state"], 2);
    EXPECT_TRUE(passedSns.isEmpty());
    f.nowMs += 1;
    const Json passed = f.kycPost("/user/get-kyc")["value"];
    EXPECT_EQ(passed["state"], 3);
    EXPECT_EQ(f.statuses(passed), (QStringList{"done", "done", "passed"}));
    EXPECT_EQ(passedSns, QStringList{f.sn});
    // A further read of a record that has already passed must not call onPassed again.
    f.kycPost("/user/get-kyc");
    EXPECT_EQ(passedSns.size(), 1);  // once
}

TEST(KycPeer, RejectionRedoAndExpiry) {
    VerifyFixture f;
    // The 3 comes back as the reject code and the 2 as the step to redo. Steps count from one
    // here, so step 2 is the second status, the face, while the code is also shown on the third,
    // the review.
    f.kyc.scriptReject(f.sn, 3, 2);
    ASSERT_EQ(f.kycPost("/user/kyc-save-doc", f.doc(f.file("id", f.sn), f.file("id", f.sn)))["state"], 1);
    f.nowMs += f.kyc.faceDelayMs;
    ASSERT_EQ(f.kycPost("/user/kyc-commit")["state"], 1);
    f.nowMs += f.kyc.reviewMs;
    const Json rejected = f.kycPost("/user/get-kyc")["value"];
    EXPECT_EQ(rejected["state"], 4);
    EXPECT_EQ(rejected["redostep"], 2);
    EXPECT_EQ(rejected["rejectcode"], 3);
    EXPECT_EQ(f.statuses(rejected), (QStringList{"done", "redo", "rejected"}));
    EXPECT_EQ(rejected["steps"][2]["rejectcode"], 3);
    // The phone redoes the face; the record can be submitted again and passes.
    f.nowMs += f.kyc.faceDelayMs;
    EXPECT_EQ(f.statuses(f.kycPost("/user/get-kyc")["value"]), (QStringList{"done", "done", "todo"}));
    // The scripted rejection is used up by the first review, so this second one ends in a pass.
    ASSERT_EQ(f.kycPost("/user/kyc-commit")["state"], 1);
    // Set to fall 1000 ms after the review ends, so that the record is first seen as passed (3)
    // and then, exactly 1000 ms later, as expired (5).
    f.kyc.scriptExpiry(f.sn, f.nowMs + f.kyc.reviewMs + 1000);
    f.nowMs += f.kyc.reviewMs;
    // Asking for the state directly is enough to bring the record up to the present clock; no call
    // has to come first.
    EXPECT_EQ(f.kyc.state(f.sn), 3);
    f.nowMs += 1000;
    EXPECT_EQ(f.kyc.state(f.sn), 5);
    // An expired record may be discarded back to the empty one.
    EXPECT_EQ(f.kycPost("/user/kyc-discard")["value"]["state"], 0);
}

TEST(EntityPeer, NewApplicationReviewedIntoALine) {
    VerifyFixture f;
    f.entity.seedDemo(f.sn);
    Json summary = f.entityPost("/user/entity/get")["value"];
    EXPECT_EQ(summary["kyc_ok"], false);
    // The limit does not count every line shown: the demo has four lines but uses 2 of 3.
    EXPECT_EQ(summary["limit"], (Json{{"used", 2}, {"max", 3}}));
    ASSERT_EQ(summary["lines"].size(), 4u);
    EXPECT_EQ(summary["lines"][1]["can_renew"], true);
    EXPECT_EQ(summary["lines"][2]["state"], 2);
    EXPECT_EQ(summary["lines"][3]["state"], 3);

    // Zero for both ids makes this a new application that renews no line. As rep_self is false,
    // auth_files are required as well.
    Json form{{"entityid", "0"}, {"lineid", "0"},  {"etype", 3},         {"doctype", "301"},
              {"country", "MY"}, {"name", "Acme"}, {"regno", "2024001"}, {"rep", "Someone"},
              {"rep_self", false}, {"addr", "1 Road"}, {"expire", "2031-03-05"}};
    form["files"] = Json::array({toStd(f.file("entity", f.sn))});
    form["auth_files"] = Json::array({toStd(f.file("entity", f.sn))});
    EXPECT_EQ(f.entityPost("/user/entity/save", form)["key"], "entity.kyc_required");
    ASSERT_NO_FATAL_FAILURE(f.passKyc());
    // Files must be the caller's committed "entity" files.
    Json wrong = form;
    // The file belongs to the caller, so it is refused for its sort alone.
    wrong["files"] = Json::array({toStd(f.file("id", f.sn))});
    EXPECT_EQ(f.entityPost("/user/entity/save", wrong)["key"], "entity.files_invalid");
    Json noAuth = form;
    noAuth["auth_files"] = Json::array();
    EXPECT_EQ(f.entityPost("/user/entity/save", noAuth)["key"], "entity.files_invalid");

    const Json saved = f.entityPost("/user/entity/save", form);
    ASSERT_EQ(saved["state"], 1) << saved.dump();
    const std::string id = saved["value"]["saved"];
    ASSERT_EQ(saved["value"]["open"].size(), 1u);
    EXPECT_EQ(saved["value"]["open"][0]["files_n"], 1);
    EXPECT_EQ(saved["value"]["open"][0]["auth_files_n"], 1);

    // A correction without "files" keeps the stored ones.
    Json correction{{"entityid", id}, {"lineid", "0"}, {"etype", 3},         {"doctype", "301"},
                    {"country", "MY"}, {"rep_self", false}, {"expire", "2031-03-05"}};
    // The stored file counts stay at one each, although the correction names neither list.
    ASSERT_EQ(f.entityPost("/user/entity/save", correction)["state"], 1);
    EXPECT_EQ(f.entity.open(f.sn).first().files.size(), 1);
    EXPECT_EQ(f.entity.open(f.sn).first().authFiles.size(), 1);

    ASSERT_EQ(f.entityPost("/user/entity/commit", Json{{"entityid", id}})["state"], 1);
    EXPECT_EQ(f.entityPost("/user/entity/discard", Json{{"entityid", id}})["key"], "entity.not_editable");
    // The review ends by the clock, and the next read turns the application into a fifth line,
    // which raises the used count from 2 to 3, the maximum.
    f.nowMs += f.entity.reviewMs;
    summary = f.entityPost("/user/entity/get")["value"];
    EXPECT_TRUE(summary["open"].empty());
    ASSERT_EQ(summary["lines"].size(), 5u);
    EXPECT_EQ(summary["lines"][4]["state"], 1);
    EXPECT_EQ(summary["limit"]["used"], 3);
}

TEST(EntityPeer, BusyLinesRenewalDiscardAndCancelUnderStepUp) {
    VerifyFixture f;
    f.entity.seedDemo(f.sn);
    ASSERT_NO_FATAL_FAILURE(f.passKyc());
    const QString renewable = f.entity.lines(f.sn)[1].lineid;
    const QString valid = f.entity.lines(f.sn)[0].lineid;
    // With rep_self true an empty auth_files is accepted, unlike in the application above.
    Json renewal{{"entityid", "0"}, {"lineid", toStd(renewable)}, {"etype", 3},  {"doctype", "301"},
                 {"country", "MY"}, {"name", "Tan"}, {"regno", "R1"}, {"rep", "Tan"}, {"rep_self", true},
                 {"addr", "2 Road"}, {"expire", "2032-01-01"}, {"auth_files", Json::array()}};
    renewal["files"] = Json::array({toStd(f.file("entity", f.sn))});
    const Json saved = f.entityPost("/user/entity/save", renewal);
    ASSERT_EQ(saved["state"], 1) << saved.dump();
    EXPECT_EQ(saved["value"]["open"][0]["renew"], true);
    // With entityid "0" the same form asks for a second application instead of editing the open
    // one, and the open renewal blocks both that and a cancel of its line.
    EXPECT_EQ(f.entityPost("/user/entity/save", renewal)["key"], "entity.line_busy");
    EXPECT_EQ(f.entityPost("/user/entity/cancel", Json{{"lineid", toStd(renewable)}})["key"], "entity.line_busy");

    // Discarding the renewal leaves the line as it was.
    const std::string id = saved["value"]["saved"];
    EXPECT_TRUE(f.entityPost("/user/entity/discard", Json{{"entityid", id}})["value"]["open"].empty());

    // The line is free again after the discard, so the refusal that follows is about the person.
    f.entity.personBusy.insert(f.sn);
    EXPECT_EQ(f.entityPost("/user/entity/save", renewal)["key"], "entity.person_busy");

    // Cancel asks the trading password first.
    const Json plan = f.entityPost("/user/entity/cancel", Json{{"lineid", toStd(valid)}});
    // State -1 returns a plan for the step and leaves the line untouched, still in state 1.
    EXPECT_EQ(plan["state"], -1);
    EXPECT_TRUE(plan["value"].is_object());
    EXPECT_EQ(f.entity.lines(f.sn)[0].state, 1);
    // The same cancel is sent again with the step's answer, which tradingAnswer makes from the
    // demo password. Only then does the line go to state 4.
    Json step{{"lineid", toStd(valid)}, {"stepname", "tradingpwd"},
              {"stepvalue", toStd(peer::AuthPeer::tradingAnswer(QString::fromLatin1(peer::AuthPeer::kDemoTradingPassword)))}};
    const Json done = f.entityPost("/user/entity/cancel", step);
    ASSERT_EQ(done["state"], 1) << done.dump();
    EXPECT_EQ(done["value"]["lines"][0]["state"], 4);
    EXPECT_TRUE(done["value"].contains("kyc_ok"));
}

}  // namespace zk::test
