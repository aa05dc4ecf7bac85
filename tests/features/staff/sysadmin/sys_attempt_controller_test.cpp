/*
 * Checks the login lock pages against a fake server: the lookup page's parsing of a typed number,
 * and the section that lists an account's locks and files their release. FakeLocks supplies the
 * ports; its form coroutine hangs until the test calls answer, which lets a test act while a
 * request is open. Each test declares the server before the page or section, since the ports hold
 * a pointer to it.
 */
#include "features/staff/sysadmin/sys_attempt_controller.h"

#include "core/keep_captures.h"
#include "core/rx.h"
#include "support/test_util.h"

#include <qcoro/qcorosignal.h>

#include <gtest/gtest.h>

namespace zk {

namespace sys_attempt_test_detail {

Result ok(Json value) { return Result::fromMap(Json{{"state", 1}, {"value", std::move(value)}}); }

// A fixed clock: the fake lock runs until 1'800'003'600, which is 3600 seconds later, so it still
// counts as held.
const QDateTime kNow = QDateTime::fromSecsSinceEpoch(1'800'000'000);

// One user locked from password login; the release form stays open until the test answers it.
struct FakeLocks {
    Result status = ok(Json{{"locks", Json::array({Json{{"kind", 1}, {"until", 1'800'003'600}}})}});
    bool entry = true;
    QList<Json> opened;
    QStringList toasts;
    // Empty until a form opens, and calling it then would throw, so tests spin on the form's
    // opening first.
    std::function<void(FlowFiled)> answer;  // the open form's outcome

    SysAttemptDeps deps() {
        SysAttemptDeps d;
        d.status = [this](qint64) -> QCoro::Task<Result> { co_return status; };
        d.resolveUnlock = [this]() -> QCoro::Task<std::optional<FlowStartItem>> {
            if (!entry) co_return std::nullopt;
            FlowStartItem item;
            item.biztype = QStringLiteral("login_unlock");
            item.form = QStringLiteral("login_unlock");
            co_return item;
        };
        d.fileRequest = keepCaptures([this](FlowStartItem, Json initial) -> QCoro::Task<FlowFiled> {
            opened << initial;
            // The form's outcome, once the test gives it.
            auto gate = std::make_shared<Rx<std::optional<FlowFiled>>>();
            // The gate is shared by this function and the coroutine, so it outlives whichever goes
            // first. Nothing suspends between here and the co_await, so a test that sees answer
            // filled finds the wait in place.
            answer = [gate](FlowFiled filed) { gate->set(filed); };
            co_await qCoro(gate->notifier(), &RxNotifier::changed);
            co_return gate->get().value_or(FlowFiled::no);
        });
        d.toastSuccess = [this](const QString& text) { toasts << text; };
        d.now = [] { return kNow; };
        return d;
    }
};

}  // namespace sys_attempt_test_detail

namespace satd = sys_attempt_test_detail;

TEST(SysAttemptController, EveryLookupOfANumberAboveZeroGivesAFreshSection) {
    // A query with no usable number leaves both sn and queryNo at 0. The row of nines is past the
    // qint64 range, whose largest value has nineteen digits, and " 1042 " shows that blanks around
    // a number are dropped.
    struct Case {
        const char* text;
        qint64 sn;
        int queries;
    } cases[] = {{"", 0, 0}, {"0", 0, 0}, {"x1", 0, 0}, {"99999999999999999999", 0, 0}, {" 1042 ", 1042, 1}};
    for (const Case& c : cases) {
        satd::FakeLocks server;
        SysAttemptController page(server.deps());
        page.query(QString::fromLatin1(c.text));
        EXPECT_EQ(page.sn().get(), c.sn) << c.text;
        EXPECT_EQ(page.queryNo().get(), c.queries) << c.text;
    }
    satd::FakeLocks server;
    SysAttemptController page(server.deps());
    page.query(QStringLiteral("1042"));
    page.query(QStringLiteral("1042"));
    // The same number counts again: queryNo tells one lookup from the next when sn does not
    // change.
    EXPECT_EQ(page.queryNo().get(), 2);
}

TEST(SysAttemptController, ARowFilesOneReleaseAtATimeAndSaysSoWhenFiled) {
    satd::FakeLocks server;
    SysAttemptState section(1042, SysAttemptController::portsOf(server.deps()));
    section.start();
    ASSERT_TRUE(test::spinUntil([&] { return section.status().has_value() && section.canRequest(); }));
    const QList<AttemptRow> rows = section.rows();
    ASSERT_EQ(rows.size(), 2);  // the lock and "all at once"
    ASSERT_TRUE(rows.first().request.has_value());

    auto first = section.request(*rows.first().request);
    ASSERT_TRUE(test::spinUntil([&] { return static_cast<bool>(server.answer); }));
    // A second tap while the form is open does nothing.
    test::await(section.request(*rows.first().request));
    EXPECT_EQ(server.opened.size(), 1);
    EXPECT_EQ(server.opened.first().value("sn", 0), 1042);
    EXPECT_EQ(server.opened.first().value("kind", -1), 1);
    server.answer(FlowFiled::yes);
    test::await(std::move(first));
    EXPECT_EQ(server.toasts, QStringList{QStringLiteral("sys_attempt_requested")});
    EXPECT_FALSE(section.busy());

    // A form left without filing says nothing.
    auto again = section.request(*rows.last().request);
    // Waits on opened, not on answer: answer still holds the first form's function, and calling
    // that would leave the second form hanging.
    ASSERT_TRUE(test::spinUntil([&] { return server.opened.size() == 2; }));
    server.answer(FlowFiled::no);
    test::await(std::move(again));
    EXPECT_EQ(server.toasts.size(), 1);
}

TEST(SysAttemptController, WithoutAReleaseEntryRowsHaveNoRequestAndAFailedLoadKeepsItsMessage) {
    satd::FakeLocks server;
    server.entry = false;
    SysAttemptState section(1042, SysAttemptController::portsOf(server.deps()));
    section.start();
    ASSERT_TRUE(test::spinUntil([&] { return section.status().has_value(); }));
    const QList<AttemptRow> rows = section.rows();
    // Only the lock is left; the "all at once" row needs an entry to file with.
    ASSERT_EQ(rows.size(), 1);
    EXPECT_FALSE(rows.first().request.has_value());
    // A body handed in directly, past the rows, is turned away too.
    test::await(section.request(Json{{"sn", 1042}, {"kind", 1}}));
    EXPECT_TRUE(server.opened.isEmpty());

    satd::FakeLocks failing;
    failing.status = Result::fromError(QString());
    SysAttemptState broken(1042, SysAttemptController::portsOf(failing.deps()));
    test::await(broken.load());
    EXPECT_FALSE(broken.status().has_value());
    EXPECT_EQ(broken.error(), QStringLiteral("msg_load_failed"));
}

}  // namespace zk
