/*
 * Table tests for the rules that turn a KycInfo into what its page shows. kycStepsOf reduces a
 * record to three step views, and the primary action, subtitles, taps, rejection text and redo
 * step are then derived from those views, some with the record beside them. Notices and the
 * discard choice depend on the state number alone. The last test covers the document form, its
 * local check and the body it sends.
 */
#include "services/account/verification/kyc_rules.h"

#include <QList>

#include <gtest/gtest.h>

namespace zk::test {

namespace {

KycInfo kycOf(const Json& value) { return KycInfo::fromJson(value); }

// A rejectcode of 0 means the step has no code of its own, which lets the record's code apply.
Json kycStep(int n, const char* status, int rejectcode = 0) {
    return Json{{"step", n}, {"status", status}, {"rejectcode", rejectcode}};
}

// Builds the views directly, without kycStepsOf, so a rule can also be given statuses that are
// unknown.
QList<KycStepView> kycSteps3(const char* doc, const char* face, const char* review) {
    return {KycStepView(1, doc, {}, 0, 0), KycStepView(2, face, {}, 0, 0), KycStepView(3, review, {}, 0, 0)};
}

}  // namespace

TEST(KycRules, StepsOfARecord) {
    // A record without steps still yields three views: the document step is open and the two later
    // ones are locked.
    const QList<KycStepView> empty = kycStepsOf(KycInfo{});
    ASSERT_EQ(empty.size(), 3);
    EXPECT_EQ(empty[0], KycStepView(1, "todo", {}, 0, 0));
    EXPECT_EQ(empty[1], KycStepView(2, "locked", {}, 0, 0));
    EXPECT_EQ(empty[2], KycStepView(3, "locked", {}, 0, 0));

    // The entries are out of order, one number is unknown and step 1 appears twice. Views are
    // placed by step number and not by position, and the 9 is ignored.
    const KycInfo info = kycOf(Json{{"steps", Json::array({kycStep(3, "reviewing"), kycStep(9, "done"),
                                                           kycStep(1, "done"), kycStep(1, "redo")})}});
    const QList<KycStepView> s = kycStepsOf(info);
    EXPECT_EQ(s[0].status(), "done");  // the first entry of a number wins
    // Step 2 has no entry, so it stays "locked" even though step 1 is done.
    EXPECT_EQ(s[1].status(), "locked");
    EXPECT_EQ(s[2].status(), "reviewing");
}

TEST(KycRules, PrimaryAction) {
    // The first unfinished step decides, document before face before review: with both on "redo"
    // the document is refilled first. A rejected or expired review leads back to the document,
    // while reviewing, passed and unknown statuses offer nothing.
    const QList<std::pair<QList<KycStepView>, KycPrimary>> cases = {
        {kycSteps3("todo", "locked", "locked"), KycPrimary::fillDoc},
        {kycSteps3("redo", "redo", "locked"), KycPrimary::refillDoc},
        {kycSteps3("done", "todo", "locked"), KycPrimary::startFace},
        {kycSteps3("done", "redo", "locked"), KycPrimary::redoFace},
        {kycSteps3("done", "done", "todo"), KycPrimary::commit},
        {kycSteps3("done", "done", "expired"), KycPrimary::refillDoc},
        {kycSteps3("done", "done", "rejected"), KycPrimary::refillDoc},
        {kycSteps3("done", "done", "reviewing"), KycPrimary::none},
        {kycSteps3("done", "done", "passed"), KycPrimary::none},
        {kycSteps3("odd", "odd", "odd"), KycPrimary::none},
    };
    for (const auto& [steps, primary] : cases)
        EXPECT_EQ(kycPrimaryOf(steps), primary) << steps[0].status().toStdString() << steps[1].status().toStdString()
                                                << steps[2].status().toStdString();
}

TEST(KycRules, StatusLinesAndTaps) {
    // status, face key, document/review key, tappable for steps 1, 2, 3
    const QList<std::tuple<QString, QString, QString, std::array<bool, 3>>> cases = {
        {"done", "kyc_st_done", "kyc_st_done", {true, false, false}},
        {"todo", "kyc_st_on_phone", "kyc_st_todo", {true, true, true}},
        {"redo", "kyc_st_on_phone", "kyc_st_redo", {true, true, false}},
        {"locked", "kyc_st_locked_face", "kyc_st_locked_review", {true, true, true}},
        {"reviewing", "kyc_st_reviewing", "kyc_st_reviewing", {false, false, false}},
        {"passed", "kyc_st_passed", "kyc_st_passed", {false, false, false}},
        {"rejected", "kyc_st_rejected", "kyc_st_rejected", {false, false, false}},
        {"expired", "kyc_st_expired", "kyc_st_expired", {false, false, false}},
        {"later", "", "", {false, false, false}},
    };
    // The last row stands for a status this client does not know: it has an empty key and cannot
    // be tapped, so nothing wrong is shown for it.
    for (const auto& [status, face, other, taps] : cases) {
        const std::string at = status.toStdString();
        EXPECT_EQ(kycStepSubtitleKey(KycStepView(2, status, {}, 0, 0)), face) << at;
        EXPECT_EQ(kycStepSubtitleKey(KycStepView(1, status, {}, 0, 0)), other) << at;
        EXPECT_EQ(kycStepSubtitleKey(KycStepView(3, status, {}, 0, 0)), other) << at;
        // Steps count from 1 and the array from 0, hence n - 1.
        for (int n = 1; n <= 3; ++n) EXPECT_EQ(kycStepTappable(KycStepView(n, status, {}, 0, 0)), taps[n - 1]) << at << n;
    }
    EXPECT_EQ(kycStepTitleKey(1), "kyc_step_doc");
    EXPECT_EQ(kycStepTitleKey(2), "kyc_step_face");
    // A number that is neither 1 nor 2, here 0, gets the review title.
    EXPECT_EQ(kycStepTitleKey(0), "kyc_step_review");
}

TEST(KycRules, RejectionRedoStepAndNotice) {
    // The review step's own code is 0, so the record's 3 supplies the text. A code on the step
    // would come first.
    const KycInfo r3 = kycOf(Json{{"state", 4}, {"rejectcode", 3},
                                  {"steps", Json::array({kycStep(2, "redo"), kycStep(3, "rejected", 0)})}});
    EXPECT_EQ(kycRejectKey(r3, kycStepsOf(r3)), "kyc_reject_3");
    EXPECT_EQ(kycRedoStepOf(r3, kycStepsOf(r3)), 2);  // redostep 0, face "redo"

    // With no code in either place the text falls back to number 5. No step says "redo" either, so
    // the redo step is 1.
    const KycInfo both0 = kycOf(Json{{"steps", Json::array({kycStep(3, "rejected")})}});
    EXPECT_EQ(kycRejectKey(both0, kycStepsOf(both0)), "kyc_reject_5");
    EXPECT_EQ(kycRedoStepOf(both0, kycStepsOf(both0)), 1);

    // Codes 1 to 6 have their own text and 7 shares that of 5. A code below 1 counts as absent.
    const QList<std::pair<int, QString>> codes = {{1, "kyc_reject_1"}, {4, "kyc_reject_4"}, {5, "kyc_reject_5"},
                                                  {6, "kyc_reject_6"}, {7, "kyc_reject_5"}, {-1, "kyc_reject_5"}};
    for (const auto& [code, key] : codes) {
        const KycInfo i = kycOf(Json{{"rejectcode", 2}, {"steps", Json::array({kycStep(3, "rejected", code)})}});
        // For -1 the key in the table does not apply: the record's code 2 is used, which is why
        // the record carries a code different from the rows.
        EXPECT_EQ(kycRejectKey(i, kycStepsOf(i)), code >= 1 ? key : QString("kyc_reject_2")) << code;
    }

    // An explicit redostep beats the statuses; the face step's "redo" alone would have given 2.
    const KycInfo redo1 = kycOf(Json{{"redostep", 1}, {"steps", Json::array({kycStep(2, "redo")})}});
    EXPECT_EQ(kycRedoStepOf(redo1, kycStepsOf(redo1)), 1);
    // A redostep outside the known steps is ignored, and without a face "redo" the answer is 1.
    const KycInfo redo9 = kycOf(Json{{"redostep", 9}});
    EXPECT_EQ(kycRedoStepOf(redo9, kycStepsOf(redo9)), 1);

    // States without a notice, including 6, which lies past the last known one, return an empty
    // optional.
    EXPECT_FALSE(kycNoticeOf(0));
    EXPECT_FALSE(kycNoticeOf(1));
    EXPECT_FALSE(kycNoticeOf(6));
    EXPECT_EQ(kycNoticeOf(2), (KycNoticeSpec{VerifyIcon::hourglass, false, "kyc_notice_reviewing"}));
    EXPECT_EQ(kycNoticeOf(3), (KycNoticeSpec{VerifyIcon::verifiedUser, false, "kyc_notice_passed"}));
    EXPECT_EQ(kycNoticeOf(4), (KycNoticeSpec{VerifyIcon::warning, true, "kyc_notice_rejected"}));
    EXPECT_EQ(kycNoticeOf(5), (KycNoticeSpec{VerifyIcon::eventBusy, true, "kyc_notice_expired"}));
    // Runs over each state from 0 to 6, so the three that offer the discard are pinned together
    // with those that must not.
    for (int s = 0; s <= 6; ++s) EXPECT_EQ(kycShowDiscard(s), s == 1 || s == 4 || s == 5) << s;
    EXPECT_EQ(kycDocTypeKey(3), "doc_driver_license");
    EXPECT_EQ(kycDocTypeKey(0), "unknown");
}

// localError reports the first problem only, in the order country, type, then pictures, so the
// form is filled step by step here.
TEST(KycRules, DocumentFormCheckAndBody) {
    KycDocForm f;
    EXPECT_EQ(f.localError(), "kyc_pick_country_first");
    f.country = "MY";
    EXPECT_EQ(f.localError(), "kyc_pick_country_first");  // no type yet
    f.doctype = 2;
    // Type 2 needs two pictures, and the front alone gives the same message.
    EXPECT_EQ(f.localError(), "kyc_need_both_sides");
    f.frontKey = "id/front";
    EXPECT_EQ(f.localError(), "kyc_need_both_sides");
    f.backKey = "id/back";
    // The text fields are still empty at this point, so the local check does not look at them.
    EXPECT_FALSE(f.localError());

    // Blanks around the four typed fields are cut by payload(), not by the form's fields
    // themselves.
    f.realname = "  Ali  ";
    f.idno = " A123 ";
    f.birthday = "1990-01-02 ";
    f.expire = " 2031-03-05";
    const Json body = f.payload();
    // Comparing the text also fixes the order of the keys in the body.
    EXPECT_EQ(body.dump(), Json({{"doctype", 2}, {"country", "MY"}, {"realname", "Ali"}, {"idno", "A123"},
                                 {"birthday", "1990-01-02"}, {"expire", "2031-03-05"}, {"frontkey", "id/front"},
                                 {"backkey", "id/back"}})
                               .dump());
}

}  // namespace zk::test
