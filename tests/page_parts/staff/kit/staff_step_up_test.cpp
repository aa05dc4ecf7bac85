// The staff consoles' write runner through the real transport to the test
// peer, with a scripted verification dialog: what each outcome yields, who
// is told, and which blobs come back.
#include "services/account/step_up/staff_step_up.h"

#include "repositories/staff/admin/sysadmin_repository.h"
#include "services/account/step_up/step_up_verifier.h"

#include "core/net/net_test_doubles.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

namespace zk::test {

namespace staff_step_up_test_detail {

// Acts as the dialog would once the answers are in.
class ScriptedDialog : public StepUpVerifier {
public:
    // Picks which callbacks the script fires: accepted hands over blobs and then the map,
    // businessFailure and unanswered fire one callback each, and closedByUser fires none.
    enum class Ends { accepted, businessFailure, closedByUser, unanswered };
    Ends ends = Ends::accepted;
    bool alreadyOpen = false;
    int shown = 0;
    QStringList businessKeys;
    QList<QByteArray> finalBlobs = QList<QByteArray>{QByteArray("final")};
    Json accepted = Json{{"done", 1}};

    bool dialogOpen() const override { return alreadyOpen; }
    // Plays a whole dialog in one call. The opening is counted, the request's keys are kept, and
    // onBeforeSubmit fires before the ending is chosen, so even a dialog the user closes counts
    // one submit.
    QCoro::Task<> showValidate(StepUpRequest request, Completion onSuccess) override {
        ++shown;
        businessKeys = request.businessKeys;
        if (request.onBeforeSubmit) request.onBeforeSubmit();
        switch (ends) {
        case Ends::accepted:
            // The blobs go over before the success callback runs, so they are already there when
            // the final map arrives.
            if (request.onFinishBlobs) request.onFinishBlobs(finalBlobs);
            co_await onSuccess(accepted);
            break;
        case Ends::businessFailure:
            if (request.onBusinessError)
                request.onBusinessError(Result::fromErrorCode(QStringLiteral("shop.conflict"), QStringLiteral("Taken")));
            break;
        // Nothing is called back here; the runner learns of the close only because this task
        // finishes.
        case Ends::closedByUser: break;
        case Ends::unanswered:
            if (request.onUnknown) request.onUnknown(Result());
            break;
        }
    }
};

class StaffStepUpTest : public TransportFixture {
protected:
    void SetUp() override {
        // A fatal failure in the base returns only from the base's own function. The wrapper stops
        // here too, before provider is used.
        ASSERT_NO_FATAL_FAILURE(TransportFixture::SetUp());
        sysadmin = std::make_unique<SysadminRepository>(provider.get());
    }
    void TearDown() override {
        // The repository was built on a raw pointer from provider, so it goes before the base
        // takes the transport down.
        sysadmin.reset();
        TransportFixture::TearDown();
    }
    // Sets the reply for the one path these tests post to. The tables call it again for each case
    // and rely on the newest reply being the one served.
    void answer(Json reply) { peer.on(QStringLiteral("/api/v1/admin/sys/user/roles"), sealedJsonReply(reply)); }
    // A reply with state -1 that asks for verification rather than refusing: the key and the sn
    // inside value set it apart from a plain failure, and it is what makes the runner open the
    // dialog.
    static Json plan() {
        return Json{{"state", -1}, {"key", "verify.required"}, {"message", "Verify"}, {"value", {{"sn", "plan-1"}}}};
    }

    std::unique_ptr<SysadminRepository> sysadmin;
    ScriptedDialog dialog;
};

}  // namespace staff_step_up_test_detail

using staff_step_up_test_detail::ScriptedDialog;
using staff_step_up_test_detail::StaffStepUpTest;

// Reads each outcome from four sides: the returned value, what onFail heard, the toasts and the
// dialog's counters. A close by the user yields no value but is no failure either, so onFail and
// the toasts stay silent. A dialog already open gives one toast, yet onFail hears nothing and no
// second dialog is shown.
TEST_F(StaffStepUpTest, EachOutcomeYieldsItsValueAndTellsWhoShouldKnow) {
    struct Case {
        const char* name;
        Json reply;
        bool dialogUp;
        ScriptedDialog::Ends ends;
        bool withOnFail;
        // Empty means the write gave no value. An empty map is still a success, as in the first
        // case, where the list [1, 2] comes back as {}.
        std::optional<Json> result;
        QStringList failedKeys;  // what onFail saw
        int toasts;
        int shown;
        // Calls of onBeforeSubmit; 0 wherever the dialog is not shown, because the script is what
        // fires it.
        int beforeSubmit;
    } cases[] = {
        {"a success whose value is a list is an empty map", Json{{"state", 1}, {"value", Json::array({1, 2})}}, false,
         ScriptedDialog::Ends::accepted, true, Json::object(), {}, 0, 0, 0},
        {"a failure without a plan", Json{{"state", -1}, {"key", "system.permission_denied"}, {"message", "No"}},
         false, ScriptedDialog::Ends::accepted, true, std::nullopt, {QStringLiteral("system.permission_denied")}, 1, 0,
         0},
        {"a plan while another dialog is open is refused, and said so", plan(), true,
         ScriptedDialog::Ends::accepted, true, std::nullopt, {}, 1, 0, 0},
        {"a plan answered: the final map", plan(), false, ScriptedDialog::Ends::accepted, true, Json{{"done", 1}}, {},
         0, 1, 1},
        {"a business failure in the dialog reaches onFail", plan(), false, ScriptedDialog::Ends::businessFailure, true,
         std::nullopt, {QStringLiteral("shop.conflict")}, 1, 1, 1},
        {"the user closes the dialog", plan(), false, ScriptedDialog::Ends::closedByUser, true, std::nullopt, {}, 0, 1,
         1},
        {"no answer to the last post is unknown, not a refusal", plan(), false, ScriptedDialog::Ends::unanswered, true,
         std::nullopt, {QStringLiteral("stepup.outcome_unknown")}, 1, 1, 1},
        {"a first post the gateway could not answer is unknown too",
         Json{{"state", -1}, {"code", 9998}, {"message", "Unavailable"}}, false, ScriptedDialog::Ends::accepted, true,
         std::nullopt, {QStringLiteral("stepup.outcome_unknown")}, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture lives through the whole table, so the toasts and the dialog's count and
        // script are set anew for each case.
        toasts.clear();
        dialog.shown = 0;
        dialog.alreadyOpen = c.dialogUp;
        dialog.ends = c.ends;
        answer(c.reply);
        QStringList failed;
        int before = 0;
        std::function<void(const Result&)> onFail;
        // Falls back to the code when a result has no key, so a failure without a key still leaves
        // a readable entry.
        if (c.withOnFail) onFail = [&failed](const Result& r) { failed << (r.key().isEmpty() ? r.code() : r.key()); };
        const auto got = await(runStepUp(sysadmin.get(), &dialog, QStringLiteral("/admin/sys/user/roles"),
                                         Json{{"sn", 7}, {"roles", {2, 11}}}, onFail, {}, [&before] { ++before; }));
        EXPECT_EQ(got.has_value(), c.result.has_value());
        // Compared only when both sides hold a value; a mismatch in presence is already reported
        // by the check before, and an empty optional is not read.
        if (got && c.result) EXPECT_EQ(got->dump(), c.result->dump());
        EXPECT_EQ(failed, c.failedKeys);
        EXPECT_EQ(toasts.size(), c.toasts) << toasts.join(';').toStdString();
        EXPECT_EQ(dialog.shown, c.shown);
        EXPECT_EQ(before, c.beforeSubmit);
    }
}

TEST_F(StaffStepUpTest, TheOpenDialogRefusalNamesItself) {
    dialog.alreadyOpen = true;
    answer(plan());
    const auto got = await(runStepUp(sysadmin.get(), &dialog, QStringLiteral("/admin/sys/user/roles"), Json::object()));
    EXPECT_FALSE(got);
    ASSERT_EQ(toasts.size(), 1);
    // A recorded toast is the message type, a bar and the text, so matching the end checks the
    // words and leaves the type open.
    EXPECT_TRUE(toasts[0].endsWith(QStringLiteral("sys_stepup_busy"))) << toasts[0].toStdString();
}

// Covers both sources of blobs. With a plan they come from the dialog's last post, and without one
// from the first reply.
TEST_F(StaffStepUpTest, BlobsComeFromTheFinalRePost) {
    answer(plan());
    dialog.ends = ScriptedDialog::Ends::accepted;
    const auto got = await(runStepUpBlobs(sysadmin.get(), &dialog, QStringLiteral("/admin/sys/user/roles"), Json::object()));
    ASSERT_TRUE(got);
    EXPECT_EQ(got->blobs, QList<QByteArray>{QByteArray("final")});
    EXPECT_EQ(got->value.dump(), Json({{"done", 1}}).dump());

    peer.on(QStringLiteral("/api/v1/admin/sys/user/roles"),
            sealedEnvelopeReply(Json{{"state", 1}, {"value", {{"n", 2}}}}, {QByteArray("first")}));
    dialog.shown = 0;
    // Makes the sealer keep the replies it opens. It is switched on only for the second call, so
    // exactly one buffer is expected afterwards.
    sealer.keepOpened = true;
    const auto direct = await(runStepUpBlobs(sysadmin.get(), &dialog, QStringLiteral("/admin/sys/user/roles"), Json::object()));
    ASSERT_TRUE(direct);
    EXPECT_EQ(direct->blobs, QList<QByteArray>{QByteArray("first")});
    // The first post succeeded by itself, so the blob cannot have come through the dialog.
    EXPECT_EQ(dialog.shown, 0);
    // The opened reply, the blob's bytes among them, reads zeros where it lies once handed over.
    ASSERT_EQ(sealer.opened.size(), 1);
    const QByteArray& opened = sealer.opened.first();
    // An empty buffer would pass the next check as 0 == 0.
    ASSERT_FALSE(opened.isEmpty());
    EXPECT_EQ(opened.count('\0'), opened.size());
}

// Who tells of a failure: the runner's toast, unless the page says it has its
// own words for it. A write without an answer is told as a warning that it may
// have been done, not as a refusal; onFail hears every failure either way.
TEST_F(StaffStepUpTest, APageThatShowsAFailureItselfIsNotToastedOverAndNoAnswerIsAWarning) {
    const Json refusal{{"state", -1}, {"key", "sysadmin.config_stale"}, {"message", "the item was changed meanwhile"}};
    const Json noAnswer{{"state", -1}, {"code", 9998}, {"message", "Unavailable"}};
    const struct {
        const char* name;
        Json reply;
        // Who shows the failure. With unknownByPage the two replies part ways: the refusal is
        // still toasted, while the missing answer is left to the page.
        StaffFailShown shown;
        QString toast;  // "" for none
    } cases[] = {
        {"a refusal, toasted", refusal, StaffFailShown::byToast,
         QStringLiteral("%1|the item was changed meanwhile").arg(int(MessageType::fail))},
        {"a refusal the page shows", refusal, StaffFailShown::byPage, {}},
        {"a refusal where the page says only no answer", refusal, StaffFailShown::unknownByPage,
         QStringLiteral("%1|the item was changed meanwhile").arg(int(MessageType::fail))},
        {"no answer, toasted as a warning", noAnswer, StaffFailShown::byToast,
         QStringLiteral("%1|stepup_outcome_unknown").arg(int(MessageType::warn))},
        {"no answer the page shows", noAnswer, StaffFailShown::byPage, {}},
        {"no answer where the page says so", noAnswer, StaffFailShown::unknownByPage, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        toasts.clear();
        answer(c.reply);
        int heard = 0;
        const auto got = await(runStepUp(sysadmin.get(), &dialog, QStringLiteral("/admin/sys/user/roles"), Json::object(),
                                         [&heard](const Result&) { ++heard; }, {}, {}, c.shown));
        // The dialog script stays on accepted, so a dialog opened by mistake would return a value
        // and fail here.
        EXPECT_FALSE(got);
        EXPECT_EQ(heard, 1);
        // An empty toast text has to become an empty list; a list holding one empty string would
        // not equal no toasts.
        EXPECT_EQ(toasts, c.toast.isEmpty() ? QStringList() : QStringList{c.toast});
    }
}

// Closing the dialog at once is enough, because the keys are read from the request before the
// ending is played.
TEST_F(StaffStepUpTest, FailKeysReachTheDialog) {
    answer(plan());
    dialog.ends = ScriptedDialog::Ends::closedByUser;
    await(runStepUp(sysadmin.get(), &dialog, QStringLiteral("/admin/sys/user/roles"), Json::object(),
                    [](const Result&) {}, {QStringLiteral("verify.invalid_params")}));
    EXPECT_EQ(dialog.businessKeys, QStringList{QStringLiteral("verify.invalid_params")});
}

}  // namespace zk::test
