// The reorderable lists of locations and menu sections over scripted calls:
// orders go out one at a time with the latest last however quick the moves,
// a refused last order reads the list again, who may move, add and delete
// which location, and the section levels' rows, counts, names and deletes.
#include "features/shop/manage/shop_loc_list_controller.h"
#include "features/shop/manage/shop_sec_controller.h"
#include "page_parts/shop/manage/shop_sort_queue.h"

#include "core/keep_captures.h"
#include "support/test_util.h"

#include <gtest/gtest.h>

#include <coroutine>
#include <deque>

namespace zk::test {

namespace shop_place_lists_test_detail {

// Holds a reply until the test lets it go (the task awaits a copy of wait(), which points here).
struct SortGate {
    // Holds only a pointer, so every copy of it works on the same gate. The gate must outlive any
    // coroutine that waits on it.
    struct Wait {
        SortGate* gate;
        // Once the gate is open, a later wait goes straight through without suspending.
        bool await_ready() const noexcept { return gate->open; }
        // The gate keeps a single waiter, so each call that is to be held at the same time needs a
        // gate of its own.
        void await_suspend(std::coroutine_handle<> h) noexcept { gate->waiter = h; }
        void await_resume() const noexcept {}
    };
    std::coroutine_handle<> waiter;
    bool open = false;
    Wait wait() { return Wait{this}; }
    // Resumes the waiter inside this call, so everything up to its next suspension has run when
    // release() returns and a test can check the outcome on the next line.
    void release() {
        open = true;
        // The handle is cleared before it is resumed, so a second release() cannot resume the same
        // coroutine again.
        if (auto h = std::exchange(waiter, nullptr)) h.resume();
    }
};

Result listOk() {
    return Result::fromMap(Json{{"state", 1}, {"key", "system.success"}});
}

// Any reply that is no success will do for a refused order; the lists answer it by reading again.
Result listFail() {
    return Result::fromMap(Json{{"state", -1}, {"key", "shop.forbidden"}, {"message", "no"}});
}

// Name and version follow from the id, so location "1" is "L1" at "v1" in the expected strings.
// State 0 marks a withdrawn location, which the list leaves out.
ShopLocation loc(const char* id, qint64 seq, qint64 state = 1) {
    ShopLocation l;
    l.locationid = QString::fromLatin1(id);
    l.seq = seq;
    l.state = state;
    l.name = ShopLabels({{QStringLiteral("en"), QStringLiteral("L") + l.locationid}});
    l.version = QStringLiteral("v") + l.locationid;
    return l;
}

// A parent of "0" puts the section on the top level. The label exists in English only, although
// the section tests use a store whose language is Malay.
ShopSection sec(const char* id, const char* parent, qint64 seq, qint64 state = 1) {
    ShopSection s;
    s.sectionid = QString::fromLatin1(id);
    s.parentid = QString::fromLatin1(parent);
    s.seq = seq;
    s.state = state;
    s.name = ShopLabels({{QStringLiteral("en"), QStringLiteral("S") + s.sectionid}});
    return s;
}

ShopMy owner() {
    ShopMy my;
    my.rel = 1;
    return my;
}

// Staff with perms at one location only.
ShopMy staffAt(const char* locationid, QStringList perms) {
    // The location is entered in both the list of locations and the permission map, with a rel
    // other than the owner's 1.
    ShopMy my;
    my.rel = 2;
    my.locations = {QString::fromLatin1(locationid)};
    my.permsByLocation = {{QString::fromLatin1(locationid), std::move(perms)}};
    return my;
}

}  // namespace shop_place_lists_test_detail

using namespace shop_place_lists_test_detail;

// Three orders are submitted while the first is still unanswered. The second is replaced by the
// third before it is ever sent, so just two calls go out. The first caller stays suspended until
// the queue is empty and receives the reply to the third order.
TEST(ShopSortQueueTest, OrdersGoOutOneAtATimeWithTheLatestLast) {
    std::deque<SortGate*> gates;
    SortGate first, second;
    gates = {&first, &second};
    QList<QStringList> sent;
    int inFlight = 0, most = 0;
    // This lambda is a coroutine that suspends, and a coroutine reaches its captures through the
    // lambda object. That object must therefore stay alive until the reply arrives, hence
    // keepCaptures.
    ShopSortQueue queue(keepCaptures([&](QStringList ids) -> QCoro::Task<Result> {
        sent << ids;
        // Records the highest number of calls ever open at once, which has to stay at 1.
        most = std::max(most, ++inFlight);
        // Each call takes the next gate in order. Two gates are enough because only two of the
        // three orders may be sent.
        SortGate* gate = gates.front();
        gates.pop_front();
        co_await gate->wait();
        --inFlight;
        // Only the replaced order starts with "b", so a success at the end also shows that its
        // reply was not the one passed on.
        co_return ids.first() == QLatin1String("b") ? listFail() : listOk();
    }));
    // Two levels of optional: the outer one is empty while the task is still running, the inner
    // one when the order was only queued and has no answer of its own.
    std::optional<std::optional<Result>> a, b, c;
    // Takes the task by value, so it lives in this coroutine's own frame for as long as the wait
    // lasts.
    auto run = [](QCoro::Task<std::optional<Result>> t, std::optional<std::optional<Result>>* out) -> QCoro::Task<> {
        *out = co_await t;
    };
    QCoro::Task<> ta = run(queue.submit({"a", "b", "c"}), &a);
    QCoro::Task<> tb = run(queue.submit({"b", "a", "c"}), &b);
    QCoro::Task<> tc = run(queue.submit({"c", "b", "a"}), &c);
    EXPECT_EQ(sent, (QList<QStringList>{{"a", "b", "c"}})) << "the later orders wait for the first reply";
    ASSERT_TRUE(b && c);
    EXPECT_FALSE(*b) << "a waiting order answers nothing";
    EXPECT_FALSE(*c);
    EXPECT_TRUE(queue.busy());
    first.release();
    EXPECT_EQ(sent, (QList<QStringList>{{"a", "b", "c"}, {"c", "b", "a"}})) << "only the latest waiting one follows";
    // The first order has its reply by now, but its caller keeps waiting because the queue went on
    // to send the third.
    EXPECT_FALSE(a);
    second.release();
    ASSERT_TRUE(a && *a);
    EXPECT_TRUE((*a)->isSuccess()) << "the caller that started gets the last order's answer";
    EXPECT_EQ(most, 1);
    EXPECT_FALSE(queue.busy());
}

class ShopLocListControllerTest : public ::testing::Test {
protected:
    // start() reads the list once, so every count of reads in these tests begins at 1.
    std::unique_ptr<ShopLocListController> make(ShopMy my, qint64 kind = 2, qint64 state = 1) {
        ShopManage s;
        s.merchantid = QStringLiteral("1001");
        s.kind = kind;
        s.state = state;
        s.lang = QStringLiteral("en");
        s.my = std::move(my);
        ShopLocListDeps d;
        d.locations = [this](QString) -> QCoro::Task<QList<ShopLocation>> {
            ++reads;
            co_return QList<ShopLocation>(stored);  // a copy: a member is not handed over
        };
        // The only callback here that can suspend, on the gate in hold, so it alone needs its
        // captures kept alive.
        d.sort = keepCaptures([this](QString m, QStringList ids) -> QCoro::Task<Result> {
            EXPECT_EQ(m, "1001");
            sorts << ids;
            // Looks at hold when the call is made, so clearing it later does not free an order
            // that is already waiting. The reply is copied after the wait and follows sortReply as
            // it is by then.
            if (hold) co_await hold->wait();
            co_return Result(sortReply);
        });
        d.remove = [this](QString, QString id, QString version) -> QCoro::Task<Result> {
            removed << id + QLatin1Char('@') + version;
            co_return listOk();
        };
        d.confirmDelete = [this](QString title, QString content) -> QCoro::Task<bool> {
            questions << title + QLatin1Char('|') + content;
            co_return yes;
        };
        d.openEditor = [this](ShopManage, std::optional<ShopLocation> l) -> QCoro::Task<bool> {
            opened << (l ? l->locationid : QStringLiteral("new"));
            co_return editorSaved;
        };
        d.uiLang = QStringLiteral("en");
        auto c = std::make_unique<ShopLocListController>(std::move(d), std::move(s));
        c->start();
        return c;
    }
    // Dereferences the list, so it may be called only once the first read has finished.
    QStringList shownIds(const ShopLocListController& c) const {
        QStringList out;
        for (const ShopLocation& l : *c.state().get().locations) out << l.locationid;
        return out;
    }

    // The ids are out of seq order on purpose: sorted they give 2, 1, 3. The withdrawn "9" has the
    // lowest seq and would come first if it were not filtered out.
    QList<ShopLocation> stored{loc("1", 2), loc("2", 1), loc("3", 3), loc("9", 0, 0)};
    int reads = 0;
    QList<QStringList> sorts;
    // Not owned, and null unless a test wants an order to hang; the test keeps the gate alive.
    SortGate* hold = nullptr;
    Result sortReply = listOk();
    QStringList removed, questions, opened;
    bool yes = true;
    bool editorSaved = false;
};

// From 2, 1, 3 the first move gives 3, 2, 1 and is sent. The second is applied to what is on
// screen, not to the server's order, and gives 3, 1, 2, which waits for the first reply.
TEST_F(ShopLocListControllerTest, TwoQuickMovesSendTheLatestOrderLastAndOnlyARefusalReadsAgain) {
    auto c = make(owner());
    EXPECT_EQ(shownIds(*c), (QStringList{"2", "1", "3"})) << "by seq, without the withdrawn one";
    SortGate gate;
    hold = &gate;
    c->reorder(2, 0);
    EXPECT_EQ(shownIds(*c), (QStringList{"3", "2", "1"})) << "the move shows at once";
    // The second order waits in the queue and not at the gate, so with hold cleared it is sent and
    // answered within gate.release().
    hold = nullptr;
    c->reorder(2, 1);
    EXPECT_EQ(shownIds(*c), (QStringList{"3", "1", "2"}));
    EXPECT_EQ(sorts.size(), 1) << "the second order waits";
    gate.release();
    EXPECT_EQ(sorts, (QList<QStringList>{{"3", "2", "1"}, {"3", "1", "2"}}));
    EXPECT_EQ(reads, 1) << "a sort that worked reads nothing";

    sortReply = listFail();
    // On 3, 1, 2 this moves the first row to the end, giving 1, 2, 3. The refusal then brings back
    // the stored order 2, 1, 3.
    c->reorder(0, 5);
    EXPECT_EQ(sorts.last(), (QStringList{"1", "2", "3"})) << "a new index past the end is the end";
    EXPECT_EQ(reads, 2) << "the server's order comes back";
    EXPECT_EQ(shownIds(*c), (QStringList{"2", "1", "3"}));
    c->reorder(1, 1);
    c->reorder(7, 0);
    EXPECT_EQ(sorts.size(), 3) << "no move, nothing sent";
}

// Only the owner arranges and adds. Others see just the locations where they hold staff or
// settings permission, and settings is what lets them delete there; stock alone shows nothing.
TEST_F(ShopLocListControllerTest, WhatEachStandingMayDo) {
    struct Case {
        const char* name;
        ShopMy my;
        QStringList shown;
        bool arrange;
        QStringList deletable;
    };
    const Case cases[] = {
        {"owner", owner(), {"2", "1", "3"}, true, {"2", "1", "3"}},
        {"staff at 1 only", staffAt("1", {"staff"}), {"1"}, false, {}},
        {"settings at 1 only", staffAt("1", {"settings"}), {"1"}, false, {"1"}},
        {"stock at 1", staffAt("1", {"stock"}), {}, false, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto c = make(k.my);
        EXPECT_EQ(shownIds(*c), k.shown);
        EXPECT_EQ(c->canArrange(), k.arrange);
        EXPECT_EQ(c->canAdd(), k.arrange);
        QStringList deletable;
        for (const ShopLocation& l : *c->state().get().locations)
            if (c->canDelete(l)) deletable << l.locationid;
        EXPECT_EQ(deletable, k.deletable);
        // Called for every standing, allowed or not, so the controller itself has to turn down the
        // others. The totals are checked after the loop because the lists are shared by all rows.
        c->reorder(0, 1);
        c->add();
    }
    EXPECT_TRUE(sorts.size() == 1 && opened == QStringList{"new"}) << "only the owner moved and added";
    // State 3 is a locked store: rows can still be moved, but nothing can be added even by the
    // owner.
    auto locked = make(owner(), 2, 3);
    EXPECT_TRUE(locked->canArrange());
    EXPECT_FALSE(locked->canAdd()) << "a locked store adds nothing";
}

TEST_F(ShopLocListControllerTest, DeletingAsksThenReadsAgainAndAnEditorThatSavedToo) {
    auto c = make(owner());
    // A copy, because the delete below makes the controller read again and replace its list. Index
    // 1 is location "1", the second in seq order.
    const ShopLocation one = c->state().get().locations->at(1);
    yes = false;
    c->remove(one);
    EXPECT_EQ(questions, QStringList{zk::tr(QStringLiteral("shopm_loc_delete_title")) + "|L1"});
    EXPECT_TRUE(removed.isEmpty());
    yes = true;
    c->remove(one);
    // The version goes with the id, so the server can tell which state of the location the user
    // meant to delete.
    EXPECT_EQ(removed, QStringList{"1@v1"});
    EXPECT_EQ(reads, 2);
    c->open(one);
    EXPECT_EQ(reads, 2) << "an editor closed without saving reads nothing";
    editorSaved = true;
    c->open(one);
    EXPECT_EQ(opened, (QStringList{"1", "1"}));
    EXPECT_EQ(reads, 3);
}

class ShopSecControllerTest : public ::testing::Test {
protected:
    // Without a parent the controller shows the top level; with one it shows the children of that
    // section. The store's language is Malay while the interface language is English.
    std::unique_ptr<ShopSecController> make(std::optional<ShopSection> parent = std::nullopt, qint64 state = 1) {
        ShopManage s;
        s.merchantid = QStringLiteral("1001");
        s.state = state;
        s.lang = QStringLiteral("ms");
        ShopSecDeps d;
        d.sections = [this](QString) -> QCoro::Task<QList<ShopSection>> {
            ++reads;
            co_return QList<ShopSection>(stored);
        };
        // Logged as id/parent/name, with id "0" for a new section: adding below section 1 gives
        // "0/1/Minuman".
        d.save = [this](QString, QString id, QString pid, ShopLabels name) -> QCoro::Task<Result> {
            saves << id + QLatin1Char('/') + pid + QLatin1Char('/') + name.of(QStringLiteral("ms"));
            co_return listOk();
        };
        d.sort = [this](QString, QString pid, QStringList ids) -> QCoro::Task<Result> {
            sorts << pid + QLatin1Char(':') + ids.join(QLatin1Char(','));
            co_return Result(sortReply);
        };
        d.remove = [this](QString, QString id) -> QCoro::Task<Result> {
            removed << id;
            co_return listOk();
        };
        d.confirmDelete = [](QString, QString) -> QCoro::Task<bool> { co_return true; };
        // An empty typed stands for a sheet the user dismissed.
        d.editName = [this](QString title, ShopLabels name) -> QCoro::Task<std::optional<ShopLabels>> {
            sheets << title + QLatin1Char('|') + name.of(QStringLiteral("en"));
            co_return std::optional<ShopLabels>(typed);
        };
        d.openLevel = [this](ShopManage, ShopSection p) -> QCoro::Task<> {
            levels << p.sectionid;
            co_return;
        };
        d.uiLang = QStringLiteral("en");
        auto c = std::make_unique<ShopSecController>(std::move(d), std::move(s), std::move(parent));
        c->start();
        return c;
    }
    static QStringList ids(const QList<ShopSection>& rows) {
        QStringList out;
        for (const ShopSection& s : rows) out << s.sectionid;
        return out;
    }

    // Covers each kind of row: top-level sections out of seq order, one removed on each level (4
    // and 12), and section 21, whose parent 9 is not in the list.
    QList<ShopSection> stored{sec("1", "0", 1),  sec("2", "0", 0),     sec("3", "0", 2),  sec("4", "0", 3, 0),
                              sec("11", "1", 0), sec("12", "1", 1, 0), sec("13", "1", 2), sec("21", "9", 0)};
    int reads = 0;
    QStringList saves, sorts, removed, sheets, levels;
    Result sortReply = listOk();
    std::optional<ShopLabels> typed = ShopLabels({{QStringLiteral("ms"), QStringLiteral("Minuman")}});
};

TEST_F(ShopSecControllerTest, LevelsRowsAndCounts) {
    auto top = make();
    EXPECT_EQ(ids(top->rows()), (QStringList{"2", "1", "3"})) << "by seq; a removed one is not listed";
    // Section 1 has the children 11, 12 and 13, and 12 is removed. The count goes by id, so a
    // freshly built section serves as well as a listed one.
    EXPECT_EQ(top->kids(sec("1", "0", 0)), 2) << "a removed child is not counted";
    EXPECT_EQ(top->title(), zk::tr(QStringLiteral("shopm_row_sections")));
    auto sub = make(sec("1", "0", 1));
    EXPECT_EQ(ids(sub->rows()), (QStringList{"11", "13"}));
    EXPECT_EQ(sub->title(), "S1");
    EXPECT_EQ(shopSecRows(stored, QStringLiteral("9")).size(), 1) << "an orphan shows only under its own id";
}

// The same tap does different things by level: on the top level it opens the section's children,
// and below that it opens the name sheet, as there is no deeper level.
TEST_F(ShopSecControllerTest, TappingAddingRenamingReorderingAndDeleting) {
    auto top = make();
    top->open(sec("1", "0", 1));
    EXPECT_EQ(levels, QStringList{"1"}) << "the top level opens the level below";
    EXPECT_EQ(reads, 2) << "and reads again when it closes";

    auto sub = make(sec("1", "0", 1));
    sub->open(sec("13", "1", 2));
    EXPECT_EQ(sheets, QStringList{zk::tr(QStringLiteral("shopm_sec_rename")) + "|S13"}) << "a sub-level row is renamed";
    EXPECT_EQ(saves, QStringList{"13/1/Minuman"}) << "with the parent of its level";
    sub->add();
    EXPECT_EQ(saves.last(), "0/1/Minuman");
    typed.reset();
    sub->add();
    EXPECT_EQ(saves.size(), 2) << "a dismissed sheet sends nothing";

    // Three rows: the third to the top shows at once; a sort that worked reads nothing.
    const int before = reads;
    // The order sent names its parent and the rows listed under it, leaving out the removed
    // section 4 and everything on other levels.
    top->reorder(2, 0);
    EXPECT_EQ(ids(top->rows()), (QStringList{"3", "2", "1"}));
    EXPECT_EQ(sorts, QStringList{"0:3,2,1"});
    EXPECT_EQ(reads, before);
    sortReply = listFail();
    top->reorder(0, 2);
    // The count is what shows the refusal at work: the move from 3, 2, 1 gives 2, 1, 3, which is
    // also the stored order, so the rows look the same either way.
    EXPECT_EQ(reads, before + 1);
    EXPECT_EQ(ids(top->rows()), (QStringList{"2", "1", "3"}));

    top->remove(sec("2", "0", 0));
    EXPECT_EQ(removed, QStringList{"2"});
}

// A lock stops only what would add a section; the other three actions each still send their one
// call.
TEST_F(ShopSecControllerTest, ALockedStoreAddsNothingButRenamesMovesAndDeletes) {
    auto top = make(std::nullopt, 4);
    EXPECT_FALSE(top->canAdd());
    top->add();
    // Checked before the rename, which opens a name sheet of its own.
    EXPECT_TRUE(sheets.isEmpty());
    top->rename(sec("1", "0", 1));
    top->reorder(0, 1);
    top->remove(sec("3", "0", 2));
    EXPECT_EQ(saves.size(), 1);
    EXPECT_EQ(sorts.size(), 1);
    EXPECT_EQ(removed.size(), 1);
}

}  // namespace zk::test
