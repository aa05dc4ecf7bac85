/*
 * Checks the error detail feature in three layers: the form that sets an issue's state, the sheet
 * that shows this form, and the rules and model behind the detail page. Writes go to a small
 * recorder that keeps what was sent and plays one of three outcomes: accepted, refused, or sent
 * with no answer. Tests set the outcome first, save, and then read both the form's errors and the
 * recorded bodies, so that a save stopped locally can be told from one the server turned down.
 */
#include "features/staff/sys_ops/sys_error_detail_state.h"
#include "features/staff/sys_ops/ui/sys_error_detail_view.h"

#include "core/ready_task.h"
#include "core/translator.h"
#include "core/uncaught_error.h"
#include "services/account/step_up/step_up_rules.h"
#include "support/test_util.h"
#include "widgets/kit_ports.h"
#include "widgets/ui/app_text_field.h"
#include "widgets/ui/overlay/overlay_host.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

namespace zk {
namespace sys_error_detail_state_test {

// Shared between the test and the API functions, so a test can change the outcome or read the
// requests after the API was built.
struct Bodies {
    QList<Json> sent;
    bool accept = true;
    // Looked at only when accept is false; left at its default, a write not accepted is a plain
    // refusal.
    bool lost = false;  // not accepted: sent, but no answer came back
};

// With no detail function given, reads fail with an empty message, which is enough for tests that
// just save.
std::shared_ptr<SysErrorsApi> apiOver(std::shared_ptr<Bodies> b, std::function<Result(const Json&)> detail = {}) {
    return std::make_shared<SysErrorsApi>(
        [detail](QString, Json body) { return readyTask(detail ? detail(body) : Result::fromError(QString())); },
        [b](QString, Json body) {
            // Recorded before the outcome is chosen, so refused and unanswered writes count as
            // sent too.
            b->sent << body;
            if (b->accept) return readyTask(WriteOutcome<Json>::done(Json::object()));
            if (b->lost) return readyTask(WriteOutcome<Json>::unknown(notKnownOutcome()));
            return readyTask(WriteOutcome<Json>::refused(Result::fromError(QStringLiteral("refused"))));
        });
}

// An issue marked fixed for linux from 300 on. A general build of 0 means none is set; the form
// shows it as an empty field.
SysErrorIssue fixedIssue() {
    SysErrorIssue i;
    i.fingerprint = QStringLiteral("fp1");
    i.state = 2;
    i.fixedBuild = 0;
    i.fixedBuilds = {{QStringLiteral("linux"), 300}};
    i.note = QStringLiteral("old");
    return i;
}

TEST(SysErrorStateForm, BuildsAreCheckedOnlyForFixedAndNeverReachTheServerBad) {
    struct Case {
        const char* general;
        const char* ios;
        int state;
        const char* buildError;  // "" none
        bool iosError;
        const char* sent;  // "" no request
    };
    // One platform build is enough: 77 for ios goes out with a general build of 0. A typed 0 or a
    // leading zero is invalid. 2147483647 is the largest signed 32-bit number and passes, while
    // 2147483648 fails and marks the ios field alone.
    const Case cases[] = {
        {"", "", 2, "sys_err_build_required", false, ""},
        {"", "77", 2, "", false, R"({"fingerprint":"fp1","state":2,"fixed_build":0,"fixed_builds":{"ios":77},"note":"note"})"},
        {"0", "", 2, "sys_err_build_invalid", false, ""},
        {"007", "", 2, "sys_err_build_invalid", false, ""},
        {"", "2147483648", 2, "", true, ""},
        {"2147483647", "5", 2, "", false,
         R"({"fingerprint":"fp1","state":2,"fixed_build":2147483647,"fixed_builds":{"ios":5},"note":"note"})"},
        // Working: the typed builds are neither read nor sent.
        {"abc", "0", 1, "", false, R"({"fingerprint":"fp1","state":1,"fixed_build":0,"fixed_builds":{},"note":"note"})"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.general) + "/" + c.ios + "/" + std::to_string(c.state));
        auto b = std::make_shared<Bodies>();
        SysErrorIssue issue = fixedIssue();
        // Removes the linux build, so that the expected bodies hold nothing but what the case
        // types.
        issue.fixedBuilds.clear();
        SysErrorStateForm form(apiOver(b), issue, {QStringLiteral("ios")});
        form.general().setText(QString::fromLatin1(c.general));
        form.platformField(QStringLiteral("ios"))->setText(QString::fromLatin1(c.ios));
        // The blanks around the note are cut off before sending: the expected bodies carry the
        // bare word.
        form.note().setText(QStringLiteral("  note "));
        form.choose(c.state);
        const bool saved = test::await(form.save());
        EXPECT_EQ(form.buildError().get(), *c.buildError ? zk::tr(QString::fromLatin1(c.buildError)) : QString());
        EXPECT_EQ(form.platformErrors().get().contains(QStringLiteral("ios")), c.iosError);
        if (*c.sent) {
            EXPECT_TRUE(saved);
            ASSERT_EQ(b->sent.size(), 1);
            // Compared as text, so the order of the keys is part of the check as well.
            EXPECT_EQ(b->sent[0].dump(), c.sent);
        } else {
            EXPECT_FALSE(saved);
            EXPECT_TRUE(b->sent.isEmpty());
        }
        EXPECT_FALSE(form.saving().get());
    }
}

TEST(SysErrorStateForm, StartsFromTheIssueKeepsTextsAcrossStatesAndStaysOpenOnARefusal) {
    auto b = std::make_shared<Bodies>();
    b->accept = false;
    // Linux starts from the 300 stored in the issue; android has no build there and starts empty.
    SysErrorStateForm form(apiOver(b), fixedIssue(), {QStringLiteral("android"), QStringLiteral("linux")});
    EXPECT_EQ(form.chosen().get(), 2);
    EXPECT_TRUE(form.general().value().isEmpty());
    EXPECT_TRUE(form.platformField(QStringLiteral("android"))->value().isEmpty());
    EXPECT_EQ(form.platformField(QStringLiteral("linux"))->value(), QStringLiteral("300"));
    EXPECT_EQ(form.note().value(), QStringLiteral("old"));
    form.general().setText(QStringLiteral("0"));
    EXPECT_FALSE(test::await(form.save()));
    EXPECT_FALSE(form.buildError().get().isEmpty());
    // A typed build clears the error; another state clears every error but keeps the texts.
    form.buildEdited({});
    EXPECT_TRUE(form.buildError().get().isEmpty());
    form.choose(3);
    form.choose(2);
    EXPECT_EQ(form.general().value(), QStringLiteral("0"));
    form.general().setText(QStringLiteral("12"));
    // The server refuses: nothing saved, the form idle again with its texts.
    EXPECT_FALSE(test::await(form.save()));
    // The attempt with 0 was stopped in the form, so the refused attempt with 12 is the only
    // request.
    EXPECT_EQ(b->sent.size(), 1);
    EXPECT_FALSE(form.saving().get());
    EXPECT_EQ(form.general().value(), QStringLiteral("12"));
}

// Sent again, a state whose answer was lost would set the same state: the sheet
// closes as on a saved one, and the detail read again shows what holds.
TEST(SysErrorStateForm, AStateSentWithoutAnAnswerClosesTheSheet) {
    auto b = std::make_shared<Bodies>();
    b->accept = false;
    b->lost = true;
    SysErrorStateForm form(apiOver(b), fixedIssue(), {QStringLiteral("linux")});
    form.choose(3);
    // True tells the sheet to close, even though nobody knows whether the write arrived;
    // outcomeUnknown() keeps that case apart from a confirmed save.
    EXPECT_TRUE(test::await(form.save()));
    EXPECT_EQ(b->sent.size(), 1);
    EXPECT_TRUE(form.saved().get());
    EXPECT_TRUE(form.outcomeUnknown());
    EXPECT_FALSE(form.saving().get());
}

// A build typed into the sheet stays as typed: the save refuses it, never sends a shorter number.
TEST(SysErrorStateSheet, TypedBuildsStayAsTypedAndAreRefused) {
    QWidget window;
    window.resize(420, 820);
    window.show();
    auto host = std::make_unique<OverlayHost>(&window);
    kitPorts().overlay = host.get();
    for (const char* typed : {"12a", "12345678901", "1,5"}) {
        auto b = std::make_shared<Bodies>();
        // Only ios is listed and the issue holds no ios build, so both fields start empty and
        // their text equals exactly what is typed.
        auto form = std::make_shared<SysErrorStateForm>(apiOver(b), fixedIssue(), QStringList{QStringLiteral("ios")});
        runDetached(showSysErrorStateSheet(form), QStringLiteral("test sheet"));
        for (const char* key : {"sys_err_build", "sys_err_build_ios"}) {
            auto* field = window.findChild<AppTextField*>(QString::fromLatin1(key));
            ASSERT_TRUE(field && field->lineEdit()) << key;
            QTest::keyClicks(field->lineEdit(), QString::fromLatin1(typed));
            EXPECT_EQ(field->text(), QString::fromLatin1(typed)) << key;
        }
        EXPECT_EQ(form->general().value(), QString::fromLatin1(typed));
        EXPECT_FALSE(test::await(form->save())) << typed;
        EXPECT_EQ(form->buildError().get(), zk::tr(QStringLiteral("sys_err_build_invalid"))) << typed;
        EXPECT_TRUE(form->platformErrors().get().contains(QStringLiteral("ios"))) << typed;
        EXPECT_TRUE(b->sent.isEmpty()) << typed;
        // The next round looks its fields up by the same names, so this round's sheet must be
        // closed and really deleted, or the old fields could be found instead.
        while (host->closeTop()) {
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    kitPorts().overlay = nullptr;
}

TEST(SysErrorRules, BarsAndFixedLines) {
    const auto widths = [](const QList<SysErrorCount>& in) {
        QStringList out;
        for (const SysErrorBar& b : sysErrorBars(in)) out << b.value + QLatin1Char('=') + QString::number(b.width);
        return out.join(QLatin1Char(' '));
    };
    // Bars are ordered by count, then by name, and their width is the share of the highest count:
    // 5/5 = 1 and 1/5 = 0.2.
    EXPECT_EQ(widths({{5, QStringLiteral("b")}, {5, QStringLiteral("a")}, {1, QStringLiteral("c")}}), QStringLiteral("a=1 b=1 c=0.2"));
    // 1/1000 would be 0.001, too thin to see, so a count above zero gets at least 0.02, while zero
    // stays at 0. If the highest count is itself 0, the width is 0 as well and nothing is divided
    // by it.
    EXPECT_EQ(widths({{1000, QStringLiteral("x")}, {1, QStringLiteral("y")}, {0, QStringLiteral("z")}}), QStringLiteral("x=1 y=0.02 z=0"));
    EXPECT_EQ(widths({{0, QStringLiteral("z")}}), QStringLiteral("z=0"));

    SysErrorIssue i = fixedIssue();
    i.fixedBuild = 400;
    const auto keys = [](const SysErrorIssue& issue) {
        QStringList out;
        for (const auto& [key, text] : sysErrorFixedLines(issue)) out << key;
        return out;
    };
    // Lines for single platforms come first and the general build last.
    EXPECT_EQ(keys(i), (QStringList{"sys_err_fixed_build_linux", "sys_err_fixed_build"}));
    // Next to a platform line, the general build is worded as holding for the rest; once the
    // platform builds are cleared, the same 400 gets the plain wording.
    EXPECT_EQ(sysErrorFixedLines(i).last().second, zk::tr(QStringLiteral("sys_err_fixed_build_rest"), {{QStringLiteral("n"), QStringLiteral("400")}}));
    i.fixedBuilds.clear();
    EXPECT_EQ(sysErrorFixedLines(i).last().second, zk::tr(QStringLiteral("sys_err_fixed_build"), {{QStringLiteral("n"), QStringLiteral("400")}}));
    // In another state the builds may still be stored, but no line is made from them.
    i.state = 1;
    EXPECT_TRUE(keys(i).isEmpty());
}

TEST(SysErrorDetailModel, ARefreshThatFailsKeepsTheDetailAndToasts) {
    int reads = 0;
    QStringList toasts;
    const Json detail{{"issue",
                       {{"fingerprint", "fp1"}, {"state", 0}, {"message", "m"}, {"area", ""}, {"code", ""}, {"reports", 1},
                        {"hits", 1}, {"devices", 1}, {"first_at", 1}, {"last_at", 2}, {"fixed_build", 0},
                        {"fixed_builds", Json::object()}, {"regressed", false}, {"note", ""}}}};
    // The first read succeeds and later ones fail. The model must ask with the same fingerprint
    // and range both times, which the check on the body covers.
    SysErrorDetailModel model(apiOver(std::make_shared<Bodies>(), [&](const Json& body) {
        EXPECT_EQ(body.dump(), R"({"fingerprint":"fp1","from":10,"to":20})");
        return ++reads == 1 ? Result::fromMap(Json{{"state", 1}, {"value", detail}})
                            : Result::fromMap(Json{{"state", 0}, {"message", "down"}});
    }), QStringLiteral("fp1"), 10, 20, [&](QString t) { toasts << t; });
    test::await(model.load());
    ASSERT_TRUE(model.detail());
    // A failure with a detail already on show goes out as a toast, and errorText() stays empty, so
    // the page keeps its content and does not turn into an error page.
    test::await(model.load());
    EXPECT_TRUE(model.detail());
    EXPECT_TRUE(model.errorText().isEmpty());
    EXPECT_EQ(toasts, QStringList{QStringLiteral("down")});
}

}  // namespace sys_error_detail_state_test
}  // namespace zk
