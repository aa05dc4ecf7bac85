// The staff console's controllers against a scripted client: the open tab
// without summary rows, paging to the last cursor and a failed further page,
// a tab chosen while the first page loads, the day filter's valid, invalid
// and empty days, runs with and without a day; the account query's empty
// submit, missing assets, masked counterparts, failures and overtaken queries.
#include "features/staff/balance_admin/account_query_controller.h"
#include "features/staff/balance_admin/recon_list_controller.h"
#include "core/translator.h"
#include "services/money/balance/balance_api.h"

#include "core/keep_captures.h"
#include "core/net/not_known.h"
#include "support/test_util.h"

#include <coroutine>
#include <memory>

#include <gtest/gtest.h>

namespace zk::test {

namespace recon_list_controller_test_detail {

// Holds a reply until the test opens it; copies share one state.
struct AdminGate {
    struct State {
        // There is room for one waiting coroutine; a second wait on the same closed gate would
        // overwrite the first handle, which would then never resume. The tests give a gate to one
        // read only.
        std::coroutine_handle<> waiter;
        bool open = false;
    };
    std::shared_ptr<State> s = std::make_shared<State>();
    // A gate that is already open does not suspend, so releasing it before the read arrives works
    // too.
    bool await_ready() const noexcept { return s->open; }
    void await_suspend(std::coroutine_handle<> h) const noexcept { s->waiter = h; }
    void await_resume() const noexcept {}
    void release() {
        s->open = true;
        // The handle is taken out before resuming, so a second release() finds null and cannot
        // resume a coroutine that has already run on. The resumed code runs inside this call until
        // it next suspends or ends.
        if (auto h = std::exchange(s->waiter, nullptr)) h.resume();
    }
};

// Builds a row with matching amounts. Keys in extra are written last, so they replace a default of
// the same name or add a new one.
Json row(const char* runid, const char* check, int state, Json extra = Json::object()) {
    Json r{{"runid", runid}, {"day", "2026-12-01"}, {"check", check}, {"part", 1},     {"asset", "MYR"},
           {"owner", ""},    {"expected", "10"},    {"actual", "10"}, {"state", state}};
    for (auto it = extra.begin(); it != extra.end(); ++it) r[it.key()] = it.value();
    return r;
}

Result ok(Json value) { return Result::fromMap(Json{{"state", 1}, {"value", std::move(value)}}); }
// The message given here is the text the tests later expect in errorText().
Result failed(const char* message) {
    return Result::fromMap(Json{{"state", -1}, {"key", "admin_balance.x"}, {"message", message}});
}

struct Server {
    QList<Json> bodies;
    QList<Result> replies;      // answered in order; a list call with none left answers an empty page
    QList<AdminGate*> gates;    // each read waits for its gate, in order, while there are gates
    QList<WriteOutcome<Json>> runs;
    QList<Json> runBodies;

    AdminBalanceApi api() {
        // A coroutine lambda reads its captures through the lambda object, not from its own frame.
        // This one can be suspended on a gate and the object must still exist when it resumes,
        // hence the wrapper.
        auto post = keepCaptures([this](QString path, Json body, bool silent) -> QCoro::Task<Result> {
            EXPECT_TRUE(silent) << path.toStdString();
            // The path is stored in the recorded body, so one comparison covers both where a
            // request went and what it carried.
            body["path"] = toStd(path);
            bodies << body;
            // The reply is taken before the gate is awaited, so replies belong to requests in the
            // order they were sent, not the order they finish. The tests with overtaken requests
            // depend on this.
            Result reply = replies.isEmpty() ? ok(Json{{"items", Json::array()}}) : replies.takeFirst();
            if (!gates.isEmpty()) {
                // The gate leaves the list before the wait, so with a single gate the first read
                // is held and the next one passes straight through. The gates belong to the test
                // and must outlive the reads.
                AdminGate& gate = *gates.takeFirst();
                co_await gate;
            }
            co_return reply;
        });
        auto stepUp = [this](QString, Json body) -> QCoro::Task<WriteOutcome<Json>> {
            runBodies << body;
            // With no outcome scripted, the run counts as left by the user.
            co_return runs.isEmpty() ? WriteOutcome<Json>::left() : runs.takeFirst();
        };
        return AdminBalanceApi(post, stepUp);
    }
};

struct Fixture {
    Server server;
    QStringList toasts;
    BalanceAdminDeps deps() {
        BalanceAdminDeps d;
        d.api = [this] { return server.api(); };
        d.done = [this](QString t) { toasts << t; };
        // A fixed date keeps the tests independent of the clock.
        d.today = [] { return QDate(2026, 12, 19); };
        return d;
    }
};

// Reduces rows to their check names, so one comparison covers both which rows are shown and their
// order.
QStringList checks(const QList<AdminReconItem>& rows) {
    QStringList out;
    for (const AdminReconItem& r : rows) out << r.check;
    return out;
}

}  // namespace recon_list_controller_test_detail

TEST(ReconListControllerTest, OpenTabDropsSummaryRowsAndPagesToTheLastCursor) {
    namespace d = recon_list_controller_test_detail;
    d::Fixture f;
    f.server.replies = {d::ok(Json{{"items", Json::array({d::row("1", "SUM", 2), d::row("1", "R1", 2)})}})};
    ReconListController c(f.deps());
    c.onInit();
    ASSERT_TRUE(spinUntil([&] { return c.loadedOnce().get(); }));
    // The tab shown at the start keeps the SUM row; only the open tab drops it.
    EXPECT_EQ(d::checks(c.rows()), (QStringList{"SUM", "R1"}));

    // Two pages: the first names cursor "2" for the next request, the second ends with an empty
    // cursor. Each has a SUM row, so the filter is tested on further pages as well.
    f.server.replies = {d::ok(Json{{"items", Json::array({d::row("1", "SUM", 1), d::row("1", "R3", 1)})}, {"next", "2"}}),
                        d::ok(Json{{"items", Json::array({d::row("2", "SUM", 1), d::row("2", "R4", 1)})}, {"next", ""}})};
    c.selectTab(ReconListController::openTab);
    ASSERT_TRUE(spinUntil([&] { return !c.loading().get(); }));
    EXPECT_EQ(d::checks(c.rows()), QStringList{"R3"});
    // The first page of a tab is asked for with the state alone, without a cursor or a day.
    EXPECT_EQ(f.server.bodies.last(), Json({{"state", 1}, {"path", "/admin/balance/recon/list"}}));
    c.loadMore();
    // paging() is also false before a page starts, so the row count is part of the condition.
    ASSERT_TRUE(spinUntil([&] { return !c.paging().get() && c.rows().get().size() == 2; }));
    EXPECT_EQ(f.server.bodies.last()["cursor"], "2");
    EXPECT_EQ(d::checks(c.rows()), (QStringList{"R3", "R4"}));
    // The empty cursor ends the paging: no further request.
    const qsizetype asked = f.server.bodies.size();
    c.loadMore();
    QCoreApplication::processEvents();
    EXPECT_EQ(f.server.bodies.size(), asked);
    EXPECT_FALSE(c.paging().get());
}

TEST(ReconListControllerTest, FailedFurtherPageKeepsRowsUntilItsRetry) {
    namespace d = recon_list_controller_test_detail;
    d::Fixture f;
    f.server.replies = {d::ok(Json{{"items", Json::array({d::row("1", "R1", 2)})}, {"next", "1"}}), d::failed("busy"),
                        d::ok(Json{{"items", Json::array({d::row("1", "R2", 2)})}})};
    ReconListController c(f.deps());
    c.onInit();
    ASSERT_TRUE(spinUntil([&] { return c.loadedOnce().get(); }));
    c.loadMore();
    ASSERT_TRUE(spinUntil([&] { return c.pageError().get(); }));
    EXPECT_EQ(d::checks(c.rows()), QStringList{"R1"});
    // Scrolling would otherwise repeat a failing request again and again; only retryPage() lifts
    // the block.
    c.loadMore();  // refused while the page error stands
    QCoreApplication::processEvents();
    // The first page and the failed one make two; the refused loadMore() added none.
    EXPECT_EQ(f.server.bodies.size(), 2);
    c.retryPage();
    // The retried page is appended, so R1 stays and R2 joins it.
    ASSERT_TRUE(spinUntil([&] { return c.rows().get().size() == 2; }));
    EXPECT_FALSE(c.pageError().get());
}

TEST(ReconListControllerTest, ATabChosenWhileLoadingShowsOnlyItsRows) {
    namespace d = recon_list_controller_test_detail;
    d::Fixture f;
    d::AdminGate first;
    f.server.gates = {&first};
    f.server.replies = {d::ok(Json{{"items", Json::array({d::row("1", "R1", 1)})}}),
                        d::ok(Json{{"items", Json::array({d::row("1", "R2", 2)})}})};
    ReconListController c(f.deps());
    c.onInit();
    // The first read is still held at its gate, with the R1 reply already assigned to it. The
    // tab's own read has no gate and is answered first with R2.
    c.selectTab(ReconListController::handled);
    ASSERT_TRUE(spinUntil([&] { return c.loadedOnce().get(); }));
    EXPECT_EQ(d::checks(c.rows()), QStringList{"R2"});
    // The late R1 answer arrives now. It must neither replace the rows of the chosen tab nor be
    // added to them.
    first.release();
    QCoreApplication::processEvents();
    EXPECT_EQ(d::checks(c.rows()), QStringList{"R2"});
}

TEST(ReconListControllerTest, DayFilterTakesRealDatesAndTheEmptyText) {
    namespace d = recon_list_controller_test_detail;
    d::Fixture f;
    ReconListController c(f.deps());
    c.onInit();
    ASSERT_TRUE(spinUntil([&] { return c.loadedOnce().get(); }));
    struct Case {
        const char* typed;
        bool reloads;
        // The filter expected after the edit, which for a rejected text is the one set before it.
        const char* day;
    };
    const Case cases[] = {
        {"2026-02-30", false, ""},          {"2025-02-29", false, ""}, {"2024-02-29", true, "2024-02-29"},
        {"2024-02-2", false, "2024-02-29"}, {"", true, ""},
    };
    // The cases share one controller, so their order matters: "2024-02-2" leaves the 2024-02-29
    // set by the case before it, and the empty text then clears it.
    for (const Case& k : cases) {
        const qsizetype before = f.server.bodies.size();
        // Only a text of full length can be invalid. "2026-02-30" has ten characters and is no
        // date, so it is flagged; "2024-02-2" has nine and counts as still being typed.
        EXPECT_EQ(ReconListController::dayInvalid(QString::fromLatin1(k.typed)),
                  QString::fromLatin1(k.typed).size() == 10 && !k.reloads)
            << k.typed;
        c.dayEdited(QString::fromLatin1(k.typed));
        ASSERT_TRUE(spinUntil([&] { return !c.loading().get(); }));
        EXPECT_EQ(f.server.bodies.size() > before, k.reloads) << k.typed;
        EXPECT_EQ(c.day().get(), QString::fromLatin1(k.day)) << k.typed;
        // Compares the first character with the terminator, so an empty day expects a request with
        // no "day" key at all rather than an empty value.
        if (k.reloads) EXPECT_EQ(f.server.bodies.last().contains("day"), *k.day != 0) << k.typed;
    }
}

TEST(ReconListControllerTest, RunsToastTheirIdAndReload) {
    namespace d = recon_list_controller_test_detail;
    d::Fixture f;
    // One outcome for each run() below, in this order: two done, one refused, one left and one
    // unknown.
    f.server.runs = {WriteOutcome<Json>::done(Json{{"runid", "901"}}), WriteOutcome<Json>::done(Json{{"runid", "902"}}),
                     WriteOutcome<Json>::refused(d::failed("busy")), WriteOutcome<Json>::left(),
                     WriteOutcome<Json>::unknown(notKnownOutcome())};
    ReconListController c(f.deps());
    c.onInit();
    ASSERT_TRUE(spinUntil([&] { return c.loadedOnce().get(); }));
    c.run();
    ASSERT_TRUE(spinUntil([&] { return f.toasts.size() == 1 && !c.loading().get(); }));
    EXPECT_EQ(f.toasts[0], zk::tr(QStringLiteral("bal_admin_recon_run_done"), {{QStringLiteral("id"), QStringLiteral("901")}}));
    EXPECT_EQ(f.server.runBodies[0], Json::object());
    // One read from onInit() and one reload after the run.
    EXPECT_EQ(f.server.bodies.size(), 2);

    c.dayEdited(QStringLiteral("2026-12-01"));
    ASSERT_TRUE(spinUntil([&] { return !c.loading().get(); }));
    c.run();
    ASSERT_TRUE(spinUntil([&] { return f.toasts.size() == 2 && !c.running().get(); }));
    EXPECT_EQ(f.toasts[1], zk::tr(QStringLiteral("bal_admin_recon_run_done_day"),
                                  {{QStringLiteral("day"), QStringLiteral("2026-12-01")}, {QStringLiteral("id"), QStringLiteral("902")}}));
    // The day filter also decides which day is run; without one, the body was empty above.
    EXPECT_EQ(f.server.runBodies[1], Json({{"day", "2026-12-01"}}));

    const qsizetype reads = f.server.bodies.size();
    // The reload caused by the second run has to end first, so that the runs below start from an
    // idle list.
    ASSERT_TRUE(spinUntil([&] { return !c.loading().get(); }));
    for (int i = 0; i < 2; ++i) {  // refused, then left: nothing toasted, nothing reloaded
        c.run();
        // Two runs are already recorded, so the third body belongs to i = 0 and the fourth to i =
        // 1.
        ASSERT_TRUE(spinUntil([&] { return f.server.runBodies.size() == 3 + i && !c.running().get(); }));
    }
    EXPECT_EQ(f.toasts.size(), 2);
    EXPECT_EQ(f.server.bodies.size(), reads);

    c.run();  // no answer: a run may have started, so the list is read again without a toast
    ASSERT_TRUE(spinUntil([&] { return f.server.bodies.size() == reads + 1 && !c.loading().get(); }));
    EXPECT_FALSE(c.running().get());
    EXPECT_EQ(f.toasts.size(), 2);
}

TEST(ReconDetailControllerTest, LoadsTheRunAndShowsItsFailure) {
    namespace d = recon_list_controller_test_detail;
    d::Server server;
    server.replies = {d::failed("no such run"),
                      d::ok(Json{{"runid", "9"},
                                 {"day", "2026-12-01"},
                                 {"summary", {{"checks", 9}, {"mismatches", 3}}},
                                 {"items", Json::array({d::row("9", "SUM", 2)})}})};
    ReconDetailController c(QStringLiteral("9"), server.api());
    c.onInit();
    ASSERT_TRUE(spinUntil([&] { return c.errorText().get().has_value(); }));
    EXPECT_EQ(*c.errorText().get(), QStringLiteral("no such run"));
    // Repeats the request with the run id given to the constructor and takes the second scripted
    // reply.
    c.reload();
    ASSERT_TRUE(spinUntil([&] { return c.detail().get().has_value(); }));
    // The count comes from the summary, not from the rows: the reply has a single item but reports
    // 3 mismatches.
    EXPECT_EQ(c.detail().get()->mismatches, 3);
    EXPECT_EQ(server.bodies.last()["runid"], "9");
}

TEST(AccountQueryControllerTest, QueryMasksCounterpartsAndNamesMissingAssets) {
    namespace d = recon_list_controller_test_detail;
    d::Fixture f;
    // The entry is in PTS, which neither the accounts nor the asset list below contain, so it is
    // the missing asset. Its peer has a number but no name.
    const Json entry{{"entryid", "5"}, {"txnid", "6"}, {"asset", "PTS"}, {"type", 3},
                     {"step", 0},      {"delta", "-150"}, {"avail_after", "50"}, {"time", 1700000000},
                     {"peer", {{"sn", "12345678"}, {"name", ""}, {"realname", ""}}}};
    f.server.replies = {d::ok(Json{{"sn", "10001"},
                                   {"accounts", Json::array({Json{{"asset", "MYR"}, {"avail", "100"}, {"frozen", "0"}, {"state", 2}}})},
                                   {"recent", Json::array({entry})}}),
                        d::failed("user not found")};
    BalanceAdminDeps deps = f.deps();
    deps.flowAssets = []() -> QCoro::Task<std::optional<QList<BalanceFlowAsset>>> {
        co_return QList<BalanceFlowAsset>{BalanceFlowAsset{QStringLiteral("MYR"), QStringLiteral("RM"), 1, 2, 1, 1}};
    };
    AccountQueryController c(std::move(deps));
    c.onInit();
    // Blank text is empty once trimmed, so no request is sent and the query stays empty.
    c.submit(QStringLiteral("   "));
    QCoreApplication::processEvents();
    EXPECT_TRUE(f.server.bodies.isEmpty());
    EXPECT_TRUE(c.query().get().isEmpty());

    c.submit(QStringLiteral(" 10001 "));
    ASSERT_TRUE(spinUntil([&] { return c.view().get().has_value(); }));
    EXPECT_EQ(f.server.bodies.last()["sn"], "10001");
    EXPECT_EQ(c.assetOf(QStringLiteral("MYR")).decimals, 2);
    // An asset absent from the list still gets a usable value, with 0 decimals, so its amounts can
    // be shown unscaled.
    EXPECT_EQ(c.assetOf(QStringLiteral("PTS")).decimals, 0);
    EXPECT_EQ(c.missingAssets(), QStringList{"PTS"});
    const QList<BalanceEntry> shown = c.shownEntries();
    ASSERT_EQ(shown.size(), 1);
    // The first two and last two digits stay: 12345678 becomes 12****78. With no name given, the
    // masked number takes its place, so the full number does not appear there either.
    EXPECT_EQ(shown[0].peer->sn, QStringLiteral("12****78"));
    EXPECT_EQ(shown[0].peer->name, QStringLiteral("12****78"));

    c.submit(QStringLiteral("10002"));
    ASSERT_TRUE(spinUntil([&] { return c.errorText().get().has_value(); }));
    EXPECT_EQ(*c.errorText().get(), QStringLiteral("user not found"));
    // A failed query also removes the view of the one before, so an error never stands beside
    // another user's accounts.
    EXPECT_FALSE(c.view().get().has_value());
    EXPECT_FALSE(c.busy().get());
}

TEST(AccountQueryControllerTest, AnOvertakenQueryIsDroppedAndAFailedAssetListIsNoFailure) {
    namespace d = recon_list_controller_test_detail;
    d::Fixture f;
    d::AdminGate slow;
    f.server.gates = {&slow};
    auto view = [](const char* sn) {
        return d::ok(Json{{"sn", sn}, {"accounts", Json::array()}, {"recent", Json::array()}});
    };
    f.server.replies = {view("1"), view("2")};
    BalanceAdminDeps deps = f.deps();
    deps.flowAssets = []() -> QCoro::Task<std::optional<QList<BalanceFlowAsset>>> {
        // The co_return after the throw is never reached, but it makes this lambda a coroutine.
        // The exception is therefore kept in the task and surfaces when that is awaited, not at
        // the call.
        throw std::runtime_error("asset list down");
        co_return std::nullopt;
    };
    AccountQueryController c(std::move(deps));
    c.onInit();
    c.submit(QStringLiteral("1"));
    // The first query is held at the gate, so the second one overtakes it and its answer arrives
    // first.
    c.submit(QStringLiteral("2"));
    ASSERT_TRUE(spinUntil([&] { return c.view().get().has_value(); }));
    EXPECT_EQ(c.view().get()->sn, QStringLiteral("2"));
    // The answer for "1" comes in after "2" is shown and must be dropped, or the view would not
    // match the last submitted query.
    slow.release();
    QCoreApplication::processEvents();
    EXPECT_EQ(c.view().get()->sn, QStringLiteral("2"));
    // The view holds no accounts or entries, so no asset is reported missing even though the list
    // failed to load.
    EXPECT_TRUE(c.missingAssets().isEmpty());
}

}  // namespace zk::test
