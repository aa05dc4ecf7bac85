// The pay method list's controller against a scripted balance client: the seq
// slots of the two kinds, reorders sent one at a time with only the latest
// order following, the gates of the add pages and of the default, and the
// busy guard of default and removal.
#include "features/money/balance/paymethod/pm_list_controller.h"

#include "core/keep_captures.h"
#include "support/test_util.h"

#include <coroutine>
#include <memory>

#include <gtest/gtest.h>

namespace zk::test {

namespace pm_list_controller_test_detail {

// Holds a reply until the test opens it. The compiler may copy an awaited
// object, so copies share one state.
struct PmGate {
    struct State {
        // Room for one waiter: a second co_await before the release would overwrite the first
        // handle, so each gate serves one held reply at a time.
        std::coroutine_handle<> waiter;
        bool open = false;
    };
    std::shared_ptr<State> s = std::make_shared<State>();
    // An opened gate stays open, so a reply that arrives after the release goes on without
    // suspending.
    bool await_ready() const noexcept { return s->open; }
    void await_suspend(std::coroutine_handle<> h) const noexcept { s->waiter = h; }
    void await_resume() const noexcept {}
    void release() {
        // The flag is set before the resume because the waiter runs inside this call. Clearing the
        // handle by exchange keeps a second release from resuming the same coroutine twice.
        s->open = true;
        if (auto h = std::exchange(s->waiter, nullptr)) h.resume();
    }
};

// The keys of extra are written last, so they add to the defaults or replace them, as with
// is_default or cool_until.
Json method(const char* pmid, int kind, int seq, Json extra = Json::object()) {
    Json m{{"pmid", pmid}, {"kind", kind}, {"seq", seq}, {"bank_name", "B"}, {"label", "Q"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) m[it.key()] = it.value();
    return m;
}

struct Server {
    Json items = Json::array({method("1", 1, 1), method("2", 2, 2), method("3", 1, 3)});
    bool kyc = true;
    int max = 10;
    qint64 effectiveAt = 0;
    // Holds accepted orders only; a refused sort shows up in posted but not here.
    QList<QStringList> sorts;
    QStringList posted;
    QList<PmGate*> sortGates;     // each sort waits for its gate, in order
    int failSorts = 0;            // so many sorts fail first
    PmGate* defaultGate = nullptr;

    BalanceApi api() {
        auto post = keepCaptures([this](QString path, Json body, bool) -> QCoro::Task<Result> {
            posted << path;
            if (path == QLatin1String("/balance/paymethod/list")) {
                Json v{{"kyc", kyc}, {"holder", "Mei Tan"}, {"max", max}, {"items", items}};
                if (effectiveAt) v["default_effective_at"] = effectiveAt;
                co_return Result::fromMap(Json{{"state", 1}, {"value", v}});
            }
            if (path == QLatin1String("/balance/paymethod/sort")) {
                QStringList ids;
                for (const Json& id : body["pmids"]) ids << toQString(id.get<std::string>());
                if (!sortGates.isEmpty()) {
                    // Taken off the list before the wait, so the next sort finds the next gate, or
                    // none.
                    PmGate& gate = *sortGates.takeFirst();
                    co_await gate;
                }
                // Counted after the gate, so the failure falls on the first sort that gets
                // through, which may have been posted earlier. Accepted sorts do not touch items,
                // so a list reload still returns the seq values set by the test.
                if (failSorts > 0) {
                    --failSorts;
                    co_return Result::fromMap(Json{{"state", -1}, {"key", "sort.failed"}, {"message", "no"}});
                }
                sorts << ids;
                co_return Result::fromMap(Json{{"state", 1}, {"value", Json::object()}});
            }
            if (path == QLatin1String("/balance/paymethod/default")) {
                // Used once: the gate is cleared before the wait and later default requests answer
                // at once.
                if (PmGate* g = std::exchange(defaultGate, nullptr)) {
                    PmGate& gate = *g;
                    co_await gate;
                }
                co_return Result::fromMap(Json{{"state", 1}, {"value", Json::object()}});
            }
            co_return Result::fromMap(Json{{"state", -1}, {"key", "bad.path"}, {"message", "bad path"}});
        });
        return BalanceApi(post, {}, {});
    }
};

struct ListFixture {
    Server server;
    qint64 now = 1000;
    QList<RouteId> opened;
    int confirms = 0;
    // Declared last and so destroyed first, while the server, clock and counters that its
    // callbacks reach through this still exist.
    std::unique_ptr<PmListController> c;

    explicit ListFixture(bool bankOnly = false) {
        PayMethodPageDeps deps;
        deps.api = [this] { return server.api(); };
        deps.clock = [this] { return now; };
        deps.navigate = [this](RouteId route, std::any) -> QCoro::Task<std::any> {
            opened << route;
            co_return std::any(false);
        };
        // Says yes each time, so confirms counts how often the question was asked.
        deps.confirm = [this](ConfirmDialogArgs) -> QCoro::Task<bool> {
            ++confirms;
            co_return true;
        };
        c = std::make_unique<PmListController>(deps, bankOnly);
    }
    void load() { await(c->load()); }
};

QStringList ids(const QList<BalancePayMethod>& ms) {
    QStringList out;
    for (const BalancePayMethod& m : ms) out << m.pmid;
    return out;
}

}  // namespace pm_list_controller_test_detail

using namespace pm_list_controller_test_detail;

TEST(PmListControllerTest, SortsBySeqAndKeepsTheSlotsOfEachKind) {
    ListFixture f(true);
    // Given out of order, with seq 0 standing for a missing one. By seq the list reads 9, 1, 2, 3,
    // so QR methods hold slots 0 and 2 and banks hold slots 1 and 3.
    f.server.items = Json::array({method("3", 1, 3), method("2", 2, 2), method("1", 1, 1), method("9", 2, 0)});
    f.load();
    EXPECT_EQ(f.c->phase().get(), PmListPhase::ready);
    EXPECT_EQ(ids(f.c->banks()), (QStringList{"1", "3"}));
    EXPECT_EQ(ids(f.c->qrs()), (QStringList{"9", "2"}));  // a missing seq sorts first
    EXPECT_EQ(f.c->total(), 4);                            // QR methods count in bank-only mode
    // Moving bank 3 before bank 1 keeps the QR methods in their places.
    f.c->reorder(true, 1, 0);
    EXPECT_TRUE(spinUntil([&] { return f.server.sorts.size() == 1; }));
    // The banks are now 3, 1 and fill slots 1 and 3 in that order, while 9 and 2 stay in slots 0
    // and 2: 9, 3, 2, 1.
    EXPECT_EQ(f.server.sorts[0], (QStringList{"9", "3", "2", "1"}));
    // Moves that go nowhere post nothing.
    for (auto [from, to] : {std::pair{0, 0}, std::pair{-1, 0}, std::pair{2, 0}}) f.c->reorder(true, from, to);
    // Gives a wrongly posted sort the chance to reach the server before the count is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(f.server.sorts.size(), 1);
}

TEST(PmListControllerTest, ReordersReachTheServerOneAtATimeEndingOnTheLatest) {
    ListFixture f;
    f.server.items = Json::array({method("1", 1, 1), method("2", 1, 2), method("3", 1, 3), method("4", 1, 4)});
    f.load();
    PmGate first, second;
    // One gate for each expected sort, so the first can be held while the moves pile up and the
    // second is seen on its own.
    f.server.sortGates = {&first, &second};
    f.c->reorder(true, 3, 0);  // 4 1 2 3, sent at once
    EXPECT_TRUE(f.c->sorting());
    f.c->reorder(true, 3, 0);  // 3 4 1 2, waits
    f.c->reorder(true, 3, 0);  // 2 3 4 1, replaces the waiting one
    QCoreApplication::processEvents();
    // The two later moves changed the local order but posted nothing while the first sort was out.
    EXPECT_EQ(f.server.posted.count(QStringLiteral("/balance/paymethod/sort")), 1);
    first.release();
    EXPECT_TRUE(spinUntil([&] { return f.server.posted.count(QStringLiteral("/balance/paymethod/sort")) == 2; }))
        << f.server.posted.join(u',').toStdString() << " sorts " << f.server.sorts.size();
    second.release();
    EXPECT_TRUE(spinUntil([&] { return !f.c->sorting(); }));
    ASSERT_EQ(f.server.sorts.size(), 2);
    EXPECT_EQ(f.server.sorts[0], (QStringList{"4", "1", "2", "3"}));
    // Each move takes the last bank to the front: 1234, 4123, 3412, 2341. The middle order 3412
    // was replaced while waiting and does not reach the server.
    EXPECT_EQ(f.server.sorts[1], (QStringList{"2", "3", "4", "1"}));
}

TEST(PmListControllerTest, AFailedOrderOvertakenByMovesSendsTheLatest) {
    ListFixture f;
    f.server.items = Json::array({method("1", 1, 1), method("2", 1, 2), method("3", 1, 3)});
    f.load();
    PmGate first;
    f.server.sortGates = {&first};
    // The single failure is used up by the first sort when its gate opens; the follow-up with the
    // latest order is accepted.
    f.server.failSorts = 1;
    f.c->reorder(true, 2, 0);  // 3 1 2, fails
    f.c->reorder(true, 2, 0);  // 2 3 1, made meanwhile
    first.release();
    ASSERT_TRUE(spinUntil([&] { return !f.c->sorting(); }));
    ASSERT_EQ(f.server.sorts.size(), 1);
    EXPECT_EQ(f.server.sorts[0], (QStringList{"2", "3", "1"}));
    EXPECT_EQ(ids(f.c->banks()), (QStringList{"2", "3", "1"}));
    // The one list request is the load at the start. A reload after the failure would have put the
    // server's order over the newer move.
    EXPECT_EQ(f.server.posted.count(QStringLiteral("/balance/paymethod/list")), 1);  // no reload over the moves
    // A failed latest order brings the server's back.
    f.server.failSorts = 1;
    // Gives 3 1 2 with no newer move behind it, so the failure leads to a reload, and the
    // unchanged seq values restore 1 2 3.
    f.c->reorder(true, 0, 2);
    ASSERT_TRUE(spinUntil([&] { return f.server.posted.count(QStringLiteral("/balance/paymethod/list")) == 2; }));
    ASSERT_TRUE(spinUntil([&] { return !f.c->sorting(); }));
    EXPECT_EQ(ids(f.c->banks()), (QStringList{"1", "2", "3"}));
}

TEST(PmListControllerTest, AddPagesOpenOnlyWithKycAndRoom) {
    struct Case {
        bool kyc;
        int max;
        bool opens;
    };
    // The server lists three methods by default, so max 10 leaves room and max 3 is exactly full.
    // The second case has room but no kyc.
    for (const Case& k : {Case{true, 10, true}, Case{false, 10, false}, Case{true, 3, false}}) {
        ListFixture f;
        f.server.kyc = k.kyc;
        f.server.max = k.max;
        f.load();
        f.c->openAddBank();
        f.c->openAddQr();
        QCoreApplication::processEvents();
        // Both pages open or neither does; one count covers the bank and the QR page.
        EXPECT_EQ(f.opened.size(), k.opens ? 2 : 0) << k.kyc << " " << k.max;
        EXPECT_EQ(f.c->atLimit(), k.max == 3);
    }
}

TEST(PmListControllerTest, DefaultIsGatedAndBusyGuardsEveryRow) {
    ListFixture f;
    // One row per reason against the clock of 1000: already the default, cooling until 2000,
    // marked invalid, and a plain QR method that may become the default.
    f.server.items = Json::array({method("1", 1, 1, {{"is_default", true}}), method("2", 1, 2, {{"cool_until", 2000}}),
                                  method("3", 1, 3, {{"invalid", true}}), method("4", 2, 4)});
    f.server.effectiveAt = 500;
    f.load();
    // Banks come first and QR methods after them, so index 3 is the QR method 4.
    const QList<BalancePayMethod> all = f.c->banks().get() + f.c->qrs().get();
    EXPECT_FALSE(f.c->canSetDefault(all[0]));
    EXPECT_FALSE(f.c->canSetDefault(all[1]));
    EXPECT_FALSE(f.c->canSetDefault(all[2]));
    EXPECT_TRUE(f.c->canSetDefault(all[3]));
    // The server's effective time of 500 is earlier than the clock's 1000, so nothing is pending.
    EXPECT_EQ(f.c->pendingDefault(), 0);  // already in the past
    PmGate gate;
    f.server.defaultGate = &gate;
    f.c->setDefault(all[3]);
    // Busy holds the pmid of the row being changed, and an empty string when nothing runs. The
    // held default reply keeps it set for the checks below.
    EXPECT_EQ(f.c->busy().get(), QStringLiteral("4"));
    // A different row from the busy one, which shows that the guard covers the whole list. The
    // confirm callback would have raised the count had it been reached.
    f.c->remove(all[1]);  // refused while busy: no confirmation asked
    QCoreApplication::processEvents();
    EXPECT_EQ(f.confirms, 0);
    gate.release();
    EXPECT_TRUE(spinUntil([&] { return f.c->busy().get().isEmpty(); }));
    EXPECT_EQ(f.server.posted.count(QStringLiteral("/balance/paymethod/list")), 2);  // reloaded after the change
}

}  // namespace zk::test
